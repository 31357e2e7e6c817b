#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The one object all plug-in instances of the process share for their appearance.

    Processors hold it through a SharedResourcePointer, so the first instance creates it
    and the last one deletes it. Editors and knobs reach it through `instance`.
*/
class SharedCommonData : public juce::LookAndFeel_V4
{
public:
    SharedCommonData();
    ~SharedCommonData() override;

    juce::Image backgroundImage;
    juce::Image pointerImage;

    /** The live object, or nullptr. Set and cleared under the SharedResourcePointer's lock. */
    static SharedCommonData* instance;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedCommonData)
};
