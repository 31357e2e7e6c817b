// The LV2 entry point: the framework's descriptor, renamed by the build to
// keldorixFrameworkLv2Descriptor, with three things added that LV2 hosts need and the
// framework's wrapper leaves out.
// - Numeric options whose size does not match their declared type (Audacity's block size) are
//   read by their size, where the framework's wrapper would refuse to instantiate: see
//   processor/Lv2OptionSizes.h.
// - Activation empties the signal chain, as it does in the other formats: the framework's
//   activate() is empty, so an instance that a host deactivates and activates again (Ardour
//   does, when a session stops and starts) would play on from the previous reverb tail.
// - A patch:Get message from the host (Ardour sends one to learn the current values of a
//   plug-in's parameters, which this plug-in exposes as properties) is answered with a
//   patch:Set for every parameter. The framework's wrapper sends patch:Set only for values that
//   change; this marks every parameter as changed, with the value it already has, before the
//   wrapper's run, which then sends them all.
// - The six parameters are also control input ports, after the wrapper's own (the build adds
//   them to dsp.ttl), so that hosts that list, set and automate only ports (Audacity, MusE)
//   can. A port is applied when its value changes, through the processor's entry for values
//   from outside: a port that did not move never overwrites a value set in the window, by a
//   preset or by a restored state. Each starts as its parameter's default, which is what a
//   host that knows nothing of the port (a session saved before the ports) sets it to.
// - While the plug-in's window is open, its values reach the host as port writes of the UI, as
//   LV2 hosts expect of a plug-in's UI, so that the host's controls and automation follow what
//   the window, a preset or a restored state changed.

#include "processor/KeldorixAudioProcessor.h"
#include "processor/Lv2OptionSizes.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/patch/patch.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <array>
#include <atomic>
#include <cstring>
#include <limits>
#include <map>
#include <memory>

#undef lv2_descriptor
#undef lv2ui_descriptor

namespace
{
    /** What we keep for one instance. Records are found without locks from run(), which is
        on the host's audio thread: they form a list that only grows, and a record whose
        instance has gone is taken again by the next new one. */
    struct Instance
    {
        std::atomic<LV2_Handle> handle { nullptr };
        KeldorixAudioProcessor* processor = nullptr;
        uint32_t controlPortIndex = 0;
        const LV2_Atom_Sequence* control = nullptr;
        uint32_t firstParameterPort = 0;
        std::array<const float*, numParameters> parameterPorts {};
        std::array<float, numParameters> parameterPortValues {};
        LV2_URID atomObject = 0, atomBlank = 0, patchGet = 0;
        Instance* next = nullptr;
    };

    std::atomic<Instance*> instances { nullptr };

    Instance* find (LV2_Handle handle) noexcept
    {
        for (auto* instance = instances.load (std::memory_order_acquire); instance != nullptr; instance = instance->next)
            if (instance->handle.load (std::memory_order_acquire) == handle)
                return instance;

        return nullptr;
    }

    /** A record for a new instance: a free one, or a new one at the head of the list. Called
        outside the audio thread, while no other instance is being made on this record. */
    Instance* takeRecord()
    {
        for (auto* instance = instances.load (std::memory_order_acquire); instance != nullptr; instance = instance->next)
        {
            LV2_Handle free = nullptr;

            // Reserved first, so that no one else takes it; described, then published.
            if (instance->handle.compare_exchange_strong (free, reinterpret_cast<LV2_Handle> (instance)))
                return instance;
        }

        auto* instance = new Instance();
        instance->handle.store (reinterpret_cast<LV2_Handle> (instance));
        instance->next = instances.load();

        while (! instances.compare_exchange_weak (instance->next, instance))
        {
        }

        return instance;
    }

    const LV2_Descriptor& framework()
    {
        return *keldorixFrameworkLv2Descriptor (0);
    }

    const LV2_URID_Map* findUridMap (const LV2_Feature* const* features)
    {
        for (auto* const* feature = features; feature != nullptr && *feature != nullptr; ++feature)
            if (std::strcmp ((*feature)->URI, LV2_URID__map) == 0)
                return static_cast<const LV2_URID_Map*> ((*feature)->data);

        return nullptr;
    }

