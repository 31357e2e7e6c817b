/*
 * Holds the look and feel and the decoded window pictures shared by the process's editors. The
 * constructor publishes the object through the static instance and the destructor clears it. Each
 * picture getter decodes its set on first use under a once-flag, with the normal and double-size
 * sets decoded apart. The menu overrides paint a translucent black panel with a faint white
 * outline, and black section headers in the default font.
 */
#include "editor/SharedCommonData.h"

#include "editor/Palette.h"

#include <BinaryData.h>

SharedCommonData* SharedCommonData::instance = nullptr;

namespace
{
    juce::Image decode (const char* data, int size)
    {
        // Reads the embedded bytes in place rather than copying them; a failed decode gives an
        // invalid Image, which callers can test with isValid.
        juce::MemoryInputStream stream (data, (size_t) size, false);
        return juce::ImageFileFormat::loadFrom (stream);
    }
}

SharedCommonData::SharedCommonData()
{
    instance = this;

    // Transparent, so that the menu windows may be see-through where the platform allows.
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0x00000000));
}

SharedCommonData::~SharedCommonData()
{
    instance = nullptr;
}

void SharedCommonData::decodePictures()
{
    // Concurrent first callers wait here until the single decode has finished; later calls return
    // at once.
    std::call_once (picturesDecoded, [this]
    {
        backgroundImage = decode (BinaryData::Background_png, BinaryData::Background_pngSize);
        pointerImage = decode (BinaryData::line_png, BinaryData::line_pngSize);
    });
}

void SharedCommonData::decodeDoubleSizePictures()
{
    // Four times the pixels: only for a window that is drawn at more than one pixel per point.
    std::call_once (doubleSizePicturesDecoded, [this]
    {
        doubleSizeBackgroundImage = decode (BinaryData::Background_2x_png, BinaryData::Background_2x_pngSize);
        doubleSizePointerImage = decode (BinaryData::line_2x_png, BinaryData::line_2x_pngSize);
    });
}

const juce::Image& SharedCommonData::getDoubleSizeBackgroundImage()
{
    decodeDoubleSizePictures();
    return doubleSizeBackgroundImage;
}

const juce::Image& SharedCommonData::getDoubleSizePointerImage()
{
    decodeDoubleSizePictures();
    return doubleSizePointerImage;
}

const juce::Image& SharedCommonData::getBackgroundImage()
{
    decodePictures();
    return backgroundImage;
}

const juce::Image& SharedCommonData::getPointerImage()
{
    decodePictures();
    return pointerImage;
}

void SharedCommonData::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // Black at about 70 % opacity, so the transparent menu window shows what lies behind it.
    g.fillAll (juce::Colour (0xb2000000));
    // The outline is white at about 10 % opacity, one pixel wide, along the menu's edge.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1a));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), 1.0f);
}

void SharedCommonData::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                   const juce::String& sectionName)
{
    g.setColour (juce::Colours::black);
    g.fillRect (area);
    g.setFont (juce::Font());
    g.setColour (juce::Colours::white);
    g.drawText (sectionName, area.toFloat(), juce::Justification::centredLeft, false);
}

juce::Font SharedCommonData::getPopupMenuFont()
{
    return {};
}

void SharedCommonData::drawCornerResizer (juce::Graphics& g, int width, int height, bool isMouseOver, bool isMouseDragging)
{
    // The grip shows only while the pointer is on it: three short diagonal lines in the
    // artwork's light grey, the accent while dragging.
    if (! isMouseOver && ! isMouseDragging)
        return;

    g.setColour (isMouseDragging ? Palette::teal : juce::Colour (0xffb4bcc4).withAlpha (0.8f));
    // Sized from the shorter side. At 18 points the three lines start 5.04, 10.08 and 15.12 from
    // the corner, and each runs from the bottom edge to the right edge, 2 points in.
    const auto size = (float) juce::jmin (width, height);

    for (int i = 1; i <= 3; ++i)
    {
        const auto offset = size * 0.28f * (float) i;
        g.drawLine ((float) width - offset, (float) height - 2.0f, (float) width - 2.0f, (float) height - offset, 1.5f);
    }
}
