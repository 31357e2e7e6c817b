#include "tests/MessageLoop.h"
#include "tests/ScopedHome.h"
#include "editor/KeldorixAudioProcessorEditor.h"
#include "editor/PresetMenu.h"

#include <benchmark/benchmark.h>

namespace
{
    void openAndCloseTheEditor (benchmark::State& state)
    {
        KeldorixAudioProcessor processor;

        for (auto _ : state)
        {
            auto* editor = processor.createEditorIfNeeded();
            benchmark::DoNotOptimize (editor);
            processor.editorBeingDeleted (editor);
            delete editor;
        }
    }

    void repaintOneKnob (benchmark::State& state)
    {
        KeldorixAudioProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        auto& knob = dynamic_cast<KeldorixAudioProcessorEditor&> (*editor).getKnob (ParameterIndex::roomSize);
        juce::Image image (juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true);
        juce::Graphics g (image);

        for (auto _ : state)
        {
            knob.showValue ((float) (state.iterations() % 100) / 100.0f, {});
            knob.paintEntireComponent (g, false);
        }

        processor.editorBeingDeleted (editor.get());
    }

    /** The whole window drawn once, at a scale (the argument, in percent): the cost of opening
        it or of a host's full repaint at that size. */
    void drawTheWholeWindow (benchmark::State& state)
    {
        KeldorixAudioProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        auto& window = dynamic_cast<KeldorixAudioProcessorEditor&> (*editor);
        window.setWindowScale ((float) state.range (0) / 100.0f);
        juce::Image image (juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
        juce::Graphics g (image);

        for (auto _ : state)
            window.paintEntireComponent (g, false);

        processor.editorBeingDeleted (editor.get());
    }

    /** What a drag costs to draw: the knob, and the readout beside it with its new value. */
    void repaintOneKnobWithItsReadout (benchmark::State& state)
    {
        KeldorixAudioProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        auto& window = dynamic_cast<KeldorixAudioProcessorEditor&> (*editor);
        auto& knob = window.getKnob (ParameterIndex::roomSize);
        knob.onPointerOver (true);

        juce::Image knobImage (juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true);
        juce::Image readoutImage (juce::Image::ARGB, window.getReadout().getWidth(), window.getReadout().getHeight(), true);
        juce::Graphics knobGraphics (knobImage), readoutGraphics (readoutImage);
        auto& parameter = *processor.getParameters()[ParameterIndex::roomSize];

        for (auto _ : state)
        {
            parameter.setValueNotifyingHost ((float) (state.iterations() % 100) / 100.0f);
            window.changeListenerCallback (nullptr);
            knob.paintEntireComponent (knobGraphics, false);
            window.getReadout().paintEntireComponent (readoutGraphics, false);
        }

        processor.editorBeingDeleted (editor.get());
    }

    /** One measurement of the reverb's response for the decay graph, at a sample rate (the
        argument, in Hz), at the settings where it takes longest (the largest room, no damping). */
    void measureTheDecayGraph (benchmark::State& state)
    {
        const std::array<float, numParameters> longest { 1.0f, 0.3f, 0.0f, 0.8f, 0.3f, 0.5f };

        for (auto _ : state)
            benchmark::DoNotOptimize (measureReverbResponse (longest, (double) state.range (0), DecayGraph::secondsPerBar()));
    }

    /** processBlock (512 samples at 48 kHz) with the window closed (argument 0), or open with a
        knob moving on every block (1): its graph measured again and again on the worker. */
    void processBlockWhileTheGraphIsMeasured (benchmark::State& state)
    {
        KeldorixAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        std::unique_ptr<juce::AudioProcessorEditor> editor (state.range (0) != 0 ? processor.createEditorIfNeeded() : nullptr);
        auto& parameter = *processor.getParameters()[ParameterIndex::roomSize];
        juce::AudioBuffer<float> block (2, 512);
        juce::MidiBuffer midi;
        int blocks = 0;

        for (auto _ : state)
        {
            if (editor != nullptr && ++blocks % 8 == 0)
            {
                state.PauseTiming();
                parameter.setValueNotifyingHost ((float) (blocks % 800) / 800.0f);
                processor.timerCallback();
                while (juce::dispatchNextMessageOnSystemQueue (true)) {}
                state.ResumeTiming();
            }

            block.clear();
            block.setSample (0, 0, 1.0f);
            processor.processBlock (block, midi);
        }

        if (editor != nullptr)
            processor.editorBeingDeleted (editor.get());
    }

    /** 100 folders of 100 presets each, made once, in the benchmark's temporary HOME. */
    const juce::File& largePresetTree()
    {
        static const auto folder = []
        {
            auto root = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("menu-benchmark");

            for (int f = 0; f < 100; ++f)
                for (int p = 0; p < 100; ++p)
                    root.getChildFile ("Folder " + juce::String (f)).getChildFile ("Preset " + juce::String (p) + ".rvp").create();

            return root;
        }();

        return folder;
    }

    void buildTheMenuOfTenThousandPresets (benchmark::State& state)
    {
        const auto& folder = largePresetTree();
        const auto current = folder.getChildFile ("Folder 50/Preset 50.rvp");

        for (auto _ : state)
        {
            juce::PopupMenu menu;
            addFolderToMenu (menu, folder, current, [] (const juce::File&) {});
            benchmark::DoNotOptimize (menu);
        }
    }
}

BENCHMARK (openAndCloseTheEditor)->Unit (benchmark::kMillisecond);
BENCHMARK (repaintOneKnob)->Unit (benchmark::kMicrosecond);
BENCHMARK (drawTheWholeWindow)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);
BENCHMARK (repaintOneKnobWithItsReadout)->Unit (benchmark::kMicrosecond);
BENCHMARK (buildTheMenuOfTenThousandPresets)->Unit (benchmark::kMillisecond);
BENCHMARK (measureTheDecayGraph)->Arg (48000)->Arg (192000)->Unit (benchmark::kMillisecond);
BENCHMARK (processBlockWhileTheGraphIsMeasured)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    // Creating a plug-in instance installs the factory presets into the documents folder.
    ScopedHome home;
    juce::ScopedJuceInitialiser_GUI framework;

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    largePresetTree().deleteRecursively();
    return 0;
}
