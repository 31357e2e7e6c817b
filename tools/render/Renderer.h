#pragma once

#include "RenderSettings.h"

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

/** The factory presets with their values, one a line. */
juce::String describeFactoryPresets();
