#pragma once

/** One span of the reverb kernel's work, as plain data: a span never crosses a ring's end, so
    every ring pointer here is at the ring's current index with `length` samples after it.
    Declared without any header, so that the AVX code that reads it shares no inline function
    with the rest of the program. */
struct ReverbSpan
{
    int length = 0;
    const float* input[2] {};
    float* output[2] {};
    float* combs[2][8] {};
    float* allPasses[2][4] {};
    /** Each comb's low-pass state, channel by channel, comb by comb. */
    float* combLast = nullptr;
    /** (left + right) * gain for each sample. */
    const float* combInput = nullptr;
    /** Per-sample values while anything ramps; null when settled at the values below. */
    const float* damping = nullptr;
    const float* oneMinusDamping = nullptr;
    const float* feedback = nullptr;
    const float* dry = nullptr;
    const float* wet1 = nullptr;
    const float* wet2 = nullptr;
    float settledDamping = 0, settledOneMinusDamping = 0, settledFeedback = 0;
    float settledDry = 0, settledWet1 = 0, settledWet2 = 0;
    /** Working space for the two reverb channels, `length` samples each. */
    float* reverb[2] {};
};

/** The whole span with AVX (eight lanes), the same operations in the same order as the
    framework's reverb. Only for processors that have AVX. */
void processReverbSpanWithAvx (const ReverbSpan& span) noexcept;
