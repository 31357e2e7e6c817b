#!/bin/sh
# Checks the cross-built Windows VST3 in ./build-windows: its exports and imports, then the host
# test loading it under Wine, with its editor on an Xvfb display.
set -eu
cd "$(dirname "$0")/.."

module="build-windows/Keldorix_artefacts/Release/VST3/Keldorix.vst3/Contents/x86_64-win/Keldorix.vst3"
host_test="build-windows/tests/host/KeldorixHostTest.exe"
failed=0

# A VST3 module exports its three entry points and nothing else.
exports="$(x86_64-w64-mingw32-objdump -p "$module" | sed -n 's/^\s*\[ *[0-9]*\] \([A-Za-z_][A-Za-z0-9_]*\)$/\1/p' | sort | tr '\n' ' ')"
if [ "$exports" != "ExitDll GetPluginFactory InitDll " ]; then
    echo "FAILED: the module exports '$exports', not 'ExitDll GetPluginFactory InitDll'"
    failed=1
fi

# Everything else is linked in: only DLLs that every Windows installation has may be imported.
system_dlls=" advapi32.dll bcrypt.dll comctl32.dll comdlg32.dll crypt32.dll d2d1.dll d3d11.dll dwmapi.dll
 dwrite.dll dxgi.dll gdi32.dll imm32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll opengl32.dll
 rpcrt4.dll setupapi.dll shcore.dll shell32.dll shlwapi.dll user32.dll uxtheme.dll version.dll
 winhttp.dll wininet.dll winmm.dll ws2_32.dll wsock32.dll "
for dll in $(x86_64-w64-mingw32-objdump -p "$module" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z'); do
    case " $(echo $system_dlls) " in
        *" $dll "*) ;;
        *) echo "FAILED: the module imports $dll, which is not a Windows system DLL"; failed=1 ;;
    esac
done

# A fresh Wine prefix, like the fresh HOME of the Linux tests. Wine's exit code can be 0 after
# a crash and it prints CR LF, so the test program's own result line decides.
prefix="$(mktemp -d)"
log="build-windows/host-test.log"
trap 'WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true; rm -rf "$prefix"' EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineserver -k 2>/dev/null || true

# Everything Wine does, even naming the module's path, runs on the display: a wineserver first
# started without one keeps a desktop that cannot draw. A hang (a dialog nobody answers) ends
# after ten minutes and counts as a failure.
timeout 600 xvfb-run -a -s "-screen 0 1280x800x24" \
    sh -c 'wine "$0" --vst3 "$(winepath -w "$1")"; wineserver -w' "$host_test" "$module" > "$log" 2>&1 || true
tr -d '\r' < "$log" | grep -v '^\s*$' | grep -E '^\[|Failure|Expected|Which is|Unhandled|passed,' || true

result="$(tr -d '\r' < "$log" | sed -n 's/^KeldorixHostTest: \([0-9]* passed, [0-9]* failed\)$/\1/p')"
if grep -q "Unhandled" "$log" || [ -z "$result" ] || [ "${result#* passed, }" != "0 failed" ] || [ "${result% passed,*}" = 0 ]; then
    echo "FAILED: the Windows host test under Wine (${result:-no result line}); see $log"
    failed=1
fi

# The installer as users run it, silently, in the same prefix: the module lands in the common
# VST3 folder, Add/Remove Programs knows it, it loads from there, and the uninstaller takes all
# of it away again.
setup="build-windows/Keldorix-1.0.0-win64-setup.exe"
common="$prefix/drive_c/Program Files/Common Files/VST3"
installed='C:\Program Files\Common Files\VST3\Keldorix.vst3\Contents\x86_64-win\Keldorix.vst3'
uninstallKey='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Keldorix'
installLog="build-windows/installer-test.log"

onDisplay ()
{
    command=$1
    shift
    timeout 600 xvfb-run -a -s "-screen 0 1280x800x24" sh -c "$command > /dev/null 2>&1; wineserver -w" "$@"
}
report () { if [ "$1" = ok ]; then echo "ok: $2"; else echo "FAILED: $2"; failed=1; fi; }

onDisplay 'wine "$0" /S' "$setup" || true
[ -f "$common/Keldorix.vst3/Contents/x86_64-win/Keldorix.vst3" ] && report ok "the installer puts the module into the common VST3 folder" \
                                                                 || report fail "the installer puts the module into the common VST3 folder"

entry="$(wine reg query "$uninstallKey" 2>/dev/null | tr -d '\r' || true)"
echo "$entry" | grep -q "Publisher.*Orrin Fields" && echo "$entry" | grep -q "DisplayVersion.*1.0.0" && echo "$entry" | grep -q "UninstallString" \
    && report ok "Add/Remove Programs lists Keldorix 1.0.0 by Orrin Fields with its uninstaller" \
    || report fail "the uninstall entry: $entry"

timeout 600 xvfb-run -a -s "-screen 0 1280x800x24" \
    sh -c 'wine "$0" --vst3 "$1" --gtest_filter="Formats/HostedPlugin.DescribesItselfAsTheKeldorixReverb/*:Formats/HostedPlugin.SoundsExactlyLikeTheFrameworkReverb/*"; wineserver -w' \
    "$host_test" "$installed" > "$installLog" 2>&1 || true
tr -d '\r' < "$installLog" | grep -q "^KeldorixHostTest: 2 passed, 0 failed$" && report ok "the installed module loads and sounds as it should" \
                                                                           || { tr -d '\r' < "$installLog" | tail -20; report fail "loading the installed module"; }

onDisplay 'wine "C:\\Program Files\\Orrin Fields\\Keldorix\\Uninstall.exe" /S' || true
[ ! -e "$common/Keldorix.vst3" ] && [ ! -e "$prefix/drive_c/Program Files/Orrin Fields" ] && report ok "the uninstaller removes the module and itself" \
                                                                                         || report fail "the uninstaller leaves files behind"
wine reg query "$uninstallKey" > /dev/null 2>&1 && report fail "the uninstall entry is still there" || report ok "the uninstall entry is gone"

[ "$failed" = 0 ] && echo "Windows VST3: exports, imports, host test, installer and uninstaller under Wine passed ($result)"
exit "$failed"
