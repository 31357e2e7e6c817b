/*
 * Checks that the factory presets built into the binary match the rows of factoryPresetTable, and
 * that the preset writer reproduces each one byte for byte. It also checks that constructing a
 * KeldorixAudioProcessor copies them into a "Keldorix" folder under the documents folder only when
 * that folder is absent. ScopedHome gives each test its own home, so every test starts with no
 * installed presets. Installation is held by a shared FactoryPresetInstallation, and the last test
 * counts its holders after two threads create processors at once. The remaining tests show that an
 * existing folder, a blocking file or an unwritable documents folder is left alone and the plugin
 * still works.
 */
#include "editor/PictureLookAndFeel.h"
#include "presets/FactoryPresetTable.h"
#include "presets/PresetFolder.h"
#include "presets/TreeStream.h"
#include "processor/KeldorixAudioProcessor.h"
#include "tests/AudioTestHelpers.h"
#include "tests/OpenEditor.h"
#include "tests/ScopedHome.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <thread>

namespace
{
    // Builds the BinaryData identifier by turning each space and dot into an underscore, so "Big
    // response.rvp" is looked up as "Big_response_rvp". size starts at 0, and jmax keeps a
    // negative size from wrapping into a huge size_t.
    juce::MemoryBlock resource (const char* fileName)
    {
        int size = 0;
        const auto identifier = juce::String (fileName).replaceCharacters (" .", "__");
        const auto* data = BinaryData::getNamedResource (identifier.toRawUTF8(), size);
        return { data, (size_t) juce::jmax (0, size) };
    }

    // Lists the names of the files and folders directly inside folder, without going deeper. They
    // are sorted ignoring case so that comparisons do not depend on the order the directory
    // returns them in.
    juce::StringArray filesIn (const juce::File& folder)
    {
        juce::StringArray names;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile().getFileName());
        names.sort (true);
        return names;
    }
}

// Every resource is 171 bytes and carries the stored name "Another world". Saving it again through
// Preset must give back exactly the resource's bytes.
TEST (FactoryPresets, EachResourceHoldsItsRowAndTheWriterReproducesIt)
{
    // One temporary file is reused for every row, and each save overwrites the previous one.
    juce::TemporaryFile written (".rvp");

    for (const auto& info : factoryPresetTable)
    {
        const auto block = resource (info.resourceFileName);
        // ASSERT stops at the first bad size, so an empty block from an unknown name never reaches
        // the tree reader.
        ASSERT_EQ (block.getSize(), 171u) << info.resourceFileName;

        LiveValues liveValues;

        Preset preset (liveValues);
        preset.loadFromTree (readTreeFromData (block.getData(), block.getSize()));
        // Every resource holds the same stored name; the installed file name is what tells them
        // apart (see the Muffled test below).
        EXPECT_EQ (preset.getName(), "Another world");

        // Exact float equality, so the table must hold the very values the reader produces.
        for (size_t i = 0; i < info.values.size(); ++i)
            EXPECT_EQ (liveValues[i].load(), info.values[i]) << info.resourceFileName << " value " << i;

        ASSERT_TRUE (preset.saveDocument (written.getFile()).wasOk());
        juce::MemoryBlock again;
        written.getFile().loadFileAsData (again);
        EXPECT_EQ (again, block) << info.resourceFileName;
    }
}

TEST (FactoryPresets, FirstStartFillsTheFolderAndLaterStartsLeaveItAlone)
{
    ScopedHome home;

    {
        // Creating and destroying one processor is enough to install the presets; no editor is
        // needed.
        KeldorixAudioProcessor processor;
    }

    const auto folder = getPresetFolder();
    EXPECT_EQ (folder, home.documents().getChildFile ("Keldorix"));
    EXPECT_EQ (filesIn (folder), juce::StringArray ({ "Insert", "Send" }));

    juce::StringArray insert, send;
    for (const auto& info : factoryPresetTable)
    {
        // Each row is installed at subfolder/installedName.rvp and must hold exactly its
        // resource's bytes.
        const auto file = folder.getChildFile (info.subfolder).getChildFile (juce::String (info.installedName) + ".rvp");
        juce::MemoryBlock bytes;
        EXPECT_TRUE (file.loadFileAsData (bytes)) << file.getFullPathName();
        EXPECT_EQ (bytes, resource (info.resourceFileName)) << file.getFullPathName();
    }

    // Eleven files in Insert and seven in Send.
    EXPECT_EQ (filesIn (folder.getChildFile ("Insert")).size(), 11);
    EXPECT_EQ (filesIn (folder.getChildFile ("Send")).size(), 7);
    EXPECT_TRUE (folder.getChildFile ("Insert/Muffled.rvp").existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("Send/Big response.rvp").existsAsFile());

    // Deleting only "Insert" does not bring it back...
    folder.getChildFile ("Insert").deleteRecursively();
    {
        KeldorixAudioProcessor processor;
    }
    // The folder still exists, so nothing is reinstalled and Insert stays gone.
    EXPECT_EQ (filesIn (folder), juce::StringArray ({ "Send" }));

    // ...deleting the whole folder does, at the next creation of the shared object.
    folder.deleteRecursively();
    {
        KeldorixAudioProcessor processor;
    }
    EXPECT_EQ (filesIn (folder.getChildFile ("Insert")).size(), 11);
    EXPECT_EQ (filesIn (folder.getChildFile ("Send")).size(), 7);
}

