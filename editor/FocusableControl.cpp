/*
 * Keeps keyboard focus for Tab and screen readers only, since a click never takes the keyboard.
 * keyPressed passes on Escape and hands every other key to the subclass's controlKeyPressed.
 * Gaining or losing focus repaints, so the ring that showsFocusRing decides on appears and
 * disappears.
 */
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

bool FocusableControl::pressesOnKey (const juce::KeyPress& key, const std::function<void()>& press)
{
    if (key.getKeyCode() != juce::KeyPress::returnKey && key.getKeyCode() != juce::KeyPress::spaceKey)
        return false;

    press();
    return true;
}

std::unique_ptr<juce::AccessibilityHandler> FocusableControl::createButtonHandler (std::function<void()> press)
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::button,
                                                         juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, std::move (press)));
}

bool FocusableControl::showsFocusRing() const
{
    // False when only a child of this control has the keyboard.
    return hasKeyboardFocus (false);
}

juce::Colour FocusableControl::focusRingColour()
{
    return Palette::teal;
}
