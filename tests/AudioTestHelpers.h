#pragma once

#include "processor/KeldorixAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

/** Sets parameters by index, as the editor or host automation would. */
inline void setParameters (KeldorixAudioProcessor& processor, std::initializer_list<std::pair<int, float>> values)
{
    for (const auto& [index, value] : values)
        processor.getParameters()[index]->setValueNotifyingHost (value);
}

/** The predelay line into a separate output, as the oracle tests use it: two channels delayed,
    any others silent. */
inline void delayInto (PredelayLine& line, const juce::dsp::ProcessContextNonReplacing<float>& context)
{
    const auto& input = context.getInputBlock();
    auto& output = context.getOutputBlock();

    if (input.getNumChannels() < 2 || output.getNumChannels() < 2 || line.getRingLength() == 0)
    {
        output.clear();
        return;
    }

    for (auto c = (size_t) 2; c < output.getNumChannels(); ++c)
        output.getSingleChannelBlock (c).clear();

    const float* inputChannels[] { input.getChannelPointer (0), input.getChannelPointer (1) };
    const auto numSamples = (int) juce::jmin (input.getNumSamples(), output.getNumSamples());

    line.process (inputChannels, numSamples, [&output] (const float* const* delayed, int offset, int length)
    {
        for (size_t c = 0; c < 2; ++c)
            juce::FloatVectorOperations::copy (output.getChannelPointer (c) + (size_t) offset, delayed[c], length);
    });
}

/** Lets the audio thread take the values waiting for it, as its next block does. */
inline void takeAudioUpdate (KeldorixAudioProcessor& processor)
{
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    processor.processBlock (empty, midi);
}

/** Runs a whole signal through the processor in blocks of the given size, in place. */
inline void processInBlocks (KeldorixAudioProcessor& processor, juce::AudioBuffer<float>& signal, int blockSize)
{
    juce::MidiBuffer midi;

    for (int start = 0; start < signal.getNumSamples(); start += blockSize)
    {
        const auto length = juce::jmin (blockSize, signal.getNumSamples() - start);
        juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), signal.getNumChannels(), start, length);
        processor.processBlock (block, midi);
    }
}

inline juce::AudioBuffer<float> impulse (int numSamples, float level = 1.0f)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();
    buffer.setSample (0, 0, level);
    buffer.setSample (1, 0, level);
    return buffer;
}

inline juce::AudioBuffer<float> noise (int numSamples, float level = 0.5f, juce::int64 seed = 1)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (2, numSamples);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, level * (2.0f * random.nextFloat() - 1.0f));

    return buffer;
}

/** Index of the first sample whose magnitude exceeds the threshold on either channel, or -1. */
inline int firstSampleAbove (const juce::AudioBuffer<float>& buffer, float threshold = 0.0f, int from = 0)
{
    for (int i = from; i < buffer.getNumSamples(); ++i)
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            if (std::abs (buffer.getSample (c, i)) > threshold)
                return i;

    return -1;
}

/** Whether both channels of two buffers hold the same samples, bit for bit, from `from` on;
    a failure names the first sample that differs. */
inline ::testing::AssertionResult sameSamples (const juce::AudioBuffer<float>& actual,
                                               const juce::AudioBuffer<float>& expected, int from = 0)
{
    for (int c = 0; c < 2; ++c)
        for (int i = from; i < actual.getNumSamples(); ++i)
            if (actual.getSample (c, i) != expected.getSample (c, i))
                return ::testing::AssertionFailure() << "channel " << c << ", sample " << i << ": "
                                                     << actual.getSample (c, i) << " != " << expected.getSample (c, i);

    return ::testing::AssertionSuccess();
}
