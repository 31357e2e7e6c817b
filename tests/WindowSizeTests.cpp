/*
 * Tests how the editor window's size is chosen, stored and held to its proportions at a base size
 * of 964 by 350. A chosen scale goes into the processor's saved state, and separately into a
 * settings file on the machine that only new instances with no size in their state read. Sizes set
 * by a host, by the corner grip or by a constrainer are pulled back to the proportions and to 75 %
 * to 200 %. Each test opens editors through OpenEditor under a ScopedHome, which keeps the
 * machine's settings file apart from other tests.
 */
#include "editor/HostWindowSizing.h"
#include "editor/KeldorixAudioProcessorEditor.h"
#include "editor/WindowSizeSettings.h"
#include "presets/TreeNames.h"
#include "presets/TreeStream.h"
#include "tests/EditorTestHelpers.h"
#include "tests/OpenEditor.h"
#include "tests/PresetFiles.h"
#include "tests/MessageLoop.h"
#include "tests/ScopedHome.h"

#include <gtest/gtest.h>

// The window's size: chosen from 75 % to 200 %, saved with the state, remembered on the machine.

namespace
{

    // Builds a saved state from a fresh processor with damping at 0.9, then renames it "Kept" and
    // writes the given value as its window scale, so a test can tell a bad scale apart from the
    // rest of the state surviving.
    juce::MemoryBlock stateWithScale (const juce::var& scale)
    {
        KeldorixAudioProcessor source;
        source.getParameters()[ParameterIndex::damping]->setValueNotifyingHost (0.9f);
        const auto state = stateOf (source);
        auto tree = readTreeFromData (state.getData(), state.getSize());
        tree.setProperty (TreeNames::name, "Kept", nullptr);
        tree.setProperty (TreeNames::windowScale, scale, nullptr);
        juce::MemoryOutputStream stream;
        tree.writeToStream (stream);
        return stream.getMemoryBlock();
    }
}

TEST (WindowSize, IsSavedWithTheStateAndRestoredWithIt)
{
    ScopedHome home;
    KeldorixAudioProcessor source, target;

    {
        OpenEditor window (source);
        // 1.5 times 964 by 350 gives 1446 by 525.
        window.editor->setWindowScale (1.5f);
        EXPECT_EQ (window.editor->getWidth(), 1446);
        EXPECT_EQ (window.editor->getHeight(), 525);
    }

    // The state is taken after the editor has closed, so the scale must outlive the editor within
    // the processor.
    const auto state = stateOf (source);
    target.setStateInformation (state.getData(), (int) state.getSize());
    OpenEditor window (target);
    EXPECT_EQ (window.editor->getWidth(), 1446);

    // Closed and opened again, the same size.
    OpenEditor again (source);
    EXPECT_EQ (again.editor->getWidth(), 1446);
}

TEST (WindowSize, AStateAt100PercentIsTheStateOfBeforeAndOneWithoutASizeOpensAt100)
{
    ScopedHome home;
    KeldorixAudioProcessor source;
    const auto before = stateOf (source);

    {
        OpenEditor window (source);   // at 100 %: nothing changes in the state
    }

    // Opening at 100 % must add no size property, so states saved before window sizing existed
    // compare equal byte for byte.
    EXPECT_EQ (stateOf (source), before);

    WindowSizeSettings::save (1.25f);   // the machine's choice is for new instances only
    KeldorixAudioProcessor target;
    target.setStateInformation (before.getData(), (int) before.getSize());
    OpenEditor window (target);
    EXPECT_EQ (window.editor->getWidth(), 964);
}

