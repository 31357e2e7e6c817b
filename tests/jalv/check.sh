#!/bin/bash
# check.sh BUILD_DIR : Keldorix's LV2 in jalv (lilv's own console host), on a JACK server with its
# dummy driver, as a user runs it:
#   controls    jalv lists the six parameters as controls, at their defaults, and one set from
#               its console reads back as set
#   sound       a sine through the plug-in, recorded from its outputs: Output set to 0 from the
#               console silences it, Output back at 0.5 brings it back
# Prints PASS or FAIL per check and "N passed, N failed"; exits 0 only if nothing failed.
# Needs: jalv jackd2 jack-capture python3 (scripts/host-check.sh installs them).
# Work folder: $KELDORIX_HOST_WORK (default: a new temporary folder).
set -u
BUILD=$(cd "${1:?usage: check.sh BUILD_DIR}" && pwd)
W=${KELDORIX_HOST_WORK:-$(mktemp -d)}
mkdir -p "$W/home/.lv2" "$W/logs"
export HOME=$W/home
# A JACK server of our own, whatever else runs on the machine.
export JACK_DEFAULT_SERVER=keldorix-check-$$
passed=0; failed=0
pass() { echo "PASS $1: $2"; passed=$((passed + 1)); }
fail() { echo "FAIL $1: $2"; failed=$((failed + 1)); }
pids=()
cleanup() { exec 3>&- 2>/dev/null; for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; }
trap cleanup EXIT
finish() { echo "$passed passed, $failed failed"; [ $failed -eq 0 ]; exit; }

cp -a "$BUILD/Keldorix_artefacts/Release/LV2/Keldorix.lv2" "$HOME/.lv2/" || { echo "FAIL setup: no LV2 in $BUILD"; exit 1; }

jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 512 > "$W/logs/jackd.log" 2>&1 & pids+=($!)
for i in $(seq 50); do jack_lsp > /dev/null 2>&1 && break; sleep 0.1; done
jack_lsp > /dev/null 2>&1 || { echo "FAIL setup: the JACK server did not start (logs/jackd.log)"; finish; }

# jalv reads its console from a pipe that stays open until the end.
mkfifo "$W/console"
stdbuf -oL jalv -n kx https://orrinfields.com/plugins/keldorix < "$W/console" > "$W/logs/jalv.log" 2>&1 & pids+=($!)
exec 3> "$W/console"
for i in $(seq 50); do jack_lsp | grep -q '^kx:audio_out_2$' && break; sleep 0.1; done
jack_lsp | grep -q '^kx:audio_out_2$' || { echo "FAIL setup: jalv did not start Keldorix (logs/jalv.log)"; cat "$W/logs/jalv.log"; finish; }

said() { sleep 0.5; tail -n +$(($1 + 1)) "$W/logs/jalv.log"; }   # what jalv printed after line $1
lines() { wc -l < "$W/logs/jalv.log"; }

n=$(lines); echo controls >&3; shown=$(said "$n")
defaults="Rv_RoomSize = 0.700000 Rv_DryWet = 0.300000 Rv_Damping = 0.300000 Rv_Width = 0.800000 Rv_Predelay = 0.300000 Rv_Output = 0.500000"
if [ "$(echo "$shown" | grep -o 'Rv_[A-Za-z]* = [0-9.]*' | tr '\n' ' ' | sed 's/ $//')" = "$defaults" ]; then
  n=$(lines); echo "set Rv_RoomSize 0.25" >&3; sleep 0.3; echo controls >&3; shown=$(said "$n")
  echo "$shown" | grep -q 'Rv_RoomSize = 0.250000' && pass controls "jalv lists the six controls at their defaults, and Room size set to 0.25 reads back" \
                                                   || fail controls "after setting Room size to 0.25, jalv shows: $(echo "$shown" | tr '\n' ' ')"
else
  fail controls "jalv lists: $(echo "$shown" | tr '\n' ' ')"
fi

# A sine (JACK's simple client) into the plug-in, its outputs recorded for a second.
jack_simple_client > "$W/logs/sine.log" 2>&1 & pids+=($!)
for i in $(seq 50); do jack_lsp | grep -q '^jack_simple_client:output1$' && break; sleep 0.1; done
jack_connect jack_simple_client:output1 kx:audio_in_1 && jack_connect jack_simple_client:output2 kx:audio_in_2 \
  || { fail sound "could not connect the sine to the plug-in"; finish; }
record() { jack_capture --daemon --recording-time 1 --channels 2 --port kx:audio_out_1 --port kx:audio_out_2 "$W/$1.wav" > "$W/logs/$1.log" 2>&1; }
peak() { python3 -c '
import struct, sys
data = open(sys.argv[1], "rb").read()
pos, samples, fmt = 12, b"", None
while pos + 8 <= len(data):
    chunk, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
    if chunk == b"fmt ": fmt = struct.unpack("<HHIIHH", data[pos + 8:pos + 24])
    if chunk == b"data": samples = data[pos + 8:pos + 8 + size]
    pos += 8 + size + (size & 1)
bits = fmt[5]
values = struct.unpack("<%di" % (len(samples) // 4), samples) if bits == 32 and fmt[0] != 3 else \
         struct.unpack("<%df" % (len(samples) // 4), samples) if bits == 32 else \
         [int.from_bytes(samples[i:i + 3], "little", signed=True) for i in range(0, len(samples), 3)] if bits == 24 else \
         struct.unpack("<%dh" % (len(samples) // 2), samples)
scale = 1.0 if fmt[0] == 3 else float(1 << (bits - 1))
print("%.6f" % max(abs(v) / scale for v in values[len(values) // 2:]))' "$W/$1.wav"; }

record playing; before=$(peak playing)
echo "set Rv_Output 0" >&3; sleep 0.5
record silenced; silenced=$(peak silenced)
echo "set Rv_Output 0.5" >&3; sleep 0.5
record again; again=$(peak again)
if python3 -c "import sys; b, s, a = map(float, sys.argv[1:]); sys.exit(0 if b > 0.01 and s == 0 and abs(a - b) < 0.2 * b else 1)" "$before" "$silenced" "$again"; then
  pass sound "a sine through the plug-in peaks at $before, at Output 0 set from jalv's console at $silenced, back at Output 0.5 at $again"
else
  fail sound "a sine through the plug-in peaks at ${before:-?}, at Output 0 at ${silenced:-?}, back at 0.5 at ${again:-?} (logs/)"
fi
finish
