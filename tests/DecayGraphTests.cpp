/*
 * Compares the editor's decay graph with the processor's real sound. processorT60 renders an
 * impulse through a fresh processor, and measuredT60 derives a decay time from it on its own; the
 * graph's decaySeconds must come within 5 % of it at two rates and four settings. graphAt opens an
 * editor at given settings, waits for the worker's result and crops a snapshot to the graph. lit
 * sums how far the bars raise the green above the background, which shows that room size lengthens
 * the bars, damping dims them and predelay moves them right. A last test counts the audio thread's
 * allocations while the graph is measured again and again.
 */
#include "editor/DecayGraph.h"
#include "editor/EditorLayout.h"
#include "tests/AllocationCounter.h"
#include "tests/AudioTestHelpers.h"
#include "tests/MessageLoop.h"
#include "tests/OpenEditor.h"
#include "tests/ScopedHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// The window's graph of the reverb's decay and its decay time, against this test's own
// measurement of the sound the processor makes.

namespace
{
    /** T60 written from the definition, not taken from the project: Schroeder's backward
        integration of the energy, a least-squares line from -5 to -35 dB, 60 dB of its fall. */
    double measuredT60 (const juce::AudioBuffer<float>& response, int from, double rate)
    {
        // One entry more than the tail has samples, ending at zero. Filled backwards from the
        // second-to-last index down to 0, so each entry holds the energy of both channels from
        // that sample to the end.
        std::vector<double> curve ((size_t) (response.getNumSamples() - from) + 1, 0.0);
        for (auto i = curve.size() - 1; i-- > 0;)
            curve[i] = curve[i + 1] + juce::square ((double) response.getSample (0, from + (int) i))
                                    + juce::square ((double) response.getSample (1, from + (int) i));

        double n = 0, st = 0, sl = 0, stt = 0, stl = 0;
        for (size_t i = 0; i + 1 < curve.size(); ++i)
        {
            // Level relative to the total energy: entry 0 is 0 dB and the curve only falls from
            // there.
            const auto level = 10.0 * std::log10 (curve[i] / curve[0]);
            // Only the -5 to -35 dB stretch enters the fit, leaving out the first drop and the far
            // tail, where the level sinks towards minus infinity.
            if (level > -5.0 || level < -35.0)
                continue;
            const auto t = (double) i / rate;
            // Running sums for a least-squares line of level against time in seconds.
            n += 1; st += t; sl += level; stt += t * t; stl += t * level;
        }

        // The slope is (n·Σtl − Σt·Σl) / (n·Σt² − (Σt)²) in dB per second; a fall of 60 dB per
        // second gives -60 / -60 = 1 s.
        return -60.0 / ((n * stl - st * sl) / (n * stt - st * st));
    }

    /** The processor's own response: settled in silence at the settings, then an impulse. */
    double processorT60 (float room, float damping, double rate)
    {
        KeldorixAudioProcessor processor;
        processor.prepareToPlay (rate, 512);
        // Fully wet with no predelay, so the response holds only the reverb and starts at the
        // impulse.
        setParameters (processor, { { ParameterIndex::roomSize, room }, { ParameterIndex::damping, damping },
                                    { ParameterIndex::dryWet, 1.0f }, { ParameterIndex::predelay, 0.0f } });

        // Half a second of silence before the impulse (22050 samples at 44.1 kHz), and 15 s after
        // it, enough for the longest decay.
        const auto lead = (int) (rate / 2);
        juce::AudioBuffer<float> signal (2, lead + (int) (15.0 * rate));
        signal.clear();
        signal.setSample (0, lead, 1.0f);
        signal.setSample (1, lead, 1.0f);
        processInBlocks (processor, signal, 512);
        // Measured from the impulse on, so the silent lead-in does not count.
        return measuredT60 (signal, lead, rate);
    }
}