TEST (WindowSize, ADamagedSizeOpensAt100PercentWithTheRestOfTheStateIntact)
{
    ScopedHome home;

    // Negative, huge, zero, a string and 0.5 (below the 75 % floor) must each open at 964 wide
    // while damping and the name still come through.
    for (const auto& scale : { juce::var (-1.0), juce::var (10000.0), juce::var (0.0), juce::var ("large"), juce::var (0.5) })
    {
        KeldorixAudioProcessor target;
        const auto state = stateWithScale (scale);
        target.setStateInformation (state.getData(), (int) state.getSize());

        OpenEditor window (target);
        EXPECT_EQ (window.editor->getWidth(), 964) << scale.toString();
        EXPECT_NEAR (target.getParameters()[ParameterIndex::damping]->getValue(), 0.9f, 1.0e-6f) << scale.toString();
        EXPECT_EQ (target.getPresetSnapshot().name, "Kept") << scale.toString();
    }
}

TEST (WindowSize, ANewInstanceOpensAtTheSizeLastChosenOnThisMachine)
{
    ScopedHome home;
    // The cases run in order on one file; the folder case leaves a directory, which the next
    // case's deleteRecursively removes before saving.
    const auto settingsFile = WindowSizeSettings::options().getDefaultFile();

    struct Case { const char* what; std::function<void()> prepare; int width; };
    const Case cases[] {
        { "no settings file",           [&] { settingsFile.deleteRecursively(); }, 964 },
        { "a damaged file",             [&] { settingsFile.getParentDirectory().createDirectory(); settingsFile.replaceWithText ("<?xml <<< not"); }, 964 },
        { "an absurd size in it",       [&] { WindowSizeSettings::save (10000.0f); }, 964 },
        { "a folder where the file is", [&] { settingsFile.deleteFile(); settingsFile.createDirectory(); }, 964 },
        { "150 % saved",                [&] { settingsFile.deleteRecursively(); WindowSizeSettings::save (1.5f); }, 1446 },
    };

    for (const auto& c : cases)
    {
        c.prepare();
        KeldorixAudioProcessor processor;
        OpenEditor window (processor);
        EXPECT_EQ (window.editor->getWidth(), c.width) << c.what;
    }

    // A size chosen in a window is remembered once it settles, with the window still open (some
    // hosts keep a closed window's view), and new windows open at it; a window that opens at the
    // size saved in its state changes nothing.
    settingsFile.deleteRecursively();
    KeldorixAudioProcessor chooser;
    OpenEditor chosen (chooser);
    chosen.editor->setWindowScale (1.25f);
    // The machine setting is written only after the size settles, so the test waits on the message
    // loop instead of reading it at once.
    EXPECT_TRUE (runMessageLoopUntil ([] { return WindowSizeSettings::load() == 1.25f; }));

    {
        KeldorixAudioProcessor other;
        OpenEditor window (other);
        // 1.25 times 964 gives 1205, the machine's choice for a new instance.
        EXPECT_EQ (window.editor->getWidth(), 1205);

        KeldorixAudioProcessor restored;
        const auto state = stateWithScale (1.5);
        restored.setStateInformation (state.getData(), (int) state.getSize());
        OpenEditor project (restored);
        EXPECT_EQ (project.editor->getWidth(), 1446);
        // Waiting 800 ms lets any pending save happen; the machine setting must stay 1.25, showing
        // that a size restored from a state is not written to the machine.
        runMessageLoopFor (800);
        EXPECT_FLOAT_EQ (WindowSizeSettings::load(), 1.25f);
    }

    // A window closed before its size settles remembers it as it closes.
    {
        KeldorixAudioProcessor processor;
        OpenEditor window (processor);
        window.editor->setWindowScale (0.75f);
    }

    // The editor closed within its own block straight after choosing 0.75, so this value can only
    // come from the save made as it closed.
    EXPECT_FLOAT_EQ (WindowSizeSettings::load(), 0.75f);
}

