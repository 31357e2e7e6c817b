#include "editor/KeldorixAudioProcessorEditor.h"

namespace
{
    /** Knob bounds in parameter order, and the preset selector's. */
    const std::array<juce::Rectangle<int>, numParameters> knobBounds { {
        { 200, 129, 98, 98 },  // room size
        { 836, 165, 26, 26 },  // dry/wet
        { 836, 92, 26, 26 },   // damping
        { 375, 226, 56, 56 },  // width
        { 377, 59, 56, 56 },   // predelay
        { 836, 239, 26, 26 },  // output
    } };

    const juce::Rectangle<int> presetSelectorBounds { 503, 58, 274, 18 };
}

KeldorixAudioProcessorEditor::KeldorixAudioProcessorEditor (KeldorixAudioProcessor& processor)
    : AudioProcessorEditor (processor),
      audioProcessor (processor)
{
    for (const auto& info : parameterTable)
    {
        auto* knob = knobs.add (std::make_unique<InvisibleKnob>());
        auto* parameter = audioProcessor.getParameters()[info.index];

        knob->onValueChange = [parameter] (float proposed) { parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, proposed)); };
        knob->onDoubleClick = [parameter, defaultValue = info.defaultValue] { parameter->setValueNotifyingHost (defaultValue); };
        knob->onGestureStart = [parameter] { parameter->beginChangeGesture(); };
        knob->onGestureEnd = [parameter] { parameter->endChangeGesture(); };

        addAndMakeVisible (knob);
    }

    presetSelector = std::make_unique<PresetSelector> (*this);
    addAndMakeVisible (*presetSelector);

    audioProcessor.addChangeListener (this);
    changeListenerCallback (nullptr);

    const auto& background = SharedCommonData::instance->backgroundImage;
    setSize (background.getWidth(), background.getHeight());
    setLookAndFeel (SharedCommonData::instance);
}

KeldorixAudioProcessorEditor::~KeldorixAudioProcessorEditor()
{
    audioProcessor.removeChangeListener (this);
    presetSelector.reset();
    knobs.clear();
}

void KeldorixAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);

    const auto& background = SharedCommonData::instance->backgroundImage;

    if (background.isValid())
        g.drawImageAt (background, 0, 0);
}

void KeldorixAudioProcessorEditor::resized()
{
    presetSelector->setBounds (presetSelectorBounds);

    for (const auto index : { ParameterIndex::roomSize, ParameterIndex::predelay, ParameterIndex::width,
                              ParameterIndex::damping, ParameterIndex::dryWet, ParameterIndex::output })
        knobs[index]->setBounds (knobBounds[(size_t) index]);
}

void KeldorixAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    for (int i = 0; i < knobs.size(); ++i)
    {
        knobs[i]->value = audioProcessor.preset.values[(size_t) i].load();
        knobs[i]->repaint();
    }

    presetSelector->repaint();
}
