#pragma once

#include "common/ParameterTable.h"

#include <juce_core/juce_core.h>

#include <optional>

/** A parameter's value in the unit a user thinks in, for the window's readout: room size,
    damping, width and dry/wet in percent, predelay in milliseconds, output in decibels. Hosts
    keep showing the plain 0 to 1 values. */
namespace ValueText
{
    /** "70 %". */
    juce::String percent (float value);

    /** The delay in use at a sample rate, "150.0 ms"; before the plug-in is prepared (a rate
        of 0), value x 500 ms. */
    juce::String predelay (float value, double sampleRate);

    /** From the output gain curve: "-inf dB" at 0, "0.0 dB" at the centre, "+26.4 dB" at 1. */
    juce::String output (float value);

    /** The text for parameter `index` of the table. */
    juce::String forParameter (int index, float value, double sampleRate);

    /** The inverse, for a value a screen reader sets as text: the number is read in the
        parameter's unit whether or not the unit is written ("50 %" or "50", "200 ms",
        "-6 dB", "-inf dB"), and the result put on the parameters' steps of 0.01 within 0 to 1.
        Nothing for text that is not a number ("loud"). */
    std::optional<float> parseForParameter (int index, const juce::String& text);
}
