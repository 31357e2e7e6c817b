#include "tools/describe/PluginLoading.h"
#include "presets/FactoryPresetTable.h"
#include "common/ParameterTable.h"
#include "tests/AllocationCounter.h"
#include "tests/MessageLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <thread>

// What hosts do to a plug-in, through the loaded VST3 and LV2: odd block sizes, rate changes
// with and without release, parameters and state from other threads while audio runs, and
// the editor opened and closed during playback.

extern std::map<juce::String, juce::File> bundles;

namespace
{
    class HostStress : public ::testing::TestWithParam<const char*>
    {
    protected:
        bool isVst3() const { return juce::String (GetParam()) == "vst3"; }

        void SetUp() override
        {
            loaded = loadPlugin (bundles[GetParam()]);
            ASSERT_NE (loaded.instance, nullptr) << loaded.error;
        }

        juce::AudioProcessorParameter* parameter (int index)
        {
            // The VST3 keeps the table order; LV2 hosting sorts by URI, so look it up by name.
            for (auto* p : loaded.instance->getParameters())
                if (p->getName (100) == parameterTable[(size_t) index].name)
                    return p;

            return nullptr;
        }

        LoadedPlugin loaded;
    };

    /** Finite, never subnormal, and within any sane level. */
    ::testing::AssertionResult isClean (const juce::AudioBuffer<float>& block)
    {
        for (int c = 0; c < block.getNumChannels(); ++c)
            for (int i = 0; i < block.getNumSamples(); ++i)
            {
                const auto sample = block.getSample (c, i);
                if (! std::isfinite (sample) || std::fpclassify (sample) == FP_SUBNORMAL || std::abs (sample) > 1000.0f)
                    return ::testing::AssertionFailure() << "sample " << i << " of channel " << c << " is " << sample;
            }

        return ::testing::AssertionSuccess();
    }

    /** A host's audio thread: noise through the plug-in, block after block, each checked,
        until stopped. */
    struct BackgroundAudio
    {
        BackgroundAudio (juce::AudioPluginInstance& plugin, int blockSize)
            : thread ([this, &plugin, blockSize]
              {
                  juce::AudioBuffer<float> block (2, blockSize);
                  juce::MidiBuffer midi;
                  juce::Random random (blockSize);

                  while (running)
                  {
                      for (int c = 0; c < 2; ++c)
                          for (int i = 0; i < blockSize; ++i)
                              block.setSample (c, i, random.nextFloat() - 0.5f);

                      plugin.processBlock (block, midi);
                      EXPECT_TRUE (isClean (block));
                  }
              })
        {
        }

        ~BackgroundAudio() { stop(); }

        void stop()
        {
            running = false;
            if (thread.joinable())
                thread.join();
        }

        std::atomic<bool> running { true };
        std::thread thread;
    };

    /** Where an impulse first comes out, processing in blocks of the given size. */
    int firstSound (juce::AudioPluginInstance& plugin, int blockSize, int numSamples)
    {
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;

        for (int start = 0; start < numSamples; start += blockSize)
        {
            block.clear();
            if (start == 0)
                for (int c = 0; c < 2; ++c)
                    block.setSample (c, 0, 1.0f);

            plugin.processBlock (block, midi);

            for (int i = 0; i < blockSize; ++i)
                if (block.getSample (0, i) != 0.0f || block.getSample (1, i) != 0.0f)
                    return start + i;
        }

        return -1;
    }
}

