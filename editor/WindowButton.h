#pragma once

#include "editor/FocusableControl.h"

#include <functional>

/** A small button of the window, drawn as a glyph in the picture's colours over an empty part
    of the background: the previous and next preset, the A/B switch and its copy action, undo
    and redo. It lights up in the accent colour under the pointer and fades when disabled. A
    click (the keyboard stays with the host), or Enter or Space once it has the keyboard by Tab,
    or a screen reader's press, calls onClick. */
class WindowButton : public FocusableControl
{
public:
    enum class Glyph
    {
        previous,
        next,
        compare,
        copy,
        undo,
        redo
    };

    explicit WindowButton (Glyph);

    std::function<void()> onClick = [] {};

    /** For the A/B switch: which of the two settings is in use, drawn in the accent colour. */
    void showBInUse (bool bInUse);

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void enablementChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    bool controlKeyPressed (const juce::KeyPress&) override;
    void click();

    const Glyph glyph;
    bool bInUse = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowButton)
};
