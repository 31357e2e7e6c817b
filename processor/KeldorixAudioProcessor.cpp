/*
 * Implements the plug-in's processor. Parameters are built from parameterTable, and each change is
 * stored in liveValues and sets two flags. processBlock reads dspUpdatePending to hand the values
 * to the signal chain, and a 30 ms timer reads uiUpdatePending to send a change message. Host
 * state is a ValueTree of the values, the preset's name and file, the window scale and the A/B
 * comparison, read back through readTreeFromData. Each change made from the window is captured as
 * an EditState before and after and added to history, and undo and redo apply only what a step
 * changed.
 */
#include "processor/KeldorixAudioProcessor.h"

#include "common/WindowScale.h"
#include "presets/PresetFileDialog.h"
#include "presets/TreeNames.h"
#include "presets/TreeStream.h"

KeldorixAudioProcessor::KeldorixAudioProcessor()
    // Enabled by default: hosts built on the framework leave a disabled bus off and hand it no
    // audio, and the LV2 bundle would mark its audio ports optional.
    : juce::AudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                             .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    auto root = std::make_unique<juce::AudioProcessorParameterGroup> ("Root", "Root", " - ");

    for (const auto& info : parameterTable)
    {
        root->addChild (std::make_unique<juce::AudioParameterFloat> (info.id,
                                                                     info.name,
                                                                     parameterRange(),
                                                                     info.defaultValue));
    }

    // Both flags start set, so the first block takes the values and the first timer tick updates
    // the window.
    dspUpdatePending = true;
    uiUpdatePending = true;

    // Listening is set up before the group is moved into the processor's parameter tree.
    for (auto* parameter : root->getParameters (false))
        parameter->addListener (this);

    setParameterTree (std::move (*root));
    // A restored name and file reach the window through the same flag as value changes.
    preset.onRestored = [this] { uiUpdatePending = true; };
    startTimer (30);
}

KeldorixAudioProcessor::~KeldorixAudioProcessor()
{
    // Stopped first, so no timer callback runs while the members are being destroyed.
    stopTimer();
}

const juce::String KeldorixAudioProcessor::getName() const
{
    return "Keldorix";
}

//==============================================================================
void KeldorixAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    signalChain.prepare (sampleRate, maximumExpectedSamplesPerBlock);
}

void KeldorixAudioProcessor::releaseResources()
{
    signalChain.reset();
}

void KeldorixAudioProcessor::reset()
{
    signalChain.reset();
}

std::array<float, numParameters> KeldorixAudioProcessor::valuesInUse() const noexcept
{
    return liveValues.load();
}

float KeldorixAudioProcessor::getValueInUse (int parameterIndex) const noexcept
{
    return liveValues[(size_t) parameterIndex].load();
}

void KeldorixAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // exchange reads and clears the flag in one step, so a change arriving during setValues sets
    // it again and is taken at the next block.
    if (dspUpdatePending.exchange (false))
        signalChain.setValues (valuesInUse());

    signalChain.process (buffer);
}

double KeldorixAudioProcessor::getTailLengthSeconds() const
{
    return SignalChain::tailLengthSeconds (valuesInUse());
}

//==============================================================================
bool KeldorixAudioProcessor::acceptsMidi() const   { return false; }
bool KeldorixAudioProcessor::producesMidi() const  { return false; }
bool KeldorixAudioProcessor::isMidiEffect() const  { return false; }

bool KeldorixAudioProcessor::hasEditor() const
{
    return true;
}

//==============================================================================
int KeldorixAudioProcessor::getNumPrograms()
{
    // LV2 uses programs only to list presets, where the one unnamed program would show as a
    // blank entry; the other formats keep it.
    return wrapperType == wrapperType_LV2 ? 0 : 1;
}

int KeldorixAudioProcessor::getCurrentProgram()                                 { return 0; }
void KeldorixAudioProcessor::setCurrentProgram (int)                            {}
const juce::String KeldorixAudioProcessor::getProgramName (int index)
{
    // The VST3 shows the one program in a program list, where an unnamed program is an error
    // (Steinberg's validator says so); elsewhere it stays unnamed.
    return wrapperType == wrapperType_VST3 && index == 0 ? juce::String ("Default") : juce::String();
}

