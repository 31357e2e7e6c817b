#pragma once

#include <cmath>

/** How the dry/wet and output parameters (0 to 1) become gains. One home for the curves, used
    by the signal chain, its tests and the benchmarks. */
namespace GainCurves
{
    /** The reverb's wet level: a fully wet setting gives the framework reverb's level 1/6. */
    inline float wetLevel (float dryWet) noexcept    { return dryWet / 6.0f; }

    /** The dry signal falls as the wet rises. */
    inline float dryGain (float dryWet) noexcept     { return 1.0f - dryWet; }

    /** (20^(2 v) - 1) / 19: silence at 0, unity at the centre, 21 (+26.4 dB) at 1. */
    inline float outputGain (float output) noexcept
    {
        constexpr float lnTwenty = 2.9957323f;
        return (std::exp (2.0f * output * lnTwenty) - 1.0f) / 19.0f;
    }
}
