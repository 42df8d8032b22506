step "the stack is drawn"
expect_log "drawn"
settle 0.3

step "a push button's name is drawn on its face"
n=$(count_pixels 210 25 80 20 000000 96)
(( n > 20 )) || fail "only $n dark pixels on the button's face"

step "a button's label is drawn in place of its name"
n=$(count_pixels 315 25 70 20 000000 96)
(( n > 20 )) || fail "only $n dark pixels on the labelled button"

step "checkbox and radio button texts are drawn beside their boxes"
n=$(count_pixels 218 62 40 16 000000 96)
(( n > 10 )) || fail "only $n dark pixels beside the check box"
n=$(count_pixels 218 92 40 16 000000 96)
(( n > 10 )) || fail "only $n dark pixels beside the radio button"

step "a disabled button's name is drawn grey"
n=$(count_pixels 320 65 60 20 000000 40)
(( n == 0 )) || fail "$n black pixels on the disabled button"
n=$(count_pixels 320 65 60 20 A0A0A0 40)
(( n > 10 )) || fail "only $n grey pixels on the disabled button"

step "a field's frame is drawn along its whole edge"
pixel_not 70 21 FFFFFF 8
pixel_not 21 40 FFFFFF 8
pixel_not 70 58 FFFFFF 8

step "a list's hilited line is filled with the selection colour and its text stays whole"
pixel_is 100 166 3399FF 16
n=$(count_pixels 22 160 40 14 FFFFFF 40)
(( n > 10 )) || fail "the hilited line's text is not drawn light on the band ($n pixels)"

step "a scrollbar's track is not black"
pixel_not 160 120 000000 60

step "a filled graphic shows its fill"
pixel_is 250 190 FF0000 8

step "the window as a whole"
matches_reference controls 24
