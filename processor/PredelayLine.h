#pragma once

#include <juce_dsp/juce_dsp.h>

/** A two-channel whole-sample delay of up to half a second, feeding the reverb.

    There is no interpolation or smoothing: whenever the delay in samples changes, the
    ring is emptied and the delayed signal starts again from silence.
*/
class PredelayLine
{
public:
    /** The delay in samples at an amount of 1: half a second, in whole samples, plus one. */
    static int maximumDelayInSamples (double sampleRate) noexcept;

    /** The delay in samples that an amount (0 to 1) gives, with that maximum. */
    static int delayInSamples (float amount, int maximumDelay) noexcept;

    /** Sizes the ring for a sample rate and empties it. Allocates: not for the audio thread. */
    void prepare (double sampleRate);

    /** Empties the ring, keeping the delay in force. */
    void reset() noexcept;

    /** Delays one chunk of two channels without copying the delayed signal out of the ring:
        `useDelayed (const float* const* delayed, int offset, int length)` is called for each
        contiguous part of it, in order, where `delayed` holds the two channels of the samples
        `offset` to `offset + length` of the chunk. They stay valid only until it returns. */
    template <typename UseDelayed>
    void process (const float* const* input, int numSamples, UseDelayed&& useDelayed) noexcept
    {
        const auto ringLength = buffer.getNumSamples();

        if (ringLength == 0)
            return;

        updateDelay();

        // Writing a whole span before reading it equals the sample-by-sample order (write D slots
        // ahead, read, empty) as long as the written slots cannot wrap onto the unread ones, which
        // holds for spans of at most ringLength - D samples: that is always the whole chunk unless
        // a block is longer than the ring.
        const auto maxSpan = ringLength - currentDelay;

        for (int start = 0; start < numSamples; start += maxSpan)
        {
            const auto length = juce::jmin (maxSpan, numSamples - start);
            write (input, start, length);

            // The read slots are not emptied: with the delay fixed since the last clear, every
            // slot is written again before it is next read, so emptying it changes nothing.
            const auto readFirst = juce::jmin (length, ringLength - position);
            const float* delayed[] { buffer.getReadPointer (0, position), buffer.getReadPointer (1, position) };
            useDelayed (delayed, start, readFirst);

            if (readFirst < length)
            {
                const float* wrapped[] { buffer.getReadPointer (0), buffer.getReadPointer (1) };
                useDelayed (wrapped, start + readFirst, length - readFirst);
            }

            position += length;
            if (position >= ringLength)
                position -= ringLength;
        }
    }

    /** Requests a delay as a fraction of the maximum, 0 to 1; it takes effect at the start of
        the next chunk. */
    void setAmount (float newAmount) noexcept          { amount = newAmount; }
    float getAmount() const noexcept                   { return amount; }

    /** The ring's length in samples; 0 before prepare. */
    int getRingLength() const noexcept                 { return buffer.getNumSamples(); }
    int getNumChannels() const noexcept                { return buffer.getNumChannels(); }
    /** The delay in samples at an amount of 1. */
    int getMaximumDelay() const noexcept               { return maxDelaySamples; }
    /** The delay in samples in force. */
    int getDelayInSamples() const noexcept             { return currentDelay; }
    /** Ring index that the next input sample is aligned with; the read position. */
    int getPosition() const noexcept                   { return position; }

private:
    float amount = 0.0f;
    juce::AudioBuffer<float> buffer;
    int maxDelaySamples = 0;
    int position = 0;
    int currentDelay = 0;

    /** Empties the ring when the delay in samples changes. */
    void updateDelay() noexcept;
    /** Copies samples start to start + length of both input channels into the ring, D slots ahead. */
    void write (const float* const* input, int start, int length) noexcept;
};
