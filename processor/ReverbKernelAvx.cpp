// The reverb kernel's span with AVX. This file is compiled for AVX while the rest of the
// program is not: it must share no inline function with other files (the linker could keep
// this file's AVX copy for everyone), so it includes nothing but the intrinsics and keeps
// everything it defines to itself.

#include "processor/ReverbSpan.h"

#if defined (__AVX__) || (defined (_MSC_VER) && (defined (_M_X64) || defined (_M_AMD64)))

#include <immintrin.h>

namespace
{
    // JUCE_UNDENORMALISE: AVX means x86, where the framework adds and takes away 0.1.
    inline __m256 flushDenormal (__m256 x, __m256 pointOne) noexcept
    {
        x = _mm256_add_ps (x, pointOne);
        return _mm256_sub_ps (x, pointOne);
    }

    inline float flushDenormal (float x) noexcept
    {
        x += 0.1f;
        x -= 0.1f;
        return x;
    }

    /** Eight rows of eight floats turned into eight columns. */
    inline void transpose (__m256* r) noexcept
    {
        const auto t0 = _mm256_unpacklo_ps (r[0], r[1]), t1 = _mm256_unpackhi_ps (r[0], r[1]);
        const auto t2 = _mm256_unpacklo_ps (r[2], r[3]), t3 = _mm256_unpackhi_ps (r[2], r[3]);
        const auto t4 = _mm256_unpacklo_ps (r[4], r[5]), t5 = _mm256_unpackhi_ps (r[4], r[5]);
        const auto t6 = _mm256_unpacklo_ps (r[6], r[7]), t7 = _mm256_unpackhi_ps (r[6], r[7]);
        const auto s0 = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (1, 0, 1, 0)), s1 = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (3, 2, 3, 2));
        const auto s2 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (1, 0, 1, 0)), s3 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (3, 2, 3, 2));
        const auto s4 = _mm256_shuffle_ps (t4, t6, _MM_SHUFFLE (1, 0, 1, 0)), s5 = _mm256_shuffle_ps (t4, t6, _MM_SHUFFLE (3, 2, 3, 2));
        const auto s6 = _mm256_shuffle_ps (t5, t7, _MM_SHUFFLE (1, 0, 1, 0)), s7 = _mm256_shuffle_ps (t5, t7, _MM_SHUFFLE (3, 2, 3, 2));
        r[0] = _mm256_permute2f128_ps (s0, s4, 0x20);
        r[1] = _mm256_permute2f128_ps (s1, s5, 0x20);
        r[2] = _mm256_permute2f128_ps (s2, s6, 0x20);
        r[3] = _mm256_permute2f128_ps (s3, s7, 0x20);
        r[4] = _mm256_permute2f128_ps (s0, s4, 0x31);
        r[5] = _mm256_permute2f128_ps (s1, s5, 0x31);
        r[6] = _mm256_permute2f128_ps (s2, s6, 0x31);
        r[7] = _mm256_permute2f128_ps (s3, s7, 0x31);
    }

    /** Both channels' eight combs, one lane each: each comb's filter runs in time, the eight of
        a channel side by side, and the two channels interleaved, so that one channel's step
        waits on its previous step while the other's runs. */
    void filterCombs (const ReverbSpan& span) noexcept
    {
        __m256 last[2] { _mm256_loadu_ps (span.combLast), _mm256_loadu_ps (span.combLast + 8) };
        const auto pointOne = _mm256_set1_ps (0.1f);
        const auto settledDamping = _mm256_set1_ps (span.settledDamping);
        const auto settledOneMinusDamping = _mm256_set1_ps (span.settledOneMinusDamping);
        const auto settledFeedback = _mm256_set1_ps (span.settledFeedback);
        const auto ramping = span.damping != nullptr;

        // One sample of the framework's CombFilter::process on all sixteen.
        const auto step = [&] (__m256* values, int n) noexcept
        {
            const auto damp = ramping ? _mm256_set1_ps (span.damping[n]) : settledDamping;
            const auto oneMinusDamp = ramping ? _mm256_set1_ps (span.oneMinusDamping[n]) : settledOneMinusDamping;
            const auto feedback = ramping ? _mm256_set1_ps (span.feedback[n]) : settledFeedback;
            const auto input = _mm256_set1_ps (span.combInput[n]);

            for (int c = 0; c < 2; ++c)
            {
                last[c] = flushDenormal (_mm256_add_ps (_mm256_mul_ps (values[c], oneMinusDamp), _mm256_mul_ps (last[c], damp)), pointOne);
                values[c] = flushDenormal (_mm256_add_ps (input, _mm256_mul_ps (last[c], feedback)), pointOne);
            }
        };

        int n = 0;

        for (; n + 8 <= span.length; n += 8)
        {
            __m256 rows[2][8];

            for (int c = 0; c < 2; ++c)
            {
                for (int k = 0; k < 8; ++k)
                    rows[c][k] = _mm256_loadu_ps (span.combs[c][k] + n);

                transpose (rows[c]);
            }

            for (int m = 0; m < 8; ++m)
            {
                __m256 values[2] { rows[0][m], rows[1][m] };
                step (values, n + m);
                rows[0][m] = values[0];
                rows[1][m] = values[1];
            }

            for (int c = 0; c < 2; ++c)
            {
                transpose (rows[c]);

                for (int k = 0; k < 8; ++k)
                    _mm256_storeu_ps (span.combs[c][k] + n, rows[c][k]);
            }
        }

        for (; n < span.length; ++n)
        {
            __m256 values[2];

            for (int c = 0; c < 2; ++c)
            {
                float* const* rings = span.combs[c];
                values[c] = _mm256_setr_ps (rings[0][n], rings[1][n], rings[2][n], rings[3][n],
                                            rings[4][n], rings[5][n], rings[6][n], rings[7][n]);
            }

            step (values, n);

            for (int c = 0; c < 2; ++c)
            {
                alignas (32) float written[8];
                _mm256_store_ps (written, values[c]);

                for (int k = 0; k < 8; ++k)
                    span.combs[c][k][n] = written[k];
            }
        }

        _mm256_storeu_ps (span.combLast, last[0]);
        _mm256_storeu_ps (span.combLast + 8, last[1]);
    }
}

