// The reverb kernel's span four lanes wide with SSE2, which every x86-64 processor has.

#include "processor/ReverbSpan.h"

#if defined (__SSE2__) || defined (_M_X64) || (defined (_M_IX86_FP) && _M_IX86_FP >= 2)

#include <emmintrin.h>

namespace
{
    // Four floats in one SSE register, with the same operations as the other paths' lane types.
    struct Lanes
    {
        static constexpr int width = 4;
        __m128 v;

        static Lanes load (const float* p) noexcept            { return { _mm_loadu_ps (p) }; }
        static Lanes broadcast (float x) noexcept              { return { _mm_set1_ps (x) }; }
        // Lane k takes sample n of ring k, one sample from each of four rings.
        static Lanes gather (float* const* p, int n) noexcept  { return { _mm_setr_ps (p[0][n], p[1][n], p[2][n], p[3][n]) }; }
        void store (float* p) const noexcept                   { _mm_storeu_ps (p, v); }

        friend Lanes operator+ (Lanes a, Lanes b) noexcept     { return { _mm_add_ps (a.v, b.v) }; }
        friend Lanes operator- (Lanes a, Lanes b) noexcept     { return { _mm_sub_ps (a.v, b.v) }; }
        friend Lanes operator* (Lanes a, Lanes b) noexcept     { return { _mm_mul_ps (a.v, b.v) }; }

        // The SSE macro transposes the four registers in place, rows into columns.
        static void transpose (Lanes* r) noexcept              { _MM_TRANSPOSE4_PS (r[0].v, r[1].v, r[2].v, r[3].v); }
    };

    #include "processor/ReverbSpanBody.inc"
}

ReverbSpanFunction ReverbPaths::sse2() noexcept
{
    return [] (const ReverbSpan& span) noexcept { processSpan (span); };
}

#else

// Without SSE2 the null makes isAvailable report this path as unavailable.
ReverbSpanFunction ReverbPaths::sse2() noexcept { return nullptr; }

#endif
