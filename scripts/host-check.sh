#!/bin/sh
# Checks the built plug-ins in a real host's window, under Xvfb with a window manager, with real
# X clicks and keys or the host's own scripting:
#   ardour      the VST3 and the LV2 in Ardour 7 (tests/ardour/check.sh says what it checks)
#   audacity    the LV2 applied in Audacity 3.2 (tests/audacity/check.sh)
#   muse        the LV2's controls and the host's keys in MusE 4.1, a Qt host (tests/muse/check.sh)
#   jalv        the LV2's controls in jalv's console, on JACK's dummy driver (tests/jalv/check.sh)
# Installs the host and the tools it needs. A failure prints what failed and the host's log; the
# work folder (screenshots, logs) is kept then and removed otherwise.
# Where the host cannot be had, this says so and skips; under CI=true that is a failure.
# Usage: sh scripts/host-check.sh ardour|audacity|muse|jalv [BUILD_FOLDER]
set -eu
cd "$(dirname "$0")/.."
. scripts/missing-tool.sh
host=$1
build=${2:-build}

case $host in
    ardour)   program=ardour7-lua ;;
    audacity) program=audacity ;;
    muse)     program=muse ;;
    jalv)     program=jalv ;;
    *) echo "usage: sh scripts/host-check.sh ardour|audacity|muse|jalv [BUILD_FOLDER]"; exit 2 ;;
esac

sh scripts/install-dependencies.sh "$host" || true

if ! command -v "$program" > /dev/null; then
    missing_tool "$host check: $program" || exit 1
    exit 0
fi

# A display number that no other X server here uses.
display=96
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done

work=$(mktemp -d)
if KELDORIX_HOST_WORK="$work" KELDORIX_HOST_DISPLAY=$display timeout 900 bash "tests/$host/check.sh" "$build"; then
    rm -rf "$work"
else
    echo "$host check: FAILED (screenshots and logs in $work)"
    exit 1
fi
