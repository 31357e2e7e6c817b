#include "presets/Preset.h"

#include "presets/PresetFolder.h"
#include "presets/RegularFile.h"
#include "presets/TreeNames.h"
#include "presets/TreeStream.h"

#include <cmath>

namespace
{
    const juce::Identifier nameProperty (TreeNames::name);
    const juce::Identifier presetType (TreeNames::presetType);
}

namespace
{
    /** Where every instance's open dialog starts; reset to the preset folder by each new
        Preset. Hosts may build processors on several threads at once, hence the lock. */
    class LastDocumentOpened
    {
    public:
        static juce::File get()
        {
            const juce::SpinLock::ScopedLockType scopedLock (lock());
            return file();
        }

        static void set (const juce::File& newFile)
        {
            const juce::SpinLock::ScopedLockType scopedLock (lock());
            file() = newFile;
        }

    private:
        static juce::SpinLock& lock()
        {
            static juce::SpinLock instance;
            return instance;
        }

        static juce::File& file()
        {
            static juce::File instance;
            return instance;
        }
    };
}

Preset::Preset (LiveValues& valuesToEdit)
    : FileBasedDocument (".rvp", "*.rvp", loadDialogTitle, saveDialogTitle),
      values (valuesToEdit)
{
    LastDocumentOpened::set (getPresetFolder());

    // Creates the weak-reference master here, so that threads restoring host state only read it.
    juce::WeakReference<Preset> (this).get();
}

juce::String Preset::getDocumentTitle()
{
    return name;
}

namespace
{
    /** A preset file's tree, or an invalid one for anything that is not a readable preset. */
    juce::ValueTree readPresetFile (const juce::File& file)
    {
        // A preset is a couple of hundred bytes; anything far larger is not one, and reading it
        // whole (a name runs to the first zero byte) could take any amount of memory.
        constexpr juce::int64 largestPresetFile = 1 << 20;

        juce::MemoryBlock content;

        if (! readRegularFile (file, largestPresetFile, content))
            return {};

        return readTreeFromData (content.getData(), content.getSize());
    }
}

juce::Result Preset::loadDocument (const juce::File& file)
{
    const auto tree = readPresetFile (file);

    if (! tree.isValid())
        return juce::Result::fail ("Cannot load");

    loadFromTree (tree);
    name = file.getFileNameWithoutExtension();
    fileValues = values.load();
    return juce::Result::ok();
}

void Preset::setFileAndItsValues (const juce::File& file)
{
    setFile (file);
    fileValues.reset();

    if (const auto tree = file != juce::File() ? readPresetFile (file) : juce::ValueTree(); tree.isValid())
    {
        LiveValues inFile;
        inFile.loadFromTree (tree);
        fileValues = inFile.load();
    }
}

bool Preset::differsFromFile (const std::array<float, numParameters>& valuesInUse) const
{
    if (! fileValues.has_value() || getFile() == juce::File())
        return false;

    for (size_t i = 0; i < valuesInUse.size(); ++i)
        if (snappedValue (valuesInUse[i]) != snappedValue ((*fileValues)[i]))
            return true;

    return false;
}

juce::Result Preset::saveDocument (const juce::File& file)
{
    // The new content goes to a temporary file beside the target, which replaces the target
    // only once it is completely written: a failed save leaves the previous file as it was.
    if (file.isDirectory() || ! file.getParentDirectory().hasWriteAccess()
        || (file.exists() && ! file.hasWriteAccess()))
        return juce::Result::fail ("Cannot save");

    juce::ValueTree tree (presetType);
    saveToTree (tree);

    juce::MemoryOutputStream bytes;
    tree.writeToStream (bytes);

    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream output (temporary.getFile(), 32768);

        if (! output.openedOk())
            return juce::Result::fail ("Cannot save");

        output.write (bytes.getData(), bytes.getDataSize());
        output.flush();

        if (output.getStatus().failed())
            return juce::Result::fail ("Cannot save");
    }

    // A short write (a full disk, a file size limit) is not reported as an error by the
    // stream: the size on disk tells.
    if (temporary.getFile().getSize() != (juce::int64) bytes.getDataSize())
        return juce::Result::fail ("Cannot save");

    if (! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("Cannot save");

    fileValues = values.load();
    return juce::Result::ok();
}

juce::File Preset::suggestedSaveAsFile()
{
    auto file = getFile().existsAsFile() ? getFile() : getLastDocumentOpened();
    auto legalName = juce::File::createLegalFileName (getDocumentTitle());

    if (legalName.isEmpty())
        legalName = "unnamed";

    file = file.existsAsFile() || file.getParentDirectory().isDirectory()
               ? file.getSiblingFile (legalName)
               : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile (legalName);

    return getSuggestedSaveAsFile (file);
}

juce::File Preset::getLastDocumentOpened()
{
    return LastDocumentOpened::get();
}

void Preset::setLastDocumentOpened (const juce::File& file)
{
    LastDocumentOpened::set (file);
}

void Preset::saveToTree (juce::ValueTree& tree) const
{
    values.saveToTree (tree);
    saveNameToTree (tree, name);
}

void Preset::saveNameToTree (juce::ValueTree& tree, const juce::String& name)
{
    tree.setProperty (nameProperty, name, nullptr);
}

void Preset::loadFromTree (const juce::ValueTree& tree)
{
    values.loadFromTree (tree);
    name = nameFromTree (tree);
}

juce::String Preset::nameFromTree (const juce::ValueTree& tree)
{
    return tree.hasProperty (nameProperty) ? textFromTree (tree, nameProperty) : juce::String ("Unnamed");
}

juce::String Preset::textFromTree (const juce::ValueTree& tree, const juce::Identifier& property)
{
    // The framework's number-to-text conversion is undefined for NaN and infinities.
    const auto& value = tree.getProperty (property);

    if (value.isDouble() && ! std::isfinite ((double) value))
        return {};

    return value.toString();
}

Preset::Snapshot Preset::getSnapshot() const
{
    const juce::SpinLock::ScopedLockType lock (snapshotLock);
    return snapshot;
}

void Preset::restore (const juce::String& newName, const juce::File& file)
{
    {
        const juce::SpinLock::ScopedLockType lock (snapshotLock);
        snapshot = { newName, file };
    }

    callOnMessageThread ([newName, file] (Preset& preset)
    {
        preset.name = newName;
        preset.setFileAndItsValues (file);
        preset.onRestored();
    });
}

void Preset::setPresetFile (const juce::File& file)
{
    {
        const juce::SpinLock::ScopedLockType lock (snapshotLock);
        snapshot.file = file;
    }

    callOnMessageThread ([file] (Preset& preset) { preset.setFileAndItsValues (file); });
}

void Preset::callOnMessageThread (std::function<void (Preset&)> change)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        change (*this);
        return;
    }

    juce::MessageManager::callAsync ([weakThis = juce::WeakReference<Preset> (this), change]
    {
        if (weakThis != nullptr)
            change (*weakThis);
    });
}

void Preset::publish()
{
    const juce::SpinLock::ScopedLockType lock (snapshotLock);
    snapshot = { name, getFile() };
}
