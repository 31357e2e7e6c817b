/*
 * Drives an opened editor, or a bare processor, the way a user does: knob mouse events, key steps,
 * button clicks and accessibility actions. After each action it checks the processor's values,
 * preset name and file, undo and redo availability, the A/B setting in use and the preset field's
 * text. Each test starts a ScopedHome, so the factory presets the processor installs, and any
 * preset it saves, land in a throwaway folder. The helpers below record parameter gestures,
 * perform a two-step drag and read back the values under test. The last test works on EditHistory
 * alone, with states and times made by hand.
 */
#include "editor/PresetMenu.h"
#include "presets/PresetFolder.h"
#include "tests/EditorTestHelpers.h"
#include "tests/MessageLoop.h"
#include "tests/OpenEditor.h"
#include "tests/PresetFiles.h"
#include "tests/ScopedHome.h"
#include "tests/TemporaryFolder.h"

#include <gtest/gtest.h>

// Changes made from the window taken back and done again, the A/B comparison and preset
// stepping, driven through the window's own controls as a user drives them.

namespace
{
    // Records only gesture starts and ends, as "[" and "]". Each complete gesture adds one "[]"
    // pair, and value changes leave no mark.
    struct GestureCounter : public juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override { events += starting ? "[" : "]"; }
        std::string events;
    };

    // Performs a single gesture: press at the centre, drag halfway, then all the way, and release
    // at the end point. A negative count drags down; 40 passes through 20 pixels on the way.
    void drag (InvisibleKnob& knob, int pixelsUp)
    {
        const auto centre = knob.getLocalBounds().getCentre();
        knob.mouseDown (mouseEvent (knob, centre));
        knob.mouseDrag (mouseEvent (knob, centre + juce::Point<int> (0, -pixelsUp / 2)));
        knob.mouseDrag (mouseEvent (knob, centre + juce::Point<int> (0, -pixelsUp)));
        knob.mouseUp (mouseEvent (knob, centre + juce::Point<int> (0, -pixelsUp)));
    }

    struct Values
    {
        float room, damping, width;
        const char* preset;
    };

    // The name is kept in a static so the returned raw pointer outlives this call. The next call
    // overwrites it, so a Values' preset text is only good until valuesOf runs again.
    Values valuesOf (KeldorixAudioProcessor& processor)
    {
        static juce::String name;
        name = processor.getPresetName();
        return { processor.getValueInUse (ParameterIndex::roomSize), processor.getValueInUse (ParameterIndex::damping),
                 processor.getValueInUse (ParameterIndex::width), name.toRawUTF8() };
    }
}

