/*
 * Paints the editor's bitmap artwork with JUCE Graphics: the backdrop with its panels, knobs,
 * preset display, logo and decay baseline, plus a pointer image, a resize grip and a 256 px icon.
 * Knob places, the preset display and the decay graph come from EditorLayout, so the painted
 * scales and captions line up with the live controls. Each function that takes a scale makes an
 * image that many times larger and applies a scale transform, so the drawing keeps the same 964 by
 * 350 coordinates on more pixels. The icon reuses the backdrop and knob helpers, so its knob
 * matches the window's. Within each function, later fills paint over earlier ones, so the order of
 * calls sets what lies on top.
 */
#include "Artwork.h"

#include "common/Palette.h"
#include "editor/EditorLayout.h"

namespace ArtworkLayout
{
    using EditorLayout::knobBounds;

    // The six entries follow knobBounds indices 0 to 5. Each has a caption and the labels drawn at
    // the two ends of its scale, or nullptr for neither. drawKnob tests only minLabel, so both
    // labels are given together or not at all.
    const std::array<KnobPlace, 6> knobs { {
        { knobBounds[0], "ROOM SIZE", "SMALL", "LARGE" },
        { knobBounds[1], "DRY/WET",   nullptr, nullptr },
        { knobBounds[2], "DAMPING",   nullptr, nullptr },
        { knobBounds[3], "WIDTH",     "MONO", "WIDE" },
        { knobBounds[4], "PREDELAY",  "0", "500 ms" },
        { knobBounds[5], "OUTPUT",    nullptr, nullptr },
    } };

    const juce::Rectangle<int> presetDisplay = EditorLayout::presetDisplayBounds;
}

namespace
{
    const juce::Colour& captionColour = Palette::caption;
    const juce::Colour& scaleColour = Palette::scale;
    const juce::Colour& accent = Palette::teal;

    // The extra kerning spreads the letters. For example, 0.24 for the logo name widens its
    // spacing.
    juce::Font font (const char* style, float height, float kerning = 0.0f)
    {
        juce::Font f ("DejaVu Sans", style, height);
        f.setExtraKerningFactor (kerning);
        return f;
    }

    /** The angle, clockwise from straight up, at which the pointer shows a value. */
    float angleFor (float value)
    {
        // Maps 0..1 onto a 302.4 degree sweep (0.84 of a turn) that is centred on straight up. For
        // example, 0 gives 1.16 pi radians, about 209 degrees (lower left). 0.5 gives 2 pi,
        // straight up. 1 gives 2.84 pi, about 151 degrees (lower right).
        return (value * 0.84f + 0.08f) * juce::MathConstants<float>::twoPi + juce::MathConstants<float>::pi;
    }

    juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
    {
        return centre.getPointOnCircumference (radius, angle);
    }

    /** A soft shadow: stacked, growing shapes of very low opacity. */
    void softShadow (juce::Graphics& g, const juce::Path& shape, juce::Point<float> offset, float spread, float opacity)
    {
        // Paints eight scaled copies of the shape, from the widest to the tightest, each at
        // opacity / 8. The alpha therefore builds up toward the shape's edge. With opacity 0.55,
        // each layer has about 0.069 alpha, and where all eight overlap the total is about 0.43.
        const int steps = 8;

        for (int i = steps; i > 0; --i)
        {
            const auto grow = spread * (float) i / (float) steps;
            auto layer = shape;
            const auto bounds = layer.getBounds();
            // Scales about the shape's centre, so it grows by `grow` on every side, then shifts by
            // the offset. For example, with a spread of 6 the widest layer is 6 px larger on each
            // side and the tightest is 0.75 px larger.
            layer.applyTransform (juce::AffineTransform::scale ((bounds.getWidth() + 2.0f * grow) / bounds.getWidth(),
                                                                (bounds.getHeight() + 2.0f * grow) / bounds.getHeight(),
                                                                bounds.getCentreX(), bounds.getCentreY())
                                      .translated (offset));
            g.setColour (juce::Colours::black.withAlpha (opacity / (float) steps));
            g.fillPath (layer);
        }
    }

