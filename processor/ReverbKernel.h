#pragma once

#include "processor/ReverbSpan.h"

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
    - the audio is processed in spans of up to 128 samples, never longer than the shortest ring;
      each ring is followed by a copy of its start, so a span runs across a ring's end and no
      sample needs a division to find its place in a ring;
    - within a span, the comb outputs are what the rings already hold, so their sums, the
      allpasses (which have no recursion within a span) and the mix run across samples, a vector
      at a time, and the combs' recursive filters run across combs, a vector of combs at a time;
    - smoothing is skipped while nothing ramps.
    The span is written once over a lane type (ReverbSpanBody.inc) and built for four lanes in
    portable C++, four with SSE2 and eight with AVX; the fastest that the machine allows is chosen
    when the kernel is made. The build compiles the shared code without fused multiply-adds,
    which would round differently.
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

    /** The builds of the span; each gives the same result to the bit. */
    enum class Path
    {
        portable,   // four lanes in portable C++, everywhere
        sse2,       // four lanes with SSE2, on x86-64
        avx         // eight lanes with AVX, where the processor and the system allow it
    };

    /** Whether this build has the path and this machine may run it. */
    static bool isAvailable (Path path) noexcept;

    static Path fastestAvailablePath() noexcept;

    /** Switches to a path, if it is available (tests and benchmarks compare them). */
    bool setPath (Path newPath) noexcept;
    Path getPath() const noexcept { return path; }

    static constexpr int numCombs = 8;
    static constexpr int numAllPasses = 4;
    /** The most samples handled at once, for the working arrays. */
    static constexpr int maxSpan = 128;

private:
    /** A delay line of `size` samples, followed by a copy of its first samples so that a span
        can run across its end. */
    struct Ring
    {
        void setSize (int newSize);
        void clear() noexcept;
        float* current() noexcept { return samples.data() + index; }

        /** Moves on after a span of `length` (at most `size`) samples was read and written,
            and brings the ring's start and its copy together again. */
        void advance (int length) noexcept;

        std::vector<float> samples;
        int size = 0;
        int index = 0;
    };

    static constexpr int ringPadding = maxSpan;

    ReverbSpanFunction spanFunction = nullptr;
    Path path = Path::portable;
    int longestSpan = maxSpan;

    Parameters parameters;
    float gain = 0.015f;
    juce::SmoothedValue<float> damping, feedback, dryGain, wetGain1, wetGain2;

    std::array<std::array<Ring, numCombs>, 2> combs;
    std::array<std::array<Ring, numAllPasses>, 2> allPasses;
    /** Each comb's low-pass state, channel by channel, comb by comb. */
    alignas (16) std::array<std::array<float, numCombs>, 2> combLast {};

    // Per-sample values and working space of the current span.
    alignas (16) std::array<float, maxSpan> combInput {};
    alignas (16) std::array<float, maxSpan> dampingValues {}, oneMinusDamping {}, feedbackValues {};
    alignas (16) std::array<float, maxSpan> dryValues {}, wet1Values {}, wet2Values {};
    alignas (16) std::array<std::array<float, maxSpan>, 2> wet {};
};
