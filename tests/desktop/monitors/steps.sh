# The monitors are the server's (RandR), set by setup.sh and changed here through zt_xdriver.
step "the stack opens and lists the main monitor first"
expect_log "opened"
expect_log "rects 512,0,1024,768|0,0,512,768"
expect_log "working 512,0,1024,740|0,0,512,740"
expect_log "main 512,0,1024,768"

step "a monitor added while the engine runs is listed"
x set-monitor Top 0 768 1024 256
expect_log "desktopChanged"
expect_log "rects 512,0,1024,768|0,0,512,768|0,768,1024,1024"

step "a new working area is seen"
x set-root-property _NET_WORKAREA CARDINAL 0 20 1024 748
expect_log "desktopChanged"
expect_log "working 512,20,1024,768|0,20,512,768|0,768,1024,1024"
