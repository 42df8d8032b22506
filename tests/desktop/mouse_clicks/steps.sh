step "the stack opens"
expect_log "opened"

step "a left click on the button"
x click "$title" 50 35
expect_log "mouseDown Go 1"
expect_log "mouseUp Go 1"

step "a right click and a middle click on the button"
x click "$title" 50 35 3
expect_log "mouseDown Go 3"
expect_log "mouseUp Go 3"
x click "$title" 60 35 2
expect_log "mouseDown Go 2"
expect_log "mouseUp Go 2"

step "a click on the card"
x click "$title" 300 250
expect_log "mouseDown card id 1002 1"
expect_log "mouseUp card id 1002 1"

step "a press on the button released outside it"
x drag "$title" 50 35 300 200
expect_log "mouseDown Go 1"
expect_log "mouseRelease Go 1"

step "a double click on the button"
x move "$title" 200 200
settle 0.6
x click "$title" 60 30 1 2
expect_log "mouseDoubleDown Go 1"
expect_log "mouseDoubleUp Go 1"

step "a click whose mouseDown handler is still waiting when the button is released"
x move "$title" 200 200
settle 0.6
x click "$title" 60 85
expect_log "mouseDown Slow 1"
expect_log "mouseUp Slow 1"
