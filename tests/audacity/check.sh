#!/bin/bash
# check.sh BUILD_DIR : Keldorix's LV2 in Debian's Audacity (3.2, whose only plug-in route is LV2),
# driven through Audacity's scripting module under Xvfb, as a user applies an effect:
#   listed      Audacity lists Keldorix among its effects
#   applied     a 0.5 s tone followed by 2.5 s of silence, in a stereo track, gets Keldorix applied
#   reverb      the exported result is the reverberated sound: a tail after the tone ends, and
#               every sample as keldorix-render (the same signal chain, default settings) makes it
#               from the exported dry sound, within the export's 16-bit steps
# Prints PASS or FAIL per check and "N passed, N failed"; exits 0 only if nothing failed.
# Needs: audacity xvfb openbox python3 (scripts/host-check.sh installs them).
# Work folder: $KELDORIX_HOST_WORK (default: a new temporary folder); display
# $KELDORIX_HOST_DISPLAY (default 96).
set -u
BUILD=$(cd "${1:?usage: check.sh BUILD_DIR}" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
W=${KELDORIX_HOST_WORK:-$(mktemp -d)}
mkdir -p "$W/home/.lv2" "$W/home/.config/audacity" "$W/temp" "$W/logs"
export HOME=$W/home
passed=0; failed=0
pass() { echo "PASS $1: $2"; passed=$((passed + 1)); }
fail() { echo "FAIL $1: $2"; failed=$((failed + 1)); }
finish() {
  [ $failed -gt 0 ] && { echo "--- Audacity's output (last 20 lines) ---"; tail -20 "$W/logs/audacity.log"; }
  echo "$passed passed, $failed failed"
  [ $failed -eq 0 ]; exit
}

cp -a "$BUILD/Keldorix_artefacts/Release/LV2/Keldorix.lv2" "$HOME/.lv2/" || { echo "FAIL setup: no LV2 in $BUILD"; exit 1; }

# Audacity's settings as after a first run: the scripting module enabled (it is loaded only
# when its path and date are known, else it counts as new and stays off), no welcome dialog,
# its temporary projects in the work folder.
module=/usr/lib/audacity/modules/mod-script-pipe.so
cat > "$HOME/.config/audacity/audacity.cfg" <<CFG
PrefsVersion=1.1.1r1
[Version]
Major=3
Minor=2
Micro=4
[Directories]
TempDir=$W/temp
[Module]
mod-script-pipe=1
[ModulePath]
mod-script-pipe=$module
[ModuleDateTime]
mod-script-pipe=$(date -r "$module" +%Y-%m-%dT%H:%M:%S)
[GUI]
ShowSplashScreen=0
CFG

. "$HERE/../host-display.sh"
start_host_display "${KELDORIX_HOST_DISPLAY:-96}" "$W/logs"
# Audacity checks new plug-ins in a child process ("audacity --host") that loads the scripting
# module too and makes the pipes anew, leaving the main process waiting on pipes that no longer
# have a name. So the first start only registers the plug-in; the second, with nothing new to
# check, is the one that is scripted.
to=/tmp/audacity_script_pipe.to.$(id -u); from=/tmp/audacity_script_pipe.from.$(id -u)
registry=$HOME/.config/audacity/pluginregistry.cfg
startAudacity() {
  rm -f "$to" "$from"
  audacity >> "$W/logs/audacity.log" 2>&1 & audacityPid=$!; pids+=($audacityPid)
  for i in $(seq 120); do [ -p "$to" ] && [ -p "$from" ] && break; sleep 0.5; done
  [ -p "$to" ] || { fail setup "Audacity's scripting pipe did not appear in 60 s"; finish; }
  for i in $(seq 120); do pgrep -f "audacity --host" > /dev/null || break; sleep 0.5; done
  sleep 3
}
# A dialog at start (Audacity names plug-ins it cannot use in one) holds every command back.
checkNoDialog() {
  dialogs=$(wmctrl -l | awk '{ $1 = $2 = $3 = ""; print substr($0, 4) }' | grep -vx "Audacity")
  if [ -n "$dialogs" ]; then
    import -window root "$W/logs/dialog.png"
    fail listed "Audacity shows a dialog at start: $(echo "$dialogs" | tr '\n' ' ')(logs/dialog.png)"
    finish
  fi
}

startAudacity
checkNoDialog
grep -q "^Name=Keldorix$" "$registry" 2>/dev/null || { fail listed "Audacity did not register Keldorix (its registry: $registry)"; finish; }
kill "$audacityPid"; wait "$audacityPid" 2>/dev/null
rm -rf "$W/temp"/*    # its empty project, which would be offered for recovery
startAudacity
checkNoDialog

script() { timeout 60 python3 "$HERE/script.py" "$to" "$from" "$@"; }

if script 'GetInfo: Type=Commands Format=Brief' > "$W/logs/effects.txt" 2>&1 && grep -q '"Keldorix"' "$W/logs/effects.txt"; then
  pass listed "Audacity lists Keldorix among its effects"
else
  fail listed "Keldorix is not among Audacity's effects (logs/effects.txt)"
  finish
fi

# The dry sound is exported too, so that the reference is made from exactly what Audacity held.
if script 'NewStereoTrack:' 'SelectTime: Start=0 End=3' 'Tone: Frequency=440 Amplitude=0.5 Waveform=Sine' \
          'SelectTime: Start=0.5 End=3' 'Silence:' 'SelectTime: Start=0 End=3' \
          "Export2: Filename=$W/dry.wav NumChannels=2" 'Keldorix:' "Export2: Filename=$W/wet.wav NumChannels=2" > "$W/logs/script.txt" \
   && [ -s "$W/wet.wav" ]; then
  pass applied "Keldorix applied to a tone and silence, and the result exported"
else
  fail applied "applying Keldorix or exporting failed: $(grep -v 'finished: OK' "$W/logs/script.txt" | grep -v '^>>' | head -5)"
  finish
fi

"$BUILD/tools/render/keldorix-render" --bits 32f "$W/dry.wav" "$W/reference.wav" > "$W/logs/render.log" 2>&1 \
  || { fail reverb "keldorix-render failed (logs/render.log)"; finish; }
if r=$(python3 "$HERE/compare.py" "$W/dry.wav" "$W/wet.wav" "$W/reference.wav" 0.5); then
  pass reverb "$r"
else
  fail reverb "$r"
fi
finish
