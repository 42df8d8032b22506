step "the stack opens"
expect_log "opened"

step "a drag across field A selects its text"
x drag "$title" 22 28 295 28
expect_log "selectionChanged A"
x key F12
expect_log "selected=alpha beta gamma|char 1 to 16 of field 1"
# The selection is drawn as a band of the selection colour, its text no longer black.
expect_pixels 24 22 120 14 3399FF 300 30
[[ $(count_pixels 24 22 120 14 000000 60) -lt 40 ]] || fail "the selected text is still drawn black"

step "a double click selects the word under it"
x move "$title" 200 250
settle 0.6
x click "$title" 72 28 1 2
settle
x key F12
expect_log "selected=beta|char 7 to 10 of field 1"

step "shift-Right extends the selection"
x key shift+Right shift+Right
x key F12
expect_log "selected=beta g|char 7 to 12 of field 1"

step "ctrl+c copies, and ctrl+v in field B pastes it"
x key ctrl+c
x click "$title" 100 100
x key ctrl+v
x key F12
expect_log "A=alpha beta gamma|B=beta g|L=locked text"

step "typing over a selection replaces it"
x key shift+Home
x type "new"
x key F12
expect_log "A=alpha beta gamma|B=new|L=locked text"

step "a click on the locked field sends mouseDown and mouseUp"
x move "$title" 200 250
settle 0.6
x click "$title" 60 150
expect_log "focusIn L"
expect_log "mouseDown L 1"
expect_log "mouseUp L 1"

step "the locked field takes no typing"
x type "zz"
x key BackSpace
x key F12
expect_log "A=alpha beta gamma|B=new|L=locked text"

step "a click places the caret where it lands: after the last word, and before the first"
x move "$title" 200 250
settle 0.6
x click "$title" 290 28
x type "!"
x move "$title" 200 250
settle 0.6
x click "$title" 22 28
x type "-"
x key F12
expect_log "A=-alpha beta gamma!|B=new|L=locked text"
