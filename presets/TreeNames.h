#pragma once

#include <juce_core/juce_core.h>

/** The type and property names of the trees in preset files and in the host state, beside the
    six parameter IDs of the parameter table. Stored files and hosts' projects depend on them. */
namespace TreeNames
{
    /** The type of a preset file's tree. */
    constexpr const char* presetType = "Keldorix_Preset";
    /** The type of the host state's tree. */
    constexpr const char* hostStateType = "Keldor_data";
    /** The preset's name, in both. */
    constexpr const char* name = "Name";
    /** The full path of the preset file last loaded or saved, in the host state. */
    constexpr const char* lastPreset = "LastPreset";
    /** The window's scale, in the host state only where it is not 100 %: older versions ignore
        it, and states at 100 % stay as they were. */
    constexpr const char* windowScale = "WindowScale";
    /** The A/B comparison, in the host state only once B has been used (older versions ignore
        it, and other states stay as they were): which setting is in use ("A" or "B"), and the
        other one: its six values (the parameter IDs after the prefix), its preset's name and
        file. */
    constexpr const char* comparedInUse = "AB_InUse";
    constexpr const char* comparedValuePrefix = "AB_Other_";
    constexpr const char* comparedName = "AB_OtherName";
    constexpr const char* comparedPreset = "AB_OtherPreset";
}
