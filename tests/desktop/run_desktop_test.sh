#!/usr/bin/env bash
# Runs one desktop test on an X server of its own: packs the test's stack into a copy of the
# engine, starts it with a window, and runs the test's steps (steps.sh), which drive the window
# with real X input and check what the scripts logged and what the window shows.
#
#   run_desktop_test.sh ENGINE MAKE_STACK PACK DRIVER TEST_FOLDER OUTPUT_FOLDER
#
# The folder holds stack.zts (the main stack's script; log.zts beside this file is appended, so
# scripts log with `zlog`; $ZT_TEST_FOLDER names the folder), optionally card.zts, and steps.sh;
# xvfb-args, if present, holds options for the test's X server, and setup.sh, if present, prepares
# that server (its monitors, the desktop's resources) before the engine starts; environment, if
# present, holds NAME=VALUE lines (in which $folder names the test's folder and $work its scratch
# folder) for the engine's environment.
# Reference pictures (NAME.png) sit beside them; ZT_DESKTOP_UPDATE=1 writes them anew. On
# failure the step, the log and a screenshot (OUTPUT_FOLDER/NAME-failure.png) are reported.
set -u
engine=$1 make_stack=$2 pack=$3 driver=$4 folder=$5 output=$6
here=$(cd "$(dirname "$0")" && pwd)
name=$(basename "$folder")
work=$(mktemp -d) || exit 1
mkdir -p "$output"
xvfb_pid="" engine_pid=""
cleanup() {
    [[ -n "$engine_pid" ]] && kill "$engine_pid" 2>/dev/null
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# An X server of its own, so tests running side by side never share a pointer or a focus.
start_xvfb() {
    local n server_args=()
    [[ -f "$folder/xvfb-args" ]] && read -r -a server_args <"$folder/xvfb-args"
    for n in $(seq 140 400); do
        if mkdir "/tmp/.zt-desktop-$n.lock" 2>/dev/null; then
            if [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]]; then
                rmdir "/tmp/.zt-desktop-$n.lock"
                continue
            fi
            Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp "${server_args[@]}" >"$work/xvfb.log" 2>&1 &
            xvfb_pid=$!
            for _ in $(seq 100); do [[ -e /tmp/.X11-unix/X$n ]] && break; sleep 0.05; done
            rmdir "/tmp/.zt-desktop-$n.lock"
            export DISPLAY=":$n"
            return 0
        fi
    done
    echo "no free X display number" >&2
    exit 1
}

step_name="start"
log="$work/log.txt"
cursor=0

fail() {
    echo "FAILED at step \"$step_name\": $*"
    "$driver" shot-root "$output/$name-failure.png" 2>/dev/null && echo "screenshot: $output/$name-failure.png"
    echo "--- log:"
    cat "$log" 2>/dev/null
    echo "--- engine's standard error:"
    cat "$work/err.txt" 2>/dev/null
    exit 1
}

step() { step_name="$*"; }

# x COMMAND...: runs the driver; a failing command fails the test.
x() { "$driver" "$@" || fail "zt_xdriver $*"; }

# expect_log LINE [TIMEOUT_S]: LINE appears in the log after the lines matched so far.
expect_log() {
    local want=$1 limit=${2:-5} i
    for i in $(seq $((limit * 20))); do
        local at
        at=$(tail -n +$((cursor + 1)) "$log" 2>/dev/null | grep -n -x -F -m 1 -- "$want" | cut -d: -f1)
        if [[ -n "$at" ]]; then
            cursor=$((cursor + at))
            return 0
        fi
        sleep 0.05
    done
    fail "the log has no line \"$want\" after line $cursor"
}

# expect_no_log LINE [WAIT_S]: LINE does not appear after the lines matched so far.
expect_no_log() {
    sleep "${2:-0.5}"
    if tail -n +$((cursor + 1)) "$log" 2>/dev/null | grep -q -x -F -- "$1"; then
        fail "the log has the line \"$1\""
    fi
}

# settle: lets the engine handle what was sent and draw.
settle() { sleep "${1:-0.3}"; }

# pixel_is X Y RRGGBB [TOLERANCE]: waits until the pixel of the stack window has that colour.
pixel_is() { x expect-pixel "$title" "$1" "$2" "$3" "${4:-8}" 3000; }
pixel_not() { x expect-pixel "$title" "$1" "$2" "$3" "${4:-8}" 3000 not; }

# count_pixels X Y W H RRGGBB [TOLERANCE]: how many pixels of the area have the colour.
count_pixels() { "$driver" count-pixels "$title" "$@"; }

