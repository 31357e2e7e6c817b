#include "editor/KeldorixAudioProcessorEditor.h"

#include "common/WindowScale.h"
#include "editor/EditKeys.h"
#include "editor/EditorLayout.h"
#include "editor/HostKeyboardFocus.h"
#include "editor/HostWindowSizing.h"
#include "editor/ValueText.h"
#include "editor/WindowSizeSettings.h"

KeldorixAudioProcessorEditor::KeldorixAudioProcessorEditor (KeldorixAudioProcessor& processorToEdit)
    : AudioProcessorEditor (processorToEdit),
      audioProcessor (processorToEdit)
{
    for (const auto& info : parameterTable)
    {
        auto* knob = knobs.add (std::make_unique<InvisibleKnob>());
        auto* parameter = audioProcessor.getParameters()[info.index];

        const auto index = info.index;

        knob->onValueChange = [this, parameter, index] (float proposed)
        {
            parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, proposed));

            // Shown at once, so that the next key press steps on from here.
            showValue (index);
            updateReadout();
        };
        knob->onDoubleClick = [parameter, defaultValue = info.defaultValue] { parameter->setValueNotifyingHost (defaultValue); };
        knob->onGestureStart = [this, parameter, index]
        {
            audioProcessor.beginWindowChange();
            parameter->beginChangeGesture();
            draggedKnob = index;
            updateReadout();
        };
        knob->onGestureEnd = [this, parameter, knob, index]
        {
            parameter->endChangeGesture();
            audioProcessor.endWindowChange (knob->isStepping() ? index : -1);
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

        knob->valueFromText = [index] (const juce::String& text) { return ValueText::parseForParameter (index, text); };
        knob->setTitle (info.name);
        picture.addAndMakeVisible (knob);
    }

    presetSelector = std::make_unique<PresetSelector> (audioProcessor, PresetSelector::WindowHooks {
        [this] { return getWindowScale(); },
        [this] (float scale) { setWindowScale (scale); },
        [this] { menuOrDialogClosed(); } });
    picture.addAndMakeVisible (*presetSelector);

    previousPreset.onClick = [this] { PresetSelector::stepPreset (audioProcessor, -1); };
    nextPreset.onClick = [this] { PresetSelector::stepPreset (audioProcessor, 1); };
    compare.onClick = [this] { audioProcessor.switchComparedSetting(); };
    copy.onClick = [this] { audioProcessor.copyToOtherSetting(); };
    undo.onClick = [this] { audioProcessor.undo(); };
    redo.onClick = [this] { audioProcessor.redo(); };
    previousPreset.setTitle ("Previous preset");
    nextPreset.setTitle ("Next preset");
    undo.setTitle ("Undo");
    redo.setTitle ("Redo");

    for (auto* button : { &previousPreset, &nextPreset, &compare, &copy, &undo, &redo })
        picture.addAndMakeVisible (button);

    picture.addAndMakeVisible (decayGraph);
    picture.addChildComponent (readout);
    addAndMakeVisible (picture);

    audioProcessor.addChangeListener (this);
    changeListenerCallback (nullptr);

    // Users rely on the host's shortcuts while a plug-in window is open: a click never takes
    // the keyboard (the controls say so themselves). It comes in by Tab (or from a screen
    // reader) and goes with Escape.
    setMouseClickGrabsKeyboardFocus (false);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    setTitle ("Keldorix");

    // Tab goes through the controls in reading order: the first panel, the second, the field.
    const int readingOrder[] { ParameterIndex::roomSize, ParameterIndex::predelay, ParameterIndex::width,
                               ParameterIndex::damping, ParameterIndex::dryWet, ParameterIndex::output };
    for (int position = 0; position < numParameters; ++position)
        knobs[readingOrder[position]]->setExplicitFocusOrder (position + 1);

    // Then the preset row from left to right, and the buttons above it.
    int position = numParameters;
    for (auto* control : std::initializer_list<juce::Component*> { &previousPreset, presetSelector.get(), &nextPreset, &compare, &copy, &undo, &redo })
        control->setExplicitFocusOrder (++position);

    addMouseListener (&keyboardFocusReturner, true);
    juce::Desktop::getInstance().addFocusChangeListener (this);

    setLookAndFeel (&pictureLook.get());
    picture.setBounds (0, 0, WindowScale::baseWidth, WindowScale::baseHeight);

    // The size saved with this instance, or else the one last chosen on this machine; the
    // corner grip and the menu size the window within 75 % to 200 %, in its proportions.
    const auto savedScale = audioProcessor.getWindowScale();
    rememberedScale = savedScale > 0.0f ? savedScale : WindowSizeSettings::load();
    setResizeLimits (juce::roundToInt (WindowScale::baseWidth * WindowScale::smallest), juce::roundToInt (WindowScale::baseHeight * WindowScale::smallest),
                     juce::roundToInt (WindowScale::baseWidth * WindowScale::largest), juce::roundToInt (WindowScale::baseHeight * WindowScale::largest));
    getConstrainer()->setFixedAspectRatio ((double) WindowScale::baseWidth / (double) WindowScale::baseHeight);

    // Hosts may size the window too, where they then follow it both ways.
    setResizable (hostMaySizeWindow (audioProcessor.wrapperType, juce::File (juce::PluginHostType::getHostPath()).getFileName()), false);
    grip = std::make_unique<WindowGrip> (*this, getConstrainer());
    addAndMakeVisible (*grip);
    grip->placeInCorner (getWindowScale());

    setWindowScale (rememberedScale);
}

