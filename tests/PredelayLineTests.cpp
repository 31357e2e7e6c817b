/*
 * Checks PredelayLine's sizes at several sample rates, the exact number of samples an impulse is
 * delayed, and how the ring is emptied when the delay changes. A long randomised run compares the
 * line bit for bit with ReferencePredelay, which processes one sample at a time. run wraps the
 * first n samples of the buffers in a non-replacing context for delayInto. impulseDelay and
 * firstZero read the results.
 */
#include "processor/PredelayLine.h"
#include "tests/AudioTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
    /** The delay line as the plain per-sample definition states it: write D slots ahead,
        read the current slot, empty it. */
    struct ReferencePredelay
    {
        // Takes the ring length and maximum delay from a line that has already been prepared, so
        // it must be built after prepare.
        explicit ReferencePredelay (const PredelayLine& prepared)
            : length (prepared.getRingLength()),
              maxDelay (prepared.getMaximumDelay()),
              ring (2, std::vector<float> ((size_t) length, 0.0f))
        {
        }

        void process (const juce::AudioBuffer<float>& in, juce::AudioBuffer<float>& out, int n)
        {
            // For example, at 44100 Hz an amount of 0.3 gives round (22051 × 0.3) = round (6615.3)
            // = 6615 samples.
            const auto newDelay = juce::roundToInt ((float) maxDelay * amount);

            // Only a change in the rounded delay empties the ring; an amount that rounds to the
            // same delay keeps its contents.
            if (newDelay != delay)
            {
                delay = newDelay;
                for (auto& channel : ring)
                    std::fill (channel.begin(), channel.end(), 0.0f);
            }

            for (int c = 0; c < 2; ++c)
            {
                for (int k = 0; k < n; ++k)
                {
                    // Writes delay slots ahead, reads the current slot, then empties it. With a
                    // delay of 0 the write and the read hit the same slot, so the input comes
                    // straight out. Each step is a write, a read and a clear in order, so blocks
                    // longer than the ring still follow the same definition.
                    ring[(size_t) c][(size_t) ((position + delay + k) % length)] = in.getSample (c, k);
                    out.setSample (c, k, ring[(size_t) c][(size_t) ((position + k) % length)]);
                    ring[(size_t) c][(size_t) ((position + k) % length)] = 0.0f;
                }
            }

            // Advances by n modulo the ring length, the value the test compares with getPosition.
            position = (position + n) % length;
        }

        int length, maxDelay, position = 0, delay = 0;
        float amount = 0.0f;
        std::vector<std::vector<float>> ring;
    };

    void run (PredelayLine& line, const juce::AudioBuffer<float>& in, juce::AudioBuffer<float>& out, int n)
    {
        const auto input = juce::dsp::AudioBlock<const float> (in).getSubBlock (0, (size_t) n);
        auto output = juce::dsp::AudioBlock<float> (out).getSubBlock (0, (size_t) n);
        delayInto (line, juce::dsp::ProcessContextNonReplacing<float> (input, output));
    }

    // Returns the first index where either channel is exactly zero, or -1 when there is none.
    int firstZero (const juce::AudioBuffer<float>& buffer)
    {
        for (int k = 0; k < buffer.getNumSamples(); ++k)
            if (buffer.getSample (0, k) == 0.0f || buffer.getSample (1, k) == 0.0f)
                return k;

        return -1;
    }

    /** Delays a one-sample impulse and returns where it comes out, or -1. */
    int impulseDelay (PredelayLine& line, int numSamples, int blockSize)
    {
        juce::AudioBuffer<float> in (2, blockSize), out (2, blockSize);

        for (int start = 0; start < numSamples; start += blockSize)
        {
            in.clear();
            // Only the first block carries the impulse, +1 on the left and -1 on the right, so
            // swapped or mixed channels fail the checks below.
            if (start == 0)
            {
                in.setSample (0, 0, 1.0f);
                in.setSample (1, 0, -1.0f);
            }

            run (line, in, out, blockSize);

            for (int k = 0; k < blockSize; ++k)
            {
                if (out.getSample (0, k) != 0.0f || out.getSample (1, k) != 0.0f)
                {
                    EXPECT_EQ (out.getSample (0, k), 1.0f);
                    EXPECT_EQ (out.getSample (1, k), -1.0f);
                    // Reports the absolute sample index across blocks, not the index within the
                    // block.
                    return start + k;
                }
            }
        }

        return -1;
    }
}

