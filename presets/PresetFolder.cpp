/*
 * Computes the folder's path only; callers create it when needed.
 */
#include "presets/PresetFolder.h"

juce::File getPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Keldorix");
}
