/*
 * Checks that ReverbKernel gives the same output as the framework's dsp::Reverb, compared byte for
 * byte, on each path it can be built with: avx, sse2 and the portable one. runSideBySide feeds
 * both reverbs one seeded random stream, cut into chunks of 1 to 4096 samples. Between chunks it
 * may change parameters (random ones or the factory presets in turn), reset, prepare again or
 * switch the test signal. A parameterised fixture skips paths this machine cannot run. Further
 * tests check that in-place processing matches processing into another buffer, and that a kernel
 * starts on the fastest available path and refuses any other.
 */
#include "presets/FactoryPresetTable.h"
#include "processor/GainCurves.h"
#include "processor/CpuFeatures.h"
#include "processor/ReverbKernel.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cstring>

// Our reverb kernel against the framework's reverb, side by side on the same stream: every
// sample must be the same to the bit.

namespace
{
    using Parameters = juce::Reverb::Parameters;

    // Dry level is non-zero only when nextInt (4) gives 0, and freeze is on only when nextInt (20)
    // gives 0, so most chunks run fully wet without freeze. The wet level goes through
    // GainCurves::wetLevel, as the plug-in's own values do.
    Parameters randomParameters (juce::Random& random)
    {
        Parameters parameters;
        parameters.roomSize = random.nextFloat();
        parameters.damping = random.nextFloat();
        parameters.wetLevel = GainCurves::wetLevel (random.nextFloat());
        parameters.dryLevel = random.nextInt (4) == 0 ? random.nextFloat() : 0.0f;
        parameters.width = random.nextFloat();
        parameters.freezeMode = random.nextInt (20) == 0 ? 1.0f : 0.0f;
        return parameters;
    }

    // Preset values 0 to 3 become room size, wet level through the same curve, damping and width.
    // Dry level and freeze are forced to zero.
    Parameters presetParameters (const FactoryPresetInfo& preset)
    {
        Parameters parameters;
        parameters.roomSize = preset.values[0];
        parameters.wetLevel = GainCurves::wetLevel (preset.values[1]);
        parameters.damping = preset.values[2];
        parameters.width = preset.values[3];
        parameters.dryLevel = 0.0f;
        parameters.freezeMode = 0.0f;
        return parameters;
    }

    enum class Signal
    {
        silence,
        fullScaleNoise,
        nearDenormal,
        impulses
    };

    // Fills only the first length samples of both channels. Noise is drawn for every sample
    // whatever the signal, and impulses draw once more, so the Random sequence depends on the
    // signal chosen.
    void fill (juce::AudioBuffer<float>& block, int length, Signal signal, juce::Random& random)
    {
        for (int c = 0; c < 2; ++c)
        {
            for (int i = 0; i < length; ++i)
            {
                const auto noise = 2.0f * random.nextFloat() - 1.0f;
                float value = 0.0f;

                switch (signal)
                {
                    case Signal::silence:        value = 0.0f; break;
                    case Signal::fullScaleNoise: value = noise; break;
                    // Scaling by 4e-38 keeps samples just above the smallest normal float, about
                    // 1.18e-38, so the reverb's products quickly become subnormal. This is what
                    // the flushDenormals flag is meant to exercise.
                    case Signal::nearDenormal:   value = noise * 4.0e-38f; break;
                    // Each sample is 1.0 with a chance of one in 500, otherwise 0.
                    case Signal::impulses:       value = random.nextInt (500) == 0 ? 1.0f : 0.0f; break;
                }

                block.setSample (c, i, value);
            }
        }
    }

    /** Runs both reverbs over the same randomly cut stream, with parameter changes (some during
        a ramp), resets and new preparations; the first differing sample fails. */
    ::testing::AssertionResult runSideBySide (double rate, juce::int64 seed, bool flushDenormals, ReverbKernel::Path path)
    {
        // The scope turns on flush-to-zero and restores the previous mode on exit. When
        // flushDenormals is false, the next line turns subnormal support back on inside that
        // scope.
        juce::ScopedNoDenormals noDenormals;
        if (! flushDenormals)
            juce::FloatVectorOperations::disableDenormalisedNumberSupport (false);

        juce::Random random (seed);
        juce::dsp::Reverb framework;
        ReverbKernel kernel;

        if (! kernel.setPath (path))
            return ::testing::AssertionFailure() << "the path is not available";

        framework.prepare ({ rate, 4096, 2 });
        kernel.prepare (rate);

        juce::AudioBuffer<float> input (2, 4096), expected (2, 4096), actual (2, 4096);
        // Three seconds of audio at the given rate. Because chunk lengths are random, the last
        // chunk may run past this total.
        const auto totalSamples = (int) (rate * 3.0);
        auto signal = Signal::fullScaleNoise;
        auto nextPreset = 0;

        for (int done = 0; done < totalSamples;)
        {
            const auto length = 1 + random.nextInt (4096);

            // Of the twelve outcomes, three change parameters, one resets, one prepares again, two
            // pick a new signal, and five change nothing. Changes in consecutive chunks can
            // therefore arrive while the previous ramp is still running.
            switch (random.nextInt (12))
            {
                case 0: case 1: case 2:
                {
                    const auto parameters = random.nextBool() ? randomParameters (random)
                                                              : presetParameters (factoryPresetTable[(size_t) (nextPreset++ % numFactoryPresets)]);
                    framework.setParameters (parameters);
                    kernel.setParameters (parameters);
                    break;
                }
                case 3: framework.reset(); kernel.reset(); break;
                case 4: framework.prepare ({ rate, 4096, 2 }); kernel.prepare (rate); break;
                case 5: case 6: signal = (Signal) random.nextInt (4); break;
                default: break;
            }

            fill (input, length, signal, random);

            juce::dsp::AudioBlock<float> in (input.getArrayOfWritePointers(), 2, (size_t) length);
            juce::dsp::AudioBlock<float> out (expected.getArrayOfWritePointers(), 2, (size_t) length);
            framework.process (juce::dsp::ProcessContextNonReplacing<float> (in, out));
            // The framework processes non-replacing, so input is unchanged and both reverbs read
            // the same samples.
            kernel.process (input.getArrayOfReadPointers(), actual.getArrayOfWritePointers(), length);

            // A whole-channel memcmp is the fast check. Only on a mismatch does the loop below
            // find the first differing sample, reported at its position in the stream (done + i).
            // Comparing bytes means +0 against -0 counts as a difference.
            for (int c = 0; c < 2; ++c)
                if (std::memcmp (expected.getReadPointer (c), actual.getReadPointer (c), sizeof (float) * (size_t) length) != 0)
                    for (int i = 0; i < length; ++i)
                        if (std::memcmp (expected.getReadPointer (c, i), actual.getReadPointer (c, i), sizeof (float)) != 0)
                            return ::testing::AssertionFailure() << "channel " << c << ", sample " << done + i << ": "
                                                                 << actual.getSample (c, i) << " != " << expected.getSample (c, i);

            done += length;
        }

        return ::testing::AssertionSuccess();
    }
}

