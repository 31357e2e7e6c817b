"""compare.py DRY WET REFERENCE INPUT_SECONDS : judges what Audacity made (WET) from DRY against
what keldorix-render made from DRY (REFERENCE), all three 32-bit float WAV. Prints one line;
exits 1 when WET is not the reverberated sound."""
import math
import struct
import sys


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    # WAV chunks: fmt gives the format, data the samples.
    pos, fmt, samples = 12, None, None
    while pos + 8 <= len(data):
        chunk, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if chunk == b"fmt ":
            tag, channels, rate = struct.unpack("<HHI", body[:8])
            bits = struct.unpack("<H", body[14:16])[0]
            if tag == 0xFFFE:
                tag = struct.unpack("<H", body[24:26])[0]
            fmt = (tag, channels, rate, bits)
        elif chunk == b"data":
            samples = body
        pos += 8 + size + (size & 1)
    tag, channels, rate, bits = fmt
    if tag == 3 and bits == 32:
        values = struct.unpack("<%df" % (len(samples) // 4), samples)
    else:
        sys.exit("unexpected format in %s: %s" % (path, fmt))
    return rate, [values[c::channels] for c in range(channels)]


dry_rate, dry = read(sys.argv[1])
rate, wet = read(sys.argv[2])
_, reference = read(sys.argv[3])
input_end = int(float(sys.argv[4]) * rate)

problems = []
if len(wet) != 2 or len(wet[0]) != len(dry[0]):
    problems.append("the result has %d channels of %d samples, the dry sound 2 of %d" % (len(wet), len(wet[0]), len(dry[0])))
else:
    n = len(wet[0])
    worst = max(abs(w - r) for c in range(2) for w, r in zip(wet[c], reference[c][:n]))
    error = sum((w - r) ** 2 for c in range(2) for w, r in zip(wet[c], reference[c][:n]))
    signal = sum(r ** 2 for c in range(2) for r in reference[c][:n])
    # Dry level: the first 20 ms hold the dry sound alone (the reverb's first echo comes later).
    start = rate // 50
    dry_gain = sum(w * d for c in range(2) for w, d in zip(wet[c][:start], dry[c][:start])) / sum(d * d for c in range(2) for d in dry[c][:start])
    expected_gain = sum(r * d for c in range(2) for r, d in zip(reference[c][:start], dry[c][:start])) / sum(d * d for c in range(2) for d in dry[c][:start])
    changed = max(abs(w - d) for c in range(2) for w, d in zip(wet[c], dry[c]))
    tail = max(abs(w) for c in range(2) for w in wet[c][input_end + rate // 10:])
    # To the bit: Audacity exports the 32-bit floats the plug-in gave it, and keldorix-render
    # runs the same signal chain on the same input floats, in blocks of another size, which
    # the chain's result does not depend on.
    if worst > 0.0:
        problems.append("differs from keldorix-render's result by up to %.9f (error %.1f dB below the signal)"
                        % (worst, -10 * math.log10(max(error, 1e-30) / signal)))
    if abs(dry_gain - expected_gain) > 0.01:
        problems.append("has the dry sound at %.3f of the input, not %.3f" % (dry_gain, expected_gain))
    if changed < 0.01:
        problems.append("is the dry sound (largest change %.6f)" % changed)
    if tail < 0.001:
        problems.append("has no tail after the tone (peak %.6f from 0.1 s after it)" % tail)

if problems:
    print("the exported result " + "; ".join(problems))
    sys.exit(1)

print("dry level %.3f as set, a tail after the tone (peak %.4f from 0.1 s after it), every sample the same 32-bit "
      "float as keldorix-render's" % (dry_gain, tail))
