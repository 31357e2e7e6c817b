/*
 * Tests the plug-in window and its preset menu. The window's size and resize limits, knob
 * positions and values, automation from another thread, knob gestures with double-click reset, and
 * closing with a change message still queued are covered. The preset selector's text colour and
 * menu contents and the look-and-feel's popup drawing are checked as well. Menus are compared as
 * joined strings built by describe, so order, ticks and enabled state are checked together.
 * Colours are read from rendered snapshots.
 */
#include "editor/EditorLayout.h"
#include "editor/KeldorixAudioProcessorEditor.h"
#include "editor/PictureLookAndFeel.h"
#include "presets/PresetFolder.h"
#include "tests/EditorTestHelpers.h"
#include "tests/OpenEditor.h"
#include "tests/MessageLoop.h"
#include "tests/ScopedHome.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    // Records a gesture's start as "[" and its end as "]", so one drag and one double-click give
    // "[][]".
    struct GestureCounter : public juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override { events += starting ? "[" : "]"; }
        std::string events;
    };

    juce::Image render (juce::Component& component)
    {
        return component.createComponentSnapshot (component.getLocalBounds(), false);
    }

    /** The text colour of a rendered component: its most opaque pixel, without the alpha. */
    juce::Colour textColour (const juce::Image& image)
    {
        // Starts from transparent black and keeps the first pixel of highest alpha; alpha is then
        // set to 255, so comparisons see only the colour.
        juce::Colour best (0x00000000);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > best.getAlpha())
                    best = image.getPixelAt (x, y);
        return best.withAlpha ((juce::uint8) 255);
    }
}

TEST (Editor, OpensAtItsFixedSizeWithTheControlsInPlaceAndTheCurrentValues)
{
    ScopedHome home;
    KeldorixAudioProcessor processor;
    EXPECT_TRUE (processor.hasEditor());

    // A different value per parameter, so a knob showing another parameter's value fails.
    const std::array<float, numParameters> values { 0.11f, 0.22f, 0.33f, 0.44f, 0.55f, 0.66f };
    for (const auto& info : parameterTable)
        processor.getParameters()[info.index]->setValueNotifyingHost (values[(size_t) info.index]);

    OpenEditor open (processor);
    auto& editor = *open.editor;

    // 100 % with nothing remembered; sizable from 75 % to 200 % in its proportions.
    EXPECT_EQ (editor.getWidth(), 964);
    EXPECT_EQ (editor.getHeight(), 350);
    EXPECT_TRUE (editor.isResizable());
    auto* constrainer = editor.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 723);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1928);
    EXPECT_EQ (constrainer->getMaximumHeight(), 700);
    // 723 is 964 × 0.75 exactly, and 1928 × 700 is twice 964 × 350; the ratio keeps every size in
    // those proportions.
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 964.0 / 350.0);

    // Where the layout says, which the artwork tests check against the painted knobs.
    ASSERT_EQ (editor.getNumKnobs(), numParameters);
    for (int i = 0; i < numParameters; ++i)
    {
        EXPECT_EQ (editor.getKnob (i).getBounds(), EditorLayout::knobBounds[(size_t) i]) << i;
        // Compared exactly, before any message loop runs, so the knobs must take their values on
        // construction.
        EXPECT_EQ (editor.getKnob (i).getValue(), values[(size_t) i]) << "shown at once: " << i;
    }

    EXPECT_EQ (editor.getPresetSelector().getBounds(), EditorLayout::presetSelectorBounds);
    juce::SharedResourcePointer<PictureLookAndFeel> look;
    // The window uses the shared instance itself, not a copy of its own.
    EXPECT_EQ (&editor.getLookAndFeel(), &look.get());
}

TEST (Editor, AutomationFromAnotherThreadMovesTheKnob)
{
    ScopedHome home;
    KeldorixAudioProcessor processor;
    OpenEditor open (processor);

    std::thread automation ([&] { processor.getParameters()[ParameterIndex::damping]->setValueNotifyingHost (0.9f); });
    automation.join();

    // Allows 200 ms for the write on the other thread to reach the knob through the message loop.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return open.editor->getKnob (ParameterIndex::damping).getValue() == 0.9f; }, 200));
}

