#include "RawLv2Host.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace
{
    /** Port symbol to index, from the `lv2:port [ ... ]` blocks of the bundle's dsp.ttl. */
    std::map<juce::String, uint32_t> readPortIndices (const juce::File& dspTtl)
    {
        std::map<juce::String, uint32_t> indices;
        const auto text = dspTtl.loadFileAsString().toStdString();
        const std::regex block (R"(\[([^\[\]]*)\])");
        const std::regex symbol (R"(lv2:symbol\s+\"([^\"]+)\")");
        const std::regex index (R"(lv2:index\s+(\d+))");

        for (std::sregex_iterator it (text.begin(), text.end(), block), end; it != end; ++it)
        {
            const auto body = (*it)[1].str();
            std::smatch symbolMatch, indexMatch;

            if (std::regex_search (body, symbolMatch, symbol) && std::regex_search (body, indexMatch, index))
                indices[symbolMatch[1].str()] = (uint32_t) std::stoul (indexMatch[1].str());
        }

        return indices;
    }
}

struct RawLv2Host::Impl
{
    ~Impl()
    {
        if (handle != nullptr)
            descriptor->cleanup (handle);

        if (library != nullptr)
            dlclose (library);
    }

    LV2_URID map (const char* uri)
    {
        const auto found = std::find (uris.begin(), uris.end(), std::string (uri));

        if (found != uris.end())
            return (LV2_URID) (found - uris.begin() + 1);

        uris.emplace_back (uri);
        return (LV2_URID) uris.size();
    }

    static LV2_URID mapCallback (LV2_URID_Map_Handle self, const char* uri)
    {
        return static_cast<Impl*> (self)->map (uri);
    }

    void resetAtomPorts()
    {
        inputSequence.atom.size = sizeof (LV2_Atom_Sequence_Body);
        inputSequence.atom.type = map (LV2_ATOM__Sequence);
        inputSequence.body = { 0, 0 };

        auto* output = reinterpret_cast<LV2_Atom*> (outputSpace.data());
        output->size = (uint32_t) (outputSpace.size() - sizeof (LV2_Atom));
        output->type = map (LV2_ATOM__Chunk);
    }

    void* library = nullptr;
    const LV2_Descriptor* descriptor = nullptr;
    LV2_Handle handle = nullptr;
    juce::String error;

    std::vector<std::string> uris;
    LV2_URID_Map uridMap { this, mapCallback };
    int32_t maxBlockLength = 0;
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature { LV2_URID__map, &uridMap };
    LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    LV2_Feature optionsFeature { LV2_OPTIONS__options, nullptr };

    std::map<juce::String, uint32_t> ports;
    LV2_Atom_Sequence inputSequence {};
    std::vector<uint64_t> outputSpace = std::vector<uint64_t> (16384);
    float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;
    std::array<std::vector<float>, 2> inputs;
};

RawLv2Host::RawLv2Host (const juce::File& bundle, double sampleRate, int maxBlockSize)
    : impl (std::make_unique<Impl>())
{
    auto& d = *impl;
    d.ports = readPortIndices (bundle.getChildFile ("dsp.ttl"));

    const auto binary = bundle.getChildFile ("lib" + bundle.getFileNameWithoutExtension() + ".so");
    d.library = dlopen (binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

    if (d.library == nullptr)
    {
        d.error = juce::String ("cannot open ") + binary.getFullPathName() + ": " + dlerror();
        return;
    }

    const auto entry = reinterpret_cast<LV2_Descriptor_Function> (dlsym (d.library, "lv2_descriptor"));
    d.descriptor = entry != nullptr ? entry (0) : nullptr;

    if (d.descriptor == nullptr)
    {
        d.error = "no lv2_descriptor";
        return;
    }

    d.maxBlockLength = maxBlockSize;
    d.inputs[0].resize ((size_t) maxBlockSize);
    d.inputs[1].resize ((size_t) maxBlockSize);
    d.options = { { LV2_OPTIONS_INSTANCE, 0, d.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), d.map (LV2_ATOM__Int), &d.maxBlockLength },
                  { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
    d.optionsFeature.data = d.options.data();

    const LV2_Feature* features[] { &d.mapFeature, &d.boundedFeature, &d.optionsFeature, nullptr };
    const auto bundlePath = bundle.getFullPathName() + "/";
    d.handle = d.descriptor->instantiate (d.descriptor, sampleRate, bundlePath.toRawUTF8(), features);

    if (d.handle == nullptr)
    {
        d.error = "instantiate failed";
        return;
    }

    for (const auto* symbol : { "audio_in_1", "audio_in_2", "audio_out_1", "audio_out_2", "in", "out", "latency", "freeWheeling", "enabled" })
    {
        if (d.ports.count (symbol) == 0)
        {
            d.error = juce::String ("dsp.ttl has no port ") + symbol;
            return;
        }
    }

    d.resetAtomPorts();
    d.descriptor->connect_port (d.handle, d.ports["in"], &d.inputSequence);
    d.descriptor->connect_port (d.handle, d.ports["out"], d.outputSpace.data());
    d.descriptor->connect_port (d.handle, d.ports["latency"], &d.latency);
    d.descriptor->connect_port (d.handle, d.ports["freeWheeling"], &d.freeWheeling);
    d.descriptor->connect_port (d.handle, d.ports["enabled"], &d.enabled);
}

RawLv2Host::~RawLv2Host() = default;

juce::String RawLv2Host::getError() const
{
    return impl->error;
}

void RawLv2Host::activate()
{
    if (impl->descriptor->activate != nullptr)
        impl->descriptor->activate (impl->handle);
}

void RawLv2Host::deactivate()
{
    if (impl->descriptor->deactivate != nullptr)
        impl->descriptor->deactivate (impl->handle);
}

void RawLv2Host::run (float* const* channels, int numSamples)
{
    auto& d = *impl;

    // The framework's plug-ins do not declare in-place processing: the input gets its own buffers.
    for (int c = 0; c < 2; ++c)
        std::copy (channels[c], channels[c] + numSamples, d.inputs[(size_t) c].begin());

    d.descriptor->connect_port (d.handle, d.ports["audio_in_1"], d.inputs[0].data());
    d.descriptor->connect_port (d.handle, d.ports["audio_in_2"], d.inputs[1].data());
    d.descriptor->connect_port (d.handle, d.ports["audio_out_1"], channels[0]);
    d.descriptor->connect_port (d.handle, d.ports["audio_out_2"], channels[1]);
    d.resetAtomPorts();
    d.descriptor->run (d.handle, (uint32_t) numSamples);
}
