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

    /** The preset display the picture paints; the preset field over it, between its previous and
        next arrows at the display's ends. */
    inline const juce::Rectangle<int> presetDisplayBounds { 503, 58, 274, 18 };
    inline const juce::Rectangle<int> previousPresetBounds = presetDisplayBounds.withWidth (16);
    inline const juce::Rectangle<int> nextPresetBounds = presetDisplayBounds.withTrimmedLeft (presetDisplayBounds.getWidth() - 16);
    inline const juce::Rectangle<int> presetSelectorBounds = presetDisplayBounds.reduced (16, 0);

    /** The centre panel's graph of the reverb's decay: its bars, on the background's baseline,
        and the component that draws them, with the decay time above the bars at the right. */
    inline const juce::Rectangle<int> decayGraphBounds { 520, 244, 240, 46 };
    inline const juce::Rectangle<int> decayGraphComponentBounds { 520, 230, 240, 60 };

    /** On the row of the display's "PRESET" caption, at its right: the A/B switch, its copy
        action, undo and redo. */
    inline const juce::Rectangle<int> compareBounds { 701, 39, 24, 15 };
    inline const juce::Rectangle<int> copyBounds { 727, 39, 15, 15 };
    inline const juce::Rectangle<int> undoBounds { 745, 39, 15, 15 };
    inline const juce::Rectangle<int> redoBounds { 762, 39, 15, 15 };
}
