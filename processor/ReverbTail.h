#pragma once

/** How long the framework's reverb rings on, in seconds, until an impulse has decayed by
    more than 60 dB from its peak, for the given room size and damping (0 to 1).

    Derived from the reverb's own tunings and erring long: the slowest comb's loop gain
    sets the decay, the damping filter's delay and the allpass chain are added, and the
    decay is counted down to -80 dB so that eight combs summing at their peak still end
    below -60 dB.
*/
double reverbTailSeconds (float roomSize, float damping) noexcept;
