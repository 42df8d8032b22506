# Needs setxkbmap, which gives the test's X server a keyboard with dead keys and a Compose key.
step "the stack opens"
expect_log "opened"

step "the keyboard gets dead keys and a Compose key"
setxkbmap -layout us -variant intl -option compose:ralt || fail "setxkbmap could not set the layout"
settle 0.5

step "a click focuses the field"
x click "$title" 100 40
settle
[[ $(count_pixels 22 22 270 36 000000 80) -le 40 ]] || fail "the field shows text before any is typed"

step "dead keys and Compose sequences type the composed characters, plain keys their own"
# code point the field gets | keys typed
while read -r code keys; do
    # shellcheck disable=SC2086
    x key $keys
    expect_log "keyDown $code"
done <<'TABLE'
233 dead_acute e
252 dead_diaeresis u
169 Multi_key o c
120 x
39 dead_acute space
TABLE
x key F12
expect_log "A=233 252 169 120 39 "
expect_pixels 22 22 270 36 000000 60 80
