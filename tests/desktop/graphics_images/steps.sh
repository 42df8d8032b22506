step "the stack is drawn and the PNG file gave its size"
expect_log "drawn 40x30"
settle 0.3

step "every filled style shows its fill and its pen"
for x in 50 120 190 330; do
    pixel_is $x 50 0000FF 8
done
pixel_is 21 50 FF0000 40
pixel_is 250 70 0000FF 8

step "a line shows its pen"
pixel_is 150 100 FF0000 40

step "a gradient runs from its first colour to its last"
pixel_is 24 140 FF0000 40
pixel_is 216 140 0000FF 40
pixel_not 120 140 FF0000 40

step "images show their PNG, JPEG and GIF files"
pixel_is 40 215 FF0000 8
pixel_is 100 215 00C000 16
pixel_is 160 215 0000FF 8
