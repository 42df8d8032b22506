# The page setup and print dialogs are the toolkit's own windows beside the stack. In the page setup
# the landscape button is clicked and A4 chosen from the paper list (letter, legal, A4, in the
# toolkit's order); in the print dialog the toolkit's printer into a file, and pages 2 to 3.
step "the system's print dialogs are there, with the page printer's letter paper"
expect_log "selectors true Page Printer"
expect_log "before:612,792:portrait"
x click "$title" 100 100

step "landscape A4 comes back as the printer's paper and orientation"
x key p
x wait-window "Page Setup" 5000 >/dev/null
settle 0.5
x click "Page Setup" 112 170
x click "Page Setup" 262 82
settle 0.6
x key Down
x key Down
x key Down
settle 0.2
x key Return
settle 0.5
x click "Page Setup" 386 206
expect_log "page:::595,842:landscape:true"
x wait-gone "Page Setup" 5000

step "a cancelled page setup leaves the settings as they were"
x key p
x wait-window "Page Setup" 5000 >/dev/null
settle 0.5
x click "Page Setup" 112 140
settle 0.2
x key Escape
expect_log "page:cancel:Cancel:595,842:landscape:true"

step "a cancelled print dialog leaves the printer as it was"
x key r
x wait-window Print 5000 >/dev/null
settle 0.5
x key Escape
expect_log "printer:cancel:Cancel:Page Printer:all:device"
x wait-gone Print 5000

step "pages 2 to 3 printed into a file"
x key r
x wait-window Print 5000 >/dev/null
# The toolkit lists its printers a moment after the dialog shows.
settle 1.5
x click Print 83 86
settle 0.5
x click Print 36 427
x click Print 190 427
x type 2-3
settle 0.3
x click Print 580 486
expect_log "printer:::Page Printer:2-3:file:"
