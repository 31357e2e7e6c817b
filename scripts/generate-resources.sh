#!/bin/sh
# Rebuilds the factory presets and the pictures in resources/ with the project's own generator.
set -eu
cd "$(dirname "$0")/.."

cmake --build build --target keldorix-generate-resources
build/tools/generator/keldorix-generate-resources resources
