step "the stack opens"
expect_log "opened"
expect_log "line height 18"

step "a click hilites the line under it"
x click "$title" 60 46
expect_log "selectionChanged List"
expect_log "mouseUp List 1"
x key F12
expect_log "hilited=2|two"

step "a shift-click extends the hilite to the line under it"
x move "$title" 300 250
settle 0.6
x keydown Shift_L
x click "$title" 60 82
x keyup Shift_L
expect_log "mouseUp List 1"
x key F12
expect_log "hilited=2,3,4|two"

step "the arrow keys move the hilite"
x key Down
expect_log "selectionChanged List"
x key F12
expect_log "hilited=5|five"
x key Up Up
x key F12
expect_log "hilited=3|three"
