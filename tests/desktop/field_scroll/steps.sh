step "the stack opens"
expect_log "opened"
expect_log "vScroll 0"

step "the wheel scrolls the focused field down and up"
x click "$title" 60 46
x click "$title" 60 46 5
expect_log "scrollbarDrag S"
x key F11
expect_log "scrolled"
x click "$title" 60 46 4
expect_log "scrollbarDrag S"
x key F11
expect_log "at the top"

step "the scrollbar is drawn: its arrow boxes differ from the field's white"
pixel_not 210 25 FFFFFF 40

step "a click on the scrollbar's down arrow scrolls by a line"
x move "$title" 300 250
settle 0.6
x click "$title" 210 112
expect_log "scrollbarDrag S"
x key F12
expect_log "vScroll 18"

step "a click in the page area below the thumb scrolls by a page"
x move "$title" 300 250
settle 0.6
x click "$title" 210 90
expect_log "scrollbarDrag S"
x key F11
expect_log "scrolled"
x key F12
expect_no_log "vScroll 18"

step "dragging the thumb back to the top scrolls to the top"
x drag "$title" 210 60 210 30
expect_log "scrollbarDrag S"
x key F12
expect_log "vScroll 0"
