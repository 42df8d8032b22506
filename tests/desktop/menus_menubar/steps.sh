# The menu bar "Bar": the pulldowns "File" (0,0 to 60,22: New/N, Save/S, Close/W) and "Help";
# the popup button "Pop" (200,150 to 300,180: One, Two). Items are 22 pixels high inside a 2-pixel
# border.

step "the stack opens with its menu bar"
expect_log "opened Bar"

step "a press on a menu bar item opens its menu below it; a release over an item picks it"
x move "$title" 30 11
x down 1
settle 0.3
popup_at
((px == 0 && py == 22)) || fail "the File menu is at $px,$py"
# Across the first item onto the second: the item under the release is the one picked.
x move "$title" $((px + 20)) $((py + 2 + 11))
x move "$title" $((px + 20)) $((py + 2 + 22 + 11))
settle 0.2
x up 1
expect_log "menuPick File Save"
x wait-no-popup 3000

step "an item's keyboard shortcut picks it"
x click "$title" 200 250
x key ctrl+w
expect_log "menuPick File Close"

step "a popup button opens its menu at the pointer"
x move "$title" 220 160
x down 1
settle 0.3
popup_at
((px == 220 && py == 160)) || fail "the popup menu is at $px,$py, not at the pointer"

step "releasing over its second item picks it"
x move "$title" 240 $((py + 2 + 11))
x move "$title" 240 $((py + 2 + 22 + 11))
settle 0.2
x up 1
expect_log "menuPick Pop Two"
x wait-no-popup 3000

step "a click on the popup button leaves the menu open; a click on an item picks it"
x click "$title" 220 160
popup_at
x click "$title" 240 $((py + 2 + 11))
expect_log "menuPick Pop One"
x wait-no-popup 3000

step "a plain click on a menu bar item just after the pointer came onto it leaves its menu open"
x move-root 900 700
settle 0.3
x click "$title" 92 11
popup_at
((px == 60 && py == 22)) || fail "the Help menu is at $px,$py"
x wait-popup "$title" 500 >/dev/null
settle 0.5
x wait-popup "$title" 500 >/dev/null

step "a click on its item picks it"
x click "$title" $((px + 20)) $((py + 2 + 11))
expect_log "menuPick Help About"
x wait-no-popup 3000
