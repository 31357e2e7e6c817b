#include "processor/ReverbTail.h"
#include "tests/AllocationCounter.h"
#include "tests/AudioTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace ParameterIndex;

namespace
{
    // The chain's gains from their definitions, written here rather than taken from the code
    // under test: the framework reverb's wet level 1/6 when fully wet, the dry signal falling as
    // the wet rises, and an output curve (20^(2 v) - 1) / 19 with unity at its centre.
    float expectedWetLevel (float dryWet)   { return dryWet / 6.0f; }
    float expectedDryGain (float dryWet)    { return 1.0f - dryWet; }
    float expectedOutputGain (float output) { return (std::pow (20.0f, 2.0f * output) - 1.0f) / 19.0f; }
}

TEST (SignalChain, OutputGainFollowsItsCurve)
{
    for (const auto& [output, gain] : { std::pair { 0.0f, 0.0f }, { 0.25f, 0.18274f }, { 0.5f, 1.0f },
                                        { 0.75f, 4.65488f }, { 1.0f, 21.0f } })
    {
        KeldorixAudioProcessor processor;
        processor.prepareToPlay (44100.0, 512);
        setParameters (processor, { { ParameterIndex::output, output } });

        juce::AudioBuffer<float> empty (2, 0);
        juce::MidiBuffer midi;
        processor.processBlock (empty, midi);

        EXPECT_NEAR (processor.getSignalChain().getOutputGain(), gain, 1.0e-4f * juce::jmax (1.0f, gain)) << "output " << output;
    }

    // Unity really is unity: the dry path comes through bit for bit.
    KeldorixAudioProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    processor.processBlock (empty, midi);
    EXPECT_EQ (processor.getSignalChain().getOutputGain(), 1.0f);
}

TEST (SignalChain, AnEmptyBlockAppliesPendingChanges)
{
    KeldorixAudioProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    setParameters (processor, { { dryWet, 0.25f }, { ParameterIndex::predelay, 1.0f } });
    ASSERT_TRUE (processor.isAudioUpdatePending());

    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    processor.processBlock (empty, midi);

    EXPECT_FALSE (processor.isAudioUpdatePending());
    EXPECT_EQ (processor.getSignalChain().getDryGain(), 0.75f);
    EXPECT_EQ (processor.getSignalChain().getPredelay().getAmount(), 1.0f);
    EXPECT_FLOAT_EQ (processor.getSignalChain().getReverb().getParameters().wetLevel, 0.25f / 6.0f);
}

TEST (SignalChain, ValuesOutsideTheRangeLimitOnlyThePredelay)
{
    // Values the mirror might hold outside 0 to 1, given to the chain as the processor gives them.
    SignalChain chain;
    chain.prepare (44100.0, 512);
    std::array<float, numParameters> values {};
    for (const auto& info : parameterTable)
        values[(size_t) info.index] = info.defaultValue;
    values[ParameterIndex::predelay] = 1.5f;
    values[dryWet] = 1.2f;
    chain.setValues (values);

    EXPECT_EQ (chain.getPredelay().getAmount(), 1.0f);
    EXPECT_FLOAT_EQ (chain.getDryGain(), 1.0f - 1.2f);
}

TEST (SignalChain, FullyDryPassesTheInputOnceTheWetLevelHasSettled)
{
    KeldorixAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    setParameters (processor, { { dryWet, 0.0f }, { ParameterIndex::output, 0.5f } });

    auto signal = noise (48000);
    const auto input = signal;
    processInBlocks (processor, signal, 256);

    // The reverb's own wet level glides to zero over 10 ms; after that the dry signal is exact.
    EXPECT_TRUE (sameSamples (signal, input, 4800));
}

