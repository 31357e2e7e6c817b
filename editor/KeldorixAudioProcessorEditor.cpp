#include "editor/KeldorixAudioProcessorEditor.h"

#include "editor/EditorLayout.h"
#include "editor/HostKeyboardFocus.h"
#include "editor/SharedCommonData.h"
#include "editor/ValueText.h"

KeldorixAudioProcessorEditor::KeldorixAudioProcessorEditor (KeldorixAudioProcessor& processorToEdit)
    : AudioProcessorEditor (processorToEdit),
      audioProcessor (processorToEdit)
{
    for (const auto& info : parameterTable)
    {
        auto* knob = knobs.add (std::make_unique<InvisibleKnob>());
        auto* parameter = audioProcessor.getParameters()[info.index];

        const auto index = info.index;

        knob->onValueChange = [this, parameter] (float proposed)
        {
            parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, proposed));
            updateReadout();
        };
        knob->onDoubleClick = [parameter, defaultValue = info.defaultValue] { parameter->setValueNotifyingHost (defaultValue); };
        knob->onGestureStart = [this, parameter, index]
        {
            parameter->beginChangeGesture();
            draggedKnob = index;
            updateReadout();
        };
        knob->onGestureEnd = [this, parameter]
        {
            parameter->endChangeGesture();
            draggedKnob = -1;
            updateReadout();
        };
        knob->onPointerOver = [this, index] (bool over)
        {
            if (over)
                hoveredKnob = index;
            else if (hoveredKnob == index)
                hoveredKnob = -1;

            updateReadout();
        };

        addAndMakeVisible (knob);
    }

    presetSelector = std::make_unique<PresetSelector> (*this);
    addAndMakeVisible (*presetSelector);
    addChildComponent (readout);

    audioProcessor.addChangeListener (this);
    changeListenerCallback (nullptr);

    // Users rely on the host's shortcuts while a plug-in window is open.
    setMouseClickGrabsKeyboardFocus (false);

    for (auto* child : getChildren())
        child->setMouseClickGrabsKeyboardFocus (false);

    addMouseListener (&keyboardFocusReturner, true);

    const auto& background = SharedCommonData::instance->getBackgroundImage();
    setSize (background.getWidth(), background.getHeight());
    setLookAndFeel (SharedCommonData::instance);
}

KeldorixAudioProcessorEditor::~KeldorixAudioProcessorEditor()
{
    removeMouseListener (&keyboardFocusReturner);
    audioProcessor.removeChangeListener (this);
    presetSelector.reset();
    knobs.clear();
}

void KeldorixAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);

    auto& shared = *SharedCommonData::instance;
    const auto& background = shared.getBackgroundImage();
    const auto& sharp = shared.getDoubleSizeBackgroundImage();

    // On a display (or a host's zoom) with more than one pixel per point, the double-size
    // picture fills the same place pixel for pixel.
    if (g.getInternalContext().getPhysicalPixelScaleFactor() > 1.0f && sharp.isValid() && background.isValid())
        g.drawImage (sharp, 0, 0, background.getWidth(), background.getHeight(), 0, 0, sharp.getWidth(), sharp.getHeight());
    else if (background.isValid())
        g.drawImageAt (background, 0, 0);
}

void KeldorixAudioProcessorEditor::resized()
{
    presetSelector->setBounds (EditorLayout::presetSelectorBounds);

    for (int i = 0; i < knobs.size(); ++i)
        knobs[i]->setBounds (EditorLayout::knobBounds[(size_t) i]);
}

void KeldorixAudioProcessorEditor::KeyboardFocusReturner::mouseDown (const juce::MouseEvent& event)
{
    returnKeyboardFocusToHost (*event.eventComponent);
}

void KeldorixAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // A dialog closed over the window: some hosts keep its picture until the window is drawn.
    if (audioProcessor.windowRepaintPending.exchange (false))
        repaint();

    for (int i = 0; i < knobs.size(); ++i)
    {
        knobs[i]->value = audioProcessor.preset.values[(size_t) i].load();
        knobs[i]->repaint();
    }

    presetSelector->repaint();

    // Automation moves the value while it is shown.
    updateReadout();
}

void KeldorixAudioProcessorEditor::updateReadout()
{
    const auto index = draggedKnob >= 0 ? draggedKnob : hoveredKnob;

    if (! juce::isPositiveAndBelow (index, knobs.size()))
    {
        readout.setVisible (false);
        return;
    }

    readout.name = parameterTable[(size_t) index].name;
    readout.value = ValueText::forParameter (index, audioProcessor.preset.values[(size_t) index].load(), audioProcessor.getSampleRate());
    readout.setBounds (ValueReadout::placeBeside (knobs[index]->getBounds(), getLocalBounds()));
    readout.setVisible (true);
    readout.repaint();
}
