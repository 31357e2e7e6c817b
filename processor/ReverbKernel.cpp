#include "processor/ReverbKernel.h"

#include "processor/ReverbSpan.h"

#if defined (__SSE2__) || defined (_M_X64) || (defined (_M_IX86_FP) && _M_IX86_FP >= 2)
 #include <emmintrin.h>
 #define KELDORIX_REVERB_SSE2 1
#else
 #define KELDORIX_REVERB_SSE2 0
#endif

namespace
{
    // The framework adds and takes away 0.1 to flush denormals only on Intel processors.
   #if JUCE_INTEL
    constexpr bool undenormalise = true;
   #else
    constexpr bool undenormalise = false;
   #endif

    // The framework's tunings, in samples at 44.1 kHz.
    constexpr std::array<int, ReverbKernel::numCombs> combTunings { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 };
    constexpr std::array<int, ReverbKernel::numAllPasses> allPassTunings { 556, 441, 341, 225 };
    constexpr int stereoSpread = 23;

    /** Four floats, each operation done on each lane as the scalar operation would be. */
   #if KELDORIX_REVERB_SSE2
    struct Vec4
    {
        __m128 v;

        static Vec4 load (const float* p) noexcept               { return { _mm_loadu_ps (p) }; }
        static Vec4 broadcast (float x) noexcept                 { return { _mm_set1_ps (x) }; }
        static Vec4 gather (const float* const* p, int n) noexcept { return { _mm_setr_ps (p[0][n], p[1][n], p[2][n], p[3][n]) }; }
        void store (float* p) const noexcept                     { _mm_storeu_ps (p, v); }

        friend Vec4 operator+ (Vec4 a, Vec4 b) noexcept          { return { _mm_add_ps (a.v, b.v) }; }
        friend Vec4 operator- (Vec4 a, Vec4 b) noexcept          { return { _mm_sub_ps (a.v, b.v) }; }
        friend Vec4 operator* (Vec4 a, Vec4 b) noexcept          { return { _mm_mul_ps (a.v, b.v) }; }

        static void transpose (Vec4& a, Vec4& b, Vec4& c, Vec4& d) noexcept { _MM_TRANSPOSE4_PS (a.v, b.v, c.v, d.v); }
    };
   #else
    struct Vec4
    {
        float v[4];

        static Vec4 load (const float* p) noexcept               { return { { p[0], p[1], p[2], p[3] } }; }
        static Vec4 broadcast (float x) noexcept                 { return { { x, x, x, x } }; }
        static Vec4 gather (const float* const* p, int n) noexcept { return { { p[0][n], p[1][n], p[2][n], p[3][n] } }; }
        void store (float* p) const noexcept                     { for (int i = 0; i < 4; ++i) p[i] = v[i]; }

        friend Vec4 operator+ (Vec4 a, Vec4 b) noexcept          { for (int i = 0; i < 4; ++i) a.v[i] = a.v[i] + b.v[i]; return a; }
        friend Vec4 operator- (Vec4 a, Vec4 b) noexcept          { for (int i = 0; i < 4; ++i) a.v[i] = a.v[i] - b.v[i]; return a; }
        friend Vec4 operator* (Vec4 a, Vec4 b) noexcept          { for (int i = 0; i < 4; ++i) a.v[i] = a.v[i] * b.v[i]; return a; }

        static void transpose (Vec4& a, Vec4& b, Vec4& c, Vec4& d) noexcept
        {
            const Vec4 rows[] { a, b, c, d };
            Vec4* columns[] { &a, &b, &c, &d };

            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    columns[i]->v[j] = rows[j].v[i];
        }
    };
   #endif

    /** JUCE_UNDENORMALISE, on four lanes or one. */
    template <typename Value>
    inline void flushDenormal (Value& x, Value pointOne) noexcept
    {
        if constexpr (undenormalise)
        {
            x = x + pointOne;
            x = x - pointOne;
        }
    }
}

//==============================================================================
void ReverbKernel::Ring::setSize (int newSize)
{
    // As the framework's filters do: a new size starts at the ring's start, and it is emptied.
    newSize = juce::jmax (1, newSize);

    if (newSize != size)
    {
        index = 0;
        samples.assign ((size_t) newSize, 0.0f);
        size = newSize;
    }

    clear();
}

void ReverbKernel::Ring::clear() noexcept
{
    std::fill (samples.begin(), samples.end(), 0.0f);
}

//==============================================================================
ReverbKernel::ReverbKernel()
    : useWideVectors (KELDORIX_REVERB_SSE2 && juce::SystemStats::hasAVX())
{
    // The framework's reverb starts with its default parameters at 44.1 kHz; later parameters
    // ramp from there.
    setParameters (Parameters());
    prepare (44100.0);
}