    LV2_Handle instantiate (const LV2_Descriptor* descriptor, double sampleRate, const char* bundlePath, const LV2_Feature* const* features)
    {
        const Lv2OptionSizes readableFeatures (features);
        const auto handle = framework().instantiate (descriptor, sampleRate, bundlePath, readableFeatures.getFeatures());
        auto* processor = KeldorixAudioProcessor::lastCreatedOnThisThread();

        if (handle == nullptr || processor == nullptr)
            return handle;

        auto* instance = takeRecord();
        instance->processor = processor;
        instance->control = nullptr;

        // The wrapper's ports: the audio inputs, the audio outputs, then the control input and
        // output, the latency, free-wheeling and enabled ports; then the parameters'.
        instance->controlPortIndex = (uint32_t) (processor->getTotalNumInputChannels() + processor->getTotalNumOutputChannels());
        instance->firstParameterPort = instance->controlPortIndex + 5;
        instance->parameterPorts = {};

        for (const auto& info : parameterTable)
            instance->parameterPortValues[(size_t) info.index] = info.defaultValue;

        if (const auto* map = findUridMap (features))
        {
            instance->atomObject = map->map (map->handle, LV2_ATOM__Object);
            instance->atomBlank = map->map (map->handle, LV2_ATOM__Blank);
            instance->patchGet = map->map (map->handle, LV2_PATCH__Get);
        }

        instance->handle.store (handle, std::memory_order_release);
        return handle;
    }

    void connectPort (LV2_Handle handle, uint32_t port, void* data)
    {
        auto* instance = find (handle);

        if (instance != nullptr && port - instance->firstParameterPort < (uint32_t) numParameters)
        {
            instance->parameterPorts[port - instance->firstParameterPort] = static_cast<const float*> (data);
            return;
        }

        if (instance != nullptr && port == instance->controlPortIndex)
            instance->control = static_cast<const LV2_Atom_Sequence*> (data);

        framework().connect_port (handle, port, data);
    }

    /** The parameter ports whose value moved since the last run, each given to its parameter.
        Compared by their bits, so that a NaN (which becomes the default) is applied once. */
    void applyMovedPorts (Instance& instance)
    {
        for (const auto& info : parameterTable)
        {
            const auto index = (size_t) info.index;
            const auto* port = instance.parameterPorts[index];

            if (port == nullptr)
                continue;

            const auto value = *port;

            if (std::memcmp (&value, &instance.parameterPortValues[index], sizeof (float)) != 0)
            {
                instance.parameterPortValues[index] = value;
                instance.processor->setValueFromOutside (info.index, value);
            }
        }
    }

    void activate (LV2_Handle handle)
    {
        if (framework().activate != nullptr)
            framework().activate (handle);

        // Never concurrent with run() for the same instance.
        if (auto* instance = find (handle))
            instance->processor->reset();
    }

    bool asksForValues (const Instance& instance)
    {
        if (instance.control == nullptr || instance.patchGet == 0)
            return false;

        // The LV2 headers' loop macro declares its variable in parentheses, which GCC warns about
        // where the macro is used (LV2 1.18, as the framework carries it).
        JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wparentheses")
        LV2_ATOM_SEQUENCE_FOREACH (instance.control, event)
        {
            const auto type = event->body.type;

            if ((type == instance.atomObject || type == instance.atomBlank)
                && reinterpret_cast<const LV2_Atom_Object*> (&event->body)->body.otype == instance.patchGet)
                return true;
        }
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE

        return false;
    }

    void run (LV2_Handle handle, uint32_t numSamples)
    {
        auto* instance = find (handle);

        if (instance != nullptr)
            applyMovedPorts (*instance);

        if (instance != nullptr && asksForValues (*instance))
        {
            auto& processor = *instance->processor;

            // The value the processor already uses: nothing changes but the wrapper's note
            // that each parameter is to be sent.
            for (auto* parameter : processor.getParameters())
                if (juce::isPositiveAndBelow (parameter->getParameterIndex(), numParameters))
                    parameter->sendValueChangedMessageToListeners (processor.getValueInUse (parameter->getParameterIndex()));
        }

        framework().run (handle, numSamples);
    }