void KeldorixAudioProcessor::changeProgramName (int, const juce::String&)      {}

//==============================================================================
namespace
{
    /** A project file can come from anyone, and "Save" overwrites the preset file without
        asking: only an absolute path to a preset file becomes a preset's file. */
    juce::File presetFileAt (const juce::String& path)
    {
        // For example, "/p/a.rvp" is kept, while "a.rvp" (relative) or "/p/a.txt" give an empty
        // File.
        const auto isPresetPath = juce::File::isAbsolutePath (path) && juce::File (path).hasFileExtension (".rvp");
        return isPresetPath ? juce::File (path) : juce::File();
    }
}

void KeldorixAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Hosts save from any thread: the name and file come from the preset's snapshot.
    const auto snapshot = preset.getSnapshot();

    juce::ValueTree tree (TreeNames::hostStateType);
    liveValues.saveToTree (tree);
    Preset::saveNameToTree (tree, snapshot.name);
    tree.setProperty (TreeNames::lastPreset, snapshot.file.getFullPathName(), nullptr);

    // A scale of exactly 1, or one not above 0, is left out, so reading the state back falls to
    // the 1.0 default.
    if (const auto scale = windowScale.load(); scale > 0.0f && scale != 1.0f)
        tree.setProperty (TreeNames::windowScale, (double) scale, nullptr);

    saveComparisonToTree (tree);

    // false makes the stream write over destData from its start rather than append to it.
    juce::MemoryOutputStream stream (destData, false);
    tree.writeToStream (stream);
}

void KeldorixAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // jmax stops a negative size from becoming a huge size_t, and a null pointer gives an invalid
    // tree.
    const auto tree = data != nullptr ? readTreeFromData (data, (size_t) juce::jmax (0, sizeInBytes))
                                      : juce::ValueTree();
    // Each value goes through setValueFromOutside, so it is limited, snapped and reported to the
    // host.
    for (const auto& info : parameterTable)
        setValueFromOutside (info.index, LiveValues::valueFromTree (tree, info));

    const auto path = Preset::textFromTree (tree, TreeNames::lastPreset);
    loadComparisonFromTree (tree);

    // A state without a size opens at 100 %, as it did before sizes existed.
    windowScale.store (WindowScale::sanitise ((double) tree.getProperty (TreeNames::windowScale, 1.0)));

    // The name and the file belong to the message thread; the preset hands them over, and
    // the editor shows them once they have arrived.
    preset.restore (Preset::nameFromTree (tree), presetFileAt (path));
}

//==============================================================================
void KeldorixAudioProcessor::parameterValueChanged (int parameterIndex, float newValue)
{
    // The test is written as ! (a == b) so that a NaN newValue, which is unequal to everything,
    // also takes this path.
    const auto value = limitedValue (parameterTable[(size_t) parameterIndex], newValue);
    liveValues[(size_t) parameterIndex].store (value);

    // A value beyond the range, or not a number, from a host: the parameter holds the value in
    // use at once, and the timer tells the host, from the message thread (the formats do not
    // pass a change made inside the host's own call back to it).
    if (! (value == newValue))
    {
        getParameters()[parameterIndex]->setValue (value);
        // Each parameter has one bit here, so the parameter index must stay below 32.
        valuesToReport.fetch_or (1u << parameterIndex);
    }

    dspUpdatePending = true;
    uiUpdatePending = true;
}

void KeldorixAudioProcessor::setValueFromOutside (int parameterIndex, float value)
{
    // Limited to the range, then snapped. setValueNotifyingHost calls this processor's listener,
    // which is how the value reaches liveValues.
    getParameters()[parameterIndex]->setValueNotifyingHost (snappedValue (limitedValue (parameterTable[(size_t) parameterIndex], value)));
}

void KeldorixAudioProcessor::parameterGestureChanged (int, bool) {}

