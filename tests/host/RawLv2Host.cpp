/*
 * Loads an LV2 plug-in bundle's shared library with dlopen, instantiates it with URID-map,
 * bounded-block and options features, and connects its ports by index as read from the bundle's
 * dsp.ttl. Each run copies the caller's input channels into private buffers and points the audio
 * outputs at the caller's channels. It also closes the atom sequence built since the previous run,
 * runs the plug-in, then opens a fresh sequence. Calls to requestValues and setProperty between
 * runs queue patch:Get and patch:Set messages for the next run, and valuesSent reads the patch:Set
 * replies the plug-in wrote in the last run. Construction failures are not thrown; they are kept
 * as text for getError.
 */
#include "RawLv2Host.h"

#include "common/ParameterTable.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/patch/patch.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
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
        // Matches only brackets with no bracket inside, so for nested blank nodes only the
        // innermost part is examined.
        const std::regex block (R"(\[([^\[\]]*)\])");
        const std::regex symbol (R"(lv2:symbol\s+\"([^\"]+)\")");
        const std::regex index (R"(lv2:index\s+(\d+))");

        for (std::sregex_iterator it (text.begin(), text.end(), block), end; it != end; ++it)
        {
            const auto body = (*it)[1].str();
            std::smatch symbolMatch, indexMatch;

            // A block counts only if it has both a symbol and an index, e.g. `[ lv2:index 3 ;
            // lv2:symbol "gain" ]` gives indices["gain"] = 3; a repeated symbol keeps the last
            // index seen.
            if (std::regex_search (body, symbolMatch, symbol) && std::regex_search (body, indexMatch, index))
                indices[symbolMatch[1].str()] = (uint32_t) std::stoul (indexMatch[1].str());
        }

        return indices;
    }
}

struct RawLv2Host::Impl
{
    // The UI is cleaned up before the plug-in instance, and the library is closed last because
    // both descriptors' functions live in it.
    ~Impl()
    {
        closeWindow();

        if (handle != nullptr)
            descriptor->cleanup (handle);

        if (library != nullptr)
            dlclose (library);
    }

    void closeWindow()
    {
        if (ui != nullptr)
            uiDescriptor->cleanup (ui);

        ui = nullptr;
    }

    const LV2UI_Descriptor* uiDescriptor = nullptr;
    LV2UI_Handle ui = nullptr;

    // URIDs are 1-based positions in uris, found by linear search, so 0 is never handed out: the
    // first URI mapped gets 1, the second 2, and mapping the first again returns 1.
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

    const char* unmap (LV2_URID urid) const
    {
        // URID 0 or any value never handed out gives an empty string.
        return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : "";
    }

    /** Starts the control input anew: an empty sequence, with room for messages. */
    void beginInput()
    {
        lv2_atom_forge_init (&forge, &uridMap);
        // The forge writes into inputSpace, 1024 × 8 = 8192 bytes; the sequence header stays open
        // until run pops the frame.
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (inputSpace.data()), inputSpace.size() * sizeof (uint64_t));
        lv2_atom_forge_sequence_head (&forge, &sequenceFrame, 0);
    }

    void resetAtomPorts()
    {

        auto* output = reinterpret_cast<LV2_Atom*> (outputSpace.data());
        // Before each run the output is marked as a Chunk whose size is the free space after the
        // header, 16384 × 8 − 8 = 131064 bytes, telling the plug-in how much it may write.
        output->size = (uint32_t) (outputSpace.size() - sizeof (LV2_Atom));
        output->type = map (LV2_ATOM__Chunk);
    }

    void* library = nullptr;
    const LV2_Descriptor* descriptor = nullptr;
    LV2_Handle handle = nullptr;
    juce::String error;

    std::vector<std::string> uris;
    // The map handle is this Impl, which stays at one address because the host holds it through a
    // unique_ptr.
    LV2_URID_Map uridMap { this, mapCallback };
    int32_t maxBlockLength = 0;
    // Same block length as a 64-bit value, used when the option is announced with an 8-byte size.
    int64_t maxBlockLengthAsSizeT = 0;
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature { LV2_URID__map, &uridMap };
    LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    LV2_Feature optionsFeature { LV2_OPTIONS__options, nullptr };

    juce::String bundlePath;
    std::map<juce::String, uint32_t> ports;
    std::vector<uint64_t> inputSpace = std::vector<uint64_t> (1024);
    LV2_Atom_Forge forge {};
    LV2_Atom_Forge_Frame sequenceFrame {};
    std::vector<uint64_t> outputSpace = std::vector<uint64_t> (16384);
    float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;
    // The plug-in reads these through addresses of map nodes, which stay valid when later keys are
    // inserted, so setPort changes reach the next run.
    std::map<juce::String, float> parameterPorts;
    std::array<std::vector<float>, 2> inputs;
};

