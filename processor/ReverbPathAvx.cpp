// The reverb kernel's span eight lanes wide with AVX. Only this file is compiled for AVX, and
// the kernel calls it only where the processor and the system allow AVX.

#include "processor/ReverbSpan.h"

#if defined (__AVX__)

#include <immintrin.h>

namespace
{
    // Eight floats in one AVX register, with the load, broadcast, gather, store, arithmetic and
    // transpose operations that the included span body is written against.
    struct Lanes
    {
        static constexpr int width = 8;
        __m256 v;

        static Lanes load (const float* p) noexcept            { return { _mm256_loadu_ps (p) }; }
        static Lanes broadcast (float x) noexcept              { return { _mm256_set1_ps (x) }; }
        void store (float* p) const noexcept                   { _mm256_storeu_ps (p, v); }

        // Lane k takes sample n of ring k, one sample from each of eight rings.
        static Lanes gather (float* const* p, int n) noexcept
        {
            return { _mm256_setr_ps (p[0][n], p[1][n], p[2][n], p[3][n], p[4][n], p[5][n], p[6][n], p[7][n]) };
        }

        // Each operator is one AVX instruction, with no fused multiply-add, so each lane rounds as
        // a single float operation would.
        friend Lanes operator+ (Lanes a, Lanes b) noexcept     { return { _mm256_add_ps (a.v, b.v) }; }
        friend Lanes operator- (Lanes a, Lanes b) noexcept     { return { _mm256_sub_ps (a.v, b.v) }; }
        friend Lanes operator* (Lanes a, Lanes b) noexcept     { return { _mm256_mul_ps (a.v, b.v) }; }

        // Transposes eight rows in place. Unpacks interleave pairs of rows, shuffles gather groups
        // of four, and the 128-bit permutes join halves: 0x20 takes both low halves, 0x31 both
        // high.
        static void transpose (Lanes* r) noexcept
        {
            const auto t0 = _mm256_unpacklo_ps (r[0].v, r[1].v), t1 = _mm256_unpackhi_ps (r[0].v, r[1].v);
            const auto t2 = _mm256_unpacklo_ps (r[2].v, r[3].v), t3 = _mm256_unpackhi_ps (r[2].v, r[3].v);
            const auto t4 = _mm256_unpacklo_ps (r[4].v, r[5].v), t5 = _mm256_unpackhi_ps (r[4].v, r[5].v);
            const auto t6 = _mm256_unpacklo_ps (r[6].v, r[7].v), t7 = _mm256_unpackhi_ps (r[6].v, r[7].v);
            const auto s0 = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (1, 0, 1, 0)), s1 = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (3, 2, 3, 2));
            const auto s2 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (1, 0, 1, 0)), s3 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (3, 2, 3, 2));
            const auto s4 = _mm256_shuffle_ps (t4, t6, _MM_SHUFFLE (1, 0, 1, 0)), s5 = _mm256_shuffle_ps (t4, t6, _MM_SHUFFLE (3, 2, 3, 2));
            const auto s6 = _mm256_shuffle_ps (t5, t7, _MM_SHUFFLE (1, 0, 1, 0)), s7 = _mm256_shuffle_ps (t5, t7, _MM_SHUFFLE (3, 2, 3, 2));
            r[0].v = _mm256_permute2f128_ps (s0, s4, 0x20);
            r[1].v = _mm256_permute2f128_ps (s1, s5, 0x20);
            r[2].v = _mm256_permute2f128_ps (s2, s6, 0x20);
            r[3].v = _mm256_permute2f128_ps (s3, s7, 0x20);
            r[4].v = _mm256_permute2f128_ps (s0, s4, 0x31);
            r[5].v = _mm256_permute2f128_ps (s1, s5, 0x31);
            r[6].v = _mm256_permute2f128_ps (s2, s6, 0x31);
            r[7].v = _mm256_permute2f128_ps (s3, s7, 0x31);
        }
    };

    #include "processor/ReverbSpanBody.inc"
}

// A captureless lambda around this file's processSpan, which the kernel stores as its span
// function.
ReverbSpanFunction ReverbPaths::avx() noexcept
{
    return [] (const ReverbSpan& span) noexcept { processSpan (span); };
}

#else

// Built without AVX, the null makes isAvailable report the AVX path as unavailable.
ReverbSpanFunction ReverbPaths::avx() noexcept { return nullptr; }

#endif
