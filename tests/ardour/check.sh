#!/bin/bash
# check.sh BUILD_DIR : Keldorix's VST3 and LV2 windows inside Ardour 7's real GUI, under Xvfb.
#
# For each format it opens the plug-in's own window in Ardour's mixer and checks, as a user would:
#   editor-opens        the plug-in's view appears at 964x350
#   keys-control        Ardour's own part of the plug-in window clicked, then Space: the transport
#                       rolls (if this fails, the harness itself is broken, not the plug-in)
#   keys-after-click    the plug-in's background clicked, then Space: the transport rolls
#   keys-after-drag     the Room size knob dragged, then Space: the transport rolls
#   menu-opens          a click on the preset field opens the menu, and it is still open 1.5 s later
#   preset-loads        Insert > Acoustic chosen from that menu: Ardour's Room size becomes 0.63
#   preset-state        (the LV2) and the session Ardour then saves holds the plug-in at Acoustic,
#                       Room size 0.63
#   load-dialog, save-as-dialog
#                       "Load ..." or "Save as ..." chosen from the menu: the file dialog is open
#                       1.5 s later, Escape closes it, and then Space reaches Ardour again
#   keys-elsewhere      the menu open, a click in Ardour's Lua window closes it, and what is typed
#                       next reaches that window (not Ardour's shortcuts)
#   preset-next         the arrow at the preset field's right end, after Acoustic: the next preset
#                       in the menu's order, Another world, reaches Ardour's Room size (0.0), and
#                       for the LV2 the session Ardour saves
#   graph-follows       the centre panel's decay graph changes with that preset
#   undo-drag           Room size dragged, then the window's Undo button: Ardour's value is back
#   ab-switch           the A/B button, Room size dragged in B, A/B again: A's value in Ardour, and
#                       again: B's
#   keys-new-controls   after a click on each of the new controls (the two arrows, A/B, copy,
#                       undo, redo), Space reaches Ardour
#   reopens             the window closed and opened again three times, the view there each time,
#                       and the menu still opens
#   window-size         Window size > 150 % from the menu: the view and Ardour's window follow, and
#                       keep that size when closed and opened again; then back to 100 %
#   window-smaller      Window size > 75 %: the view and Ardour's window follow below the size the
#                       window first opened at; then back to 100 %
#   grip-shows          the corner grip shows with the pointer near the corner, not away from it
#   window-grip         the corner grip dragged 241 pixels: the view and Ardour's window about 125 %,
#                       in proportion; then back to 100 %
#   host-size           Ardour's own window sized to 1300 x 500 plus its bar: in Ardour the user
#                       sizes the plug-in's window, not Ardour's, which stays at 964 x 350
#   project-size        (at the end) the project saved with both at 150 % and opened again in a
#                       new Ardour, the size remembered on the machine removed: both at 1446x525
#   remembered-size     then one set to 75 %, and a new instance of each format added: each opens
#                       at 723x262, the size last chosen on the machine
# Every size is checked on the plug-in's view and on Ardour's window around it, which must be
# the view's size plus Ardour's own bar above it.
#   generic-controls    Ardour's generic controls switched on (the plug-in's view gone, Room size
#                       set from them reaches the plug-in) and off again (the view back, and the
#                       menu opens)
#   host-control        (the LV2) Room size set to 0.4 from Ardour's control: the session Ardour
#                       saves holds the plug-in at 0.4
#   two-formats         (at the very end) both formats' windows open at once, the LV2 removed from
#                       its track while the VST3's preset menu is open: Ardour keeps running and
#                       answering, and the VST3's menu opens again
# Prints PASS/FAIL lines and "N passed, N failed"; exits 0 only if nothing failed.
# Needs (Debian 12): ardour xvfb openbox wmctrl x11-utils xdotool imagemagick (scripts/host-check.sh installs them)
# Work folder: $KELDORIX_HOST_WORK (default: a new temporary folder); screenshots in its shots/.
set -u
BUILD=$(cd "${1:?usage: check.sh BUILD_DIR}" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
W=${KELDORIX_HOST_WORK:-$(mktemp -d)}
mkdir -p "$W/home/.vst3" "$W/home/.lv2" "$W/home/.config/ardour7" "$W/shots" "$W/logs"
export HOME=$W/home
LOG=$W/logs/lua.log; : > "$LOG"
passed=0; failed=0
pass() { echo "PASS $1: $2"; passed=$((passed + 1)); }
fail() { echo "FAIL $1: $2"; failed=$((failed + 1)); }

cp -a "$BUILD/Keldorix_artefacts/Release/VST3/Keldorix.vst3" "$HOME/.vst3/" || { echo "FAIL setup: no VST3 in $BUILD"; exit 1; }
cp -a "$BUILD/Keldorix_artefacts/Release/LV2/Keldorix.lv2" "$HOME/.lv2/" || { echo "FAIL setup: no LV2 in $BUILD"; exit 1; }
cp -a "$HERE/config-template/." "$HOME/.config/ardour7/"
sed -i "s#@HOME@#$HOME#g" "$HOME/.config/ardour7/config" "$HOME/.config/ardour7/ui_config"
uri=$(grep -oE '^<[^>]+>' "$HOME/.lv2/Keldorix.lv2/manifest.ttl" | head -1 | tr -d '<>')
vst3uid=$(grep -m1 -oE '[0-9A-F]{32}' "$HOME/.vst3/Keldorix.vst3/Contents/Resources/moduleinfo.json" 2>/dev/null)

# Ardour's own VST3 scanner fills its cache, so that the headless session maker finds the VST3.
LD_LIBRARY_PATH=/usr/lib/ardour7 ARDOUR_DATA_PATH=/usr/share/ardour7 ARDOUR_CONFIG_PATH=/etc/ardour7 \
  ARDOUR_DLL_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -f -v "$HOME/.vst3/Keldorix.vst3" \
  > "$W/logs/vst3-scan.log" 2>&1
[ -n "$vst3uid" ] || vst3uid=$(grep -m1 -oE '[0-9A-F]{32}' "$W/logs/vst3-scan.log")

# A saved session: track V holds the VST3, track L the LV2, both into the master bus.
cat > "$W/prepare.lua" <<EOF
assert(AudioEngine:set_backend("None (Dummy)", "", ""), "no dummy backend")
assert(create_session("$W/kgui", "kgui", 48000), "create_session failed")
local ids = { V = {"$vst3uid", ARDOUR.PluginType.VST3}, L = {"$uri", ARDOUR.PluginType.LV2} }
for _, tn in ipairs({"V", "L"}) do
  local t = Session:new_audio_track(2, 2, nil, 1, tn, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
  local proc = ARDOUR.LuaAPI.new_plugin(Session, ids[tn][1], ids[tn][2], "")
  assert(not proc:isnil(), "Ardour cannot create the plug-in for track " .. tn)
  t:add_processor_by_index(proc, 0, nil, true)
  proc = nil; t = nil
end
ARDOUR.LuaAPI.usleep(500000)
for _, tn in ipairs({"V", "L"}) do
  for i = 1, 2 do AudioEngine:connect(tn .. "/audio_out " .. i, "Master/audio_in " .. i) end
end
Session:save_state("", false, false, false, false, false)
collectgarbage(); collectgarbage()
close_session()
EOF
timeout 300 ardour7-lua "$W/prepare.lua" > "$W/logs/prepare.log" 2>&1 || { echo "FAIL setup: session not made (logs/prepare.log)"; exit 1; }

# Lua typed into Ardour's Scripting window: the transport state, Room size, setting a value.
cat > "$W/rolling.lua" <<EOF
local f = io.open("$LOG", "a"); f:write("rolling=" .. tostring(Session:transport_rolling()) .. "\n"); f:close()
Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
EOF
cat > "$W/room.lua" <<EOF
local f = io.open("$LOG", "a")
local a = Session:route_by_name(KTRACK):nth_plugin(0):to_automatable()
for prm in a:all_automatable_params():iter() do
  local c = a:automation_control(prm, false)
  if not c:isnil() and c:name():gsub("^.*:", "") == KPARAM then
    if KSET then c:set_value(KSET, PBD.GroupControlDisposition.NoGroup) end
    f:write(string.format("room=%.4f\n", c:get_value()))
  end
end
f:close()
EOF

. "$HERE/../host-display.sh"
start_host_display "${KELDORIX_HOST_DISPLAY:-97}" "$W/logs"
start_ardour() {  # Ardour on the session, maximised, its mixer and its Lua window in place
  ardour -n -a "$W/kgui/kgui.ardour" >> "$W/logs/ardour.log" 2>&1 & ardour=$!; pids+=($ardour)
  for i in $(seq 90); do
    sleep 1
    wmctrl -l | grep -q 'kgui - Ardour' && break
    # "Engine I/O device has changed" (an untitled dialog): accept it
    d=$(wmctrl -l | awk 'NF < 4 {print $1}' | head -1); [ -n "$d" ] && { wmctrl -i -a "$d"; sleep 0.3; xdotool key Return; }
  done
  wmctrl -l | grep -q 'kgui - Ardour' || { echo "FAIL setup: Ardour's window did not appear (logs/ardour.log)"; exit 1; }
  sleep 3; wmctrl -r "kgui - Ardour" -b add,maximized_vert,maximized_horz; sleep 1.5
  xdotool mousemove 1577 92 click 1; sleep 2            # the "Mix" button: the mixer, strips V and L
  wmctrl -l | grep -q 'Lua - Ardour' || { xdotool mousemove 298 31 click 1; sleep 1; xdotool mousemove 320 441 click 1; sleep 2; }
  wmctrl -r "Lua - Ardour" -e 0,958,500,-1,-1; sleep 1
}
start_ardour
import -window root "$W/shots/mixer.png"

lua_window() {  # sets win lx ly: Ardour's Lua window and its place
  win=$(wmctrl -l | grep -F 'Lua - Ardour' | awk '{print $1}')
  read -r lx ly < <(xwininfo -id "${win:-0}" 2>/dev/null | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}')
}
lua() {  # types Lua into the Scripting window and runs it; prints the last line it logged
  lua_window
  [ -n "$win" ] || { echo "no-scripting-window"; return; }
  # A menu of ours left open by a failed step has the keyboard: closed first, and the Lua window
  # raised, so that what is typed cannot reach Ardour's shortcuts instead.
  for i in 1 2 3; do [ "$(menus)" -gt 0 ] || break; xdotool key Escape; sleep 0.3; done
  wmctrl -i -a "$win"; sleep 0.2
  xdotool mousemove $((lx + 300)) $((ly + 150)) click 1; sleep 0.2
  typed_lua "$1"
}
typed_lua() {  # types Lua wherever the keyboard is, runs what the Lua window holds; its last log line
  local before
  lua_window
  before=$(wc -l < "$LOG")
  xdotool key ctrl+a; sleep 0.1; xdotool key Delete; sleep 0.1
  xdotool type --delay 5 "$1"; sleep 0.2
  xdotool mousemove $((lx + 18)) $((ly + 347)) click 1; sleep 1
  [ "$(wc -l < "$LOG")" -gt "$before" ] && tail -1 "$LOG" || echo "no-answer"
}
rolls_after() {  # rolls_after X Y [drag]: click (or drag up 60 px) at X,Y, press Space, is Ardour rolling?
  if [ "${3:-}" = drag ]; then
    xdotool mousemove "$1" "$2"; sleep 0.2; xdotool mousedown 1
    for i in $(seq 1 12); do xdotool mousemove "$1" $(($2 - 5 * i)); sleep 0.03; done
    xdotool mouseup 1
  else
    xdotool mousemove "$1" "$2" click 1
  fi
  sleep 0.5; xdotool key space; sleep 1
  lua "loadfile(\"$W/rolling.lua\")()"
}
popups() { xwininfo -root -children | grep -c 'has no name\|": (' ; }
menus() { xwininfo -root -children | grep -c '"menu": ' ; }
wait_for() {  # wait_for SECONDS COMMAND...: until the command succeeds (true) or the time is up (false)
  local end=$(($(date +%s) + $1)); shift
  until "$@"; do [ "$(date +%s)" -ge $end ] && return 1; sleep 0.2; done
}
more_than() { [ "$("$1")" -gt "$2" ]; }      # more_than COUNTER N
at_most() { [ "$("$1")" -le "$2" ]; }        # at_most COUNTER N
keyboard_window() { xdotool getwindowfocus getwindowname 2>/dev/null; }  # the name of the window with the keyboard
keyboard_in_dialog() { keyboard_window | grep -q '^Load preset\.\.\.$\|^Save preset as\.\.\.$'; }
seen() { echo "the keyboard with \"$(keyboard_window)\", $(menus) menu windows open"; }

windows() { wmctrl -l | wc -l; }

open_view() {  # open_view T SLOT [WxH]: double-clicks the slot, moves the window; sets x y (the view's place)
  xdotool mousemove "$2" 226 click --repeat 2 --delay 80 1
  for i in $(seq 30); do sleep 0.2; wmctrl -l | grep -qF "$1: Keldorix" && break; done
  sleep 2
  wmctrl -r "$1: Keldorix" -e 0,600,60,-1,-1; sleep 1; xdotool mousemove 700 700; sleep 0.5
  view_in "$1" "${3:-964x350}"
}
view_in() {  # view_in T [WxH]: the deepest window in T's plug-in window, of that size (964x350); sets id x y w h
  local top
  top=$(wmctrl -l | grep -F "$1: Keldorix" | head -1 | awk '{print $1}')
  id=; x=; y=; w=; h=
  [ -n "$top" ] || return 1
  read -r id x y w h < <(xwininfo -id "$top" -tree 2>/dev/null | awk '/^ +0x/{match($0,/^ +/); if (RLENGTH>=md){md=RLENGTH; line=$0}} END{print line}' |
    awk '{for(i=1;i<=NF;i++) if ($i ~ /^[0-9]+x[0-9]+\+/) {split($i,a,/[x+]/); w=a[1]; h=a[2]; abs=$(i+1)}; split(abs,b,"+"); print $1, b[2], b[3], w, h}')
  [ "${w:-0}x${h:-0}" = "${2:-964x350}" ]
}
window_fits() {  # window_fits T: Ardour's plug-in window is the view's size plus Ardour's own bar
  # above it (as tall as when the window first opened); sets aw ah
  local top
  top=$(wmctrl -l | grep -F "$1: Keldorix" | head -1 | awk '{print $1}')
  read -r aw ah < <(xwininfo -id "$top" 2>/dev/null | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')
  [ "$aw" = "$w" ] && [ $((ah - h)) = "${bar[$F]:-}" ]
}
close_view() { wmctrl -c "$1: Keldorix"; for i in $(seq 20); do sleep 0.2; wmctrl -l | grep -qF "$1: Keldorix" || break; done; sleep 0.5; }
menu_opens() {  # menu_opens T [PERCENT]: clicks the preset field; is a new pop-up window there 1.5 s later?
  local n0
  wmctrl -a "$1: Keldorix"; sleep 0.5
  n0=$(popups)
  xdotool mousemove $((x + 640 * ${2:-100} / 100)) $((y + 67 * ${2:-100} / 100)) click 1; sleep 1.5
  [ "$(popups)" -gt "$n0" ]
}
rightmost_menu() {  # the framework's menu window furthest right (a submenu opens to the right): sets px py pw ph
  read -r pw ph px py < <(xwininfo -root -children | grep '"menu": ' |
    awk '{for(i=1;i<=NF;i++) if ($i ~ /^[0-9]+x[0-9]+\+/) {split($i,a,/[x+]/); print a[1], a[2], a[3], a[4]}}' | sort -k3 -n | tail -1)
}
choose_size() {  # choose_size T N [PERCENT]: Window size > the N-th size (1: 75 %, 2: 100 %, 4: 150 %) from
  # the menu of a window at that size (100)
  local m0
  menu_opens "$1" "${3:-100}" || return 1
  m0=$(menus)
  rightmost_menu
  # "Window size", the last item; its submenu once it is there (on a busy machine, later).
  xdotool mousemove $((px + pw / 2)) $((py + ph - 12)); wait_for 5 more_than menus "$m0"; sleep 0.5
  xdotool mousemove $((px + pw - 10)) $((py + ph - 12)); sleep 0.8
  import -window root "$W/shots/$1-size-menu.png"
  rightmost_menu
  # The size's item, highlighted before the click (the framework's menu ignores a click on an
  # item it has not highlighted yet), then every menu window gone.
  xdotool mousemove $((px + pw / 2)) $((py + 2 + (${2} - 1) * (ph - 4) / 6 + (ph - 4) / 12)); sleep 0.8
  import -window root "$W/shots/$1-size-submenu.png"
  xdotool click 1; wait_for 5 at_most menus 0; sleep 1.5
}
back_to_100() { view_in $T 964x350 && window_fits $T; }  # after choosing 100 %: the view and Ardour's window
room() { lua "KTRACK=\"$1\"; KPARAM=\"$2\"; KSET=${3:-nil}; loadfile(\"$W/room.lua\")()"; }

declare -A bar  # the height of Ardour's bar above the view, by format
format_of() { case $1 in V|X) F=VST3;; L|Y) F=LV2;; esac; }
slot_of() { case $1 in V) echo 380;; L) echo 490;; X) echo 600;; Y) echo 710;; esac; }  # its slot in the mixer
for T in ${KELDORIX_ARDOUR_TRACKS:-V L}; do  # V: the VST3, L: the LV2
  format_of $T
  slot=$(slot_of $T)
  param="Room size"   # Ardour's control: the VST3's parameter, the LV2's control port
  if ! open_view $T $slot; then fail "$F editor-opens" "no 964x350 view in Ardour's plug-in window (${w:-?}x${h:-?})"; continue; fi
  pass "$F editor-opens" "view at $x,$y"
  window_fits $T; bar[$F]=$((ah - h))
  import -window root "$W/shots/$F-editor.png"

  r=$(rolls_after $((x + 300)) $((y - 25)))
  [ "$r" = rolling=true ] && pass "$F keys-control" "Space starts Ardour's transport after a click on Ardour's own toolbar" \
                          || fail "$F keys-control" "Ardour ignores Space even after a click on its own toolbar ($r): the harness is broken"
  r=$(rolls_after $((x + 20)) $((y + 330)))
  [ "$r" = rolling=true ] && pass "$F keys-after-click" "Space reaches Ardour after a click on the plug-in's background" \
                          || fail "$F keys-after-click" "after a click on the plug-in's background, Space does not reach Ardour ($r)"
  r=$(rolls_after $((x + 249)) $((y + 178)) drag)
  [ "$r" = rolling=true ] && pass "$F keys-after-drag" "Space reaches Ardour after dragging Room size" \
                          || fail "$F keys-after-drag" "after dragging Room size, Space does not reach Ardour ($r)"

  room $T "$param" 0.25 > /dev/null; sleep 1
  if menu_opens $T; then
    import -window root "$W/shots/$F-menu.png"
    pass "$F menu-opens" "the preset menu is open 1.5 s after the click"
    # "Insert", then its submenu's first item, "Acoustic", once the submenu is there. The menu's
    # rows from the window's top: items 18 px high, separators 10 (undo and redo, the A/B pair
    # and the two preset steps first, each pair followed by a separator).
    m0=$(menus)
    xdotool mousemove $((x + 536)) $((y + 317)); wait_for 5 more_than menus "$m0"; sleep 0.5
    xdotool mousemove $((x + 700)) $((y + 317)); sleep 0.2; xdotool mousemove $((x + 817)) $((y + 317)); sleep 0.5
    import -window root "$W/shots/$F-submenu.png"
    xdotool click 1; wait_for 5 at_most menus "$((m0 - 1))"; sleep 1
    import -window root "$W/shots/$F-after-acoustic.png"
    r=$(room $T "$param"); [ "$r" = room=0.6300 ] || { sleep 2; r=$(room $T "$param"); }
    [ "$r" = room=0.6300 ] && pass "$F preset-loads" "Insert > Acoustic: Ardour shows Room size 0.63" \
                           || fail "$F preset-loads" "after choosing Insert > Acoustic, Ardour shows $r (Acoustic is 0.63); $(seen) (shots/$F-submenu.png, $F-after-acoustic.png)"
    if [ $T = L ]; then
      # And the plug-in's own state, as Ardour saves it with the session.
      lua 'Session:save_state("", false, false, false, false, false)' > /dev/null; sleep 1
      r=$(python3 "$HERE/lv2-state.py" "$W/kgui" 2>&1)
      [ "$r" = "name=Acoustic room=0.6300" ] && pass "$F preset-state" "Insert > Acoustic: the session Ardour saves holds the plug-in at Acoustic, Room size 0.63" \
                                            || fail "$F preset-state" "after choosing Insert > Acoustic, the session Ardour saves holds $r"
    fi
  else
    import -window root "$W/shots/$F-menu.png"
    fail "$F menu-opens" "no menu window 1.5 s after a click on the preset field (shots/$F-menu.png)"
    xdotool key Escape
  fi

  # The menu's items, from the window's top: "Load ..." and "Save as ...".
  for item in load-dialog:253 save-as-dialog:289; do
    name=${item%%:*}; row=${item##*:}
    if ! menu_opens $T; then fail "$F $name" "the preset menu did not open"; xdotool key Escape; continue; fi
    n0=$(windows)
    xdotool mousemove $((x + 545)) $((y + row)) click 1; sleep 1.5
    import -window root "$W/shots/$F-$name.png"
    if [ "$(windows)" -le "$n0" ]; then fail "$F $name" "no dialog 1.5 s after choosing it (shots/$F-$name.png)"; continue; fi
    if ! wait_for 5 keyboard_in_dialog; then fail "$F $name" "the dialog is open but does not have the keyboard: $(seen) (shots/$F-$name.png)"; fi
    xdotool key Escape; wait_for 5 at_most windows "$n0"; sleep 1
    if [ "$(windows)" -gt "$n0" ]; then fail "$F $name" "Escape did not close the dialog"; wmctrl -c "$(wmctrl -l | awk 'NF < 4 || $4 == "N/A" {print $1}' | head -1)"; sleep 1; continue; fi
    keyboard=$(seen)
    xdotool key space; sleep 1
    r=$(lua "loadfile(\"$W/rolling.lua\")()")
    [ "$r" = rolling=true ] && pass "$F $name" "the dialog opened, stayed open, closed with Escape, and then Space reached Ardour" \
                            || fail "$F $name" "after the dialog closed, Space does not reach Ardour ($r; before Space: $keyboard)"
  done

  # The menu open, then a click in another of Ardour's windows (its Lua window) closes it: the
  # keyboard stays there, so what is typed there does not go to Ardour's shortcuts.
  if menu_opens $T; then
    lua_window; xdotool mousemove $((lx + 300)) $((ly + 150)) click 1; sleep 0.7
    keyboard=$(seen)
    r=$(typed_lua "loadfile(\"$W/rolling.lua\")()")
    [ "$r" = rolling=false ] && pass "$F keys-elsewhere" "the menu closed by a click in Ardour's Lua window: what is typed next reaches that window" \
                             || fail "$F keys-elsewhere" "the menu closed by a click in Ardour's Lua window: what is typed next does not reach it ($r; $keyboard)"
  else
    fail "$F keys-elsewhere" "the preset menu did not open"; xdotool key Escape
  fi

  # The preset row's arrows and the buttons above it, and the decay graph (centres in the view).
  shot_graph() { import -window root -crop 240x60+$((x + 520))+$((y + 230)) "$1"; }
  drag_room() { xdotool mousemove $((x + 249)) $((y + 178)); sleep 0.2; xdotool mousedown 1
                for i in $(seq 1 12); do xdotool mousemove $((x + 249)) $((y + 178 - 5 * i)); sleep 0.03; done
                xdotool mouseup 1; sleep 1; }
  click_at() { xdotool mousemove $((x + $1)) $((y + $2)) click 1; sleep 1.5; }
  shot_graph "$W/shots/$F-graph-before.png"
  click_at 769 67
  shot_graph "$W/shots/$F-graph-after.png"
  r=$(room $T "$param")
  if [ $T = L ]; then
    lua 'Session:save_state("", false, false, false, false, false)' > /dev/null; sleep 1
    r="$r $(python3 "$HERE/lv2-state.py" "$W/kgui" 2>&1)"
  fi
  case "$r" in
    "room=0.0000"|"room=0.0000 name=Another world room=0.0000")
      pass "$F preset-next" "the next-preset arrow after Acoustic: Another world, Room size 0.0 in Ardour$([ $T = L ] && echo " and in the saved session")" ;;
    *) fail "$F preset-next" "the next-preset arrow after Acoustic gives $r (Another world has Room size 0.0)" ;;
  esac
  [ "$(compare -metric AE "$W/shots/$F-graph-before.png" "$W/shots/$F-graph-after.png" null: 2>&1)" != 0 ] \
    && pass "$F graph-follows" "the decay graph changed with the preset (shots/$F-graph-before.png, $F-graph-after.png)" \
    || fail "$F graph-follows" "the decay graph is the same after the preset changed (shots/$F-graph-before.png, $F-graph-after.png)"

  before=$(room $T "$param"); drag_room; moved=$(room $T "$param")
  click_at 752 46; after=$(room $T "$param")
  [ "$moved" != "$before" ] && [ "$after" = "$before" ] && pass "$F undo-drag" "Room size dragged to ${moved#room=}, then Undo: ${after#room=} in Ardour again" \
                                                       || fail "$F undo-drag" "before the drag $before, after it $moved, after Undo $after"

  click_at 713 46; drag_room; inB=$(room $T "$param")
  click_at 713 46; inA=$(room $T "$param")
  click_at 713 46; againB=$(room $T "$param")
  [ "$inA" = "$before" ] && [ "$againB" = "$inB" ] && [ "$inB" != "$inA" ] \
    && pass "$F ab-switch" "A/B: B dragged to ${inB#room=}, A back at ${inA#room=}, B at ${againB#room=} again, in Ardour" \
    || fail "$F ab-switch" "A/B: A at $before, B dragged to $inB, then A shows $inA and B $againB"

  quiet=""
  for control in "previous:511:67" "next:769:67" "A/B:713:46" "copy:734:46" "undo:752:46" "redo:769:46"; do
    IFS=: read -r name cx cy <<< "$control"
    r=$(rolls_after $((x + cx)) $((y + cy)))
    [ "$r" = rolling=true ] || quiet="$quiet $name ($r)"
  done
  [ -z "$quiet" ] && pass "$F keys-new-controls" "Space reaches Ardour after a click on each of the arrows, A/B, copy, undo and redo" \
                  || fail "$F keys-new-controls" "after a click on:$quiet, Space does not reach Ardour"

  reopened=0
  for round in 1 2 3; do
    close_view $T
    open_view $T $slot && reopened=$((reopened + 1))
  done
  if [ $reopened = 3 ] && menu_opens $T; then
    pass "$F reopens" "closed and opened again three times: the view each time, and the menu opens"
    xdotool key Escape; xdotool mousemove $((x + 20)) $((y + 330)) click 1; sleep 0.5
  else
    import -window root "$W/shots/$F-reopen.png"
    fail "$F reopens" "after closing and opening the window three times: $reopened views, menu ${reopened/3/not open}"
    xdotool key Escape
  fi

  # Window size > 150 % from the menu: Ardour's window follows; closed and opened again, the
  # same size; then back to 100 % (new instances open at the size last chosen).
  sleep 1
  if choose_size $T 4 && view_in $T 1446x525 && window_fits $T; then
    close_view $T
    if open_view $T $slot 1446x525 && window_fits $T; then
      pass "$F window-size" "Window size > 150 %: the view and Ardour's window at 1446x525, and again after reopening"
    else
      import -window root "$W/shots/$F-size-reopen.png"
      fail "$F window-size" "after reopening, the view is ${w:-?}x${h:-?} in Ardour's ${aw:-?}x${ah:-?}, not 1446x525 (shots/$F-size-reopen.png)"
    fi
    # Moved where the larger window fits on the screen, so that the submenu opens to the right.
    wmctrl -r "$T: Keldorix" -e 0,100,60,-1,-1; sleep 1; view_in $T 1446x525
    choose_size $T 2 150; back_to_100 || fail "$F window-size" "back to 100 %: the view is ${w:-?}x${h:-?} in Ardour's ${aw:-?}x${ah:-?}"
    # Smaller than the window first opened: a host may keep its window at least that large.
    if choose_size $T 1 && view_in $T 723x262 && window_fits $T; then
      pass "$F window-smaller" "Window size > 75 %: the view and Ardour's window at 723x262, smaller than at first"
    else
      import -window root "$W/shots/$F-size-75.png"
      fail "$F window-smaller" "after Window size > 75 %, the view is ${w:-?}x${h:-?} in Ardour's ${aw:-?}x${ah:-?}, not 723x262 (shots/$F-size-75.png)"
    fi
    choose_size $T 2 75; back_to_100 || fail "$F window-smaller" "back to 100 %: the view is ${w:-?}x${h:-?} in Ardour's ${aw:-?}x${ah:-?}"

    # The grip in the corner, dragged 241 pixels right: Ardour's window follows, in proportion.
    wmctrl -r "$T: Keldorix" -e 0,100,60,-1,-1; sleep 1; view_in $T
    corner() { import -window root -crop 18x18+$((x + w - 18))+$((y + h - 18)) png:- | md5sum; }
    xdotool mousemove $((x + w / 2)) $((y + h / 2)); sleep 0.5; far=$(corner)
    xdotool mousemove $((x + w - 40)) $((y + h - 40)); sleep 0.5; near=$(corner)
    xdotool mousemove $((x + w / 2)) $((y + h / 2)); sleep 0.5
    [ "$far" != "$near" ] && [ "$far" = "$(corner)" ] && pass "$F grip-shows" "the corner grip shows with the pointer 40 pixels from the corner, and hides again" \
                                                   || fail "$F grip-shows" "the corner looks the same with the pointer near it and away from it"
    xdotool mousemove $((x + w - 5)) $((y + h - 5)); sleep 0.5; xdotool mousedown 1; sleep 0.2
    for step in 1 2 3 4 5 6 7 8; do xdotool mousemove $((x + w - 5 + step * 30)) $((y + h - 5 + step * 11)); sleep 0.1; done
    xdotool mousemove $((x + w - 5 + 241)) $((y + h - 5 + 88)); sleep 0.3; xdotool mouseup 1; sleep 1.5
    view_in $T 1205x438 || view_in $T 1205x437
    if [ $((w * 350 / 964 - h)) -ge -1 ] && [ $((w * 350 / 964 - h)) -le 1 ] && [ "$w" -ge 1195 ] && [ "$w" -le 1215 ] && window_fits $T; then
      pass "$F window-grip" "the grip dragged 241 pixels: the view and Ardour's window at ${w}x${h}"
    else
      import -window root "$W/shots/$F-grip.png"
      fail "$F window-grip" "after dragging the grip 241 pixels, the view is ${w:-?}x${h:-?} in Ardour's ${aw:-?}x${ah:-?}, not about 1205x438 (shots/$F-grip.png)"
    fi
    choose_size $T 2 125; back_to_100 || fail "$F window-grip" "back to 100 %: the view is ${w:-?}x${h:-?} in Ardour's ${aw:-?}x${ah:-?}"

    # Ardour's own window sized to 1300 x 500 (and its bar): Ardour cannot shrink a window it
    # lets the user size (below its first size for a VST3, at all for an LV2), so in Ardour the
    # window sizes itself, Ardour's follows, and the user does not size Ardour's: it stays as it is.
    wmctrl -r "$T: Keldorix" -e 0,100,60,1300,$((500 + ${bar[$F]:-0})); sleep 2
    if view_in $T 964x350 && window_fits $T; then
      pass "$F host-size" "Ardour's window sized to 1300 x 500 and its bar: the view and Ardour's window stay at 964x350"
    else
      import -window root "$W/shots/$F-host-size.png"
      fail "$F host-size" "Ardour's window sized to 1300 x 500 and its bar: the view is ${w:-?}x${h:-?} in Ardour's ${aw:-?}x${ah:-?}, not 964x350 (shots/$F-host-size.png)"
      choose_size $T 2 100; back_to_100
    fi
  else
    import -window root "$W/shots/$F-size.png"
    fail "$F window-size" "after Window size > 150 %, the view is ${w:-?}x${h:-?} in Ardour's ${aw:-?}x${ah:-?}, not 1446x525 (shots/$F-size.png)"
    xdotool key Escape
  fi

  # Ardour's processor menu (right click on the slot): "Edit with generic controls..."
  close_view $T
  xdotool mousemove $slot 226 click 3; sleep 1
  xdotool mousemove $((slot + 99)) 271 click 1; sleep 3
  wmctrl -r "$T: Keldorix" -e 0,600,60,-1,-1; sleep 1
  import -window root "$W/shots/$F-generic.png"
  if ! wmctrl -l | grep -qF "$T: Keldorix" || view_in $T; then
    fail "$F generic-controls" "no window of generic controls (shots/$F-generic.png)"
  else
    room $T "$param" 0.4 > /dev/null; sleep 0.5
    if [ $T = L ]; then
      lua 'Session:save_state("", false, false, false, false, false)' > /dev/null; sleep 1
      r=$(python3 "$HERE/lv2-state.py" "$W/kgui" 2>&1)
      [[ "$r" = *" room=0.4000" ]] && pass "$F host-control" "Room size set to 0.4 from Ardour's control: the session Ardour saves holds the plug-in at 0.4" \
                                            || fail "$F host-control" "Room size set to 0.4 from Ardour's control: the session Ardour saves holds $r"
    fi
    close_view $T
    if open_view $T $slot && menu_opens $T; then
      import -window root "$W/shots/$F-after-generic.png"
      pass "$F generic-controls" "generic controls on and off: the view is back and its menu opens"
      xdotool key Escape
    else
      fail "$F generic-controls" "after Ardour's generic controls, the plug-in's view or menu is missing (shots/$F-after-generic.png)"
    fi
  fi
  close_view $T