KeldorixAudioProcessorEditor::~KeldorixAudioProcessorEditor()
{
    if (keyWindow != nullptr)
        keyWindow->removeKeyListener (this);

    juce::Desktop::getInstance().removeFocusChangeListener (this);
    removeMouseListener (&keyboardFocusReturner);
    audioProcessor.removeChangeListener (this);
    presetSelector.reset();
    knobs.clear();
    setLookAndFeel (nullptr);

    if (isTimerRunning())
        rememberSize();
}

void KeldorixAudioProcessorEditor::timerCallback()
{
    rememberSize();
}

void KeldorixAudioProcessorEditor::rememberSize()
{
    stopTimer();
    const auto scale = getWindowScale();

    if (WindowSizeSettings::save (scale))
        rememberedScale = scale;
}

void KeldorixAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void KeldorixAudioProcessorEditor::Picture::paint (juce::Graphics& g)
{
    auto* look = PictureLookAndFeel::of (*this);

    if (look == nullptr)
        return;

    const auto& background = look->getBackgroundImage();
    if (! background.isValid())
        return;

    // With more than one pixel per point (a larger window, a display's or a host's zoom), the
    // double-size picture fills the same place, resampled at high quality where it must be.
    if (g.getInternalContext().getPhysicalPixelScaleFactor() > 1.0f)
    {
        const auto& sharp = look->getDoubleSizeBackgroundImage();

        if (sharp.isValid())
        {
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImage (sharp, 0, 0, background.getWidth(), background.getHeight(), 0, 0, sharp.getWidth(), sharp.getHeight());
            return;
        }
    }

    g.drawImageAt (background, 0, 0);
}

