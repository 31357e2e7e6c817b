#!/bin/sh
# Cross-builds the Windows x64 VST3 and the Windows host test into ./build-windows with MinGW-w64.
set -eu
cd "$(dirname "$0")/.."

sh scripts/install-dependencies.sh windows

deps="$PWD/build-windows/deps"
sh scripts/windows-image-libraries.sh "$deps"

# Cross-compiling narrows where CMake looks for packages, so the framework is named directly;
# its native juceaide runs as it is.
cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
      -DKELDORIX_WINDOWS_DEPS="$deps" \
      -DJUCE_DIR="$(dirname "$(dpkg -L juce-modules-source | grep '/JUCEConfig.cmake$' | head -n 1)")"
cmake --build build-windows --target Keldorix_VST3 KeldorixHostTest
