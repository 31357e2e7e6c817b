#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Reads a ValueTree in the framework's binary stream form from bytes that anyone may have
    written: preset files and host state.

    It gives the same tree as ValueTree::readFromStream for every stream that the framework
    writes, and reads damaged streams the same way as far as they go (strings up to the end,
    missing numbers as 0, missing values as void), except that an array cut short keeps only
    the elements present rather than padding with voids, and a number that is not finite (NaN or
    an infinity) never enters the tree: in an array, at any depth, it reads as void, and a
    property holding one is left out (removing an earlier value of the same name). Unlike the framework's reader it never
    trusts a count it read: loops end with the data, nothing is allocated beyond what the data
    holds, and nesting deeper than maxNestingDepth makes the whole stream unreadable.
    Returns an invalid tree when the stream holds no tree.
*/
juce::ValueTree readTreeFromStream (juce::InputStream& input);

/** The same, over a block of memory. */
juce::ValueTree readTreeFromData (const void* data, size_t numBytes);

constexpr int maxNestingDepth = 32;
