# Needs xwininfo and xprop.

step "the stack opens"
expect_log "opened"
stack_window=$(window_of "$title") || fail "no window named $title"

step "each menu tells its kind and that it is the stack's"
# press at | types
while read -r bx by types; do
    x click "$title" "$bx" "$by"
    popup_at
    menu=$(shown_popup) || fail "no pop-up for the button at $bx,$by"
    popup_types_are "$menu" "${types//,/, }" "$stack_window"
    x key Escape
    x wait-no-popup 3000
done <<'TABLE'
70 32 _NET_WM_WINDOW_TYPE_DROPDOWN_MENU
190 32 _NET_WM_WINDOW_TYPE_POPUP_MENU
320 32 _NET_WM_WINDOW_TYPE_DROPDOWN_MENU
148 132 _NET_WM_WINDOW_TYPE_COMBO,_NET_WM_WINDOW_TYPE_DROPDOWN_MENU
TABLE

step "a control's tip tells it is a tip of the stack"
# Tips show in the window holding the keyboard focus.
x click "$title" 350 250
x move "$title" 240 210
x move "$title" 250 215
popup_at
tip=$(shown_popup) || fail "no tip shown"
popup_types_are "$tip" _NET_WM_WINDOW_TYPE_TOOLTIP "$stack_window"

step "a press where the pointer rests puts the tip away"
x down 1
x up 1
x wait-no-popup 3000
