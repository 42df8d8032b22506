step "the stack opens"
expect_log "openStack modal_dialog 1"
x click "$title" 200 200
expect_log "mouseUp modal_dialog card id 1002"

step "a modal dialog opens in a window of its own and the script waits"
x key d
expect_log "opening"
expect_log "openStack Dialog 5"
geometry=$(x wait-window Dialog 5000)
read -r dx dy dw dh <<<"$geometry"
((dw == 200 && dh == 100)) || fail "the dialog window is $dw by $dh"
expect_no_log "dialog closed"

step "the stack below takes no clicks while the dialog is open"
x click "$title" 50 250
expect_no_log "mouseDown modal_dialog"

step "a click on the dialog's button is delivered and closes it; the script goes on"
x click Dialog 70 35
expect_log "mouseUp Dialog Done"
expect_log "dialog closed"
x wait-gone Dialog 5000

step "the stack below takes clicks again"
x click "$title" 200 200
expect_log "mouseUp modal_dialog card id 1002"
