#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A short stereo test signal: a few percussive hits, then a sustained chord that stops dead,
    so that both the predelay and the tail are easy to hear and to see. */
juce::AudioBuffer<float> makeDemoSignal (double sampleRate);
