#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A small panel over the picture that names a knob and shows its value in the user's unit,
    while the knob is dragged or the pointer rests on it. Its owner writes `name` and `value`
    and places it beside the knob; it draws in the artwork's look: its dark display, its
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

    juce::String name, value;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueReadout)
};
