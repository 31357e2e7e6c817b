#include "editor/DecayGraph.h"
#include "editor/EditorLayout.h"
#include "tests/AudioTestHelpers.h"
#include "tests/MessageLoop.h"
#include "tests/OpenEditor.h"
#include "tests/ScopedHome.h"

#include <gtest/gtest.h>

// The window's graph of the reverb's decay and its decay time, against this test's own
// measurement of the sound the processor makes.

namespace
{
    /** T60 written from the definition, not taken from the project: Schroeder's backward
        integration of the energy, a least-squares line from -5 to -35 dB, 60 dB of its fall. */
    double measuredT60 (const juce::AudioBuffer<float>& response, int from, double rate)
    {
        std::vector<double> curve ((size_t) (response.getNumSamples() - from) + 1, 0.0);
        for (auto i = curve.size() - 1; i-- > 0;)
            curve[i] = curve[i + 1] + juce::square ((double) response.getSample (0, from + (int) i))
                                    + juce::square ((double) response.getSample (1, from + (int) i));

        double n = 0, st = 0, sl = 0, stt = 0, stl = 0;
        for (size_t i = 0; i + 1 < curve.size(); ++i)
        {
            const auto level = 10.0 * std::log10 (curve[i] / curve[0]);
            if (level > -5.0 || level < -35.0)
                continue;
            const auto t = (double) i / rate;
            n += 1; st += t; sl += level; stt += t * t; stl += t * level;
        }

        return -60.0 / ((n * stl - st * sl) / (n * stt - st * st));
    }

    /** The processor's own response: settled in silence at the settings, then an impulse. */
    double processorT60 (float room, float damping, double rate)
    {
        KeldorixAudioProcessor processor;
        processor.prepareToPlay (rate, 512);
        setParameters (processor, { { ParameterIndex::roomSize, room }, { ParameterIndex::damping, damping },
                                    { ParameterIndex::dryWet, 1.0f }, { ParameterIndex::predelay, 0.0f } });

        const auto lead = (int) (rate / 2);
        juce::AudioBuffer<float> signal (2, lead + (int) (15.0 * rate));
        signal.clear();
        signal.setSample (0, lead, 1.0f);
        signal.setSample (1, lead, 1.0f);
        processInBlocks (processor, signal, 512);
        return measuredT60 (signal, lead, rate);
    }
}

TEST (DecayGraph, ShowsNothingBeforeItsFirstResultThenFollowsTheSettingsAndAgreesWithTheSound)
{
    ScopedHome home;

    struct Setting { float room, damping; };
    for (const auto rate : { 44100.0, 96000.0 })
    {
        KeldorixAudioProcessor processor;
        processor.setRateAndBufferSizeDetails (rate, 512);
        OpenEditor open (processor);
        auto& graph = open.editor->getDecayGraph();

        // Measured on the worker: nothing until the answer arrives, never a made-up shape.
        EXPECT_FALSE (graph.getResponse().has_value());

        for (const auto& setting : { Setting { 0.2f, 0.0f }, Setting { 0.2f, 1.0f }, Setting { 0.9f, 0.0f }, Setting { 0.9f, 1.0f } })
        {
            setParameters (processor, { { ParameterIndex::roomSize, setting.room }, { ParameterIndex::damping, setting.damping } });
            const auto start = juce::Time::getMillisecondCounterHiRes();
            processor.timerCallback();

            const auto expected = processorT60 (setting.room, setting.damping, rate);
            const auto where = "room " + std::to_string (setting.room) + ", damping " + std::to_string (setting.damping) + " at " + std::to_string (rate);

            ASSERT_TRUE (runMessageLoopUntil ([&]
            {
                return graph.getResponse().has_value() && std::abs (graph.getResponse()->decaySeconds - expected) < 0.05 * expected;
            }, 5000)) << where << ": the window says " << (graph.getResponse().has_value() ? graph.getResponse()->decaySeconds : -1.0)
                      << " s, the sound " << expected << " s";
            EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 3000.0) << where;
        }

        // The readout of room size says it too.
        open.editor->getKnob (ParameterIndex::roomSize).onPointerOver (true);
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
    ASSERT_GT (bars.size(), 6u);
    EXPECT_GT (bars[0], bars[3]);
    EXPECT_GT (bars[3], bars.back());
    EXPECT_LT ((int) bars.size(), DecayGraph::numBars() / 2);

    // Drawn at 1 and at 2 for the reviewer; at 2 its edges are as sharp as at 1.
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto image = open.editor->createComponentSnapshot (open.editor->getLocalBounds(), true, scale);
        const auto file = juce::File (KELDORIX_REVIEW_FOLDER).getChildFile ("decay-graph-" + juce::String ((int) scale) + "x.png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        EXPECT_TRUE (out.openedOk() && juce::PNGImageFormat().writeImageToStream (image.getClippedImage ((EditorLayout::decayGraphComponentBounds.toFloat() * scale).toNearestInt()), out));
    }
}