TEST (SignalChain, FullyWetLeavesNoDrySignalAndStartsAfterThePredelay)
{
    for (const auto rate : { 44100.0, 48000.0 })
    {
        KeldorixAudioProcessor processor;
        processor.prepareToPlay (rate, 512);
        setParameters (processor, { { dryWet, 1.0f }, { ParameterIndex::predelay, 0.3f } });

        auto signal = impulse ((int) rate);
        processInBlocks (processor, signal, 512);

        const auto delay = processor.getSignalChain().getPredelay().getDelayInSamples();
        EXPECT_EQ (delay, rate == 44100.0 ? 6615 : 7200);

        // Nothing before the predelay (not even the impulse itself), reverberation after it.
        const auto first = firstSampleAbove (signal);
        EXPECT_GE (first, delay);
        EXPECT_LT (first, delay + (int) (0.05 * rate));
    }
}

TEST (SignalChain, BlocksLongerThanAnnouncedPlayTheSameAndAllocateNothing)
{
    // Hosts may pass more than they announced: the processor works through such a block in
    // parts it has room for, with the same result as the announced size, and allocates nothing.
    for (const auto announced : { 512, 480, 256, 1024, 1 })
    {
        for (const auto passed : { announced + 1, 2 * announced + 37, 5 * announced })
        {
            KeldorixAudioProcessor longer, asAnnounced;
            longer.prepareToPlay (44100.0, announced);
            asAnnounced.prepareToPlay (44100.0, announced);

            for (auto* processor : { &longer, &asAnnounced })
                setParameters (*processor, { { roomSize, 0.9f }, { dryWet, 0.6f }, { ParameterIndex::predelay, 0.01f } });

            auto one = noise (passed * 8);
            auto two = one;
            juce::MidiBuffer midi;
            auto allocations = 0;

            for (int start = 0; start < one.getNumSamples(); start += passed)
            {
                juce::AudioBuffer<float> block (one.getArrayOfWritePointers(), 2, start, passed);
                ScopedAllocationCounter counter;
                longer.processBlock (block, midi);
                allocations += counter.getCount();
            }

            processInBlocks (asAnnounced, two, announced);

            EXPECT_TRUE (sameSamples (one, two)) << passed << " samples after announcing " << announced;

            if (ScopedAllocationCounter::isAvailable())
            {
                EXPECT_EQ (allocations, 0) << passed << " samples after announcing " << announced;
            }
        }
    }
}

TEST (SignalChain, EqualsPredelayThenReverbThenMixAcrossRingWrapsAndDelayChanges)
{
    // The processor runs the reverb straight on the predelay's ring, in up to two parts per
    // chunk: its output must equal the chain done step by step with separate buffers.
    KeldorixAudioProcessor processor;
    processor.prepareToPlay (48000.0, 2500);

    PredelayLine line;
    line.prepare (48000.0);
    juce::Reverb reverb;
    reverb.setSampleRate (48000.0);

    auto signal = noise (48000 * 4);
    auto expected = signal;
    juce::AudioBuffer<float> wet (2, 4000);
    juce::Random random (7);

    for (int start = 0; start < signal.getNumSamples();)
    {
        const auto length = juce::jmin (1 + random.nextInt (4000), signal.getNumSamples() - start);
        const auto roomSizeValue = random.nextFloat();
        const auto dryWetValue = random.nextFloat();
        const auto predelayValue = random.nextInt (3) == 0 ? random.nextFloat() : line.getAmount();
        setParameters (processor, { { roomSize, roomSizeValue }, { dryWet, dryWetValue }, { ParameterIndex::predelay, predelayValue } });

        juce::Reverb::Parameters parameters;
        parameters.roomSize = roomSizeValue;
        parameters.damping = parameterTable[damping].defaultValue;
        parameters.wetLevel = expectedWetLevel (dryWetValue);
        parameters.dryLevel = 0.0f;
        parameters.width = parameterTable[width].defaultValue;
        reverb.setParameters (parameters);
        line.setAmount (predelayValue);

        const auto dryGain = expectedDryGain (dryWetValue);
        const auto outputGain = expectedOutputGain (parameterTable[output].defaultValue);

        juce::dsp::AudioBlock<float> wetBlock (wet.getArrayOfWritePointers(), 2, (size_t) length);
        const auto dryBlock = juce::dsp::AudioBlock<const float> (expected).getSubBlock ((size_t) start, (size_t) length);
        delayInto (line, juce::dsp::ProcessContextNonReplacing<float> (dryBlock, wetBlock));
        reverb.processStereo (wet.getWritePointer (0), wet.getWritePointer (1), length);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < length; ++i)
                expected.setSample (c, start + i, (wet.getSample (c, i) + expected.getSample (c, start + i) * dryGain) * outputGain);

        juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), 2, start, length);
        juce::MidiBuffer midi;
        processor.processBlock (block, midi);
        start += length;
    }

    EXPECT_TRUE (sameSamples (signal, expected));
}

