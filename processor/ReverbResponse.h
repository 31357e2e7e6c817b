#pragma once

#include "common/ParameterTable.h"

#include <array>
#include <vector>

/** The reverb's response to an impulse at given settings and sample rate, measured by running
    the plug-in's own signal chain (so it cannot drift from the sound), and what a user reads
    from it. */
struct ReverbResponse
{
    /** The energy of the whole response (both channels, dry and wet, at the output level) in
        windows of `windowSeconds` from the impulse on, in decibels relative to a full-scale
        impulse; the predelay's gap is its first windows. */
    std::vector<float> envelopeDecibels;
    double windowSeconds = 0.0;

    /** The reverb's decay time (T60): how long its energy takes to fall by 60 dB, from the
        backward-integrated energy decay (Schroeder's) of its fully wet response, by a straight
        line fitted from -5 dB to -35 dB and extended to -60 dB (T30, as rooms are measured).
        Only room size, damping and the sample rate change it. */
    double decaySeconds = 0.0;

    double predelaySeconds = 0.0;
    /** The gains the chain applies, output level included: to the reverb's sound and to the dry
        signal. */
    float wetGain = 0.0f, dryGain = 0.0f;
};

/** Measures the response; allocates, and takes some milliseconds: never on the audio thread. */
ReverbResponse measureReverbResponse (const std::array<float, numParameters>& values, double sampleRate,
                                      double windowSeconds = 0.02);

/** T60 by the method above, from an impulse response's energy (a sample's summed squares). */
double decayTimeFromEnergy (const std::vector<double>& energy, double sampleRate);
