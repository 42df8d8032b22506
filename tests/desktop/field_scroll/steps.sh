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

step "the scrollbar is drawn at the field's right: the up arrow's triangle"
expect_pixels 202 22 16 14 000000 5 60

step "dragging the thumb down from the top scrolls the field"
x move "$title" 300 250
settle 0.6
x drag "$title" 210 45 210 80
expect_log "scrollbarDrag S"
x key F11
expect_log "scrolled"
x key F10
x key F11
expect_log "at the top"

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

step "the field's own scrollbar sent no scrolling messages of its own"
cursor=0
expect_no_log "scrollbarDrag from another object" 0.1
