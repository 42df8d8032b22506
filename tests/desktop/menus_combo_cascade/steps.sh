# The combo box "Combo" (20,20 to 160,44: Red, Green, Blue; its drop button at the right end) and
# the pulldown "Edit" (200,20 to 300,44): a checked Bold, a disabled Locked, and Format with the
# submenu Left, Right. Built menu items are 22 pixels high inside a 2-pixel border.

step "the stack opens"
expect_log "opened"

step "the combo box's drop button shows its arrow"
expect_pixels 140 24 16 16 000000 20 60

step "a click on the combo box's drop button opens its list below it"
x click "$title" 150 32
popup_at
((px == 20 && py == 44 && pw == 140)) || fail "the list is at $px,$py, $pw wide"

step "a click on a line of the list picks it and the combo box shows it"
settle 0.3
x click "$title" 60 73
expect_log "menuPick Combo Green"
expect_log "label Green"
x wait-no-popup 3000
expect_pixels 140 24 16 16 000000 20 60

step "the pulldown draws a check mark by its checked item and its disabled item greyed"
x click "$title" 250 32
popup_at
((px == 200 && py == 44)) || fail "the pulldown menu is at $px,$py"
(($(count_pixels 203 50 14 14 000000 60) > 10)) || fail "no check mark by Bold"
(($(count_pixels 220 72 50 14 000000 60) == 0)) || fail "the disabled Locked is drawn black"
(($(count_pixels 220 72 50 14 8c8c8c 40) > 10)) || fail "the disabled Locked is not drawn grey"
(($(count_pixels 205 93 50 14 000000 60) > 10)) || fail "Format is not drawn black"

step "a click on the disabled item picks nothing"
settle 0.3
x click "$title" 240 80
expect_no_log "menuPick Edit Locked"
x key Escape
x wait-no-popup 3000

step "a press on the pulldown dragged through Format opens its submenu beside it"
x move "$title" 250 32
x down 1
settle 0.3
x move "$title" 240 80
x move "$title" 240 102
settle 0.5
popup_at
((px >= 270 && py >= 70)) || fail "the submenu is at $px,$py, not beside Format"

step "releasing on a submenu item delivers the path to the pulldown"
x move "$title" $((px + 10)) $((py + 4))
x move "$title" $((px + 20)) $((py + 13))
settle 0.3
x up 1
expect_log "menuPick Edit Format|Left"
x wait-no-popup 3000

step "a click on the pulldown, then a click on a submenu item, picks it"
x click "$title" 250 32
popup_at
settle 0.3
x move "$title" 240 95
x move "$title" 240 102
settle 0.5
popup_at
((px >= 270 && py >= 70)) || fail "the submenu is at $px,$py, not beside Format"
x move "$title" $((px + 10)) $((py + 2 + 22 + 5))
x click "$title" $((px + 20)) $((py + 2 + 22 + 11))
expect_log "menuPick Edit Format|Right"
x wait-no-popup 3000
