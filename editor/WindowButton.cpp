/*
 * Paints each window button's glyph from plain geometry, in a colour set by enablement and hover.
 * Mouse, keyboard and accessibility presses all go through one click method, which calls onClick
 * only while the button is enabled. The A/B glyph also reads the bInUse flag that showBInUse sets,
 * and a repaint happens only when that flag changes. Undo and redo share one arc-and-arrowhead
 * drawing, mirrored by side.
 */
#include "editor/WindowButton.h"

#include "common/Palette.h"

namespace
{
    juce::Path arrowHead (juce::Point<float> tip, float angle, float size)
    {
        juce::Path head;
        // The tip is at the origin, pointing along +x, with the base size behind it, so rotating
        // by the travel angle and moving to the tip aims the head.
        head.addTriangle (0.0f, 0.0f, -size, size * 0.6f, -size, -size * 0.6f);
        head.applyTransform (juce::AffineTransform::rotation (angle).translated (tip));
        return head;
    }

    /** A curved arrow over the top of a circle, ending on the left going down (undo) or on
        the right (redo). */
    void drawTurningArrow (juce::Graphics& g, juce::Rectangle<float> area, bool pointsLeft)
    {
        // Moved down 1.5 points because the arc covers only the upper part of the circle.
        const auto centre = area.getCentre().translated (0.0f, 1.5f);
        const auto radius = area.getWidth() * 0.3f;
        const auto side = pointsLeft ? -1.0f : 1.0f;
        // Angles run clockwise from twelve o'clock: redo sweeps from -1.2 to 1.25 radians, over
        // the top to the right; undo negates both and mirrors it.
        const auto start = -1.2f * side, end = 1.25f * side;

        juce::Path arc;
        arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, start, end, true);
        g.strokePath (arc, juce::PathStrokeType (1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));

        // Its head where the arc ends, along the way the arc goes there.
        const auto tip = centre + juce::Point<float> (std::sin (end), -std::cos (end)) * radius;
        // The clockwise tangent at angle a is (cos a, sin a); side flips it for undo's
        // counter-clockwise sweep.
        const auto direction = juce::Point<float> (std::cos (end), std::sin (end)) * side;
        // Pushed 2 points past the arc's end, so the head covers the butt end of the stroke.
        g.fillPath (arrowHead (tip + direction * 2.0f, std::atan2 (direction.y, direction.x), 3.6f));
    }
}

WindowButton::WindowButton (Glyph glyphToDraw)
    : glyph (glyphToDraw)
{
    setRepaintsOnMouseActivity (true);
}

void WindowButton::showBInUse (bool shouldShowB)
{
    if (bInUse != shouldShowB)
    {
        bInUse = shouldShowB;
        repaint();
    }
}

void WindowButton::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    // Disabled is tested before hover, so a disabled button never lights up.
    const auto colour = ! isEnabled() ? Palette::caption.withAlpha (0.3f)
                      : isMouseOver (true) ? Palette::teal
                                           : Palette::caption;
    g.setColour (colour);

    switch (glyph)
    {
        case Glyph::previous:
        case Glyph::next:
        {
            const auto centre = area.getCentre();
            const auto direction = glyph == Glyph::next ? 1.0f : -1.0f;
            juce::Path triangle;
            // The tip sits 3 points ahead of the centre and the base 2.5 behind, 8 points tall;
            // direction mirrors it for previous.
            triangle.addTriangle (centre.x + 3.0f * direction, centre.y, centre.x - 2.5f * direction, centre.y - 4.0f,
                                  centre.x - 2.5f * direction, centre.y + 4.0f);
            g.fillPath (triangle);
            break;
        }

        case Glyph::compare:
        {
            juce::Font font ("DejaVu Sans", "Condensed Bold", 10.5f);
            g.setFont (font);
            const auto halves = area.reduced (1.0f, 0.0f);
            const auto a = halves.withWidth (halves.getWidth() * 0.5f);
            const auto b = a.withX (a.getRight());
            // The letter in use gets the accent; when the button is disabled both letters fall
            // back to the faded colour.
            g.setColour (! bInUse && isEnabled() ? Palette::teal : colour);
            g.drawText ("A", a, juce::Justification::centred, false);
            g.setColour (bInUse && isEnabled() ? Palette::teal : colour);
            g.drawText ("B", b, juce::Justification::centred, false);
            break;
        }

        case Glyph::copy:
        {
            // Two 7-point squares offset 1.5 points each way: the back one is outlined, the front
            // one filled.
            const auto box = juce::Rectangle<float> (7.0f, 7.0f).withCentre (area.getCentre());
            g.drawRoundedRectangle (box.translated (-1.5f, -1.5f), 1.0f, 1.1f);
            g.fillRoundedRectangle (box.translated (1.5f, 1.5f), 1.0f);
            break;
        }

        case Glyph::undo:
        case Glyph::redo:
            drawTurningArrow (g, area, glyph == Glyph::undo);
            break;
    }

    // Drawn last, so the ring lies over the glyph.
    if (showsFocusRing())
    {
        g.setColour (focusRingColour());
        g.drawRoundedRectangle (area.reduced (0.5f), 2.5f, 1.0f);
    }
}

void WindowButton::mouseEnter (const juce::MouseEvent&)   { repaint(); }
void WindowButton::mouseExit (const juce::MouseEvent&)    { repaint(); }
void WindowButton::enablementChanged()                     { repaint(); }

void WindowButton::mouseUp (const juce::MouseEvent& event)
{
    // Only a release inside the button counts, so dragging off before letting go cancels the
    // press.
    if (event.mods.isLeftButtonDown() && getLocalBounds().contains (event.getPosition()))
        click();
}

void WindowButton::click()
{
    // Mouse, key and accessibility presses all come through here, so a disabled button ignores
    // every one of them.
    if (isEnabled())
        onClick();
}

bool WindowButton::controlKeyPressed (const juce::KeyPress& key)
{
    return pressesOnKey (key, [this] { click(); });
}

std::unique_ptr<juce::AccessibilityHandler> WindowButton::createAccessibilityHandler()
{
    return createButtonHandler ([this] { click(); });
}