done

quit_ardour() {
  xdotool mousemove 900 800 click 1; sleep 0.5; xdotool key ctrl+q
  for i in $(seq 20); do sleep 0.5; kill -0 $ardour 2>/dev/null || return 0; done
  echo "note: Ardour did not quit within 10 s"; kill $ardour 2>/dev/null; sleep 2
}

# The project keeps each window's size, and new instances open at the size last chosen on the
# machine: both plug-ins set to 150 %, the session saved, Ardour quit and started again on it
# with the machine's remembered size removed, so that only the project can tell; then one set
# to 75 % (the machine now remembers 75 %) and a new instance of each format added (tracks X
# and Y): both open at 75 %.
saved=
for T in ${KELDORIX_ARDOUR_TRACKS:-V L}; do
  format_of $T
  if open_view $T "$(slot_of $T)" && choose_size $T 4 && view_in $T 1446x525 && window_fits $T; then
    saved="$saved $T"
  else
    fail "$F project-size" "could not set 150 % before saving the project (${w:-?}x${h:-?} in Ardour's ${aw:-?}x${ah:-?})"
  fi
  close_view $T
done
lua 'Session:save_state("", false, false, false, false, false)' > /dev/null; sleep 1
quit_ardour
rm -f "$HOME/.config/Keldorix/Keldorix.settings"
start_ardour
for T in $saved; do
  format_of $T
  if open_view $T "$(slot_of $T)" 1446x525 && window_fits $T; then
    pass "$F project-size" "the project saved at 150 % and opened again: the view and Ardour's window at 1446x525"
  else
    import -window root "$W/shots/$F-project-size.png"
    fail "$F project-size" "the project saved at 150 % and opened again: the view is ${w:-?}x${h:-?} in Ardour's ${aw:-?}x${ah:-?} (shots/$F-project-size.png)"
  fi
  [ "$T" = "${saved##* }" ] || close_view $T
