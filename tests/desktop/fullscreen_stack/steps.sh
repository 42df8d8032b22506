# Needs openbox (setup.sh), xwininfo and xprop.
# geometry_is WINDOW X Y WIDTH HEIGHT: within 10 s, the X window's content is there on the screen.
geometry_is() {
    local want="$2 $3 $4 $5" seen i
    for i in $(seq 200); do
        seen=$(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
            /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
        [[ "$seen" == "$want" ]] && return 0
        sleep 0.05
    done
    fail "the content of $1 is at $seen, not $want"
}
# full_screen WINDOW yes|no: within 10 s, the window manager shows the window full screen or not.
full_screen() {
    local state i
    for i in $(seq 200); do
        state=$(xprop -id "$1" _NET_WM_STATE)
        if grep -q _NET_WM_STATE_FULLSCREEN <<<"$state"; then
            [[ $2 == yes ]] && return 0
        else
            [[ $2 == no ]] && return 0
        fi
        sleep 0.05
    done
    fail "$1 is not as full screen as \"$2\": $state"
}
# framed WINDOW yes|no: within 10 s, the window manager gives the window a title bar, or none.
framed() {
    local top i
    for i in $(seq 200); do
        read -r _ _ _ top _ <<<"$(xprop -id "$1" _NET_FRAME_EXTENTS | tr -d ',')"
        [[ $2 == yes && ${top:-0} -gt 0 ]] && return 0
        [[ $2 == no && ${top:-0} -eq 0 ]] && return 0
        sleep 0.05
    done
    fail "$1 has the frame \"$(xprop -id "$1" _NET_FRAME_EXTENTS)\", not as framed as \"$2\""
}

step "the stack opens framed at its rect"
expect_log "opened 100,100,500,400"
stack_window=$(window_of "$title") || fail "no window named $title"
geometry_is "$stack_window" 100 100 400 300
full_screen "$stack_window" no
framed "$stack_window" yes

step "made full screen, the stack covers the monitor without a frame"
x click "$title" 70 35
expect_log "fullscreen true 0,0,1024,768"
full_window=$(window_of "$title") || fail "no window named $title"
full_screen "$full_window" yes
geometry_is "$full_window" 0 0 1024 768
framed "$full_window" no
# screen corner | colour
while read -r px py colour; do
    pixel_is "$px" "$py" "$colour"
done <<'TABLE'
4 4 FF0000
1019 4 FF0000
4 763 FF0000
1019 763 FF0000
TABLE

step "no longer full screen, the stack is framed at its rect again"
x click "$title" 70 35
expect_log "fullscreen false 100,100,500,400"
stack_window=$(window_of "$title") || fail "no window named $title"
full_screen "$stack_window" no
geometry_is "$stack_window" 100 100 400 300
framed "$stack_window" yes
pixel_is 4 4 FF0000
pixel_not 10 -1 FF0000

step "a shown stack set to the monitor's rect goes full screen in the same window"
x click "$title" 70 85
expect_log "covered 0,0,1024,768"
full_screen "$stack_window" yes
geometry_is "$stack_window" 0 0 1024 768
pixel_is 1019 763 FF0000

step "set back to its rect, it leaves full screen and is framed there"
x click "$title" 70 135
expect_log "back 100,100,500,400"
full_screen "$stack_window" no
geometry_is "$stack_window" 100 100 400 300
framed "$stack_window" yes
pixel_is 4 4 FF0000
pixel_not 10 -1 FF0000
