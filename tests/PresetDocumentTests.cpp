/*
 * Exercises Preset, a juce::FileBasedDocument over LiveValues, through loading, saving and reset,
 * both on its own and through KeldorixAudioProcessor. Saves complete asynchronously, so saveAs
 * runs the message loop until the save callback reports. writePreset uses saveAs to make fixture
 * files. Failure cases use bad files in a TemporaryFolder and a ScopedFileSizeLimit that makes
 * larger writes fail. These checks confirm that a failed load or save leaves the values, the name,
 * the document's file and the old file on disk unchanged.
 */
#include "presets/PresetFolder.h"
#include "processor/KeldorixAudioProcessor.h"
#include "tests/MessageLoop.h"
#include "tests/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace
{
    juce::FileBasedDocument::SaveResult saveAs (Preset& preset, const juce::File& file)
    {
        std::optional<juce::FileBasedDocument::SaveResult> result;
        // result is a local captured by reference, so the loop below must run until the callback
        // fires or the timeout passes before the function returns.
        preset.saveAsAsync (file, false, false, false, [&] (juce::FileBasedDocument::SaveResult r) { result = r; });
        runMessageLoopUntil ([&] { return result.has_value(); });
        // If the 2000 ms default timeout passes with no callback, the save counts as
        // userCancelledSave.
        return result.value_or (juce::FileBasedDocument::userCancelledSave);
    }

    // Stores roomSize in slot 0 under storedName. A failing ASSERT here ends only this helper, not
    // the calling test.
    void writePreset (const juce::File& file, float roomSize, const char* storedName = "Another world")
    {
        LiveValues liveValues;
        Preset preset (liveValues);
        liveValues[0] = roomSize;
        preset.setName (storedName);
        ASSERT_EQ (saveAs (preset, file), juce::FileBasedDocument::savedOk);
    }

    /** Makes writes beyond a few bytes fail for this process, as a full disk would. */
    struct ScopedFileSizeLimit
    {
        explicit ScopedFileSizeLimit (rlim_t bytes)
        {
            // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending
            // the process.
            std::signal (SIGXFSZ, SIG_IGN);
            getrlimit (RLIMIT_FSIZE, &previous);
            auto limited = previous;
            limited.rlim_cur = bytes;
            // Only the soft limit changes, for the whole process; the destructor puts back the
            // limits read here.
            setrlimit (RLIMIT_FSIZE, &limited);
        }

        ~ScopedFileSizeLimit() { setrlimit (RLIMIT_FSIZE, &previous); }

        rlimit previous {};
    };
}