TEST (Editor, KnobsWriteClampedValuesAsGesturesAndDoubleClicksReset)
{
    ScopedHome home;
    KeldorixAudioProcessor processor;
    OpenEditor open (processor);
    auto& width = open.editor->getKnob (ParameterIndex::width);
    auto* parameter = processor.getParameters()[ParameterIndex::width];

    GestureCounter gestures;
    parameter->addListener (&gestures);

    // A drag far past the top sets exactly 1.
    const juce::Point<int> centre { 28, 28 };
    width.mouseDown (mouseEvent (width, centre));
    // 1000 pixels up is far past the knob's travel; the value must clamp to exactly 1.0.
    width.mouseDrag (mouseEvent (width, centre.translated (0, -1000)));
    width.mouseUp (mouseEvent (width, centre.translated (0, -1000)));
    EXPECT_EQ (parameter->getValue(), 1.0f);

    // A double-click sets the default of 0.8.
    width.mouseDown (mouseEvent (width, centre, juce::ModifierKeys::leftButtonModifier, 2));
    width.mouseDoubleClick (mouseEvent (width, centre, juce::ModifierKeys::leftButtonModifier, 2));
    width.mouseUp (mouseEvent (width, centre, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_FLOAT_EQ (parameter->getValue(), 0.8f);

    // One gesture for the drag and one for the reset, each begun and ended once.
    EXPECT_EQ (gestures.events, "[][]");
    parameter->removeListener (&gestures);

    // Both the knob and the value in use end on the reset value.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return width.getValue() == processor.getValueInUse (ParameterIndex::width); }, 200));
}

TEST (Editor, ClosingWithAChangeOnItsWayCallsNothingOnTheClosedEditor)
{
    ScopedHome home;
    KeldorixAudioProcessor processor;

    // Another listener of the processor's change messages sees each message arrive after the
    // editor that it was also meant for has gone (under AddressSanitizer, a call on the closed
    // editor would stop the run).
    struct Counter : public juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    } counter;
    // Added before any editor exists and kept across all 20 rounds, so it is the listener that is
    // still there when the messages arrive.
    processor.addChangeListener (&counter);

    for (int i = 0; i < 20; ++i)
    {
        OpenEditor open (processor);
        processor.getParameters()[ParameterIndex::output]->setValueNotifyingHost ((float) i / 20.0f);
        processor.timerCallback(); // the change message is now on its way
        // Closed before the loop runs, so each message is delivered only after its editor has
        // gone.
        open.close();
        // A count of exactly i + 1 shows that this round's message arrived.
        EXPECT_TRUE (runMessageLoopUntil ([&] { return counter.count == i + 1; }, 1000)) << i;
    }

    processor.removeChangeListener (&counter);
}

TEST (PresetSelector, ShowsTheCurrentFileOrNoneAndTheMenuFollowsTheFolder)
{
    ScopedHome home;
    KeldorixAudioProcessor processor; // installs the factory presets
    OpenEditor open (processor);
    auto& selector = open.editor->getPresetSelector();

    const juce::StringArray commands { "Undo (off)", "Redo (off)", "-", "Switch to B", "Copy A to B", "-", "Previous preset", "Next preset", "-",
                                       "Reset", "-", "Load ...", "Save (off)", "Save as ...", "-" };
    auto menu = selector.createMenu();
    // Fixed commands, one submenu per preset folder, a separator and "Window size"; with no file
    // loaded, "Save" is off.
    EXPECT_EQ (describe (menu).joinIntoString ("|"), commands.joinIntoString ("|") + "|Insert/|Send/|-|Window size/");
    // 100 % is ticked, as nothing has been remembered in this home folder.
    EXPECT_EQ (describe (*submenu (menu, "Window size")).joinIntoString ("|"), "75 %|100 % [x]|125 %|150 %|175 %|200 %");
    EXPECT_EQ (describe (*submenu (menu, "Insert")).joinIntoString ("|"),
               "Acoustic|Another world|Artificial vibe|Async Ooze|Away from me|Bathroom|Crystal Angel|Drums|Massive|Moonlight|Muffled");
    // "(none)" in grey, with red about 0x80 within 2.
    EXPECT_NEAR (textColour (render (selector)).getRed(), 0x80, 2) << "(none) in grey";

    processor.loadPreset (getPresetFolder().getChildFile ("Insert/Acoustic.rvp").getFullPathName());
    // A loaded file's name is drawn in white.
    EXPECT_EQ (textColour (render (selector)), juce::Colours::white);

    menu = selector.createMenu();
    EXPECT_TRUE (describe (menu).contains ("Save"));
    EXPECT_TRUE (describe (*submenu (menu, "Insert")).contains ("Acoustic [x]"));

    // The current file deleted on disk: "(none)" again, and "Save" off.
    getPresetFolder().getChildFile ("Insert/Acoustic.rvp").deleteFile();
    EXPECT_NEAR (textColour (render (selector)).getRed(), 0x80, 2);
    EXPECT_TRUE (describe (selector.createMenu()).contains ("Save (off)"));
}

TEST (PresetSelector, MenuListsFoldersSortedAndSafely)
{
    ScopedHome home;
    const auto folder = getPresetFolder();
    folder.createDirectory(); // an existing folder: no factory presets

    KeldorixAudioProcessor processor;
    OpenEditor open (processor);
    auto& selector = open.editor->getPresetSelector();

    const juce::String commands ("Undo (off)|Redo (off)|-|Switch to B|Copy A to B|-|Previous preset|Next preset|-|Reset|-|Load ...|Save (off)|Save as ...|-|");
    // An empty folder gives one disabled "(empty)" entry in place of presets.
    EXPECT_EQ (describe (selector.createMenu()).joinIntoString ("|"), commands + "(empty) (off)|-|Window size/");

    // Only names ending exactly in .rvp are listed: "notes.txt" and "Plate.RVP.bak" are not, and
    // the hidden ".hidden.rvp" is left out too.
    for (const auto* name : { "Room 10.rvp", "Room 2.rvp", "room 3.rvp", "Big.Rooms.rvp", "notes.txt", ".hidden.rvp", "Plate.RVP.bak" })
        folder.getChildFile (name).replaceWithText ("x");

    folder.getChildFile ("Empty").createDirectory();
    folder.getChildFile ("Big.Rooms").createDirectory();
    folder.getChildFile (".secret").createDirectory();
    folder.getChildFile (".secret/Hidden.rvp").replaceWithText ("x");
    folder.getChildFile ("Loop").createDirectory();
    folder.getChildFile ("Loop/back").createSymbolicLink (folder, true);

    const auto menu = selector.createMenu();
    EXPECT_EQ (describe (menu).joinIntoString ("|"),
               commands + "Big/|Empty/|Loop/|Big.Rooms|Room 2|room 3|Room 10|-|Window size/");
    EXPECT_EQ (describe (*submenu (menu, "Empty")).joinIntoString ("|"), "(empty) (off)");

    // The link back to the top is left out, so the tree ends.
    EXPECT_EQ (describe (*submenu (menu, "Loop")).joinIntoString ("|"), "(empty) (off)");
}

TEST (PresetMenuLook, TranslucentBackgroundOutlineAndItemColours)
{
    juce::SharedResourcePointer<PictureLookAndFeel> look;
    juce::Image image (juce::Image::ARGB, 100, 60, true);

    {
        juce::Graphics g (image);
        look->drawPopupMenuBackground (g, 100, 60);
    }

    // The centre is black at alpha 0xb2, and the brighter left edge is the outline.
    EXPECT_EQ (image.getPixelAt (50, 30).getAlpha(), 0xb2);
    EXPECT_EQ (image.getPixelAt (50, 30).getBrightness(), 0.0f);
    EXPECT_GT (image.getPixelAt (0, 30).getBrightness(), image.getPixelAt (50, 30).getBrightness());

    EXPECT_EQ (look->getPopupMenuFont().getHeight(), 14.0f);
    // A transparent background colour, so only what drawPopupMenuBackground paints is seen.
    EXPECT_EQ (look->findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0x00000000));

    // A disabled item in white at half alpha; a highlighted one on its colour, inset by a pixel.
    juce::Image items (juce::Image::ARGB, 200, 18, true);
    {
        juce::Graphics g (items);
        // An inactive, unhighlighted item; the row of I's gives solid strokes, so the highest
        // alpha is that of the text colour itself.
        look->drawPopupMenuItem (g, { 0, 0, 200, 18 }, false, false, false, false, false, "(empty) IIIIII", {}, nullptr, nullptr);
    }
    auto maxAlpha = 0;
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 18; ++y)
            maxAlpha = juce::jmax (maxAlpha, (int) items.getPixelAt (x, y).getAlpha());
    EXPECT_NEAR (maxAlpha, 0x80, 2);

    juce::Image highlighted (juce::Image::ARGB, 200, 18, true);
    {
        juce::Graphics g (highlighted);
        // Active and highlighted with no text. The centre shows the highlight colour, while the
        // top row stays transparent because the fill is inset by one pixel.
        look->drawPopupMenuItem (g, { 0, 0, 200, 18 }, false, true, true, false, false, "", {}, nullptr, nullptr);
    }
    EXPECT_EQ (highlighted.getPixelAt (100, 9), juce::Colour (0xff181f22));
    EXPECT_EQ (highlighted.getPixelAt (100, 0).getAlpha(), 0);
}
