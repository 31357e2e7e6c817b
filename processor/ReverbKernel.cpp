/*
 * Implements the reverb kernel: two channels of eight comb rings and four allpass rings, each
 * sized from a fixed tuning scaled to the sample rate. The audio is cut into spans no longer than
 * the shortest ring. For each span, process fills a ReverbSpan with pointers to every ring's
 * current slot, with per-sample ramp values only while a smoothed parameter moves, then calls the
 * span function chosen by path and advances every ring. Ring keeps a padding copy of its start
 * after its end, which advance keeps in step. The constructor calls prepare, so process works even
 * before the caller prepares.
 */
#include "processor/ReverbKernel.h"

#include "processor/CpuFeatures.h"

// Stops the build if the spans' undenormalising disagrees with the framework's, since the
// bit-for-bit match depends on both doing the same steps.
static_assert (reverbUndenormalises == (JUCE_INTEL != 0), "the span must undenormalise where the framework does");

namespace
{
    // The framework's tunings, in samples at 44.1 kHz.
    constexpr std::array<int, ReverbKernel::numCombs> combTunings { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 };
    constexpr std::array<int, ReverbKernel::numAllPasses> allPassTunings { 556, 441, 341, 225 };
    // Each right-channel ring is this many samples longer at 44.1 kHz than its left-channel twin,
    // as prepare applies it.
    constexpr int stereoSpread = 23;

    // A null result means the path is not usable here; isAvailable and setPath both rely on that.
    ReverbSpanFunction spanFunctionFor (ReverbKernel::Path path) noexcept
    {
        switch (path)
        {
            case ReverbKernel::Path::portable: return ReverbPaths::portable();
            case ReverbKernel::Path::sse2:     return ReverbPaths::sse2();
            // AVX needs both a build with it and the runtime check; ReverbPaths::avx also returns
            // null when its file was built without AVX.
            case ReverbKernel::Path::avx:      return CpuFeatures::hasUsableAvx() ? ReverbPaths::avx() : nullptr;
        }

        // Reached only for a value outside the enum.
        return nullptr;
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
        // The ringPadding extra slots hold the copy of the ring's start that lets a span run past
        // the end.
        samples.assign ((size_t) (newSize + ringPadding), 0.0f);
        size = newSize;
    }

    clear();
}

void ReverbKernel::Ring::clear() noexcept
{
    std::fill (samples.begin(), samples.end(), 0.0f);
}

// Precondition: length is at most longestSpan, which is at most both size and ringPadding, so end
// stays below size + ringPadding. Example: size 1116, index 1100, length 100 gives end 1200. The
// 84 samples at 1116 to 1200 are copied to 0 to 84, and index becomes 84.
void ReverbKernel::Ring::advance (int length) noexcept
{
    auto* data = samples.data();
    const auto end = index + length;

    // Samples written past the end belong at the start.
    if (end > size)
        std::copy (data + size, data + end, data);

    // Samples written at the start are copied after the end, for the spans that run across it.
    const auto copied = juce::jmin (ringPadding, size);

    // Only the first min(ringPadding, size) start slots have a mirror. Writes there are copied
    // after the end, so the next span crossing the end reads current values.
    if (index < copied)
        std::copy (data + index, data + juce::jmin (end, copied), data + size + index);

    // An end exactly at size wraps the index to 0.
    index = end >= size ? end - size : end;
}

//==============================================================================
ReverbKernel::ReverbKernel()
{
    // Prefers AVX, then SSE2; portable never fails.
    setPath (fastestAvailablePath());

    // The framework's reverb starts with its default parameters at 44.1 kHz; later parameters
    // ramp from there.
    setParameters (Parameters());
    // Gives the rings sizes so process can run before the caller prepares.
    prepare (44100.0);
}

bool ReverbKernel::isAvailable (Path pathToCheck) noexcept
{
    return spanFunctionFor (pathToCheck) != nullptr;
}

