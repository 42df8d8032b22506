# zt_xdriver runs the tray, which starts after the icon is set: the icon docks when it starts.
# Needs xwininfo and xprop.
tray_out="$output/$name-tray.txt"
step "the stack opens and sets its status icon while no tray runs"
expect_log "opened"
x click "$title" 200 100
expect_log "icon set"

step "a tray that starts later takes the icon"
"$driver" tray 30000 >"$tray_out" 2>&1 &
tray_pid=$!
for _ in $(seq 100); do
    grep -q -x docked "$tray_out" && break
    sleep 0.05
done
grep -q -x docked "$tray_out" || { kill "$tray_pid"; fail "the icon did not dock"; }

step "the docked icon shows its picture over the tray"
# tray pixel | colour
while read -r px py colour; do
    x expect-pixel Tray "$px" "$py" "$colour" 10 3000
done <<'TABLE'
20 12 FF0000
28 18 FF0000
20 28 7F7FFF
28 30 7F7FFF
4 4 000000
TABLE

step "the icon's tool tip shows below it while the pointer is over it"
x move Tray 20 20
popup_at
read -r sx sy _ <<<"$("$driver" wait-window "$title")"
read -r tx ty _ <<<"$("$driver" wait-window Tray)"
[[ $((sy + py)) -ge $((ty + 32)) && $((sy + py)) -le $((ty + 36)) ]] ||
    fail "the tip is at $((sx + px)),$((sy + py)), not below the icon at $((tx + 8)),$((ty + 8))"
[[ $pw -ge 60 && $ph -ge 10 && $ph -le 40 ]] || fail "the tip is ${pw}x$ph, not one line of text"
n=$(count_pixels "$px" "$py" "$pw" "$ph" 000000 100)
[[ $n -ge 20 ]] || fail "the tip shows no text ($n dark pixels)"

step "the icon's tip tells it is a tip of the icon"
tray_window=$(xwininfo -root -tree | grep -F ' "Tray"' | head -n 1 | awk '{print $1}')
icon_window=$(xwininfo -id "$tray_window" -children | awk '/^ +0x/ {print $1; exit}')
[[ -n "$icon_window" ]] || fail "no icon window in the tray"
tip=$(shown_popup) || fail "no tip window"
popup_types_are "$tip" _NET_WM_WINDOW_TYPE_TOOLTIP "$icon_window"
x move-root 300 600
x wait-no-popup

step "clicks on the icon reach the card"
x click Tray 20 20
expect_log "statusIconClick 1"
x click Tray 20 20 3
expect_log "menu opening"

step "the icon's menu opens at the pointer with its two items"
popup_at
read -r sx sy _ <<<"$("$driver" wait-window "$title")"
read -r tx ty _ <<<"$("$driver" wait-window Tray)"
menu_x=$((sx + px)) menu_y=$((sy + py))
[[ $menu_x -ge $((tx + 18)) && $menu_x -le $((tx + 22)) && $menu_y -ge $((ty + 18)) && $menu_y -le $((ty + 22)) ]] ||
    fail "the menu is at $menu_x,$menu_y, not at the pointer $((tx + 20)),$((ty + 20))"
[[ $ph -ge 40 && $pw -ge 60 ]] || fail "the menu is ${pw}x$ph, too small for two items"
menu=$(shown_popup) || fail "no menu window"
stack_window=$(xwininfo -root -tree | grep -F -- " \"$title" | head -n 1 | awk '{print $1}')
popup_types_are "$menu" _NET_WM_WINDOW_TYPE_POPUP_MENU "$stack_window"
# Each row holds dark text on the menu's light ground.
for row in 0 1; do
    n=$(count_pixels "$px" $((py + 2 + row * 22)) "$pw" 20 000000 100)
    [[ $n -ge 10 ]] || fail "row $row of the menu shows no text ($n dark pixels)"
done

step "a click on the second item picks it and closes the menu"
x move-root $((menu_x + 30)) $((menu_y + 33))
x down 1
x up 1
expect_log "picked Later"
x wait-no-popup

step "a press outside the open menu closes it with nothing picked"
x click Tray 20 20 3
expect_log "menu opening"
popup_at
x click "$title" 300 150
x wait-no-popup
expect_no_log "picked Open"
expect_no_log "picked Later"
kill "$tray_pid" 2>/dev/null
wait "$tray_pid" 2>/dev/null
