# The X cursor shown is read back through XFixes, pixel by pixel (premultiplied AARRGGBB).
step "the stack opens"
expect_log "opened"

step "a cursor made from a picture is set"
x click "$title" 200 200
expect_log "cursor set true"
for _ in $(seq 20); do
    shown=$(x cursor "$title" 210 200)
    [[ "$shown" == 16x16+3+4* ]] && break
    sleep 0.1
done
[[ "$shown" == 16x16+3+4* ]] || fail "the cursor shown is $shown, not the 16 by 16 picture"

step "the cursor keeps the picture's colours and alpha"
# near A B: two AARRGGBB words differ by at most 2 in every channel.
near() {
    local i
    for i in 0 2 4 6; do
        local a=$((16#${1:i:2})) b=$((16#${2:i:2}))
        ((a - b <= 2 && b - a <= 2)) || return 1
    done
}
# cursor pixel | premultiplied AARRGGBB
while read -r cx cy want; do
    got=$(x cursor-pixel "$title" 210 200 "$cx" "$cy")
    near "$got" "$want" || fail "cursor pixel $cx,$cy is $got, not $want"
done <<'TABLE'
2 2 ffff0000
13 5 ffff0000
2 12 80000080
13 15 80000080
TABLE