ReverbKernel::Path ReverbKernel::fastestAvailablePath() noexcept
{
    // Portable is left out because its span function is never null.
    for (const auto candidate : { Path::avx, Path::sse2 })
        if (isAvailable (candidate))
            return candidate;

    return Path::portable;
}

bool ReverbKernel::setPath (Path newPath) noexcept
{
    // On failure the current path and function stay as they were.
    if (auto function = spanFunctionFor (newPath))
    {
        spanFunction = function;
        path = newPath;
        return true;
    }

    return false;
}

void ReverbKernel::prepare (double sampleRate)
{
    // The rate is truncated, then sizes use integer division. At 48 kHz the first left comb gets
    // 48000 × 1116 / 44100 = 1214 samples, and the right one 48000 × 1139 / 44100 = 1239.
    const auto intSampleRate = (int) sampleRate;

    for (int i = 0; i < numCombs; ++i)
    {
        combs[0][(size_t) i].setSize ((intSampleRate * combTunings[(size_t) i]) / 44100);
        combs[1][(size_t) i].setSize ((intSampleRate * (combTunings[(size_t) i] + stereoSpread)) / 44100);
    }

    for (int i = 0; i < numAllPasses; ++i)
    {
        // The shortest allpass tuning, 225, bounds the span at low rates. At 8 kHz it becomes 40
        // samples, so spans are 40 long.
        allPasses[0][(size_t) i].setSize ((intSampleRate * allPassTunings[(size_t) i]) / 44100);
        allPasses[1][(size_t) i].setSize ((intSampleRate * (allPassTunings[(size_t) i] + stereoSpread)) / 44100);
    }

    // A span reads each ring's values before it writes them, so it is never longer than a ring.
    longestSpan = maxSpan;

    // longestSpan ends as the minimum of maxSpan and all 24 ring sizes; setSize keeps every size
    // at least 1.
    for (const auto& channel : combs)
        for (const auto& ring : channel)
            longestSpan = juce::jmin (longestSpan, ring.size);

    for (const auto& channel : allPasses)
        for (const auto& ring : channel)
            longestSpan = juce::jmin (longestSpan, ring.size);

    // setSize already emptied the rings, so only the combs' low-pass state remains to clear.
    for (auto& channel : combLast)
        channel.fill (0.0f);

    // A 10 ms ramp (441 steps at 44.1 kHz). Resetting also jumps each value to its target, so
    // prepare ends any ramp in progress.
    const double smoothTime = 0.01;
    damping.reset (sampleRate, smoothTime);
    feedback.reset (sampleRate, smoothTime);
    dryGain.reset (sampleRate, smoothTime);
    wetGain1.reset (sampleRate, smoothTime);
    wetGain2.reset (sampleRate, smoothTime);
}

// Keeps the ring sizes, the path and the smoothed values, including any ramp under way.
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
    // Freeze counts as on from 0.5 upward.
    const auto frozen = newParameters.freezeMode >= 0.5f;

    // Example: wetLevel 0.33 and width 1 give wet1 = 0.5 × 0.99 × 2 = 0.99 and wet2 = 0. Width 0
    // splits 0.99 into 0.495 each.
    const float wetLevel = newParameters.wetLevel * wetScaleFactor;
    dryGain.setTargetValue (newParameters.dryLevel * dryScaleFactor);
    wetGain1.setTargetValue (0.5f * wetLevel * (1.0f + newParameters.width));
    wetGain2.setTargetValue (0.5f * wetLevel * (1.0f - newParameters.width));
    // Not smoothed: it switches at once, 0 while frozen.
    gain = frozen ? 0.0f : 0.015f;
    // Stored before the damping and room size reads below, which take the stored copy.
    parameters = newParameters;

    const float roomScaleFactor = 0.28f;
    const float roomOffset = 0.7f;
    const float dampScaleFactor = 0.4f;

    if (frozen)
    {
        // Frozen: no damping and unit feedback, so the combs hold what they contain.
        damping.setTargetValue (0.0f);
        feedback.setTargetValue (1.0f);
    }
    else
    {
        damping.setTargetValue (parameters.damping * dampScaleFactor);
        // Room size 0 to 1 maps to feedback 0.7 to 0.98; for example, 0.5 gives 0.84.
        feedback.setTargetValue (parameters.roomSize * roomScaleFactor + roomOffset);
    }
}

