# Needs xwininfo and xprop, which read what the window tells the desktop.
# read_icon: the stack window's _NET_WM_ICON, its words into the array `icon` (none without one).
read_icon() {
    mapfile -t icon < <(xprop -id "$stack_window" -notype -f _NET_WM_ICON 32x '=$0+\n' _NET_WM_ICON |
        sed -n 's/^_NET_WM_ICON=//p' | tr -d ' ' | tr ',' '\n')
}
# icon_sizes: the sizes of the pictures read, as "WxH WxH".
icon_sizes() {
    local at=0 sizes=()
    while ((at + 1 < ${#icon[@]})); do
        sizes+=("$((icon[at]))x$((icon[at + 1]))")
        at=$((at + 2 + icon[at] * icon[at + 1]))
    done
    echo "${sizes[*]}"
}
# icon_pixel N X Y: the pixel at X,Y of picture N (0 first) of the icon read, as AARRGGBB.
icon_pixel() {
    local at=0 i width
    for ((i = 0; i < $1; i++)); do at=$((at + 2 + icon[at] * icon[at + 1])); done
    width=$((icon[at]))
    printf '%08X\n' $((icon[at + 2 + $3 * width + $2]))
}
# near A B: the two AARRGGBB colours differ by at most 8 in each channel.
near() {
    local shift a b
    for shift in 0 8 16 24; do
        a=$(((0x$1 >> shift) & 255)) b=$(((0x$2 >> shift) & 255))
        ((a - b <= 8 && b - a <= 8)) || return 1
    done
}
# icon_becomes SIZES: within 3 s the window's icon has pictures of those sizes ("" for no icon).
icon_becomes() {
    local sizes=""
    for _ in $(seq 60); do
        read_icon
        sizes=$(icon_sizes)
        [[ "$sizes" == "$1" ]] && return 0
        sleep 0.05
    done
    fail "the window's icon has the pictures \"$sizes\", not \"$1\""
}
# icon_shows: each line of the table (picture x y AARRGGBB) is what the icon read shows.
icon_shows() {
    local n px py want got
    while read -r n px py want; do
        got=$(icon_pixel "$n" "$px" "$py")
        near "$got" "$want" || fail "picture $n of the icon is $got at $px,$py, not $want"
    done
}

step "the stack opened with its icon shows the icon's picture in the big and the small size"
expect_log "opened with icon true"
stack_window=$(window_of "$title") || fail "no window named $title"
icon_becomes "32x32 16x16"
# Left half opaque red; right half clear above and half-clear blue below, its colour not darkened.
icon_shows <<'TABLE'
0 4 16 FFFF0000
0 26 4 00000000
0 26 26 800000FF
1 2 8 FFFF0000
1 13 2 00000000
1 13 13 800000FF
TABLE

step "a new icon while the stack is open is the window's new icon"
x click "$title" 70 35
expect_log "leaf icon"
icon_becomes "32x32 16x16"
icon_shows <<'TABLE'
0 4 16 FF00FF00
0 26 26 FF00FF00
1 13 13 FF00FF00
TABLE

step "no icon takes the window's icon away"
x click "$title" 70 85
expect_log "no icon"
icon_becomes ""
