#pragma once

#include "presets/LiveValues.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <array>
#include <atomic>
#include <optional>

/** The current preset of one plug-in instance as a document, on the message thread: a name,
    the ".rvp" file it was last loaded from or saved to, and the file operations and dialogs. Its
    six values are the instance's live mirror (LiveValues), which it reads and writes but does
    not own. Other threads read a published snapshot of the name and file and change them
    through restore, which hands the change to the message thread.
*/
class Preset : public juce::FileBasedDocument
{
public:
    explicit Preset (LiveValues& valuesToEdit);

    /** The titles of the Load and Save as dialogs. */
    static constexpr const char* loadDialogTitle = "Load preset...";
    static constexpr const char* saveDialogTitle = "Save preset as...";

    /** Where Save as starts: the document's name beside its file, or else in the folder of the
        last file opened, or else in the documents folder, as a ".rvp" file that does not exist
        yet. Message thread. */
    juce::File suggestedSaveAsFile();

    juce::String getDocumentTitle() override;
    juce::Result loadDocument (const juce::File& file) override;
    juce::Result saveDocument (const juce::File& file) override;
    juce::File getLastDocumentOpened() override;
    void setLastDocumentOpened (const juce::File& file) override;

    /** Sets the six values as doubles and then the name, on the given tree. */
    void saveToTree (juce::ValueTree& tree) const;

    /** Sets the name property on a tree. */
    static void saveNameToTree (juce::ValueTree& tree, const juce::String& name);

    /** Takes the six values and the name from a tree; missing ones take their defaults. */
    void loadFromTree (const juce::ValueTree& tree);

    /** The name a tree holds, or "Unnamed". */
    static juce::String nameFromTree (const juce::ValueTree& tree);

    /** The text of a property, empty when absent; a number that is not finite has no text. */
    static juce::String textFromTree (const juce::ValueTree& tree, const juce::Identifier& property);

    /** The name and the document's file, as other threads may read them. */
    struct Snapshot
    {
        juce::String name;
        juce::File file;
    };

    /** The name and file as last published. Any thread. */
    Snapshot getSnapshot() const;

    /** Gives the preset a name and a file: at once for the snapshot, and for the document on
        the message thread (now, if this is it). Any thread. */
    void restore (const juce::String& newName, const juce::File& file);

    /** Gives the preset a file, keeping its name, in the same way. Any thread. */
    void setPresetFile (const juce::File& file);

    /** Publishes the name and the document's file after they changed on the message thread. */
    void publish();

    /** Called on the message thread once a name and file given through restore have reached
        the document. */
    std::function<void()> onRestored = [] {};

    /** Whether values differ, on the parameters' steps, from those of the document's file as it
        was last loaded, saved or restored: the preset field marks such a preset as changed.
        False without a file. Message thread. */
    bool differsFromFile (const std::array<float, numParameters>& valuesInUse) const;

    /** The preset's name, as saved in its file and in host states. Message thread. */
    const juce::String& getName() const noexcept        { return name; }
    void setName (const juce::String& newName)          { name = newName; }

private:
    void callOnMessageThread (std::function<void (Preset&)> change);
    /** Gives the document a file, and remembers the values that file holds (if it can be read
        as a preset). */
    void setFileAndItsValues (const juce::File& file);

    /** The values this document loads and saves. */
    LiveValues& values;
    /** Spelt as every earlier version wrote it into host states and proposed as a file name:
        kept, so that states and files stay the same to the byte. */
    juce::String name { "untittled" };

    /** The values of the document's file, as last loaded, saved or read. */
    std::optional<std::array<float, numParameters>> fileValues;

    mutable juce::SpinLock snapshotLock;
    Snapshot snapshot { name, {} };

    JUCE_DECLARE_WEAK_REFERENCEABLE (Preset)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Preset)
};