TEST (DecayGraph, ShowsNothingBeforeItsFirstResultThenFollowsTheSettingsAndAgreesWithTheSound)
{
    ScopedHome home;

    struct RoomCase { float room, damping; };
    for (const auto rate : { 44100.0, 96000.0 })
    {
        KeldorixAudioProcessor processor;
        // Gives the processor a rate without preparing it for audio; this test processes no blocks
        // through it.
        processor.setRateAndBufferSizeDetails (rate, 512);
        OpenEditor open (processor);
        auto& graph = open.editor->getDecayGraph();

        // Measured on the worker: nothing until the answer arrives, never a made-up shape.
        EXPECT_FALSE (graph.getResponse().has_value());

        for (const auto& setting : { RoomCase { 0.2f, 0.0f }, RoomCase { 0.2f, 1.0f }, RoomCase { 0.9f, 0.0f }, RoomCase { 0.9f, 1.0f } })
        {
            setParameters (processor, { { ParameterIndex::roomSize, setting.room }, { ParameterIndex::damping, setting.damping } });
            const auto start = juce::Time::getMillisecondCounterHiRes();
            // Calling the timer directly hands on the new settings at once. The start time is
            // taken before it, so the 3 s bound covers the whole path to a shown result.
            processor.timerCallback();

            const auto expected = processorT60 (setting.room, setting.damping, rate);
            const auto where = "room " + std::to_string (setting.room) + ", damping " + std::to_string (setting.damping) + " at " + std::to_string (rate);

            ASSERT_TRUE (runMessageLoopUntil ([&]
            {
                // A result still left from the previous setting fails the 5 % test, so the wait
                // goes on until the new one arrives.
                return graph.getResponse().has_value() && std::abs (graph.getResponse()->decaySeconds - expected) < 0.05 * expected;
            }, 5000)) << where << ": the window says " << (graph.getResponse().has_value() ? graph.getResponse()->decaySeconds : -1.0)
                      << " s, the sound " << expected << " s";
            EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 3000.0) << where;
        }

        // The readout of room size says it too.
        open.editor->getKnob (ParameterIndex::roomSize).onPointerOver (true);
        // Hovering shows the room knob's readout, whose text must end with the same formatted
        // decay time as the graph.
        EXPECT_TRUE (open.editor->getReadout().getValueText().endsWith (DecayGraph::decayText (graph.getResponse()->decaySeconds)))
            << open.editor->getReadout().getValueText();
    }
}

TEST (DecayGraph, DrawsBarsThatFallWithTheDecayAndItsTimeInThePanel)
{
    ScopedHome home;
    KeldorixAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    OpenEditor open (processor);
    auto& graph = open.editor->getDecayGraph();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return graph.getResponse().has_value(); }, 5000));

    // The first bars (the direct sound and first echoes) stand higher than the later ones, and
    // a default decay is over well within the span, which the longest one needs.
    const auto& bars = graph.getResponse()->envelopeDecibels;
    // bars holds the envelope in dB, one value per bar; fewer than half of numBars means the
    // default decay ends in the first half of the span.
    ASSERT_GT (bars.size(), 6u);
    EXPECT_GT (bars[0], bars[3]);
    EXPECT_GT (bars[3], bars.back());
    EXPECT_LT ((int) bars.size(), DecayGraph::numBars() / 2);

    // Drawn at 1 and at 2 for the reviewer; at 2 its edges are as sharp as at 1.
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto image = open.editor->createComponentSnapshot (open.editor->getLocalBounds(), true, scale);
        // One file per scale, named after it, replacing any earlier one.
        const auto file = juce::File (KELDORIX_REVIEW_FOLDER).getChildFile ("decay-graph-" + juce::String ((int) scale) + "x.png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        // The crop uses the graph component's bounds multiplied by the scale, since the snapshot
        // is in physical pixels.
        EXPECT_TRUE (out.openedOk() && juce::PNGImageFormat().writeImageToStream (image.getClippedImage ((EditorLayout::decayGraphComponentBounds.toFloat() * scale).toNearestInt()), out));
    }
}

namespace
{
    /** The graph as the window draws it at the processor's settings, once measured. */
    juce::Image graphAt (std::initializer_list<std::pair<int, float>> values, float scale = 1.0f, const char* reviewName = nullptr)
    {
        KeldorixAudioProcessor processor;
        processor.setRateAndBufferSizeDetails (48000.0, 512);
        setParameters (processor, values);
        OpenEditor open (processor);
        auto& graph = open.editor->getDecayGraph();
        // After 5 s without a result the snapshot is taken anyway.
        runMessageLoopUntil ([&] { return graph.getResponse().has_value(); }, 5000);

        const auto image = open.editor->createComponentSnapshot (open.editor->getLocalBounds(), true, scale)
                               .getClippedImage ((EditorLayout::decayGraphBounds.toFloat() * scale).toNearestInt());

        // With a review name, the crop is also written as a PNG, replacing any earlier file.
        if (reviewName != nullptr)
        {
            const auto file = juce::File (KELDORIX_REVIEW_FOLDER).getChildFile (reviewName);
            file.deleteFile();
            juce::FileOutputStream out (file);
            juce::PNGImageFormat().writeImageToStream (image, out);
        }

        return image;
    }

    /** How much of the graph the bars light up, and where their light ends and begins. */
    struct Lit
    {
        double amount = 0;
        int firstColumn = -1, lastColumn = -1;
    };

