// The LV2 entry point. The framework's LV2 wrapper leaves activate() empty, so an instance that
// a host deactivates and activates again (Ardour does, when a session stops and starts) would
// play on from the previous reverb tail. This entry point hands out the framework's descriptor
// unchanged except that activation also empties the signal chain, as it does in the other
// formats. The build renames the framework's own entry point to keldorixFrameworkLv2Descriptor.

#include "processor/KeldorixAudioProcessor.h"

#include <lv2/core/lv2.h>

#include <map>
#include <mutex>

#undef lv2_descriptor

namespace
{
    /** Instances are created, activated and destroyed outside the audio thread, so a locked
        map from the framework's handle to our processor is enough. */
    class Lv2Instances
    {
    public:
        void add (LV2_Handle handle, KeldorixAudioProcessor* processor)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            processors[handle] = processor;
        }

        void remove (LV2_Handle handle)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            processors.erase (handle);
        }

        KeldorixAudioProcessor* find (LV2_Handle handle)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            const auto found = processors.find (handle);
            return found != processors.end() ? found->second : nullptr;
        }

    private:
        std::mutex mutex;
        std::map<LV2_Handle, KeldorixAudioProcessor*> processors;
    };

    Lv2Instances& instances()
    {
        static Lv2Instances theInstances;
        return theInstances;
    }

    const LV2_Descriptor& framework()
    {
        return *keldorixFrameworkLv2Descriptor (0);
    }

    LV2_Handle instantiate (const LV2_Descriptor* descriptor, double sampleRate, const char* bundlePath, const LV2_Feature* const* features)
    {
        const auto handle = framework().instantiate (descriptor, sampleRate, bundlePath, features);

        if (handle != nullptr)
            instances().add (handle, KeldorixAudioProcessor::lastCreatedOnThisThread());

        return handle;
    }

    void activate (LV2_Handle handle)
    {
        if (framework().activate != nullptr)
            framework().activate (handle);

        // Never concurrent with run() for the same instance.
        if (auto* processor = instances().find (handle))
            processor->reset();
    }

    void cleanup (LV2_Handle handle)
    {
        instances().remove (handle);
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
        result.activate = activate;
        result.cleanup = cleanup;
        return result;
    }();

    return &descriptor;
}
