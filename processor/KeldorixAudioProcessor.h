#pragma once

#include "presets/FactoryPresets.h"
#include "processor/EditHistory.h"
#include "presets/Preset.h"
#include "common/ParameterTable.h"
#include "processor/SignalChain.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The reverb processor that the host creates for each plug-in instance.

    Parameter changes from any thread land in `liveValues` and raise two flags: the audio
    thread applies the values at the start of its next block, and a 30 ms timer turns UI
    changes into one change message on the message thread.
*/
class KeldorixAudioProcessor : public juce::AudioProcessor,
                               public juce::AudioProcessorParameter::Listener,
                               public juce::Timer,
                               public juce::ChangeBroadcaster
{
public:
    KeldorixAudioProcessor();
    ~KeldorixAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    void reset() override;
    /** Made by the editor's own code (editor/KeldorixAudioProcessorEditor.cpp), so that the
        processor needs nothing from the editor. */
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override;

    void timerCallback() override;

    /** Gives a parameter a value from outside the host's own parameter calls (a host state, a
        preset file, an LV2 port): limited (limitedValue) and put on the parameter's steps as
        the host keeps it, so that what plays is what the host shows and what a reopened
        project brings back. Informs the host. The message thread, or the audio thread for an
        LV2 port, as the format's wrapper does for its own messages. */
    void setValueFromOutside (int parameterIndex, float value);

    /** Copies the parameters' current values into the preset. Message thread. */
    void storeParametersInPreset();
    /** Gives the preset's values to the parameters, as values from outside, informing the
        host with a gesture for each. Message thread. */
    void applyPresetToParameters();
    /** Loads a preset file, or asks for one when the path is empty. Message thread. */
    void loadPreset (const juce::String& path);
    /** Saves to the current preset file, or asks where when there is none. Message thread. */
    void savePreset();
    /** Asks where to save the preset. Message thread. */
    void savePresetAs();
    /** Forgets the preset file and returns every parameter to its default; the preset keeps
        its name. Message thread. */
    void resetPreset();

    //==============================================================================
    // Changes made from the window, which it can take back, do again and compare (A/B).
    // Changes from the host (automation, its controls, a restored project) are not recorded.
    // Every value these change reaches the host as a gesture. Message thread.

    /** Brackets a change made from the window: a knob's gesture, a key press, a value set as
        text. Recorded as one step when it ends; key presses on one knob in a burst (naming the
        knob) as one step. Loading a preset and Reset record themselves. */
    void beginWindowChange();
    void endWindowChange (int burstKnob = -1);

    bool canUndo() const noexcept                { return history.canUndo(); }
    bool canRedo() const noexcept                { return history.canRedo(); }
    void undo();
    void redo();

    /** Whether B, rather than A, is the setting in use. */
    bool isBCurrent() const;
    /** Makes the other setting the one in use; the first time, B starts as a copy of A. */
    void switchComparedSetting();
    /** Copies the setting in use over the other one. */
    void copyToOtherSetting();

    //==============================================================================
    /** The current preset's name and file, as the window shows them. Message thread. */
    juce::String getPresetName() const;
    juce::File getPresetFile() const;
    /** The same, as last published. Any thread. */
    Preset::Snapshot getPresetSnapshot() const;
    /** Whether the values or the file changed since the preset was last loaded or saved.
        Message thread. */
    bool presetHasChangedSinceSaved() const;
    /** Whether the values in use differ, on the parameters' steps, from those of the preset's
        file: the preset field marks it. Message thread. */
    bool presetValuesDifferFromFile() const;

    /** A parameter's value as the audio uses it (0 to 1), or all six. Any thread. */
    float getValueInUse (int parameterIndex) const noexcept;
    std::array<float, numParameters> valuesInUse() const noexcept;

    /** The processor that the plug-in's factory function last made on the calling thread, for
        format code that must reach the processor behind a wrapper's instance. */
    static KeldorixAudioProcessor* lastCreatedOnThisThread() noexcept;

    /** The signal chain, to read; only the audio calls above change it. */
    const SignalChain& getSignalChain() const noexcept { return signalChain; }

    /** Chooses the reverb kernel's path, if this machine allows it (benchmarks compare them).
        Not while audio runs. */
    bool setReverbPath (ReverbKernel::Path path) noexcept { return signalChain.setReverbPath (path); }

    /** The window's scale saved with this instance's state: 0 while no state has reached a
        new instance, 1 (100 %) after a state without a size (from before sizes existed, or
        saved at 100 %). Any thread. */
    float getWindowScale() const noexcept               { return windowScale.load(); }
    void setWindowScale (float newScale) noexcept       { windowScale.store (newScale); }

    /** Whether a change waits for the audio thread, or for the window's next update. Any thread. */
    bool isAudioUpdatePending() const noexcept   { return dspUpdatePending.load(); }
    bool isWindowUpdatePending() const noexcept  { return uiUpdatePending.load(); }

    /** True once after a file dialog over the window closed; the editor then draws itself whole. */
    bool takeWindowRepaintRequest() noexcept     { return windowRepaintPending.exchange (false); }

private:
    // Members are made in the order they are declared here: the factory presets' installation
    // first, then the live values before the preset document that edits them.

    /** The first processor of a process installs the factory presets, before any window:
        hosts scan and render with processors alone. */
    juce::SharedResourcePointer<FactoryPresetInstallation> factoryPresetInstallation;

    /** The mirror of the six parameters' values, which the audio thread uses. */
    LiveValues liveValues;

    /** The current preset document, over those values. */
    Preset preset { liveValues };

    /** Touched only by prepareToPlay, releaseResources, reset and processBlock. */
    SignalChain signalChain;

    /** Raised by every parameter change; consumed by the audio thread. */
    std::atomic<bool> dspUpdatePending { false };
    /** Raised by anything the editor shows; consumed by the timer. */
    std::atomic<bool> uiUpdatePending { false };
    /** Raised when a file dialog over the window closed; consumed by the editor. */
    std::atomic<bool> windowRepaintPending { false };

    std::atomic<float> windowScale { 0.0f };

    /** One bit for each parameter whose host sent a value that had to be limited; the timer
        tells the host the value in use. */
    std::atomic<juce::uint32> valuesToReport { 0 };

    /** The window's changes, and where the one under way (a gesture, a preset loading) began. */
    EditHistory history;
    std::optional<EditState> windowChangeStart, presetLoadStart;

    /** The setting not in use in the A/B comparison, once there is one, and whether B is in
        use. Host states are saved from any thread. */
    mutable juce::SpinLock comparisonLock;
    std::optional<Setting> otherSetting;
    bool bIsCurrent = false;

    EditState captureEditState() const;
    /** Goes from one state to another, changing only what differs between the two. */
    void applyEditState (const EditState& target, const EditState& leaving);
    void setValueAsGesture (int parameterIndex, float value);
    void saveComparisonToTree (juce::ValueTree& tree) const;
    void loadComparisonFromTree (const juce::ValueTree& tree);

    void presetLoaded (const juce::Result& result);
    void presetSaved (juce::FileBasedDocument::SaveResult result);
    void dialogClosed();
    /** Save as: asks where, in a dialog over the window, and saves there. */
    void askWhereToSave();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeldorixAudioProcessor)
};
