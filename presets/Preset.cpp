#include "presets/Preset.h"

namespace
{
    const juce::Identifier nameProperty ("Name");
}

Preset::Preset()
{
    for (const auto& info : parameterTable)
        values[(size_t) info.index].store (info.defaultValue);
}

void Preset::saveToTree (juce::ValueTree& tree) const
{
    for (const auto& info : parameterTable)
        tree.setProperty (info.id, (double) values[(size_t) info.index].load(), nullptr);

    tree.setProperty (nameProperty, name, nullptr);
}

void Preset::loadFromTree (const juce::ValueTree& tree)
{
    for (const auto& info : parameterTable)
        values[(size_t) info.index].store ((float) (double) tree.getProperty (info.id, (double) info.defaultValue));

    name = tree.getProperty (nameProperty, "Unnamed").toString();
}
