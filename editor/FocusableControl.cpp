#include "editor/FocusableControl.h"

#include "common/Palette.h"

FocusableControl::FocusableControl()
{
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
}

bool FocusableControl::keyPressed (const juce::KeyPress& key)
{
    // The window around it takes Escape: the keyboard goes back to the host.
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
        return false;

    return controlKeyPressed (key);
}

void FocusableControl::focusGained (FocusChangeType)
{
    repaint();
}

void FocusableControl::focusLost (FocusChangeType)
{
    repaint();
}

bool FocusableControl::showsFocusRing() const
{
    return hasKeyboardFocus (false);
}

juce::Colour FocusableControl::focusRingColour()
{
    return Palette::teal;
}