TEST (WindowChanges, EachWindowChangeIsTakenBackAndDoneAgainAndHostChangesStay)
{
    ScopedHome home;
    KeldorixAudioProcessor processor;   // installs the factory presets
    OpenEditor open (processor);
    auto& editor = *open.editor;
    auto& room = editor.getKnob (ParameterIndex::roomSize);
    auto& damping = editor.getKnob (ParameterIndex::damping);
    auto* width = processor.getParameters()[ParameterIndex::width];
    const auto acoustic = getPresetFolder().getChildFile ("Insert/Acoustic.rvp");

    GestureCounter roomGestures;
    processor.getParameters()[ParameterIndex::roomSize]->addListener (&roomGestures);

    // One user or host action, with the values, preset name and undo/redo availability the
    // processor must show after it.
    struct Step
    {
        const char* action;
        std::function<void()> run;
        float room, damping, width;
        const char* preset;
        bool canUndo, canRedo;
    };

    // Room size starts at 0.7, and 40 pixels up make it 0.8. Three 0.01 key steps take damping
    // from 0.3 to 0.33 and are undone as one step. The host's width change is never undone: the
    // first undo takes back the key burst, yet width stays 0.2. Reset returns the values to 0.7,
    // 0.3 and 0.8 but keeps the preset name.
    const Step steps[] {
        { "drag room size up 40 px", [&] { drag (room, 40); },                                         0.8f,  0.3f,  0.8f,  "untittled", true,  false },
        { "three key presses on damping", [&] { for (int i = 0; i < 3; ++i) damping.proposeStep (damping.getValue() + 0.01f); },
                                                                                                        0.8f,  0.33f, 0.8f,  "untittled", true,  false },
        { "the host moves width", [&] { width->setValueNotifyingHost (0.2f); },                        0.8f,  0.33f, 0.2f,  "untittled", true,  false },
        { "undo: the key burst at once", [&] { processor.undo(); },                                    0.8f,  0.3f,  0.2f,  "untittled", true,  true },
        { "undo: the drag", [&] { processor.undo(); },                                                 0.7f,  0.3f,  0.2f,  "untittled", false, true },
        { "redo", [&] { processor.redo(); },                                                           0.8f,  0.3f,  0.2f,  "untittled", true,  true },
        { "load Acoustic", [&] { processor.loadPreset (acoustic.getFullPathName()); },                0.63f, 0.44f, 0.7f,  "Acoustic",  true,  false },
        { "Reset", [&] { processor.resetPreset(); },                                                   0.7f,  0.3f,  0.8f,  "Acoustic",  true,  false },
        { "undo: Acoustic again", [&] { processor.undo(); },                                           0.63f, 0.44f, 0.7f,  "Acoustic",  true,  true },
        { "undo: the load, name and all", [&] { processor.undo(); },                                   0.8f,  0.3f,  0.2f,  "untittled", true,  true },
        { "double-click room size: a new change drops the redo", [&] { room.mouseDoubleClick (mouseEvent (room, {}, juce::ModifierKeys::leftButtonModifier, 2)); },
                                                                                                        0.7f,  0.3f,  0.2f,  "untittled", true,  false },
    };

    for (const auto& step : steps)
    {
        step.run();
        const auto now = valuesOf (processor);
        // Room size is set by pixel distance, so it gets a looser tolerance than the values set
        // exactly.
        EXPECT_NEAR (now.room, step.room, 0.006f) << step.action;
        EXPECT_NEAR (now.damping, step.damping, 1.0e-5f) << step.action;
        EXPECT_NEAR (now.width, step.width, 1.0e-5f) << step.action;
        EXPECT_STREQ (now.preset, step.preset) << step.action;
        EXPECT_EQ (processor.canUndo(), step.canUndo) << step.action;
        EXPECT_EQ (processor.canRedo(), step.canRedo) << step.action;
        // The knob catches up with the processor through the message loop, so the loop is polled
        // up to the limit.
        EXPECT_TRUE (runMessageLoopUntil ([&] { return room.getValue() == processor.getValueInUse (ParameterIndex::roomSize); }, 1000))
            << "the knob shows it: " << step.action;
    }

    // Every value taken back or done again reached the host as a gesture: the drag, undo, redo,
    // the load, Reset, two undos and the double-click each once.
    EXPECT_EQ (roomGestures.events, "[][][][][][][][]");
    // The counter is declared after the processor and is destroyed before it. Removing it here
    // keeps the parameter from holding a pointer to a destroyed listener.
    processor.getParameters()[ParameterIndex::roomSize]->removeListener (&roomGestures);

    // A restored project is the host's: not a change to take back.
    KeldorixAudioProcessor other;
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    other.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_FALSE (other.canUndo());
}

