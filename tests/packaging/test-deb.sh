#!/bin/sh
# Builds the Debian package from ./build and tests it as users get it: lintian finds no error,
# the files are the expected ones, and, unpacked into a temporary root, the VST3 and the LV2
# load through the framework's hosting from lib/vst3 and lib/lv2 there and keldorix-render
# renders its demo. Where installing system-wide is acceptable (as root under CI=true, or with
# KELDORIX_SYSTEM_INSTALL_TEST=1), it also installs with dpkg -i, loads the plug-ins from
# /usr/lib, removes the package with dpkg -r and checks that nothing is left.
# Usage: sh tests/packaging/test-deb.sh [BUILD_FOLDER]
set -eu
cd "$(dirname "$0")/../.."
build=${1:-build}
failed=0
check () { if [ "$1" = ok ]; then echo "ok: $2"; else echo "FAILED: $2"; failed=1; fi; }

(cd "$build" && cpack -G DEB > cpack.log 2>&1) || { cat "$build/cpack.log"; echo "FAILED: cpack"; exit 1; }
deb="$build/keldorix_1.0.0_amd64.deb"
echo "Package: $deb, $(du -k "$deb" | cut -f1) kB"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Errors fail; warnings are listed.
lintian --fail-on error "$deb" > "$work/lintian" 2>&1 && check ok "lintian reports no error" || { cat "$work/lintian"; check fail "lintian"; }
grep -v "running with root privileges" "$work/lintian" || true

dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '/$' | sed 's|^\./||' | sort > "$work/files"
cat > "$work/expected" <<'LIST'
usr/bin/keldorix
usr/bin/keldorix-render
usr/lib/lv2/Keldorix.lv2/dsp.ttl
usr/lib/lv2/Keldorix.lv2/libKeldorix.so
usr/lib/lv2/Keldorix.lv2/manifest.ttl
usr/lib/lv2/Keldorix.lv2/ui.ttl
usr/lib/vst3/Keldorix.vst3/Contents/x86_64-linux/Keldorix.so
usr/share/applications/keldorix.desktop
usr/share/doc/keldorix/README.md
usr/share/doc/keldorix/changelog.gz
usr/share/doc/keldorix/copyright
usr/share/icons/hicolor/256x256/apps/keldorix.png
usr/share/man/man1/keldorix-render.1.gz
usr/share/man/man1/keldorix.1.gz
LIST
diff "$work/expected" "$work/files" && check ok "the package holds the expected files" || check fail "the package's files"

# Loads both plug-ins from a root as a host finds them, and processes audio through them.
loadFrom () {
    xvfb-run -a -s "-screen 0 1280x800x24" "$build/tests/host/KeldorixHostTest" \
        --vst3 "$1/usr/lib/vst3/Keldorix.vst3" --lv2 "$1/usr/lib/lv2/Keldorix.lv2" \
        --gtest_filter='Formats/HostedPlugin.DescribesItselfAsTheKeldorixReverb/*:Formats/HostedPlugin.ReverberatesAnImpulseAfterThePredelay/*' \
        > "$work/load.log" 2>&1 && grep -q "4 passed, 0 failed" "$work/load.log"
}

root="$work/root"
dpkg -x "$deb" "$root"
loadFrom "$root" && check ok "the VST3 and the LV2 load and process from the unpacked package" || { cat "$work/load.log"; check fail "loading from the unpacked package"; }

HOME="$work" "$root/usr/bin/keldorix-render" --demo "$work/demo.wav" > "$work/render.log" 2>&1 && [ -s "$work/demo.wav" ] \
    && check ok "keldorix-render from the package renders its demo" || { cat "$work/render.log"; check fail "keldorix-render --demo"; }

if [ "$(id -u)" = 0 ] && { [ "${CI:-}" = true ] || [ "${KELDORIX_SYSTEM_INSTALL_TEST:-}" = 1 ]; }; then
    if dpkg -s keldorix > /dev/null 2>&1; then
        check fail "a keldorix package is installed already; not touching it"
    else
        dpkg -i "$deb" > "$work/dpkg.log" 2>&1 && check ok "dpkg -i" || { cat "$work/dpkg.log"; check fail "dpkg -i"; }
        loadFrom "" && check ok "the plug-ins load from /usr/lib/vst3 and /usr/lib/lv2" || { cat "$work/load.log"; check fail "loading the installed plug-ins"; }
        dpkg -r keldorix > "$work/dpkg.log" 2>&1 && check ok "dpkg -r" || { cat "$work/dpkg.log"; check fail "dpkg -r"; }

        left=""
        for path in $(cat "$work/expected") usr/lib/vst3/Keldorix.vst3 usr/lib/lv2/Keldorix.lv2 usr/share/doc/keldorix; do
            [ -e "/$path" ] && left="$left /$path"
        done
        [ -z "$left" ] && check ok "nothing is left after removal" || check fail "left after removal:$left"
    fi
else
    echo "skipped: installing system-wide (needs root and CI=true or KELDORIX_SYSTEM_INSTALL_TEST=1)"
fi

[ "$failed" = 0 ] && echo "Debian package: all checks passed"
exit "$failed"
