#pragma once

#include "processor/ReverbResponse.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** The graph in the centre panel: the reverb's energy over time at the settings in use, as bars
    in the accent colour over the background's baseline, and its decay time beside it ("2.4 s").
    Empty until the first response has been measured. Drawn as shapes, so it is sharp at every
    size. */
class DecayGraph : public juce::Component
{
public:
    DecayGraph();

    /** The time the graph spans: long enough for the longest decay. */
    static constexpr double spanSeconds = 12.0;
    /** How many bars fit, and so the time each one covers. */
    static int numBars() noexcept;
    static double secondsPerBar() noexcept    { return spanSeconds / numBars(); }

    void showResponse (const ReverbResponse&);
    const std::optional<ReverbResponse>& getResponse() const noexcept   { return response; }

    /** The decay time as the window writes it: "2.4 s". */
    static juce::String decayText (double seconds);

    void paint (juce::Graphics&) override;

private:
    std::optional<ReverbResponse> response;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DecayGraph)
};