TEST_P (HostStress, BlockSizesAndRatesKeepTheOutputCleanAndThePredelayExact)
{
    auto& plugin = *loaded.instance;
    auto release = false;

    for (const auto rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        // Rates change with and without a release in between, as hosts do both.
        if (release)
            plugin.releaseResources();
        release = ! release;

        plugin.prepareToPlay (rate, 4096);

        // Set again after each preparation, as a host's automation does: the framework's LV2
        // host drops values set before it (see HostTest's ReverberatesAnImpulseAfterThePredelay).
        parameter (ParameterIndex::dryWet)->setValueNotifyingHost (1.0f);
        parameter (ParameterIndex::predelay)->setValueNotifyingHost (0.2f);

        // 0.2 of the maximum, which is half a second plus one sample.
        const auto delay = juce::roundToInt ((float) (juce::roundToInt (rate * 0.5) + 1) * 0.2f);
        const auto sound = firstSound (plugin, 512, delay + (int) (rate * 0.1));
        EXPECT_GE (sound, delay) << rate << " Hz";
        EXPECT_LT (sound, delay + (int) (rate * 0.05)) << rate << " Hz";

        juce::Random random (1);
        juce::MidiBuffer midi;

        for (const auto size : { 1, 7, 64, 512, 4096 })
        {
            juce::AudioBuffer<float> block (2, size);

            for (int n = 0; n < 8; ++n)
            {
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < size; ++i)
                        block.setSample (c, i, random.nextFloat() - 0.5f);

                plugin.processBlock (block, midi);
                ASSERT_TRUE (isClean (block)) << rate << " Hz, blocks of " << size;
            }
        }

        // Longer blocks than announced: the VST3 wrapper's own buffers cannot take them, so
        // only the LV2 is given them.
        if (! isVst3())
        {
            juce::AudioBuffer<float> block (2, 3 * 4096);
            block.clear();
            block.setSample (0, 0, 1.0f);
            plugin.processBlock (block, midi);
            ASSERT_TRUE (isClean (block)) << rate << " Hz, a block of three times the announced size";
        }
    }

    plugin.releaseResources();
}

TEST_P (HostStress, ParametersFromTwoThreadsWhileAThirdProcesses)
{
    auto& plugin = *loaded.instance;
    plugin.prepareToPlay (48000.0, 256);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };

    const auto automate = [&] (int seed)
    {
        juce::Random random (seed);
        while (running)
            parameter (random.nextInt (numParameters))->setValueNotifyingHost (random.nextFloat());
    };

    std::atomic<int> allocations { 0 };

    std::thread first (automate, 1), second (automate, 2);
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> block (2, 256);
        juce::MidiBuffer midi;
        juce::Random random (3);

        for (int n = 0; n < 500; ++n)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    block.setSample (c, i, random.nextFloat() - 0.5f);

            ScopedAllocationCounter counter;
            plugin.processBlock (block, midi);
            allocations += counter.getCount();

            EXPECT_TRUE (isClean (block));
            ++blocks;
        }
    });

    audio.join();
    running = false;
    first.join();
    second.join();
    EXPECT_EQ (blocks.load(), 500);

    // These come from the framework's wrapper and hosting, around our processBlock, whose own
    // count is zero (the unit tests count it directly). Reported, not held against us.
    std::cout << "[ wrapper  ] " << GetParam() << ": " << allocations.load() << " heap allocations on the audio thread in 500 blocks\n";
    RecordProperty ("wrapperAllocationsIn500Blocks", allocations.load());

    // Settle: which of two racing threads wrote last is the host's own business. The VST3 host
    // hands parameter changes to its edit controller from the message thread, so let it catch
    // up first; then the host thread writes new values, and one more block carries them in.
    runMessageLoopFor (100);

    for (int i = 0; i < numParameters; ++i)
        parameter (i)->setValueNotifyingHost (0.17f + 0.13f * (float) i);

    juce::AudioBuffer<float> block (2, 256);
    juce::MidiBuffer midi;
    block.clear();
    plugin.processBlock (block, midi);
    runMessageLoopFor (50);

    // The state the plug-in saves holds the values the host sees.
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    auto restored = loadPlugin (bundles[GetParam()]);
    ASSERT_NE (restored.instance, nullptr);
    restored.instance->setStateInformation (state.getData(), (int) state.getSize());
    restored.instance->prepareToPlay (48000.0, 256);
    restored.instance->processBlock (block, midi);

    for (int i = 0; i < numParameters; ++i)
    {
        juce::AudioProcessorParameter* copy = nullptr;
        for (auto* p : restored.instance->getParameters())
            if (p->getName (100) == parameterTable[(size_t) i].name)
                copy = p;

        ASSERT_NE (copy, nullptr);
        EXPECT_NEAR (copy->getValue(), 0.17f + 0.13f * (float) i, 0.0051f) << parameterTable[(size_t) i].id;
    }

    plugin.releaseResources();
}

