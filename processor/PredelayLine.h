#pragma once

#include <juce_dsp/juce_dsp.h>

/** A two-channel whole-sample delay of up to half a second, feeding the reverb.

    There is no interpolation or smoothing: whenever the delay in samples changes, the
    ring is emptied and the delayed signal starts again from silence.
*/
class PredelayLine
{
public:
    /** Sizes the ring for a sample rate and empties it. Allocates: not for the audio thread. */
    void prepare (double sampleRate);

    /** Delays one chunk of the input into the output. Allocates nothing. */
    void process (const juce::dsp::ProcessContextNonReplacing<float>& context) noexcept;

    /** Requested delay as a fraction of the maximum, 0 to 1. Read at the start of every chunk. */
    float amount = 0.0f;
    juce::AudioBuffer<float> buffer;
    /** The delay in samples at an amount of 1. */
    int maxDelaySamples = 0;
    /** Ring index that the next input sample is aligned with; the read position. */
    int position = 0;
    /** The delay in samples in force. */
    int currentDelay = 0;

private:
    void processSpan (const juce::dsp::AudioBlock<const float>& input,
                      juce::dsp::AudioBlock<float>& output,
                      size_t numChannels) noexcept;
};
