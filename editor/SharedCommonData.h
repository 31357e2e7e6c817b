#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <mutex>

/** The one object all plug-in instances of the process share for their appearance: the
    window's pictures, decoded once, and the look and feel of the editor and its menus.

    Editors hold it through a SharedResourcePointer, so the first open window of the process
    creates it and the last one to close deletes it; the pictures are decoded when a window
    first needs them. Knobs reach it through `instance`. It keeps the framework's dark look and draws the popup
    menus translucent black with a faint outline.
*/
class SharedCommonData : public juce::LookAndFeel_V4
{
public:
    SharedCommonData();
    ~SharedCommonData() override;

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

    /** The live object, or nullptr. Set and cleared under the SharedResourcePointer's lock. */
    static SharedCommonData* instance;

private:
    void decodePictures();
    void decodeDoubleSizePictures();

    std::once_flag picturesDecoded, doubleSizePicturesDecoded;
    juce::Image backgroundImage, doubleSizeBackgroundImage;
    juce::Image pointerImage, doubleSizePointerImage;
    juce::Image gripImage, doubleSizeGripImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedCommonData)
};
