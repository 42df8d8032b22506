# The X cursors are compared by their image ("WIDTHxHEIGHT+HOTX+HOTY CHECKSUM" from XFixes).
step "the stack opens"
expect_log "opened"

step "the stack's window shows its own cursor, not the server's"
outside=$(x cursor "$title" 200 450)
inside=$(x cursor "$title" 200 200)
[[ "$inside" != "$outside" ]] || fail "the window shows the server's cursor $outside"

step "a cursor set by the script shows in the window"
x click "$title" 200 200
expect_log "cursor 28"
for _ in $(seq 20); do
    hand=$(x cursor "$title" 210 200)
    [[ "$hand" != "$inside" ]] && break
    sleep 0.1
done
[[ "$hand" != "$inside" && "$hand" != "$outside" ]] || fail "the cursor did not change from $inside"
# The hand points up and left: its hot spot is near the top of its image, not in its middle.
hot_y=${hand%% *}; hot_y=${hot_y##*+}
((hot_y < 8)) || fail "the cursor $hand is not the hand"
