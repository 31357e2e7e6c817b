#pragma once

#include <juce_core/juce_core.h>

/** Draws the input and the output of a render as a PNG: each file's waveform (the peaks of
    both channels) above its level over time in decibels, on one time axis, so that the
    predelay and the tail can be seen. Reads the files in blocks, whatever their length. */
juce::Result writePlot (const juce::File& input, const juce::File& output, const juce::File& png);
