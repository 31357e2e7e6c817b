#pragma once

#include "processor/KeldorixAudioProcessor.h"

#include <utility>

/** Writes a preset file as the plug-in saves one, with the defaults but for the values given
    (parameter index, value); false if it could not be written. */
inline bool writePresetFile (const juce::File& file, std::initializer_list<std::pair<int, float>> values = {})
{
    LiveValues liveValues;
    for (const auto& [index, value] : values)
        liveValues[(size_t) index] = value;

    return Preset (liveValues).saveDocument (file).wasOk();
}

/** The state a host saves of a processor. */
inline juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}
