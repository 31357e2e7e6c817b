/*
 * Loads each bundle named on the command line through loadPlugin and prints its format, name,
 * maker, version when it has one, category, channel counts, MIDI support and every parameter's
 * current value as text. Load failures go to stderr. The exit status is 2 when no bundle is given,
 * otherwise 1 if any bundle failed and 0 if all loaded.
 */
#include "PluginLoading.h"

#include <iostream>

namespace
{
    int describe (const juce::File& bundle)
    {
        auto loaded = loadPlugin (bundle);

        if (loaded.instance == nullptr)
        {
            std::cerr << bundle.getFullPathName() << ": " << loaded.error << "\n";
            return 1;
        }

        const auto& d = loaded.description;
        std::cout << bundle.getFullPathName() << "\n"
                  << "  " << d.pluginFormatName << " plug-in \"" << d.name << "\" by " << d.manufacturerName
                  << (d.version.isNotEmpty() ? ", version " + d.version : juce::String())
                  << ", category " << d.category << "\n"
                  << "  " << d.numInputChannels << " in, " << d.numOutputChannels << " out, "
                  << (loaded.instance->acceptsMidi() ? "takes MIDI" : "no MIDI") << "\n";

        // getName (100) limits each name to 100 characters.
        for (auto* parameter : loaded.instance->getParameters())
            std::cout << "  parameter \"" << parameter->getName (100) << "\" = "
                      << parameter->getCurrentValueAsText() << "\n";

        return 0;
    }
}

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "Usage: keldorix-describe BUNDLE...\n";
        return 2;
    }

    // Sets up the framework's message system for the whole of main, before any bundle is loaded.
    juce::ScopedJuceInitialiser_GUI framework;
    auto status = 0;

    // Each argument is resolved against the working directory, so relative and absolute paths both
    // work. OR-ing the results keeps a 1 from any failed bundle.
    for (int i = 1; i < argc; ++i)
        status |= describe (juce::File::getCurrentWorkingDirectory().getChildFile (argv[i]));

    return status;
}
