#pragma once

#include "common/ParameterTable.h"

#include <juce_graphics/juce_graphics.h>

/** Where the window's controls lie, in pixels: the editor places them there and the
    background picture paints the knobs and the preset display under them. */
namespace EditorLayout
{
    /** In parameter order: room size, dry/wet, damping, width, predelay, output. */
    inline const std::array<juce::Rectangle<int>, numParameters> knobBounds { {
        { 200, 129, 98, 98 },
        { 836, 165, 26, 26 },
        { 836, 92, 26, 26 },
        { 375, 226, 56, 56 },
        { 377, 59, 56, 56 },
        { 836, 239, 26, 26 },
    } };

    inline const juce::Rectangle<int> presetSelectorBounds { 503, 58, 274, 18 };
}
