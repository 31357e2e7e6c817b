#!/bin/sh
# Builds the state fuzzer with clang, AddressSanitizer and UndefinedBehaviorSanitizer into
# ./build-asan and runs it for a bounded time over the seed corpus, with a dictionary of the
# stream's markers and names. Any crash, leak, hang (over 5 s for one input), allocation over
# 8 MB, or failed check of the values and audio after a load fails the run.
# Usage: sh scripts/fuzz.sh [SECONDS]
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}

. scripts/sanitizer-builds.sh

configureAsan
cmake --build build-asan --target KeldorixFuzzer

work=$(mktemp -d)
mkdir "$work/corpus"
trap 'rm -rf "$work"' EXIT

# New inputs go to a scratch corpus; the committed seeds are only read.
set +e
UBSAN_OPTIONS="$ubsanOptions" scripts/run-with-temporary-home.sh \
    build-asan/tests/fuzz/KeldorixFuzzer "$work/corpus" tests/fuzz/corpus -dict=tests/fuzz/state.dict \
        -max_total_time="$seconds" -timeout=5 -rss_limit_mb=1024 -malloc_limit_mb=8 \
        -print_final_stats=1 -artifact_prefix="$work/" > "$work/log" 2>&1
status=$?
set -e

grep -A12 "ERROR: LeakSanitizer\|ERROR: AddressSanitizer\|FUZZ CHECK FAILED" "$work/log" | head -40; tail -n 30 "$work/log"
for artifact in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
    [ -e "$artifact" ] && echo "Input: $(base64 -w0 "$artifact")"
done
coverage=$(grep -E '^#[0-9]+.*cov: ' "$work/log" | tail -n 1 | sed 's/.*\(cov: [0-9]*\).*\(ft: [0-9]*\).*\(corp: [^ ]*\).*/\1 \2 \3/')
[ $status = 0 ] && echo "Fuzzing: no crash, leak, hang, large allocation or failed check in $seconds s ($coverage)" || echo "Fuzzing FAILED"
exit $status
