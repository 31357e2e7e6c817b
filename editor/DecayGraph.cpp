/*
 * Draws a measured reverb response as bars of energy over time, with its decay time above them.
 * showResponse keeps a copy of the response and asks for a repaint, and paint draws nothing until
 * one has been shown. The bar geometry here also sets numBars, and so the seconds each bar covers.
 */
#include "editor/DecayGraph.h"

#include "common/Palette.h"
#include "editor/EditorLayout.h"

namespace
{
    // The bars as the picture drew them: the first, the direct sound and first echoes, then one
    // every 4 pixels, 2 wide.
    constexpr float firstGap = 14.0f, pitch = 4.0f, barWidth = 2.0f;
    // Full height at a full-scale impulse's energy (both channels), empty 60 dB below.
    constexpr float topDecibels = 3.0f, rangeDecibels = 60.0f;
}

DecayGraph::DecayGraph()
{
    setInterceptsMouseClicks (false, false);
}

// With the graph 240 pixels wide: (240 - 14) / 4 = 56.5, rounded up to 57, plus the first bar
// gives 58 bars.
int DecayGraph::numBars() noexcept
{
    return 1 + (int) std::ceil (((float) EditorLayout::decayGraphBounds.getWidth() - firstGap) / pitch);
}

juce::String DecayGraph::decayText (double seconds)
{
    // One decimal below ten seconds ("2.4 s"), whole seconds from ten up ("12 s").
    return juce::String (seconds, seconds < 10.0 ? 1 : 0) + " s";
}

void DecayGraph::showResponse (const ReverbResponse& newResponse)
{
    response = newResponse;
    repaint();
}

void DecayGraph::paint (juce::Graphics& g)
{
    if (! response.has_value())
        return;

    // The layout is in window pixels; taking away this component's position puts the bars 14
    // pixels below its top.
    const auto graph = EditorLayout::decayGraphBounds.toFloat() - getPosition().toFloat();
    const auto baseline = graph.getBottom();
    auto x = graph.getX();

    for (size_t i = 0; i < response->envelopeDecibels.size() && x < graph.getRight(); ++i)
    {
        // 3 dB maps to full height and -57 dB to empty; -27 dB gives (-27 - 3 + 60) / 60 = 0.5.
        const auto level = juce::jlimit (0.0f, 1.0f, (response->envelopeDecibels[i] - topDecibels + rangeDecibels) / rangeDecibels);
        const auto height = graph.getHeight() * level;
        const auto proportion = (x - graph.getX()) / graph.getWidth();

        if (height > 0.0f)
        {
            // Bars fade to the right: alpha 0.55 at the left edge and 0.22 at the right.
            g.setGradientFill (juce::ColourGradient::vertical (Palette::teal.withAlpha (0.55f * (1.0f - 0.6f * proportion)), baseline - height,
                                                               Palette::teal.withAlpha (0.05f), baseline));
            g.fillRect (juce::Rectangle<float> (x, baseline - height, barWidth, height));
        }

        x += i == 0 ? firstGap : pitch;
    }

    g.setColour (Palette::caption);
    g.setFont (juce::Font ("DejaVu Sans", "Condensed Bold", 10.0f));
    // Right-aligned in a 12-pixel strip just above the bars.
    g.drawText (decayText (response->decaySeconds), juce::Rectangle<float> (graph.getX(), graph.getY() - 13.0f, graph.getWidth(), 12.0f),
                juce::Justification::centredRight, false);
}
