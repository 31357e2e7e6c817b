#include "processor/SignalChain.h"

#include "processor/GainCurves.h"
#include "processor/ReverbTail.h"

void SignalChain::prepare (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    chunkCapacity = juce::jmax (0, juce::roundToInt ((float) maximumExpectedSamplesPerBlock * 1.2f));
    predelay.prepare (sampleRate);
    reverb.prepare (sampleRate);
    wetBuffer.setSize (2, chunkCapacity, false, true, false);
}

void SignalChain::reset() noexcept
{
    reverb.reset();
    predelay.reset();
}

void SignalChain::setValues (const std::array<float, numParameters>& values) noexcept
{
    ReverbKernel::Parameters parameters;
    parameters.roomSize = values[ParameterIndex::roomSize];
    parameters.damping = values[ParameterIndex::damping];
    parameters.wetLevel = GainCurves::wetLevel (values[ParameterIndex::dryWet]);
    parameters.dryLevel = 0.0f;
    parameters.width = values[ParameterIndex::width];
    parameters.freezeMode = 0.0f;
    reverb.setParameters (parameters);

    predelay.setAmount (juce::jlimit (0.0f, 1.0f, values[ParameterIndex::predelay]));
    dryGain = GainCurves::dryGain (values[ParameterIndex::dryWet]);
    outputGain = GainCurves::outputGain (values[ParameterIndex::output]);
}

void SignalChain::process (juce::AudioBuffer<float>& buffer) noexcept
{
    juce::ScopedNoDenormals noDenormals;
    const auto numSamples = buffer.getNumSamples();

    // Unprepared (or prepared for empty blocks): nothing to process with, so the audio
    // passes untouched rather than looping forever on zero-length chunks.
    if (numSamples == 0 || chunkCapacity <= 0 || buffer.getNumChannels() < 2)
        return;

    auto* const* io = buffer.getArrayOfWritePointers();
    auto* const* wet = wetBuffer.getArrayOfWritePointers();

    for (int start = 0; start < numSamples;)
    {
        const auto length = juce::jmin (numSamples - start, chunkCapacity);
        const float* const dry[] { io[0] + start, io[1] + start };

        // The reverb reads the delayed signal straight from the predelay's ring.
        predelay.process (dry, length, [&] (const float* const* delayed, int offset, int spanLength)
        {
            reverb.process (delayed, wet, spanLength);

            for (int c = 0; c < 2; ++c)
                mixAndScale (io[c] + start + offset, wet[c], spanLength);
        });

        start += length;
    }
}

void SignalChain::mixAndScale (float* __restrict io, const float* __restrict wet, int numSamples) const noexcept
{
    // The dry mix and the output gain in one vectorised pass, with the same roundings as two:
    // the dry product is added to the wet sample, then the sum is scaled.
    const auto dry = dryGain;
    const auto gain = outputGain;

   #if JUCE_GCC
    #pragma GCC unroll 4
   #endif
    for (int i = 0; i < numSamples; ++i)
        io[i] = (wet[i] + io[i] * dry) * gain;
}

double SignalChain::tailLengthSeconds (const std::array<float, numParameters>& values) noexcept
{
    const auto predelaySeconds = (double) juce::jlimit (0.0f, 1.0f, values[ParameterIndex::predelay]) * 0.5;
    return predelaySeconds + reverbTailSeconds (values[ParameterIndex::roomSize], values[ParameterIndex::damping]);
}
