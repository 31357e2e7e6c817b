#pragma once

#include <juce_graphics/juce_graphics.h>

/** The window's colours beyond its pictures, in one place. */
namespace Palette
{
    /** The accent: the focus ring, the readout's value. */
    inline const juce::Colour teal { 0xff46c2cf };
}
