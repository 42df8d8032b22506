# Needs openbox (setup.sh), xwininfo and xprop.
# content_is WINDOW X Y WIDTH HEIGHT: the X window's content is there on the screen, inside a
# frame the window manager drew (the window lies in a frame window, which tells its widths).
content_is() {
    local want="$2 $3 $4 $5" seen i
    for i in $(seq 200); do
        seen=$(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
            /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
        [[ "$seen" == "$want" ]] && break
        sleep 0.05
    done
    [[ "$seen" == "$want" ]] || fail "the content of $1 is at $seen, not $want"
    xwininfo -id "$1" -children | grep -q "Parent window id: .*(the root window)" &&
        fail "$1 is not framed"
    read -r _ _ _ top _ <<<"$(xprop -id "$1" _NET_FRAME_EXTENTS | tr -d ',')"
    [[ "${top:-0}" -gt 0 ]] || fail "$1 has no title bar above it: $(xprop -id "$1" _NET_FRAME_EXTENTS)"
}
# above WINDOW OTHER: the window manager stacks WINDOW above OTHER.
above() {
    local order
    order=$(xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | cut -d# -f2)
    local at_window=-1 at_other=-1 i=0 id
    for id in $order; do
        [[ $((id)) == $(($1)) ]] && at_window=$i
        [[ $((id)) == $(($2)) ]] && at_other=$i
        i=$((i + 1))
    done
    [[ $at_window -gt $at_other && $at_other -ge 0 ]] || fail "$1 is not stacked above $2 ($order)"
}

step "the stack's content is where its rect says, in a frame"
expect_log "opened 100,100,500,400"
stack_window=$(window_of "$title") || fail "no window named $title"
content_is "$stack_window" 100 100 400 300
# The content's corners (within its edge line) are the stack's colour, the frame just outside not.
pixel_is 4 4 FF0000
pixel_is 395 295 FF0000
pixel_not 10 -1 FF0000
pixel_not -1 10 FF0000

step "a script's move and resize keep the content at the rect"
x click "$title" 70 35
expect_log "moved 160,140,460,390"
content_is "$stack_window" 160 140 300 250
pixel_is 4 4 FF0000
pixel_is 295 245 FF0000
pixel_not 10 -1 FF0000

step "a palette is framed at its rect and stays above its stack"
x click "$title" 70 85
expect_log "palette 300,150,400,250"
palette_window=$(window_of Floater) || fail "no palette window"
content_is "$palette_window" 300 150 100 100
xprop -id "$palette_window" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_UTILITY || fail "not a utility"
xprop -id "$palette_window" WM_TRANSIENT_FOR | grep -q "$stack_window" || fail "not the stack's"
x expect-pixel Floater 5 5 0000FF 8 3000
above "$palette_window" "$stack_window"
# A click into the stack activates it; the palette stays above it and shows over it.
x click "$title" 200 200
settle
above "$palette_window" "$stack_window"
x expect-pixel Floater 5 5 0000FF 8 3000

step "a modal dialog is framed at its rect and stays above its stack"
x click "$title" 70 135
expect_log "modal opening"
dialog_window=$(window_of Asker) || fail "no dialog window"
# It opens centred over the stack (160,140 to 460,390).
content_is "$dialog_window" 210 225 200 80
xprop -id "$dialog_window" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DIALOG || fail "not a dialog"
xprop -id "$dialog_window" WM_TRANSIENT_FOR | grep -q "$stack_window" || fail "not the stack's"
above "$dialog_window" "$stack_window"
x click "$title" 350 60
settle
above "$dialog_window" "$stack_window"
x expect-pixel Asker 5 5 00FF00 8 3000
