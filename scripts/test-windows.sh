#!/bin/sh
# Checks the cross-built Windows VST3 in ./build-windows: its exports and imports, then the host
# test loading it under Wine, with its editor on an Xvfb display, the installer, and then the
# validators as on Windows: Steinberg's VST3 validator (-e) and pluginval at level 10 with its
# editor tests, both under Wine. A validator that is missing is reported and skipped, except
# under CI=true, where that is a failure.
set -eu
cd "$(dirname "$0")/.."
. scripts/missing-tool.sh

module="build-windows/Keldorix_artefacts/Release/VST3/Keldorix.vst3/Contents/x86_64-win/Keldorix.vst3"
host_test="build-windows/tests/host/KeldorixHostTest.exe"
failed=0
report () { if [ "$1" = ok ]; then echo "ok: $2"; else echo "FAILED: $2"; failed=1; fi; }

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

# MinGW keeps Windows' 16-byte stack alignment, so a 32-byte aligned vector move to or from the
# stack faults at random: the build makes every vector move unaligned, and this holds it to that.
# The reverb's eight-lane code must be there for the check to mean anything.
disassembly="$(x86_64-w64-mingw32-objdump -d --no-show-raw-insn "$module")"
alignedStackMoves="$(echo "$disassembly" | grep -E '\svmov(aps|apd|dqa|dqa64|dqa32)\s.*\(%r(sp|bp)' || true)"
if [ -n "$alignedStackMoves" ]; then
    echo "$alignedStackMoves" | head -5
    echo "FAILED: the module moves vectors to or from the stack with aligned instructions ($(echo "$alignedStackMoves" | wc -l) found)"
    failed=1
elif ! echo "$disassembly" | grep -q 'vaddps.*%ymm'; then
    echo "FAILED: the module has no eight-lane (AVX) code, so the stack check above proves nothing"
    failed=1
else
    echo "ok: no aligned vector moves relative to the stack, among $(echo "$disassembly" | grep -c '%ymm') AVX instructions"
fi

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

# The reverb kernel's paths against the framework reverb, as compiled for Windows; a path this
# machine cannot run shows as skipped.
kernelLog="build-windows/kernel-test.log"
timeout 600 xvfb-run -a -s "-screen 0 1280x800x24" \
    sh -c 'wine "$0"; wineserver -w' build-windows/tests/host/KeldorixKernelTest.exe > "$kernelLog" 2>&1 || true
tr -d '\r' < "$kernelLog" | grep -E '^\[ +(OK|FAILED|SKIPPED) +\]|Failure|Actual' || true
if tr -d '\r' < "$kernelLog" | grep -q '^\[  PASSED  \]' && ! tr -d '\r' < "$kernelLog" | grep -q '^\[  FAILED  \]'; then
    report ok "the reverb kernel's paths equal the framework reverb bit for bit under Wine"
else
    report fail "the reverb kernel's paths under Wine; see $kernelLog"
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

# The validators, each in a Wine prefix of its own.
tools=../shared/tools
bundle="build-windows/Keldorix_artefacts/Release/VST3/Keldorix.vst3"
missingTool ()
{
    missing_tool "$1" "$2" || report fail "$1 not found at $2"
}

if [ -f "$tools/vst3-validator/validator.exe" ]; then
    validatorLog="build-windows/vst3-validator.log"
    validatorPrefix="$(mktemp -d)"
    WINEPREFIX="$validatorPrefix" timeout 900 xvfb-run -a -s "-screen 0 1280x800x24" \
        sh -c 'wine "$0" -e "$(winepath -w "$1")"; echo "validator exit code: $?"; wineserver -w' \
        "$tools/vst3-validator/validator.exe" "$bundle" 2>&1 | tr -d '\r' > "$validatorLog" || true
    rm -rf "$validatorPrefix"
    if grep -q "^validator exit code: 0$" "$validatorLog" && grep -q "^Result: [0-9]* tests passed, 0 tests failed" "$validatorLog"; then
        report ok "Steinberg's VST3 validator (-e): $(sed -n 's/^Result: //p' "$validatorLog")"
    else
        grep -E "Failed\]|ERROR|Result:|Unhandled" "$validatorLog" || tail -40 "$validatorLog"
        report fail "Steinberg's VST3 validator (-e); see $validatorLog"
    fi
else
    missingTool "Steinberg's VST3 validator for Windows" "$tools/vst3-validator/validator.exe"
fi

if [ -f "$tools/pluginval-windows/validate.sh" ]; then
    pluginvalLog="build-windows/pluginval.log"
    pluginvalPrefix="$(mktemp -d)"
    if WINEPREFIX="$pluginvalPrefix" sh "$tools/pluginval-windows/validate.sh" "$bundle" > "$pluginvalLog" 2>&1; then
        report ok "pluginval level 10 with its editor tests ($(grep -c '^Starting tests in' "$pluginvalLog") test groups)"
    else
        cat "$pluginvalLog"
        report fail "pluginval level 10 under Wine (log above, and in $pluginvalLog)"
    fi
    rm -rf "$pluginvalPrefix"
else
    missingTool "pluginval for Windows" "$tools/pluginval-windows/validate.sh"
fi

[ "$failed" = 0 ] && echo "Windows VST3: exports, imports, host test, installer, uninstaller and validators under Wine passed ($result)"
exit "$failed"
