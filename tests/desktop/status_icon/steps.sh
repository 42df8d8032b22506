# zt_xdriver runs the tray, which starts after the icon is set: the icon docks when it starts.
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

step "clicks on the icon reach the card"
x click Tray 20 20
expect_log "statusIconClick 1"
x click Tray 20 20 3
expect_log "menu opening"
kill "$tray_pid" 2>/dev/null
wait "$tray_pid" 2>/dev/null
