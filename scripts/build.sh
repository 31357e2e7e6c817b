#!/bin/sh
# Configures and builds every format, the tests and the tools into ./build.
set -eu
cd "$(dirname "$0")/.."

sh scripts/install-dependencies.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
