#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A small panel over the picture that names a knob and shows its value in the user's unit,
    while the knob is dragged or the pointer rests on it. Its owner shows a knob's name and value
    in it and places it beside the knob; it draws in the artwork's look: its dark display, its
    condensed font, and the teal accent. */
class ValueReadout : public juce::Component
{
public:
    ValueReadout();

    void paint (juce::Graphics&) override;

    /** Where to put a readout of this size next to a knob: above it, or below it where there is
        no room above, always inside the window and never over the knob. */
    static juce::Rectangle<int> placeBeside (juce::Rectangle<int> knob, juce::Rectangle<int> window);

    static constexpr int width = 104, height = 34;

    /** Shows a knob's name and its value as text, and draws them. */
    void show (const juce::String& knobName, const juce::String& valueText);

    const juce::String& getKnobName() const noexcept    { return name; }
    const juce::String& getValueText() const noexcept   { return value; }

private:
    juce::String name, value;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueReadout)
};
