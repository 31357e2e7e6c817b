#include "processor/GainCurves.h"
#include "processor/KeldorixAudioProcessor.h"
#include "tests/ScopedHome.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iostream>
#include <vector>

// Our reverb kernel and our whole processBlock against the bare framework reverb, at the
// plug-in's default settings, 48 kHz. The targets are timed interleaved (A, B, A, B, ... over
// several rounds, the order swapped every round), so that whatever else the machine does falls
// on both alike; each round gives one paired ratio, and the median of the rounds is reported.

namespace
{
    constexpr double sampleRate = 48000.0;

    /** The kernel's path: the fastest this machine allows, or one named by --sse2 or --portable. */
    ReverbKernel::Path kernelPath = ReverbKernel::fastestAvailablePath();

    juce::AudioBuffer<float> makeNoise (int numSamples)
    {
        juce::Random random (1);
        juce::AudioBuffer<float> buffer (2, numSamples);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (c, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));

        return buffer;
    }

    juce::Reverb::Parameters defaultReverbParameters()
    {
        juce::Reverb::Parameters parameters;
        parameters.roomSize = parameterTable[ParameterIndex::roomSize].defaultValue;
        parameters.damping = parameterTable[ParameterIndex::damping].defaultValue;
        parameters.wetLevel = GainCurves::wetLevel (parameterTable[ParameterIndex::dryWet].defaultValue);
        parameters.dryLevel = 0.0f;
        parameters.width = parameterTable[ParameterIndex::width].defaultValue;
        return parameters;
    }

    /** The plug-in at its default settings, as a host runs it. */
    struct KeldorixSubject
    {
        explicit KeldorixSubject (int blockSize) : buffer (makeNoise (blockSize))
        {
            processor.setReverbPath (kernelPath);
            processor.prepareToPlay (sampleRate, blockSize);
        }

        void processOneBlock() noexcept { processor.processBlock (buffer, midi); }

        KeldorixAudioProcessor processor;
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer midi;
    };

    /** Our reverb kernel alone, in place. */
    struct KernelSubject
    {
        explicit KernelSubject (int blockSize) : buffer (makeNoise (blockSize))
        {
            kernel.setPath (kernelPath);
            kernel.setParameters (defaultReverbParameters());
            kernel.prepare (sampleRate);
        }

        void processOneBlock() noexcept
        {
            juce::ScopedNoDenormals noDenormals;
            kernel.process (buffer.getArrayOfReadPointers(), buffer.getArrayOfWritePointers(), buffer.getNumSamples());
        }

        ReverbKernel kernel;
        juce::AudioBuffer<float> buffer;
    };

    /** The framework's reverb alone, in place, with the settings our defaults give it. */
    struct BareReverbSubject
    {
        explicit BareReverbSubject (int blockSize) : buffer (makeNoise (blockSize))
        {
            reverb.setParameters (defaultReverbParameters());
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
    __attribute__ ((noinline)) void runBlocks (Subject& subject, int numBlocks)
    {
        for (int i = 0; i < numBlocks; ++i)
            subject.processOneBlock();
    }

    template <typename Subject>
    double secondsFor (Subject& subject, int numBlocks)
    {
        const auto start = std::chrono::steady_clock::now();
        runBlocks (subject, numBlocks);
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }

    double median (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        const auto middle = values.size() / 2;
        return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
    }

    /** The median over the rounds of (time of A) / (time of B), A and B taking turns to go first. */
    template <typename A, typename B>
    double pairedRatio (int blockSize, int rounds)
    {
        A a (blockSize);
        B b (blockSize);

        // About 20 ms of audio per turn, after a warm-up.
        const auto numBlocks = juce::jmax (1, (int) (0.02 * sampleRate * 20.0) / blockSize);
        secondsFor (a, numBlocks);
        secondsFor (b, numBlocks);

        std::vector<double> ratios;

        for (int round = 0; round < rounds; ++round)
        {
            double timeA = 0.0, timeB = 0.0;

            if (round % 2 == 0)
            {
                timeA = secondsFor (a, numBlocks);
                timeB = secondsFor (b, numBlocks);
            }
            else
            {
                timeB = secondsFor (b, numBlocks);
                timeA = secondsFor (a, numBlocks);
            }

            ratios.push_back (timeA / timeB);
        }

        return median (ratios);
    }

    template <typename Action>
    double medianMilliseconds (int times, Action&& action)
    {
        std::vector<double> milliseconds;

        for (int i = 0; i < times; ++i)
        {
            const auto start = std::chrono::steady_clock::now();
            action();
            milliseconds.push_back (std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count());
        }

        return median (milliseconds);
    }

    /** What creating plug-in instances costs, as hosts create them to scan or render without a
        window, and what the first window then costs. */
    int timeInstances()
    {
        const auto presetFolder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Keldorix");
        std::unique_ptr<KeldorixAudioProcessor> processor;

        // The last instance takes the shared object with it, so each of these is a first one.
        const auto firstWritingPresets = medianMilliseconds (11, [&]
        {
            presetFolder.deleteRecursively();
            processor = std::make_unique<KeldorixAudioProcessor>();
            processor.reset();
        });

        const auto first = medianMilliseconds (21, [&] { processor = std::make_unique<KeldorixAudioProcessor>(); processor.reset(); });

        // The first window of a process decodes the pictures; later ones reuse them.
        const auto openAndClose = [] (KeldorixAudioProcessor& p)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());
            p.editorBeingDeleted (editor.get());
        };

        std::vector<double> firstEditor;
        for (int i = 0; i < 11; ++i)
        {
            KeldorixAudioProcessor alone;
            firstEditor.push_back (medianMilliseconds (1, [&] { openAndClose (alone); }));
        }

        KeldorixAudioProcessor keptAlive;
        const auto later = medianMilliseconds (51, [&] { processor = std::make_unique<KeldorixAudioProcessor>(); processor.reset(); });

        const auto laterEditor = medianMilliseconds (21, [&] { openAndClose (keptAlive); });

        std::cout << "Medians: first instance " << first << " ms (" << firstWritingPresets
                  << " ms when it also writes the preset folder), later instances " << later
                  << " ms; first editor of a process " << median (firstEditor) << " ms, later editors "
                  << laterEditor << " ms\n";
        return 0;
    }

    template <typename Subject>
    int countingRun (int blockSize, int numBlocks)
    {
        Subject subject (blockSize);
        runBlocks (subject, numBlocks);
        return 0;
    }
}

