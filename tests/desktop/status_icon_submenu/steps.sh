# zt_xdriver runs the tray. The menu's rows are 22 pixels high inside a 1-pixel edge: Open,
# Later (with the submenu Soon, Tomorrow) and Quit. Needs xwininfo.
tray_out="$output/$name-tray.txt"

# open_menu: a right click on the icon opens its menu; its place into menu_x menu_y (on the
# stack window) and mw mh, its X window into root_menu.
open_menu() {
    x click Tray 20 20 3
    expect_log "menu opening"
    popup_at
    menu_x=$px menu_y=$py mw=$pw mh=$ph
    root_menu=$(shown_popup) || fail "no menu window"
}

# shown_popups: the X windows of the shown pop-ups (as shown_popup finds one), one a line.
shown_popups() {
    local id
    for id in $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do
        xwininfo -id "$id" | awk '/Override Redirect State: yes/ {o=1} /Map State: IsViewable/ {v=1}
            /Width:/ {w=$2} /Height:/ {h=$2} END {exit !(o && v && (w > 8 || h > 8))}' && echo "$id"
    done
}

# submenu_at: waits for a second pop-up beside the menu and reads its place on the stack window
# into sx sy sw sh.
submenu_at() {
    local i id wx wy
    for i in $(seq 60); do
        id=$(shown_popups | grep -v -x -F "$root_menu" | head -n 1)
        if [[ -n "$id" ]]; then
            read -r wx wy _ <<<"$("$driver" wait-window "$title")"
            read -r sx sy sw sh <<<"$(xwininfo -id "$id" | awk '/Absolute upper-left X:/ {x=$4}
                /Absolute upper-left Y:/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')"
            sx=$((sx - wx)) sy=$((sy - wy))
            return 0
        fi
        sleep 0.05
    done
    fail "no submenu opened"
}

# only_menu_shown: waits until the menu is the only pop-up again.
only_menu_shown() {
    local i
    for i in $(seq 60); do
        [[ "$(shown_popups)" == "$root_menu" ]] && return 0
        sleep 0.05
    done
    fail "the submenu is still shown, or the menu went"
}

step "the icon is set and docks into a tray"
expect_log "opened"
x click "$title" 200 100
expect_log "icon set"
"$driver" tray 60000 >"$tray_out" 2>&1 &
tray_pid=$!
for _ in $(seq 100); do
    grep -q -x docked "$tray_out" && break
    sleep 0.05
done
grep -q -x docked "$tray_out" || { kill "$tray_pid"; fail "the icon did not dock"; }

step "resting the pointer on the row with a submenu opens it beside the row"
open_menu
[[ $mh -ge 66 ]] || fail "the menu is ${mw}x$mh, too small for three items"
x move "$title" $((menu_x + 30)) $((menu_y + 34))
submenu_at
((sx == menu_x + mw && sy == menu_y + 22)) ||
    fail "the submenu is at $sx,$sy, not beside Later at $((menu_x + mw)),$((menu_y + 22))"
[[ $sh -ge 44 && $sh -lt 66 ]] || fail "the submenu is ${sw}x$sh, not two items high"
for row in 0 1; do
    n=$(count_pixels "$sx" $((sy + 2 + row * 22)) "$sw" 20 000000 100)
    [[ $n -ge 10 ]] || fail "row $row of the submenu shows no text ($n dark pixels)"
done
n=$(count_pixels $((menu_x + 2)) $((menu_y + 25)) $((mw - 4)) 18 3399FF 10)
[[ $n -ge 200 ]] || fail "the row that opened the submenu is not lit ($n lit pixels)"

step "a click on the submenu's second item picks it with its path and closes every level"
x move "$title" $((sx + 30)) $((sy + 12))
x move "$title" $((sx + 30)) $((sy + 34))
x down 1
x up 1
expect_log "picked Later|tomorrow"
x wait-no-popup

step "the keys open the submenu with Right and close it alone with Left and Escape"
open_menu
x key Down
x key Down
x key Right
submenu_at
((sx == menu_x + mw)) || fail "the submenu is at $sx,$sy"
# The keys light the submenu's first row.
n=$(count_pixels $((sx + 2)) $((sy + 3)) $((sw - 4)) 18 3399FF 10)
[[ $n -ge 200 ]] || fail "the submenu's first row is not lit ($n lit pixels)"
x key Left
only_menu_shown
x key Right
submenu_at
x key Escape
only_menu_shown
expect_no_log "picked Later|Soon" 0.2

step "Return in the submenu picks its lit row"
x key Right
submenu_at
x key Return
expect_log "picked Later|Soon"
x wait-no-popup

step "a click on the row opens the submenu, and a press outside closes every level"
open_menu
x move "$title" $((menu_x + 30)) $((menu_y + 34))
x down 1
x up 1
submenu_at
x click "$title" 300 150
x wait-no-popup
expect_no_log "picked Later"

step "an item of the menu itself is still picked when a submenu was shown"
open_menu
x move "$title" $((menu_x + 30)) $((menu_y + 34))
submenu_at
x move "$title" $((menu_x + 30)) $((menu_y + 56))
only_menu_shown
x down 1
x up 1
expect_log "picked Quit"
x wait-no-popup
kill "$tray_pid" 2>/dev/null
wait "$tray_pid" 2>/dev/null
