/*
 * Supplies the window's pictures and its popup menu style. Each set of pictures is decoded from
 * data embedded in the binary on its first request and then kept in members for later calls. The
 * normal and double-size sets are decoded independently, so a window on a one-pixel-per-point
 * display never pays for the larger set.
 */
#include "editor/PictureLookAndFeel.h"

#include <BinaryData.h>

namespace
{
    juce::Image decode (const char* data, int size)
    {
        // The stream reads the embedded bytes in place without copying them, and loadFrom returns
        // an invalid image when the data can't be read in any known format.
        juce::MemoryInputStream stream (data, (size_t) size, false);
        return juce::ImageFileFormat::loadFrom (stream);
    }
}

PictureLookAndFeel::PictureLookAndFeel()
{
    // Transparent, so that the menu windows may be see-through where the platform allows.
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0x00000000));
}

PictureLookAndFeel* PictureLookAndFeel::of (juce::Component& component)
{
    // The cast fails and gives nullptr for any look and feel that is not derived from this class.
    return dynamic_cast<PictureLookAndFeel*> (&component.getLookAndFeel());
}

void PictureLookAndFeel::decodePictures()
{
    // call_once makes concurrent first callers wait for the single decode; if the decode threw, a
    // later call would try again.
    std::call_once (picturesDecoded, [this]
    {
        backgroundImage = decode (BinaryData::Background_png, BinaryData::Background_pngSize);
        pointerImage = decode (BinaryData::line_png, BinaryData::line_pngSize);
        gripImage = decode (BinaryData::grip_png, BinaryData::grip_pngSize);
    });
}

void PictureLookAndFeel::decodeDoubleSizePictures()
{
    // Four times the pixels: only for a window that is drawn at more than one pixel per point.
    std::call_once (doubleSizePicturesDecoded, [this]
    {
        doubleSizeBackgroundImage = decode (BinaryData::Background_2x_png, BinaryData::Background_2x_pngSize);
        doubleSizePointerImage = decode (BinaryData::line_2x_png, BinaryData::line_2x_pngSize);
        doubleSizeGripImage = decode (BinaryData::grip_2x_png, BinaryData::grip_2x_pngSize);
    });
}

const juce::Image& PictureLookAndFeel::getDoubleSizeBackgroundImage()
{
    decodeDoubleSizePictures();
    return doubleSizeBackgroundImage;
}

const juce::Image& PictureLookAndFeel::getDoubleSizePointerImage()
{
    decodeDoubleSizePictures();
    return doubleSizePointerImage;
}

const juce::Image& PictureLookAndFeel::getDoubleSizeGripImage()
{
    decodeDoubleSizePictures();
    return doubleSizeGripImage;
}

const juce::Image& PictureLookAndFeel::getGripImage()
{
    decodePictures();
    return gripImage;
}

const juce::Image& PictureLookAndFeel::getBackgroundImage()
{
    decodePictures();
    return backgroundImage;
}

const juce::Image& PictureLookAndFeel::getPointerImage()
{
    decodePictures();
    return pointerImage;
}

void PictureLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // Every pixel gets translucent black, then a one-unit white outline at low alpha is drawn
    // round the whole area.
    g.fillAll (juce::Colour (0xb2000000));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1a));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), 1.0f);
}

void PictureLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                   const juce::String& sectionName)
{
    // An opaque black bar, so headers stand out against the translucent menu body.
    g.setColour (juce::Colours::black);
    g.fillRect (area);
    g.setFont (juce::Font());
    g.setColour (juce::Colours::white);
    g.drawText (sectionName, area.toFloat(), juce::Justification::centredLeft, false);
}

juce::Font PictureLookAndFeel::getPopupMenuFont()
{
    // A default-constructed font, the same one the section headers set.
    return {};
}
