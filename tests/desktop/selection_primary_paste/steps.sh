# Needs xclip, which offers the display's selection as another program.

# fields_are A B C: the Show button logs the three fields' texts, which must be these.
fields_are() {
    x click "$title" 70 215
    expect_log "A: $1"
    expect_log "B: $2"
    expect_log "C: $3"
}

step "a middle click pastes another program's selection where it falls: past the end, then at the start"
expect_log "opened"
printf 'far ' | timeout 20 xclip -selection primary -i -quiet &
xclip_pid=$!
for _ in $(seq 30); do [[ $(timeout 5 xclip -selection primary -o 2>/dev/null) == "far " ]] && break; sleep 0.1; done
x click "$title" 375 40 2
x click "$title" 22 40 2
fields_are "far Hello sidefar " "locked" ""

step "a middle click in a locked field pastes nothing and sends mouseDown"
x click "$title" 200 160 2
expect_log "mouseDown 2 B"
fields_are "far Hello sidefar " "locked" ""
kill "$xclip_pid" 2>/dev/null
wait "$xclip_pid" 2>/dev/null

step "the selection made here is pasted by a middle click in another field"
x click "$title" 375 40
x key shift+Home
expect_log "selected 18"
x click "$title" 200 100 2
fields_are "far Hello sidefar " "locked" "far Hello sidefar "