TEST (WindowSize, SizesKeepTheProportionsAndDragsKeepTheirFeel)
{
    ScopedHome home;
    KeldorixAudioProcessor processor;
    OpenEditor window (processor);
    auto& editor = *window.editor;

    // A host's size snaps to the proportions within 75 % to 200 %.
    auto* constrainer = editor.getConstrainer();
    juce::Rectangle<int> bounds (0, 0, 1300, 300);
    // The four flags say only the bottom and right edges move, as a host dragging the window's
    // corner would; 1300 by 300 is far wider than 964 by 350 and must be brought back to that
    // ratio.
    constrainer->checkBounds (bounds, editor.getBounds(), {}, false, false, true, true);
    EXPECT_NEAR ((double) bounds.getWidth() / bounds.getHeight(), 964.0 / 350.0, 0.01);
    bounds = { 0, 0, 5000, 5000 };
    constrainer->checkBounds (bounds, editor.getBounds(), {}, false, false, true, true);
    // 1928 is 200 % of 964, the largest width allowed.
    EXPECT_LE (bounds.getWidth(), 1928);

    // The same movement over the picture moves a knob as far at 200 % as at 100 %: twice the
    // pixels on the screen.
    float moved[2] {};
    for (const auto scale : { 1.0f, 2.0f })
    {
        editor.setWindowScale (scale);
        auto& knob = editor.getKnob (ParameterIndex::roomSize);
        float last = 0.0f;
        // The callback only records the proposed value, so the knob's own value stays where it was
        // and the difference below is the drag's effect alone.
        knob.onValueChange = [&last] (float proposed) { last = proposed; };
        const auto centre = knob.getLocalBounds().getCentre();
        knob.mouseDown (mouseEvent (knob, centre));
        // The drag is in the knob's local coordinates, 40 up at each scale; both scales must yield
        // the same 0.1 change.
        knob.mouseDrag (mouseEvent (knob, centre + juce::Point<int> (0, -40)));
        knob.mouseUp (mouseEvent (knob, centre + juce::Point<int> (0, -40)));
        // Index 0 holds the 100 % result and index 1 the 200 % one.
        moved[scale > 1.0f ? 1 : 0] = last - knob.getValue();
    }

    EXPECT_NEAR (moved[0], 0.1f, 1.0e-5f);
    EXPECT_NEAR (moved[1], 0.1f, 1.0e-5f);
}

TEST (WindowSize, LargerWindowsAreDrawnFromTheDoubleSizePicture)
{
    ScopedHome home;
    KeldorixAudioProcessor processor;
    OpenEditor window (processor);
    auto& editor = *window.editor;
    juce::SharedResourcePointer<PictureLookAndFeel> look;   // the window's own, while it is open
    const auto& doubleSize = look->getDoubleSizeBackgroundImage();

    for (const auto scale : { 0.75f, 1.5f, 2.0f })
    {
        editor.setWindowScale (scale);
        const auto shot = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
        EXPECT_EQ (shot.getWidth(), juce::roundToInt (964 * scale));
       #ifdef KELDORIX_REVIEW_FOLDER
        juce::PNGImageFormat png;
        juce::FileOutputStream out (juce::File (KELDORIX_REVIEW_FOLDER).getChildFile ("editor-" + juce::String (juce::roundToInt (scale * 100)) + ".png"));
        // FileOutputStream appends to an existing file, so it is rewound and truncated to replace
        // an earlier picture.
        out.setPosition (0);
        out.truncate();
        png.writeImageToStream (shot, out);
       #endif

        if (scale == 2.0f)
        {
            // The room size knob's ring, pixel for pixel the double-size picture's.
            int differing = 0;
            // The region is the knob's 98 by 98 square at 200, 129 in base coordinates, doubled: x
            // 400 to 595 and y 258 to 453 in the 200 % snapshot.
            for (int y = 2 * 129; y < 2 * (129 + 98); ++y)
                for (int x = 2 * 200; x < 2 * (200 + 98); ++x)
                    if (std::abs (shot.getPixelAt (x, y).getBrightness() - doubleSize.getPixelAt (x, y).getBrightness()) > 0.02f)
                        ++differing;

            // Only the pointer, drawn over the ring, differs.
            EXPECT_LT (differing, 2 * 98 * 2 * 98 / 10);
        }
    }
}