void processReverbSpanWithAvx (const ReverbSpan& span) noexcept
{
    const auto length = span.length;
    const auto vectorEnd = length & ~7;

    // The combs' outputs are what their rings hold: summed first, from the first comb to the
    // last, before the filters write over them.
    for (int c = 0; c < 2; ++c)
    {
        float* sum = span.reverb[c];
        float* const* rings = span.combs[c];
        int n = 0;

        for (; n < vectorEnd; n += 8)
        {
            auto total = _mm256_setzero_ps();

            for (int j = 0; j < 8; ++j)
                total = _mm256_add_ps (total, _mm256_loadu_ps (rings[j] + n));

            _mm256_storeu_ps (sum + n, total);
        }

        for (; n < length; ++n)
        {
            float total = 0.0f;

            for (int j = 0; j < 8; ++j)
                total += rings[j][n];

            sum[n] = total;
        }
    }

    filterCombs (span);

    // The allpasses in series, each across the span's samples.
    const auto half = _mm256_set1_ps (0.5f);
    const auto pointOne = _mm256_set1_ps (0.1f);

    for (int c = 0; c < 2; ++c)
    {
        float* signal = span.reverb[c];

        for (int j = 0; j < 4; ++j)
        {
            float* delayed = span.allPasses[c][j];
            int n = 0;

            for (; n < vectorEnd; n += 8)
            {
                const auto buffered = _mm256_loadu_ps (delayed + n);
                const auto in = _mm256_loadu_ps (signal + n);
                _mm256_storeu_ps (delayed + n, flushDenormal (_mm256_add_ps (in, _mm256_mul_ps (buffered, half)), pointOne));
                _mm256_storeu_ps (signal + n, _mm256_sub_ps (buffered, in));
            }

            for (; n < length; ++n)
            {
                const auto buffered = delayed[n];
                delayed[n] = flushDenormal (signal[n] + buffered * 0.5f);
                signal[n] = buffered - signal[n];
            }
        }
    }

    // The mix: each output from both reverb channels and its own input.
    const float* reverbL = span.reverb[0];
    const float* reverbR = span.reverb[1];
    const float* inL = span.input[0];
    const float* inR = span.input[1];
    float* outL = span.output[0];
    float* outR = span.output[1];

    if (span.dry != nullptr)
    {
        for (int n = 0; n < length; ++n)
        {
            const auto left = inL[n], right = inR[n];
            outL[n] = reverbL[n] * span.wet1[n] + reverbR[n] * span.wet2[n] + left * span.dry[n];
            outR[n] = reverbR[n] * span.wet1[n] + reverbL[n] * span.wet2[n] + right * span.dry[n];
        }

        return;
    }

    const auto dry = _mm256_set1_ps (span.settledDry);
    const auto wet1 = _mm256_set1_ps (span.settledWet1);
    const auto wet2 = _mm256_set1_ps (span.settledWet2);
    int n = 0;

    for (; n < vectorEnd; n += 8)
    {
        const auto l = _mm256_loadu_ps (reverbL + n), r = _mm256_loadu_ps (reverbR + n);
        const auto left = _mm256_loadu_ps (inL + n), right = _mm256_loadu_ps (inR + n);
        _mm256_storeu_ps (outL + n, _mm256_add_ps (_mm256_add_ps (_mm256_mul_ps (l, wet1), _mm256_mul_ps (r, wet2)), _mm256_mul_ps (left, dry)));
        _mm256_storeu_ps (outR + n, _mm256_add_ps (_mm256_add_ps (_mm256_mul_ps (r, wet1), _mm256_mul_ps (l, wet2)), _mm256_mul_ps (right, dry)));
    }

    for (; n < length; ++n)
    {
        const auto left = inL[n], right = inR[n];
        outL[n] = reverbL[n] * span.settledWet1 + reverbR[n] * span.settledWet2 + left * span.settledDry;
        outR[n] = reverbR[n] * span.settledWet1 + reverbL[n] * span.settledWet2 + right * span.settledDry;
    }
}

#else

// Built without AVX (another processor family): never called, since no such processor has it.
void processReverbSpanWithAvx (const ReverbSpan&) noexcept {}

#endif
