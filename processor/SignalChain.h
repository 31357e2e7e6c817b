#pragma once

#include "common/ParameterTable.h"
#include "processor/PredelayLine.h"
#include "processor/ReverbKernel.h"

#include <juce_dsp/juce_dsp.h>

/** The reverb's whole signal path, free of windows, pictures and files: predelay, reverb, dry
    mix and output gain over stereo audio, in chunks of a size fixed when it is prepared.

    The processor owns one; tests, benchmarks and keldorix-render use it on their own.
*/
class SignalChain
{
public:
    /** Sizes everything for a rate and the longest block to come, and empties it. Allocates. */
    void prepare (double sampleRate, int maximumExpectedSamplesPerBlock);

    /** Empties the predelay ring and the reverb, so that what follows starts from silence. */
    void reset() noexcept;

    /** Takes the six values, in parameter order, for the blocks that follow. */
    void setValues (const std::array<float, numParameters>& values) noexcept;

    /** Processes the first two channels in place. Passes the audio untouched when unprepared
        or given fewer than two channels. Allocates nothing. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    /** How long the output rings on after the input stops, for the given values. */
    static double tailLengthSeconds (const std::array<float, numParameters>& values) noexcept;

    /** Chooses the reverb kernel's path, if this machine allows it (benchmarks compare them). */
    bool setReverbPath (ReverbKernel::Path path) noexcept   { return reverb.setPath (path); }

    const PredelayLine& getPredelay() const noexcept         { return predelay; }
    const ReverbKernel& getReverb() const noexcept           { return reverb; }
    float getDryGain() const noexcept                        { return dryGain; }
    float getOutputGain() const noexcept                     { return outputGain; }

private:
    int chunkCapacity = 0;
    PredelayLine predelay;
    ReverbKernel reverb;
    juce::AudioBuffer<float> wetBuffer;
    float dryGain = 1.0f;
    float outputGain = 1.0f;

    void mixAndScale (float* __restrict io, const float* __restrict wet, int numSamples) const noexcept;
};
