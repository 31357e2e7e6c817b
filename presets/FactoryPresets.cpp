/*
 * Installs the compiled-in factory presets into the user preset folder, and hands out the raw
 * bytes of any one of them by table row. installFactoryPresets acts only when it can create that
 * folder itself. For each table row it finds the compiled-in resource by its original file name
 * and passes the bytes to installFactoryPreset. That function parses the bytes as a tree, loads
 * the tree into a throwaway Preset and saves it as "installedName.rvp" in the row's subfolder.
 */
#include "presets/FactoryPresets.h"

#include "presets/FactoryPresetTable.h"
#include "presets/Preset.h"
#include "presets/PresetFolder.h"
#include "presets/TreeStream.h"

#include <BinaryData.h>

#include <cstring>

namespace
{
    /** The compiled-in file of a row of the factory preset table, found by its file name. */
    juce::MemoryBlock blockFor (const FactoryPresetInfo& info)
    {
        for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        {
            if (std::strcmp (BinaryData::originalFilenames[i], info.resourceFileName) == 0)
            {
                auto size = 0;
                const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);
                return { data, (size_t) size };
            }
        }

        // When no resource has that name, the result is an empty block, which reads as an invalid
        // tree and is skipped.
        return {};
    }
}

void installFactoryPresets()
{
    const auto folder = getPresetFolder();

    // An existing folder stops everything, so presets a user has since changed or deleted there
    // are never rewritten.
    if (folder.isDirectory() || ! folder.createDirectory().wasOk())
        return;

    for (const auto& info : factoryPresetTable)
    {
        const auto block = blockFor (info);
        installFactoryPreset (block.getData(), block.getSize(), info.installedName, info.subfolder);
    }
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
    LiveValues liveValues;
    // The Preset edits a local LiveValues, leaving every processor's values alone, but
    // constructing it resets the shared last-opened folder.
    Preset preset (liveValues);
    preset.loadFromTree (tree);
    preset.saveDocument (target.getChildFile (installedName + ".rvp"));
}

juce::MemoryBlock getFactoryPresetData (int index)
{
    // An out-of-range index yields an empty block.
    if (! juce::isPositiveAndBelow (index, numFactoryPresets))
        return {};

    return blockFor (factoryPresetTable[(size_t) index]);
}
