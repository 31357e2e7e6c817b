#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>

/** One automatable parameter: its position, ID (also the property name in preset
    files and in the host state), the name hosts show, and its default. */
struct ParameterInfo
{
    int index;
    const char* id;
    const char* name;
    float defaultValue;
};

constexpr int numParameters = 6;

constexpr std::array<ParameterInfo, numParameters> parameterTable { {
    { 0, "Rv_RoomSize", "Room size", 0.7f },
    { 1, "Rv_DryWet",   "Dry/Wet",   0.3f },
    { 2, "Rv_Damping",  "Damping",   0.3f },
    { 3, "Rv_Width",    "Width",     0.8f },
    { 4, "Rv_Predelay", "Predelay",  0.3f },
    { 5, "Rv_Output",   "Output",    0.5f },
} };

/** Indices into the table, for code that addresses one parameter by meaning. */
namespace ParameterIndex
{
    enum
    {
        roomSize = 0,
        dryWet,
        damping,
        width,
        predelay,
        output
    };
}

/** The parameters' range: 0 to 1 in steps of 0.01. */
inline juce::NormalisableRange<float> parameterRange() noexcept
{
    return { 0.0f, 1.0f, 0.01f };
}

/** A value within 0 to 1 on the parameters' steps, exactly as a parameter holds it (and so as a
    host shows it and a host state brings it back): 0.4537 becomes 0.45. */
inline float snappedValue (float value) noexcept
{
    return parameterRange().snapToLegalValue (value);
}

/** A value from outside (a host, a port, a state, a preset file, the window) as the parameter
    takes it: within 0 to 1, and a value that is not a finite number becomes the default as the
    host knows it, on the parameter's steps (so that a host that is told it, and sends it back,
    changes nothing). The framework's range passes NaN through unchanged, and one NaN in the
    reverb makes every later sample NaN. */
inline float limitedValue (const ParameterInfo& parameter, float value) noexcept
{
    if (! std::isfinite (value))
        return snappedValue (parameter.defaultValue);

    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}
