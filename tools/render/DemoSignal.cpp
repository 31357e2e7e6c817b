/*
 * Builds a six-second stereo buffer at the given rate by adding into a cleared buffer: four
 * quarter-second hits, then an A-minor chord from 2.4 s to 4.5 s with silence after it. The fixed
 * random seed makes every call at one rate produce the same samples.
 */
#include "DemoSignal.h"

juce::AudioBuffer<float> makeDemoSignal (double sampleRate)
{
    const auto length = (int) (sampleRate * 6.0);
    juce::AudioBuffer<float> audio (2, length);
    audio.clear();

    juce::Random random (3);
    const auto twoPi = juce::MathConstants<double>::twoPi;

    // Four hits, alternating left and right of centre: a noise burst over a falling tone.
    for (int hit = 0; hit < 4; ++hit)
    {
        // Hits begin at 0.1, 0.6, 1.1 and 1.6 s; at 48000 Hz the third starts at sample 52800.
        const auto start = (int) (sampleRate * (0.1 + 0.5 * hit));
        const auto pan = hit % 2 == 0 ? 0.35f : 0.65f;

        for (int i = 0; i < (int) (sampleRate * 0.25) && start + i < length; ++i)
        {
            const auto t = (double) i / sampleRate;
            const auto envelope = (float) std::exp (-t * 30.0);
            const auto tone = (float) std::sin (twoPi * (180.0 - 120.0 * t) * t);
            const auto sample = 0.6f * envelope * (0.6f * tone + 0.4f * (2.0f * random.nextFloat() - 1.0f));
            // The two channel gains always sum to 1: pan 0.35 sends 65 % left, pan 0.65 sends 65 %
            // right.
            audio.addSample (0, start + i, sample * (1.0f - pan));
            audio.addSample (1, start + i, sample * pan);
        }
    }

    // A chord (A minor: A3, C4, E4, A4), swelling in and stopping dead at 4.5 s.
    const double frequencies[] { 220.0, 261.63, 329.63, 440.0 };
    const auto chordStart = (int) (sampleRate * 2.4), chordEnd = (int) (sampleRate * 4.5);

    for (int i = chordStart; i < chordEnd; ++i)
    {
        const auto t = (double) (i - chordStart) / sampleRate;
        // Rises linearly to its 0.12 ceiling in the first 0.25 s, then holds until the cut at
        // chordEnd.
        const auto envelope = (float) juce::jmin (1.0, t * 4.0) * 0.12f;
        auto left = 0.0f, right = 0.0f;

        for (size_t n = 0; n < std::size (frequencies); ++n)
        {
            // Each voice is offset by n radians of phase; the even-indexed notes (A3, E4) go left
            // and the odd ones (C4, A4) go right.
            const auto voice = (float) std::sin (twoPi * frequencies[n] * t + (double) n);
            (n % 2 == 0 ? left : right) += voice;
        }

        audio.addSample (0, i, envelope * left);
        audio.addSample (1, i, envelope * right);
    }

    return audio;
}