TEST (WindowChanges, ABComparesTwoSettingsKeptInTheHostState)
{
    ScopedHome home;
    KeldorixAudioProcessor processor;
    const auto acoustic = getPresetFolder().getChildFile ("Insert/Acoustic.rvp");
    processor.loadPreset (acoustic.getFullPathName());

    // A state where B was never used is what it always was.
    juce::MemoryBlock before;
    processor.getStateInformation (before);
    // This is checked on the raw bytes: no text containing AB_ may appear in the saved state.
    EXPECT_FALSE (before.toString().contains ("AB_"));

    // B starts as a copy of A; changed, it keeps its own values and preset field.
    processor.switchComparedSetting();
    EXPECT_TRUE (processor.isBCurrent());
    EXPECT_NEAR (processor.getValueInUse (ParameterIndex::roomSize), 0.63f, 1.0e-6f);
    // On B, Reset moves room size to 0.7, and the host then sets damping to 0.9. A must still hold
    // Acoustic's 0.63 and 0.44 and its file.
    processor.resetPreset();
    processor.getParameters()[ParameterIndex::damping]->setValueNotifyingHost (0.9f);

    processor.switchComparedSetting();
    EXPECT_FALSE (processor.isBCurrent());
    EXPECT_NEAR (processor.getValueInUse (ParameterIndex::roomSize), 0.63f, 1.0e-6f);
    EXPECT_NEAR (processor.getValueInUse (ParameterIndex::damping), 0.44f, 1.0e-6f);
    EXPECT_EQ (processor.getPresetFile(), acoustic);

    // The project keeps both, and which is in use.
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    KeldorixAudioProcessor reopened;
    reopened.setStateInformation (state.getData(), (int) state.getSize());
    // The saved state restores which setting was in use, here A, and keeps B's values apart from
    // A's.
    EXPECT_FALSE (reopened.isBCurrent());
    reopened.switchComparedSetting();
    EXPECT_TRUE (reopened.isBCurrent());
    EXPECT_NEAR (reopened.getValueInUse (ParameterIndex::roomSize), 0.7f, 1.0e-6f);
    EXPECT_NEAR (reopened.getValueInUse (ParameterIndex::damping), 0.9f, 1.0e-6f);
    EXPECT_EQ (reopened.getPresetFile(), juce::File());

    // Copy B to A, then both are B's; the copy and the switch are taken back like any change.
    reopened.copyToOtherSetting();
    reopened.switchComparedSetting();
    EXPECT_NEAR (reopened.getValueInUse (ParameterIndex::damping), 0.9f, 1.0e-6f);
    // Undoing the switch returns to B, and undoing the copy restores A. Switching to A then shows
    // Acoustic's 0.44 again.
    reopened.undo();   // the switch
    reopened.undo();   // the copy
    reopened.switchComparedSetting();
    EXPECT_NEAR (reopened.getValueInUse (ParameterIndex::damping), 0.44f, 1.0e-6f) << "A as it was";

    // A state from an earlier version, without the comparison, loads as before: A in use, B unset.
    reopened.setStateInformation (before.getData(), (int) before.getSize());
    EXPECT_FALSE (reopened.isBCurrent());
    juce::MemoryBlock again;
    reopened.getStateInformation (again);
    // Loading the older bytes drops the B this processor held, so the state it writes next matches
    // the bytes it read.
    EXPECT_EQ (again, before);
}

TEST (WindowChanges, ThePresetFieldMarksValuesThatDifferFromThePresetsFile)
{
    ScopedHome home;
    KeldorixAudioProcessor processor;
    OpenEditor open (processor);
    auto& selector = open.editor->getPresetSelector();
    auto& room = open.editor->getKnob (ParameterIndex::roomSize);
    const auto acoustic = getPresetFolder().getChildFile ("Insert/Acoustic.rvp");

    // Polls the message loop until the preset field shows exactly the given text.
    const auto shows = [&] (const char* text) { return runMessageLoopUntil ([&] { return selector.getShownText() == text; }, 1000); };

    processor.loadPreset (acoustic.getFullPathName());
    EXPECT_TRUE (shows ("Acoustic"));
    drag (room, 40);
    // A trailing " *" marks values that differ from the file, and the accessible title says the
    // same in words.
    EXPECT_TRUE (shows ("Acoustic *")) << "changed by a drag";
    EXPECT_TRUE (runMessageLoopUntil ([&] { return selector.getTitle() == "Preset: Acoustic, changed"; }, 1000)) << "for screen readers";
    processor.undo();
    EXPECT_TRUE (shows ("Acoustic")) << "the values back at the file's";

    drag (room, 40);
    // Saving writes the changed values into the preset file under the scoped HOME. The file then
    // matches the values, and the mark goes.
    processor.savePreset();
    EXPECT_TRUE (shows ("Acoustic")) << "saved";

    // Dragging back down and reloading restores the file's values, which are now the ones saved
    // above.
    drag (room, -80);
    processor.loadPreset (acoustic.getFullPathName());
    EXPECT_TRUE (shows ("Acoustic")) << "loaded again";

    // A project saved with other values than its preset file's reopens marked.
    room.proposeStep (0.2f);
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    KeldorixAudioProcessor reopened;
    reopened.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_TRUE (runMessageLoopUntil ([&] { return reopened.presetValuesDifferFromFile(); }, 1000));
}

