#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A plug-in loaded from a built bundle, with the description its format reported. */
struct LoadedPlugin
{
    std::unique_ptr<juce::AudioPluginFormat> format;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::String error;
};

/** Loads the plug-in in a VST3 bundle (".vst3") or an LV2 bundle folder (".lv2"). */
LoadedPlugin loadPlugin (const juce::File& bundle, double sampleRate = 44100.0, int blockSize = 512);

/** Finds the description of the plug-in in a bundle without creating an instance. */
juce::Result describePlugin (const juce::File& bundle, juce::PluginDescription& description);
