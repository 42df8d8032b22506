# The stack (100,100 to 500,400) opens the 200 by 120 stack "Sheet" as its sheet on the key s.
# Needs xwininfo and xprop, which read what the windows tell a window manager.

step "the stack opens"
expect_log "openStack sheet_stack 1"
read -r sx sy sw sh <<<"$(x wait-window "$title" 5000)"
x click "$title" 200 200
expect_log "mouseUp sheet_stack card id 1002"

step "a sheet opens in a window of its own, centred on the stack's window, and the script waits"
x key s
expect_log "opening"
expect_log "openStack Sheet 6"
read -r dx dy dw dh <<<"$(x wait-window Sheet 5000)"
((dw == 200 && dh == 120)) || fail "the sheet window is $dw by $dh"
((dx == sx + (sw - dw) / 2 && dy == sy + (sh - dh) / 2)) ||
    fail "the sheet is at $dx,$dy, not centred on the stack's window at $sx,$sy ${sw}x$sh"
expect_no_log "sheet closed"

step "the sheet tells the window manager it is a modal dialog of the stack's window"
stack_window=$(xwininfo -root -tree | grep -F -- " \"$title" | head -n 1 | awk '{print $1}')
sheet_window=$(xwininfo -root -tree | grep -F -- ' "Sheet' | head -n 1 | awk '{print $1}')
[[ -n "$stack_window" && -n "$sheet_window" ]] || fail "no X windows for the stack and the sheet"
xprop -id "$sheet_window" WM_TRANSIENT_FOR | grep -q -F -- "$stack_window" || fail "the sheet is not the stack's"
xprop -id "$sheet_window" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL || fail "the sheet is not modal"
xprop -id "$sheet_window" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DIALOG || fail "the sheet is no dialog"

step "the sheet draws its button"
(($("$driver" count-pixels Sheet 60 45 80 20 000000 60) > 10)) || fail "the button's name is not drawn"

step "the stack below takes no clicks while the sheet is open"
x click "$title" 50 250
expect_no_log "mouseUp sheet_stack card id 1002"

step "a click on the sheet's button closes it; the script goes on"
x click Sheet 100 55
expect_log "mouseUp Sheet Done"
expect_log "sheet closed"
x wait-gone Sheet 5000

step "the stack below takes clicks again"
settle 0.5
x click "$title" 200 200
expect_log "mouseUp sheet_stack card id 1002"
