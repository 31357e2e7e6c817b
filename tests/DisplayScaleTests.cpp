/*
 * Checks that the editor is drawn from the picture at scale 1 and from the separate double-size
 * artwork at scale 2, not from an enlarged copy. At 1, every pixel outside the controls' bounds
 * must equal the background picture. At 2, two areas of the room knob must match the double-size
 * picture exactly and differ clearly from the picture rescaled. Snapshots at both scales are kept
 * in the review folder.
 */
#include "editor/EditorLayout.h"
#include "editor/KeldorixAudioProcessorEditor.h"
#include "editor/PictureLookAndFeel.h"
#include "tests/OpenEditor.h"
#include "tests/ScopedHome.h"

#include <gtest/gtest.h>

namespace
{
    // Replaces any earlier file of that name; a failed open or write fails the calling test
    // without stopping it.
    void keepForReview (const juce::Image& image, const char* name)
    {
        const auto file = juce::File (KELDORIX_REVIEW_FOLDER).getChildFile (name);
        file.deleteFile();
        juce::FileOutputStream out (file);
        EXPECT_TRUE (out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out)) << name;
    }

    /** How far two images are apart over an area: the summed channel differences. */
    juce::int64 difference (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        // Red, green and blue count, from 0 to 765 per pixel; alpha is left out.
        juce::int64 total = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                total += std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen()) + std::abs (p.getBlue() - q.getBlue());
            }
        }

        return total;
    }
}

TEST (DisplayScale, TheWindowIsTheOriginalPictureAtOneAndTheDoubleSizeOneAtTwo)
{
    ScopedHome home;
    KeldorixAudioProcessor processor;
    OpenEditor open (processor);
    auto* editor = open.editor;
    ASSERT_NE (editor, nullptr);

    juce::SharedResourcePointer<PictureLookAndFeel> shared;   // the window's own, while it is open
    const auto& picture = shared->getBackgroundImage();
    const auto& doubleSize = shared->getDoubleSizeBackgroundImage();
    // 1928 × 700 is twice 964 × 350, the size of the picture at scale 1.
    ASSERT_EQ (doubleSize.getBounds(), juce::Rectangle<int> (0, 0, 1928, 700));
    ASSERT_EQ (shared->getDoubleSizePointerImage().getBounds(), juce::Rectangle<int> (0, 0, 14, 62));

    const auto atOne = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    const auto atTwo = editor->createComponentSnapshot (editor->getLocalBounds(), true, 2.0f);
    keepForReview (atOne, "editor-scale-1.png");
    keepForReview (atTwo, "editor-scale-2.png");
    // The scale-2 snapshot must have the double-size picture's size, so the pixel areas compared
    // below line up.
    ASSERT_EQ (atTwo.getBounds(), doubleSize.getBounds());

    // At 1, wherever no control draws, the window is the picture, pixel for pixel.
    auto differing = 0;
    for (int y = 0; y < atOne.getHeight(); ++y)
    {
        for (int x = 0; x < atOne.getWidth(); ++x)
        {
            auto underControl = false;
            // A pixel is left out when it lies inside any control's bounds, the knobs included;
            // every other pixel must be the picture's.
            for (const auto& control : { EditorLayout::presetSelectorBounds, EditorLayout::previousPresetBounds, EditorLayout::nextPresetBounds,
                                         EditorLayout::compareBounds, EditorLayout::copyBounds, EditorLayout::undoBounds, EditorLayout::redoBounds,
                                         EditorLayout::decayGraphComponentBounds })
                underControl = underControl || control.contains (x, y);
            for (const auto& knob : EditorLayout::knobBounds)
                underControl = underControl || knob.contains (x, y);

            if (! underControl && atOne.getPixelAt (x, y) != picture.getPixelAt (x, y))
                ++differing;
        }
    }
    EXPECT_EQ (differing, 0);

    // At 2, the room knob's ring (its left side, away from the pointer) and its caption are the
    // double-size picture's pixels, and far from the original picture blown up.
    const auto room = EditorLayout::knobBounds[ParameterIndex::roomSize];
    // The result ruled out: the scale-1 picture enlarged with high-quality resampling to the
    // double size.
    const auto blownUp = picture.rescaled (1928, 700, juce::Graphics::highResamplingQuality);

    // Areas in window coordinates: 14 × 20 at the knob's left edge around its centre, then a strip
    // 20 high starting 4 below the knob, across its width.
    for (const auto& area : { juce::Rectangle<int> (room.getX(), room.getCentreY() - 10, 14, 20),
                              juce::Rectangle<int> (room.getX(), room.getBottom() + 4, room.getWidth(), 20) })
    {
        const auto physical = area * 2;
        EXPECT_EQ (difference (atTwo, doubleSize, physical), 0) << area.toString();
        // The bound is an average of 2 per pixel; for the first area, 28 × 40 physical pixels,
        // that is 20 × 1120 / 10 = 2240.
        EXPECT_GT (difference (atTwo, blownUp, physical), 20 * physical.getWidth() * physical.getHeight() / 10) << area.toString();
    }
}