RawLv2Host::RawLv2Host (const juce::File& bundle, double sampleRate, int maxBlockSize, BlockSizeOption blockSizeOption)
    : impl (std::make_unique<Impl>())
{
    auto& d = *impl;
    d.ports = readPortIndices (bundle.getChildFile ("dsp.ttl"));

    // A bundle named "foo.lv2" is expected to hold "libfoo.so".
    const auto binary = bundle.getChildFile ("lib" + bundle.getFileNameWithoutExtension() + ".so");
    d.library = dlopen (binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

    if (d.library == nullptr)
    {
        d.error = "cannot open " + binary.getFullPathName() + ": " + juce::String (dlerror());
        return;
    }

    const auto entry = reinterpret_cast<LV2_Descriptor_Function> (dlsym (d.library, "lv2_descriptor"));
    // Only descriptor index 0 is used.
    d.descriptor = entry != nullptr ? entry (0) : nullptr;

    if (d.descriptor == nullptr)
    {
        d.error = "no lv2_descriptor";
        return;
    }

    d.maxBlockLength = maxBlockSize;
    d.maxBlockLengthAsSizeT = maxBlockSize;
    d.inputs[0].resize ((size_t) maxBlockSize);
    d.inputs[1].resize ((size_t) maxBlockSize);
    const auto blockSizeKey = d.map (LV2_BUF_SIZE__maxBlockLength);

    // Both variants announce the option with type atom:Int; they differ only in the declared size
    // and the width of the value pointed to.
    if (blockSizeOption == BlockSizeOption::asAudacity)
        d.options = { { LV2_OPTIONS_INSTANCE, 0, blockSizeKey, sizeof (int64_t), d.map (LV2_ATOM__Int), &d.maxBlockLengthAsSizeT } };
    else
        d.options = { { LV2_OPTIONS_INSTANCE, 0, blockSizeKey, sizeof (int32_t), d.map (LV2_ATOM__Int), &d.maxBlockLength } };

    // An entry with key 0 and a null value ends the options list.
    d.options.push_back ({ LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr });
    // Points into the vector, so the options vector must not grow after this.
    d.optionsFeature.data = d.options.data();

    const LV2_Feature* features[] { &d.mapFeature, &d.boundedFeature, &d.optionsFeature, nullptr };
    d.bundlePath = bundle.getFullPathName() + "/";
    // The features array is local to the constructor and lives only for this call.
    d.handle = d.descriptor->instantiate (d.descriptor, sampleRate, d.bundlePath.toRawUTF8(), features);

    if (d.handle == nullptr)
    {
        d.error = "instantiate failed";
        return;
    }

    // Checked after instantiation, so on a missing port the instance still exists and the
    // destructor cleans it up.
    for (const auto* symbol : { "audio_in_1", "audio_in_2", "audio_out_1", "audio_out_2", "in", "out", "latency", "freeWheeling", "enabled" })
    {
        if (d.ports.count (symbol) == 0)
        {
            d.error = juce::String ("dsp.ttl has no port ") + symbol;
            return;
        }
    }

    // The output chunk and an open input sequence are set up before the atom ports are connected.
    d.resetAtomPorts();
    d.beginInput();
    d.descriptor->connect_port (d.handle, d.ports["in"], d.inputSpace.data());
    d.descriptor->connect_port (d.handle, d.ports["out"], d.outputSpace.data());
    d.descriptor->connect_port (d.handle, d.ports["latency"], &d.latency);
    d.descriptor->connect_port (d.handle, d.ports["freeWheeling"], &d.freeWheeling);
    d.descriptor->connect_port (d.handle, d.ports["enabled"], &d.enabled);

    for (const auto& info : parameterTable)
    {
        if (d.ports.count (info.id) == 0)
        {
            d.error = juce::String ("dsp.ttl has no port ") + info.id;
            return;
        }

        // Each port starts at its table default before being connected.
        d.parameterPorts[info.id] = info.defaultValue;
        d.descriptor->connect_port (d.handle, d.ports[info.id], &d.parameterPorts[info.id]);
    }
}

void RawLv2Host::setPort (const juce::String& id, float value)
{
    // An id with no port just adds a map entry the plug-in never reads.
    impl->parameterPorts[id] = value;
}

RawLv2Host::~RawLv2Host() = default;

bool RawLv2Host::openWindow (unsigned long parentWindow)
{
    auto& d = *impl;

    // Fails without an instance or when a UI is already open.
    if (d.handle == nullptr || d.ui != nullptr)
        return false;

    const auto entry = reinterpret_cast<LV2UI_DescriptorFunction> (dlsym (d.library, "lv2ui_descriptor"));
    d.uiDescriptor = entry != nullptr ? entry (0) : nullptr;

    if (d.uiDescriptor == nullptr)
        return false;

    LV2_Feature instanceFeature { LV2_INSTANCE_ACCESS_URI, d.handle };
    LV2_Feature parentFeature { LV2_UI__parent, reinterpret_cast<void*> (parentWindow) };
    // The UI gets the URID map, direct access to the plug-in instance and the parent window
    // handle.
    const LV2_Feature* features[] { &d.mapFeature, &instanceFeature, &parentFeature, nullptr };
    LV2UI_Widget widget = nullptr;
    // Writes from the UI are discarded, and the controller passed in is null.
    const auto write = [] (LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*) {};
    d.ui = d.uiDescriptor->instantiate (d.uiDescriptor, d.descriptor->URI, d.bundlePath.toRawUTF8(), write, nullptr, &widget, features);
    return d.ui != nullptr;
}

void RawLv2Host::closeWindow()
{
    impl->closeWindow();
}

juce::String RawLv2Host::getError() const
{
    return impl->error;
}

void RawLv2Host::activate()
{
    // Both activate and deactivate are optional in a descriptor, so each is called only when
    // present.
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

    // Reconnected on every call because the caller's channel pointers may differ each time;
    // numSamples must not exceed maxBlockSize, the size of the input copies.
    d.descriptor->connect_port (d.handle, d.ports["audio_in_1"], d.inputs[0].data());
    d.descriptor->connect_port (d.handle, d.ports["audio_in_2"], d.inputs[1].data());
    // Outputs go straight into the caller's channels, overwriting the input that was copied out
    // above.
    d.descriptor->connect_port (d.handle, d.ports["audio_out_1"], channels[0]);
    d.descriptor->connect_port (d.handle, d.ports["audio_out_2"], channels[1]);
    // Order matters: popping the frame fixes the sequence size to cover every message queued since
    // beginInput, and beginInput after the run starts the queue for the next block.
    d.resetAtomPorts();
    lv2_atom_forge_pop (&d.forge, &d.sequenceFrame);
    d.descriptor->run (d.handle, (uint32_t) numSamples);
    d.beginInput();
}

void RawLv2Host::requestValues()
{
    auto& d = *impl;
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_frame_time (&d.forge, 0);
    // A patch:Get object with no id, timestamped at frame 0, delivered on the next run.
    lv2_atom_forge_object (&d.forge, &frame, 0, d.map (LV2_PATCH__Get));
    lv2_atom_forge_pop (&d.forge, &frame);
}

void RawLv2Host::setProperty (const juce::String& id, float value)
{
    auto& d = *impl;
    // The property URI is the plug-in URI plus ":" plus id, e.g. id "gain" becomes "<uri>:gain",
    // which valuesSent cuts back to "gain".
    const auto uri = juce::String (JucePlugin_LV2URI) + ":" + id;
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_frame_time (&d.forge, 0);
    lv2_atom_forge_object (&d.forge, &frame, 0, d.map (LV2_PATCH__Set));
    lv2_atom_forge_key (&d.forge, d.map (LV2_PATCH__property));
    lv2_atom_forge_urid (&d.forge, d.map (uri.toRawUTF8()));
    lv2_atom_forge_key (&d.forge, d.map (LV2_PATCH__value));
    lv2_atom_forge_float (&d.forge, value);
    lv2_atom_forge_pop (&d.forge, &frame);
}

std::map<juce::String, float> RawLv2Host::valuesSent() const
{
    auto& d = *impl;
    std::map<juce::String, float> values;
    const auto* output = reinterpret_cast<const LV2_Atom_Sequence*> (d.outputSpace.data());

    // If the plug-in left the Chunk untouched, the type is not Sequence and the result is empty.
    if (output->atom.type != d.map (LV2_ATOM__Sequence))
        return values;

    LV2_ATOM_SEQUENCE_FOREACH (output, event)
    {
        // Only patch:Set objects with a URID property and a float value are kept; a later event
        // for the same property overwrites an earlier one.
        if (event->body.type != d.map (LV2_ATOM__Object))
            continue;

        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);

        if (object->body.otype != d.map (LV2_PATCH__Set))
            continue;

        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        lv2_atom_object_get (object, d.map (LV2_PATCH__property), &property, d.map (LV2_PATCH__value), &value, 0);

        if (property != nullptr && value != nullptr && property->type == d.map (LV2_ATOM__URID) && value->type == d.map (LV2_ATOM__Float))
        {
            const auto uri = juce::String (d.unmap (reinterpret_cast<const LV2_Atom_URID*> (property)->body));
            values[uri.fromLastOccurrenceOf (":", false, false)] = reinterpret_cast<const LV2_Atom_Float*> (value)->body;
        }
    }

    return values;
}
