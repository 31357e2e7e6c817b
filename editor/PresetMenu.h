#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** Appends a preset folder tree to a menu: subfolders as submenus, then ".rvp" files as items
    that call `load` with their file, the current file ticked, "(empty)" for a folder with
    neither. Hidden entries are left out; names sort case-insensitively in natural number
    order; a folder already on the way down (through a link) and folders deeper than
    maxFolderDepth are left out, so any tree gives a finite menu.
*/
void addFolderToMenu (juce::PopupMenu& menu, const juce::File& folder, const juce::File& currentFile,
                      const std::function<void (const juce::File&)>& load);

/** The ".rvp" files of a preset folder tree in the order the menu lists them: depth first,
    each folder's subfolders before its presets. */
std::vector<juce::File> presetFilesInMenuOrder (const juce::File& folder);

/** The preset after (direction > 0) or before the current one in that order, going round at
    the ends; where the current file is not in the folder, the first (or the last). Nothing for
    a folder without presets. */
juce::File steppedPreset (const juce::File& folder, const juce::File& currentFile, int direction);

constexpr int maxFolderDepth = 16;
