#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The one object all plug-in instances of the process share for their appearance: the
    window's two pictures, decoded once, and the look and feel of the editor and its menus.

    Processors hold it through a SharedResourcePointer, so the first instance creates it (which
    also installs the factory presets on a first run) and the last one deletes it. Editors and
    knobs reach it through `instance`. It keeps the framework's dark look and draws the popup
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

    juce::Image backgroundImage;
    juce::Image pointerImage;

    /** The live object, or nullptr. Set and cleared under the SharedResourcePointer's lock. */
    static SharedCommonData* instance;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedCommonData)
};
