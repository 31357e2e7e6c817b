// keldorix-render: processes an audio file through the Keldorix reverb from the command line.

#include "DemoSignal.h"
#include "Plot.h"
#include "Renderer.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <iostream>
#include <unistd.h>

namespace
{
    /** Writes the built-in demo signal as a 32-bit float WAV file. */
    bool writeDemoInput (const juce::File& file)
    {
        // Fixed at 48 kHz; render processes at whatever rate the file it reads has.
        const auto rate = 48000.0;
        const auto audio = makeDemoSignal (rate);
        auto stream = std::make_unique<juce::FileOutputStream> (file);
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream.get(), rate, 2, 32, {}, 0));

        if (writer == nullptr)
            return false;

        // Released only once the writer exists, because the writer then owns and closes the
        // stream; on failure the unique_ptr still deletes it.
        stream.release();
        return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    /** A bar on the terminal for renders long enough to wait for; nothing when not a terminal. */
    std::function<void (double)> progressBar()
    {
        // When stderr is piped or redirected there is no bar, and render receives an empty
        // callback.
        if (isatty (STDERR_FILENO) == 0)
            return nullptr;

        // Redraws only when the whole percentage changes, so a render prints at most 101 updates
        // however many pieces it has.
        return [lastShown = -1] (double done) mutable
        {
            const auto percent = (int) (done * 100.0);
            if (percent == lastShown)
                return;

            lastShown = percent;
            // The bar is 25 characters wide, one mark per 4 %: 37 % gives 9 marks and 16 spaces.
            const auto filled = percent / 4;
            // At 100 % the line is blanked and the cursor returned, so the summary line starts
            // clean.
            std::cerr << "\r[" << std::string ((size_t) filled, '#') << std::string ((size_t) (25 - filled), ' ') << "] "
                      << percent << "%" << (percent == 100 ? "\r" + std::string (40, ' ') + "\r" : std::string()) << std::flush;
        };
    }
}

int main (int argc, char** argv)
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    juce::String error;
    const auto settings = parseRenderSettings (arguments, error);

    if (! settings.has_value())
    {
        std::cerr << "keldorix-render: " << error << "\n";
        return 2;
    }

    if (settings->help)
    {
        std::cout << renderUsage;
        return 0;
    }

    // Started only after argument errors and --help have returned.
    juce::ScopedJuceInitialiser_GUI framework;

    if (settings->listPresets)
    {
        std::cout << describeFactoryPresets();
        return 0;
    }

    if (settings->describe)
    {
        std::array<float, numParameters> values;

        // Uses the same defaults, preset and --set resolution as a render, but needs no audio
        // file.
        if (const auto chosen = settingsValues (*settings, values); chosen.failed())
        {
            std::cerr << "keldorix-render: " << chosen.getErrorMessage() << "\n";
            return 1;
        }

        std::cout << describeSettings (values, settings->sampleRate);
        return 0;
    }

    // A copy, because the demo mode replaces the input and may switch on the automatic tail.
    auto toRender = *settings;
    juce::TemporaryFile demoInput (".wav");

    // The demo WAV is a temporary file that is deleted when demoInput goes out of scope, which is
    // after both the render and the plot have read it.
    if (settings->demoOutput != juce::File())
    {
        if (! writeDemoInput (demoInput.getFile()))
        {
            std::cerr << "keldorix-render: Cannot write the demo signal\n";
            return 1;
        }

        toRender.input = demoInput.getFile();
        // A number given with --tail wins; otherwise the plug-in's reported tail is appended.
        toRender.tailAuto = ! settings->tailSeconds.has_value();
    }

    const auto start = juce::Time::getMillisecondCounterHiRes();
    RenderStats stats;
    const auto result = render (toRender, stats, progressBar());

    if (result.failed())
    {
        std::cerr << "keldorix-render: " << result.getErrorMessage() << "\n";
        return 1;
    }

    // Wall time of the whole render, including reading and writing the files.
    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;

    if (settings->plot != juce::File())
    {
        // Plots toRender.input, so in demo mode the plot shows the generated signal.
        if (const auto plotted = writePlot (toRender.input, toRender.output, settings->plot); plotted.failed())
        {
            std::cerr << "keldorix-render: " << plotted.getErrorMessage() << "\n";
            return 1;
        }
    }
    // jmax keeps the realtime ratio finite when the measured time is zero.
    std::cout << "Rendered " << juce::String (stats.outputSeconds, 2) << " s of audio in "
              << juce::String (seconds, 2) << " s (" << juce::String (stats.outputSeconds / juce::jmax (seconds, 1.0e-6), 1)
              << "x realtime) into " << settings->output.getFullPathName() << "\n";

    if (settings->plot != juce::File())
        std::cout << "Plot: " << settings->plot.getFullPathName() << "\n";
    return 0;
}