void ReverbKernel::prepare (double sampleRate)
{
    const auto intSampleRate = (int) sampleRate;

    for (int i = 0; i < numCombs; ++i)
    {
        combs[0][(size_t) i].setSize ((intSampleRate * combTunings[(size_t) i]) / 44100);
        combs[1][(size_t) i].setSize ((intSampleRate * (combTunings[(size_t) i] + stereoSpread)) / 44100);
    }

    for (int i = 0; i < numAllPasses; ++i)
    {
        allPasses[0][(size_t) i].setSize ((intSampleRate * allPassTunings[(size_t) i]) / 44100);
        allPasses[1][(size_t) i].setSize ((intSampleRate * (allPassTunings[(size_t) i] + stereoSpread)) / 44100);
    }

    for (auto& channel : combLast)
        channel.fill (0.0f);

    const double smoothTime = 0.01;
    damping.reset (sampleRate, smoothTime);
    feedback.reset (sampleRate, smoothTime);
    dryGain.reset (sampleRate, smoothTime);
    wetGain1.reset (sampleRate, smoothTime);
    wetGain2.reset (sampleRate, smoothTime);
}

void ReverbKernel::reset() noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        for (auto& ring : combs[(size_t) c])
            ring.clear();

        for (auto& ring : allPasses[(size_t) c])
            ring.clear();

        combLast[(size_t) c].fill (0.0f);
    }
}

void ReverbKernel::setParameters (const Parameters& newParameters) noexcept
{
    // The framework's scalings, in its order.
    const float wetScaleFactor = 3.0f;
    const float dryScaleFactor = 2.0f;
    const auto frozen = newParameters.freezeMode >= 0.5f;

    const float wetLevel = newParameters.wetLevel * wetScaleFactor;
    dryGain.setTargetValue (newParameters.dryLevel * dryScaleFactor);
    wetGain1.setTargetValue (0.5f * wetLevel * (1.0f + newParameters.width));
    wetGain2.setTargetValue (0.5f * wetLevel * (1.0f - newParameters.width));
    gain = frozen ? 0.0f : 0.015f;
    parameters = newParameters;

    const float roomScaleFactor = 0.28f;
    const float roomOffset = 0.7f;
    const float dampScaleFactor = 0.4f;

    if (frozen)
    {
        damping.setTargetValue (0.0f);
        feedback.setTargetValue (1.0f);
    }
    else
    {
        damping.setTargetValue (parameters.damping * dampScaleFactor);
        feedback.setTargetValue (parameters.roomSize * roomScaleFactor + roomOffset);
    }
}

//==============================================================================
int ReverbKernel::spanLength (int numSamples) const noexcept
{
    auto length = juce::jmin (numSamples, maxSpan);

    for (const auto& channel : combs)
        for (const auto& ring : channel)
            length = juce::jmin (length, ring.size - ring.index);

    for (const auto& channel : allPasses)
        for (const auto& ring : channel)
            length = juce::jmin (length, ring.size - ring.index);

    return length;
}

void ReverbKernel::advanceRings (int length) noexcept
{
    const auto advance = [length] (Ring& ring)
    {
        ring.index += length;

        if (ring.index == ring.size)
            ring.index = 0;
    };

    for (auto& channel : combs)
        for (auto& ring : channel)
            advance (ring);

    for (auto& channel : allPasses)
        for (auto& ring : channel)
            advance (ring);
}

void ReverbKernel::process (const float* const* input, float* const* output, int numSamples) noexcept
{
    for (int start = 0; start < numSamples;)
    {
        const auto length = spanLength (numSamples - start);
        const auto ramping = damping.isSmoothing() || feedback.isSmoothing() || dryGain.isSmoothing()
                          || wetGain1.isSmoothing() || wetGain2.isSmoothing();

        if (ramping)
            processSpan<true> (input[0] + start, input[1] + start, output[0] + start, output[1] + start, length);
        else
            processSpan<false> (input[0] + start, input[1] + start, output[0] + start, output[1] + start, length);

        advanceRings (length);
        start += length;
    }
}

