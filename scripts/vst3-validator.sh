#!/bin/sh
# Runs Steinberg's VST3 validator (the SDK's conformance test) in its extensive mode (-e) on the
# built Linux VST3, with a temporary HOME. A failure prints the failed tests and fails.
# Where the tool is missing, this says so and skips; under CI=true that is a failure.
# Usage: sh scripts/vst3-validator.sh [BUILD_FOLDER]
set -eu
cd "$(dirname "$0")/.."
. scripts/missing-tool.sh
build=${1:-build}
validator=${VST3_VALIDATOR:-../shared/tools/vst3-validator/validator}

if [ ! -x "$validator" ]; then
    missing_tool "VST3 validator" "$validator" || exit 1
    exit 0
fi

home=$(mktemp -d)
log="$build/vst3-validator.log"
trap 'rm -rf "$home"' EXIT

if HOME="$home" timeout 900 "$validator" -e "$build/Keldorix_artefacts/Release/VST3/Keldorix.vst3" > "$log" 2>&1; then
    echo "VST3 validator (-e): $(sed -n 's/^Result: //p' "$log")"
else
    grep -E "Failed\]|ERROR|Result:" "$log" || tail -40 "$log"
    echo "VST3 validator (-e): FAILED (log in $log)"
    exit 1
fi
