#pragma once

#include "editor/FocusableControl.h"

#include <functional>
#include <optional>

/** A control over a knob painted in the background picture: it draws only a rotated pointer,
    and turns vertical left-button drags and double-clicks into proposals for its owner.

    It never changes the value it shows itself; the owner shows each value (`showValue`). A drag proposes values
    measured from the press, 400 pixels of the window at 100 % for the whole range, unclamped. Once focused (by Tab or
    a screen reader; a click never takes the keyboard), arrow keys step by 0.01 (0.1 with
    Shift), Home and End go to 0 and 1, Delete or Backspace to the default, Escape leaves; it
    reports itself to accessibility clients as a slider. Changes are bracketed
    for the host: a drag is one gesture from its first movement to the release, and a
    double-click outside a drag is a gesture of its own.
*/
class InvisibleKnob : public FocusableControl
{
public:
    InvisibleKnob();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** One change from the keyboard or an accessibility client: a gesture of its own. */
    void proposeStep (float proposed);

    /** Whether the gesture under way is a step (a key, or a value a screen reader set) rather
        than a drag or a double-click: the owner counts a burst of steps as one change. */
    bool isStepping() const noexcept                     { return stepping; }

    std::function<void (float)> onValueChange = [] (float) {};
    std::function<void()> onDoubleClick = [] {};
    std::function<void()> onGestureStart = [] {};
    std::function<void()> onGestureEnd = [] {};
    /** The pointer came to rest over the knob (true) or left it (false). */
    std::function<void (bool)> onPointerOver = [] (bool) {};

    /** Shows a value (the pointer's position, 0 to 1) and its text as the readout shows it (for
        screen readers, who hear of every change). */
    void showValue (float newValue, const juce::String& text);

    float getValue() const noexcept                        { return value; }
    const juce::String& getValueText() const noexcept      { return valueText; }

    /** Reads a value a screen reader sets as text, in the knob's own unit; nothing when the
        text is not a value, which leaves the knob as it is. */
    std::function<std::optional<float> (const juce::String&)> valueFromText = [] (const juce::String&) { return std::optional<float>(); };

private:
    bool controlKeyPressed (const juce::KeyPress&) override;

    float value = 0.0f;
    juce::String valueText;

    bool inGesture = false, stepping = false;
    int dragStartY = 0;
    float dragStartValue = 0.0f;
    /** Screen pixels per pixel of the picture, at the drag's start: the window's scale. */
    float pixelsPerPoint = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InvisibleKnob)
};
