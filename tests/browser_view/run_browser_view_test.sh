#!/usr/bin/env bash
# Runs the browser view test on an X server of its own, so that its pointer, keyboard focus and
# screen are nobody else's.
#
#   run_browser_view_test.sh TEST_PROGRAM DRIVER
set -u
program=$1 driver=$2
xvfb_pid=""
cleanup() { [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null; wait 2>/dev/null; }
trap cleanup EXIT
for n in $(seq 401 600); do
    if mkdir "/tmp/.zt-desktop-$n.lock" 2>/dev/null; then
        if [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]]; then
            rmdir "/tmp/.zt-desktop-$n.lock"
            continue
        fi
        Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
        xvfb_pid=$!
        for _ in $(seq 100); do [[ -e /tmp/.X11-unix/X$n ]] && break; sleep 0.05; done
        rmdir "/tmp/.zt-desktop-$n.lock"
        export DISPLAY=":$n"
        break
    fi
done
[[ -n "$xvfb_pid" ]] || { echo "no free X display number" >&2; exit 1; }
# No accessibility bus runs beside a private X server.
export NO_AT_BRIDGE=1
export ZT_XDRIVER="$driver"
"$program"
exit $?
