#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

/** The framework's Freeverb-style reverb (juce::Reverb, run on two channels as juce::dsp::Reverb
    runs it), computed to the same bits at a fraction of the cost.

    Every arithmetic operation of the framework's reverb happens here too, on the same values and
    in the same order: each comb's filter step, its undenormalising where the framework's
    JUCE_UNDENORMALISE is active (x86), the sum of the combs from the first to the last, the
    allpass chain, the framework's own SmoothedValue ramps and the final mix. What differs is
    only how the work is organised:
    - the audio is processed in spans that end before any ring wraps, so no sample needs a
      division to find its place in a ring;
    - within a span, the comb outputs are what the rings already hold, so their sums, the
      allpasses (which have no recursion within a span) and the mix run across samples, four at a
      time, and the combs' recursive filters run across four combs at a time;
    - smoothing is skipped while nothing ramps;
    - on processors with AVX, all of it runs eight lanes wide (see ReverbKernelAvx.cpp).
    The build compiles this file without fused multiply-adds, which would round differently.
*/
class ReverbKernel
{
public:
    using Parameters = juce::Reverb::Parameters;

    ReverbKernel();

    /** Sizes the rings for a sample rate and empties them. Allocates. */
    void prepare (double sampleRate);

    /** Empties the rings and the comb filters. */
    void reset() noexcept;

    void setParameters (const Parameters& newParameters) noexcept;
    const Parameters& getParameters() const noexcept { return parameters; }

    /** Reverberates two channels of input into two channels of output; the output may be the
        input itself. Allocates nothing. */
    void process (const float* const* input, float* const* output, int numSamples) noexcept;

    /** Whether spans run eight lanes wide (AVX), where the processor has AVX; the result is
        the same either way. Tests switch it off to check the four-lane path. */
    bool useWideVectors;

    static constexpr int numCombs = 8;
    static constexpr int numAllPasses = 4;
    /** The most samples handled at once, for the working arrays. */
    static constexpr int maxSpan = 64;

private:
    struct Ring
    {
        void setSize (int newSize);
        void clear() noexcept;

        std::vector<float> samples;
        int size = 0;
        int index = 0;
    };

    int spanLength (int numSamples) const noexcept;
    void advanceRings (int length) noexcept;

    template <bool ramping>
    void processSpan (const float* inL, const float* inR, float* outL, float* outR, int length) noexcept;

    template <bool ramping>
    void filterCombs (int length) noexcept;

    Parameters parameters;
    float gain = 0.015f;
    juce::SmoothedValue<float> damping, feedback, dryGain, wetGain1, wetGain2;

    std::array<std::array<Ring, numCombs>, 2> combs;
    std::array<std::array<Ring, numAllPasses>, 2> allPasses;
    /** Each comb's low-pass state, channel by channel, comb by comb. */
    alignas (16) std::array<std::array<float, numCombs>, 2> combLast {};

    // Per-sample values of the current span.
    alignas (16) std::array<float, maxSpan> combInput {};
    alignas (16) std::array<float, maxSpan> dampingValues {};
    alignas (16) std::array<float, maxSpan> oneMinusDamping {};
    alignas (16) std::array<float, maxSpan> feedbackValues {};
    alignas (16) std::array<std::array<float, maxSpan>, 2> wet {};
    alignas (16) std::array<float, maxSpan> dryValues {}, wet1Values {}, wet2Values {};
};
