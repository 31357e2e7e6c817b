#pragma once

#include "processor/ParameterTable.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <atomic>

/** The current preset of one plug-in instance: six normalised values, a name, and the ".rvp"
    file it was last loaded from or saved to.

    The values double as the processor's live mirror of its parameters: any thread may store
    into them, so each element is an individually atomic float. The name and the document's
    own file belong to the message thread; other threads use getPresetFile and setPresetFile.
*/
class Preset : public juce::FileBasedDocument
{
public:
    Preset();

    juce::String getDocumentTitle() override;
    juce::Result loadDocument (const juce::File& file) override;
    juce::Result saveDocument (const juce::File& file) override;
    juce::File getLastDocumentOpened() override;
    void setLastDocumentOpened (const juce::File& file) override;

    /** Sets the six values as doubles and then the name, on the given tree. */
    void saveToTree (juce::ValueTree& tree) const;

    /** Takes the six values and the name from a tree; missing ones take their defaults. */
    void loadFromTree (const juce::ValueTree& tree);

    /** The document's file as last published by the message thread. Any thread. */
    juce::File getPresetFile() const;

    /** Makes a file the document's file: at once for getPresetFile, and for the document itself
        on the message thread (now, if this is it). Any thread. */
    void setPresetFile (const juce::File& file);

    /** Publishes the document's file after the framework changed it. Message thread. */
    void publishFile();

    std::array<std::atomic<float>, numParameters> values;
    juce::String name { "untittled" };

    /** Where every instance's open dialog starts; reset to the preset folder by each new Preset. */
    static juce::File lastDocumentOpened;

private:
    mutable juce::SpinLock publishedFileLock;
    juce::File publishedFile;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Preset)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Preset)
};