//==============================================================================
void ReverbKernel::process (const float* const* input, float* const* output, int numSamples) noexcept
{
    // combLast points at channel 0's eight values, and channel 1's eight follow them contiguously
    // in the nested array, as the span functions expect.
    ReverbSpan span;
    span.combLast = combLast[0].data();
    span.combInput = combInput.data();
    span.reverb[0] = wet[0].data();
    span.reverb[1] = wet[1].data();

    // A numSamples of 0 runs no span.
    for (int start = 0; start < numSamples;)
    {
        // Keeps every ring's read-then-write slice within one pass of the ring, and the working
        // arrays within maxSpan.
        const auto length = juce::jmin (numSamples - start, longestSpan);
        // Decided once per span. If any value smooths, all five arrays are filled; values not
        // ramping just repeat their targets.
        const auto ramping = damping.isSmoothing() || feedback.isSmoothing() || dryGain.isSmoothing()
                          || wetGain1.isSmoothing() || wetGain2.isSmoothing();

        span.length = length;

        for (int c = 0; c < 2; ++c)
        {
            span.input[c] = input[c] + start;
            span.output[c] = output[c] + start;

            // Pointers at each ring's current index; the span may run into the padding past the
            // end.
            for (int j = 0; j < numCombs; ++j)
                span.combs[c][j] = combs[(size_t) c][(size_t) j].current();

            for (int j = 0; j < numAllPasses; ++j)
                span.allPasses[c][j] = allPasses[(size_t) c][(size_t) j].current();
        }

        span.gain = gain;
        // The settled scalars are what the span uses when the ramp pointers below are null.
        span.settledDamping = damping.getTargetValue();
        span.settledOneMinusDamping = 1.0f - damping.getTargetValue();
        span.settledFeedback = feedback.getTargetValue();
        span.settledDry = dryGain.getTargetValue();
        span.settledWet1 = wetGain1.getTargetValue();
        span.settledWet2 = wetGain2.getTargetValue();

        // Each getNextValue moves its ramp one sample, so a ramp that ends mid-span fills the rest
        // with its target.
        if (ramping)
        {
            // The framework's ramps, one step per sample each.
            for (int n = 0; n < length; ++n)
            {
                const auto damp = damping.getNextValue();
                dampingValues[(size_t) n] = damp;
                oneMinusDamping[(size_t) n] = 1.0f - damp;
                feedbackValues[(size_t) n] = feedback.getNextValue();
                dryValues[(size_t) n] = dryGain.getNextValue();
                wet1Values[(size_t) n] = wetGain1.getNextValue();
                wet2Values[(size_t) n] = wetGain2.getNextValue();
            }
        }

        // Null ramp pointers tell the span function to use the settled scalars instead.
        span.damping = ramping ? dampingValues.data() : nullptr;
        span.oneMinusDamping = ramping ? oneMinusDamping.data() : nullptr;
        span.feedback = ramping ? feedbackValues.data() : nullptr;
        span.dry = ramping ? dryValues.data() : nullptr;
        span.wet1 = ramping ? wet1Values.data() : nullptr;
        span.wet2 = ramping ? wet2Values.data() : nullptr;

        spanFunction (span);

        // Must follow the span, which wrote past the ends and into the mirrored starts.
        for (auto& channel : combs)
            for (auto& ring : channel)
                ring.advance (length);

        for (auto& channel : allPasses)
            for (auto& ring : channel)
                ring.advance (length);

        start += length;
    }
}
