step "the stack opens and its timer runs"
expect_log "opened"
expect_log "heartbeat 5" 5

step "a letter on the card: rawKeyDown, keyDown, keyUp and rawKeyUp"
x key a
expect_log "rawKeyDown 97 card id 1002"
expect_log "keyDown a up"
expect_log "rawKeyUp 97"
x key shift+b
expect_log "keyDown B down"
expect_log "keyUp B"

step "arrows, Return, keypad Enter, Tab and function keys on the card"
x key Left
expect_log "rawKeyDown 65361 card id 1002"
expect_log "arrowKey left up"
x key shift+Down
expect_log "arrowKey down down"
x key Return
expect_log "returnKey"
x key KP_Enter
expect_log "enterKey"
x key F3
expect_log "functionKey 3 up"
x key shift+F5
expect_log "functionKey 5 down"

step "control and alt keys with the modifier functions"
x key ctrl+k
expect_log "commandKeyDown k down up up"
x key alt+k
expect_log "optionKeyDown k down up"
expect_log "keyUp k"

step "Tab on the card focuses the field once it is traversable"
x key F9
expect_log "functionKey 9 up"
x key Tab
expect_log "tabKey card id 1002"

step "Return and keypad Enter in the field"
x type "ab"
expect_log "rawKeyDown 98 F"
expect_log "keyDown b up"
x key Return
expect_log "rawKeyDown 65293 F"
expect_log "returnInField F"
x key KP_Enter
expect_log "enterInField F"
x type "c"
x key F12
expect_log "F=ab"
expect_log ""
expect_log "c"

expect_log "the timer ran while typing"
