#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** What one run of keldorix-render is asked to do, as read from its command line. */
struct RenderSettings
{
    juce::File input, output;
    juce::String preset;                                  // a .rvp path or a factory preset name
    std::vector<std::pair<int, float>> parameterValues;   // --set, in order
    std::optional<double> tailSeconds;                    // --tail SECONDS; unset with auto
    bool tailAuto = false;
    int blockSize = 512;
    juce::String bits;                                    // "16", "24", "32f", or empty: as the input
    bool force = false;
    juce::File demoOutput;                                // --demo: render the built-in signal
    juce::File plot;                                      // --plot: draw input and output
    bool listPresets = false;
    bool describe = false;                                // --describe: the settings' figures, no audio
    double sampleRate = 48000.0;                          // --rate, for --describe
    bool help = false;
};

/** Reads the command line (without the program name); on a mistake, says what it is. */
std::optional<RenderSettings> parseRenderSettings (const juce::StringArray& arguments, juce::String& error);

/** The parameter index for an ID ("Rv_RoomSize") or a short alias ("room"), or -1. */
int parameterIndexFor (const juce::String& idOrAlias);

extern const char* const renderUsage;
