/*
 * Drives the editor with key presses through its window's peer and through the accessibility
 * handlers a screen reader would use. The KeyboardAccess fixture creates a processor in its own
 * home and puts the processor's editor in a plain desktop window. It then waits until that window
 * has keyboard focus, since key presses are only handled once it does. TearDown closes any open
 * popup menus, tells the processor its editor is going before deleting it, and removes the window.
 * The tests cover tab order, knob steps sent as host gestures, keys passed on to the host, the
 * preset menu, screen-reader roles and values, text entry in each knob's unit, and undo and redo.
 */
#include "editor/KeldorixAudioProcessorEditor.h"
#include "tests/MessageLoop.h"
#include "tests/ScopedHome.h"

#include <gtest/gtest.h>

#include <cstdlib>

// The window by keyboard and through the accessibility interface, with key events going in
// through the window's peer as the system's do.

namespace
{
    // Adds "[" when a gesture starts and "]" when it ends. Balanced pairs show that each change
    // came as one complete gesture.
    struct GestureCounter : public juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override { events += starting ? "[" : "]"; }
        std::string events;
    };

    class KeyboardAccess : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The editor branch of TearDown checks for null because SetUp can stop before the
            // editor exists.
            if (std::getenv ("DISPLAY") == nullptr)
                GTEST_SKIP() << "needs a display (the test command runs this under Xvfb)";

            // The fixture owns the editor that createEditorIfNeeded returns and deletes it itself
            // in TearDown.
            editor.reset (dynamic_cast<KeldorixAudioProcessorEditor*> (processor.createEditorIfNeeded()));
            ASSERT_NE (editor, nullptr);
            window.addAndMakeVisible (*editor);
            window.setBounds (editor->getLocalBounds());
            window.addToDesktop (0);
            window.setVisible (true);
            window.toFront (true);
            // Waits up to 5000 ms, because the peer handles key presses as the system's only once
            // it has focus.
            ASSERT_TRUE (runMessageLoopUntil ([&] { return window.getPeer()->isFocused(); }, 5000));
        }

        void TearDown() override
        {
            // Closes menus that tests opened before the editor and window they hang from go away.
            juce::PopupMenu::dismissAllActiveMenus();

            if (editor != nullptr)
            {
                // The processor is told first so it drops its pointer to the editor before the
                // editor is destroyed.
                processor.editorBeingDeleted (editor.get());
                editor.reset();
            }

            window.removeFromDesktop();
        }

        bool press (int keyCode, juce::ModifierKeys modifiers = {})
        {
            // Returns whether any component used the key; false means the key goes on to the host.
            return window.getPeer()->handleKeyPress (juce::KeyPress (keyCode, modifiers, 0));
        }

        juce::Component* focused() const { return juce::Component::getCurrentlyFocusedComponent(); }

        float valueOf (int index) { return processor.getParameters()[index]->getValue(); }

        // Members are destroyed in reverse order: the editor, then the window, then the processor,
        // then home.
        ScopedHome home;
        KeldorixAudioProcessor processor;
        juce::Component window;
        std::unique_ptr<KeldorixAudioProcessorEditor> editor;
    };
}