TEST (PresetDocument, NewDocumentStartsUntitledWithoutFileInThePresetFolder)
{
    LiveValues liveValues;
    Preset preset (liveValues);
    EXPECT_EQ (preset.getDocumentTitle(), "untittled");
    EXPECT_EQ (preset.getFile(), juce::File());
    EXPECT_EQ (preset.getLastDocumentOpened(), getPresetFolder());
    // The preset folder is "Keldorix" under the user's documents directory, and a new document
    // points there.
    EXPECT_EQ (getPresetFolder(), juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Keldorix"));
}

TEST (PresetDocument, FailedLoadsChangeNothing)
{
    TemporaryFolder temp;
    const auto empty = temp / "Empty.rvp";
    empty.create();
    const auto garbage = temp / "Garbage.rvp";
    garbage.replaceWithData ("\0\x01\x02", 3);
    const auto huge = temp / "Huge.rvp";
    // 2 << 20 is 2097152 characters, a 2 MiB file.
    huge.replaceWithText (juce::String::repeatedString ("A", 2 << 20));
    const auto kept = temp / "Kept.rvp";
    writePreset (kept, 0.25f);

    LiveValues liveValues;

    Preset preset (liveValues);
    // Loads a good file first so that each failed load can be checked against a known state.
    ASSERT_TRUE (preset.loadFrom (kept, false).wasOk());

    for (const auto& [file, message] : { std::pair { temp / "Missing.rvp", "The file doesn't exist" },
                                          std::pair { temp.folder, "The file doesn't exist" },
                                          std::pair { empty, "Cannot load" },
                                          std::pair { garbage, "Cannot load" },
                                          std::pair { huge, "Cannot load" } })
    {
        const auto result = preset.loadFrom (file, false);
        EXPECT_EQ (result.getErrorMessage(), message) << file.getFullPathName();
        EXPECT_EQ (preset.getFile(), kept);
        // The name comes from the file name "Kept", not from the stored name "Another world".
        EXPECT_EQ (preset.getName(), "Kept");
        EXPECT_EQ (liveValues[0].load(), 0.25f);
    }
}

TEST (PresetDocument, LoadingThroughTheProcessorAppliesTheValuesAndTakesTheFileName)
{
    TemporaryFolder temp;
    const auto file = temp / "Acoustic.rvp";
    writePreset (file, 0.42f);

    KeldorixAudioProcessor processor;
    // Clears the pending window update first, so the check below sees the flag the load sets.
    processor.timerCallback(); // the window update, delivered
    processor.loadPreset (file.getFullPathName());

    EXPECT_EQ (processor.getPresetName(), "Acoustic");
    EXPECT_EQ (processor.getPresetFile(), file);
    EXPECT_EQ (processor.getPresetSnapshot().file, file);
    EXPECT_NEAR (processor.getParameters()[0]->getValue(), 0.42f, 1.0e-6f);
    EXPECT_TRUE (processor.isWindowUpdatePending());
}

TEST (PresetDocument, SavingWritesThePresetAndReplacesTheOldFileWhole)
{
    TemporaryFolder temp;
    const auto file = temp / "Room.rvp";
    file.replaceWithText (juce::String::repeatedString ("old content that is longer than a preset ", 20));

    LiveValues liveValues;

    Preset preset (liveValues);
    preset.setName ("Another world");
    ASSERT_EQ (saveAs (preset, file), juce::FileBasedDocument::savedOk);

    // The preset is 171 bytes; the longer old content is gone, not partly overwritten. The two
    // counts below, with and without hidden files, show that no temporary file remains.
    EXPECT_EQ (file.getSize(), 171);
    EXPECT_EQ (preset.getFile(), file);
    EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << "no temporary file left";
}

TEST (PresetDocument, FailedSavesKeepThePreviousFileAndReportCannotSave)
{
    TemporaryFolder temp;
    const auto file = temp / "Kept.rvp";
    writePreset (file, 0.25f);
    juce::MemoryBlock before;
    file.loadFileAsData (before);

    LiveValues liveValues;

    Preset preset (liveValues);
    ASSERT_TRUE (preset.loadFrom (file, false).wasOk());
    // Changes a value so that a save would write bytes different from the old file.
    liveValues[0] = 0.9f;

    // A write that runs out of space: the old preset stays byte for byte, and so does the
    // document's file.
    {
        // 100 bytes is below the 171-byte preset, so the write cannot complete.
        ScopedFileSizeLimit limit (100);
        EXPECT_EQ (saveAs (preset, file), juce::FileBasedDocument::failedToWriteToFile);
    }

    juce::MemoryBlock after;
    file.loadFileAsData (after);
    EXPECT_EQ (before, after);
    EXPECT_EQ (preset.getFile(), file);
    EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << "no temporary file left";

    // A directory and a place nobody may write to.
    EXPECT_EQ (saveAs (preset, temp.folder), juce::FileBasedDocument::failedToWriteToFile);
    EXPECT_EQ (saveAs (preset, juce::File ("/proc/keldorix-test.rvp")), juce::FileBasedDocument::failedToWriteToFile);
    EXPECT_EQ (preset.getFile(), file);
    // A save straight to a directory reports "Cannot save".
    EXPECT_EQ (preset.saveDocument (temp.folder).getErrorMessage(), "Cannot save");
}

TEST (PresetDocument, SaveOverwritesTheCurrentFileAndResetForgetsIt)
{
    TemporaryFolder temp;
    const auto file = temp / "Hall.rvp";
    writePreset (file, 0.25f);

    KeldorixAudioProcessor processor;
    processor.loadPreset (file.getFullPathName());
    processor.getParameters()[0]->setValueNotifyingHost (0.61f);
    processor.stopTimer(); // keeps the flag for the test to see
    processor.timerCallback(); // the window update, delivered

    processor.savePreset();
    // savePreset finishes through the message loop, so the loop runs until the window flag is set
    // again.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return processor.isWindowUpdatePending(); }));

    LiveValues reloadedValues;

    Preset reloaded (reloadedValues);
    ASSERT_TRUE (reloaded.loadFrom (file, false).wasOk());
    // The saved file holds the host's 0.61, which lies on a 0.01 step.
    EXPECT_NEAR (reloadedValues[0].load(), 0.61f, 1.0e-6f);

    // Reset forgets the file but keeps the name "Hall", and parameter 0 returns to its default of
    // 0.7.
    processor.resetPreset();
    EXPECT_EQ (processor.getPresetFile(), juce::File());
    EXPECT_EQ (processor.getPresetSnapshot().file, juce::File());
    EXPECT_EQ (processor.getPresetName(), "Hall");
    EXPECT_FLOAT_EQ (processor.getParameters()[0]->getValue(), 0.7f);
}
