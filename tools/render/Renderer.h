#pragma once

#include "RenderSettings.h"

#include "common/ParameterTable.h"

/** What a finished render did, for the closing line. */
struct RenderStats
{
    double inputSeconds = 0.0;
    double outputSeconds = 0.0;
};

/** Processes the input file through the plug-in's signal chain into the output file, block by block.
    The output appears only when complete: it is written beside the target and renamed at the
    end. Fails, writing nothing, on any bad input, with a one-line reason. */
juce::Result render (const RenderSettings& settings, RenderStats& stats,
                     const std::function<void (double)>& progress = nullptr);

/** The six values the settings ask for: the defaults, then the preset, then each --set, on the
    parameters' steps as the plug-in takes them. */
juce::Result settingsValues (const RenderSettings& settings, std::array<float, numParameters>& values);

/** What the reverb does at those values and a sample rate: its decay time, predelay and gains,
    one a line, as the plug-in's window shows them. */
juce::String describeSettings (const std::array<float, numParameters>& values, double sampleRate);

/** The factory presets with their values, one a line. */
juce::String describeFactoryPresets();