TEST (PredelayLine, SizesFollowTheSampleRate)
{
    // The maximum delay is half the rate plus one (22050 + 1 at 44100 Hz), and the ring is 10
    // samples longer than that.
    for (const auto& [rate, maxDelay, ringLength] : { std::tuple { 44100.0, 22051, 22061 },
                                                      std::tuple { 48000.0, 24001, 24011 },
                                                      std::tuple { 96000.0, 48001, 48011 } })
    {
        PredelayLine line;
        line.prepare (rate);
        EXPECT_EQ (line.getMaximumDelay(), maxDelay);
        EXPECT_EQ (line.getRingLength(), ringLength);
        EXPECT_EQ (line.getNumChannels(), 2);
        EXPECT_EQ (line.getPosition(), 0);
    }
}

TEST (PredelayLine, ImpulseComesOutExactlyDelaySamplesLate)
{
    // At 48000 Hz an amount of 0.3 gives round (24001 × 0.3) = 7200. The 30000 samples searched
    // cover even the longest delay, 24001.
    for (const auto& [rate, amount, expected] : { std::tuple { 44100.0, 0.0f, 0 },
                                                  std::tuple { 44100.0, 0.3f, 6615 },
                                                  std::tuple { 44100.0, 1.0f, 22051 },
                                                  std::tuple { 48000.0, 0.0f, 0 },
                                                  std::tuple { 48000.0, 0.3f, 7200 },
                                                  std::tuple { 48000.0, 1.0f, 24001 } })
    {
        PredelayLine line;
        line.prepare (rate);
        line.setAmount (amount);
        EXPECT_EQ (impulseDelay (line, 30000, 512), expected) << rate << " Hz, amount " << amount;
        EXPECT_EQ (line.getDelayInSamples(), expected);
    }
}

TEST (PredelayLine, ChangingTheDelayEmptiesTheRingButASubSampleChangeDoesNot)
{
    PredelayLine line;
    line.prepare (44100.0);
    // round (22051 × 0.01) = round (220.51) = 221.
    line.setAmount (0.01f); // 221 samples

    juce::AudioBuffer<float> in (2, 256), out (2, 256);
    in.clear();
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (in.getWritePointer (c), 1.0f, 256);

    for (int i = 0; i < 4; ++i)
        run (line, in, out, 256);

    // Four blocks of constant 1 fill far more than the 221-sample delay, so the output already
    // starts at 1.
    ASSERT_EQ (out.getSample (0, 0), 1.0f);

    // Less than half a sample's worth: the same delay, nothing emptied.
    line.setAmount (0.01f + 0.4f / 22051.0f);
    run (line, in, out, 256);
    EXPECT_EQ (line.getDelayInSamples(), 221);
    EXPECT_EQ (firstZero (out), -1);

    // A different delay: silence for the new delay's length, then the input again.
    line.setAmount (0.001f); // 22 samples
    run (line, in, out, 256);
    EXPECT_EQ (line.getDelayInSamples(), 22);

    for (int k = 0; k < 256; ++k)
        EXPECT_EQ (out.getSample (0, k), k < 22 ? 0.0f : 1.0f) << k;
}

TEST (PredelayLine, MatchesThePerSampleDefinitionOverALongRun)
{
    // Random block sizes (some longer than the ring), random delay changes, two rates.
    for (const auto rate : { 44100.0, 48000.0 })
    {
        PredelayLine line;
        line.prepare (rate);
        ReferencePredelay reference (line);

        // A fixed seed makes every run use the same block sizes and amounts.
        juce::Random random (42);
        constexpr int maxBlock = 30000;
        juce::AudioBuffer<float> in (2, maxBlock), out (2, maxBlock), expected (2, maxBlock);

        for (int block = 0; block < 400; ++block)
        {
            // About one block in eight sets a new amount on both the line and the reference.
            if (random.nextInt (8) == 0)
            {
                reference.amount = random.nextFloat();
                line.setAmount (reference.amount);
            }

            // About one block in ten is up to 30000 samples long, more than either ring length
            // (22061 or 24011); the rest are 1 to 1024 samples.
            const auto n = random.nextInt (10) == 0 ? random.nextInt (maxBlock) + 1 : random.nextInt (1024) + 1;

            for (int c = 0; c < 2; ++c)
                for (int k = 0; k < n; ++k)
                    in.setSample (c, k, random.nextFloat() - 0.5f);

            run (line, in, out, n);
            reference.process (in, expected, n);

            ASSERT_GE (line.getPosition(), 0);
            ASSERT_LT (line.getPosition(), line.getRingLength());
            ASSERT_EQ (line.getPosition(), reference.position);

            for (int c = 0; c < 2; ++c)
                for (int k = 0; k < n; ++k)
                    ASSERT_EQ (out.getSample (c, k), expected.getSample (c, k))
                        << rate << " Hz, block " << block << ", channel " << c << ", sample " << k;
        }
    }
}
