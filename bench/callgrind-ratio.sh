#!/bin/sh
# Counts the instructions of our processBlock and of the bare framework reverb over the same
# blocks with valgrind's callgrind (counting only inside the block loop), and prints the ratio.
# Usage: sh bench/callgrind-ratio.sh [BUILD_DIR] [BLOCKS]
set -eu
build=${1:-build}
blocks=${2:-2000}
bench="$build/bench/KeldorixBenchmarks"
out=$(mktemp -d)

count ()
{
    valgrind --tool=callgrind --callgrind-out-file="$out/$1-$2" \
             --toggle-collect='*runBlocksForCounting*' \
             "$bench" --count "$1" "$2" "$blocks" > /dev/null 2>&1
    callgrind_annotate "$out/$1-$2" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }'
}

for size in 256 64; do
    ours=$(count keldorix $size)
    bare=$(count bare $size)
    awk -v s=$size -v o="$ours" -v b="$bare" 'BEGIN { printf "Blocks of %s: processBlock %d, bare reverb %d instructions, ratio %.4f\n", s, o, b, o / b }'
done
rm -rf "$out"
