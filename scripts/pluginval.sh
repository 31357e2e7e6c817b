#!/bin/sh
# Validates the built VST3 and LV2 with pluginval, the validator plug-in projects run in CI, at
# strictness level 10 with its editor tests under Xvfb. Each run gets its own temporary HOME
# (the LV2 is found there, in .lv2). A failing run prints its log and fails.
# Where the tool is missing, this says so and skips; under CI=true that is a failure.
# Usage: sh scripts/pluginval.sh [BUILD_FOLDER]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
pluginval=${PLUGINVAL:-../shared/tools/pluginval/pluginval}

if [ ! -x "$pluginval" ]; then
    if [ "${CI:-}" = true ]; then
        echo "pluginval: FAILED, not found at $pluginval"
        exit 1
    fi
    echo "pluginval: not found at $pluginval, validation skipped"
    exit 0
fi

vst3="$build/Keldorix_artefacts/Release/VST3/Keldorix.vst3"
lv2="$build/Keldorix_artefacts/Release/LV2/Keldorix.lv2"
uri=$(sed -n 's/^<\(https:[^>]*keldorix\)>$/\1/p' "$lv2/manifest.ttl" | head -n 1)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

validate() {
    name=$1
    target=$2
    home="$work/home-$name"
    mkdir -p "$home/.lv2"
    cp -r "$lv2" "$home/.lv2/"

    start=$(date +%s)
    if HOME="$home" xvfb-run -a -s "-screen 0 1280x1024x24" \
           "$pluginval" --strictness-level 10 --timeout-ms 300000 --validate "$target" > "$work/$name.log" 2>&1; then
        echo "pluginval $name: level 10 passed in $(( $(date +%s) - start )) s"
    else
        cat "$work/$name.log"
        echo "pluginval $name: FAILED (log above)"
        return 1
    fi
}

status=0
validate VST3 "$vst3" || status=1
validate LV2 "$uri" || status=1
exit $status
