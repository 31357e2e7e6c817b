// The reverb kernel's span in portable C++, four lanes as arrays: the path for every processor.

#include "processor/ReverbSpan.h"

namespace
{
    // Four floats in a plain array. Each operator applies the same single float operation to every
    // lane in turn, so results match the vector paths lane for lane.
    struct Lanes
    {
        static constexpr int width = 4;
        float v[width];

        static Lanes load (const float* p) noexcept            { return { { p[0], p[1], p[2], p[3] } }; }
        static Lanes broadcast (float x) noexcept              { return { { x, x, x, x } }; }
        // Lane k takes sample n of ring k.
        static Lanes gather (float* const* p, int n) noexcept  { return { { p[0][n], p[1][n], p[2][n], p[3][n] } }; }
        void store (float* p) const noexcept                   { for (int i = 0; i < width; ++i) p[i] = v[i]; }

        friend Lanes operator+ (Lanes a, Lanes b) noexcept     { for (int i = 0; i < width; ++i) a.v[i] = a.v[i] + b.v[i]; return a; }
        friend Lanes operator- (Lanes a, Lanes b) noexcept     { for (int i = 0; i < width; ++i) a.v[i] = a.v[i] - b.v[i]; return a; }
        friend Lanes operator* (Lanes a, Lanes b) noexcept     { for (int i = 0; i < width; ++i) a.v[i] = a.v[i] * b.v[i]; return a; }

        // Swaps each element above the diagonal with its mirror below it, turning four rows into
        // four columns in place.
        static void transpose (Lanes* rows) noexcept
        {
            for (int i = 0; i < width; ++i)
                for (int j = i + 1; j < width; ++j)
                {
                    const auto x = rows[i].v[j];
                    rows[i].v[j] = rows[j].v[i];
                    rows[j].v[i] = x;
                }
        }
    };

    #include "processor/ReverbSpanBody.inc"
}

// A captureless lambda around this file's processSpan, usable on any processor, so this path is
// never null.
ReverbSpanFunction ReverbPaths::portable() noexcept
{
    return [] (const ReverbSpan& span) noexcept { processSpan (span); };
}
