#!/bin/sh
# Installs the Debian packages the build and the tests need, skipping those already there.
# With "windows", those of the Windows cross-build and its run under Wine instead; with "ardour",
# "audacity", "muse" or "jalv", those of the check in that host, for the first three with the
# LADSPA and LV2 collections a Linux musician's machine has, so that they run among other
# plug-ins as a user's host does.
set -eu

otherPlugins="swh-plugins cmt tap-plugins calf-plugins dragonfly-reverb-lv2"

if [ "${1:-}" = ardour ]; then
    packages="ardour xvfb xauth openbox wmctrl x11-utils xdotool imagemagick $otherPlugins"
elif [ "${1:-}" = audacity ]; then
    packages="audacity xvfb xauth openbox wmctrl x11-utils xdotool imagemagick python3 $otherPlugins"
elif [ "${1:-}" = muse ]; then
    packages="muse jackd2 xvfb xauth openbox wmctrl x11-utils xdotool imagemagick python3 $otherPlugins"
elif [ "${1:-}" = jalv ]; then
    packages="jalv jackd2 jack-capture python3"
elif [ "${1:-}" = windows ]; then
    packages="cmake ninja-build juce-modules-source googletest dpkg-dev
              g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev
              wine wine64 xvfb xauth nsis zip"
else
    packages="cmake ninja-build g++ pkg-config ccache juce-modules-source zlib1g-dev
              libfreetype-dev libasound2-dev libx11-dev libxext-dev libxrandr-dev libxinerama-dev
              libxcursor-dev libxrender-dev libpng-dev libjpeg-dev
              libflac-dev libvorbis-dev libogg-dev
              libgtest-dev libbenchmark-dev xvfb xauth x11-utils imagemagick xdotool time clang libclang-rt-14-dev
              dpkg-dev lintian lilv-utils dragonfly-reverb-lv2"
fi

missing=""
for package in $packages; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing="$missing $package"
done

if [ -n "$missing" ]; then
    echo "Installing:$missing"
    [ "$(id -u)" = 0 ] && sudo="" || sudo="sudo"
    # Another install running at the same time holds the lock: wait for it rather than fail.
    $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends $missing
fi
