#!/bin/sh
# Renders a 10-minute stereo 48 kHz file with keldorix-render and compares the whole command
# with the time processBlock alone needs for the same audio (blocks of 512), and the memory
# used with that of a 1-minute file: rendering streams, so it should not grow with the length.
# Usage: sh bench/render-benchmark.sh [BUILD_DIR]
set -eu
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A WAV file of noise: a 44-byte header, then random 16-bit samples.
makeWav ()
{
    python3 - "$1" "$2" <<'PY'
import os, struct, sys
path, seconds = sys.argv[1], int(sys.argv[2])
frames = 48000 * seconds
data = frames * 4
with open(path, "wb") as f:
    f.write(b"RIFF" + struct.pack("<I", 36 + data) + b"WAVEfmt " + struct.pack("<IHHIIHH", 16, 1, 2, 48000, 192000, 4, 16))
    f.write(b"data" + struct.pack("<I", data))
    chunk = 1 << 20
    for offset in range(0, data, chunk):
        f.write(os.urandom(min(chunk, data - offset)))
PY
}

makeWav "$work/long.wav" 600
makeWav "$work/short.wav" 60

measure ()
{
    /usr/bin/time -f "%e %M" "$build/tools/render/keldorix-render" --block 512 "$1" "$2" 2>&1 >/dev/null | tail -n 1
}

long=$(measure "$work/long.wav" "$work/long-out.wav")
short=$(measure "$work/short.wav" "$work/short-out.wav")

# Nanoseconds per block of 512, from the benchmark's own table.
perBlock=$("$build/bench/KeldorixBenchmarks" --benchmark_filter='Keldorix/512$' --benchmark_min_time=1 \
               2>/dev/null | sed 's/\x1b\[[0-9;]*m//g' | awk '/^Keldorix\/512/ { print $2 }')

echo "$long $short $perBlock" | awk '{
    process = $5 * 1e-9 * (600 * 48000 / 512)
    printf "10-minute render: %.2f s, processBlock alone for the same audio: %.2f s, ratio %.3f\n", $1, process, $1 / process
    printf "Peak memory: %d kB for 10 minutes, %d kB for 1 minute (ratio %.2f)\n", $2, $4, $2 / $4
}'
