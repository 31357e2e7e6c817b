#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Appends a preset folder tree to a menu: subfolders as submenus, then ".rvp" files as items
    that call `load` with their file, the current file ticked, "(empty)" for a folder with
    neither. Hidden entries are left out; names sort case-insensitively in natural number
    order; a folder already on the way down (through a link) and folders deeper than
    maxFolderDepth are left out, so any tree gives a finite menu.
*/
void addFolderToMenu (juce::PopupMenu& menu, const juce::File& folder, const juce::File& currentFile,
                      const std::function<void (const juce::File&)>& load);

constexpr int maxFolderDepth = 16;
