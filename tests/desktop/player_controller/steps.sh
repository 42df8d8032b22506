step "the movie opens with the bar's rows in its height"
expect_log "opened 1000 136 136"

step "the bar stands under the picture: its button, its track and its thumb at the start"
# The card starts 8 rows down the window: the bar fills its rows 140 to 155 (the window's 148 to
# 163); the track runs from 40 to 176, the thumb 8 wide at its left.
pixel_is 26 156 202020 24
pixel_is 158 151 D4D4D4 24
pixel_is 158 155 808080 24
pixel_is 44 158 202020 24
pixel_is 158 68 0000FF 48

step "dragging the thumb to the track's middle moves the movie's time there"
x drag "$title" 44 158 108 158
expect_log "moved 500"
expect_log "released Movie"
pixel_is 108 158 202020 24
pixel_is 44 158 D4D4D4 24

step "a click on the button plays the movie from there to its end"
x click "$title" 28 156
expect_log "started"
expect_log "stopped Movie"