TEST (WindowChanges, TheWindowsButtonsStepCompareAndTakeBackAndSayWhatTheyDo)
{
    ScopedHome home;
    KeldorixAudioProcessor processor;
    OpenEditor open (processor);
    auto& editor = *open.editor;
    // The buttons are clicked through mouseUp alone, sent at the button's centre.
    const auto click = [] (WindowButton& button) { button.mouseUp (mouseEvent (button, button.getLocalBounds().getCentre())); };
    // Runs the processor's timer and 50 of message loop, so the buttons' enabled state and titles
    // catch up.
    const auto update = [&] { processor.timerCallback(); runMessageLoopFor (50); };
    // With no preset loaded, Next picks the first file in menu order.
    const auto first = presetFilesInMenuOrder (getPresetFolder()).front();

    EXPECT_FALSE (editor.getUndoButton().isEnabled()) << "nothing to undo";
    EXPECT_FALSE (editor.getRedoButton().isEnabled());
    // With A in use, the titles name switching to B and copying A onto B.
    EXPECT_EQ (editor.getCompareButton().getTitle(), "Switch to B");
    EXPECT_EQ (editor.getCopyButton().getTitle(), "Copy A to B");

    click (editor.getNextPresetButton());
    EXPECT_EQ (processor.getPresetFile(), first);
    update();
    EXPECT_TRUE (editor.getUndoButton().isEnabled());

    click (editor.getCompareButton());
    update();
    EXPECT_TRUE (processor.isBCurrent());
    EXPECT_EQ (editor.getCompareButton().getTitle(), "Switch to A");
    EXPECT_EQ (editor.getCopyButton().getTitle(), "Copy B to A");

    // Undo takes back the switch to B, which leaves a step to redo.
    click (editor.getUndoButton());
    update();
    EXPECT_FALSE (processor.isBCurrent());
    EXPECT_TRUE (editor.getRedoButton().isEnabled());

    // A screen reader's press does what a click does (screen readers reach windows on screen).
    editor.addToDesktop (0);
    auto* redo = editor.getRedoButton().getAccessibilityHandler();
    ASSERT_NE (redo, nullptr);
    EXPECT_EQ (redo->getRole(), juce::AccessibilityRole::button);
    EXPECT_EQ (redo->getTitle(), "Redo");
    // Pressing Redo through its accessibility handler switches to B again, just as a click would.
    EXPECT_TRUE (redo->getActions().invoke (juce::AccessibilityActionType::press));
    EXPECT_TRUE (processor.isBCurrent());

    // Disabled, a button fades: drawn with fewer bright pixels than when it can be used.
    const auto brightness = [] (WindowButton& button)
    {
        const auto image = button.createComponentSnapshot (button.getLocalBounds(), false);
        // Adds each pixel's alpha as a 0..1 fraction: a fully opaque 10 by 10 area scores 100, and
        // transparent pixels add nothing.
        auto sum = 0.0f;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                sum += image.getPixelAt (x, y).getAlpha() / 255.0f;
        return sum;
    };
    update();
    const auto enabled = brightness (editor.getUndoButton());
    editor.getUndoButton().setEnabled (false);
    // The disabled button must score under half of the enabled one.
    EXPECT_LT (brightness (editor.getUndoButton()), enabled * 0.5f);
    editor.removeFromDesktop();
}

