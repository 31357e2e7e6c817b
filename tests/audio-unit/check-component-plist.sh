#!/bin/sh
# The Audio Unit can only be built on macOS, but its component description comes from the same
# plug-in settings as every other format: have the framework's own tool write the AU bundle's
# Info.plist from them here and check what an AU host will read.
# Usage: check-component-plist.sh JUCEAIDE INFO_FILE WORK_FOLDER
set -eu

juceaide="$1"
info="$2"
plist="$3/Keldorix-AU-Info.plist"

"$juceaide" plist AU "$info" "$plist"

failed=0
checked=0
expect() {
    checked=$((checked + 1))
    key="$1"; value="$2"
    found="$(grep -A1 "<key>$key</key>" "$plist" | sed -n '2s/^\s*<[a-z]*>\(.*\)<\/[a-z]*>\s*$/\1/p')"
    if [ "$found" != "$value" ]; then
        echo "FAILED: $key is '$found', not '$value'"
        failed=1
    fi
}

expect CFBundleName "Keldorix"
expect CFBundleExecutable "Keldorix"
expect CFBundleIdentifier "com.orrinfields.keldorix"
expect CFBundleShortVersionString "1.0.0"
expect name "Orrin Fields: Keldorix"
expect factoryFunction "KeldorixAUFactory"
expect type "aufx"
expect subtype "Kdx3"
expect manufacturer "Orfd"
expect version "65536"

[ "$failed" = 0 ] && echo "Audio Unit Info.plist: $checked keys checked (bundle name, executable, identifier, version; component name, factory function, type aufx, subtype Kdx3, manufacturer Orfd, version 65536)"
exit "$failed"
