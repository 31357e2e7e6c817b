#!/bin/sh
# Builds everything and runs all tests: a minute of fuzzing the preset and state reader under
# the sanitizers, then the test suites. Each test process gets its own temporary HOME.
set -eu
cd "$(dirname "$0")/.."

sh scripts/build.sh
sh scripts/fuzz.sh 60
ctest --test-dir build --output-on-failure