void KeldorixAudioProcessorEditor::resized()
{
    presetSelector->setBounds (EditorLayout::presetSelectorBounds);
    previousPreset.setBounds (EditorLayout::previousPresetBounds);
    nextPreset.setBounds (EditorLayout::nextPresetBounds);
    compare.setBounds (EditorLayout::compareBounds);
    copy.setBounds (EditorLayout::copyBounds);
    undo.setBounds (EditorLayout::undoBounds);
    redo.setBounds (EditorLayout::redoBounds);
    decayGraph.setBounds (EditorLayout::decayGraphComponentBounds);

    for (int i = 0; i < knobs.size(); ++i)
        knobs[i]->setBounds (EditorLayout::knobBounds[(size_t) i]);

    // Everything drawn at the picture's size, scaled to the window's; at 100 % nothing is.
    const auto scale = getWindowScale();
    picture.setTransform (scale == 1.0f ? juce::AffineTransform() : juce::AffineTransform::scale (scale));

    if (grip != nullptr)
        grip->placeInCorner (scale);

    audioProcessor.setWindowScale (scale);

    // New instances open at the size last chosen here, remembered once a change has settled (a
    // drag sizes the window many times) rather than when the window closes: some hosts keep a
    // closed window's view for as long as the plug-in lives (Ardour, a VST3's).
    if (std::abs (scale - rememberedScale) > 0.001f)
        startTimer (500);
    else
        stopTimer();

    // A host may size the window without asking for its proportions (as Ardour's VST3 host does
    // with a resizable view when its window's frame is dragged). Once the host's change is done,
    // the window takes the largest proportional size within the host's, and asks the host for it.
    const auto proportionalHeight = (float) getWidth() * (float) WindowScale::baseHeight / (float) WindowScale::baseWidth;

    if (std::abs ((float) getHeight() - proportionalHeight) > 1.0f && ! proportionsPending)
    {
        proportionsPending = true;
        juce::MessageManager::callAsync ([self = juce::Component::SafePointer<KeldorixAudioProcessorEditor> (this)]
        {
            if (self == nullptr)
                return;

            self->proportionsPending = false;
            self->setWindowScale (juce::jmin ((float) self->getWidth() / (float) WindowScale::baseWidth,
                                              (float) self->getHeight() / (float) WindowScale::baseHeight));
        });
    }
}

void KeldorixAudioProcessorEditor::setWindowScale (float scale)
{
    const auto limited = juce::jlimit (WindowScale::smallest, WindowScale::largest, scale);
    setSize (juce::roundToInt ((float) WindowScale::baseWidth * limited), juce::roundToInt ((float) WindowScale::baseHeight * limited));
}

float KeldorixAudioProcessorEditor::getWindowScale() const noexcept
{
    return (float) getWidth() / (float) WindowScale::baseWidth;
}

void KeldorixAudioProcessorEditor::KeyboardFocusReturner::mouseUp (const juce::MouseEvent& event)
{
    returnKeyboardFocusToHost (*event.eventComponent);
}

void KeldorixAudioProcessorEditor::menuOrDialogClosed()
{
    repaint();

    // Unless the user works the window by keyboard, the host's shortcuts come back with the
    // window. Later, so that a dialog opened from the menu is already open (and keeps the keys).
    juce::MessageManager::callAsync ([self = juce::Component::SafePointer<KeldorixAudioProcessorEditor> (this)]
    {
        if (self != nullptr && ! self->isParentOf (juce::Component::getCurrentlyFocusedComponent()))
            returnKeyboardFocusToHost (*self);
    });
}

std::unique_ptr<juce::ComponentTraverser> KeldorixAudioProcessorEditor::createKeyboardFocusTraverser()
{
    // No control takes the keyboard by default (when the window does): only Tab moves it in.
    struct ExplicitOnly : public juce::KeyboardFocusTraverser
    {
        juce::Component* getDefaultComponent (juce::Component*) override { return nullptr; }
    };

    return std::make_unique<ExplicitOnly>();
}

bool KeldorixAudioProcessorEditor::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    const auto controlHasKeyboard = isParentOf (focused);
    const auto backwards = key.getModifiers().isShiftDown();

    if (key.getKeyCode() == juce::KeyPress::escapeKey && controlHasKeyboard)
    {
        giveKeyboardBackToHost();
        return true;
    }

    if (controlHasKeyboard && (key == undoKey || key == redoKey))
    {
        if (key == undoKey)
            audioProcessor.undo();
        else
            audioProcessor.redo();

        return true;
    }

    if (key.getKeyCode() != juce::KeyPress::tabKey)
        return false;

    auto traverser = createKeyboardFocusTraverser();

    // Tab into the window when none of its controls has the keyboard, at the first control (the
    // last that is enabled, with Shift)...
    if (! controlHasKeyboard)
    {
        const auto controls = traverser->getAllComponents (this);

        if (controls.empty())
            return false;

        takeKeyboardFromHost (*this);
        (backwards ? controls.back() : controls.front())->grabKeyboardFocus();
        return true;
    }

    // ... and out of it past either end, where the framework would go round.
    const auto* next = backwards ? traverser->getPreviousComponent (focused) : traverser->getNextComponent (focused);

    if (next != nullptr)
        return false;

    giveKeyboardBackToHost();
    return true;
}

