#pragma once

#include <cstdint>

/** One span of the reverb kernel's work, as plain data. Every ring pointer is at the ring's
    current index with `length` samples after it: a ring is followed by a copy of its start, so a
    span may run across the ring's end. Declared without any header, so that the files compiled
    for other instruction sets share no inline function with the rest of the program. */
struct ReverbSpan
{
    int length = 0;
    const float* input[2] {};
    float* output[2] {};
    float* combs[2][8] {};
    float* allPasses[2][4] {};
    /** Each comb's low-pass state, channel by channel, comb by comb (16 floats). */
    float* combLast = nullptr;
    /** What every comb hears is (left + right) * gain. */
    float gain = 0;
    /** Per-sample values while anything ramps; null when settled at the values below. */
    const float* damping = nullptr;
    const float* oneMinusDamping = nullptr;
    const float* feedback = nullptr;
    const float* dry = nullptr;
    const float* wet1 = nullptr;
    const float* wet2 = nullptr;
    float settledDamping = 0, settledOneMinusDamping = 0, settledFeedback = 0;
    float settledDry = 0, settledWet1 = 0, settledWet2 = 0;
    /** Working space, `length` samples each: the combs' input, and the two reverb channels. */
    float* combInput = nullptr;
    float* reverb[2] {};
};

/** The framework adds and takes away 0.1 to flush denormals (JUCE_UNDENORMALISE) on every
    processor but ARM; ReverbKernel.cpp checks that this agrees with the framework. */
#if defined (_M_ARM) || defined (_M_ARM64) || defined (__arm__) || defined (__arm64__) || defined (__aarch64__)
constexpr bool reverbUndenormalises = false;
#else
constexpr bool reverbUndenormalises = true;
#endif

using ReverbSpanFunction = void (*) (const ReverbSpan&) noexcept;

/** The span written once (ReverbSpanBody.inc) and compiled once per instruction set, each in a
    file of its own. A path whose file was built without its instruction set is null. */
namespace ReverbPaths
{
    /** Four lanes in portable C++: every processor. */
    ReverbSpanFunction portable() noexcept;
    /** Four lanes with SSE2: x86-64. */
    ReverbSpanFunction sse2() noexcept;
    /** Eight lanes with AVX: x86-64, used only where the processor and the system allow AVX. */
    ReverbSpanFunction avx() noexcept;
}
