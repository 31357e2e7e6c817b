#include "processor/ReverbResponse.h"

#include "processor/GainCurves.h"
#include "processor/SignalChain.h"

#include <cmath>

namespace
{
    /** Each sample's energy (both channels) of the chain's response to an impulse, after the
        chain has settled at these values in silence. */
    std::vector<double> impulseEnergy (const std::array<float, numParameters>& values, double sampleRate, double seconds)
    {
        constexpr int blockSize = 1024;
        SignalChain chain;
        chain.prepare (sampleRate, blockSize);
        chain.setValues (values);

        // The chain's levels glide to new values over a few milliseconds: settled first.
        juce::AudioBuffer<float> block (2, blockSize);
        for (int settled = 0; settled < (int) (0.1 * sampleRate); settled += blockSize)
        {
            block.clear();
            chain.process (block);
        }

        const auto length = (int) std::ceil (seconds * sampleRate);
        std::vector<double> energy ((size_t) length);

        for (int start = 0; start < length; start += blockSize)
        {
            block.clear();
            if (start == 0)
                for (int c = 0; c < 2; ++c)
                    block.setSample (c, 0, 1.0f);

            chain.process (block);

            for (int i = 0; i < blockSize && start + i < length; ++i)
            {
                const auto left = (double) block.getSample (0, i), right = (double) block.getSample (1, i);
                energy[(size_t) (start + i)] = left * left + right * right;
            }
        }

        return energy;
    }
}

double decayTimeFromEnergy (const std::vector<double>& energy, double sampleRate)
{
    // Schroeder's backward integration: the energy still to come from each moment on.
    std::vector<double> remaining (energy.size() + 1, 0.0);
    for (auto i = energy.size(); i-- > 0;)
        remaining[i] = remaining[i + 1] + energy[i];

    const auto total = remaining.front();
    if (! (total > 0.0))
        return 0.0;

    // Least squares over the decay from -5 dB to -35 dB.
    double n = 0, sumT = 0, sumL = 0, sumTT = 0, sumTL = 0;

    for (size_t i = 0; i < energy.size(); ++i)
    {
        const auto level = 10.0 * std::log10 (juce::jmax (remaining[i] / total, 1.0e-30));

        if (level > -5.0)
            continue;
        if (level < -35.0)
            break;

        const auto t = (double) i / sampleRate;
        n += 1.0; sumT += t; sumL += level; sumTT += t * t; sumTL += t * level;
    }

    const auto denominator = n * sumTT - sumT * sumT;
    if (n < 2.0 || ! (denominator > 0.0))
        return 0.0;

    const auto slope = (n * sumTL - sumT * sumL) / denominator;   // dB a second, falling
    return slope < 0.0 ? -60.0 / slope : 0.0;
}

ReverbResponse measureReverbResponse (const std::array<float, numParameters>& values, double sampleRate, double windowSeconds)
{
    ReverbResponse response;
    response.windowSeconds = windowSeconds;
    response.predelaySeconds = (double) PredelayLine::delayInSamples (juce::jlimit (0.0f, 1.0f, values[ParameterIndex::predelay]),
                                                                     PredelayLine::maximumDelayInSamples (sampleRate)) / sampleRate;
    const auto output = GainCurves::outputGain (values[ParameterIndex::output]);
    response.wetGain = GainCurves::wetLevel (values[ParameterIndex::dryWet]) * output;
    response.dryGain = GainCurves::dryGain (values[ParameterIndex::dryWet]) * output;

    // The decay, from the reverb alone: fully wet, no predelay, at unity.
    auto reverbOnly = values;
    reverbOnly[ParameterIndex::dryWet] = 1.0f;
    reverbOnly[ParameterIndex::predelay] = 0.0f;
    reverbOnly[ParameterIndex::output] = 0.5f;
    const auto tail = SignalChain::tailLengthSeconds (reverbOnly);
    response.decaySeconds = decayTimeFromEnergy (impulseEnergy (reverbOnly, sampleRate, tail), sampleRate);

    // The whole response as it sounds, in windows.
    const auto energy = impulseEnergy (values, sampleRate, SignalChain::tailLengthSeconds (values));
    const auto window = juce::jmax ((size_t) 1, (size_t) std::lround (windowSeconds * sampleRate));

    for (size_t start = 0; start < energy.size(); start += window)
    {
        double sum = 0.0;
        for (size_t i = start; i < std::min (energy.size(), start + window); ++i)
            sum += energy[i];

        response.envelopeDecibels.push_back ((float) (10.0 * std::log10 (juce::jmax (sum, 1.0e-30))));
    }

    return response;
}
