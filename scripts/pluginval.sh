#!/bin/sh
# Validates the built VST3 and LV2 with pluginval, the validator plug-in projects run in CI, at
# strictness level 10 with its editor tests under Xvfb; for the VST3 pluginval also runs
# Steinberg's VST3 validator (-e) when that is there. Each run gets its own temporary HOME
# (the LV2 is found there, in .lv2). A failing run prints its log and fails.
# Where the tool is missing, this says so and skips; under CI=true that is a failure.
# Usage: sh scripts/pluginval.sh [BUILD_FOLDER]
set -eu
cd "$(dirname "$0")/.."
. scripts/missing-tool.sh
build=${1:-build}
pluginval=${PLUGINVAL:-../shared/tools/pluginval/pluginval}
vst3validator=${VST3_VALIDATOR:-../shared/tools/vst3-validator/validator}

if [ ! -x "$pluginval" ]; then
    missing_tool pluginval "$pluginval" || exit 1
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
    shift 2
    home="$work/home-$name"
    mkdir -p "$home/.lv2"
    cp -r "$lv2" "$home/.lv2/"

    start=$(date +%s)
    if HOME="$home" xvfb-run -a -s "-screen 0 1280x1024x24" \
           "$pluginval" --strictness-level 10 --timeout-ms 300000 "$@" --validate "$target" > "$work/$name.log" 2>&1; then
        cp "$work/$name.log" "$build/pluginval-$name.log"
        echo "pluginval $name: level 10 passed in $(( $(date +%s) - start )) s (log in $build/pluginval-$name.log)"
    else
        cat "$work/$name.log"
        echo "pluginval $name: FAILED (log above)"
        return 1
    fi
}

# Steinberg's validator, which pluginval runs only when told where it is.
if [ -x "$vst3validator" ]; then
    set -- --vst3validator "$(cd "$(dirname "$vst3validator")" && pwd)/$(basename "$vst3validator")"
else
    missing_tool "Steinberg's VST3 validator, in pluginval" "$vst3validator" || exit 1
    set --
fi

status=0
validate VST3 "$vst3" "$@" || status=1
if [ $# -gt 0 ] && [ $status = 0 ] && ! grep -q "^vst3 validator exited with code: 0" "$build/pluginval-VST3.log"; then
    echo "pluginval VST3: FAILED, Steinberg's validator did not run inside it (log in $build/pluginval-VST3.log)"
    status=1
fi
validate LV2 "$uri" || status=1
exit $status