    void cleanup (LV2_Handle handle)
    {
        if (auto* instance = find (handle))
        {
            instance->processor = nullptr;
            instance->control = nullptr;
            instance->parameterPorts = {};
            instance->handle.store (nullptr, std::memory_order_release);
        }

        framework().cleanup (handle);
    }
}

namespace
{
    /** For an open window: the values in use, written to the parameters' ports whenever they
        differ from what was last written, all of them once when the window opens. */
    class PortWriter : private juce::Timer
    {
    public:
        PortWriter (const Instance& instanceIn, LV2UI_Write_Function writeIn, LV2UI_Controller controllerIn)
            : instance (instanceIn), handle (instanceIn.handle.load()), write (writeIn), controller (controllerIn)
        {
            written.fill (std::numeric_limits<float>::quiet_NaN());
            startTimer (30);
        }

    private:
        void timerCallback() override
        {
            // A host should close the window before the instance; if it did not, the record may
            // be another instance's by now.
            if (instance.handle.load() != handle || instance.processor == nullptr || write == nullptr)
                return;

            for (const auto& info : parameterTable)
            {
                auto value = instance.processor->getValueInUse (info.index);
                auto& last = written[(size_t) info.index];

                if (std::memcmp (&value, &last, sizeof (float)) != 0)
                {
                    last = value;
                    write (controller, instance.firstParameterPort + (uint32_t) info.index, sizeof (float), 0, &value);
                }
            }
        }

        const Instance& instance;
        const LV2_Handle handle;
        LV2UI_Write_Function write;
        LV2UI_Controller controller;
        std::array<float, numParameters> written {};
    };

    /** The open windows' writers, by the framework's UI handle. Message thread. */
    std::map<LV2UI_Handle, std::unique_ptr<PortWriter>>& portWriters()
    {
        static std::map<LV2UI_Handle, std::unique_ptr<PortWriter>> writers;
        return writers;
    }

    const LV2UI_Descriptor& frameworkUi()
    {
        return *keldorixFrameworkLv2UiDescriptor (0);
    }

    LV2UI_Handle instantiateUi (const LV2UI_Descriptor* descriptor, const char* pluginUri, const char* bundlePath,
                                LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                                const LV2_Feature* const* features)
    {
        const auto ui = frameworkUi().instantiate (descriptor, pluginUri, bundlePath, write, controller, widget, features);

        for (auto* const* feature = features; ui != nullptr && feature != nullptr && *feature != nullptr; ++feature)
            if (std::strcmp ((*feature)->URI, LV2_INSTANCE_ACCESS_URI) == 0)
                if (const auto* instance = find (static_cast<LV2_Handle> ((*feature)->data)); instance != nullptr && instance->processor != nullptr)
                    portWriters()[ui] = std::make_unique<PortWriter> (*instance, write, controller);

        return ui;
    }

    void cleanupUi (LV2UI_Handle ui)
    {
        portWriters().erase (ui);
        frameworkUi().cleanup (ui);
    }
}

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    if (keldorixFrameworkLv2UiDescriptor (index) == nullptr)
        return nullptr;

    static const LV2UI_Descriptor descriptor = []
    {
        auto result = frameworkUi();
        result.instantiate = instantiateUi;
        result.cleanup = cleanupUi;
        return result;
    }();

    return &descriptor;
}

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    if (keldorixFrameworkLv2Descriptor (index) == nullptr)
        return nullptr;

    static const LV2_Descriptor descriptor = []
    {
        auto result = framework();
        result.instantiate = instantiate;
        result.connect_port = connectPort;
        result.activate = activate;
        result.run = run;
        result.cleanup = cleanup;
        return result;
    }();

    return &descriptor;
}
