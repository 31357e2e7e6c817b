#pragma once

#include <juce_core/juce_core.h>

/** The user preset folder: "Keldorix" in the user's documents folder. Never creates it. */
juce::File getPresetFolder();
