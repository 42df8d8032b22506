# Needs openbox (setup.sh), xwininfo, xprop and xev.
# active_is WINDOW: the window manager names WINDOW the active window.
active_is() {
    local seen i
    for i in $(seq 200); do
        seen=$(xprop -root _NET_ACTIVE_WINDOW | awk '{print $NF}')
        [[ $((seen)) == $(($1)) ]] && return 0
        sleep 0.05
    done
    fail "the active window is $seen, not $1"
}
# asked WINDOW: how often the window manager was asked to activate WINDOW, as a client watching
# the root window saw the requests.
asked() {
    grep -A1 "^ClientMessage event.*window $1," "$work/requests.txt" | grep -c "(_NET_ACTIVE_WINDOW)"
}
stdbuf -oL xev -root -event substructure >"$work/requests.txt" 2>/dev/null &

step "a second stack opens over the first and is active"
expect_log "opened window_activation"
stack_window=$(window_of "$title") || fail "no window named $title"
x click "$title" 50 25
expect_log "other open"
other_window=$(window_of Other) || fail "no window named Other"
active_is "$other_window"
# Where the two overlap, the second shows.
pixel_is 200 150 0000FF

step "a script going to the lower stack activates it and brings it to the front"
x click Other 250 200
expect_log "went back"
active_is "$stack_window"
pixel_is 200 150 FF0000
settle
[[ $(asked "$stack_window") == 1 ]] ||
    fail "the window manager was asked $(asked "$stack_window") times to activate $stack_window"

step "raising a palette brings it above another program's window and leaves that one active"
x click "$title" 50 65
expect_log "palettes open"
right_window=$(window_of Right) || fail "no window named Right"
x expect-pixel Right 100 100 00FFFF 8 3000
x click "$title" 50 105
expect_log "waiting"
# Another program's window opens over the palette, and the window manager activates it.
xev -geometry 300x300+650+150 >/dev/null 2>&1 &
program_window=$(window_of "Event Tester") || fail "no window of another program"
active_is "$program_window"
x expect-pixel Right 100 100 00FFFF 8 3000 not
: >"$work/lift"
expect_log "lifted"
x expect-pixel Right 100 100 00FFFF 8 3000
active_is "$program_window"
[[ $(asked "$right_window") == 0 ]] || fail "the window manager was asked to activate the palette"