TEST_F (KeyboardAccess, TabGoesThroughTheControlsInReadingOrderAndEscapeLeaves)
{
    // At first the keyboard focus is not inside the editor.
    EXPECT_FALSE (editor->isParentOf (focused()));

    // The six knobs first, then the preset bar from left to right.
    const juce::Component* order[] { &editor->getKnob (ParameterIndex::roomSize), &editor->getKnob (ParameterIndex::predelay),
                                     &editor->getKnob (ParameterIndex::width), &editor->getKnob (ParameterIndex::damping),
                                     &editor->getKnob (ParameterIndex::dryWet), &editor->getKnob (ParameterIndex::output),
                                     &editor->getPreviousPresetButton(), &editor->getPresetSelector(), &editor->getNextPresetButton(),
                                     &editor->getCompareButton(), &editor->getCopyButton() };

    for (const auto* expected : order)
    {
        EXPECT_TRUE (press (juce::KeyPress::tabKey));
        EXPECT_EQ (focused(), expected);
    }

    // The focus mark, for the reviewer: the room knob's teal ring.
    editor->getKnob (ParameterIndex::roomSize).grabKeyboardFocus();
    const auto file = juce::File (KELDORIX_REVIEW_FOLDER).getChildFile ("editor-focus.png");
    // The old file is deleted first because FileOutputStream appends to an existing file.
    file.deleteFile();
    juce::FileOutputStream out (file);
    EXPECT_TRUE (out.openedOk() && juce::PNGImageFormat().writeImageToStream (editor->createComponentSnapshot (editor->getLocalBounds()), out));

    // Escape takes the keyboard focus out of the editor altogether.
    EXPECT_TRUE (press (juce::KeyPress::escapeKey));
    EXPECT_FALSE (editor->isParentOf (focused()));

    // Shift+Tab comes in from the end: the copy button, while there is nothing to undo or redo.
    EXPECT_TRUE (press (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (focused(), &editor->getCopyButton());
}

TEST_F (KeyboardAccess, KeysStepAKnobAsGesturesAndOthersGoToTheHost)
{
    GestureCounter gestures;
    processor.getParameters()[ParameterIndex::roomSize]->addListener (&gestures);
    // The first Tab focuses the room knob, as the order above shows.
    ASSERT_TRUE (press (juce::KeyPress::tabKey));

    struct Step
    {
        int key;
        juce::ModifierKeys modifiers;
        float expected;
    };

    // From the default 0.70: a plain arrow moves by 0.01 and Shift+arrow by 0.10, so 0.71, 0.81,
    // 0.80, 0.70, 0.71. Home goes to 0, and Down at 0 stays at 0. End goes to 1, and both Delete
    // and Backspace go back to the default 0.7.
    const Step steps[] { { juce::KeyPress::upKey,        {},                                 0.71f },
                         { juce::KeyPress::upKey,        juce::ModifierKeys::shiftModifier,   0.81f },
                         { juce::KeyPress::downKey,      {},                                 0.80f },
                         { juce::KeyPress::leftKey,      juce::ModifierKeys::shiftModifier,   0.70f },
                         { juce::KeyPress::rightKey,     {},                                 0.71f },
                         { juce::KeyPress::homeKey,      {},                                 0.0f },
                         { juce::KeyPress::downKey,      {},                                 0.0f },
                         { juce::KeyPress::endKey,       {},                                 1.0f },
                         { juce::KeyPress::deleteKey,    {},                                 0.7f },
                         { juce::KeyPress::endKey,       {},                                 1.0f },
                         { juce::KeyPress::backspaceKey, {},                                 0.7f } };

    for (const auto& step : steps)
    {
        EXPECT_TRUE (press (step.key, step.modifiers));
        EXPECT_NEAR (valueOf (ParameterIndex::roomSize), step.expected, 1.0e-6f) << step.key;
    }

    // Eleven pairs for eleven steps, including Down at 0, which changed nothing but still made a
    // gesture.
    EXPECT_EQ (gestures.events, "[][][][][][][][][][][]");
    processor.getParameters()[ParameterIndex::roomSize]->removeListener (&gestures);

    // A key the window does not use goes on to the host.
    EXPECT_FALSE (press (' '));
    EXPECT_FALSE (press ('a'));
}

TEST_F (KeyboardAccess, EnterOnThePresetFieldOpensTheMenu)
{
    editor->getPresetSelector().grabKeyboardFocus();
    auto& desktop = juce::Desktop::getInstance();
    const auto windowsBefore = desktop.getNumComponents();

    EXPECT_TRUE (press (juce::KeyPress::returnKey));
    // The open menu shows up as a new desktop component within 2000 ms.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return desktop.getNumComponents() > windowsBefore; }, 2000));
}

TEST_F (KeyboardAccess, ScreenReadersSeeSlidersAndAPresetButton)
{
    auto& width = editor->getKnob (ParameterIndex::width);
    auto* handler = width.getAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::slider);
    EXPECT_EQ (handler->getTitle(), "Width");

    auto* value = handler->getValueInterface();
    ASSERT_NE (value, nullptr);
    EXPECT_FALSE (value->isReadOnly());
    // The default 0.8 reads as "80 %", and the range steps by 0.01 like the parameter.
    EXPECT_EQ (value->getCurrentValueAsString(), "80 %");
    EXPECT_DOUBLE_EQ (value->getRange().getInterval(), 0.01);

    GestureCounter gestures;
    processor.getParameters()[ParameterIndex::width]->addListener (&gestures);
    value->setValue (0.5);
    EXPECT_FLOAT_EQ (valueOf (ParameterIndex::width), 0.5f);
    EXPECT_EQ (value->getCurrentValueAsString(), "50 %");
    // Setting a value through the accessibility interface makes a single gesture.
    EXPECT_EQ (gestures.events, "[]");
    processor.getParameters()[ParameterIndex::width]->removeListener (&gestures);

    // A screen reader moves the keyboard there.
    handler->grabFocus();
    EXPECT_EQ (focused(), &width);

    auto* preset = editor->getPresetSelector().getAccessibilityHandler();
    ASSERT_NE (preset, nullptr);
    EXPECT_EQ (preset->getRole(), juce::AccessibilityRole::button);
    // "(none)" while no preset is loaded.
    EXPECT_EQ (preset->getTitle(), "Preset: (none)");

    auto& desktop = juce::Desktop::getInstance();
    const auto windowsBefore = desktop.getNumComponents();
    // The press action opens the same menu that Enter does.
    EXPECT_TRUE (preset->getActions().invoke (juce::AccessibilityActionType::press));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return desktop.getNumComponents() > windowsBefore; }, 2000));
}

