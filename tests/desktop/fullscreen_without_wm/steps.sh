# Needs xwininfo. No window manager runs.
# geometry_is TITLE X Y WIDTH HEIGHT: within 3 s, the window whose name begins with TITLE is there.
geometry_is() {
    local want="$2 $3 $4 $5" seen id i
    for i in $(seq 60); do
        id=$(xwininfo -root -tree | grep -F -- " \"$1" | head -n 1 | awk '{print $1}')
        [[ -n "$id" ]] && seen=$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$4}
            /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
        [[ "$seen" == "$want" ]] && return 0
        sleep 0.05
    done
    fail "the window $1 is at ${seen:-nowhere}, not $want"
}

step "the stack opens at its rect"
expect_log "opened 100,100,500,400"
geometry_is "$title" 100 100 400 300

step "made full screen, the stack covers the monitor"
x click "$title" 70 35
expect_log "fullscreen true 0,0,1024,768"
geometry_is "$title" 0 0 1024 768
# screen corner | colour
while read -r px py colour; do
    pixel_is "$px" "$py" "$colour"
done <<'TABLE'
2 2 0000FF
1021 2 0000FF
2 765 0000FF
1021 765 0000FF
TABLE

step "no longer full screen, the stack is back at its rect"
x click "$title" 70 35
expect_log "fullscreen false 100,100,500,400"
geometry_is "$title" 100 100 400 300
pixel_is 2 2 0000FF
pixel_is 397 297 0000FF
