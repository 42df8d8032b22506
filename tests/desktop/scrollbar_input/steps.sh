# The scrollbar "Bar" (300,20 to 316,220, values 0 to 100, thumb size 10, line 1, page 10) has
# 16-pixel arrows; its thumb starts at y 36. "Slider" (20,240 to 220,270) is a scale from 0 to 100,
# "Progress" (20,40 to 220,56) a progress bar at 30.

step "the stack opens"
expect_log "opened"

step "the down arrow steps the thumb by a line"
x click "$title" 308 212
expect_log "scrollbarLineInc 1 1"
expect_log "mouseUp Bar 1"

step "the up arrow steps it back"
x click "$title" 308 28
expect_log "scrollbarLineDec 0 0"
expect_log "mouseUp Bar 0"

step "the page area below the thumb steps by a page"
x click "$title" 308 150
expect_log "scrollbarPageInc 10 10"
expect_log "mouseUp Bar 10"

step "the page area above the thumb steps back by a page"
x click "$title" 308 40
expect_log "scrollbarPageDec 0 0"
expect_log "mouseUp Bar 0"

step "dragging the thumb moves it with the pointer and sends scrollbarDrag"
x drag "$title" 308 44 308 120
expect_log "scrollbarDrag Bar 45"
expect_log "mouseUp Bar 45"

step "the slider's thumb follows a drag along it"
x drag "$title" 25 255 120 255
expect_log "scrollbarDrag Slider 50"
expect_log "mouseUp Slider 50"

step "a progress bar shows its value and a click changes nothing"
# The filled part (to 30 of 100) differs from the empty track.
pixel_not 50 48 "$("$driver" pixel "$title" 150 48)"
x click "$title" 150 48
expect_no_log "scrollbarDrag Progress 30"
