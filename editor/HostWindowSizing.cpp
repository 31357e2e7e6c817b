/*
 * Refuses host sizing for any LV2, and for VST3 where the host's file name contains "ardour" in
 * any letter case.
 */
#include "editor/HostWindowSizing.h"

bool hostMaySizeWindow (juce::AudioProcessor::WrapperType wrapperType, const juce::String& hostFileName)
{
    if (wrapperType == juce::AudioProcessor::wrapperType_LV2)
        return false;

    if (wrapperType == juce::AudioProcessor::wrapperType_VST3 && hostFileName.containsIgnoreCase ("ardour"))
        return false;

    return true;
}
