// X cursors of the process's cursors: the desktop theme's named cursors for the system ones, and
// full-colour cursors with alpha for those made from bitmaps.
#pragma once

#include <cstdint>
#include <vector>

struct _XDisplay;

namespace zt_win32 {

// The X cursor of a system cursor (its IDC_ identifier): the theme's cursor of that name, else the
// cursor font's. 0 for an identifier without one.
unsigned long X11SystemCursor(::_XDisplay* display, uint32_t id);
// The X cursor of `width` by `height` premultiplied 0xAARRGGBB pixels, top-down, with its hot
// spot: in colour with its alpha where the server shows such cursors, else in black and white.
unsigned long X11ImageCursor(::_XDisplay* display, int32_t width, int32_t height,
                             const std::vector<uint32_t>& pixels, uint32_t hot_x, uint32_t hot_y);

} // namespace zt_win32
