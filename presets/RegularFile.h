#pragma once

#include <juce_core/juce_core.h>

/** Reads a whole file of at most maxSize bytes into content, but only if it is a regular file
    (or a link to one): a FIFO or a device with a chosen name would otherwise block the reading
    thread or never end. Returns false, leaving content empty, for anything else. */
bool readRegularFile (const juce::File& file, juce::int64 maxSize, juce::MemoryBlock& content);