TEST (WindowChanges, PresetsStepInTheMenusOrderAndGoRound)
{
    ScopedHome home;
    const auto folder = getPresetFolder();
    // The subfolder shows that stepping walks into folders.
    ASSERT_TRUE (folder.getChildFile ("B").createDirectory());

    for (const auto* name : { "Zed.rvp", "B/Two.rvp", "B/One.rvp", "Alpha.rvp" })
        ASSERT_TRUE (writePresetFile (folder.getChildFile (name)));

    // Depth first, as the menu lists them: the subfolder's presets, then the top's.
    const std::vector<juce::File> order { folder.getChildFile ("B/One.rvp"), folder.getChildFile ("B/Two.rvp"),
                                          folder.getChildFile ("Alpha.rvp"), folder.getChildFile ("Zed.rvp") };
    // Within each folder files go by name, so One comes before Two and Alpha before Zed.
    EXPECT_EQ (presetFilesInMenuOrder (folder), order);

    KeldorixAudioProcessor processor;
    PresetSelector::stepPreset (processor, 1);
    EXPECT_EQ (processor.getPresetFile(), order[0]) << "with no preset in the folder, next is the first";

    // Four more steps walk the list and wrap from Zed back to B/One.
    for (const auto& expected : { order[1], order[2], order[3], order[0] })
    {
        PresetSelector::stepPreset (processor, 1);
        EXPECT_EQ (processor.getPresetFile(), expected);
    }

    // From the first file, one step back wraps to the last file.
    PresetSelector::stepPreset (processor, -1);
    EXPECT_EQ (processor.getPresetFile(), order[3]) << "back round the start";
    processor.undo();
    EXPECT_EQ (processor.getPresetFile(), order[0]) << "a step is taken back like any load";

    // A file outside the folder: previous is the last.
    TemporaryFolder temp;
    ASSERT_TRUE (writePresetFile (temp / "Elsewhere.rvp"));
    processor.loadPreset ((temp / "Elsewhere.rvp").getFullPathName());
    // The loaded file is not in the list, so stepping back picks the list's last file.
    PresetSelector::stepPreset (processor, -1);
    EXPECT_EQ (processor.getPresetFile(), order[3]);
}

TEST (EditHistory, KeepsTwoHundredStepsAndMergesOnlyABurstOnOneKnob)
{
    EditHistory history;
    EditState state;

    // Each change is 10000 later than the one before and passes -1 as the knob, so no two changes
    // merge. Of the 250 changes, only the newest 200 remain.
    for (int i = 1; i <= 250; ++i)
    {
        auto next = state;
        next.current.values[0] = (float) i / 250.0f;
        history.add (state, next, -1, (juce::uint32) (i * 10000));
        state = next;
    }

    EXPECT_EQ (history.getNumSteps(), EditHistory::maximumSteps);
    int undone = 0;
    // undo returns null once nothing is left to take back, which ends the count.
    while (history.undo() != nullptr)
        ++undone;
    EXPECT_EQ (undone, 200);

    // Key presses on one knob within a second of each other merge; on another knob, or later,
    // or after going back, they do not.
    EditHistory keys;
    EditState a, b, c, d;
    b.current.values[1] = 0.1f;
    c.current.values[1] = 0.2f;
    d.current.values[2] = 0.3f;
    // These two changes on knob 1 are 500 apart, so they merge into one step.
    keys.add (a, b, 1, 1000);
    keys.add (b, c, 1, 1500);
    EXPECT_EQ (keys.getNumSteps(), 1);
    // A change on another knob starts a new step, even only 100 later.
    keys.add (c, d, 2, 1600);
    EXPECT_EQ (keys.getNumSteps(), 2);
    // This change is on the same knob as the one before, but 1400 later, beyond the second, so it
    // starts a new step.
    keys.add (d, a, 2, 3000);
    EXPECT_EQ (keys.getNumSteps(), 3);
    // The next change comes 100 after the last one on the same knob. It replaces the undone step,
    // so undo then returns a step ending at b.
    keys.undo();
    keys.add (d, b, 2, 3100);
    EXPECT_EQ (keys.getNumSteps(), 3) << "the undone step is replaced, not merged into";
    EXPECT_EQ (keys.undo()->after, b);
}
