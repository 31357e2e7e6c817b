#include "tests/ScopedHome.h"
#include "processor/GainCurves.h"
#include "processor/KeldorixAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <iostream>
#include <map>

namespace
{
    constexpr double sampleRate = 48000.0;

    juce::AudioBuffer<float> makeNoise (int numSamples)
    {
        juce::Random random (1);
        juce::AudioBuffer<float> buffer (2, numSamples);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (c, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));

        return buffer;
    }

    /** The plug-in at its default settings, as a host runs it. */
    struct KeldorixSubject
    {
        explicit KeldorixSubject (int blockSize) : buffer (makeNoise (blockSize))
        {
            processor.prepareToPlay (sampleRate, blockSize);
        }

        void processOneBlock() noexcept { processor.processBlock (buffer, midi); }

        KeldorixAudioProcessor processor;
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer midi;
    };

    /** The framework's reverb alone, with the settings our defaults give it. */
    struct BareReverbSubject
    {
        explicit BareReverbSubject (int blockSize) : buffer (makeNoise (blockSize))
        {
            juce::Reverb::Parameters parameters;
            parameters.roomSize = parameterTable[ParameterIndex::roomSize].defaultValue;
            parameters.damping = parameterTable[ParameterIndex::damping].defaultValue;
            parameters.wetLevel = GainCurves::wetLevel (parameterTable[ParameterIndex::dryWet].defaultValue);
            parameters.dryLevel = 0.0f;
            parameters.width = parameterTable[ParameterIndex::width].defaultValue;
            reverb.setParameters (parameters);
            reverb.setSampleRate (sampleRate);
        }

        void processOneBlock() noexcept
        {
            juce::ScopedNoDenormals noDenormals;
            reverb.processStereo (buffer.getWritePointer (0), buffer.getWritePointer (1), buffer.getNumSamples());
        }

        juce::Reverb reverb;
        juce::AudioBuffer<float> buffer;
    };

    template <typename Subject>
    void timeBlocks (benchmark::State& state)
    {
        Subject subject ((int) state.range (0));

        for (auto _ : state)
        {
            subject.processOneBlock();
            benchmark::ClobberMemory();
        }

        state.SetItemsProcessed (state.iterations() * state.range (0));
    }

    /** Collects the times as it reports them, then prints ours over the bare reverb's. */
    class RatioReporter : public benchmark::ConsoleReporter
    {
    public:
        void ReportRuns (const std::vector<Run>& runs) override
        {
            ConsoleReporter::ReportRuns (runs);

            for (const auto& run : runs)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }

        void Finalize() override
        {
            ConsoleReporter::Finalize();

            for (const auto* size : { "256", "64" })
            {
                const auto ours = times.find (std::string ("Keldorix/") + size);
                const auto bare = times.find (std::string ("BareReverb/") + size);

                if (ours != times.end() && bare != times.end())
                    std::cout << "Time ratio, processBlock / bare reverb, blocks of " << size << ": "
                              << ours->second / bare->second << "\n";
            }
        }

    private:
        std::map<std::string, double> times;
    };

    /** Runs a fixed number of blocks of one subject and nothing else, for instruction counts. */
    template <typename Subject>
    __attribute__ ((noinline)) void runBlocksForCounting (Subject& subject, int numBlocks)
    {
        for (int i = 0; i < numBlocks; ++i)
            subject.processOneBlock();
    }

    template <typename Subject>
    int countingRun (int blockSize, int numBlocks)
    {
        Subject subject (blockSize);
        runBlocksForCounting (subject, numBlocks);
        return 0;
    }
}

BENCHMARK_TEMPLATE (timeBlocks, KeldorixSubject)->Name ("Keldorix")->Arg (256)->Arg (64)->Arg (512);
BENCHMARK_TEMPLATE (timeBlocks, BareReverbSubject)->Name ("BareReverb")->Arg (256)->Arg (64);

int main (int argc, char** argv)
{
    // Creating a plug-in instance installs the factory presets into the documents folder.
    ScopedHome home;
    juce::ScopedJuceInitialiser_GUI framework;

    // --count keldorix|bare BLOCKSIZE BLOCKS: one subject alone, for valgrind's instruction count.
    if (argc == 5 && std::strcmp (argv[1], "--count") == 0)
    {
        const auto blockSize = std::atoi (argv[3]);
        const auto numBlocks = std::atoi (argv[4]);
        return std::strcmp (argv[2], "keldorix") == 0 ? countingRun<KeldorixSubject> (blockSize, numBlocks)
                                                      : countingRun<BareReverbSubject> (blockSize, numBlocks);
    }

    benchmark::Initialize (&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
