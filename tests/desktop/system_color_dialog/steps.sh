# The colour dialog is the toolkit's own window beside the stack. A colour is made in its editor
# ("+" under the custom colours, then the hexadecimal entry) and selected; another dialog is
# cancelled with Escape.
step "the system's colour dialog is there"
expect_log "selectors true"
x click "$title" 100 100

step "while the dialog is open, a timer fires and the stack redraws"
x key c
x wait-window Colour 5000 >/dev/null
expect_log "red"
pixel_is 100 100 FF0000
settle 0.3

step "a colour made in the editor comes back and becomes the first custom colour"
# The editor's "+" sits under the two rows of basic colours and the two of custom colours.
x click Colour 36 213
settle 0.6
x click Colour 290 28
x key ctrl+a
x type "#336699"
x key Return
settle 0.3
read -r _ _ w h <<<"$(x wait-window Colour 5000)"
x click Colour $((w - 50)) $((h - 25))
expect_log "color:51,102,153:"
expect_log "customs:51,102,153:10,20,30:40,50,60"
x wait-gone Colour 5000
pixel_is 100 100 FF0000

step "a cancelled dialog gives Cancel and keeps the custom colours"
x key k
x wait-window Colour 5000 >/dev/null
settle 0.5
x key Escape
expect_log "color::Cancel"
expect_log "customs:51,102,153:10,20,30:40,50,60"
