#include "presets/TreeStream.h"
#include "processor/KeldorixAudioProcessor.h"

#include <cstdint>

namespace
{
    juce::ScopedJuceInitialiser_GUI* framework = nullptr;
    KeldorixAudioProcessor* processor = nullptr;
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Kept alive (and reachable) until the process ends: libFuzzer exits without unwinding,
    // and tearing the framework down from static destructors would race its own shutdown.
    framework = new juce::ScopedJuceInitialiser_GUI();
    processor = new KeldorixAudioProcessor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // As a preset file...
    Preset preset;
    const auto tree = readTreeFromData (data, size);

    if (tree.isValid())
        preset.loadFromTree (tree);

    // ...and as the host state of a plug-in instance, saved again afterwards.
    processor->setStateInformation (data, (int) size);

    juce::MemoryBlock state;
    processor->getStateInformation (state);
    return 0;
}
