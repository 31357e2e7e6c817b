#!/bin/sh
# Checks the built VST3 and LV2 in Ardour's real window (Debian's Ardour 7, under Xvfb with a
# window manager), with real X clicks and keys: see tests/ardour/check.sh for what it checks.
# Installs Ardour and the X tools it needs. A failure prints what failed and Ardour's log; the
# work folder (screenshots of each step) is kept then and removed otherwise.
# Where Ardour cannot be had, this says so and skips; under CI=true that is a failure.
# Usage: sh scripts/ardour.sh [BUILD_FOLDER]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}

sh scripts/install-dependencies.sh ardour || true

if ! command -v ardour > /dev/null || ! command -v ardour7-lua > /dev/null; then
    if [ "${CI:-}" = true ]; then
        echo "Ardour check: FAILED, Ardour is not installed"
        exit 1
    fi
    echo "Ardour check: Ardour is not installed, skipped"
    exit 0
fi

# A display number that no other X server here uses.
display=97
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done

work=$(mktemp -d)
if KELDORIX_ARDOUR_WORK="$work" KELDORIX_ARDOUR_DISPLAY=$display timeout 900 bash tests/ardour/check.sh "$build"; then
    rm -rf "$work"
else
    echo "Ardour check: FAILED (screenshots and logs in $work)"
    exit 1
fi
