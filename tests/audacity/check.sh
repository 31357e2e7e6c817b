#!/bin/bash
# check.sh BUILD_DIR : Keldorix's LV2 in Debian's Audacity (3.2, whose only plug-in route is LV2),
# driven through Audacity's scripting module under Xvfb, as a user applies an effect:
#   listed      Audacity lists Keldorix among its effects
#   applied     a 0.5 s tone followed by 2.5 s of silence, in a stereo track, gets Keldorix applied
#   reverb      the exported result is the reverberated sound: a tail after the tone ends, and
#               every sample, exported as 32-bit float, the same float as keldorix-render (the
#               same signal chain, default settings) makes from the exported dry sound
# It holds on a machine with other plug-ins: Audacity's first start searches them all, however
# long that takes, and a "New Plugins" dialog naming those it could not load is answered as a
# user would; failing to load Keldorix is an error.
# Prints PASS or FAIL per check and "N passed, N failed"; exits 0 only if nothing failed.
# Needs: audacity xvfb openbox wmctrl xdotool imagemagick python3 (scripts/host-check.sh
# installs them).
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
# Beside it, as on many a user's machine, a plug-in that cannot load (its library is not one),
# so that Audacity's "New Plugins" dialog comes up on every machine, not only on those that have
# such a plug-in already.
mkdir -p "$HOME/.lv2/unloadable.lv2"
cat > "$HOME/.lv2/unloadable.lv2/manifest.ttl" <<'TTL'
@prefix lv2: <http://lv2plug.in/ns/lv2core#> .
@prefix doap: <http://usefulinc.com/ns/doap#> .
<urn:test:unloadable> a lv2:Plugin ; lv2:binary <unloadable.so> ; doap:name "Unloadable" ;
    lv2:port [ a lv2:AudioPort , lv2:InputPort ; lv2:index 0 ; lv2:symbol "in" ; lv2:name "In" ] .
TTL
echo "not a library" > "$HOME/.lv2/unloadable.lv2/unloadable.so"

# Audacity's settings as after a first run: the scripting module enabled (it is loaded only
# when its path and date are known, else it counts as new and stays off), no welcome dialog,
# its temporary projects in the work folder, WAV exported as 32-bit float (libsndfile's
# SF_FORMAT_FLOAT for SF_FORMAT_WAV, under the key Audacity's PCM export reads).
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
[FileFormats/ExportFormat_SF1_Type]
WAV_10000=6
CFG

. "$HERE/../host-display.sh"
start_host_display "${KELDORIX_HOST_DISPLAY:-96}" "$W/logs"
# Audacity checks new plug-ins in a child process ("audacity --host") that loads the scripting
# module too and makes the pipes anew, leaving the main process waiting on pipes that no longer
# have a name. So the first start only registers the plug-in; the second, with nothing new to
# check, is the one that is scripted.
to=/tmp/audacity_script_pipe.to.$(id -u); from=/tmp/audacity_script_pipe.from.$(id -u)
registry=$HOME/.config/audacity/pluginregistry.cfg
windows() { wmctrl -l | awk '{ $1 = $2 = $3 = ""; print substr($0, 4) }'; }
# On a first start Audacity searches every plug-in of the machine (a musician's machine has
# hundreds), one child process after another, under a "Searching for plugins" window; those
# that fail are named in a "New Plugins" dialog afterwards. Wait until the search has been
# over for two seconds, however long it takes.
startAudacity() {
  rm -f "$to" "$from"
  audacity >> "$W/logs/audacity.log" 2>&1 & audacityPid=$!; pids+=($audacityPid)
  quiet=0
  for i in $(seq 600); do
    if [ -p "$to" ] && [ -p "$from" ] && ! pgrep -f "audacity --host" > /dev/null \
       && windows | grep -qx "Audacity" && ! windows | grep -qx "Searching for plugins"; then
      quiet=$((quiet + 1)); [ $quiet -ge 4 ] && break
    else
      quiet=0
    fi
    sleep 0.5
  done
  [ $quiet -ge 4 ] || { import -window root "$W/logs/start.png"; fail setup "Audacity did not finish starting in 300 s: windows $(windows | tr '\n' ' ')(logs/start.png)"; finish; }
  answerNewPlugins
  sleep 1
}
# The plug-ins Audacity could not load, from its registry.
failedPlugins() { awk -F= '/^Path=/ { path = $2 } /^Valid=0$/ { print path }' "$registry" 2>/dev/null | sort -u | tr '\n' ' '; }
# "New Plugins" says which plug-ins failed and were disabled; a user reads it and clicks
# "Continue" (at the dialog's bottom right). Failing to load is an error only for ours.
answerNewPlugins() {
  windows | grep -qx "New Plugins" || return 0
  import -window root "$W/logs/new-plugins.png"
  echo "note: Audacity's \"New Plugins\" dialog names plug-ins it could not load: $(failedPlugins)"
  # (xwininfo's absolute corner: xdotool's position of a framed window is off by the frame.)
  info=$(xwininfo -name "New Plugins")
  x=$(echo "$info" | awk '/Absolute upper-left X/ { print $4 }'); y=$(echo "$info" | awk '/Absolute upper-left Y/ { print $4 }')
  width=$(echo "$info" | awk '/Width:/ { print $2 }'); height=$(echo "$info" | awk '/Height:/ { print $2 }')
  xdotool mousemove $((x + width - 62)) $((y + height - 33)) click 1
  for i in $(seq 20); do windows | grep -qx "New Plugins" || break; sleep 0.5; done
  if windows | grep -qx "New Plugins"; then fail setup "\"Continue\" did not close Audacity's \"New Plugins\" dialog (logs/new-plugins.png)"; finish; fi
}
# Any other dialog at start holds every command back.
checkNoDialog() {
  dialogs=$(windows | grep -vx "Audacity")
  if [ -n "$dialogs" ]; then
    import -window root "$W/logs/dialog.png"
    fail listed "Audacity shows a dialog at start: $(echo "$dialogs" | tr '\n' ' ')(logs/dialog.png)"
    finish
  fi
}
# Keldorix's entry in the registry, valid and enabled.
registeredAndEnabled() {
  awk -F= '/^\[/ { name = valid = enabled = "" } $1 == "Name" { name = $2 } $1 == "Valid" { valid = $2 } $1 == "Enabled" { enabled = $2 }
           name == "Keldorix" && valid == 1 && enabled == 1 { found = 1 } END { exit !found }' "$registry" 2>/dev/null
}

startAudacity
checkNoDialog
case " $(failedPlugins)" in
  *[Kk]eldorix*) fail listed "Audacity could not load Keldorix (it names it in its \"New Plugins\" dialog; logs/new-plugins.png)"; finish ;;
esac
registeredAndEnabled || { fail listed "Audacity did not register Keldorix as valid and enabled (its registry: $registry)"; finish; }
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
