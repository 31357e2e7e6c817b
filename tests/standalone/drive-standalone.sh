#!/bin/sh
# Runs the Standalone app under the current X display, drags the room-size knob and clicks the
# preset field with a real pointer (xdotool), and checks from screenshots that the pointer
# turned and the menu appeared. Screenshots stay in OUTPUT_FOLDER for review.
# Usage: drive-standalone.sh STANDALONE_APP OUTPUT_FOLDER
set -u
app=$1
out=$2
passed=0
failed=0

check ()
{
    if [ "$1" = ok ]; then passed=$((passed + 1)); echo "ok: $2"; else failed=$((failed + 1)); echo "FAILED: $2"; fi
}

"$app" > "$out/standalone.log" 2>&1 &
pid=$!
trap 'kill $pid 2> /dev/null' EXIT

window=""
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^Keldorix$' 2> /dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.2
done

if [ -z "$window" ]; then
    check fail "the Standalone window appears"
    echo "$passed passed, $failed failed"
    exit 1
fi
check ok "the Standalone window appears"
sleep 1

# The editor fills the bottom of the window, below the app's own title and option bars.
eval "$(xdotool getwindowgeometry --shell "$window")"
left=$((X + (WIDTH - 964) / 2))
top=$((Y + HEIGHT - 350))
crop="964x350+$left+$top"

shot () { import -window root -crop "$crop" +repage "$out/$1"; }
differing () { compare -metric AE -crop "$3" "$out/$1" "$out/$2" null: 2>&1 | cut -d' ' -f1; }

shot standalone-before.png

# Drag the room-size knob 120 pixels up in small steps, as a hand would.
xdotool mousemove $((left + 249)) $((top + 178)) mousedown 1
for _ in $(seq 12); do xdotool mousemove_relative -- 0 -10; sleep 0.02; done
xdotool mouseup 1
sleep 0.5
shot standalone-after-drag.png

pointerChange=$(differing standalone-before.png standalone-after-drag.png 98x98+200+129)
[ "${pointerChange:-0}" -gt 50 ] && check ok "the room-size pointer turned ($pointerChange pixels)" \
                                 || check fail "the room-size pointer turned ($pointerChange pixels)"

untouched=$(differing standalone-before.png standalone-after-drag.png 56x56+375+226)
[ "${untouched:-1}" -eq 0 ] && check ok "the other knobs stayed" || check fail "the other knobs stayed ($untouched pixels)"

# Click the preset field: the menu opens below it.
xdotool mousemove $((left + 640)) $((top + 67)) click 1
sleep 1
import -window root "$out/standalone-menu.png"
shot standalone-menu-area.png
menuArea=$(differing standalone-after-drag.png standalone-menu-area.png 274x120+503+80)
[ "${menuArea:-0}" -gt 1000 ] && check ok "the preset menu appeared ($menuArea pixels)" \
                              || check fail "the preset menu appeared ($menuArea pixels)"

xdotool key Escape
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
