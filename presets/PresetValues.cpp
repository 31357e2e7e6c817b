#include "presets/PresetValues.h"

#include <cmath>
#include <limits>

PresetValues::PresetValues() noexcept
{
    for (const auto& info : parameterTable)
        values[(size_t) info.index].store (info.defaultValue);
}

std::array<float, numParameters> PresetValues::load() const noexcept
{
    std::array<float, numParameters> result {};

    for (size_t i = 0; i < result.size(); ++i)
        result[i] = values[i].load();

    return result;
}

void PresetValues::saveToTree (juce::ValueTree& tree) const
{
    for (const auto& info : parameterTable)
        tree.setProperty (info.id, (double) values[(size_t) info.index].load(), nullptr);
}

void PresetValues::loadFromTree (const juce::ValueTree& tree)
{
    for (const auto& info : parameterTable)
        values[(size_t) info.index].store (valueFromTree (tree, info));
}

float PresetValues::valueFromTree (const juce::ValueTree& tree, const ParameterInfo& parameter)
{
    // A value that is missing, not finite (the reader leaves such numbers out) or too large
    // for a float takes the default; any other is limited to the parameter's range, so that
    // the mirror and the audio use the value the host shows.
    const auto* stored = tree.getPropertyPointer (parameter.id);

    if (stored == nullptr)
        return parameter.defaultValue;

    const auto value = (double) *stored;

    if (! std::isfinite (value) || std::abs (value) > (double) std::numeric_limits<float>::max())
        return parameter.defaultValue;

    return juce::jlimit (0.0f, 1.0f, (float) value);
}
