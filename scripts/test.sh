#!/bin/sh
# Builds everything and runs all tests: the host threads under ThreadSanitizer, a minute of
# fuzzing the preset and state reader under the address and undefined-behaviour sanitizers,
# then the test suites. Each test process gets its own temporary HOME.
set -eu
cd "$(dirname "$0")/.."

sh scripts/build.sh
sh scripts/sanitize.sh
sh scripts/fuzz.sh 60
ctest --test-dir build --output-on-failure
