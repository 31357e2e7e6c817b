#include "presets/FactoryPresets.h"

#include "presets/FactoryPresetTable.h"
#include "presets/Preset.h"
#include "presets/PresetFolder.h"
#include "presets/TreeStream.h"

#include <BinaryData.h>

namespace
{
    struct Block
    {
        const char* data;
        int size;
    };

    /** The compiled-in block of each row of the factory preset table, in the same order. */
    const std::array<Block, numFactoryPresets> factoryPresetBlocks { {
        { BinaryData::Acoustic_rvp,        BinaryData::Acoustic_rvpSize },
        { BinaryData::Another_world_rvp,   BinaryData::Another_world_rvpSize },
        { BinaryData::Artificial_vibe_rvp, BinaryData::Artificial_vibe_rvpSize },
        { BinaryData::Async_Ooze_rvp,      BinaryData::Async_Ooze_rvpSize },
        { BinaryData::Away_from_me_rvp,    BinaryData::Away_from_me_rvpSize },
        { BinaryData::Bathroom_rvp,        BinaryData::Bathroom_rvpSize },
        { BinaryData::Crystal_Angel_rvp,   BinaryData::Crystal_Angel_rvpSize },
        { BinaryData::Drums_rvp,           BinaryData::Drums_rvpSize },
        { BinaryData::Massive_rvp,         BinaryData::Massive_rvpSize },
        { BinaryData::Moonlight_rvp,       BinaryData::Moonlight_rvpSize },
        { BinaryData::Muffed_rvp,          BinaryData::Muffed_rvpSize },
        { BinaryData::Big_response_rvp,    BinaryData::Big_response_rvpSize },
        { BinaryData::Classic_rvp,         BinaryData::Classic_rvpSize },
        { BinaryData::Deep_cave_rvp,       BinaryData::Deep_cave_rvpSize },
        { BinaryData::In_your_face_rvp,    BinaryData::In_your_face_rvpSize },
        { BinaryData::Outerspace_rvp,      BinaryData::Outerspace_rvpSize },
        { BinaryData::SmallRoom_rvp,       BinaryData::SmallRoom_rvpSize },
        { BinaryData::Viking_rvp,          BinaryData::Viking_rvpSize },
    } };
}

void installFactoryPresets()
{
    const auto folder = getPresetFolder();

    if (folder.isDirectory() || ! folder.createDirectory().wasOk())
        return;

    for (size_t i = 0; i < factoryPresetTable.size(); ++i)
        installFactoryPreset (factoryPresetBlocks[i].data, (size_t) factoryPresetBlocks[i].size,
                              factoryPresetTable[i].installedName, factoryPresetTable[i].subfolder);
}

void installFactoryPreset (const void* data, size_t size, const juce::String& installedName, const juce::String& subfolder)
{
    const auto tree = readTreeFromData (data, size);

    if (! tree.isValid())
        return;

    const auto target = getPresetFolder().getChildFile (subfolder);

    if (! target.isDirectory() && ! target.createDirectory().wasOk())
        return;

    // Written through the document's own save path, so each file holds exactly its block.
    Preset preset;
    preset.loadFromTree (tree);
    preset.saveDocument (target.getChildFile (installedName + ".rvp"));
}

juce::MemoryBlock getFactoryPresetData (int index)
{
    if (! juce::isPositiveAndBelow (index, numFactoryPresets))
        return {};

    const auto& block = factoryPresetBlocks[(size_t) index];
    return { block.data, (size_t) block.size };
}