TEST (WindowSize, TheLv2IsSizedByItsGripAndMenuButNotByTheHost)
{
    ScopedHome home;
    WindowSizeSettings::save (1.5f);

    // The wrapper type is set only around this one construction and reset at once, so processors
    // made later are not taken for LV2 ones.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_LV2);
    KeldorixAudioProcessor processor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    OpenEditor window (processor);
    auto& editor = *window.editor;

    // What the LV2 bundle's description tells hosts: the user may not size the host's window.
    EXPECT_FALSE (editor.isResizable());
    // With no state size, the machine's saved 1.5 gives 1446.
    EXPECT_EQ (editor.getWidth(), 1446);

    auto hasGrip = false;
    for (auto* child : editor.getChildren())
        hasGrip = hasGrip || dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr;
    EXPECT_TRUE (hasGrip);

    const auto menu = editor.getPresetSelector().createMenu();
    ASSERT_NE (submenu (menu, "Window size"), nullptr);
    // The submenu's description marks the current scale, here the 150 % from the machine's
    // settings.
    EXPECT_TRUE (describe (*submenu (menu, "Window size")).contains ("150 % [x]"));
    editor.setWindowScale (0.75f);
    EXPECT_EQ (editor.getWidth(), 723);
    // 0.75 times 350 is 262.5, expected here as 262; 0.75 times 964 is 723.
    EXPECT_EQ (editor.getHeight(), 262);
}

TEST (WindowSize, HostsThatCannotFollowBothWaysDoNotSizeTheWindow)
{
    using W = juce::AudioProcessor::WrapperType;
    struct Case { W format; const char* host; bool hostMaySize; };
    // The answer depends on the format and on the host's name: both Ardour names and jalv are
    // refused, the other hosts allowed.
    const Case cases[] {
        { W::wrapperType_VST3,       "REAPER",           true },
        { W::wrapperType_VST3,       "pluginval",        true },
        { W::wrapperType_VST3,       "ardour-7.3.0~ds0", false },  // Debian's Ardour
        { W::wrapperType_VST3,       "Ardour8.exe",      false },
        { W::wrapperType_AudioUnit,  "Logic Pro X",      true },
        { W::wrapperType_Standalone, "Keldorix",         true },
        { W::wrapperType_LV2,        "ardour-7.3.0~ds0", false },
        { W::wrapperType_LV2,        "jalv.gtk3",        false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (hostMaySizeWindow (c.format, c.host), c.hostMaySize) << c.host;
}

TEST (WindowSize, TheCornerGripShowsNearThePointerGrowsWithTheWindowAndSizesItInProportion)
{
    ScopedHome home;
    KeldorixAudioProcessor processor;
    OpenEditor window (processor);
    auto& editor = *window.editor;
    auto& grip = editor.getGrip();
    juce::SharedResourcePointer<PictureLookAndFeel> look;   // the window's own, while it is open
    const auto& doubleSize = look->getDoubleSizeGripImage();

    for (const auto scale : { 1.0f, 2.0f })
    {
        editor.setWindowScale (scale);
        // The grip's side is 18 pixels at 100 % and 36 at 200 %, always set in the bottom right
        // corner.
        const auto side = juce::roundToInt (18 * scale);
        EXPECT_EQ (grip.getBounds(), juce::Rectangle<int> (editor.getWidth() - side, editor.getHeight() - side, side, side));

        // Hidden while the pointer is elsewhere, shown within three grips of the corner.
        const auto corner = editor.getLocalBounds().getBottomRight();
        grip.pointerMovedTo (editor.getLocalBounds().getCentre());
        EXPECT_FALSE (grip.isShown());
        const auto hidden = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
        // 3 times 18 less 2 is 52 pixels up and left of the corner at 100 %, just inside the
        // three-grip distance.
        grip.pointerMovedTo (corner - juce::Point<int> (3 * side - 2, 3 * side - 2));
        EXPECT_TRUE (grip.isShown());
        const auto shown = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
        grip.pointerMovedTo (corner + juce::Point<int> (5, 5));
        EXPECT_FALSE (grip.isShown()) << "outside the window";
        // Back inside the distance, so the grip is shown again before the next scale is tried.
        grip.pointerMovedTo (corner - juce::Point<int> (3 * side - 2, 3 * side - 2));

        // What shows is the grip picture over the window: at 200 %, the double-size one.
        auto expected = hidden.createCopy();
        {
            juce::Graphics g (expected);
            const auto& picture = scale > 1.0f ? doubleSize : look->getGripImage();
            g.drawImage (picture, grip.getBounds().toFloat());
        }

        int differing = 0;
        for (int y = grip.getY(); y < grip.getBottom(); ++y)
            for (int x = grip.getX(); x < grip.getRight(); ++x)
                if (shown.getPixelAt (x, y) != expected.getPixelAt (x, y))
                    ++differing;

        // Every pixel inside the grip must match exactly, which holds only if the grip is drawn
        // from the picture for that scale.
        EXPECT_EQ (differing, 0) << scale;
        // A quarter side in from the corner, 4 pixels at 100 %, the grip must change what is
        // drawn, so it is not invisible there.
        EXPECT_NE (shown.getPixelAt (editor.getWidth() - side / 4, editor.getHeight() - side / 4),
                   hidden.getPixelAt (editor.getWidth() - side / 4, editor.getHeight() - side / 4));
    }

    // Dragged 241 pixels right and 50 down from 100 %: about 125 %, in proportion.
    editor.setWindowScale (1.0f);
    const auto start = grip.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    auto drag = [&] (juce::Point<float> offset)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), start + offset,
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &grip, &grip, now, start, now, 1, false);
    };

    auto& gripComponent = static_cast<juce::Component&> (grip);
    gripComponent.mouseDown (drag ({}));
    gripComponent.mouseDrag (drag ({ 241.0f, 50.0f }));
    gripComponent.mouseUp (drag ({ 241.0f, 50.0f }));
    // 241 is exactly 25 % of 964, while 50 down alone would give 400 over 350, about 1.14; the
    // result must follow 1.25 and keep the ratio.
    EXPECT_NEAR (editor.getWindowScale(), 1.25f, 0.01f);
    EXPECT_NEAR ((double) editor.getWidth() / editor.getHeight(), 964.0 / 350.0, 0.01);
    // The grip must have moved with the new corner.
    EXPECT_EQ (grip.getBounds().getBottomRight(), editor.getLocalBounds().getBottomRight());
}

