# The desktop asks for 144 dots an inch, as its settings put it in the root window's resources.
x set-root-property RESOURCE_MANAGER STRING "$(printf 'Xft.cursorSize:\t24\nXft.dpi:\t144\n')"
