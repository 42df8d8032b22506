step "the stack opens"
expect_log "openStack window_events 1"

step "the window manager resizes the window: resizeStack with the new and the old size"
x resize "$title" 500 350
expect_log "resizeStack 500 350 400 300"
expect_log "rect 500 350"

step "resizing to the same size sends nothing"
x resize "$title" 500 350
expect_no_log "resizeStack 500 350 500 350"

step "the window manager's close asks the stack, whose handler keeps it open"
x close "$title"
expect_log "closeStackRequest window_events"
expect_no_log "closeStack window_events"
x wait-window "$title" 1000 >/dev/null

step "a modeless stack opens in a window of its own at its rectangle"
x click "$title" 200 200
expect_log "mouseUp window_events"
x key m
expect_log "openStack Other 3"
geometry=$(x wait-window Other 5000)
[[ "$geometry" == "600 200 200 100" ]] || fail "the modeless window is at $geometry"

step "its close request, passed, closes it"
x close Other
expect_log "closeStackRequest Other"
expect_log "closeStack Other"
x wait-gone Other 5000

step "a palette opens in a window of its own at its rectangle"
x click "$title" 200 200
x key p
expect_log "openStack Other 4"
geometry=$(x wait-window Other 5000)
[[ "$geometry" == "620 420 160 80" ]] || fail "the palette window is at $geometry"
x close Other
expect_log "closeStack Other"
x wait-gone Other 5000