TEST (SignalChain, AChangeDuringABlockWaitsForTheNextBlock)
{
    KeldorixAudioProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    juce::MidiBuffer midi;

    auto block = noise (512);
    processor.processBlock (block, midi);

    // The host's automation thread changes the output while the audio thread is mid-block:
    // the values were read at the block's start, so this block keeps the old gain.
    processor.getParameters()[ParameterIndex::output]->setValueNotifyingHost (0.0f);
    EXPECT_EQ (processor.getSignalChain().getOutputGain(), 1.0f);

    block = noise (512);
    processor.processBlock (block, midi);
    EXPECT_EQ (processor.getSignalChain().getOutputGain(), 0.0f);
    EXPECT_EQ (block.getMagnitude (0, 512), 0.0f);
}

TEST (SignalChain, WithoutPreparationTheAudioIsLeftAlone)
{
    for (const auto maxBlock : { -1, 0 })
    {
        KeldorixAudioProcessor processor;
        if (maxBlock >= 0)
            processor.prepareToPlay (44100.0, maxBlock);

        auto block = noise (512);
        const auto input = block;
        juce::MidiBuffer midi;
        processor.processBlock (block, midi);

        for (int c = 0; c < 2; ++c)
            EXPECT_EQ (0, std::memcmp (block.getReadPointer (c), input.getReadPointer (c), 512 * sizeof (float)));
    }
}

TEST (SignalChain, ExtremeSettingsStayFiniteBoundedAndFreeOfSubnormals)
{
    KeldorixAudioProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    setParameters (processor, { { roomSize, 1.0f }, { damping, 0.0f }, { dryWet, 1.0f }, { ParameterIndex::output, 1.0f } });

    juce::MidiBuffer midi;
    juce::AudioBuffer<float> block (2, 512);
    juce::Random random (7);
    auto peak = 0.0f;

    // 60 s of loud noise, then 30 s of silence for the tail to decay into the subnormal range.
    for (int i = 0; i < 44100 * 90 / 512; ++i)
    {
        const auto loud = i < 44100 * 60 / 512;

        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < 512; ++k)
                block.setSample (c, k, loud ? 2.0f * random.nextFloat() - 1.0f : 0.0f);

        processor.processBlock (block, midi);

        for (int c = 0; c < 2; ++c)
        {
            for (int k = 0; k < 512; ++k)
            {
                const auto sample = block.getSample (c, k);
                ASSERT_TRUE (std::isfinite (sample));
                ASSERT_NE (std::fpclassify (sample), FP_SUBNORMAL);
                peak = juce::jmax (peak, std::abs (sample));
            }
        }
    }

    EXPECT_LT (peak, 500.0f);
}

