#!/bin/sh
# Counts the instructions of our reverb kernel, of our processBlock and of the bare framework
# reverb over the same blocks with valgrind's callgrind (counting only inside the block loop),
# and prints them per stereo frame and as ratios to the framework reverb.
# Usage: sh bench/callgrind-ratio.sh [BUILD_DIR] [BLOCKS]
set -eu
build=${1:-build}
blocks=${2:-2000}
bench="$build/bench/KeldorixBenchmarks"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

count ()
{
    valgrind --tool=callgrind --callgrind-out-file="$out/$1-$2" \
             --toggle-collect='*runBlocks*' \
             "$bench" --count "$1" "$2" "$blocks" > /dev/null 2>&1
    callgrind_annotate "$out/$1-$2" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }'
}

for size in 256 64; do
    bare=$(count bare $size)
    kernel=$(count kernel $size)
    ours=$(count keldorix $size)
    awk -v s=$size -v b="$bare" -v k="$kernel" -v o="$ours" -v n="$blocks" 'BEGIN {
        frames = n * s
        printf "Blocks of %s, instructions per stereo frame: framework reverb %.1f, kernel %.1f (ratio %.3f), processBlock %.1f (ratio %.3f)\n",
               s, b / frames, k / frames, k / b, o / frames, o / b }'
done
