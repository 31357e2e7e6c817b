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

#include "processor/KeldorixAudioProcessor.h"
#include "processor/Lv2OptionSizes.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/core/lv2.h>
#include <lv2/patch/patch.h>
#include <lv2/urid/urid.h>

#include <atomic>
#include <cstring>

#undef lv2_descriptor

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

        // The wrapper's ports: the audio inputs, the audio outputs, then the control input.
        instance->controlPortIndex = (uint32_t) (processor->getTotalNumInputChannels() + processor->getTotalNumOutputChannels());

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
        if (auto* instance = find (handle); instance != nullptr && port == instance->controlPortIndex)
            instance->control = static_cast<const LV2_Atom_Sequence*> (data);

        framework().connect_port (handle, port, data);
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

        LV2_ATOM_SEQUENCE_FOREACH (instance.control, event)
        {
            const auto type = event->body.type;

            if ((type == instance.atomObject || type == instance.atomBlank)
                && reinterpret_cast<const LV2_Atom_Object*> (&event->body)->body.otype == instance.patchGet)
                return true;
        }

        return false;
    }

    void run (LV2_Handle handle, uint32_t numSamples)
    {
        if (auto* instance = find (handle); instance != nullptr && asksForValues (*instance))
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
            instance->handle.store (nullptr, std::memory_order_release);
        }

        framework().cleanup (handle);
    }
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
