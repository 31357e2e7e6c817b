#include "processor/PredelayLine.h"

void PredelayLine::prepare (double sampleRate)
{
    const auto base = juce::roundToInt (500.0 * sampleRate / 1000.0);
    maxDelaySamples = base + 1;

    // Ten spare slots beyond the longest delay.
    buffer.setSize (2, maxDelaySamples + 10, false, false, false);
    buffer.clear();
    position = 0;
}

void PredelayLine::reset() noexcept
{
    buffer.clear();
}

void PredelayLine::process (const juce::dsp::ProcessContextNonReplacing<float>& context) noexcept
{
    const auto& input = context.getInputBlock();
    auto& output = context.getOutputBlock();

    // The line carries two channels: fewer give silence, more stay silent.
    if (input.getNumChannels() < 2 || output.getNumChannels() < 2 || buffer.getNumSamples() == 0)
    {
        output.clear();
        return;
    }

    for (auto c = (size_t) 2; c < output.getNumChannels(); ++c)
        output.getSingleChannelBlock (c).clear();

    const float* inputChannels[] { input.getChannelPointer (0), input.getChannelPointer (1) };
    const auto numSamples = (int) juce::jmin (input.getNumSamples(), output.getNumSamples());

    process (inputChannels, numSamples, [&output] (const float* const* delayed, int offset, int length)
    {
        for (size_t c = 0; c < 2; ++c)
            juce::FloatVectorOperations::copy (output.getChannelPointer (c) + (size_t) offset, delayed[c], length);
    });
}

void PredelayLine::updateDelay() noexcept
{
    const auto newDelay = juce::roundToInt ((float) maxDelaySamples * amount);

    if (newDelay != currentDelay)
    {
        currentDelay = newDelay;
        buffer.clear();
    }
}

void PredelayLine::write (const float* const* input, int start, int length) noexcept
{
    const auto ringLength = buffer.getNumSamples();

    auto writeStart = position + currentDelay;
    if (writeStart >= ringLength)
        writeStart -= ringLength;

    const auto writeFirst = juce::jmin (length, ringLength - writeStart);

    for (int c = 0; c < 2; ++c)
    {
        auto* ring = buffer.getWritePointer (c);
        const auto* in = input[c] + start;

        juce::FloatVectorOperations::copy (ring + writeStart, in, writeFirst);
        if (writeFirst < length)
            juce::FloatVectorOperations::copy (ring, in + writeFirst, length - writeFirst);
    }
}