TEST (FactoryPresets, AnExistingFolderOrABlockingFileIsNeverTouched)
{
    ScopedHome home;
    const auto folder = home.documents().getChildFile ("Keldorix");

    folder.createDirectory();
    {
        KeldorixAudioProcessor processor;
    }
    // An existing but empty folder counts as already installed and stays empty.
    EXPECT_EQ (filesIn (folder).size(), 0);

    folder.deleteRecursively();
    folder.replaceWithText ("not a folder");
    {
        KeldorixAudioProcessor processor;
        OpenEditor open (processor);
        // This pointer adds one holder; a count of 2 means the open editor holds the other.
        juce::SharedResourcePointer<PictureLookAndFeel> look;   // the window's own
        EXPECT_EQ (look.getReferenceCount(), 2);
        // The editor still gets its background picture while preset installation has nothing to
        // write into.
        EXPECT_NE (look->getBackgroundImage(), juce::Image());
    }
    EXPECT_TRUE (folder.existsAsFile());
    EXPECT_EQ (folder.loadFileAsString(), "not a folder");
}

TEST (FactoryPresets, AnUnwritableDocumentsFolderIsSilentAndThePluginWorks)
{
    ScopedHome home;
    // With the documents path being a file, no preset folder can be created.
    home.documents().replaceWithText ("the documents folder is a file"); // nothing can go below it

    KeldorixAudioProcessor processor;
    // Predelay at zero, so any delay before the first echo comes from the reverb itself.
    processor.getParameters()[ParameterIndex::predelay]->setValueNotifyingHost (0.0f);
    processor.prepareToPlay (44100.0, 64);
    auto signal = impulse (4096);
    processInBlocks (processor, signal, 64);

    // The dry impulse, then the reverb's first echoes.
    EXPECT_EQ (firstSampleAbove (signal), 0);
    // More than 1000 samples at 44.1 kHz is about 23 ms before the first sample above 1e-4.
    EXPECT_GT (firstSampleAbove (signal, 1.0e-4f, 1), 1000);
    EXPECT_FALSE (getPresetFolder().exists());
}

TEST (FactoryPresets, TheInstalledMuffledPresetLoadsUnderItsInstalledName)
{
    ScopedHome home;
    KeldorixAudioProcessor processor;

    processor.loadPreset (getPresetFolder().getChildFile ("Insert/Muffled.rvp").getFullPathName());

    EXPECT_EQ (processor.getPresetName(), "Muffled");
    // Row 10 of the table is the Muffled row, so this test depends on the table's order.
    const auto& row = factoryPresetTable[10];
    for (const auto& info : parameterTable)
        EXPECT_NEAR (processor.getParameters()[info.index]->getValue(), row.values[(size_t) info.index], 1.0e-6f) << info.id;
}

TEST (FactoryPresets, TwoInstancesCreatedAtOnceShareOneInstallation)
{
    ScopedHome home;
    std::unique_ptr<KeldorixAudioProcessor> first, second;

    // Both processors are constructed at the same time, racing for the first installation.
    std::thread a ([&] { first = std::make_unique<KeldorixAudioProcessor>(); });
    std::thread b ([&] { second = std::make_unique<KeldorixAudioProcessor>(); });
    a.join();
    b.join();

    // One installation, held by both (and by the probe counting its holders).
    EXPECT_EQ (juce::SharedResourcePointer<FactoryPresetInstallation>().getReferenceCount(), 3);
    EXPECT_EQ (filesIn (getPresetFolder().getChildFile ("Insert")).size(), 11);
    EXPECT_EQ (filesIn (getPresetFolder().getChildFile ("Send")).size(), 7);

    // The installation lives as long as a processor does; no window is needed for it.
    EXPECT_EQ (juce::SharedResourcePointer<PictureLookAndFeel>().getReferenceCount(), 1);
    // Dropping one processor leaves the other one's hold and the probe's, so the count goes from 3
    // to 2.
    first.reset();
    EXPECT_EQ (juce::SharedResourcePointer<FactoryPresetInstallation>().getReferenceCount(), 2);
}
