#include "editor/EditorLayout.h"
#include "editor/KeldorixAudioProcessorEditor.h"
#include "tests/MessageLoop.h"
#include "tests/ScopedHome.h"

#include <gtest/gtest.h>

#include <cstdlib>

// The plug-in window embedded in a window of our own framework, as the plug-in wrappers embed
// it, driven by a real pointer (xdotool, through the X server) under Xvfb with no window manager.
// This is a model of a host, not a host: what a real host does is checked in Ardour's own window
// (tests/ardour). It stays for what that check cannot show: the keyboard's way back where no
// window manager runs, that no control of ours keeps the keyboard after a click, that an unused
// key is reported unhandled, and that the parts of the window away from a closed menu or dialog
// are drawn again.

namespace
{
    juce::String run (const juce::String& command)
    {
        juce::ChildProcess process;

        if (! process.start (command))
            return {};

        const auto output = process.readAllProcessOutput();
        process.waitForProcessToFinish (10000);
        return output.trim();
    }

    /** The X window that holds the keyboard. */
    juce::String focusedWindow()
    {
        return run ("xdotool getwindowfocus");
    }

    juce::String windowOf (juce::Component& component)
    {
        return juce::String ((juce::pointer_sized_uint) component.getPeer()->getNativeHandle());
    }

    /** A key pressed and released as the keyboard does it, through the X server. */
    void typeKey (const juce::String& key)
    {
        run ("xdotool key " + key);
        runMessageLoopFor (300);
    }

    /** The keys a window was given. */
    struct KeyRecorder : public juce::KeyListener
    {
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override
        {
            keys.add (key.getTextDescription());
            return true;
        }

        juce::StringArray keys;
    };

    void clickAt (juce::Point<int> screenPosition)
    {
        run ("xdotool mousemove " + juce::String (screenPosition.x) + " " + juce::String (screenPosition.y) + " click 1");
        runMessageLoopFor (300);
    }

    /** Counts how often the part of the window under it is drawn. */
    struct PaintProbe : public juce::Component
    {
        PaintProbe() { setInterceptsMouseClicks (false, false); }
        void paint (juce::Graphics&) override { ++count; }
        int count = 0;
    };

    /** A host's window holding the keyboard, and the plug-in's window embedded in it. */
    class WindowInHost : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (std::getenv ("DISPLAY") == nullptr)
                GTEST_SKIP() << "needs a display (the test command runs this under Xvfb)";

            host.addKeyListener (&hostKeys);
            host.setBounds (0, 0, 964, 350);
            host.addToDesktop (0);
            host.setVisible (true);
            host.toFront (true);
            ASSERT_TRUE (runMessageLoopUntil ([&] { return focusedWindow() == windowOf (host); }, 5000));

            editor.reset (dynamic_cast<KeldorixAudioProcessorEditor*> (processor.createEditorIfNeeded()));
            ASSERT_NE (editor, nullptr);
            pluginWindow.addAndMakeVisible (*editor);
            pluginWindow.setBounds (editor->getLocalBounds());
            pluginWindow.addToDesktop (0, host.getPeer()->getNativeHandle());
            pluginWindow.setVisible (true);

            editor->addAndMakeVisible (probe);
            // Over no control, away from where the menu and the dialog open.
            probe.setBounds (20, 20, 100, 60);
            runMessageLoopFor (300);
        }

        void TearDown() override
        {
            juce::PopupMenu::dismissAllActiveMenus();

            if (editor != nullptr)
            {
                processor.editorBeingDeleted (editor.get());
                editor.reset();
            }

            pluginWindow.removeFromDesktop();
            host.removeKeyListener (&hostKeys);
            host.removeFromDesktop();
        }

        juce::Point<int> onScreen (juce::Rectangle<int> bounds) const
        {
            return bounds.getCentre() + pluginWindow.getScreenPosition();
        }

        ScopedHome home;
        KeldorixAudioProcessor processor;
        juce::Component host, pluginWindow;
        std::unique_ptr<KeldorixAudioProcessorEditor> editor;
        PaintProbe probe;
        KeyRecorder hostKeys;
    };
}

TEST_F (WindowInHost, AClickLeavesTheKeyboardWithTheHost)
{
    for (const auto& target : { EditorLayout::knobBounds[ParameterIndex::roomSize], EditorLayout::presetSelectorBounds,
                                juce::Rectangle<int> (20, 20, 10, 10) })
    {
        clickAt (onScreen (target));
        juce::PopupMenu::dismissAllActiveMenus();
        runMessageLoopFor (100);

        EXPECT_EQ (focusedWindow(), windowOf (host)) << target.toString();

        const auto* focused = juce::Component::getCurrentlyFocusedComponent();
        EXPECT_FALSE (focused != nullptr && pluginWindow.isParentOf (focused)) << target.toString();

        // A key reaching the plug-in window anyway is not used, so the wrapper passes it on.
        EXPECT_FALSE (pluginWindow.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::spaceKey))) << target.toString();
    }
}

