#!/bin/sh
# Builds the two fuzzers with clang, AddressSanitizer and UndefinedBehaviorSanitizer into
# ./build-asan and runs them side by side for a bounded time over the seed corpus, with a
# dictionary of the stream's markers and names: KeldorixFuzzer loads each input as a preset and
# as a host state and plays audio through it; KeldorixReaderFuzzer runs the reader alone, many
# times faster. Any crash, leak, hang (over 5 s for one input), allocation over 8 MB, or failed
# check of the values read or of the audio after a load fails the run. Each reports how many
# inputs it ran, and how many a second.
# Usage: sh scripts/fuzz.sh [SECONDS]
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}

. scripts/sanitizer-builds.sh

configureAsan
cmake --build build-asan --target KeldorixFuzzer KeldorixReaderFuzzer

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# New inputs go to a scratch corpus for each; the committed seeds are only read.
runFuzzer ()
{
    mkdir "$work/$1"
    UBSAN_OPTIONS="$ubsanOptions" scripts/run-with-temporary-home.sh \
        "build-asan/tests/fuzz/$1" "$work/$1" tests/fuzz/corpus -dict=tests/fuzz/state.dict \
            -max_total_time="$seconds" -timeout=5 -rss_limit_mb=1024 -malloc_limit_mb=8 \
            -print_final_stats=1 -artifact_prefix="$work/$1-" > "$work/$1.log" 2>&1
    echo $? > "$work/$1.status"
}

runFuzzer KeldorixFuzzer &
runFuzzer KeldorixReaderFuzzer &
wait

status=0
for fuzzer in KeldorixFuzzer KeldorixReaderFuzzer; do
    log=$work/$fuzzer.log
    grep -A12 "ERROR: LeakSanitizer\|ERROR: AddressSanitizer\|runtime error\|FUZZ CHECK FAILED" "$log" | head -40
    for artifact in "$work/$fuzzer"-crash-* "$work/$fuzzer"-leak-* "$work/$fuzzer"-timeout-* "$work/$fuzzer"-oom-*; do
        [ -e "$artifact" ] && echo "$fuzzer input: $(base64 -w0 "$artifact")"
    done
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    coverage=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -n 1 | sed 's/.*\(cov: [0-9]*\).*\(ft: [0-9]*\).*\(corp: [^ ]*\).*/\1 \2 \3/')
    if [ "$(cat "$work/$fuzzer.status")" = 0 ]; then
        echo "$fuzzer: no crash, leak, hang, large allocation or failed check in $seconds s: ${runs:-?} inputs, $(( ${runs:-0} / seconds )) a second ($coverage)"
    else
        tail -n 30 "$log"
        echo "$fuzzer: FAILED"
        status=1
    fi
done
exit $status
