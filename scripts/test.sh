#!/bin/sh
# Builds everything and runs all tests. The test suites, pluginval and the Debian package come
# first, so a plain failure shows within minutes; then the unit tests under the address and undefined-behaviour
# sanitizers and the host threads under ThreadSanitizer, a minute of fuzzing the preset and
# state reader, and the cross-built Windows VST3 under Wine. Each test process gets its own
# temporary HOME (under Wine, its own prefix).
# Usage: sh scripts/test.sh [--quick]     (--quick: build the main tree and run ctest only)
set -eu
cd "$(dirname "$0")/.."

sh scripts/build.sh
ctest --test-dir build --output-on-failure

if [ "${1:-}" = --quick ]; then
    exit 0
fi

sh scripts/pluginval.sh build
sh tests/packaging/test-deb.sh build
sh scripts/sanitize.sh
sh scripts/fuzz.sh 60

sh scripts/build-windows.sh
sh scripts/test-windows.sh