TEST_F (WindowInHost, KeysGoToTheHostWithThePointerOverTheWindowUntilTabBringsThemIn)
{
    // X gives keys to the window under the pointer when that lies inside the window with the
    // keyboard: a window that takes them keeps the host's shortcuts, as Qt hosts showed.
    const auto background = onScreen ({ 20, 300, 10, 10 });
    const auto roomKnob = onScreen (EditorLayout::knobBounds[ParameterIndex::roomSize]);
    auto& room = *processor.getParameters()[ParameterIndex::roomSize];
    auto controlHasKeyboard = [&] { return pluginWindow.isParentOf (juce::Component::getCurrentlyFocusedComponent()); };

    const auto spaceReachesHost = [&] (const char* when)
    {
        hostKeys.keys.clear();
        typeKey ("space");
        EXPECT_EQ (hostKeys.keys.joinIntoString (","), "spacebar") << when;
    };

    run ("xdotool mousemove " + juce::String (background.x) + " " + juce::String (background.y));
    spaceReachesHost ("with the pointer resting over the window");

    clickAt (background);
    spaceReachesHost ("after a click on the background");

    run ("xdotool mousemove " + juce::String (roomKnob.x) + " " + juce::String (roomKnob.y) + " mousedown 1 mousemove_relative 0 -40 mouseup 1");
    runMessageLoopFor (300);
    spaceReachesHost ("after a knob drag");

    // Tab comes in from the pointer's place, keys then work the control, Escape gives them back;
    // also where a host has stored a time of its own on our window, older than its last focus
    // change (as Qt hosts do), which X would take to refuse the framework's request for focus.
    run ("xprop -id " + windowOf (pluginWindow) + " -f _NET_WM_USER_TIME 32c -set _NET_WM_USER_TIME 1");
    hostKeys.keys.clear();
    typeKey ("Tab");
    ASSERT_TRUE (runMessageLoopUntil (controlHasKeyboard, 2000)) << "Tab brings the keyboard in";
    const auto before = room.getValue();
    typeKey ("Up");
    EXPECT_GT (room.getValue(), before) << "a key works the control with the keyboard";
    EXPECT_TRUE (hostKeys.keys.isEmpty()) << hostKeys.keys.joinIntoString (",");

    typeKey ("Escape");
    EXPECT_FALSE (controlHasKeyboard());
    EXPECT_TRUE (runMessageLoopUntil ([&] { return focusedWindow() == windowOf (host); }, 2000)) << "Escape gives the X keyboard back";
    spaceReachesHost ("after Tab, then Escape");

    // Tab past the last control leaves too, and so does Shift+Tab before the first.
    const auto controls = editor->createKeyboardFocusTraverser()->getAllComponents (editor.get());
    for (size_t control = 0; control < controls.size(); ++control)
        typeKey ("Tab");

    ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), controls.back());
    typeKey ("Tab");
    EXPECT_FALSE (controlHasKeyboard());
    EXPECT_TRUE (runMessageLoopUntil ([&] { return focusedWindow() == windowOf (host); }, 2000)) << "Tab past the last control";
    spaceReachesHost ("after Tab past the last control");

    typeKey ("Tab");
    typeKey ("shift+Tab");
    EXPECT_FALSE (controlHasKeyboard());
    spaceReachesHost ("after Shift+Tab before the first control");

    // Shift+Tab comes in at the last control.
    typeKey ("shift+Tab");
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), controls.back()) << "Shift+Tab from the host";
}

TEST_F (WindowInHost, TheWholeWindowIsDrawnAgainWhenTheMenuOrADialogCloses)
{
    // The probe lies away from the menu and the dialog: only drawing the whole window reaches it.
    auto& desktop = juce::Desktop::getInstance();
    const auto windowsBefore = desktop.getNumComponents();
    clickAt (onScreen (EditorLayout::presetSelectorBounds));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return desktop.getNumComponents() > windowsBefore; }, 2000)) << "the menu opens";
    runMessageLoopFor (200);
    probe.count = 0;

    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    EXPECT_TRUE (runMessageLoopUntil ([&] { return probe.count > 0; }, 2000)) << "after the menu";

    processor.loadPreset ({});
    juce::FileChooserDialogBox* dialog = nullptr;
    ASSERT_TRUE (runMessageLoopUntil ([&]
    {
        dialog = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent());
        return dialog != nullptr;
    }, 5000));
    runMessageLoopFor (200);
    probe.count = 0;

    dialog->exitModalState (0);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return probe.count > 0; }, 2000)) << "after the dialog";
}

