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

   #if JUCE_PLUGINHOST_LV2
    /** The plug-ins a bundle's manifest names: a "<uri>" line followed by "a ... lv2:Plugin". */
    juce::StringArray pluginUrisInManifest (const juce::File& bundle)
    {
        juce::StringArray lines, uris;
        lines.addLines (bundle.getChildFile ("manifest.ttl").loadFileAsString());

        for (int i = 0; i + 1 < lines.size(); ++i)
        {
            const auto line = lines[i].trim();

            if (line.startsWith ("<") && line.endsWith (">") && lines[i + 1].contains ("lv2:Plugin"))
                uris.add (line.substring (1, line.length() - 1));
        }

        return uris;
    }

    bool isInDefaultFolder (juce::AudioPluginFormat& format, const juce::File& bundle)
    {
        const auto folders = format.getDefaultLocationsToSearch();

        for (int i = 0; i < folders.getNumPaths(); ++i)
            if (folders[i] == bundle.getParentDirectory())
                return true;

        return false;
    }
   #endif

    juce::StringArray identifiersIn (juce::AudioPluginFormat& format, const juce::File& bundle)
    {
       #if JUCE_PLUGINHOST_LV2
        // The LV2 format finds plug-ins only in folders it has searched. It searches its default
        // folders when it is made, so a bundle there is known by the URIs its manifest names: a
        // second search of its folder would load it again (lilv warns "Reloading plugin"). An
        // empty search still has lilv sort the plug-ins into their classes again, now that the
        // format has loaded the LV2 bundles that define those classes (it loads them after its
        // first search), so that a reverb is listed as one. Any other bundle's folder is searched.
        if (dynamic_cast<juce::LV2PluginFormat*> (&format) != nullptr)
        {
            if (isInDefaultFolder (format, bundle))
            {
                format.searchPathsForPlugins (juce::FileSearchPath(), false, false);
                return pluginUrisInManifest (bundle);
            }

            return format.searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()),
                                                 false, false);
        }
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