void KeldorixAudioProcessor::timerCallback()
{
    // exchange takes every pending bit at once, and each marked parameter is reported with the
    // value now in liveValues.
    if (const auto toReport = valuesToReport.exchange (0); toReport != 0)
        for (const auto& info : parameterTable)
            if ((toReport & (1u << info.index)) != 0)
                getParameters()[info.index]->setValueNotifyingHost (liveValues[(size_t) info.index].load());

    if (uiUpdatePending.exchange (false))
        sendChangeMessage();
}

//==============================================================================
void KeldorixAudioProcessor::storeParametersInPreset()
{
    // Copies each parameter's current value into liveValues before a save.
    for (const auto& info : parameterTable)
        liveValues[(size_t) info.index].store (getParameters()[info.index]->getValue());
}

void KeldorixAudioProcessor::applyPresetToParameters()
{
    // Each parameter is set inside its own begin/end gesture, so hosts record the load as changes
    // to each knob.
    for (const auto& info : parameterTable)
    {
        auto* parameter = getParameters()[info.index];
        parameter->beginChangeGesture();
        setValueFromOutside (info.index, liveValues[(size_t) info.index].load());
        parameter->endChangeGesture();
    }
}

void KeldorixAudioProcessor::loadPreset (const juce::String& path)
{
    // The state is taken before loading, so the whole load becomes one undo step.
    presetLoadStart = captureEditState();

    // A given path loads at once, with no dialog.
    if (path.isNotEmpty())
    {
        presetLoaded (preset.loadFrom (juce::File (path), true));
        return;
    }

    choosePresetFile (false, Preset::loadDialogTitle, preset.getLastDocumentOpened(), getActiveEditor(),
                      [this] (const juce::File& file)
    {
        dialogClosed();
        // An empty File means the dialog was cancelled. It is turned into a failed Result, so
        // presetLoaded adds no step.
        presetLoaded (file != juce::File() ? preset.loadFrom (file, true) : juce::Result::fail ("User cancelled"));
    });
}

void KeldorixAudioProcessor::presetLoaded (const juce::Result& result)
{
    // The preset is published whatever the result, and the parameters and history change only on
    // success.
    preset.publish();

    if (result.wasOk())
    {
        applyPresetToParameters();

        // Only a load begun in loadPreset has a start state to pair with.
        if (presetLoadStart.has_value())
            history.add (*presetLoadStart, captureEditState());

        uiUpdatePending = true;
    }

    // Cleared so that a later result cannot reuse this start state.
    presetLoadStart.reset();
}

void KeldorixAudioProcessor::savePreset()
{
    storeParametersInPreset();
    const auto callback = [this] (juce::FileBasedDocument::SaveResult result) { presetSaved (result); };

    // An existing preset file is written over directly; otherwise the user is asked where to save.
    if (preset.getFile().existsAsFile())
        preset.saveAsAsync (preset.getFile(), false, true, true, callback);
    else
        askWhereToSave();
}

void KeldorixAudioProcessor::savePresetAs()
{
    storeParametersInPreset();
    askWhereToSave();
}

void KeldorixAudioProcessor::askWhereToSave()
{
    const auto save = [this] (const juce::File& file)
    {
        preset.setLastDocumentOpened (file);
        // This passes no overwrite warning and no further dialog, because the file has already
        // been chosen.
        preset.saveAsAsync (file, false, false, true, [this] (juce::FileBasedDocument::SaveResult result) { presetSaved (result); });
    };

    choosePresetFile (true, Preset::saveDialogTitle, preset.suggestedSaveAsFile(), getActiveEditor(),
                      [this, save] (juce::File chosen)
    {
        if (chosen == juce::File())
        {
            presetSaved (juce::FileBasedDocument::userCancelledSave);
            return;
        }

        // A name with any extension is saved as typed; for example, "a.txt" stays "a.txt".
        if (chosen.getFileExtension().isNotEmpty())
        {
            save (chosen);
            return;
        }

        // A name typed without the extension gets it, and the file it then names is asked about.
        chosen = chosen.withFileExtension (".rvp");

        // For example, a typed "Hall" becomes "Hall.rvp", and the user is asked only if that file
        // exists.
        if (! chosen.exists())
        {
            save (chosen);
            return;
        }

        juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon, "File already exists",
                                            "There's already a file called: " + chosen.getFullPathName()
                                                + "\n\nAre you sure you want to overwrite it?",
                                            "Overwrite", "Cancel", nullptr,
                                            juce::ModalCallbackFunction::create ([this, save, chosen] (int overwrite)
                                            {
                                                // 1 is the Overwrite button; anything else counts as
                                                // a cancelled save.
                                                if (overwrite == 1)
                                                    save (chosen);
                                                else
                                                    presetSaved (juce::FileBasedDocument::userCancelledSave);
                                            }));
    });
}

