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

void PredelayLine::process (const juce::dsp::ProcessContextNonReplacing<float>& context) noexcept
{
    const auto newDelay = juce::roundToInt ((float) maxDelaySamples * amount);

    if (newDelay != currentDelay)
    {
        currentDelay = newDelay;
        buffer.clear();
    }

    const auto& input = context.getInputBlock();
    auto& output = context.getOutputBlock();
    const auto numChannels = juce::jmin (input.getNumChannels(), output.getNumChannels(),
                                         (size_t) buffer.getNumChannels());

    for (auto c = numChannels; c < output.getNumChannels(); ++c)
        output.getSingleChannelBlock (c).clear();

    if (buffer.getNumSamples() == 0)
        return;

    // Writing a whole span before reading it equals the sample-by-sample order (write D slots
    // ahead, read, empty) as long as the written slots cannot wrap onto the unread ones, which
    // holds for spans of at most ringLength - D samples: that is always the whole chunk unless
    // a block is longer than the ring.
    const auto maxSpan = (size_t) (buffer.getNumSamples() - currentDelay);
    const auto numSamples = juce::jmin (input.getNumSamples(), output.getNumSamples());

    for (size_t start = 0; start < numSamples; start += maxSpan)
    {
        const auto length = juce::jmin (maxSpan, numSamples - start);
        auto outputSpan = output.getSubBlock (start, length);
        processSpan (input.getSubBlock (start, length), outputSpan, numChannels);
    }
}

void PredelayLine::processSpan (const juce::dsp::AudioBlock<const float>& input,
                                juce::dsp::AudioBlock<float>& output,
                                size_t numChannels) noexcept
{
    const auto ringLength = buffer.getNumSamples();
    const auto n = (int) input.getNumSamples();

    auto writeStart = position + currentDelay;
    if (writeStart >= ringLength)
        writeStart -= ringLength;

    const auto writeFirst = juce::jmin (n, ringLength - writeStart);
    const auto readFirst = juce::jmin (n, ringLength - position);

    for (size_t c = 0; c < numChannels; ++c)
    {
        auto* ring = buffer.getWritePointer ((int) c);
        const auto* in = input.getChannelPointer (c);
        auto* out = output.getChannelPointer (c);

        juce::FloatVectorOperations::copy (ring + writeStart, in, writeFirst);
        if (writeFirst < n)
            juce::FloatVectorOperations::copy (ring, in + writeFirst, n - writeFirst);

        // A slot that has been read is not emptied: with the delay fixed since the last clear,
        // every slot is written again before it is next read, so emptying it changes nothing.
        juce::FloatVectorOperations::copy (out, ring + position, readFirst);
        if (readFirst < n)
            juce::FloatVectorOperations::copy (out + readFirst, ring, n - readFirst);
    }

    position += n;
    if (position >= ringLength)
        position -= ringLength;
}
