#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Whether the host may size the plug-in's window itself (its frame or its own zoom), or only
    follows the sizes the window asks for (from its corner grip and its menu).

    Some hosts size a window they may size only within limits that break it:
    - an LV2's host window the user may size (Ardour 7, through its UI wrapper) grows when the
      plug-in asks but never shrinks, whereas one the user may not size follows both ways;
    - Ardour's VST3 host keeps a resizable view's window at least as large as the view was when
      it first opened (on every platform), so a window opened at 150 % could never be made
      smaller; a view that is not resizable there follows each size it asks for.
    hostFileName is the name of the host's executable file. */
bool hostMaySizeWindow (juce::AudioProcessor::WrapperType, const juce::String& hostFileName);
