#pragma once

#include "editor/FocusableControl.h"
#include "processor/KeldorixAudioProcessor.h"

#include <functional>

/** The field over the preset display: shows the current preset file's name ("(none)" without
    a usable file), and on a click opens the preset menu, built anew from the disk. Once focused
    (by Tab or a screen reader), Enter or Space opens the menu; screen readers see a button
    named with the current preset. */
class PresetSelector : public FocusableControl
{
public:
    /** What the field needs of the window around it. */
    struct WindowHooks
    {
        std::function<float()> getScale;           // the window's scale now, ticked in the menu
        std::function<void (float)> scaleChosen;   // a size chosen from the menu
        std::function<void()> menuClosed;          // the menu has closed
    };

    PresetSelector (KeldorixAudioProcessor&, WindowHooks);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** Opens the preset menu below the field. */
    void showMenu();

    /** What the field shows: the current preset file's name, with " *" while the values in use
        differ from the file's, or "(none)". */
    juce::String getShownText() const;

    /** The menu a click opens: undo and redo, the A/B comparison, preset stepping, the preset
        commands, then the user preset folder tree. */
    juce::PopupMenu createMenu();

    /** Loads the preset after (direction > 0) or before the current one, in the menu's order. */
    static void stepPreset (KeldorixAudioProcessor&, int direction);

private:
    bool controlKeyPressed (const juce::KeyPress&) override;

    KeldorixAudioProcessor& processor;
    const WindowHooks window;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetSelector)
};
