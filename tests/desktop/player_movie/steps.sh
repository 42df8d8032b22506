step "the movie opens with its length and size"
expect_log "opened 1000 160"

step "a click on the button plays the movie: its callback, then its end"
x click "$title" 240 35
expect_log "halfway 500"
expect_log "stopped Movie"
settle 0.3

step "the last frame's colour bars are drawn in the player's rectangle"
# White, yellow, cyan, green, magenta, red and blue, a seventh of the width each, in the top part.
pixel_is 30 50 FFFFFF 48
pixel_is 53 50 FFFF00 48
pixel_is 76 50 00FFFF 48
pixel_is 99 50 00FF00 48
pixel_is 122 50 FF00FF 48
pixel_is 145 50 FF0000 48
pixel_is 168 50 0000FF 48

step "nothing of the picture outside the rectangle"
pixel_not 190 100 FF0000 48
