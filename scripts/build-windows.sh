#!/bin/sh
# Cross-builds the Windows x64 VST3 and the Windows host test into ./build-windows with MinGW-w64,
# then packs the VST3 for users: an installer (NSIS) and a zip of the bundle.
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
cmake --build build-windows --target Keldorix_VST3 KeldorixHostTest KeldorixKernelTest

bundle="$PWD/build-windows/Keldorix_artefacts/Release/VST3/Keldorix.vst3"
makensis -V2 -DBUNDLE="$bundle" -DOUTFILE="$PWD/build-windows/Keldorix-1.0.0-win64-setup.exe" -DVERSION=1.0.0 \
         packaging/windows/keldorix.nsi
(cd "$(dirname "$bundle")" && rm -f ../../../Keldorix-1.0.0-win64.zip && zip -qrX ../../../Keldorix-1.0.0-win64.zip Keldorix.vst3)
echo "Windows packages: build-windows/Keldorix-1.0.0-win64-setup.exe ($(du -k build-windows/Keldorix-1.0.0-win64-setup.exe | cut -f1) kB)," \
     "build-windows/Keldorix-1.0.0-win64.zip ($(du -k build-windows/Keldorix-1.0.0-win64.zip | cut -f1) kB)"
