#include "presets/TreeStream.h"
#include "processor/GainCurves.h"
#include "processor/KeldorixAudioProcessor.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace
{
    juce::ScopedJuceInitialiser_GUI* framework = nullptr;
    KeldorixAudioProcessor* processor = nullptr;
    juce::AudioBuffer<float>* noise = nullptr;

    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 512;
    constexpr int numBlocks = 8;

    [[noreturn]] void fail (const char* what, double value, double limit = 0.0)
    {
        std::fprintf (stderr, "FUZZ CHECK FAILED: %s (%g, limit %g)\n", what, value, limit);
        __builtin_trap();
    }

    /** The largest peak the signal chain can produce from input within +-1 at the settings in
        use (checked to be within 0..1 and to be what the host shows, to its steps of 0.01),
        each stage taken at its worst case:
        - output gain g = (20^(2 v) - 1) / 19, dry gain 1 - v, the reverb's wet gain 3 v / 6
          split between the two channels' mixes, so their magnitudes add up to at most v / 2;
        - the reverb feeds (L + R) * 0.015 into each of its 8 combs per channel; a comb's
          feedback f = 0.28 room + 0.7 around a one-pole low-pass with positive coefficients,
          so its impulse response sums in magnitude to at most 1 / (1 - f);
        - each of the 4 allpasses (output = delayed - input, feedback 0.5) sums to 1 + 2 = 3.
        At the settings' maximum (output, dry/wet and room size at 1) that is 21 * 486 = 10206. */
    double peakBound (const KeldorixAudioProcessor& p)
    {
        const auto value = [&p] (int index) { return (double) p.getValueInUse (index); };
        const auto output = (double) GainCurves::outputGain ((float) value (ParameterIndex::output));
        const auto dry = 1.0 - value (ParameterIndex::dryWet);
        const auto wet = value (ParameterIndex::dryWet) / 2.0;
        const auto feedback = 0.28 * value (ParameterIndex::roomSize) + 0.7;
        const auto reverb = 8.0 * 0.03 / (1.0 - feedback) * 81.0;
        return output * (dry + wet * reverb) * 1.0001;
    }

    /** The values the processor uses are the values the host shows, within 0 to 1. */
    void checkValuesInUse()
    {
        for (const auto& info : parameterTable)
        {
            const auto inUse = processor->getValueInUse (info.index);
            const auto shown = processor->getParameters()[info.index]->getValue();

            if (! (inUse >= 0.0f && inUse <= 1.0f))
                fail (info.id, inUse, 1.0);

            // The host sees the value snapped to steps of 0.01.
            if (std::abs (inUse - shown) > 0.005f + 1.0e-6f)
                fail (info.id, inUse, shown);
        }
    }

    /** A few blocks of full-scale noise from silence: every sample finite and within the bound. */
    void checkAudio()
    {
        processor->reset();
        const auto bound = peakBound (*processor);
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;

        for (int b = 0; b < numBlocks; ++b)
        {
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, *noise, c, b * blockSize, blockSize);

            processor->processBlock (block, midi);

            for (int c = 0; c < 2; ++c)
            {
                for (int i = 0; i < blockSize; ++i)
                {
                    const auto sample = (double) block.getSample (c, i);

                    if (! std::isfinite (sample))
                        fail ("sample not finite", sample);

                    if (std::abs (sample) > bound)
                        fail ("peak above bound", sample, bound);
                }
            }
        }
    }
}

// libFuzzer's entry points, declared as libFuzzer declares them.
extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Kept alive (and reachable) until the process ends: libFuzzer exits without unwinding,
    // and tearing the framework down from static destructors would race its own shutdown.
    framework = new juce::ScopedJuceInitialiser_GUI();
    processor = new KeldorixAudioProcessor();
    processor->prepareToPlay (sampleRate, blockSize);

    noise = new juce::AudioBuffer<float> (2, numBlocks * blockSize);
    juce::Random random (7);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < noise->getNumSamples(); ++i)
            noise->setSample (c, i, 2.0f * random.nextFloat() - 1.0f);

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // As a preset file, loaded into the processor as the preset menu does...
    LiveValues liveValues;
    Preset preset (liveValues);
    const auto tree = readTreeFromData (data, size);

    if (tree.isValid())
    {
        preset.loadFromTree (tree);

        // The values go to the parameters as a loaded preset's do: as values from outside.
        for (const auto& info : parameterTable)
            processor->setValueFromOutside (info.index, liveValues[(size_t) info.index].load());

        checkValuesInUse();
        checkAudio();
    }

    // ...and as the host state of a plug-in instance, saved again afterwards.
    processor->setStateInformation (data, (int) size);
    checkValuesInUse();
    checkAudio();

    juce::MemoryBlock state;
    processor->getStateInformation (state);
    return 0;
}
