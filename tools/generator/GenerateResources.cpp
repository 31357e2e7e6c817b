// Writes the files that are compiled into the plug-in: the factory presets, through the
// plug-in's own preset writer, and the pictures (background, knob pointer, corner grip) at
// their size and at twice it, drawn with the framework's graphics; and, given a second
// folder, the Standalone app's icon for the packages.
// Usage: keldorix-generate-resources FOLDER [ICON_FOLDER]

#include "Artwork.h"
#include "presets/FactoryPresetTable.h"
#include "presets/Preset.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
    bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        return out.openedOk() && png.writeImageToStream (image, out);
    }
}

int main (int argc, char** argv)
{
    if (argc != 2 && argc != 3)
    {
        std::cerr << "Usage: keldorix-generate-resources FOLDER [ICON_FOLDER]\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI framework;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    auto ok = folder.createDirectory().wasOk();

    for (const auto& info : factoryPresetTable)
    {
        LiveValues liveValues;
        Preset preset (liveValues);
        preset.setName ("Another world");

        for (size_t i = 0; i < info.values.size(); ++i)
            liveValues[i] = info.values[i];

        ok = preset.saveDocument (folder.getChildFile (info.resourceFileName)).wasOk() && ok;
    }

    ok = writePng (drawBackground(), folder.getChildFile ("Background.png")) && ok;
    ok = writePng (drawPointer(), folder.getChildFile ("line.png")) && ok;
    ok = writePng (drawGrip(), folder.getChildFile ("grip.png")) && ok;

    // Twice the size, for displays at more than one pixel per point.
    ok = writePng (drawBackground (2), folder.getChildFile ("Background_2x.png")) && ok;
    ok = writePng (drawPointer (2), folder.getChildFile ("line_2x.png")) && ok;
    ok = writePng (drawGrip (2), folder.getChildFile ("grip_2x.png")) && ok;

    if (argc == 3)
        ok = writePng (drawIcon(), juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]).getChildFile ("keldorix.png")) && ok;

    std::cout << (ok ? "Wrote" : "FAILED to write") << " the resources into " << folder.getFullPathName() << "\n";
    return ok ? 0 : 1;
}
