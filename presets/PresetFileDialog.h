#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The Load and Save as dialogs: the framework's file browser for ".rvp" files, in a window with
    the platform's own title bar (the user moves it by that, like any window), centred over the
    given component (the plug-in's window) or the screen, modal, holding the keyboard.
    `chosen` gets the file, or none when the user cancels. Saving warns before overwriting. */
void choosePresetFile (bool forSaving, const juce::String& title, const juce::File& start,
                       juce::Component* over, std::function<void (const juce::File&)> chosen);