TEST_F (KeyboardAccess, ScreenReadersSetValuesAsTextInEachKnobsOwnUnit)
{
    // The inverse of the readout, the number read in the knob's unit whether written or not;
    // the parameter keeps its 0.01 steps.
    // What it then reads back is the readout's text (the predelay at 500 ms in all before the
    // host gives a sample rate).
    struct Case { int index; const char* text; float expected; const char* shown; };
    // "25" without a unit is read as a percentage, and "250 %" is clamped to 100 %. For predelay,
    // 200 ms is 200 / 500 = 0.4. For -6 dB, 0.3928 snaps to 0.39, which reads back as (20^0.78 −
    // 1) / 19 ≈ 0.492, about −6.2 dB.
    const Case cases[] {
        { ParameterIndex::roomSize, "50 %",    0.5f,  "50 %" },
        { ParameterIndex::dryWet,   "25",      0.25f, "25 %" },
        { ParameterIndex::damping,  "100 %",   1.0f,  "100 %" },
        { ParameterIndex::width,    "250 %",   1.0f,  "100 %" },
        { ParameterIndex::predelay, "200 ms",  0.4f,  "200.0 ms" },
        { ParameterIndex::output,   "-6 dB",   0.39f, "-6.2 dB" },   // (20^(2 v) - 1) / 19 = 0.5 at v = 0.3928
        { ParameterIndex::output,   "0.0 dB",  0.5f,  "0.0 dB" },
        { ParameterIndex::output,   "-inf dB", 0.0f,  "-inf dB" },
    };

    for (const auto& c : cases)
    {
        auto* value = editor->getKnob (c.index).getAccessibilityHandler()->getValueInterface();
        value->setValueAsString (c.text);

        EXPECT_NEAR (valueOf (c.index), c.expected, 1.0e-6f) << c.text;
        EXPECT_EQ (value->getCurrentValueAsString(), juce::String (c.shown)) << c.text;
    }

    // Text that is not a number leaves the value as it is (the framework reads it as 0).
    for (const auto index : { (int) ParameterIndex::roomSize, (int) ParameterIndex::predelay, (int) ParameterIndex::output })
    {
        // Plain words, empty text, a unit alone, "inf" and a sign split from its number all leave
        // the value exactly as it was.
        for (const auto* text : { "loud", "", "dB", "inf", "- 6 dB" })
        {
            const auto before = valueOf (index);
            editor->getKnob (index).getAccessibilityHandler()->getValueInterface()->setValueAsString (text);
            EXPECT_EQ (valueOf (index), before) << parameterTable[(size_t) index].id << ": " << text;
        }
    }
}

TEST_F (KeyboardAccess, CtrlZTakesBackAndCtrlShiftZDoesAgainWhileAControlHasTheKeyboard)
{
    // Without the keyboard in the window, the host keeps its own Ctrl+Z.
    EXPECT_FALSE (press ('z', juce::ModifierKeys::commandModifier));

    ASSERT_TRUE (press (juce::KeyPress::tabKey));
    ASSERT_TRUE (press (juce::KeyPress::upKey));
    ASSERT_TRUE (press (juce::KeyPress::upKey));
    // Two Up presses take the room knob from 0.70 to 0.72.
    EXPECT_NEAR (valueOf (ParameterIndex::roomSize), 0.72f, 1.0e-5f);

    // One Ctrl+Z takes back both presses together.
    EXPECT_TRUE (press ('z', juce::ModifierKeys::commandModifier));
    EXPECT_NEAR (valueOf (ParameterIndex::roomSize), 0.7f, 1.0e-5f) << "the burst of two presses at once";
    // Ctrl+Shift+Z does both presses again.
    EXPECT_TRUE (press ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier));
    EXPECT_NEAR (valueOf (ParameterIndex::roomSize), 0.72f, 1.0e-5f);
}
