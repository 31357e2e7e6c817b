#include "editor/ValueText.h"

#include "processor/GainCurves.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace ValueText
{
    juce::String percent (float value)
    {
        return juce::String (juce::roundToInt (value * 100.0f)) + " %";
    }

    juce::String predelay (float value, double sampleRate)
    {
        const auto amount = juce::jlimit (0.0f, 1.0f, value);

        if (sampleRate <= 0.0)
            return juce::String (amount * 500.0f, 1) + " ms";

        // As the predelay line counts it: whole samples of a maximum of half a second plus one.
        const auto maxDelaySamples = juce::roundToInt (500.0 * sampleRate / 1000.0) + 1;
        const auto delaySamples = juce::roundToInt ((float) maxDelaySamples * amount);
        return juce::String (1000.0 * delaySamples / sampleRate, 1) + " ms";
    }

    juce::String output (float value)
    {
        const auto gain = GainCurves::outputGain (value);

        if (! (gain > 0.0f))
            return "-inf dB";

        const auto decibels = juce::Decibels::gainToDecibels ((double) gain, -1000.0);
        const auto rounded = std::round (decibels * 10.0) / 10.0;
        return (rounded > 0.0 ? "+" : "") + juce::String (rounded == 0.0 ? 0.0 : rounded, 1) + " dB";
    }

    juce::String forParameter (int index, float value, double sampleRate)
    {
        switch (index)
        {
            case ParameterIndex::predelay: return predelay (value, sampleRate);
            case ParameterIndex::output:   return output (value);
            default:                       return percent (value);
        }
    }
}