using Path = ReverbKernel::Path;

/** Each path the kernel is built with, run where this machine allows it; a path that is not
    available here shows as skipped, with the reason. */
class ReverbKernelPath : public ::testing::TestWithParam<Path>
{
protected:
    void SetUp() override
    {
        // Skipping here means a test is skipped, not failed, when the build or the CPU lacks the
        // path.
        if (! ReverbKernel::isAvailable (GetParam()))
            GTEST_SKIP() << "this path is not available here: the build has no code for it, or the "
                            "processor or the system does not allow its instructions";
    }
};

// The seed is the rate, plus 1 when denormals are flushed, so each of the fourteen runs uses its
// own random sequence.
TEST_P (ReverbKernelPath, EqualsTheFrameworkReverbBitForBit)
{
    // 8 and 11.025 kHz make allpass rings shorter than the longest span.
    for (const auto rate : { 8000.0, 11025.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const auto flushDenormals : { true, false })
            EXPECT_TRUE (runSideBySide (rate, (juce::int64) rate + (flushDenormals ? 1 : 0), flushDenormals, GetParam()))
                << rate << " Hz, denormals " << (flushDenormals ? "flushed" : "kept");
}

TEST_P (ReverbKernelPath, ProcessesInPlaceAsWellAsIntoAnotherBuffer)
{
    ReverbKernel separate, inPlace;
    ASSERT_TRUE (separate.setPath (GetParam()) && inPlace.setPath (GetParam()));
    separate.prepare (44100.0);
    inPlace.prepare (44100.0);

    juce::Random random (3);
    juce::AudioBuffer<float> input (2, 3000), output (2, 3000);
    fill (input, 3000, Signal::fullScaleNoise, random);
    // buffer is a copy of input, so one kernel reads and writes the same arrays while the other
    // writes into output.
    auto buffer = input;

    separate.process (input.getArrayOfReadPointers(), output.getArrayOfWritePointers(), 3000);
    inPlace.process (buffer.getArrayOfReadPointers(), buffer.getArrayOfWritePointers(), 3000);

    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (std::memcmp (output.getReadPointer (c), buffer.getReadPointer (c), sizeof (float) * 3000), 0);
}

// The lambda turns each path into the name suffix shown in test names.
INSTANTIATE_TEST_SUITE_P (Paths, ReverbKernelPath, ::testing::Values (Path::avx, Path::sse2, Path::portable),
                          [] (const auto& instance)   // not "info": the framework's macro has a parameter of that name
                          {
                              switch (instance.param)
                              {
                                  case Path::avx: return std::string ("Avx");
                                  case Path::sse2:  return std::string ("Sse2");
                                  case Path::portable:      return std::string ("PortableCpp");
                              }

                              return std::string ("Unknown");
                          });

TEST (ReverbKernel, ChoosesTheFastestPathThisMachineAllowsAndNeverAMissingOne)
{
    ReverbKernel kernel;
    // A kernel that has just been constructed must already be on the fastest path available.
    EXPECT_EQ (kernel.getPath(), ReverbKernel::fastestAvailablePath());
    EXPECT_TRUE (ReverbKernel::isAvailable (Path::portable));

   #if defined (__x86_64__) || defined (_M_X64)
    // This build compiles the four- and eight-lane paths; eight runs only where AVX may.
    EXPECT_TRUE (ReverbKernel::isAvailable (Path::sse2));
    EXPECT_EQ (ReverbKernel::isAvailable (Path::avx), CpuFeatures::hasUsableAvx());
   #endif

    // Only paths this machine cannot run are tried. Setting one must return false and leave the
    // current path as it was.
    for (const auto path : { Path::avx, Path::sse2 })
    {
        if (! ReverbKernel::isAvailable (path))
        {
            // Asking for it changes nothing: the kernel keeps a path that runs.
            const auto before = kernel.getPath();
            EXPECT_FALSE (kernel.setPath (path));
            EXPECT_EQ (kernel.getPath(), before);
        }
    }
}
