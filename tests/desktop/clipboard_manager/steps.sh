# Needs xclip. zt_xdriver runs the clipboard manager, which reads what is handed to it through one
# MULTIPLE request: the text, its HTML and a picture the copy does not have.
manager_out="$output/$name-manager.txt"
"$driver" clipboard-manager 40000 >"$manager_out" 2>&1 &
manager_pid=$!
stop_manager() { kill "$manager_pid" 2>/dev/null; wait "$manager_pid" 2>/dev/null; }
# manager_said LINE: the manager printed LINE within 10 s.
manager_said() {
    local i
    for i in $(seq 200); do
        grep -q -x -F -- "$1" "$manager_out" && return 0
        sleep 0.05
    done
    stop_manager
    fail "the clipboard manager did not print \"$1\" (it printed: $(cat "$manager_out"))"
}

step "the stack opens with a clipboard manager running"
expect_log "opened"
manager_said "ready"

step "a copy is the stack's while it runs"
x click "$title" 70 35
expect_log "copied"
[[ $(timeout 10 xclip -selection clipboard -o) == "kept after the end" ]] || fail "xclip did not read the copy"
grep -q "^saved" "$manager_out" && fail "the clipboard was handed over before the end"

step "at its end the engine hands the copy to the manager"
x click "$title" 70 85
expect_log "quitting"
for _ in $(seq 400); do
    kill -0 "$engine_pid" 2>/dev/null || break
    sleep 0.05
done
kill -0 "$engine_pid" 2>/dev/null && fail "the engine did not end"
engine_ended=1
manager_said "saved kept after the end"
manager_said "html <p>kept after the end</p>"
manager_said "png none"

step "the copy is pasted from the manager after the engine's end"
got=$(timeout 10 xclip -selection clipboard -o)
stop_manager
[[ "$got" == "kept after the end" ]] || fail "xclip read \"$got\" after the end"
