# The fields "One" (20,20 to 220,60: "hello world") and "Two" (20,100 to 220,140: "abc").

step "the stack opens"
expect_log "opened"

step "a double click selects the first word"
x click "$title" 40 36 1 2
settle 0.6

step "the word dragged into the other field moves to where it is dropped"
x move "$title" 40 36
x down 1
x move "$title" 50 50
x move "$title" 80 90
x move "$title" 150 118
x move "$title" 160 120
settle 0.3
x up 1
expect_log "dragStart One"
expect_log "dragEnter Two"
expect_log "dragDrop Two move"
expect_log "dragEnd One"
expect_log "texts  world|abchello"

step "the other field shows the dropped word selected after its text"
expect_pixels 50 104 40 16 3399FF 200 30
(($(count_pixels 24 104 24 16 3399FF 30) == 0)) || fail "the field's own text is selected"

step "with control held the dragged word is copied"
settle 0.6
x click "$title" 50 36 1 2
settle 0.6
x move "$title" 50 36
x down 1
x move "$title" 60 50
x move "$title" 80 90
x move "$title" 170 118
x keydown Control_L
x move "$title" 180 120
settle 0.3
x up 1
x keyup Control_L
expect_log "dragStart One"
expect_log "dragDrop Two copy"
expect_log "dragEnd One"
expect_log "texts  world|abchelloworld"
