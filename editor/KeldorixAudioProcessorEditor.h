#pragma once

#include "editor/InvisibleKnob.h"
#include "editor/PresetSelector.h"
#include "processor/KeldorixAudioProcessor.h"

/** The plug-in window: the background picture at its own fixed size, six invisible knobs over
    the painted ones, and the preset selector over the preset display.

    It learns of every value change, whatever its source, from the processor's change
    broadcast only, and then copies the six mirrored values into the knobs.
*/
class KeldorixAudioProcessorEditor : public juce::AudioProcessorEditor,
                                     public juce::ChangeListener
{
public:
    explicit KeldorixAudioProcessorEditor (KeldorixAudioProcessor&);
    ~KeldorixAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    juce::OwnedArray<InvisibleKnob> knobs;
    std::unique_ptr<PresetSelector> presetSelector;
    KeldorixAudioProcessor& audioProcessor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeldorixAudioProcessorEditor)
};
