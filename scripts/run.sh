#!/bin/sh
# Builds the plug-ins, installs them for the current user, shows what a host sees, and renders
# a demo file through the reverb.
set -eu
cd "$(dirname "$0")/.."

sh scripts/build.sh

artefacts=build/Keldorix_artefacts/Release
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Keldorix.vst3" "$HOME/.lv2/Keldorix.lv2"
cp -R "$artefacts/VST3/Keldorix.vst3" "$HOME/.vst3/"
cp -R "$artefacts/LV2/Keldorix.lv2" "$HOME/.lv2/"

echo
echo "Installed:"
echo "  VST3        $HOME/.vst3/Keldorix.vst3"
echo "  LV2         $HOME/.lv2/Keldorix.lv2"
echo "  Standalone  $(pwd)/$artefacts/Standalone/Keldorix"
echo
echo "What a host sees:"
build/tools/describe/keldorix-describe "$HOME/.vst3/Keldorix.vst3" "$HOME/.lv2/Keldorix.lv2"

echo
echo "A demo, rendered through the plug-in's signal chain:"
build/tools/render/keldorix-render --force --demo keldorix-demo.wav --plot keldorix-demo.png
echo "Listen to $(pwd)/keldorix-demo.wav; the picture shows the input and the reverberated output."
