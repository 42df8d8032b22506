# A window manager that frames every managed window, started on the test's own X server; it ends
# with the server.
openbox --sm-disable >"$work/openbox.log" 2>&1 &
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.05
done