template <bool ramping>
void ReverbKernel::processSpan (const float* inL, const float* inR, float* outL, float* outR, int length) noexcept
{
    const auto vectorEnd = length & ~3;

    // What every comb hears: (left + right) * gain, sample by sample.
    {
        const auto gainVector = Vec4::broadcast (gain);
        int n = 0;

        for (; n < vectorEnd; n += 4)
            ((Vec4::load (inL + n) + Vec4::load (inR + n)) * gainVector).store (combInput.data() + n);

        for (; n < length; ++n)
            combInput[(size_t) n] = (inL[n] + inR[n]) * gain;
    }

    // The damping and feedback of each sample: the framework's ramps, or their settled values.
    if constexpr (ramping)
    {
        for (int n = 0; n < length; ++n)
        {
            const auto damp = damping.getNextValue();
            dampingValues[(size_t) n] = damp;
            oneMinusDamping[(size_t) n] = 1.0f - damp;
            feedbackValues[(size_t) n] = feedback.getNextValue();
        }
    }

    if (useWideVectors)
    {
        ReverbSpan span;
        span.length = length;
        span.input[0] = inL;
        span.input[1] = inR;
        span.output[0] = outL;
        span.output[1] = outR;

        for (int c = 0; c < 2; ++c)
        {
            for (int j = 0; j < numCombs; ++j)
                span.combs[c][j] = combs[(size_t) c][(size_t) j].samples.data() + combs[(size_t) c][(size_t) j].index;

            for (int j = 0; j < numAllPasses; ++j)
                span.allPasses[c][j] = allPasses[(size_t) c][(size_t) j].samples.data() + allPasses[(size_t) c][(size_t) j].index;

            span.reverb[c] = wet[(size_t) c].data();
        }

        span.combLast = combLast[0].data();
        span.combInput = combInput.data();
        span.settledDamping = damping.getTargetValue();
        span.settledOneMinusDamping = 1.0f - damping.getTargetValue();
        span.settledFeedback = feedback.getTargetValue();
        span.settledDry = dryGain.getTargetValue();
        span.settledWet1 = wetGain1.getTargetValue();
        span.settledWet2 = wetGain2.getTargetValue();

        if constexpr (ramping)
        {
            for (int n = 0; n < length; ++n)
            {
                dryValues[(size_t) n] = dryGain.getNextValue();
                wet1Values[(size_t) n] = wetGain1.getNextValue();
                wet2Values[(size_t) n] = wetGain2.getNextValue();
            }

            span.damping = dampingValues.data();
            span.oneMinusDamping = oneMinusDamping.data();
            span.feedback = feedbackValues.data();
            span.dry = dryValues.data();
            span.wet1 = wet1Values.data();
            span.wet2 = wet2Values.data();
        }

        processReverbSpanWithAvx (span);
        return;
    }

    // The combs' outputs are what their rings hold: summed first, before the filters write over
    // them, from the first comb to the last as the framework adds them.
    for (int c = 0; c < 2; ++c)
    {
        auto* sum = wet[(size_t) c].data();
        const float* rings[numCombs];

        for (int j = 0; j < numCombs; ++j)
            rings[j] = combs[(size_t) c][(size_t) j].samples.data() + combs[(size_t) c][(size_t) j].index;

        int n = 0;

        for (; n < vectorEnd; n += 4)
        {
            auto total = Vec4::broadcast (0.0f);

            for (int j = 0; j < numCombs; ++j)
                total = total + Vec4::load (rings[j] + n);

            total.store (sum + n);
        }

        for (; n < length; ++n)
        {
            float total = 0.0f;

            for (int j = 0; j < numCombs; ++j)
                total += rings[j][n];

            sum[n] = total;
        }
    }

    filterCombs<ramping> (length);

    // The allpasses in series: within a span each one's delayed values are already in its ring,
    // so each runs across the span's samples.
    const auto half = Vec4::broadcast (0.5f);
    const auto pointOne = Vec4::broadcast (0.1f);

    for (int c = 0; c < 2; ++c)
    {
        auto* signal = wet[(size_t) c].data();

        for (auto& ring : allPasses[(size_t) c])
        {
            auto* delayed = ring.samples.data() + ring.index;
            int n = 0;

            for (; n < vectorEnd; n += 4)
            {
                const auto buffered = Vec4::load (delayed + n);
                const auto in = Vec4::load (signal + n);
                auto temp = in + buffered * half;
                flushDenormal (temp, pointOne);
                temp.store (delayed + n);
                (buffered - in).store (signal + n);
            }

            for (; n < length; ++n)
            {
                const auto buffered = delayed[n];
                auto temp = signal[n] + buffered * 0.5f;
                flushDenormal (temp, 0.1f);
                delayed[n] = temp;
                signal[n] = buffered - signal[n];
            }
        }
    }

    // The mix: each output from both reverb channels and its own input.
    const auto* reverbL = wet[0].data();
    const auto* reverbR = wet[1].data();

    if constexpr (ramping)
    {
        for (int n = 0; n < length; ++n)
        {
            const auto dry = dryGain.getNextValue();
            const auto wet1 = wetGain1.getNextValue();
            const auto wet2 = wetGain2.getNextValue();
            const auto left = inL[n], right = inR[n];
            outL[n] = reverbL[n] * wet1 + reverbR[n] * wet2 + left * dry;
            outR[n] = reverbR[n] * wet1 + reverbL[n] * wet2 + right * dry;
        }
    }
    else
    {
        const auto dry = dryGain.getTargetValue();
        const auto wet1 = wetGain1.getTargetValue();
        const auto wet2 = wetGain2.getTargetValue();
        const auto dryVector = Vec4::broadcast (dry), wet1Vector = Vec4::broadcast (wet1), wet2Vector = Vec4::broadcast (wet2);
        int n = 0;

        for (; n < vectorEnd; n += 4)
        {
            const auto l = Vec4::load (reverbL + n), r = Vec4::load (reverbR + n);
            const auto left = Vec4::load (inL + n), right = Vec4::load (inR + n);
            (l * wet1Vector + r * wet2Vector + left * dryVector).store (outL + n);
            (r * wet1Vector + l * wet2Vector + right * dryVector).store (outR + n);
        }

        for (; n < length; ++n)
        {
            const auto left = inL[n], right = inR[n];
            outL[n] = reverbL[n] * wet1 + reverbR[n] * wet2 + left * dry;
            outR[n] = reverbR[n] * wet1 + reverbL[n] * wet2 + right * dry;
        }
    }
}