    Lit lit (const juce::Image& image)
    {
        // The top-right pixel serves as the background; only green above its level counts as lit.
        const auto background = image.getPixelAt (image.getWidth() - 1, 0);
        Lit result;

        for (int x = 0; x < image.getWidth(); ++x)
        {
            auto column = 0.0;
            for (int y = 0; y < image.getHeight(); ++y)
                column += juce::jmax (0.0f, image.getPixelAt (x, y).getFloatGreen() - background.getFloatGreen());

            result.amount += column;

            // A column counts as lit when its summed excess passes 0.5, half of one fully green
            // pixel above the background. These columns set the first and last lit columns.
            if (column > 0.5)
            {
                result.lastColumn = x;
                if (result.firstColumn < 0)
                    result.firstColumn = x;
            }
        }

        return result;
    }
}

TEST (DecayGraph, GrowsLongerWithRoomSizeDarkerWithDampingAndLaterWithPredelay)
{
    ScopedHome home;
    using namespace ParameterIndex;

    // Three settings for the reviewer, at 1 and 2.
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto suffix = juce::String ("-") + juce::String ((int) scale) + "x.png";
        graphAt ({ { roomSize, 0.2f } }, scale, ("decay-small-room" + suffix).toRawUTF8());
        graphAt ({}, scale, ("decay-default" + suffix).toRawUTF8());
        graphAt ({ { roomSize, 1.0f }, { damping, 0.0f }, { predelay, 1.0f } }, scale, ("decay-large-room-late" + suffix).toRawUTF8());
    }

    const auto small = lit (graphAt ({ { roomSize, 0.3f } })), large = lit (graphAt ({ { roomSize, 0.9f } }));
    // A margin of 20 columns, so that small differences from rendering cannot pass for a longer
    // decay.
    EXPECT_GT (large.lastColumn, small.lastColumn + 20) << "a larger room rings longer";

    const auto bright = lit (graphAt ({ { roomSize, 0.8f }, { damping, 0.0f } })), dark = lit (graphAt ({ { roomSize, 0.8f }, { damping, 1.0f } }));
    // Damping must take away more than a fifth of the lit amount at the same room size.
    EXPECT_LT (dark.amount, bright.amount * 0.8) << "damping takes energy away";

    const auto early = lit (graphAt ({ { dryWet, 1.0f }, { predelay, 0.0f } })), late = lit (graphAt ({ { dryWet, 1.0f }, { predelay, 1.0f } }));
    // Both fully wet, so the dry impulse cannot light the first columns and hide the gap.
    EXPECT_GT (late.firstColumn, early.firstColumn + 10) << "the predelay's gap comes first";
}

TEST (DecayGraph, TheAudioThreadAllocatesNothingAndIsNotHeldWhileTheGraphIsMeasured)
{
    // Skipped where the counter cannot work, rather than reporting zero allocations.
    if (! ScopedAllocationCounter::isAvailable())
        GTEST_SKIP() << "the sanitizer build counts no allocations";

    ScopedHome home;
    KeldorixAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    OpenEditor open (processor);
    auto& graph = open.editor->getDecayGraph();

    std::atomic<bool> done { false };
    std::atomic<int> allocations { 0 }, blocks { 0 };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> block (2, 512);
        juce::MidiBuffer midi;

        while (! done)
        {
            block.clear();
            // Created for each block, so it counts only what the one processBlock call allocates.
            ScopedAllocationCounter counter;
            processor.processBlock (block, midi);
            allocations += counter.getCount();
            ++blocks;
        }
    });

    // A knob moving: each change measured again, the last one shown.
    for (int step = 0; step <= 20; ++step)
    {
        processor.getParameters()[ParameterIndex::roomSize]->setValueNotifyingHost ((float) step / 20.0f);
        // Each step hands the change on at once and asks for a new measurement while the audio
        // thread keeps running.
        processor.timerCallback();
        runMessageLoopFor (20);
    }

    // The result expected for the final step, computed directly at 48 kHz with the graph's bar
    // length. Exact equality shows that the graph ends on the last measurement and not on an
    // earlier one.
    const auto last = measureReverbResponse ({ 1.0f, 0.3f, 0.3f, 0.8f, 0.3f, 0.5f }, 48000.0, DecayGraph::secondsPerBar()).decaySeconds;
    EXPECT_TRUE (runMessageLoopUntil ([&] { return graph.getResponse().has_value() && graph.getResponse()->decaySeconds == last; }, 5000));

    done = true;
    audio.join();
    EXPECT_EQ (allocations.load(), 0);
    EXPECT_GT (blocks.load(), 100) << "the audio thread went on all along";
}
