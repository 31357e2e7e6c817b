#!/bin/sh
# Builds everything and runs all tests. The test suites, pluginval, Steinberg's validator, the
# checks in Ardour's, Audacity's and MusE's real windows and in jalv's console, and the Debian package
# come first, so a plain failure shows within minutes; then the unit tests under the address and
# undefined-behaviour sanitizers and the host threads under ThreadSanitizer, a minute of the two
# fuzzers of the preset and state reader side by side, and the cross-built Windows VST3 with its installer and the validators under
# Wine. Each test process gets its own temporary HOME (under Wine, its own prefix). Each step
# reports how long it took.
# Usage: sh scripts/test.sh [--quick]     (--quick: build the main tree and run ctest only)
set -eu
cd "$(dirname "$0")/.."

step ()
{
    start=$(date +%s)
    "$@"
    echo "== $* took $(( $(date +%s) - start )) s"
}

step sh scripts/build.sh
step ctest --test-dir build --output-on-failure

if [ "${1:-}" = --quick ]; then
    exit 0
fi

step sh scripts/pluginval.sh build
step sh scripts/vst3-validator.sh build
step sh scripts/host-check.sh ardour build
step sh scripts/host-check.sh audacity build
step sh scripts/host-check.sh muse build
step sh scripts/host-check.sh jalv build
step sh tests/packaging/test-deb.sh build
step sh scripts/sanitize.sh
step sh scripts/fuzz.sh 60

step sh scripts/build-windows.sh
step sh scripts/test-windows.sh
