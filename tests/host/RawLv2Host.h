#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** An LV2 plug-in driven through its C entry points as a plain LV2 host drives one (Ardour
    does this through lilv), without the framework's hosting, which replaces the instance on
    every prepareToPlay and so never activates one twice.

    It offers the features the framework's plug-ins require (URID map, options with the block
    size, bounded block length) and connects every port: audio, the atom ports with an empty
    sequence, and the control ports. */
class RawLv2Host
{
public:
    RawLv2Host (const juce::File& bundle, double sampleRate, int maxBlockSize);
    ~RawLv2Host();

    /** Empty when the plug-in was instantiated, else what went wrong. */
    juce::String getError() const;

    void activate();
    void deactivate();

    /** Runs one block of two channels, of at most the maximum block size: the output replaces
        the input. */
    void run (float* const* channels, int numSamples);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
