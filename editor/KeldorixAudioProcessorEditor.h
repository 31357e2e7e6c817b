#pragma once

#include "editor/DecayGraph.h"
#include "editor/HostXErrors.h"
#include "editor/ResponseWorker.h"
#include "editor/InvisibleKnob.h"
#include "editor/PresetSelector.h"
#include "editor/PictureLookAndFeel.h"
#include "editor/ValueReadout.h"
#include "editor/WindowButton.h"
#include "editor/WindowGrip.h"
#include "processor/KeldorixAudioProcessor.h"

/** The plug-in window: the background picture at its own fixed size, six invisible knobs over
    the painted ones, and the preset selector over the preset display.

    It learns of every value change, whatever its source, from the processor's change
    broadcast only, and then copies the six mirrored values into the knobs. A click never takes
    the keyboard from the host: when the pointer is released, or a menu or dialog opened from
    the window has closed, the host gets it back. The keyboard comes in only by Tab (or from a
    screen reader), and keys the window does not use go on to the host.
*/
class KeldorixAudioProcessorEditor : public juce::AudioProcessorEditor,
                                     public juce::ChangeListener,
                                     private juce::FocusChangeListener,
                                     private juce::KeyListener,
                                     private juce::Timer
{
public:
    explicit KeldorixAudioProcessorEditor (KeldorixAudioProcessor&);
    ~KeldorixAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void parentHierarchyChanged() override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    /** Shows the dragged knob's value, or else the one under the pointer, or hides. */
    void updateReadout();

    /** Gives a knob the value in use and its text, and redraws it. */
    void showValue (int index);

    /** Draws the whole window again (some hosts keep the picture of a closed menu or dialog
        until it is drawn) and gives the keyboard back to the host. */
    void menuOrDialogClosed();

    /** Sizes the window to a scale of its picture (75 % to 200 %), as the menu does. */
    void setWindowScale (float scale);
    /** The window's scale now: its width over the picture's. */
    float getWindowScale() const noexcept;

    KeldorixAudioProcessor& getProcessor() noexcept          { return audioProcessor; }

    /** The window's controls, in parameter order, and its readout. */
    int getNumKnobs() const noexcept                         { return knobs.size(); }
    InvisibleKnob& getKnob (int index) noexcept              { return *knobs[index]; }
    PresetSelector& getPresetSelector() noexcept             { return *presetSelector; }
    WindowButton& getPreviousPresetButton() noexcept         { return previousPreset; }
    WindowButton& getNextPresetButton() noexcept             { return nextPreset; }
    WindowButton& getCompareButton() noexcept                { return compare; }
    WindowButton& getCopyButton() noexcept                   { return copy; }
    WindowButton& getUndoButton() noexcept                   { return undo; }
    WindowButton& getRedoButton() noexcept                   { return redo; }
    DecayGraph& getDecayGraph() noexcept                     { return decayGraph; }
    ValueReadout& getReadout() noexcept                      { return readout; }
    WindowGrip& getGrip() noexcept                           { return *grip; }

private:
    /** The picture and everything over it, at the picture's own size; the window scales it. */
    struct Picture : public juce::Component
    {
        void paint (juce::Graphics&) override;
    };

    /** Declared first, so that it is there while any of the window's requests are. */
    juce::SharedResourcePointer<HostXErrors> hostXErrors;

    /** The process-wide look and feel with its pictures, outliving the controls that draw with it. */
    juce::SharedResourcePointer<PictureLookAndFeel> pictureLook;

    Picture picture;
    float rememberedScale = 1.0f;
    bool proportionsPending = false;
    std::unique_ptr<WindowGrip> grip;

    juce::OwnedArray<InvisibleKnob> knobs;
    std::unique_ptr<PresetSelector> presetSelector;
    WindowButton previousPreset { WindowButton::Glyph::previous }, nextPreset { WindowButton::Glyph::next },
                 compare { WindowButton::Glyph::compare }, copy { WindowButton::Glyph::copy },
                 undo { WindowButton::Glyph::undo }, redo { WindowButton::Glyph::redo };
    KeldorixAudioProcessor& audioProcessor;

    /** The reverb's decay at the settings in use, measured by the process's one worker. */
    juce::SharedResourcePointer<ResponseWorker> responseWorker;
    DecayGraph decayGraph;
    std::array<float, numParameters> measuredValues {};
    double measuredRate = -1.0;
    void measureResponseIfChanged();

    /** The name and value of the knob being dragged or under the pointer. */
    ValueReadout readout;
    int draggedKnob = -1, hoveredKnob = -1;

    /** After every click or drag anywhere in the window, hands the keyboard back to the host. */
    struct KeyboardFocusReturner : public juce::MouseListener
    {
        void mouseUp (const juce::MouseEvent& event) override;
    };

    KeyboardFocusReturner keyboardFocusReturner;

    /** Remembers the window's size for new instances once it has settled. */
    void timerCallback() override;
    void rememberSize();

    bool keyPressed (const juce::KeyPress&, juce::Component*) override;
    using juce::Component::keyPressed;

    /** The window takes all keys from the X server only while one of its controls has the
        keyboard. */
    void globalFocusChanged (juce::Component* focusedComponent) override;

    /** Escape, or Tab past the last control (Shift+Tab before the first): the keyboard goes
        back to the host, as after a click elsewhere. */
    void giveKeyboardBackToHost();

    /** The top-level component whose keys this editor listens to. */
    juce::Component::SafePointer<juce::Component> keyWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeldorixAudioProcessorEditor)
};
