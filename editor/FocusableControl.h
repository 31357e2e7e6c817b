#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A control of the window that the keyboard reaches by Tab or from a screen reader, never by a
    click (users keep the host's shortcuts): while it has the keyboard it shows a ring in the
    window's accent colour. Escape is left to the window, which gives the keyboard back to the
    host. */
class FocusableControl : public juce::Component
{
public:
    FocusableControl();

    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;

protected:
    /** The control's own keys; Escape never arrives here. */
    virtual bool controlKeyPressed (const juce::KeyPress&) = 0;

    /** For a control that acts as a button: Enter or Space press it, and screen readers see a
        button whose press action does the same. */
    bool pressesOnKey (const juce::KeyPress&, const std::function<void()>& press);
    std::unique_ptr<juce::AccessibilityHandler> createButtonHandler (std::function<void()> press);

    /** Whether to draw the focus ring, and in what colour. */
    bool showsFocusRing() const;
    static juce::Colour focusRingColour();
};