    void drawBackdrop (juce::Graphics& g, juce::Rectangle<int> area)
    {
        // The gradient runs from y 0 to the area's height. It fits the area because both callers
        // pass rectangles that start at the origin.
        g.setGradientFill (juce::ColourGradient::vertical (Palette::backdropTop, 0.0f,
                                                           Palette::backdropBottom, (float) area.getHeight()));
        g.fillRect (area);

        // Brushed metal: faint horizontal streaks of random brightness.
        juce::Random random (20261212);
        // A fixed seed makes every render produce the same streaks, so regenerated images match
        // pixel for pixel.
        for (int y = 0; y < area.getHeight(); ++y)
        {
            for (int x = 0; x < area.getWidth();)
            {
                // Streaks are 20 to 159 px long. The last one in a row may run past the right
                // edge, where the image clips it. Dark streaks get 1.5 times the shade, so they
                // show as much as the light ones.
                const auto length = 20 + random.nextInt (140);
                const auto shade = random.nextFloat() * 0.035f;
                g.setColour (random.nextBool() ? juce::Colours::white.withAlpha (shade)
                                               : juce::Colours::black.withAlpha (shade * 1.5f));
                g.fillRect (x, y, length, 1);
                x += length;
            }
        }

        // Vignette.
        juce::ColourGradient vignette (juce::Colours::transparentBlack, area.getCentre().toFloat(),
                                       juce::Colours::black.withAlpha (0.45f), { 0.0f, 0.0f }, true);
        // The radial gradient is clear at the centre and reaches 0.45 black at the top-left
        // corner, so the radius is the centre-to-corner distance and all four corners darken
        // equally.
        g.setGradientFill (vignette);
        g.fillRect (area);

        // A bevel around the whole face.
        g.setColour (juce::Colours::white.withAlpha (0.07f));
        // A faint light top edge, then a dark 1 px border all round.
        g.drawHorizontalLine (0, 0.0f, (float) area.getWidth());
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawRect (area.toFloat(), 1.0f);
    }

