/*
 * Drives the processor's real save dialogs through the message loop. waitForDialog polls the
 * current modal component for up to 5 s. findChild and clickButton search the component tree depth
 * first, and typeInSaveDialog combines them to type a file name and press a button. The tests
 * cover the name and folder that "Save as" proposes, the overwrite question for a name typed
 * without extension, and "Save" asking for a place only when the current file has gone. The
 * fixture skips every test where no DISPLAY is set.
 */
#include "processor/KeldorixAudioProcessor.h"
#include "tests/MessageLoop.h"
#include "tests/PresetFiles.h"
#include "tests/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
    /** The dialog or message box that is waiting for the user, once it appears. */
    template <typename DialogType>
    DialogType* waitForDialog()
    {
        DialogType* dialog = nullptr;
        runMessageLoopUntil ([&]
        {
            // While a modal component of another type is up, the cast gives null and the wait goes
            // on; after the timeout the caller receives null.
            dialog = dynamic_cast<DialogType*> (juce::Component::getCurrentlyModalComponent());
            return dialog != nullptr;
        }, 5000);
        return dialog;
    }

    template <typename ComponentType>
    ComponentType* findChild (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            // Depth first in child order, so a match deep inside an earlier child wins over a
            // later sibling.
            if (auto* found = dynamic_cast<ComponentType*> (child))
                return found;

            if (auto* found = findChild<ComponentType> (*child))
                return found;
        }

        return nullptr;
    }

    void clickButton (juce::Component& dialog, const juce::String& text)
    {
        // A std::function, so the lambda can call itself on each child; the button must match the
        // text exactly.
        std::function<juce::Button* (juce::Component&)> find = [&] (juce::Component& parent) -> juce::Button*
        {
            for (auto* child : parent.getChildren())
            {
                if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
                    return button;

                if (auto* found = find (*child))
                    return found;
            }

            return nullptr;
        };

        auto* button = find (dialog);
        // Inside this void helper the assertion returns from the helper only; the calling test
        // carries on.
        ASSERT_NE (button, nullptr) << text;
        button->triggerClick();
        // Pumps 50 ms, so the effects of the click are delivered before the caller checks them.
        runMessageLoopFor (50);
    }

    /** Answers the save dialog with a file name typed by the user. */
    void typeInSaveDialog (const juce::String& fileName, const char* buttonText = "Save")
    {
        auto* dialog = waitForDialog<juce::FileChooserDialogBox>();
        ASSERT_NE (dialog, nullptr);
        auto* browser = findChild<juce::FileBrowserComponent> (*dialog);
        ASSERT_NE (browser, nullptr);
        browser->setFileName (fileName);
        clickButton (*dialog, buttonText);
    }

    class DocumentDialogs : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (std::getenv ("DISPLAY") == nullptr)
                GTEST_SKIP() << "needs a display (the test command runs these under Xvfb)";
        }
    };
}

TEST_F (DocumentDialogs, SaveAsProposesTheNameBesideThePresetFolderAndAppendsTheExtension)
{
    // Created first, since the proposal expected below is a file inside it.
    juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).createDirectory();
    KeldorixAudioProcessor processor;
    processor.savePresetAs();

    auto* dialog = waitForDialog<juce::FileChooserDialogBox>();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Save preset as...");

    auto* browser = findChild<juce::FileBrowserComponent> (*dialog);
    ASSERT_NE (browser, nullptr);
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    // The proposal already carries the .rvp extension.
    EXPECT_EQ (browser->getSelectedFile (0), documents.getChildFile ("untittled.rvp"));

    const auto target = documents.getChildFile ("Mine.rvp");
    target.deleteFile();
    processor.stopTimer(); // keeps the flag for the test to see
    processor.timerCallback(); // the window update, delivered

    // Typed without extension, while the file expected is Mine.rvp.
    browser->setFileName ("Mine");
    clickButton (*dialog, "Save");

    // The flag was cleared just before the click and the stopped timer cannot consume it, so a
    // pending update afterwards comes from the save.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return processor.isWindowUpdatePending(); }));
    EXPECT_EQ (target.getSize(), 158 + juce::String ("untittled").length());
    EXPECT_EQ (processor.getPresetFile(), target);
    target.deleteFile();
}

TEST_F (DocumentDialogs, TheOverwriteQuestionGuardsAnExistingFileWithoutExtension)
{
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    documents.createDirectory();
    const auto target = documents.getChildFile ("Taken.rvp");
    // 16 characters of plain text, so the file's size tells whether it was overwritten.
    target.replaceWithText ("not a preset yet");

    KeldorixAudioProcessor processor;

    // Cancel comes first and leaves the text in place, so the second round shows that Overwrite
    // replaces it.
    for (const auto* answer : { "Cancel", "Overwrite" })
    {
        processor.savePresetAs();
        typeInSaveDialog ("Taken");

        auto* question = waitForDialog<juce::AlertWindow>();
        ASSERT_NE (question, nullptr);
        EXPECT_EQ (question->getName(), "File already exists");
        clickButton (*question, answer);
        runMessageLoopFor (100);

        EXPECT_EQ (target.getSize(), juce::String (answer) == "Cancel" ? 16 : 167) << answer;
    }

    target.deleteFile();
}

TEST_F (DocumentDialogs, SaveAsksWhereOnlyWhenThereIsNoUsableFile)
{
    TemporaryFolder temp;
    const auto gone = temp / "Gone.rvp";

    KeldorixAudioProcessor processor;
    ASSERT_TRUE (writePresetFile (gone));
    // Loading makes this the current file, which "Save" would otherwise write to without asking.
    processor.loadPreset (gone.getFullPathName());
    ASSERT_EQ (processor.getPresetFile(), gone);
    ASSERT_TRUE (gone.deleteFile());

    // The file went away: "Save" asks where, and cancelling changes nothing.
    processor.savePreset();
    auto* dialog = waitForDialog<juce::FileChooserDialogBox>();
    ASSERT_NE (dialog, nullptr);
    clickButton (*dialog, "Cancel");
    // Cancelling must not write the file again, and must leave no dialog modal.
    EXPECT_FALSE (gone.exists());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}
