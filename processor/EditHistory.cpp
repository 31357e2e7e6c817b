/*
 * Keeps a list of steps and a position into it: steps before the position can be undone, and steps
 * from it on can be redone. add drops the redo part, then merges into the last step or appends.
 * undo and redo only move the position and return the step for the caller to apply.
 */
#include "processor/EditHistory.h"

bool Setting::operator== (const Setting& other) const
{
    return values == other.values && presetName == other.presetName && presetFile == other.presetFile;
}

bool EditState::operator== (const EditState& state) const
{
    return current == state.current && other == state.other && bIsCurrent == state.bIsCurrent;
}

void EditHistory::add (const EditState& before, const EditState& after, int burstKnob, juce::uint32 now)
{
    if (before == after)
        return;

    // A burst goes on only from the latest step, not from one left by going back.
    const auto latest = position == steps.size();
    steps.resize (position);

    // The subtraction is unsigned, so a counter that wrapped still gives the gap: time 900 and now
    // 1800 give 900, which is under 1000, so the change merges.
    if (burstKnob >= 0 && latest && ! steps.empty() && steps.back().burstKnob == burstKnob
         && now - steps.back().time < burstMilliseconds)
    {
        // The merged step keeps its first before state, so one undo goes back past the whole
        // burst.
        steps.back().after = after;
        steps.back().time = now;
    }
    else
    {
        steps.push_back ({ before, after, burstKnob, now });

        if (steps.size() > (size_t) maximumSteps)
            steps.erase (steps.begin());
    }

    position = steps.size();
}

const EditHistory::Step* EditHistory::undo()
{
    if (! canUndo())
        return nullptr;

    return &steps[--position];
}

const EditHistory::Step* EditHistory::redo()
{
    if (! canRedo())
        return nullptr;

    return &steps[position++];
}
