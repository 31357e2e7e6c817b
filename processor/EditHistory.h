#pragma once

#include "common/ParameterTable.h"

#include <juce_core/juce_core.h>

#include <array>
#include <optional>
#include <vector>

/** A complete setting of the plug-in as a user compares it: the six values and what the preset
    field shows (the preset's name and file). */
struct Setting
{
    std::array<float, numParameters> values {};
    juce::String presetName;
    juce::File presetFile;

    bool operator== (const Setting& other) const;
    bool operator!= (const Setting& other) const { return ! operator== (other); }
};

/** All that a change made from the window can touch: the setting in use, and the A/B
    comparison (the other setting, once there is one, and which of the two, A or B, is in use). */
struct EditState
{
    Setting current;
    std::optional<Setting> other;
    bool bIsCurrent = false;

    bool operator== (const EditState& state) const;
    bool operator!= (const EditState& state) const { return ! operator== (state); }
};

/** The changes made from the window, to take back and to do again: each a step from one state to
    another. Going back or forward changes only what the step changed, so that a host's change to
    another parameter in the meantime stays. Key presses on one knob in a burst (each within a
    second of the last, with nothing else between) are one step. Message thread. */
class EditHistory
{
public:
    static constexpr int maximumSteps = 200;
    static constexpr juce::uint32 burstMilliseconds = 1000;

    struct Step
    {
        EditState before, after;
        int burstKnob = -1;
        juce::uint32 time = 0;
    };

    /** Records a change (nothing if the states are the same), dropping what could be redone.
        A step of a key burst names its knob. */
    void add (const EditState& before, const EditState& after, int burstKnob = -1,
              juce::uint32 now = juce::Time::getMillisecondCounter());

    bool canUndo() const noexcept    { return position > 0; }
    bool canRedo() const noexcept    { return position < steps.size(); }

    /** Moves back (or forward) over one step, and returns it; nullptr when there is none. */
    const Step* undo();
    const Step* redo();

    int getNumSteps() const noexcept { return (int) steps.size(); }

private:
    std::vector<Step> steps;
    size_t position = 0;
};
