#!/bin/sh
# Builds everything and runs all tests: the host threads under ThreadSanitizer, a minute of
# fuzzing the preset and state reader under the address and undefined-behaviour sanitizers,
# the test suites, pluginval at level 10 on the VST3 and the LV2, then the cross-built Windows
# VST3 under Wine. Each test process gets its own
# temporary HOME (under Wine, its own prefix).
set -eu
cd "$(dirname "$0")/.."

sh scripts/build.sh
sh scripts/sanitize.sh
sh scripts/fuzz.sh 60
ctest --test-dir build --output-on-failure
sh scripts/pluginval.sh build

sh scripts/build-windows.sh
sh scripts/test-windows.sh
