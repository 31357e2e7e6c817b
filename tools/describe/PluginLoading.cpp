#include "PluginLoading.h"

namespace
{
    std::unique_ptr<juce::AudioPluginFormat> formatFor (const juce::File& bundle)
    {
        if (bundle.hasFileExtension (".vst3"))
            return std::make_unique<juce::VST3PluginFormat>();

       #if JUCE_PLUGINHOST_LV2
        if (bundle.hasFileExtension (".lv2"))
            return std::make_unique<juce::LV2PluginFormat>();
       #endif

        return {};
    }

    juce::StringArray identifiersIn (juce::AudioPluginFormat& format, const juce::File& bundle)
    {
       #if JUCE_PLUGINHOST_LV2
        // The LV2 format only finds plug-ins through a search of their bundle's parent folder.
        if (dynamic_cast<juce::LV2PluginFormat*> (&format) != nullptr)
            return format.searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()),
                                                 false, false);
       #endif

        return { bundle.getFullPathName() };
    }

    juce::Result describeWith (juce::AudioPluginFormat* format, const juce::File& bundle,
                               juce::PluginDescription& description)
    {
        if (format == nullptr)
            return juce::Result::fail ("Not a VST3 or LV2 bundle: " + bundle.getFullPathName());

        if (! bundle.exists())
            return juce::Result::fail ("No plug-in at " + bundle.getFullPathName());

        for (const auto& identifier : identifiersIn (*format, bundle))
        {
            juce::OwnedArray<juce::PluginDescription> found;
            format->findAllTypesForFile (found, identifier);

            for (auto* candidate : found)
            {
                if (candidate->name == "Keldorix")
                {
                    description = *candidate;
                    return juce::Result::ok();
                }
            }
        }

        return juce::Result::fail ("No Keldorix plug-in found in " + bundle.getFullPathName());
    }
}

juce::Result describePlugin (const juce::File& bundle, juce::PluginDescription& description)
{
    const auto format = formatFor (bundle);
    return describeWith (format.get(), bundle, description);
}

LoadedPlugin loadPlugin (const juce::File& bundle, double sampleRate, int blockSize)
{
    LoadedPlugin loaded;
    loaded.format = formatFor (bundle);

    // The same format object creates the instance: an LV2 world only knows what it searched.
    const auto described = describeWith (loaded.format.get(), bundle, loaded.description);

    if (described.failed())
    {
        loaded.error = described.getErrorMessage();
        return loaded;
    }

    loaded.instance = loaded.format->createInstanceFromDescription (loaded.description, sampleRate,
                                                                    blockSize, loaded.error);
    return loaded;
}