done
if [ -n "$saved" ]; then
  T=${saved##* }; format_of $T
  wmctrl -r "$T: Keldorix" -e 0,100,60,-1,-1; sleep 1; view_in $T 1446x525
  choose_size $T 1 150; view_in $T 723x262; close_view $T
  cat > "$W/add.lua" <<EOF
local ids = { X = {"$vst3uid", ARDOUR.PluginType.VST3}, Y = {"$uri", ARDOUR.PluginType.LV2} }
for _, tn in ipairs({"X", "Y"}) do
  local t = Session:new_audio_track(2, 2, nil, 1, tn, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
  t:add_processor_by_index(ARDOUR.LuaAPI.new_plugin(Session, ids[tn][1], ids[tn][2], ""), 0, nil, true)
end
local f = io.open("$LOG", "a"); f:write("added\n"); f:close()
EOF
  lua "loadfile(\"$W/add.lua\")()" > /dev/null; sleep 2
  import -window root "$W/shots/added.png"
  for T in $(echo "$saved" | tr VL XY); do  # the formats checked above
    format_of $T
    if open_view $T "$(slot_of $T)" 723x262 && window_fits $T; then
      pass "$F remembered-size" "a new instance opens at the size last chosen on the machine: the view and Ardour's window at 723x262"
    else
      import -window root "$W/shots/$F-remembered-size.png"
      fail "$F remembered-size" "a new instance opens at ${w:-?}x${h:-?} in Ardour's ${aw:-?}x${ah:-?}, not at the 75 % last chosen (shots/$F-remembered-size.png)"
    fi
    close_view $T
  done
fi

# Both formats' windows open at once, and the LV2 removed from its track while the VST3's preset
# menu is open: each format installed its X error handler with its window, the later passing
# other errors on to the earlier, and the host unloads a plug-in with its last instance. The
# new instances of tracks X (the VST3) and Y (the LV2), at 75 %. The removal is typed into the
# Lua window first and run with a click on its Run button, which also closes the menu as any
# click elsewhere does; Ardour must go on running and answering.
if [ "$saved" = " V L" ]; then
  F=both
  open_view Y "$(slot_of Y)" 723x262; wmctrl -r "Y: Keldorix" -e 0,0,600,-1,-1; sleep 1
  if open_view X "$(slot_of X)" 723x262 && wmctrl -l | grep -qF "Y: Keldorix"; then
    lua_window
    xdotool mousemove $((lx + 300)) $((ly + 150)) click 1; sleep 0.2
    xdotool key ctrl+a; sleep 0.1; xdotool key Delete; sleep 0.1
    xdotool type --delay 5 "local r = Session:route_by_name(\"Y\"); r:remove_processor(r:nth_plugin(0), nil, true); local f = io.open(\"$LOG\", \"a\"); f:write(\"removed\\n\"); f:close()"
    before=$(wc -l < "$LOG")
    if menu_opens X 75; then
      xdotool mousemove $((lx + 18)) $((ly + 347)) click 1; sleep 3
      import -window root "$W/shots/both-removed.png"
      removed=$(tail -n +$((before + 1)) "$LOG" | grep -c '^removed$')
      r=$(lua "loadfile(\"$W/rolling.lua\")()")
      if [ "$removed" = 1 ] && kill -0 $ardour 2>/dev/null && [ "$r" = rolling=false ] && ! wmctrl -l | grep -qF "Y: Keldorix" && menu_opens X 75; then
        pass "$F two-formats" "both windows open, the LV2 removed from its track while the VST3's menu was open: Ardour runs and answers, and the VST3's menu opens again"
      else
        fail "$F two-formats" "after removing the LV2 while the VST3's menu was open: removed=$removed, Ardour $(kill -0 $ardour 2>/dev/null && echo running || echo gone), Lua answers $r (shots/both-removed.png)"
      fi
      xdotool key Escape
    else
      fail "$F two-formats" "the VST3's preset menu did not open beside the LV2's window"; xdotool key Escape
    fi
  else
    import -window root "$W/shots/both.png"
    fail "$F two-formats" "could not open both formats' windows at once (shots/both.png)"
  fi
  close_view X; close_view Y
fi

kill -0 $ardour 2>/dev/null && quit_ardour
if [ $failed -gt 0 ]; then
  echo "--- Ardour's log (last 30 lines) ---"; tail -30 "$W/logs/ardour.log"
fi
echo "shots: $W/shots"
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