    void drawPanel (juce::Graphics& g, juce::Rectangle<float> area)
    {
        juce::Path shape;
        shape.addRoundedRectangle (area, 10.0f);
        // The shadow falls 3 px below the panel and spreads 6 px, drawn before the panel fill so
        // the panel covers its middle.
        softShadow (g, shape, { 0.0f, 3.0f }, 6.0f, 0.55f);

        g.setGradientFill (juce::ColourGradient::vertical (Palette::panelTop, area.getY(),
                                                           Palette::panelBottom, area.getBottom()));
        g.fillPath (shape);

        g.setColour (juce::Colours::black.withAlpha (0.7f));
        g.strokePath (shape, juce::PathStrokeType (1.0f));

        juce::Path highlight;
        // Inset by 1 px, with a 9 px radius to follow the 10 px outer corner. The gradient fades
        // out within 30 px, so only the top edge and upper corners look lit.
        highlight.addRoundedRectangle (area.reduced (1.0f), 9.0f);
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::white.withAlpha (0.10f), area.getY(),
                                                           juce::Colours::white.withAlpha (0.0f), area.getY() + 30.0f));
        g.strokePath (highlight, juce::PathStrokeType (1.0f));
    }

    void drawScale (juce::Graphics& g, juce::Point<float> centre, float radius, int numTicks)
    {
        const auto start = angleFor (0.0f), end = angleFor (1.0f);
        // Ticks are 6 px long above radius 30, 4.5 px above radius 20, and 3 px otherwise. They
        // stand 3.5 px outside the knob's rim.
        const auto tickLength = radius > 30.0f ? 6.0f : radius > 20.0f ? 4.5f : 3.0f;
        const auto inner = radius + 3.5f;

        // The track the ticks stand on.
        juce::Path track;
        track.addCentredArc (centre.x, centre.y, inner, inner, 0.0f, start, end + juce::MathConstants<float>::twoPi, true);
        g.setColour (Palette::knobShadow.withAlpha (0.8f));
        g.strokePath (track, juce::PathStrokeType (radius > 20.0f ? 2.0f : 1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        for (int i = 0; i < numTicks; ++i)
        {
            // This division needs numTicks of at least 2. Callers pass 11 or 21.
            const auto proportion = (float) i / (float) (numTicks - 1);
            // The two ends and the middle are major ticks. The middle matches only for an odd
            // count: i 10 of 21, or i 5 of 11.
            const auto major = i == 0 || i == numTicks - 1 || i * 2 == numTicks - 1;
            const auto angle = angleFor (proportion);
            const auto length = major ? tickLength : tickLength * 0.6f;

            g.setColour (major ? Palette::majorTick : scaleColour);
            g.drawLine ({ onCircle (centre, inner + 1.5f, angle), onCircle (centre, inner + 1.5f + length, angle) },
                        major ? 1.6f : 1.1f);
        }
    }

    void drawKnobBody (juce::Graphics& g, juce::Point<float> centre, float radius)
    {
        // Builds a circle path of the given radius about the knob's centre, used for the shadow,
        // skirt, cap, sheen and rim.
        const auto circle = [centre] (float r)
        {
            juce::Path p;
            p.addEllipse (centre.x - r, centre.y - r, 2.0f * r, 2.0f * r);
            return p;
        };

        // The shadow grows with the knob. For example, radius 40 gives a 4.7 px drop and a 9.2 px
        // spread.
        softShadow (g, circle (radius), { 0.0f, radius * 0.08f + 1.5f }, radius * 0.18f + 2.0f, 0.8f);

        // The skirt: a bevelled metal ring, light above and dark below.
        g.setGradientFill (juce::ColourGradient::vertical (Palette::knobLight, centre.y - radius,
                                                           Palette::knobDark, centre.y + radius));
        g.fillPath (circle (radius));

        // The cap: dark, satin, lit from above left, so the white pointer stands out on it.
        const auto capRadius = radius * 0.84f;
        // A diagonal gradient from the upper left to the lower right of the cap, which covers all
        // but the outer 16 percent of the skirt.
        juce::ColourGradient cap (Palette::capLight, centre.x - capRadius * 0.6f, centre.y - capRadius * 0.7f,
                                  Palette::capDark, centre.x + capRadius * 0.7f, centre.y + capRadius * 0.8f, false);
        g.setGradientFill (cap);
        g.fillPath (circle (capRadius));

        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.strokePath (circle (capRadius), juce::PathStrokeType (1.0f));

        // A soft sheen on the upper half of the cap.
        juce::ColourGradient sheen (juce::Colours::white.withAlpha (0.10f), centre.x, centre.y - capRadius,
                                    juce::Colours::white.withAlpha (0.0f), centre.x, centre.y, false);
        g.setGradientFill (sheen);
        // Fills just inside the cap's outline, fading from the cap's top to its centre, so the
        // lower half is left untouched.
        g.fillPath (circle (capRadius * 0.96f));

        // The outer rim catches the light.
        juce::ColourGradient rim (juce::Colours::white.withAlpha (0.35f), centre.x, centre.y - radius,
                                  juce::Colours::white.withAlpha (0.0f), centre.x, centre.y + radius * 0.2f, false);
        g.setGradientFill (rim);
        // Stroked half a pixel in, so the whole 1 px line stays on the skirt. It fades out a fifth
        // of the radius below the centre.
        g.strokePath (circle (radius - 0.5f), juce::PathStrokeType (1.0f));
    }

    void drawCaption (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                      juce::Justification justification, float height)
    {
        // A black copy drawn 1 px lower acts as a drop shadow under the coloured text.
        g.setFont (font ("Condensed Bold", height, 0.12f));
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawText (text, area.translated (0.0f, 1.0f), justification, false);
        g.setColour (captionColour);
        g.drawText (text, area, justification, false);
    }

    void drawKnob (juce::Graphics& g, const ArtworkLayout::KnobPlace& place)
    {
        const auto bounds = place.bounds.toFloat();
        const auto centre = bounds.getCentre();
        // Takes the radius from the width alone, so knob bounds are expected to be square.
        const auto radius = bounds.getWidth() * 0.5f;
        const auto large = radius > 30.0f, small = radius < 20.0f;

        // Large knobs get 21 ticks. Every other size gets 11.
        drawScale (g, centre, radius, large ? 21 : small ? 11 : 11);
        drawKnobBody (g, centre, radius);

        // Matches the outer end of drawScale's major ticks: radius + 3.5 + 1.5 + tick length. For
        // example, radius 40 gives 51.
        const auto scaleOuter = radius + 5.0f + (large ? 6.0f : small ? 3.0f : 4.5f);

        // A 120 px box centred on the knob, placed 6 px below the scale, or 1 px below for small
        // knobs.
        drawCaption (g, place.caption, { centre.x - 60.0f, centre.y + scaleOuter + (small ? 1.0f : 6.0f), 120.0f, 14.0f },
                     juce::Justification::centred, large ? 12.5f : small ? 10.0f : 11.0f);

        if (place.minLabel != nullptr)
        {
            g.setFont (font ("Condensed", 9.0f, 0.05f));
            g.setColour (scaleColour);
            const auto labelRadius = scaleOuter + 6.0f;
            const auto minAt = onCircle (centre, labelRadius, angleFor (0.0f));
            const auto maxAt = onCircle (centre, labelRadius, angleFor (1.0f));
            // The min label is right-aligned to end 4 px past its scale end. The max label is
            // left-aligned to start 4 px before its end. Each reads outward from the scale.
            g.drawText (place.minLabel, juce::Rectangle<float> (50.0f, 11.0f).withCentre (minAt).withRightX (minAt.x + 4.0f),
                        juce::Justification::centredRight, false);
            g.drawText (place.maxLabel, juce::Rectangle<float> (50.0f, 11.0f).withCentre (maxAt).withX (maxAt.x - 4.0f),
                        juce::Justification::centredLeft, false);
        }
    }

    void drawPresetDisplay (juce::Graphics& g, juce::Rectangle<float> display)
    {
        // A dark bezel 3 px beyond the display, with a faint light line under its bottom edge as a
        // lit lip.
        const auto bezel = display.expanded (3.0f, 3.0f);

        g.setColour (juce::Colours::black.withAlpha (0.75f));
        g.fillRoundedRectangle (bezel, 4.0f);
        g.setColour (juce::Colours::white.withAlpha (0.09f));
        g.drawLine (bezel.getX() + 4.0f, bezel.getBottom() + 0.5f, bezel.getRight() - 4.0f, bezel.getBottom() + 0.5f, 1.0f);

        g.setGradientFill (juce::ColourGradient::vertical (Palette::displayTop, display.getY(),
                                                           Palette::displayBottom, display.getBottom()));
        g.fillRoundedRectangle (display, 2.0f);
        g.setColour (accent.withAlpha (0.25f));
        // The accent outline sits half a pixel outside the display's fill.
        g.drawRoundedRectangle (display.expanded (0.5f), 2.5f, 1.0f);

        g.setFont (font ("Condensed Bold", 9.5f, 0.2f));
        g.setColour (scaleColour);
        // The caption sits 17 px above the display's top.
        g.drawText ("PRESET", juce::Rectangle<float> (display.getX(), display.getY() - 17.0f, 100.0f, 12.0f),
                    juce::Justification::centredLeft, false);
    }

    void drawLogo (juce::Graphics& g, juce::Rectangle<float> area)
    {
        // The name, wide and light, in brushed silver over a soft drop shadow.
        const auto nameArea = area.withHeight (56.0f);
        juce::GlyphArrangement glyphs;
        // The name is turned into a path so it can take a shadow and a gradient fill.
        glyphs.addLineOfText (font ("ExtraLight", 42.0f, 0.24f), "KELDORIX", 0.0f, 0.0f);
        juce::Path text;
        glyphs.createPath (text);
        const auto textBounds = text.getBounds();
        // Centres the glyph outlines' own bounds in the name area, so the visible letters are
        // centred rather than the font's line box.
        text.applyTransform (juce::AffineTransform::translation (nameArea.getCentre() - textBounds.getCentre()));

        g.setColour (juce::Colours::black.withAlpha (0.6f));
        // A shadow copy 2 px lower, then the gradient fill over it.
        g.fillPath (text, juce::AffineTransform::translation (0.0f, 2.0f));
        g.setGradientFill (juce::ColourGradient::vertical (Palette::nameTop, nameArea.getY() + 8.0f,
                                                           Palette::nameBottom, nameArea.getBottom() - 8.0f));
        g.fillPath (text);

        // A thin rule with an accent dot, and the product line.
        const auto ruleY = nameArea.getBottom() + 6.0f;
        // The gradient is clear at both inset ends and 0.35 white at the middle, so the 1 px rule
        // fades out toward the panel edges.
        juce::ColourGradient rule (juce::Colours::white.withAlpha (0.0f), area.getX() + 20.0f, ruleY,
                                   juce::Colours::white.withAlpha (0.0f), area.getRight() - 20.0f, ruleY, false);
        rule.addColour (0.5, juce::Colours::white.withAlpha (0.35f));
        g.setGradientFill (rule);
        g.fillRect (juce::Rectangle<float> (area.getX() + 20.0f, ruleY, area.getWidth() - 40.0f, 1.0f));
        g.setColour (accent);
        // A 5 px accent dot centred on the rule.
        g.fillEllipse (juce::Rectangle<float> (5.0f, 5.0f).withCentre ({ area.getCentreX(), ruleY + 0.5f }));

        g.setFont (font ("Condensed Bold", 11.0f, 0.45f));
        g.setColour (captionColour);
        g.drawText ("STEREO REVERB", juce::Rectangle<float> (area.getX(), ruleY + 9.0f, area.getWidth(), 14.0f),
                    juce::Justification::centred, false);
    }

    /** The baseline of the decay graph; the window draws the reverb's decay over it, live. */
    void drawDecayBaseline (juce::Graphics& g, juce::Rectangle<float> area)
    {
        // A 1 px line along the bottom edge of the decay graph's area.
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.fillRect (area.getX(), area.getBottom(), area.getWidth(), 1.0f);
    }
}

juce::Image drawBackground (int scale)
{
    // A cleared, transparent image, 964 by 350 pixels times the scale.
    juce::Image image (juce::Image::ARGB, 964 * scale, 350 * scale, true);
    juce::Graphics g (image);

    // The same drawing in the same coordinates, on more pixels.
    if (scale != 1)
        g.addTransform (juce::AffineTransform::scale ((float) scale));

    // Passes unscaled coordinates, because the transform above does the scaling.
    drawBackdrop (g, { 964, 350 });

    drawPanel (g, { 36.0f, 28.0f, 426.0f, 294.0f });   // room size, predelay and width
    drawPanel (g, { 482.0f, 28.0f, 316.0f, 294.0f });  // preset and logo
    drawPanel (g, { 808.0f, 28.0f, 136.0f, 294.0f });  // damping, dry/wet and output

    // A thin divider between the room and the two smaller knobs of the first panel.
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    // A dark line, then a light one a pixel to its right, so the divider reads as a cut in the
    // panel.
    g.fillRect (juce::Rectangle<float> (344.0f, 48.0f, 1.0f, 254.0f));
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.fillRect (juce::Rectangle<float> (345.0f, 48.0f, 1.0f, 254.0f));

    // Knobs are drawn after the panels so they sit on top of them.
    for (const auto& knob : ArtworkLayout::knobs)
        drawKnob (g, knob);

    drawPresetDisplay (g, ArtworkLayout::presetDisplay.toFloat());
    drawLogo (g, { 492.0f, 118.0f, 296.0f, 90.0f });
    drawDecayBaseline (g, EditorLayout::decayGraphBounds.toFloat());

    g.setFont (font ("Condensed Bold", 9.0f, 0.35f));
    g.setColour (scaleColour.withAlpha (0.8f));
    g.drawText ("ORRIN FIELDS", juce::Rectangle<float> (492.0f, 300.0f, 296.0f, 12.0f), juce::Justification::centred, false);

    return image;
}

juce::Image drawPointer (int scale)
{
    // Three nested rounded bars: two translucent black outlines, then a white core 3.5 px wide.
    // The result is an upright pointer with a soft dark edge.
    juce::Image image (juce::Image::ARGB, 7 * scale, 31 * scale, true);
    juce::Graphics g (image);

    if (scale != 1)
        g.addTransform (juce::AffineTransform::scale ((float) scale));

    g.setColour (juce::Colours::black.withAlpha (0.22f));
    g.fillRoundedRectangle (0.0f, 0.0f, 7.0f, 31.0f, 3.5f);
    g.setColour (juce::Colours::black.withAlpha (0.38f));
    g.fillRoundedRectangle (0.75f, 0.75f, 5.5f, 29.5f, 2.75f);
    g.setColour (juce::Colours::white);
    g.fillRoundedRectangle (1.75f, 1.75f, 3.5f, 27.5f, 1.75f);

    return image;
}

juce::Image drawGrip (int scale)
{
    // An 18 px square with three diagonal grooves across its lower-right corner.
    juce::Image image (juce::Image::ARGB, 18 * scale, 18 * scale, true);
    juce::Graphics g (image);

    if (scale != 1)
        g.addTransform (juce::AffineTransform::scale ((float) scale));

    // Each groove a dark cut with a lit lower edge, as the panels' borders are drawn.
    for (int i = 0; i < 3; ++i)
    {
        // Each groove reaches 5, 9.5 or 14 px from the corner. For example, the first runs from
        // (13, 16.5) to (16.5, 13). Its lit line lies 1 px lower and 1 px further right.
        const auto reach = 5.0f + 4.5f * (float) i;
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawLine (18.0f - reach, 16.5f, 16.5f, 18.0f - reach, 1.5f);
        g.setColour (captionColour.withAlpha (0.75f));
        g.drawLine (19.0f - reach, 17.5f, 17.5f, 19.0f - reach, 1.0f);
    }

    return image;
}

juce::Image drawIcon()
{
    // The room-size knob on the window's backdrop, in a rounded tile, at its default position.
    juce::Image image (juce::Image::ARGB, 256, 256, true);
    juce::Graphics g (image);

    juce::Path tile;
    // An 8 px margin and a 44 px corner radius.
    tile.addRoundedRectangle (8.0f, 8.0f, 240.0f, 240.0f, 44.0f);
    {
        // The saved state limits the tile clip to the backdrop. The knob drawn next is unclipped,
        // and its ticks reach 89 px from the centre, which stays inside the tile.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (tile);
        // Paints the whole 256 px image, and the clip keeps only the rounded tile.
        drawBackdrop (g, image.getBounds());
    }

    const juce::Point<float> centre (128.0f, 128.0f);
    const auto radius = 78.0f;
    drawScale (g, centre, radius, 21);
    drawKnobBody (g, centre, radius);

    // 0.7 maps to about 60 degrees clockwise from up, toward the upper right.
    const auto angle = angleFor (0.7f);
    const auto tip = onCircle (centre, radius * 0.78f, angle);
    const auto base = onCircle (centre, radius * 0.25f, angle);
    g.setColour (juce::Colours::white);
    // A 9 px white line from a quarter to 78 percent of the radius stands in for the pointer.
    g.drawLine ({ base, tip }, 9.0f);

    return image;
}
