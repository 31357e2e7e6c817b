#include "processor/ReverbTail.h"

#include <juce_core/juce_core.h>

#include <cmath>

double reverbTailSeconds (float roomSize, float damping) noexcept
{
    // Tunings of juce::Reverb, in samples at 44.1 kHz: its longest comb (1617 plus the
    // stereo spread of 23) and its four allpasses (plus spread).
    constexpr double referenceRate = 44100.0;
    constexpr double longestComb = 1617.0 + 23.0;
    constexpr double allpassChain = 556.0 + 441.0 + 341.0 + 225.0 + 4 * 23.0;

    // Its comb feedback and damping coefficient, as juce::Reverb::updateDamping forms them.
    const auto feedback = (double) juce::jlimit (0.0f, 1.0f, roomSize) * 0.28 + 0.7;
    const auto dampingCoefficient = (double) juce::jlimit (0.0f, 1.0f, damping) * 0.4;

    // The one-pole damping filter in each loop delays low frequencies by d / (1 - d) samples.
    const auto loopSamples = longestComb + dampingCoefficient / (1.0 - dampingCoefficient);

    constexpr double decayToReach = 1.0e-4; // -80 dB
    const auto loops = std::log (decayToReach) / std::log (feedback);

    // The reverb's parameter smoothing takes 10 ms to settle.
    constexpr double smoothingSeconds = 0.01;

    return (loops * loopSamples + allpassChain) / referenceRate + smoothingSeconds;
}
