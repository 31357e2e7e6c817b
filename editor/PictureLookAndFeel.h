#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <mutex>

/** The window's look and feel, with the pictures it draws: the background, the knob pointer
    and the corner grip, decoded once for all plug-in instances of the process.

    Editors hold it through a SharedResourcePointer, so the first open window of the process
    creates it and the last one to close deletes it; the pictures are decoded when a window
    first needs them. The window's controls reach it through their look and feel (`of`). It
    keeps the framework's dark look and draws the popup menus translucent black with a faint
    outline.
*/
class PictureLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PictureLookAndFeel();

    /** The look and feel a component of the window draws with, or nullptr outside the window. */
    static PictureLookAndFeel* of (juce::Component&);

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area, const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;

    /** The window's background, the knob pointer and the corner grip, decoded by the first
        call (on the message thread, by the first editor that paints) and kept for every
        instance of the process: hosts create processors without windows, to scan them or to
        render offline. */
    const juce::Image& getBackgroundImage();
    const juce::Image& getPointerImage();
    const juce::Image& getGripImage();

    /** The same pictures drawn at twice the size, for displays with more than one pixel per
        point; drawn into the same place, they stay sharp there. */
    const juce::Image& getDoubleSizeBackgroundImage();
    const juce::Image& getDoubleSizePointerImage();
    const juce::Image& getDoubleSizeGripImage();

private:
    void decodePictures();
    void decodeDoubleSizePictures();

    std::once_flag picturesDecoded, doubleSizePicturesDecoded;
    juce::Image backgroundImage, doubleSizeBackgroundImage;
    juce::Image pointerImage, doubleSizePointerImage;
    juce::Image gripImage, doubleSizeGripImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PictureLookAndFeel)
};
