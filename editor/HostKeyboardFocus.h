#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Gives the keyboard back to the host after a click in a plug-in window embedded in a host's
    window.

    On Linux the framework makes any window that is clicked the X input focus, so after a click
    in a plug-in window the host's shortcuts (space to start playback) stop working until the
    user clicks the host again. The editor uses no keys of its own, so after each click it hands
    the focus back to the window it is embedded in. Elsewhere, and in windows of their own (the
    Standalone app), this does nothing. */
void returnKeyboardFocusToHost (juce::Component& clickedComponent);
