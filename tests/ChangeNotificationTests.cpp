/*
 * Checks how the processor's change messages reach listeners on the message thread. Construction
 * leaves both an audio and a window update pending. A timer tick consumes the window flag whether
 * or not anyone listens, and a burst of parameter writes from another thread between two ticks
 * collapses into a single message that carries the last value. Each test pumps the message loop so
 * ticks and asynchronous messages get delivered, and removes its listener before the processor
 * goes.
 */
#include "processor/KeldorixAudioProcessor.h"
#include "tests/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
    // Counts callbacks only, so each test can tell one message from several.
    struct CountingListener : public juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    };
}

TEST (ChangeNotification, ConstructionAnnouncesOneChange)
{
    KeldorixAudioProcessor processor;
    CountingListener listener;
    processor.addChangeListener (&listener);

    EXPECT_TRUE (processor.isAudioUpdatePending());
    // Waits for the first message, then pumps 100 ms more so that a second message, had one been
    // sent, would be counted too.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return listener.count > 0; }));
    runMessageLoopFor (100);
    EXPECT_EQ (listener.count, 1);

    processor.removeChangeListener (&listener);
}

TEST (ChangeNotification, BurstBetweenTicksGivesOneMessageWithTheLastValue)
{
    KeldorixAudioProcessor processor;
    CountingListener listener;
    // Waits until the construction's update has been consumed, so the listener added next can hear
    // only the burst.
    runMessageLoopUntil ([&] { return ! processor.isWindowUpdatePending(); });
    runMessageLoopFor (50); // lets the construction's message go by unheard
    processor.addChangeListener (&listener);

    // A burst from another thread, as host automation arrives, lands between two ticks.
    std::thread automation ([&]
    {
        auto* roomSize = processor.getParameters()[ParameterIndex::roomSize];
        // 201 writes rise from 0 to 0.5 in steps of 0.0025; the last, with i = 200, is exactly 200
        // / 200 * 0.5 = 0.5, which the value in use must equal.
        for (int i = 0; i <= 200; ++i)
            roomSize->setValueNotifyingHost ((float) i / 200.0f * 0.5f);
    });
    automation.join();

    EXPECT_TRUE (runMessageLoopUntil ([&] { return listener.count > 0; }));
    // The extra 150 ms gives any further message time to arrive, so a count of 1 shows that the
    // burst was coalesced.
    runMessageLoopFor (150);

    EXPECT_EQ (listener.count, 1);
    EXPECT_EQ (processor.getValueInUse (ParameterIndex::roomSize), 0.5f);

    processor.removeChangeListener (&listener);
}

TEST (ChangeNotification, TicksWithoutListenerConsumeTheFlag)
{
    KeldorixAudioProcessor processor;
    EXPECT_TRUE (processor.isWindowUpdatePending());
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! processor.isWindowUpdatePending(); }));
    runMessageLoopFor (50);

    // A listener that arrives afterwards hears nothing of the change that was consumed.
    CountingListener listener;
    processor.addChangeListener (&listener);
    runMessageLoopFor (100);
    EXPECT_EQ (listener.count, 0);

    // A new change raises the flag again, so the next tick reaches the listener exactly once.
    processor.getParameters()[ParameterIndex::width]->setValueNotifyingHost (0.1f);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return listener.count == 1; }));

    processor.removeChangeListener (&listener);
}
