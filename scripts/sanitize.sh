#!/bin/sh
# Runs the unit tests under AddressSanitizer and UndefinedBehaviorSanitizer, and the concurrency
# tests (the threads of a host at once) under ThreadSanitizer, each built with clang in its own
# folder. Any report fails the run.
set -eu
cd "$(dirname "$0")/.."
. scripts/sanitizer-builds.sh

configureAsan
cmake --build build-asan --target KeldorixTests
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS="$ubsanOptions" \
    xvfb-run -a -s "-screen 0 1280x800x24" build-asan/tests/KeldorixTests

configureTsan
cmake --build build-tsan --target KeldorixConcurrencyTests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    build-tsan/tests/concurrency/KeldorixConcurrencyTests