TEST (WindowSize, ASizeSetByAHostWithoutAskingTakesTheProportionsWithinIt)
{
    ScopedHome home;
    KeldorixAudioProcessor processor;
    OpenEditor window (processor);
    auto& editor = *window.editor;

    // As a host that never asks the plug-in's constraints sets it: the largest proportional
    // size within the host's, within 75 % to 200 %.
    const struct { int width, height, expectedWidth; } cases[] {
        { 1300, 500, 1300 },   // too tall: the width stays
        { 1400, 400, 1102 },   // too wide: the height decides
        { 964, 366, 964 },
        { 3000, 2000, 1928 },  // beyond 200 %
        { 500, 200, 723 },     // below 75 %
    };

    for (const auto& c : cases)
    {
        editor.setSize (c.width, c.height);
        // The correction may come later on the message loop, so the test waits up to 500 ms for
        // the size to change and does not check whether it did.
        runMessageLoopUntil ([&] { return editor.getWidth() != c.width || editor.getHeight() != c.height; }, 500);
        // For 1400 by 400, 400 times 964 over 350 is about 1101.7, hence 1102; for 964 by 366 the
        // height shrinks to 350 and the width stays.
        EXPECT_NEAR (editor.getWidth(), c.expectedWidth, 1) << c.width << "x" << c.height;
        EXPECT_NEAR ((float) editor.getHeight(), (float) editor.getWidth() * 350.0f / 964.0f, 1.0f) << c.width << "x" << c.height;
    }

    // A proportional size is left as it is.
    editor.setWindowScale (1.5f);
    runMessageLoopFor (50);
    // After 50 ms on the message loop, 1446 by 525 is already in proportion, so no correction may
    // alter it.
    EXPECT_EQ (editor.getWidth(), 1446);
}
