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

/** Which keys the X server gives the plug-in window embedded in a host's window.

    X gives a key to the window under the pointer when that is inside the window with the
    keyboard, so a plug-in window that takes key events keeps the host's shortcuts (Space in a Qt
    host such as MusE) whenever the pointer rests over it. While none of our controls has the
    keyboard, the window therefore takes only Tab and Shift+Tab (to come in by keyboard, as from
    anywhere else in the host's window), and X passes every other key on to the host's window
    around it, unchanged. With a control's keyboard, it takes them all.
    Elsewhere, and in windows of their own (the Standalone app), this does nothing. */
void takeKeysFromHost (juce::Component& componentInPluginWindow, bool allKeys);

/** Gives the plug-in window embedded in a host's window the X keyboard, for a control to take
    it after Tab. The framework asks for it with the time of the window's last user action,
    which a host may have stored on our window long before (Qt hosts do) and which the X server
    then ignores as older than the host's last focus change; the user has just pressed a key in
    our window, so this asks for it now. Elsewhere, this does nothing. */
void takeKeyboardFromHost (juce::Component& componentInPluginWindow);
