// keldorix-render: processes an audio file through the Keldorix reverb from the command line.

#include "Renderer.h"

#include <juce_events/juce_events.h>

#include <iostream>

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

    juce::ScopedJuceInitialiser_GUI framework;

    if (settings->listPresets)
    {
        std::cout << describeFactoryPresets();
        return 0;
    }

    const auto start = juce::Time::getMillisecondCounterHiRes();
    RenderStats stats;
    const auto result = render (*settings, stats);

    if (result.failed())
    {
        std::cerr << "keldorix-render: " << result.getErrorMessage() << "\n";
        return 1;
    }

    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    std::cout << "Rendered " << juce::String (stats.outputSeconds, 2) << " s of audio in "
              << juce::String (seconds, 2) << " s (" << juce::String (stats.outputSeconds / juce::jmax (seconds, 1.0e-6), 1)
              << "x realtime) into " << settings->output.getFullPathName() << "\n";
    return 0;
}
