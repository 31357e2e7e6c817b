/*
 * Stores the window scale as a single value in an XML properties file; load and save both find the
 * file through the same options.
 */
#include "editor/WindowSizeSettings.h"

#include "common/WindowScale.h"

namespace
{
    constexpr const char* scaleKey = "windowScale";
}

juce::PropertiesFile::Options WindowSizeSettings::options()
{
    juce::PropertiesFile::Options result;
    result.applicationName = "Keldorix";
    // On Linux the framework puts the folder in the home folder itself: ~/.config is where
    // such files belong there.
   #if JUCE_LINUX || JUCE_BSD
    result.folderName = ".config/Keldorix";
   #else
    result.folderName = "Keldorix";
   #endif
    result.filenameSuffix = ".settings";
    result.osxLibrarySubFolder = "Application Support";
    result.storageFormat = juce::PropertiesFile::storeAsXML;
    return result;
}

float WindowSizeSettings::load()
{
    const auto file = options().getDefaultFile();

    // A missing file gives 100 % without reading anything.
    if (! file.existsAsFile())
        return 1.0f;

    juce::PropertiesFile settings (file, options());
    return WindowScale::sanitise (settings.getDoubleValue (scaleKey, 1.0));
}

bool WindowSizeSettings::save (float scale)
{
    // The existing file is read first, so its other keys are kept; saveIfNeeded returns false when
    // the write fails.
    juce::PropertiesFile settings (options());
    settings.setValue (scaleKey, (double) scale);
    return settings.saveIfNeeded();
}
