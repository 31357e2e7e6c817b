#pragma once

#include <juce_graphics/juce_graphics.h>

/** The plug-in window's background: 964 x 350 times `scale` pixels, with the six knobs, their
    scales and captions, the logo and the preset display painted where the editor places its
    controls. */
juce::Image drawBackground (int scale = 1);

/** The knob pointer: 7 x 31 times `scale` pixels, a white bar with rounded ends and a soft dark
    outline. */
juce::Image drawPointer (int scale = 1);

/** The corner grip that sizes the window: 18 x 18 times `scale` pixels, three short grooves cut
    diagonally into the corner, in the panels' engraved style, see-through elsewhere. */
juce::Image drawGrip (int scale = 1);

/** The Standalone app's icon: 256 x 256, the room-size knob on the window's backdrop. */
juce::Image drawIcon();

/** Where the editor puts its controls, for the artwork and for checking it. */
namespace ArtworkLayout
{
    struct KnobPlace
    {
        juce::Rectangle<int> bounds;
        const char* caption;
        const char* minLabel;
        const char* maxLabel;
    };

    /** In parameter order: room size, dry/wet, damping, width, predelay, output. */
    extern const std::array<KnobPlace, 6> knobs;
    extern const juce::Rectangle<int> presetDisplay;
}
