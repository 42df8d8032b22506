# setup.sh gives the desktop's resources Xft.dpi 144 before the engine starts.
step "the stack opens at the desktop's scale"
expect_log "opened"
expect_log "scales 1.5 1.5 true"
expect_log "rect 100,100,200,180"

step "its window is 150 by 120 pixels, filled to its edges"
read -r _ _ width height <<<"$(x wait-window "$title")"
[[ "$width" == 150 && "$height" == 120 ]] || fail "the window is $width by $height pixels"
pixel_is 6 6 FF0000
pixel_is 143 113 FF0000
