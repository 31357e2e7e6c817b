/*
 * Drives the processor from three host-like threads (audio blocks of noise, random parameter
 * automation, and repeated state restore and save) while the test's own thread pumps the message
 * queue and reads the preset name, file and snapshot. When the state worker has done its 2000
 * restores, the other threads are stopped and joined. The final checks are that the last restored
 * name and file arrive and that change messages were delivered.
 */
#include "processor/KeldorixAudioProcessor.h"
#include "tests/MessageLoop.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    // Builds a state blob: a "Keldor_data" tree with every parameter at the same value plus a name
    // and last preset, serialised for setStateInformation.
    juce::MemoryBlock stateWith (const juce::String& name, const juce::String& lastPreset, float value)
    {
        juce::ValueTree tree ("Keldor_data");
        for (const auto& info : parameterTable)
            tree.setProperty (info.id, value, nullptr);
        tree.setProperty ("Name", name, nullptr);
        tree.setProperty ("LastPreset", lastPreset, nullptr);

        juce::MemoryOutputStream out;
        tree.writeToStream (out);
        return out.getMemoryBlock();
    }
}

// The host's threads at once: audio, automation, and state saved and restored on a worker,
// while the message thread runs the timer, the change broadcast and reads the preset.
TEST (Concurrency, HostThreadsAndTheMessageThreadShareNothingUnsafely)
{
    KeldorixAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    struct Listener : public juce::ChangeListener
    {
        // Counted so that the end of the test can require at least one broadcast.
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++messages; }
        int messages = 0;
    } listener;

    processor.addChangeListener (&listener);

    std::atomic<bool> running { true };
    std::atomic<int> restores { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> block (2, 256);
        juce::MidiBuffer midi;
        // Fixed seeds keep each run's inputs repeatable; this thread uses 1 and automation uses 2.
        juce::Random random (1);

        while (running)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    block.setSample (c, i, random.nextFloat() - 0.5f);

            processor.processBlock (block, midi);
        }
    });

    std::thread automation ([&]
    {
        juce::Random random (2);
        while (running)
            processor.getParameters()[random.nextInt (numParameters)]->setValueNotifyingHost (random.nextFloat());
    });

    std::thread stateWorker ([&]
    {
        // Each pass restores a distinct name, so the last one, "State 1999", is what the final
        // check expects.
        for (int i = 0; i < 2000; ++i)
        {
            const auto blob = stateWith ("State " + juce::String (i), "/presets/State " + juce::String (i) + ".rvp", 0.5f);
            processor.setStateInformation (blob.getData(), (int) blob.getSize());

            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
            ++restores;
        }
    });

    // The message thread: timer ticks, change messages and the hand-over of restored names and
    // files, while it reads what an editor would read.
    juce::String lastSeen;
    // Stops when the worker's count reaches 2000, so the audio and automation threads run
    // throughout every restore.
    while (restores < 2000)
    {
        juce::dispatchNextMessageOnSystemQueue (true);
        lastSeen = processor.getPresetName() + processor.getPresetFile().getFullPathName()
                   + processor.getPresetSnapshot().file.getFullPathName();
    }

    // Cleared before joining: the audio and automation loops only end when they see it false.
    running = false;
    audio.join();
    automation.join();
    stateWorker.join();

    // The name is handed over through the message loop, so it is pumped until the last restore
    // shows.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return processor.getPresetName() == "State 1999"; }));
    EXPECT_EQ (processor.getPresetFile(), juce::File ("/presets/State 1999.rvp"));
    EXPECT_GT (listener.messages, 0);

    // The listener is destroyed before the processor, so it is removed first.
    processor.removeChangeListener (&listener);
}
