#!/bin/sh
# Builds static libpng and libjpeg for 64-bit Windows from Debian's own source packages into
# $1 (include/ and lib/), for the cross-built plug-in. Debian ships no MinGW builds of them.
# The sources come through a private apt configuration, so the system's apt set-up is untouched,
# and whichever version apt lists is taken.
set -eu

prefix="$1"
root="$(cd "$(dirname "$0")/.." && pwd)"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"

if [ -f "$prefix/lib/libpng.a" ] && [ -f "$prefix/lib/libjpeg.a" ]; then
    exit 0
fi

work="$prefix/source"
rm -rf "$work"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial"

cat > "$work/apt/sources.list" <<SOURCES
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security bookworm-security main
SOURCES

apt_private() {
    command="$1"; shift
    "$command" -q -o Dir::Etc::SourceList="$work/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null \
            -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache" \
            -o APT::Sandbox::User="$(id -un)" "$@"
}

apt_private apt-get update > "$work/apt-update.log"
# The newest version first; when a mirror has lost its files, any other version apt lists.
fetch_source() {
    package="$1"
    for version in "" $(apt_private apt-cache showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p' | sort -ruV); do
        (cd "$work" && apt_private apt-get source "$package${version:+=$version}" >> apt-source.log 2>&1) && return 0
        rm -rf "$work/$package"-* "$work/$package"_*
    done
    echo "Could not fetch the source of $package: see $work/apt-source.log" >&2
    return 1
}

fetch_source libpng1.6
fetch_source libjpeg-turbo

png_source="$(find "$work" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n 1)"
jpeg_source="$(find "$work" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n 1)"

build_static() {
    name="$1"; source="$2"; shift 2
    cmake -S "$source" -B "$work/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
          -DCMAKE_POSITION_INDEPENDENT_CODE=ON -Wno-dev "$@" > "$work/configure-$name.log"
    cmake --build "$work/build-$name" > "$work/build-$name.log"
    cmake --install "$work/build-$name" > "$work/install-$name.log"
}

# The SIMD code would need nasm; two small pictures are decoded once, so plain C is enough.
# Windows code calls unsigned char "boolean" (rpcndr.h). The library's header skips its own typedef
# when rpcndr.h came first, but the framework includes the header inside a namespace of its own
# and names that namespace's boolean: always declare it, as the same type.
sed -i 's|^#ifndef __RPCNDR_H__ .*|#if 1|' "$jpeg_source/win/jconfig.h.in"
build_static jpeg "$jpeg_source" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
# The framework's loader asks for the library's internals, as Debian's own package installs them.
cp "$jpeg_source/jpegint.h" "$prefix/include/"

build_static png "$png_source" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
             -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include

# The project links libpng.a and libjpeg.a by those names.
[ -f "$prefix/lib/libpng.a" ] || cp "$(find "$prefix/lib" -name 'libpng16*.a' | head -n 1)" "$prefix/lib/libpng.a"
[ -f "$prefix/lib/libjpeg.a" ] || cp "$(find "$prefix/lib" -name 'libjpeg*.a' | head -n 1)" "$prefix/lib/libjpeg.a"
