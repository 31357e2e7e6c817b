// The reverb kernel's span, written once over a lane type. Each path's file includes this
// inside a namespace of its own, after defining there `Lanes`: `width` floats with load, store
// (both unaligned), broadcast, +, -, *, transpose (width rows of width floats into columns)
// and gather (lane k from pointer k). It includes nothing, so no inline function compiled for
// one instruction set can be shared with another file.
//
// Every arithmetic operation of the framework's reverb happens here on the same values and in
// the same order (see ReverbKernel.h); only the lanes differ.

constexpr int width = Lanes::width;
/** Both channels' sixteen combs, `width` side by side in each group. */
constexpr int numGroups = 16 / width;
constexpr int groupsPerChannel = numGroups / 2;

static_assert (width == 4 || width == 8, "a group holds four or eight combs of one channel");

/** JUCE_UNDENORMALISE, on every lane or on one. */
inline Lanes flushDenormal (Lanes x, Lanes pointOne) noexcept
{
    if constexpr (reverbUndenormalises)
    {
        x = x + pointOne;
        x = x - pointOne;
    }

    return x;
}

inline float flushDenormal (float x) noexcept
{
    if constexpr (reverbUndenormalises)
    {
        x += 0.1f;
        x -= 0.1f;
    }

    return x;
}

/** The combs: their outputs are what their rings hold, summed for each channel from the first
    comb to the last as the framework adds them, before the filters write over them; then the
    recursive filters, each comb in time, the combs side by side, and all groups in the same
    loop, so that one group's step runs while another waits on its last. */
inline void filterCombs (const ReverbSpan& span) noexcept
{
    float* rings[numGroups][width];
    Lanes last[numGroups];

    for (int g = 0; g < numGroups; ++g)
    {
        const auto channel = (g * width) / 8;
        const auto first = (g * width) % 8;

        for (int k = 0; k < width; ++k)
            rings[g][k] = span.combs[channel][first + k];

        last[g] = Lanes::load (span.combLast + g * width);
    }

    const auto pointOne = Lanes::broadcast (0.1f);
    const auto ramping = span.damping != nullptr;
    const auto settledDamping = Lanes::broadcast (span.settledDamping);
    const auto settledOneMinusDamping = Lanes::broadcast (span.settledOneMinusDamping);
    const auto settledFeedback = Lanes::broadcast (span.settledFeedback);

    // One sample of the framework's CombFilter::process, on every comb.
    const auto step = [&] (Lanes* values, int n) noexcept
    {
        const auto damp = ramping ? Lanes::broadcast (span.damping[n]) : settledDamping;
        const auto oneMinusDamp = ramping ? Lanes::broadcast (span.oneMinusDamping[n]) : settledOneMinusDamping;
        const auto feedback = ramping ? Lanes::broadcast (span.feedback[n]) : settledFeedback;
        const auto input = Lanes::broadcast (span.combInput[n]);

        for (int g = 0; g < numGroups; ++g)
        {
            last[g] = flushDenormal (values[g] * oneMinusDamp + last[g] * damp, pointOne);
            values[g] = flushDenormal (input + last[g] * feedback, pointOne);
        }
    };

    int n = 0;

    for (; n + width <= span.length; n += width)
    {
        // Per group, `width` samples of its combs, turned so that each vector holds one sample.
        Lanes block[numGroups][width];

        for (int g = 0; g < numGroups; ++g)
            for (int k = 0; k < width; ++k)
                block[g][k] = Lanes::load (rings[g][k] + n);

        // Each channel's comb outputs, from the first comb to the last.
        for (int c = 0; c < 2; ++c)
        {
            auto total = Lanes::broadcast (0.0f);

            for (int g = c * groupsPerChannel; g < (c + 1) * groupsPerChannel; ++g)
                for (int k = 0; k < width; ++k)
                    total = total + block[g][k];

            total.store (span.reverb[c] + n);
        }

        for (int g = 0; g < numGroups; ++g)
            Lanes::transpose (block[g]);

        for (int m = 0; m < width; ++m)
        {
            Lanes values[numGroups];

            for (int g = 0; g < numGroups; ++g)
                values[g] = block[g][m];

            step (values, n + m);

            for (int g = 0; g < numGroups; ++g)
                block[g][m] = values[g];
        }

        for (int g = 0; g < numGroups; ++g)
        {
            Lanes::transpose (block[g]);

            for (int k = 0; k < width; ++k)
                block[g][k].store (rings[g][k] + n);
        }
    }

    for (; n < span.length; ++n)
    {
        for (int c = 0; c < 2; ++c)
        {
            float total = 0.0f;

            for (int j = 0; j < 8; ++j)
                total += span.combs[c][j][n];

            span.reverb[c][n] = total;
        }

        Lanes values[numGroups];

        for (int g = 0; g < numGroups; ++g)
            values[g] = Lanes::gather (rings[g], n);

        step (values, n);

        for (int g = 0; g < numGroups; ++g)
        {
            float written[width];
            values[g].store (written);

            for (int k = 0; k < width; ++k)
                rings[g][k][n] = written[k];
        }
    }

    for (int g = 0; g < numGroups; ++g)
        last[g].store (span.combLast + g * width);
}

inline void processSpan (const ReverbSpan& span) noexcept
{
    const auto length = span.length;
    const auto vectorEnd = length - length % width;
    const float* inL = span.input[0];
    const float* inR = span.input[1];

    // What every comb hears: (left + right) * gain.
    {
        const auto gain = Lanes::broadcast (span.gain);
        int n = 0;

        for (; n < vectorEnd; n += width)
            ((Lanes::load (inL + n) + Lanes::load (inR + n)) * gain).store (span.combInput + n);

        for (; n < length; ++n)
            span.combInput[n] = (inL[n] + inR[n]) * span.gain;
    }

    filterCombs (span);

    // The allpasses in series: a span is never longer than a ring, so each one's delayed values
    // are already in its ring and it runs across the span's samples.
    const auto half = Lanes::broadcast (0.5f);
    const auto pointOne = Lanes::broadcast (0.1f);

    for (int c = 0; c < 2; ++c)
    {
        float* signal = span.reverb[c];

        for (int j = 0; j < 4; ++j)
        {
            float* delayed = span.allPasses[c][j];
            int n = 0;

            for (; n < vectorEnd; n += width)
            {
                const auto buffered = Lanes::load (delayed + n);
                const auto in = Lanes::load (signal + n);
                flushDenormal (in + buffered * half, pointOne).store (delayed + n);
                (buffered - in).store (signal + n);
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

    const auto dry = Lanes::broadcast (span.settledDry);
    const auto wet1 = Lanes::broadcast (span.settledWet1);
    const auto wet2 = Lanes::broadcast (span.settledWet2);
    int n = 0;

    for (; n < vectorEnd; n += width)
    {
        const auto l = Lanes::load (reverbL + n), r = Lanes::load (reverbR + n);
        const auto left = Lanes::load (inL + n), right = Lanes::load (inR + n);
        (l * wet1 + r * wet2 + left * dry).store (outL + n);
        (r * wet1 + l * wet2 + right * dry).store (outR + n);
    }

    for (; n < length; ++n)
    {
        const auto left = inL[n], right = inR[n];
        outL[n] = reverbL[n] * span.settledWet1 + reverbR[n] * span.settledWet2 + left * span.settledDry;
        outR[n] = reverbR[n] * span.settledWet1 + reverbL[n] * span.settledWet2 + right * span.settledDry;
    }
}
