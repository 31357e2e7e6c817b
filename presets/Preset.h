#pragma once

#include "processor/ParameterTable.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>

/** The current preset of one plug-in instance: six normalised values and a name.

    The values double as the processor's live mirror of its parameters: any thread may
    store into them, so each element is an individually atomic float. The name is
    touched on the message thread only.
*/
class Preset
{
public:
    Preset();

    /** Sets the six values as doubles and then the name, on the given tree. */
    void saveToTree (juce::ValueTree& tree) const;

    /** Takes the six values and the name from a tree; missing ones take their defaults. */
    void loadFromTree (const juce::ValueTree& tree);

    std::array<std::atomic<float>, numParameters> values;
    juce::String name { "untittled" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Preset)
};
