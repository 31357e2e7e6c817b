/*
 * Turns 0 to 1 parameter values into readout text and back. forParameter picks percent, predelay
 * or output text by parameter index. parseForParameter rejects text that does not start with a
 * number, converts the number through that index's unit, and rounds it onto the 0.01 grid.
 */
#include "editor/ValueText.h"

#include "processor/GainCurves.h"
#include "processor/PredelayLine.h"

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

        // As the predelay line counts it, in whole samples.
        const auto delaySamples = PredelayLine::delayInSamples (amount, PredelayLine::maximumDelayInSamples (sampleRate));
        // For example, 4410 samples at 44100 Hz reads "100.0 ms".
        return juce::String (1000.0 * delaySamples / sampleRate, 1) + " ms";
    }

    juce::String output (float value)
    {
        const auto gain = GainCurves::outputGain (value);

        // Written as a negated comparison, so a NaN gain also reads "-inf dB".
        if (! (gain > 0.0f))
            return "-inf dB";

        const auto decibels = juce::Decibels::gainToDecibels ((double) gain, -1000.0);
        const auto rounded = std::round (decibels * 10.0) / 10.0;
        // Rounding comes first, so -0.04 dB becomes -0.0, which the equality test turns into "0.0
        // dB"; only positive values get a "+".
        return (rounded > 0.0 ? "+" : "") + juce::String (rounded == 0.0 ? 0.0 : rounded, 1) + " dB";
    }

    std::optional<float> parseForParameter (int index, const juce::String& text)
    {
        const auto trimmed = text.trim();
        const auto number = trimmed.getDoubleValue();

        // The framework reads any text as a number, "loud" as 0: only text that starts with
        // one (after a sign) is taken.
        const auto digits = trimmed.trimCharactersAtStart ("+-");
        const auto isNumber = juce::CharacterFunctions::isDigit (digits[0])
                           || (digits[0] == '.' && juce::CharacterFunctions::isDigit (digits[1]));
        // Only the output accepts "-inf"; for other parameters that text fails the number check.
        const auto isMinusInfinity = index == ParameterIndex::output && trimmed.startsWithIgnoreCase ("-inf");

        if (! isNumber && ! isMinusInfinity)
            return std::nullopt;

        const auto value = [&]
        {
            switch (index)
            {
                case ParameterIndex::predelay:
                    return number / 500.0;

                case ParameterIndex::output:
                {
                    // The output curve (20^(2 v) - 1) / 19, solved for v.
                    if (isMinusInfinity)
                        return 0.0;

                    const auto gain = juce::Decibels::decibelsToGain (number, -1000.0);
                    // For example "-6 dB" gives a gain of 0.501, and log(10.52) / log(400) =
                    // 0.393, which rounds to 0.39.
                    return std::log (19.0 * gain + 1.0) / (2.0 * std::log (20.0));
                }

                default:
                    // Percent parameters: "50" or "50 %" gives 0.5.
                    return number / 100.0;
            }
        }();

        // On the parameter's steps of 0.01, so that the value in use is the one the host keeps.
        return juce::jlimit (0.0f, 1.0f, (float) std::round (value * 100.0) / 100.0f);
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
