#pragma once

#include <juce_core/juce_core.h>

/** Fills a missing user preset folder with the factory presets, in "Insert" and "Send".
    An existing folder is never touched. Every failure is silent and stops nothing. */
void installFactoryPresets();

/** Installs the factory presets when it is made: every processor holds one through a
    SharedResourcePointer, so the first processor of a process (or the first after all were
    deleted) installs them. */
struct FactoryPresetInstallation
{
    FactoryPresetInstallation() { installFactoryPresets(); }
};

/** Writes one factory preset, given its compiled-in block, as "installedName.rvp" in a
    subfolder of the user preset folder. Silent on failure. */
void installFactoryPreset (const void* data, size_t size, const juce::String& installedName, const juce::String& subfolder);

/** The compiled-in preset file of row `index` of the factory preset table. */
juce::MemoryBlock getFactoryPresetData (int index);