TEST_P (HostStress, StateOnABackgroundThreadWhileProcessing)
{
    auto& plugin = *loaded.instance;
    plugin.prepareToPlay (44100.0, 128);

    // Values on the 0.01 grid survive a restore and a save bit for bit.
    for (int i = 0; i < numParameters; ++i)
        parameter (i)->setValueNotifyingHost ((float) (i + 2) / 10.0f);

    juce::AudioBuffer<float> block (2, 128);
    juce::MidiBuffer midi;
    block.clear();
    plugin.processBlock (block, midi);

    // What a restore leaves: the values as the parameters hold them on their grid.
    juce::MemoryBlock saved;
    plugin.getStateInformation (saved);
    plugin.setStateInformation (saved.getData(), (int) saved.getSize());
    block.clear();
    plugin.processBlock (block, midi);

    juce::MemoryBlock first;
    plugin.getStateInformation (first);

    std::atomic<bool> running { true };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> b (2, 128);
        juce::MidiBuffer m;
        while (running)
        {
            b.clear();
            plugin.processBlock (b, m);
        }
    });

    // The VST3 interface asks for state calls on the message thread; LV2 allows a worker.
    if (isVst3())
    {
        for (int n = 0; n < 50; ++n)
            plugin.setStateInformation (first.getData(), (int) first.getSize());
    }
    else
    {
        std::thread worker ([&]
        {
            for (int n = 0; n < 50; ++n)
                plugin.setStateInformation (first.getData(), (int) first.getSize());
        });
        worker.join();
    }

    running = false;
    audio.join();

    block.clear();
    plugin.processBlock (block, midi);
    juce::MemoryBlock again;
    plugin.getStateInformation (again);
    EXPECT_EQ (first, again);

    plugin.releaseResources();
}

TEST_P (HostStress, EveryFactoryPresetAppliedWhileAudioRuns)
{
    auto& plugin = *loaded.instance;
    plugin.prepareToPlay (48000.0, 256);

    BackgroundAudio audio (plugin, 256);

    // Loading a preset gives its six values to the parameters, as the host sees it.
    for (const auto& preset : factoryPresetTable)
    {
        for (int i = 0; i < numParameters; ++i)
            parameter (i)->setValueNotifyingHost (preset.values[(size_t) i]);

        juce::Thread::sleep (20);

        for (int i = 0; i < numParameters; ++i)
            EXPECT_NEAR (parameter (i)->getValue(), preset.values[(size_t) i], 0.0051f) << preset.installedName;
    }

    audio.stop();
    plugin.releaseResources();
}

TEST_P (HostStress, TheEditorOpensAndClosesAHundredTimesDuringPlayback)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (the test command runs this under Xvfb)";

    // The framework's LV2 host embeds the editor's X window through a component that posts
    // callbacks to itself without checking that it still exists; closing it a hundred times
    // crashes the host, whatever the plug-in does. VST3 hosting embeds without that fault.
    if (! isVst3())
        GTEST_SKIP() << "the framework's LV2 host cannot close embedded editors safely";

    auto& plugin = *loaded.instance;
    plugin.prepareToPlay (44100.0, 256);

    BackgroundAudio audio (plugin, 256);

    juce::Random random (5);

    for (int n = 0; n < 100; ++n)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);

        juce::Component window;
        window.addAndMakeVisible (*editor);
        window.setBounds (editor->getLocalBounds());
        window.addToDesktop (0);
        window.setVisible (true);

        parameter (random.nextInt (numParameters))->setValueNotifyingHost (random.nextFloat());

        runMessageLoopFor (n % 10 == 0 ? 40 : 5);

        plugin.editorBeingDeleted (editor.get());
        window.removeFromDesktop();
        editor.reset();
    }

    audio.stop();
    plugin.releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Formats, HostStress, ::testing::Values ("vst3", "lv2"));
