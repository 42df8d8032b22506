# Needs xwininfo and xprop.
# window_of NAME: the X window whose name begins with NAME.
window_of() {
    local id i
    for i in $(seq 100); do
        id=$(xwininfo -root -tree | grep -F -- " \"$1" | head -n 1 | awk '{print $1}')
        [[ -n "$id" ]] && { echo "$id"; return 0; }
        sleep 0.05
    done
    return 1
}
# shown_popup: the X window of the topmost shown pop-up (an override-redirect window larger than
# 8 by 8, as zt_xdriver's wait-popup finds it).
shown_popup() {
    local id
    for id in $(xwininfo -root -children | awk '/^ +0x/ {print $1}' | tac); do
        xwininfo -id "$id" | awk '/Override Redirect State: yes/ {o=1} /Map State: IsViewable/ {v=1}
            /Width:/ {w=$2} /Height:/ {h=$2} END {exit !(o && v && (w > 8 || h > 8))}' &&
            { echo "$id"; return 0; }
    done
    return 1
}
# popup_types_are WINDOW TYPES BELONGS_TO: the pop-up's _NET_WM_WINDOW_TYPE is exactly TYPES and it
# is transient for BELONGS_TO.
popup_types_are() {
    local types transient
    types=$(xprop -id "$1" _NET_WM_WINDOW_TYPE | sed 's/.*= //')
    [[ "$types" == "$2" ]] || fail "the pop-up $1 has the types \"$types\", not \"$2\""
    transient=$(xprop -id "$1" WM_TRANSIENT_FOR)
    grep -q -F -- "window id # $3" <<<"$transient" || fail "the pop-up $1 is \"$transient\", not for $3"
}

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
