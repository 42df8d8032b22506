step "the stack opens"
expect_log "opened"

step "an unfocused empty field shows no caret"
settle 0.5
# When the window takes the focus first, its card gives it to field A before any click.
if ! grep -q -x -F "openField A" "$log"; then
    [[ $(count_pixels 22 22 100 36 000000 80) -eq 0 ]] || fail "dark pixels in field A before it is focused"
fi

step "a click in field A focuses it and shows the caret"
x click "$title" 100 40
expect_log "openField A"
expect_pixels 22 22 100 36 000000 8 80
# The focus border is drawn just outside the field's rectangle.
pixel_is 18 40 000000 60
x key F12
expect_log "focus A"

step "typing inserts the text"
x type "hello"
expect_log "keyDown h A"
expect_log "keyDown o A"
x key F12
expect_log "A=hello|B="

step "Backspace deletes the character before the caret"
x key BackSpace
x key F12
expect_log "A=hell|B="

step "Left, Home and End move the caret; Delete deletes after it"
x key Home
x key Delete
x key F12
expect_log "A=ell|B="
x key End
x type "o"
x key Left Left
x type "-"
x key F12
expect_log "A=el-lo|B="

step "shift-arrows select"
x key End
x key shift+Left shift+Left
x key F12
expect_log "selected=lo|char 4 to 5 of field 1"

step "Return splits the line"
x key End
x key Return
x type "x"
x key F12
expect_log "A=el-lo"
expect_log "x|B="

step "Tab moves the focus to field B, which shows the caret"
x key Tab
expect_log "closeField A"
expect_log "openField B"
expect_pixels 22 82 100 36 000000 8 80
pixel_is 18 100 000000 60
# The field left loses its focus border, outside its rectangle too.
pixel_is 18 40 FFFFFF 8
x type "b"
x key F12
expect_log "x|B=b"
expect_log "focus B"

step "Tab back to A from an unedited B sends exitField"
x key Tab
expect_log "openField A"
x key Tab
expect_log "exitField A"