int main (int argc, char** argv)
{
    // Creating a plug-in instance installs the factory presets into the documents folder.
    ScopedHome home;
    juce::ScopedJuceInitialiser_GUI framework;

    // --count keldorix|kernel|bare BLOCKSIZE BLOCKS: one subject alone, for callgrind.
    if (argc == 5 && std::strcmp (argv[1], "--count") == 0)
    {
        const auto blockSize = std::atoi (argv[3]);
        const auto numBlocks = std::atoi (argv[4]);

        if (std::strcmp (argv[2], "keldorix") == 0)
            return countingRun<KeldorixSubject> (blockSize, numBlocks);

        if (std::strcmp (argv[2], "kernel") == 0)
            return countingRun<KernelSubject> (blockSize, numBlocks);

        return countingRun<BareReverbSubject> (blockSize, numBlocks);
    }

    if (argc == 2 && std::strcmp (argv[1], "--instances") == 0)
        return timeInstances();

    auto rounds = 21;

    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--sse2") == 0)
            kernelPath = ReverbKernel::Path::sse2;
        else if (std::strcmp (argv[i], "--portable") == 0)
            kernelPath = ReverbKernel::Path::portable;
        else if (std::strcmp (argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = juce::jmax (1, std::atoi (argv[++i]));
    }

    if (! ReverbKernel::isAvailable (kernelPath))
    {
        std::cerr << "That path of the kernel is not available on this machine.\n";
        return 1;
    }

    std::cout << "The kernel's path: " << (kernelPath == ReverbKernel::Path::avx    ? "AVX, eight lanes"
                                           : kernelPath == ReverbKernel::Path::sse2 ? "SSE2, four lanes"
                                                                                    : "portable C++, four lanes") << ".\n";

    std::cout << "Median paired time ratios over " << rounds << " interleaved rounds, 48 kHz, default settings:\n";

    for (const auto blockSize : { 256, 64 })
    {
        std::cout << "  blocks of " << blockSize << ": kernel / framework reverb "
                  << pairedRatio<KernelSubject, BareReverbSubject> (blockSize, rounds)
                  << ", processBlock / framework reverb "
                  << pairedRatio<KeldorixSubject, BareReverbSubject> (blockSize, rounds) << "\n";
    }

    return 0;
}