void KeldorixAudioProcessor::dialogClosed()
{
    windowRepaintPending = true;
    uiUpdatePending = true;
}

void KeldorixAudioProcessor::presetSaved (juce::FileBasedDocument::SaveResult result)
{
    dialogClosed();
    preset.publish();

    // The window is flagged for an update only when the save succeeded.
    if (result == juce::FileBasedDocument::savedOk)
        uiUpdatePending = true;
}

void KeldorixAudioProcessor::resetPreset()
{
    const auto before = captureEditState();
    // Clearing the file and setting every default both fall between the two captured states, so
    // one undo reverses them together.
    preset.setPresetFile ({});

    for (const auto& info : parameterTable)
        setValueAsGesture (info.index, info.defaultValue);

    history.add (before, captureEditState());
}

//==============================================================================
EditState KeldorixAudioProcessor::captureEditState() const
{
    EditState state;
    // The current setting comes from liveValues and the preset. The comparison is read under
    // comparisonLock, because getStateInformation reads it from host threads.
    state.current = { valuesInUse(), preset.getName(), preset.getFile() };

    const juce::SpinLock::ScopedLockType lock (comparisonLock);
    state.other = otherSetting;
    state.bIsCurrent = bIsCurrent;
    return state;
}

void KeldorixAudioProcessor::setValueAsGesture (int parameterIndex, float value)
{
    auto* parameter = getParameters()[parameterIndex];
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (value);
    parameter->endChangeGesture();
}

void KeldorixAudioProcessor::applyEditState (const EditState& target, const EditState& leaving)
{
    // Only the values that differ between the two states are set. If a step moved knob 2 from 0.3
    // to 0.5, undo sets just knob 2 back to 0.3, and a host's change to another knob stays.
    for (const auto& info : parameterTable)
        if (target.current.values[(size_t) info.index] != leaving.current.values[(size_t) info.index])
            setValueAsGesture (info.index, target.current.values[(size_t) info.index]);

    if (target.current.presetName != leaving.current.presetName || target.current.presetFile != leaving.current.presetFile)
        preset.restore (target.current.presetName, target.current.presetFile);

    if (target.other != leaving.other || target.bIsCurrent != leaving.bIsCurrent)
    {
        const juce::SpinLock::ScopedLockType lock (comparisonLock);
        otherSetting = target.other;
        bIsCurrent = target.bIsCurrent;
    }

    uiUpdatePending = true;
}

void KeldorixAudioProcessor::beginWindowChange()
{
    // A nested begin keeps the earliest state, so the whole change is one step.
    if (! windowChangeStart.has_value())
        windowChangeStart = captureEditState();
}

void KeldorixAudioProcessor::endWindowChange (int burstKnob)
{
    // An end with no matching begin records nothing.
    if (windowChangeStart.has_value())
        history.add (*windowChangeStart, captureEditState(), burstKnob);

    windowChangeStart.reset();
}

void KeldorixAudioProcessor::undo()
{
    // undo applies the step's before state and leaves its after state; redo does the reverse.
    if (const auto* step = history.undo())
        applyEditState (step->before, step->after);
}

void KeldorixAudioProcessor::redo()
{
    if (const auto* step = history.redo())
        applyEditState (step->after, step->before);
}

