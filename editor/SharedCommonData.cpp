#include "editor/SharedCommonData.h"

#include "presets/FactoryPresets.h"

#include <BinaryData.h>

SharedCommonData* SharedCommonData::instance = nullptr;

namespace
{
    juce::Image decode (const char* data, int size)
    {
        juce::MemoryInputStream stream (data, (size_t) size, false);
        return juce::ImageFileFormat::loadFrom (stream);
    }
}

SharedCommonData::SharedCommonData()
{
    instance = this;

    backgroundImage = decode (BinaryData::Background_png, BinaryData::Background_pngSize);
    pointerImage = decode (BinaryData::line_png, BinaryData::line_pngSize);

    installFactoryPresets();

    // Transparent, so that the menu windows may be see-through where the platform allows.
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0x00000000));
}

SharedCommonData::~SharedCommonData()
{
    instance = nullptr;
}
