# The option menu "Opt" (20,20 to 160,44, items Alpha, Beta, Gamma) and the pulldown "Pull"
# (200,20 to 300,44, items Open, Save, Quit); items are 22 pixels high inside a 2-pixel border.

step "the stack opens"
expect_log "opened"

step "a plain click on the option menu opens it and leaves it open to choose"
x click "$title" 60 32
expect_log "mouseDown Opt 1"
popup_at
expect_no_log "menuPick Opt Alpha" 0.6
x wait-popup "$title" 500 >/dev/null

step "the menu opening over the button ends no press"
expect_no_log "mouseRelease Opt " 0.1

step "the option menu lies over its button with the chosen item's middle on the button's"
((px >= 20 && px + pw <= 160)) || fail "menu at x $px, $pw wide: not over the button"
((py + 2 + 11 == 32)) || fail "menu top at $py: the first item is not centred on the button"
((ph == 2 * 2 + 3 * 22)) || fail "menu $ph high for three items"

step "a click on the second item picks it and the option menu shows it"
x click "$title" $((px + pw / 2)) $((py + 2 + 22 + 11))
expect_log "menuPick Opt Beta"
expect_log "label Beta"
x wait-no-popup 3000

step "opened again, the option menu centres the chosen item on the button"
x click "$title" 60 32
popup_at
((py + 2 + 22 + 11 == 32)) || fail "menu top at $py: the chosen item is not centred on the button"

step "escape closes the menu without a pick"
x key Escape
x wait-no-popup 3000
expect_no_log "menuPick Opt Beta"

step "a click outside the menu closes it without a pick"
x click "$title" 60 32
popup_at
settle 0.4 # a release within 250 ms of the opening belongs to the opening click
x click "$title" 300 250
x wait-no-popup 3000
expect_no_log "menuPick Opt Beta"

step "the arrow keys move on from the item under the pointer and return picks"
# The menu opens with the chosen item, Beta, under the pointer, which arms it.
x click "$title" 60 32
popup_at
settle 0.3
x key Down Return
expect_log "menuPick Opt Gamma"
expect_log "label Gamma"
x wait-no-popup 3000

step "opened again after a pick by key, the option menu centres that item on the button"
x click "$title" 60 32
popup_at
((py + 2 + 44 + 11 == 32)) || fail "menu top at $py: Gamma is not centred on the button"
x key Escape
x wait-no-popup 3000
settle 0.6 # the next press is not a double click

step "a press, a drag onto an item and a release pick it"
x drag "$title" 60 32 60 $((32 - 44 + 11 - 11))
expect_log "menuPick Opt Alpha"
x wait-no-popup 3000

step "a drag across the items and off the menu picks nothing"
x drag "$title" 60 32 60 300
x wait-no-popup 3000
expect_no_log "menuPick Opt Gamma"

step "a pulldown menu opens below its button, left edges aligned"
x click "$title" 250 32
expect_log "mouseDown Pull 1"
popup_at
((px == 200 && py == 44)) || fail "pulldown menu at $px,$py, not below its button at 200,44"

step "a click on a pulldown item sends menuPick with it"
x click "$title" $((px + 10)) $((py + 2 + 22 + 11))
expect_log "menuPick Pull Save"
x wait-no-popup 3000
