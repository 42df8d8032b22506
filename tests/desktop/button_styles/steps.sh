step "the stack opens"
expect_log "opened"

step "a click on a check box hilites it, a second click clears it"
x click "$title" 30 30
expect_log "mouseUp Check 1 true"
expect_log "clickLoc 30,30"
settle 0.6  # past the double-click interval
x click "$title" 30 30
expect_log "mouseUp Check 1 false"

step "radio buttons in a group are exclusive"
x click "$title" 30 70
expect_log "mouseUp One 1 true"
expect_log "chosen One"
x click "$title" 30 100
expect_log "mouseUp Two 1 true"
expect_log "chosen Two"

step "a disabled button gets no mouseUp"
x click "$title" 250 35
expect_no_log "mouseUp Off 1 false"

step "the pointer moving over a button"
x move "$title" 190 120
x move "$title" 250 120
expect_log "mouseEnter Hover"
expect_log "mouseMove 250,120 250,120"
x move "$title" 350 120
expect_log "mouseLeave Hover"