TEST_F (WindowInHost, TheButtonsLightUnderThePointerAndFadeWhenThereIsNothingToDo)
{
    // The buttons' row for the reviewer, at 1 and 2: as it opens (undo and redo faded), with the
    // pointer over A/B, and with something to undo.
    const auto row = EditorLayout::compareBounds.getUnion (EditorLayout::redoBounds).getUnion (EditorLayout::presetDisplayBounds).expanded (4);
    const auto keep = [&] (const juce::String& state)
    {
        for (const auto scale : { 1.0f, 2.0f })
        {
            const auto image = editor->createComponentSnapshot (row, true, scale);
            const auto file = juce::File (KELDORIX_REVIEW_FOLDER).getChildFile ("buttons-" + state + "-" + juce::String ((int) scale) + "x.png");
            file.deleteFile();
            juce::FileOutputStream out (file);
            juce::PNGImageFormat().writeImageToStream (image, out);
        }

        return editor->createComponentSnapshot (EditorLayout::compareBounds);
    };

    auto& compare = editor->getCompareButton();
    run ("xdotool mousemove 900 330");
    runMessageLoopFor (300);
    const auto away = keep ("normal-undo-disabled");

    run ("xdotool mousemove " + juce::String (onScreen (EditorLayout::compareBounds).x) + " " + juce::String (onScreen (EditorLayout::compareBounds).y));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return compare.isMouseOver(); }, 2000));
    runMessageLoopFor (100);
    const auto over = keep ("hover-ab");

    auto lit = 0;
    for (int y = 0; y < away.getHeight(); ++y)
        for (int x = 0; x < away.getWidth(); ++x)
            lit += away.getPixelAt (x, y) != over.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (lit, 10) << "A/B lights up under the pointer";

    run ("xdotool mousemove 900 330");
    processor.getParameters()[ParameterIndex::roomSize]->beginChangeGesture();
    processor.beginWindowChange();
    processor.getParameters()[ParameterIndex::roomSize]->setValueNotifyingHost (0.2f);
    processor.getParameters()[ParameterIndex::roomSize]->endChangeGesture();
    processor.endWindowChange();
    processor.timerCallback();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return editor->getUndoButton().isEnabled(); }, 2000));
    keep ("normal-undo-enabled");
}

TEST_F (WindowInHost, TheFileDialogsOpenOverTheWindowInAFrameOfTheirOwn)
{
    // The framework's own file dialogs open at the centre of the screen without a title bar,
    // which the user cannot move them by.
    for (const auto& [title, open] : { std::pair<juce::String, std::function<void()>> { "Load preset...", [&] { processor.loadPreset ({}); } },
                                       { "Save preset as...", [&] { processor.savePresetAs(); } } })
    {
        open();
        juce::FileChooserDialogBox* dialog = nullptr;
        ASSERT_TRUE (runMessageLoopUntil ([&]
        {
            dialog = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent());
            return dialog != nullptr;
        }, 5000)) << title;

        EXPECT_EQ (dialog->getName(), title);
        EXPECT_NE (dialog->getPeer()->getStyleFlags() & juce::ComponentPeer::windowHasTitleBar, 0) << title;
        EXPECT_NEAR (dialog->getScreenBounds().getCentreX(), pluginWindow.getScreenBounds().getCentreX(), 2) << title;
        EXPECT_TRUE (dialog->getScreenBounds().intersects (pluginWindow.getScreenBounds())) << title;

        dialog->exitModalState (0);
        runMessageLoopFor (200);
    }
}

TEST_F (WindowInHost, AMenuClosedByPuttingTheKeyboardInAnotherWindowLeavesItThere)
{
    // Another program's window; then our menu, open, and the keyboard put in that window (as a
    // click there does), which closes the menu. Taking the keyboard back to the host would send
    // what the user types there to the host's shortcuts.
    juce::ChildProcess other;
    ASSERT_TRUE (other.start ("xmessage -title keldorix-other-window -geometry +1100+600 other"));
    juce::String otherWindow;
    ASSERT_TRUE (runMessageLoopUntil ([&]
    {
        otherWindow = run ("xdotool search --name ^keldorix-other-window$").upToFirstOccurrenceOf ("\n", false, false);
        return otherWindow.isNotEmpty();
    }, 5000));

    auto& desktop = juce::Desktop::getInstance();
    const auto windowsBefore = desktop.getNumComponents();
    clickAt (onScreen (EditorLayout::presetSelectorBounds));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return desktop.getNumComponents() > windowsBefore; }, 2000)) << "the menu opens";
    runMessageLoopFor (200);

    run ("xdotool windowfocus " + otherWindow);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return desktop.getNumComponents() == windowsBefore; }, 2000)) << "the menu closes";
    runMessageLoopFor (500);
    EXPECT_EQ (focusedWindow(), otherWindow);

    other.kill();
}
