# Needs xwininfo and xprop, which read what the windows tell a window manager.
# has_property WINDOW PROPERTY TEXT: xprop shows PROPERTY of the window holding TEXT.
has_property() {
    local shown
    shown=$(xprop -id "$1" "$2")
    grep -q -F -- "$3" <<<"$shown" || fail "$2 of $1 is \"$shown\", not holding \"$3\""
}

step "the stack window tells its class, its process and that it is an ordinary window"
expect_log "opened"
stack_window=$(window_of "$title") || fail "no window named $title"
has_property "$stack_window" WM_CLASS '"project", "Project"'
has_property "$stack_window" _NET_WM_PID "= $engine_pid"
has_property "$stack_window" _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_NORMAL
has_property "$stack_window" _NET_WM_NAME "= \"$title"

step "the stack window tells the size limits the stack sets"
has_property "$stack_window" WM_NORMAL_HINTS "program specified minimum size: 200 by 150"
has_property "$stack_window" WM_NORMAL_HINTS "program specified maximum size: 800 by 600"

step "the stack window answers the window manager's ping"
[[ $(x ping "$title") == pong ]] || fail "no answer to the ping"

step "the stack window's frame has every part, a title-only stack's only a title and a border"
# _MOTIF_WM_HINTS: flags, functions, decorations
has_property "$stack_window" _MOTIF_WM_HINTS "= 0x3, 0x3e, 0x7e, 0x0, 0x0"
x click "$title" 70 135
expect_log "plain shown"
x wait-window Plain >/dev/null
plain_window=$(window_of Plain) || fail "no window of the title-only stack"
has_property "$plain_window" _MOTIF_WM_HINTS "= 0x3, 0x4, 0xa, 0x0, 0x0"
x click "$title" 70 185
expect_log "plain closed"
x wait-gone Plain

step "a palette is a utility window belonging to the stack"
x click "$title" 70 35
expect_log "palette shown"
x wait-window Floater >/dev/null
palette_window=$(window_of Floater) || fail "no palette window"
has_property "$palette_window" _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_UTILITY
has_property "$palette_window" WM_TRANSIENT_FOR "$stack_window"
has_property "$palette_window" _NET_WM_STATE _NET_WM_STATE_SKIP_TASKBAR

step "a modal dialog is a modal dialog belonging to the stack"
x click "$title" 70 85
expect_log "modal opening"
x wait-window Asker >/dev/null
dialog_window=$(window_of Asker) || fail "no dialog window"
has_property "$dialog_window" _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_DIALOG
has_property "$dialog_window" _NET_WM_STATE _NET_WM_STATE_MODAL
has_property "$dialog_window" WM_TRANSIENT_FOR "$stack_window"