bool KeldorixAudioProcessor::isBCurrent() const
{
    const juce::SpinLock::ScopedLockType lock (comparisonLock);
    return bIsCurrent;
}

void KeldorixAudioProcessor::switchComparedSetting()
{
    const auto before = captureEditState();
    auto target = before;
    // Swaps current and other. With no other setting yet, the current one is copied, so the first
    // switch only flips to B, with B equal to A.
    target.current = before.other.value_or (before.current);
    target.other = before.current;
    target.bIsCurrent = ! before.bIsCurrent;

    applyEditState (target, before);
    // The target is recorded as built rather than captured again.
    history.add (before, target);
}

void KeldorixAudioProcessor::copyToOtherSetting()
{
    const auto before = captureEditState();
    auto target = before;
    // Copies the current setting into the other one; which of A and B is in use does not change.
    target.other = before.current;

    applyEditState (target, before);
    history.add (before, target);
}

void KeldorixAudioProcessor::saveComparisonToTree (juce::ValueTree& tree) const
{
    const juce::SpinLock::ScopedLockType lock (comparisonLock);

    // Nothing is written while there is no other setting.
    if (! otherSetting.has_value())
        return;

    tree.setProperty (TreeNames::comparedInUse, bIsCurrent ? "B" : "A", nullptr);

    // Each value is stored under comparedValuePrefix followed by the parameter's id, as a double.
    for (const auto& info : parameterTable)
        tree.setProperty (juce::String (TreeNames::comparedValuePrefix) + info.id,
                          (double) otherSetting->values[(size_t) info.index], nullptr);

    tree.setProperty (TreeNames::comparedName, otherSetting->presetName, nullptr);
    tree.setProperty (TreeNames::comparedPreset, otherSetting->presetFile.getFullPathName(), nullptr);
}

void KeldorixAudioProcessor::loadComparisonFromTree (const juce::ValueTree& tree)
{
    std::optional<Setting> other;
    const auto inUse = Preset::textFromTree (tree, TreeNames::comparedInUse);

    // Only "A" or "B" restores a comparison; any other text leaves no other setting, with A in
    // use.
    if (inUse == "A" || inUse == "B")
    {
        // The other setting's values, read, limited and snapped as the current ones are.
        Setting setting;
        for (const auto& info : parameterTable)
            setting.values[(size_t) info.index] = snappedValue (LiveValues::valueFromTree (tree, info, juce::String (TreeNames::comparedValuePrefix) + info.id));

        setting.presetName = Preset::textFromTree (tree, TreeNames::comparedName);
        setting.presetFile = presetFileAt (Preset::textFromTree (tree, TreeNames::comparedPreset));

        other = setting;
    }

    // The setting is built outside the lock, and only the two assignments happen while it is held.
    const juce::SpinLock::ScopedLockType lock (comparisonLock);
    otherSetting = other;
    bIsCurrent = inUse == "B";
}

//==============================================================================
namespace
{
    // Set by createPluginFilter on the thread that creates a processor, and read back by
    // lastCreatedOnThisThread on that thread.
    thread_local KeldorixAudioProcessor* lastCreated = nullptr;
}

juce::String KeldorixAudioProcessor::getPresetName() const
{
    return preset.getName();
}

juce::File KeldorixAudioProcessor::getPresetFile() const
{
    return preset.getFile();
}

Preset::Snapshot KeldorixAudioProcessor::getPresetSnapshot() const
{
    return preset.getSnapshot();
}

bool KeldorixAudioProcessor::presetHasChangedSinceSaved() const
{
    return preset.hasChangedSinceSaved();
}

bool KeldorixAudioProcessor::presetValuesDifferFromFile() const
{
    // Compares the values in use with those of the preset file.
    return preset.differsFromFile (valuesInUse());
}

KeldorixAudioProcessor* KeldorixAudioProcessor::lastCreatedOnThisThread() noexcept
{
    return lastCreated;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    lastCreated = new KeldorixAudioProcessor();
    return lastCreated;
}
