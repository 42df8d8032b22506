# Two monitors side by side, the right one the main one, and a working area that leaves out a
# panel along the screen's bottom, as a window manager publishes it.
x set-monitor Left 0 0 512 768 output
x set-monitor Right 512 0 512 768 primary
x set-root-property _NET_WORKAREA CARDINAL 0 0 1024 740
