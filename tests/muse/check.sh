#!/bin/bash
# check.sh BUILD_DIR : Keldorix's LV2 in Debian's MusE 4.1 (a Qt host), under Xvfb with a window
# manager, on a JACK server of the check's own (dummy driver), with real X clicks and keys:
#   controls            MusE's generic controls for the plug-in are its six parameters (as the
#                       song MusE saves lists them), beside MusE's own three
#   keys-pointer-over   with the pointer resting over the plug-in's window, Space starts MusE's
#                       transport
#   keys-after-click    the same after a click on the plug-in's background
#   keys-after-drag     the same after dragging Room size
#   keys-tab-escape     Tab (the pointer over the plug-in) gives Room size the keyboard; Escape
#                       gives the X keyboard back to MusE's window, where Space works again
#   keys-tab-past-end   Tab past the last control gives it back as well
# Whether the transport rolls is read off MusE's position display, which changes while it does.
# Prints PASS or FAIL per check and "N passed, N failed"; exits 0 only if nothing failed.
# Needs: muse jackd2 xvfb openbox wmctrl xdotool x11-utils imagemagick (scripts/host-check.sh
# installs them).
# Work folder: $KELDORIX_HOST_WORK (default: a new temporary folder); display
# $KELDORIX_HOST_DISPLAY (default 96).
set -u
BUILD=$(cd "${1:?usage: check.sh BUILD_DIR}" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
W=${KELDORIX_HOST_WORK:-$(mktemp -d)}
mkdir -p "$W/home/.lv2" "$W/logs" "$W/shots" "$W/run"
chmod 700 "$W/run"
export HOME=$W/home XDG_RUNTIME_DIR=$W/run
export JACK_DEFAULT_SERVER=keldorix-check-$$
passed=0; failed=0
pass() { echo "PASS $1: $2"; passed=$((passed + 1)); }
fail() { echo "FAIL $1: $2"; failed=$((failed + 1)); import -window root "$W/shots/$1.png" 2>/dev/null; }
finish() {
  [ $failed -gt 0 ] && { echo "--- MusE's output (last 20 lines) ---"; tail -20 "$W/logs/muse.log"; }
  echo "$passed passed, $failed failed"
  [ $failed -eq 0 ]; exit
}

cp -a "$BUILD/Keldorix_artefacts/Release/LV2/Keldorix.lv2" "$HOME/.lv2/" || { echo "FAIL setup: no LV2 in $BUILD"; exit 1; }

. "$HERE/../host-display.sh"
start_host_display "${KELDORIX_HOST_DISPLAY:-96}" "$W/logs"

# MusE needs a timer it finds only with JACK on a machine without sound hardware.
jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 512 > "$W/logs/jackd.log" 2>&1 & pids+=($!)
for i in $(seq 50); do jack_lsp > /dev/null 2>&1 && break; sleep 0.1; done
jack_lsp > /dev/null 2>&1 || { echo "FAIL setup: the JACK server did not start (logs/jackd.log)"; finish; }

# MusE's own audio template at JACK's rate, with Keldorix in the first track's rack and both its
# windows open, as MusE saves a song where the user left them open.
song=$W/song.med
python3 - /usr/share/muse/templates/audio.med "$song" <<'EOF'
import sys
song = open(sys.argv[1]).read().replace("<sampleRate>44100<", "<sampleRate>48000<")
track = song.index("<wavetrack>")
at = song.index("<auxSend", track)
plugin = ('<plugin uri="https://orrinfields.com/plugins/keldorix" label="Keldorix" channel="2">\n'
          '        <gui>1</gui>\n        <nativegui>1</nativegui>\n        </plugin>\n      ')
open(sys.argv[2], "w").write(song[:at] + plugin + song[at:])
EOF

muse -j -J "$song" > "$W/logs/muse.log" 2>&1 & pids+=($!)
window_of() { wmctrl -l | awk -v t="$1" 'index($0, t) { print $1; exit }'; }
wait_for() {  # wait_for SECONDS COMMAND...: until the command succeeds (true) or the time is up (false)
  local end=$(($(date +%s) + $1)); shift
  until "$@"; do [ "$(date +%s)" -ge $end ] && return 1; sleep 0.2; done
}
found() { [ -n "$(window_of "$1")" ]; }
if ! wait_for 60 found "Track 1: Keldorix LV2 — MusE"; then
  echo "FAIL setup: MusE did not open Keldorix's window; windows: $(wmctrl -l | cut -c 15- | tr '\n' ';')"; finish
fi
sleep 2
# MusE's first-run tip, answered as a user would.
if tip=$(window_of "Did you know?"); [ -n "$tip" ]; then
  wmctrl -i -a "$tip"; sleep 0.5; xdotool key Escape; sleep 0.5
fi

main=$(window_of "MusE Project: song")
plugin=$(window_of "Track 1: Keldorix LV2 — MusE")
generic=$(window_of "Track 1: Keldorix LV2-0")
plugin=$(printf '0x%x' $((plugin)))  # as xdotool and xwininfo write it
# Apart, so that none covers another's part that the check reads or clicks.
wmctrl -i -r "$main" -e 0,0,0,1200,600; wmctrl -i -r "$generic" -e 0,1210,0,-1,-1
wmctrl -i -r "$plugin" -e 0,300,620,-1,-1; sleep 1
corner() { xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x, y }'; }
read -r mx my < <(corner "$main"); read -r x y < <(corner "$plugin")
import -window root "$W/shots/muse.png"

# MusE's position displays, in its main window's second toolbar row.
rolling() {
  import -window root -crop 500x24+$((mx + 290))+$((my + 57)) "$W/position1.png"; sleep 0.6
  import -window root -crop 500x24+$((mx + 290))+$((my + 57)) "$W/position2.png"
  [ "$(compare -metric AE "$W/position1.png" "$W/position2.png" null: 2>&1)" != 0 ]
}
front() { wmctrl -i -a "$plugin"; sleep 0.5; }
stopped() {  # stops the transport from the plug-in window's title bar, a host key where no plug-in is
  for i in 1 2 3; do
    rolling || return 0
    front; xdotool mousemove $((x + 40)) $((y - 10)) click 1; sleep 0.3; xdotool key space; sleep 0.5
  done
  ! rolling
}
focus() { printf '0x%x\n' "$(xdotool getwindowfocus -f)"; }
ours() { xwininfo -id "$plugin" -children | awk '/^ +0x/ { print $1; exit }'; }
space_rolls() {  # space_rolls ROW WHEN: Space pressed now starts MusE's transport
  sleep 0.5; xdotool key space; sleep 0.7
  if rolling; then pass "$1" "Space starts MusE's transport $2"
  else fail "$1" "Space does not reach MusE $2 (the keyboard in $(focus); the plug-in's window is $(ours))"; fi
  stopped || echo "note: the transport did not stop"
}

# MusE's generic controls are what it saves as the plug-in's controls.
wmctrl -i -a "$main"; sleep 0.5; xdotool key ctrl+s; sleep 2
controls=$(grep -o '<control name="[^"]*"' "$song" | sed 's/<control name="//; s/"$//' | tr '\n' ',' | sed 's/,$//')
expected="Free Wheeling,Enabled,Room size,Dry/Wet,Damping,Width,Predelay,Output"
[ "$controls" = "$expected" ] && pass controls "MusE's controls for Keldorix: $controls" \
                              || fail controls "MusE's controls for Keldorix: $controls"

stopped || { echo "FAIL setup: MusE's transport rolls before any check"; finish; }
front; xdotool mousemove $((x + 20)) $((y + 330))
space_rolls keys-pointer-over "with the pointer resting over the plug-in"

front; xdotool mousemove $((x + 20)) $((y + 330)) click 1
space_rolls keys-after-click "after a click on the plug-in's background, the pointer left there"

front; xdotool mousemove $((x + 249)) $((y + 178)); sleep 0.2; xdotool mousedown 1
for i in $(seq 1 12); do xdotool mousemove $((x + 249)) $((y + 178 - 5 * i)); sleep 0.03; done
xdotool mouseup 1
space_rolls keys-after-drag "after dragging Room size, the pointer left there"

front; xdotool mousemove $((x + 20)) $((y + 330)); sleep 0.3
xdotool key Tab; sleep 0.7
if [ "$(focus)" = "$(ours)" ]; then
  import -window "$plugin" "$W/shots/tab.png"
  xdotool key Escape; sleep 0.7
  [ "$(focus)" = "$plugin" ] || fail keys-tab-escape "after Escape the keyboard is in $(focus), not MusE's window $plugin"
  space_rolls keys-tab-escape "after Tab, then Escape"
else
  fail keys-tab-escape "Tab with the pointer over the plug-in left the keyboard in $(focus), not the plug-in's window $(ours)"
fi

# Twelve controls take the keyboard by then (the six knobs, the preset row's three, the A/B
# switch and its copy, and undo after the drag; redo has nothing to do), and the next Tab leaves.
front; xdotool mousemove $((x + 20)) $((y + 330)); sleep 0.3
for i in $(seq 1 13); do xdotool key Tab; sleep 0.3; done
sleep 0.5
[ "$(focus)" = "$plugin" ] || fail keys-tab-past-end "after Tab past the last control the keyboard is in $(focus), not MusE's window $plugin"
space_rolls keys-tab-past-end "after Tab past the last control"

finish
