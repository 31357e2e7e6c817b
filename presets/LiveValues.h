#pragma once

#include "common/ParameterTable.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <atomic>

/** The processor's live values: the mirror of its six parameters, in 0 to 1, that the audio
    plays and the window shows. Any thread stores into it and reads it, so each value is an
    individually atomic float. It starts at the defaults. */
class LiveValues
{
public:
    LiveValues() noexcept;

    std::atomic<float>& operator[] (size_t index) noexcept              { return values[index]; }
    const std::atomic<float>& operator[] (size_t index) const noexcept  { return values[index]; }

    /** All six at once (each read on its own). Any thread. */
    std::array<float, numParameters> load() const noexcept;

    /** Sets the six values as doubles on a tree. Any thread. */
    void saveToTree (juce::ValueTree& tree) const;

    /** Takes the six values from a tree, with defaults for missing ones. Any thread. */
    void loadFromTree (const juce::ValueTree& tree);

    /** A parameter's value in a tree, narrowed to float and limited as every value from
        outside is (limitedValue); its default when absent or unreadable, or when the stored
        number is not finite as a float. */
    static float valueFromTree (const juce::ValueTree& tree, const ParameterInfo& parameter);
    /** The same, stored under another name (the A/B comparison's other setting). */
    static float valueFromTree (const juce::ValueTree& tree, const ParameterInfo& parameter, const juce::Identifier& property);

private:
    std::array<std::atomic<float>, numParameters> values;
};
