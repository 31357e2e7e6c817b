#!/bin/sh
# Rebuilds the factory presets and the pictures in resources/, and the app icon in
# packaging/linux/, with the project's own generator.
set -eu
cd "$(dirname "$0")/.."

cmake --build build --target keldorix-generate-resources
build/tools/generator/keldorix-generate-resources resources packaging/linux
