/*
 * Checks the compiled pictures as the shared look-and-feel serves them: their sizes and alpha,
 * that the knobs and the preset display are painted where ArtworkLayout places the controls, and
 * that the grip images still match what drawGrip paints now. Two helpers reduce a region to its
 * average colour and compare colours by summed channel distance. One test also writes an outlined
 * copy of the background for a person to inspect.
 */
#include "editor/PictureLookAndFeel.h"
#include "tools/generator/Artwork.h"

#include <gtest/gtest.h>

namespace
{
    // Averages red, green and blue separately over every pixel of the area, ignoring alpha; the
    // area must lie inside the image and must not be empty.
    juce::Colour averageColour (const juce::Image& image, juce::Rectangle<int> area)
    {
        float r = 0, g = 0, b = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto pixel = image.getPixelAt (x, y);
                r += pixel.getFloatRed();
                g += pixel.getFloatGreen();
                b += pixel.getFloatBlue();
            }

        const auto n = (float) area.getWidth() * (float) area.getHeight();
        return juce::Colour::fromFloatRGBA (r / n, g / n, b / n, 1.0f);
    }

    // The sum of the three channels' absolute differences, from 0 for equal colours up to 3 for
    // black against white.
    float difference (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getFloatRed() - b.getFloatRed()) + std::abs (a.getFloatGreen() - b.getFloatGreen())
             + std::abs (a.getFloatBlue() - b.getFloatBlue());
    }
}

TEST (Artwork, BothPicturesDecodeAtTheirSizesWithAlpha)
{
    juce::SharedResourcePointer<PictureLookAndFeel> shared;

    EXPECT_EQ (shared->getBackgroundImage().getBounds(), juce::Rectangle<int> (0, 0, 964, 350));
    EXPECT_EQ (shared->getPointerImage().getBounds(), juce::Rectangle<int> (0, 0, 7, 31));

    for (const auto* image : { &shared->getBackgroundImage(), &shared->getPointerImage() })
        EXPECT_TRUE (image->hasAlphaChannel());

    // The pointer: white down the middle, see-through at the corners.
    EXPECT_EQ (shared->getPointerImage().getPixelAt (3, 15), juce::Colours::white);
    EXPECT_EQ (shared->getPointerImage().getPixelAt (0, 0).getAlpha(), 0);
}

TEST (Artwork, KnobsAndThePresetDisplayArePaintedWhereTheControlsGo)
{
    juce::SharedResourcePointer<PictureLookAndFeel> shared;
    const auto& background = shared->getBackgroundImage();
    ASSERT_TRUE (background.isValid());

    // Each knob's centre stands out from the plain panel just beside its scale.
    for (const auto& knob : ArtworkLayout::knobs)
    {
        const auto centre = knob.bounds.getCentre();
        const auto radius = knob.bounds.getWidth() / 2;
        // The cap sample is 6 by 6 pixels, half a radius above the centre; the panel sample is 4
        // by 4, 16 pixels beyond the radius to the left and a radius up. For a knob 60 wide, those
        // are 15 above the centre, and 46 left and 30 above it.
        const auto cap = averageColour (background, juce::Rectangle<int> (6, 6).withCentre (centre.translated (0, -radius / 2)));
        const auto beside = averageColour (background, juce::Rectangle<int> (4, 4).withCentre (centre.translated (-radius - 16, -radius)));
        EXPECT_GT (difference (cap, beside), 0.02f) << knob.caption;
    }

    // The display behind the preset selector is dark and even, for its text.
    const auto display = ArtworkLayout::presetDisplay;
    EXPECT_LT (averageColour (background, display.reduced (4)).getPerceivedBrightness(), 0.1f);

    // A picture for the reviewer: the background with the controls' bounds outlined.
    auto review = background.createCopy();
    {
        juce::Graphics g (review);
        g.setColour (juce::Colours::red);
        for (const auto& knob : ArtworkLayout::knobs)
            g.drawRect (knob.bounds, 1);
        g.setColour (juce::Colours::yellow);
        g.drawRect (display, 1);
    }

    // JUCE's FileOutputStream appends to a file that already exists, so the previous review
    // picture is deleted first.
    const auto file = juce::File (KELDORIX_REVIEW_FOLDER).getChildFile ("artwork-review.png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (review, out));
}

TEST (Artwork, TheCornerGripIsDrawnByTheGeneratorAtBothSizes)
{
    juce::SharedResourcePointer<PictureLookAndFeel> shared;

    // The compiled pictures are the generator's, pixel for pixel (to the PNG's rounding).
    for (const auto scale : { 1, 2 })
    {
        const auto& compiled = scale == 1 ? shared->getGripImage() : shared->getDoubleSizeGripImage();
        // drawGrip paints at the given scale now, so changing the generator without regenerating
        // the resources fails here.
        const auto drawn = drawGrip (scale);
        ASSERT_EQ (compiled.getBounds(), juce::Rectangle<int> (0, 0, 18 * scale, 18 * scale));
        EXPECT_TRUE (compiled.hasAlphaChannel());

        int differing = 0, painted = 0;
        for (int y = 0; y < drawn.getHeight(); ++y)
            for (int x = 0; x < drawn.getWidth(); ++x)
            {
                // Compared as stored in memory (premultiplied): the PNG holds it unpremultiplied.
                const auto a = compiled.getPixelAt (x, y).getPixelARGB();
                const auto b = drawn.getPixelAt (x, y).getPixelARGB();
                // A channel may differ by one step, which absorbs the rounding of premultiplied
                // values through the PNG's unpremultiplied storage.
                const auto close = std::abs (a.getAlpha() - b.getAlpha()) <= 1 && std::abs (a.getRed() - b.getRed()) <= 1
                                && std::abs (a.getGreen() - b.getGreen()) <= 1 && std::abs (a.getBlue() - b.getBlue()) <= 1;
                differing += close ? 0 : 1;
                painted += drawn.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
            }

        EXPECT_EQ (differing, 0) << "run scripts/generate-resources.sh";

        // Grooves in the corner, see-through elsewhere.
        EXPECT_GT (painted, 6 * scale * scale);
        EXPECT_EQ (compiled.getPixelAt (1, 1).getAlpha(), 0);
        // The probe sits 4 * scale from the right and 2 * scale from the bottom: (14, 16) in the
        // 18-pixel grip, (32, 32) in the 36-pixel one.
        EXPECT_GT (compiled.getPixelAt (compiled.getWidth() - 4 * scale, compiled.getHeight() - 2 * scale).getAlpha(), 0);
    }
}
