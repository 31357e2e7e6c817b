/*
 * A stereo ring delay of up to 500 ms: each block is written ahead of the ring's position by the
 * current delay, so the samples read there come out that many samples late.
 */
#include "processor/PredelayLine.h"

int PredelayLine::maximumDelayInSamples (double sampleRate) noexcept
{
    // At 48000 Hz this is 24000 + 1 = 24001 samples, so an amount of 1 still fits.
    return juce::roundToInt (500.0 * sampleRate / 1000.0) + 1;
}

int PredelayLine::delayInSamples (float amount, int maximumDelay) noexcept
{
    // With 24001 samples, an amount of 0.25 gives roundToInt (6000.25) = 6000.
    return juce::roundToInt ((float) maximumDelay * amount);
}

void PredelayLine::prepare (double sampleRate)
{
    maxDelaySamples = maximumDelayInSamples (sampleRate);

    // Ten spare slots beyond the longest delay.
    buffer.setSize (2, maxDelaySamples + 10, false, false, false);
    buffer.clear();
    position = 0;
}

void PredelayLine::reset() noexcept
{
    buffer.clear();
}

void PredelayLine::updateDelay() noexcept
{
    const auto newDelay = delayInSamples (amount, maxDelaySamples);

    // The ring is emptied only when the delay in samples changes, so the predelay restarts from
    // silence instead of playing what was written at the old offset.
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

    // A block that runs past the ring's end is split, and its rest wraps to the start.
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
