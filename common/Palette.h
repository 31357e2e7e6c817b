#pragma once

#include <juce_graphics/juce_graphics.h>

/** The colours of the window, its pictures (drawn by the resources' generator), the readout
    over them and keldorix-render's plots, in one place. */
namespace Palette
{
    /** The accent: the display's bars, the focus ring, the readout's value. */
    inline const juce::Colour teal { 0xff46c2cf };

    /** Captions under the knobs and in the readout. */
    inline const juce::Colour caption { 0xffb4bcc4 };
    /** The knobs' scales; their major ticks. */
    inline const juce::Colour scale { 0xff7d8690 };
    inline const juce::Colour majorTick { 0xffc9d0d6 };
    /** A preset field that names no usable file. */
    inline const juce::Colour unavailableText { 0xff808080 };

    /** The window's backdrop, top to bottom. */
    inline const juce::Colour backdropTop { 0xff2b2f35 };
    inline const juce::Colour backdropBottom { 0xff141619 };
    /** A panel, top to bottom. */
    inline const juce::Colour panelTop { 0xff2a2e34 };
    inline const juce::Colour panelBottom { 0xff1b1e22 };
    /** The shadow in a knob's well. */
    inline const juce::Colour knobShadow { 0xff0c0d0f };
    /** A knob's body and its cap, light to dark. */
    inline const juce::Colour knobLight { 0xff6a727b };
    inline const juce::Colour knobDark { 0xff15171a };
    inline const juce::Colour capLight { 0xff3b4148 };
    inline const juce::Colour capDark { 0xff15181b };
    /** The preset display and the readout, top to bottom. */
    inline const juce::Colour displayTop { 0xff07080a };
    inline const juce::Colour displayBottom { 0xff121518 };
    /** The product name's lettering, top to bottom. */
    inline const juce::Colour nameTop { 0xfff4f7fa };
    inline const juce::Colour nameBottom { 0xff8d969f };

    /** keldorix-render's plots: their background, a lane's, and the input's trace. */
    inline const juce::Colour plotBackground { 0xff101214 };
    inline const juce::Colour plotLane { 0xff1b1e22 };
    inline const juce::Colour plotInput { 0xff8a96a3 };
}
