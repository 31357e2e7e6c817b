#!/bin/sh
# Runs the Standalone app under the current X display, drags the room-size knob, clicks the
# preset field and drags the corner grip with a real pointer (xdotool), and checks from
# screenshots that the pointer turned, the menu appeared and the grip showed, and that the
# window grew in proportion. Screenshots stay in OUTPUT_FOLDER for review. The controls'
# places come from the editor's layout, through PRINT_LAYOUT.
# Usage: drive-standalone.sh STANDALONE_APP OUTPUT_FOLDER PRINT_LAYOUT
set -u
app=$1
out=$2
eval "$("$3")"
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

# The editor fills the bottom of the window, below the app's own title and option bars.
eval "$(xdotool getwindowgeometry --shell "$window")"
left=$((X + (WIDTH - 964) / 2))
top=$((Y + HEIGHT - 350))
crop="964x350+$left+$top"

shot () { import -window root -crop "$crop" +repage "$out/$1"; }
differing () { compare -metric AE -crop "$3" "$out/$1" "$out/$2" null: 2>&1 | cut -d' ' -f1; }
area () { echo "${1}x${2}+${3}+${4}"; }

# Takes screenshot $1 until it differs from $2 by more than $4 pixels in area $3, for up to five
# seconds; prints the last count.
shotUntilChanged ()
{
    for _ in $(seq 25); do
        shot "$1"
        count=$(differing "$2" "$1" "$3")
        [ "${count:-0}" -gt "$4" ] && break
        sleep 0.2
    done
    echo "${count:-0}"
}

# The editor is drawn once its picture shows: two screenshots alike.
for _ in $(seq 25); do
    shot standalone-before.png
    shot standalone-settled.png
    [ "$(differing standalone-before.png standalone-settled.png 964x350+0+0)" = 0 ] && break
    sleep 0.2
done
roomArea=$(area $roomW $roomH $roomX $roomY)

# Drag the room-size knob 120 pixels up in small steps, as a hand would.
xdotool mousemove $((left + roomX + roomW / 2)) $((top + roomY + roomH / 2)) mousedown 1
for _ in $(seq 12); do xdotool mousemove_relative -- 0 -10; sleep 0.02; done
xdotool mouseup 1

pointerChange=$(shotUntilChanged standalone-after-drag.png standalone-before.png "$roomArea" 50)
[ "$pointerChange" -gt 50 ] && check ok "the room-size pointer turned ($pointerChange pixels)" \
                            || check fail "the room-size pointer turned ($pointerChange pixels)"

untouched=$(differing standalone-before.png standalone-after-drag.png "$(area $widthW $widthH $widthX $widthY)")
[ "${untouched:-1}" -eq 0 ] && check ok "the other knobs stayed" || check fail "the other knobs stayed ($untouched pixels)"

# Click the preset field: the menu opens below it.
xdotool mousemove $((left + presetX + presetW / 2)) $((top + presetY + presetH / 2)) click 1
menuArea=$(shotUntilChanged standalone-menu-area.png standalone-after-drag.png "$(area $presetW 120 $presetX $((presetY + 22)))" 1000)
import -window root "$out/standalone-menu.png"
[ "$menuArea" -gt 1000 ] && check ok "the preset menu appeared ($menuArea pixels)" \
                         || check fail "the preset menu appeared ($menuArea pixels)"

xdotool key Escape
sleep 0.5

# The corner grip shows with the pointer near the corner; dragged 241 pixels right (and 88
# down, as a hand would) it sizes the editor to about 125 %, in proportion, and the app's
# window follows.
cornerArea=$(area 18 18 $((964 - 18)) $((350 - 18)))
xdotool mousemove $((left + 482)) $((top + 175)); sleep 0.5
shot standalone-grip-away.png
xdotool mousemove $((left + 964 - 40)) $((top + 350 - 40))
gripChange=$(shotUntilChanged standalone-grip-near.png standalone-grip-away.png "$cornerArea" 10)
[ "$gripChange" -gt 10 ] && check ok "the corner grip shows with the pointer near it ($gripChange pixels)" \
                         || check fail "the corner grip shows with the pointer near it ($gripChange pixels)"

startWidth=$WIDTH
startHeight=$HEIGHT
xdotool mousemove $((left + 964 - 5)) $((top + 350 - 5)) mousedown 1
for _ in $(seq 8); do xdotool mousemove_relative -- 30 11; sleep 0.03; done
xdotool mousemove $((left + 964 - 5 + 241)) $((top + 350 - 5 + 88)); sleep 0.2
xdotool mouseup 1
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
grewBy="$((WIDTH - startWidth))x$((HEIGHT - startHeight))"
offProportion=$(( (WIDTH - startWidth) * 350 / 964 - (HEIGHT - startHeight) ))
import -window root "$out/standalone-sized.png"
[ $((WIDTH - startWidth)) -ge 236 ] && [ $((WIDTH - startWidth)) -le 246 ] && [ "$offProportion" -ge -2 ] && [ "$offProportion" -le 2 ] \
    && check ok "the grip dragged 241 pixels: the window grew by $grewBy, in proportion" \
    || check fail "the grip dragged 241 pixels: the window grew by $grewBy, not about 241x88"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
