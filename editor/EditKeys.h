#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The keys that take the window's last change back and do it again: Ctrl+Z and Ctrl+Shift+Z
    (Cmd on macOS), while a control of the window has the keyboard. */
inline const juce::KeyPress undoKey { 'z', juce::ModifierKeys::commandModifier, 0 };
inline const juce::KeyPress redoKey { 'z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0 };