void KeldorixAudioProcessorEditor::giveKeyboardBackToHost()
{
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent(); isParentOf (focused))
        focused->giveAwayKeyboardFocus();

    returnKeyboardFocusToHost (*this);
}

void KeldorixAudioProcessorEditor::globalFocusChanged (juce::Component* focusedComponent)
{
    takeKeysFromHost (*this, isParentOf (focusedComponent));
}

void KeldorixAudioProcessorEditor::parentHierarchyChanged()
{
    // A new window around the editor takes keys as the one before did.
    takeKeysFromHost (*this, isParentOf (juce::Component::getCurrentlyFocusedComponent()));

    // Keys come to the window as a whole, which may be a host's wrapper around this editor.
    auto* topLevel = getTopLevelComponent();

    if (topLevel == keyWindow)
        return;

    if (keyWindow != nullptr)
        keyWindow->removeKeyListener (this);

    keyWindow = topLevel;

    if (keyWindow != nullptr)
        keyWindow->addKeyListener (this);
}

void KeldorixAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // A dialog closed over the window: some hosts keep its picture until the window is drawn.
    if (audioProcessor.takeWindowRepaintRequest())
        menuOrDialogClosed();

    for (int i = 0; i < knobs.size(); ++i)
        showValue (i);

    measureResponseIfChanged();

    // What the buttons may do now, and say they do.
    const auto bInUse = audioProcessor.isBCurrent();
    undo.setEnabled (audioProcessor.canUndo());
    redo.setEnabled (audioProcessor.canRedo());
    compare.showBInUse (bInUse);
    compare.setTitle (bInUse ? "Switch to A" : "Switch to B");
    copy.setTitle (bInUse ? "Copy B to A" : "Copy A to B");

    const auto shown = presetSelector->getShownText();
    presetSelector->setTitle ("Preset: " + (shown.endsWith (" *") ? shown.dropLastCharacters (2) + ", changed" : shown));
    presetSelector->repaint();

    // Automation moves the value while it is shown.
    updateReadout();
}

void KeldorixAudioProcessorEditor::showValue (int index)
{
    // A drag, a key, a preset or the host: the knob tells screen readers of every change.
    const auto value = audioProcessor.getValueInUse (index);
    knobs[index]->showValue (value, ValueText::forParameter (index, value, audioProcessor.getSampleRate()));
}

void KeldorixAudioProcessorEditor::measureResponseIfChanged()
{
    const auto values = audioProcessor.valuesInUse();

    // Before a host has given a rate, the graph shows the usual one's.
    const auto rate = audioProcessor.getSampleRate() > 0.0 ? audioProcessor.getSampleRate() : 48000.0;

    if (values == measuredValues && rate == measuredRate)
        return;

    measuredValues = values;
    measuredRate = rate;
    responseWorker->request (decayGraph, values, rate, DecayGraph::secondsPerBar(), [this] (const ReverbResponse& response)
    {
        decayGraph.showResponse (response);
        updateReadout();
    });
}

void KeldorixAudioProcessorEditor::updateReadout()
{
    const auto index = draggedKnob >= 0 ? draggedKnob : hoveredKnob;

    if (! juce::isPositiveAndBelow (index, knobs.size()))
    {
        readout.setVisible (false);
        return;
    }

    // Room size and damping say how long the reverb then rings.
    auto text = ValueText::forParameter (index, audioProcessor.getValueInUse (index), audioProcessor.getSampleRate());
    const auto& response = decayGraph.getResponse();

    if ((index == ParameterIndex::roomSize || index == ParameterIndex::damping) && response.has_value())
        text << juce::String::fromUTF8 ("  \xc2\xb7  ") << DecayGraph::decayText (response->decaySeconds);

    readout.show (parameterTable[(size_t) index].name, text);
    readout.setBounds (ValueReadout::placeBeside (knobs[index]->getBounds(), picture.getLocalBounds()));
    readout.setVisible (true);
}

//==============================================================================
juce::AudioProcessorEditor* KeldorixAudioProcessor::createEditor()
{
    return new KeldorixAudioProcessorEditor (*this);
}