# expect_pixels X Y W H RRGGBB MINIMUM [TOLERANCE]: within 3 s, at least MINIMUM pixels of the area
# have the colour (a blinking caret shows within that time).
expect_pixels() {
    local i n
    for i in $(seq 60); do
        n=$(count_pixels "$1" "$2" "$3" "$4" "$5" "${7:-8}")
        [[ -n "$n" && "$n" -ge "$6" ]] && return 0
        sleep 0.05
    done
    fail "only ${n:-no} pixels of $5 in $1,$2 ${3}x$4, expected at least $6"
}

# popup_at: the open menu's window, relative to the stack window, into px py pw ph.
popup_at() {
    local geometry
    geometry=$("$driver" wait-popup "$title" 3000) || fail "no menu window"
    read -r px py pw ph <<<"$geometry"
}

# window_of NAME: the X window whose name begins with NAME (a stack that may be edited shows so),
# waited for; needs xwininfo.
window_of() {
    local id i
    for i in $(seq 100); do
        id=$(xwininfo -root -tree | grep -F -- " \"$1" | head -n 1 | awk '{print $1}')
        [[ -n "$id" ]] && { echo "$id"; return 0; }
        sleep 0.05
    done
    return 1
}

# shown_popup: the X window of the topmost shown pop-up (an override-redirect window larger than
# 8 by 8, as zt_xdriver's wait-popup finds it).
shown_popup() {
    local id
    for id in $(xwininfo -root -children | awk '/^ +0x/ {print $1}' | tac); do
        xwininfo -id "$id" | awk '/Override Redirect State: yes/ {o=1} /Map State: IsViewable/ {v=1}
            /Width:/ {w=$2} /Height:/ {h=$2} END {exit !(o && v && (w > 8 || h > 8))}' &&
            { echo "$id"; return 0; }
    done
    return 1
}

# popup_types_are WINDOW TYPES BELONGS_TO: the pop-up's _NET_WM_WINDOW_TYPE is exactly TYPES (as
# xprop lists them) and it is transient for BELONGS_TO; needs xprop.
popup_types_are() {
    local types transient
    types=$(xprop -id "$1" _NET_WM_WINDOW_TYPE | sed 's/.*= //')
    [[ "$types" == "$2" ]] || fail "the pop-up $1 has the types \"$types\", not \"$2\""
    transient=$(xprop -id "$1" WM_TRANSIENT_FOR)
    grep -q -F -- "window id # $3" <<<"$transient" || fail "the pop-up $1 is \"$transient\", not for $3"
}

# matches_reference NAME [TOLERANCE]: the stack window looks as NAME.png beside the test.
matches_reference() {
    local shot="$output/$name-$1.png"
    x shot "$title" "$shot"
    if [[ "${ZT_DESKTOP_UPDATE:-0}" == 1 ]]; then
        cp "$shot" "$folder/$1.png"
        return 0
    fi
    [[ -f "$folder/$1.png" ]] || fail "no reference picture $1.png"
    "$driver" compare "$shot" "$folder/$1.png" "${2:-24}" || fail "the window differs from $1.png (see $shot)"
}

start_xvfb
if [[ -f "$folder/setup.sh" ]]; then
    step "the X server is prepared"
    # shellcheck source=/dev/null
    source "$folder/setup.sh"
fi
cat "$folder/stack.zts" "$here/log.zts" >"$work/stack.zts"
card=()
[[ -f "$folder/card.zts" ]] && card=("$folder/card.zts")
title=$name
"$make_stack" "$work/main.stk" "$name" "$work/stack.zts" "${card[@]}" || exit 1
"$pack" "$engine" "$work/project" --main-stack "$work/main.stk" || exit 1
: >"$log"
settings=()
if [[ -f "$folder/environment" ]]; then
    while IFS= read -r line; do
        [[ -z "$line" || "$line" == \#* ]] && continue
        settings+=("$(eval "printf '%s' \"$line\"")")
    done <"$folder/environment"
fi
env HOME="$work" ZT_LOG="$log" ZT_TEST_FOLDER="$folder" "${settings[@]}" "$work/project" >"$work/out.txt" 2>"$work/err.txt" &
engine_pid=$!
step "the stack window opens"
"$driver" wait-window "$title" 20000 >/dev/null || fail "no window"

# shellcheck source=/dev/null
source "$folder/steps.sh"

# A test whose engine ends on purpose sets engine_ended=1 once it has.
if [[ "${engine_ended:-0}" != 1 ]]; then
    step "the engine is still running"
    kill -0 "$engine_pid" 2>/dev/null || fail "the engine ended"
fi
echo "passed: $name"
exit 0
