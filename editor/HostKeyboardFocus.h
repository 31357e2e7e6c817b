#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Gives the keyboard back to the host after the user has finished with the plug-in window
    embedded in a host's window.

    On Linux the framework makes any window that is clicked the X input focus, so after a click
    in a plug-in window the host's shortcuts (space to start playback) stop working until the
    user clicks the host again. Toolkits such as GTK take the keyboard back only when the window
    manager activates their top-level window; setting the X focus on one of their windows is not
    enough. So this asks the window manager to activate the host's top-level window (or, with no
    window manager, gives that window the X focus).

    While one of our menus or dialogs is open it does nothing: the framework closes a menu as
    soon as none of our windows holds the keyboard. Call it again once they have closed. Nor does
    it take the keyboard from another window the user has put it in (a click there, which also
    closes our menu), which would send what they type there to the host's shortcuts.
    Elsewhere, and in windows of their own (the Standalone app), this does nothing. */
void returnKeyboardFocusToHost (juce::Component& componentInPluginWindow);