template <bool ramping>
void ReverbKernel::filterCombs (int length) noexcept
{
    // The sixteen combs four side by side, one lane each: a comb's filter is recursive in time,
    // but the combs are independent of one another, and with both channels in the same loop
    // one group's step runs while another waits on its previous one. Group g holds combs
    // 4 (g % 2) to 4 (g % 2) + 3 of channel g / 2.
    constexpr int numGroups = 4;
    float* rings[numGroups][4];
    Vec4 last[numGroups];

    for (int g = 0; g < numGroups; ++g)
    {
        const auto channel = (size_t) (g / 2);

        for (int k = 0; k < 4; ++k)
        {
            auto& ring = combs[channel][(size_t) (4 * (g % 2) + k)];
            rings[g][k] = ring.samples.data() + ring.index;
        }

        last[g] = Vec4::load (combLast[channel].data() + 4 * (g % 2));
    }

    const auto pointOne = Vec4::broadcast (0.1f);
    const auto settledDamping = Vec4::broadcast (damping.getTargetValue());
    const auto settledOneMinusDamping = Vec4::broadcast (1.0f - damping.getTargetValue());
    const auto settledFeedback = Vec4::broadcast (feedback.getTargetValue());

    // One sample of the framework's CombFilter::process, on the combs of every group.
    const auto step = [&] (Vec4* values, int n)
    {
        const auto damp = ramping ? Vec4::broadcast (dampingValues[(size_t) n]) : settledDamping;
        const auto oneMinusDamp = ramping ? Vec4::broadcast (oneMinusDamping[(size_t) n]) : settledOneMinusDamping;
        const auto feedbackLevel = ramping ? Vec4::broadcast (feedbackValues[(size_t) n]) : settledFeedback;
        const auto input = Vec4::broadcast (combInput[(size_t) n]);

        for (int g = 0; g < numGroups; ++g)
        {
            last[g] = values[g] * oneMinusDamp + last[g] * damp;
            flushDenormal (last[g], pointOne);
            auto temp = input + last[g] * feedbackLevel;
            flushDenormal (temp, pointOne);
            values[g] = temp;
        }
    };

    int n = 0;

    for (; n + 4 <= length; n += 4)
    {
        // Per group, four samples of four combs, turned so that each vector holds one sample.
        Vec4 samples[4][numGroups];

        for (int g = 0; g < numGroups; ++g)
        {
            samples[0][g] = Vec4::load (rings[g][0] + n);
            samples[1][g] = Vec4::load (rings[g][1] + n);
            samples[2][g] = Vec4::load (rings[g][2] + n);
            samples[3][g] = Vec4::load (rings[g][3] + n);
            Vec4::transpose (samples[0][g], samples[1][g], samples[2][g], samples[3][g]);
        }

        for (int m = 0; m < 4; ++m)
            step (samples[m], n + m);

        for (int g = 0; g < numGroups; ++g)
        {
            Vec4::transpose (samples[0][g], samples[1][g], samples[2][g], samples[3][g]);
            samples[0][g].store (rings[g][0] + n);
            samples[1][g].store (rings[g][1] + n);
            samples[2][g].store (rings[g][2] + n);
            samples[3][g].store (rings[g][3] + n);
        }
    }

    for (; n < length; ++n)
    {
        Vec4 values[numGroups];

        for (int g = 0; g < numGroups; ++g)
            values[g] = Vec4::gather (rings[g], n);

        step (values, n);

        for (int g = 0; g < numGroups; ++g)
        {
            float written[4];
            values[g].store (written);

            for (int k = 0; k < 4; ++k)
                rings[g][k][n] = written[k];
        }
    }

    for (int g = 0; g < numGroups; ++g)
        last[g].store (combLast[(size_t) (g / 2)].data() + 4 * (g % 2));
}
