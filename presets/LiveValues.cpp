/*
 * Keeps one atomic float per parameter, at each table row's index, and copies them to and from a
 * ValueTree under the parameters' IDs. Every read from a tree goes through valueFromTree, which
 * falls back to the default and limits everything else.
 */
#include "presets/LiveValues.h"

#include <cmath>
#include <limits>

LiveValues::LiveValues() noexcept
{
    for (const auto& info : parameterTable)
        values[(size_t) info.index].store (info.defaultValue);
}

std::array<float, numParameters> LiveValues::load() const noexcept
{
    std::array<float, numParameters> result {};

    // Each value is loaded separately, so a concurrent store can leave a mix of old and new
    // values.
    for (size_t i = 0; i < result.size(); ++i)
        result[i] = values[i].load();

    return result;
}

void LiveValues::saveToTree (juce::ValueTree& tree) const
{
    for (const auto& info : parameterTable)
        tree.setProperty (info.id, (double) values[(size_t) info.index].load(), nullptr);
}

void LiveValues::loadFromTree (const juce::ValueTree& tree)
{
    for (const auto& info : parameterTable)
        values[(size_t) info.index].store (valueFromTree (tree, info));
}

float LiveValues::valueFromTree (const juce::ValueTree& tree, const ParameterInfo& parameter)
{
    return valueFromTree (tree, parameter, parameter.id);
}

float LiveValues::valueFromTree (const juce::ValueTree& tree, const ParameterInfo& parameter, const juce::Identifier& property)
{
    // A value that is missing or unreadable takes the default, and so does a number beyond the
    // float range, which cannot even be narrowed to a float.
    const auto* stored = tree.getPropertyPointer (property);

    if (stored == nullptr)
        return parameter.defaultValue;

    const auto value = (double) *stored;

    // For example, 1e39 exceeds the float maximum of about 3.4e38 and becomes the default.
    if (std::abs (value) > (double) std::numeric_limits<float>::max())
        return parameter.defaultValue;

    return limitedValue (parameter, (float) value);
}
