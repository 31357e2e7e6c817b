/*
 * Draws a PNG with two lanes, the input above the output. overviewOf reduces each file to
 * per-column peaks and RMS levels, and drawLane paints them. Both reductions span the longer
 * file's duration, so the lanes share one time axis and a tail shows past the input's end. Whole
 * seconds are labelled along the bottom.
 */
#include "Plot.h"

#include "common/Palette.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

namespace
{
    // Each lane is twice laneHeight tall: the waveform fills its top half, and the level curve
    // spans the whole lane.
    constexpr int width = 1200, laneHeight = 140, margin = 40;

    /** Per pixel column: the highest peak and the RMS level, over a common duration. */
    struct Overview
    {
        std::vector<float> peaks, levels;
    };

    Overview overviewOf (juce::AudioFormatReader& reader, double seconds)
    {
        Overview overview { std::vector<float> (width, 0.0f), std::vector<float> (width, 0.0f) };
        std::vector<double> energy (width, 0.0);
        std::vector<int> counts (width, 0);

        // For example, 6 s at 48 kHz gives 240 frames per column. The floor of 1 stops a very
        // short duration from spreading one frame over many columns. A file shorter than the
        // duration leaves its later columns at zero.
        const auto framesPerColumn = juce::jmax (1.0, seconds * reader.sampleRate / width);
        juce::AudioBuffer<float> block ((int) reader.numChannels, 4096);

        for (juce::int64 position = 0; position < reader.lengthInSamples; position += block.getNumSamples())
        {
            const auto length = (int) juce::jmin ((juce::int64) block.getNumSamples(), reader.lengthInSamples - position);
            reader.read (&block, 0, length, position, true, true);

            for (int i = 0; i < length; ++i)
            {
                // Clamped so that rounding at the very end falls into the last column.
                const auto column = (size_t) juce::jmin (width - 1, (int) ((double) (position + i) / framesPerColumn));

                for (int c = 0; c < block.getNumChannels(); ++c)
                {
                    const auto sample = block.getSample (c, i);
                    overview.peaks[column] = juce::jmax (overview.peaks[column], std::abs (sample));
                    energy[column] += (double) sample * sample;
                }

                // Counted once per channel sample, so the RMS level mixes both channels of a
                // stereo file.
                counts[column] += block.getNumChannels();
            }
        }

        for (size_t column = 0; column < (size_t) width; ++column)
            overview.levels[column] = counts[column] > 0 ? (float) std::sqrt (energy[column] / counts[column]) : 0.0f;

        return overview;
    }

    void drawLane (juce::Graphics& g, const Overview& overview, juce::Rectangle<float> area,
                   const juce::String& title, juce::Colour colour)
    {
        g.setColour (Palette::plotLane);
        g.fillRect (area);

        auto wave = area.removeFromTop (area.getHeight() * 0.5f);
        // Scaled to the lane's own loudest peak, so a quiet file still fills the height. The 1e-6
        // floor avoids dividing by zero on silence.
        const auto peak = juce::jmax (1.0e-6f, *std::max_element (overview.peaks.begin(), overview.peaks.end()));

        g.setColour (colour);
        for (int x = 0; x < width; ++x)
        {
            // 0.48 of the half-lane height leaves a small gap above and below the tallest peak.
            const auto h = overview.peaks[(size_t) x] / peak * wave.getHeight() * 0.48f;
            g.drawVerticalLine ((int) wave.getX() + x, wave.getCentreY() - h, wave.getCentreY() + h + 1.0f);
        }

        // Level in decibels, from -90 dB at the bottom to 0 dB at the top.
        juce::Path level;
        for (int x = 0; x < width; ++x)
        {
            const auto db = juce::Decibels::gainToDecibels (overview.levels[(size_t) x], -90.0f);
            // Maps -90 dB to 2 px above the lane's bottom and 0 dB to 2 px below its top, so -45
            // dB lands midway.
            const auto y = juce::jmap (db, -90.0f, 0.0f, area.getBottom() - 2.0f, area.getY() + 2.0f);
            if (x == 0)
                level.startNewSubPath (area.getX(), y);
            else
                level.lineTo (area.getX() + (float) x, y);
        }

        g.setColour (colour.brighter (0.4f));
        g.strokePath (level, juce::PathStrokeType (1.5f));

        g.setColour (juce::Colours::white.withAlpha (0.6f));
        g.setFont (13.0f);
        g.drawText (title + ": waveform, and level from -90 to 0 dB", wave.reduced (6.0f), juce::Justification::topLeft, false);
    }
}

juce::Result writePlot (const juce::File& input, const juce::File& output, const juce::File& png)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> in (formats.createReaderFor (input)), out (formats.createReaderFor (output));

    if (in == nullptr || out == nullptr)
        return juce::Result::fail ("Cannot read the audio to plot");

    const auto seconds = juce::jmax ((double) in->lengthInSamples / in->sampleRate, (double) out->lengthInSamples / out->sampleRate);

    // 1280 x 680 pixels: two lanes of 280 px plus three 40 px margins. The final flag clears the
    // image before drawing.
    juce::Image image (juce::Image::RGB, width + 2 * margin, 2 * laneHeight * 2 + 3 * margin, true);
    juce::Graphics g (image);
    g.fillAll (Palette::plotBackground);

    drawLane (g, overviewOf (*in, seconds), { (float) margin, (float) margin, (float) width, (float) laneHeight * 2 },
              "Input", Palette::plotInput);
    // The output lane starts below the input lane and one margin, at y = 360.
    drawLane (g, overviewOf (*out, seconds), { (float) margin, (float) (2 * margin + 2 * laneHeight), (float) width, (float) laneHeight * 2 },
              "Output", Palette::teal);

    // Seconds along the bottom.
    g.setColour (juce::Colours::white.withAlpha (0.5f));
    g.setFont (12.0f);
    for (int second = 0; second <= (int) seconds; ++second)
    {
        // Each label is placed in proportion to the plotted duration and centred in a 40 px box on
        // its second.
        const auto x = (float) margin + (float) width * (float) second / (float) seconds;
        g.drawText (juce::String (second) + " s", juce::Rectangle<float> (x - 20.0f, (float) image.getHeight() - margin + 8.0f, 40.0f, 14.0f),
                    juce::Justification::centred, false);
    }

    // Deleted first because a FileOutputStream opened on an existing file writes at its end.
    png.deleteFile();
    juce::FileOutputStream stream (png);
    if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, stream))
        return juce::Result::fail ("Cannot write the plot " + png.getFullPathName());

    return juce::Result::ok();
}
