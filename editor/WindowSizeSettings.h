#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The window size last chosen on this machine, for new instances: the framework's settings
    file in the platform's settings folder (~/.config/Keldorix on Linux, the user's AppData on
    Windows, ~/Library/Application Support on macOS), kept out of the user's documents, where
    the presets live, so that it is never mistaken for one or lost with them. */
namespace WindowSizeSettings
{
    juce::PropertiesFile::Options options();

    /** The scale last saved, or 100 % when there is none or the file is damaged or unreadable. */
    float load();

    /** Remembers a scale; false (and nothing else happens) if it cannot be written. */
    bool save (float scale);
}