TEST (SignalChain, ReportedTailCoversTheDecayToMinusSixtyDecibels)
{
    for (const auto& [room, damp, delay] : { std::tuple { 0.7f, 0.3f, 0.3f },
                                             std::tuple { 1.0f, 0.0f, 1.0f },
                                             std::tuple { 0.0f, 1.0f, 0.0f },
                                             std::tuple { 0.5f, 0.5f, 0.5f } })
    {
        KeldorixAudioProcessor processor;
        processor.prepareToPlay (44100.0, 512);
        setParameters (processor, { { roomSize, room }, { damping, damp }, { dryWet, 1.0f },
                                    { ParameterIndex::predelay, delay } });

        const auto tail = processor.getTailLengthSeconds();
        EXPECT_GT (tail, 0.5 * delay);

        auto signal = impulse ((int) (44100.0 * (tail + 1.0)));
        processInBlocks (processor, signal, 512);

        const auto peak = signal.getMagnitude (0, signal.getNumSamples());
        const auto tailStart = (int) std::ceil (tail * 44100.0);
        ASSERT_GT (peak, 0.0f);
        EXPECT_EQ (firstSampleAbove (signal, peak * 0.001f, tailStart), -1)
            << "room " << room << ", damping " << damp << ", tail " << tail << " s";

        // Erring long, but not absurdly so: the reverb is still audible at half the tail.
        EXPECT_GT (firstSampleAbove (signal, peak * 1.0e-5f, tailStart / 2), 0);
    }
}

TEST (SignalChain, ProcessingAllocatesNothing)
{
    if (! ScopedAllocationCounter::isAvailable())
        GTEST_SKIP() << "the sanitizer build counts no allocations";

    KeldorixAudioProcessor processor;
    processor.prepareToPlay (48000.0, 1024);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> signal = noise (4096);

    {
        ScopedAllocationCounter counterWorks;
        std::make_unique<juce::AudioBuffer<float>> (2, 16).reset();
        ASSERT_GE (counterWorks.getCount(), 2);
    }

    // Odd sizes also change parameters first, so the blocks apply new values and empty the ring.
    for (const auto size : { 1, 7, 64, 512, 1024, 1229, 1230, 4096, 0, 333 })
    {
        if (size % 2 == 1)
            setParameters (processor, { { ParameterIndex::predelay, (float) size / 4096.0f }, { roomSize, 0.2f } });

        juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), 2, 0, size);

        ScopedAllocationCounter allocations;
        processor.processBlock (block, midi);
        EXPECT_EQ (allocations.getCount(), 0) << "block of " << size;
    }
}

TEST (SignalChain, NoAllocationWhileHostsDoEverythingAtOnce)
{
    if (! ScopedAllocationCounter::isAvailable())
        GTEST_SKIP() << "the sanitizer build counts no allocations";

    // Automation from two threads and state restored on a worker while the audio thread runs
    // odd block sizes, with rate changes in between: the audio thread's processBlock calls
    // allocate nothing at all.
    KeldorixAudioProcessor processor;
    juce::MemoryBlock state;
    processor.getStateInformation (state);

    std::atomic<bool> running { true };
    const auto automate = [&] (int seed)
    {
        juce::Random random (seed);
        while (running)
            processor.getParameters()[random.nextInt (numParameters)]->setValueNotifyingHost (random.nextFloat());
    };
    std::thread first (automate, 1), second (automate, 2);
    std::thread worker ([&] { while (running) processor.setStateInformation (state.getData(), (int) state.getSize()); });

    auto allocations = 0;
    juce::MidiBuffer midi;

    for (const auto rate : { 22050.0, 48000.0, 192000.0 })
    {
        processor.prepareToPlay (rate, 4096);
        auto signal = noise (4096 * 3);

        for (const auto size : { 1, 7, 64, 512, 4096, 4915, 12288 })
        {
            for (int n = 0; n < 20; ++n)
            {
                juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), 2, 0, size);
                ScopedAllocationCounter counter;
                processor.processBlock (block, midi);
                allocations += counter.getCount();
            }
        }
    }

    running = false;
    first.join();
    second.join();
    worker.join();

    EXPECT_EQ (allocations, 0);
}
