#pragma once

#include <array>
#include <cmath>

/** The plug-in window's size, as a scale of its 964 x 350 picture: 75 % to 200 %, the
    proportions kept. */
namespace WindowScale
{
    constexpr int baseWidth = 964, baseHeight = 350;
    constexpr float smallest = 0.75f, largest = 2.0f;

    /** The sizes the menu offers. */
    constexpr std::array<float, 6> steps { 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f };

    /** A scale as read from a state or a settings file: within the range, or 100 % for anything
        damaged or absurd (not a number, negative, 10000). */
    inline float sanitise (double scale) noexcept
    {
        if (! std::isfinite (scale) || scale < smallest - 1.0e-6 || scale > largest + 1.0e-6)
            return 1.0f;

        return (float) scale;
    }
}
