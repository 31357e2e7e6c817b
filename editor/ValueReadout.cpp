/*
 * Draws a small panel, which ignores the mouse, with a knob's name over its value. It also works
 * out where to place the panel beside a knob: above the knob when that fits inside the window,
 * otherwise below, then shifted sideways into the window.
 */
#include "editor/ValueReadout.h"

#include "common/Palette.h"

namespace
{
    juce::Font font (float height, float kerning)
    {
        juce::Font f ("DejaVu Sans", "Condensed Bold", height);
        f.setExtraKerningFactor (kerning);
        return f;
    }
}

ValueReadout::ValueReadout()
{
    // Clicks pass straight through to the knob underneath.
    setInterceptsMouseClicks (false, false);
    setSize (width, height);
}

void ValueReadout::show (const juce::String& knobName, const juce::String& valueText)
{
    name = knobName;
    value = valueText;
    repaint();
}

void ValueReadout::paint (juce::Graphics& g)
{
    // Inset by half a pixel so that the 1-point outline falls inside the bounds.
    const auto area = getLocalBounds().toFloat().reduced (0.5f);

    g.setGradientFill (juce::ColourGradient::vertical (Palette::displayTop.withAlpha ((juce::uint8) 0xf0), area.getY(),
                                                       Palette::displayBottom.withAlpha ((juce::uint8) 0xf0), area.getBottom()));
    g.fillRoundedRectangle (area, 3.0f);
    g.setColour (Palette::teal.withAlpha (0.6f));
    g.drawRoundedRectangle (area, 3.0f, 1.0f);

    // 104 x 34 less these margins leaves 92 x 28: the top 12 for the name, the remaining 16 for
    // the value.
    auto text = getLocalBounds().reduced (6, 3);
    g.setFont (font (9.5f, 0.15f));
    g.setColour (Palette::caption);
    g.drawText (name.toUpperCase(), text.removeFromTop (12), juce::Justification::centred, true);

    g.setFont (font (14.0f, 0.02f));
    g.setColour (Palette::teal);
    g.drawText (value, text, juce::Justification::centred, true);
}

juce::Rectangle<int> ValueReadout::placeBeside (juce::Rectangle<int> knob, juce::Rectangle<int> window)
{
    constexpr int gap = 6;
    auto place = juce::Rectangle<int> (width, height).withCentre (knob.getCentre());

    // With a gap of 6 and a height of 34, a knob at y 50 in a window starting at y 0 gets the
    // readout above (50 - 40 = 10 fits); a knob at y 30 gets it below.
    place = knob.getY() - gap - height >= window.getY() ? place.withBottomY (knob.getY() - gap)
                                                        : place.withY (knob.getBottom() + gap);

    // Kept inside the window sideways; upright it is already clear of the knob.
    return place.constrainedWithin (window.withY (place.getY()).withHeight (height));
}
