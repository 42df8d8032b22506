// The icons a top-level window shows on the desktop: the big and small icons the program gives it
// (WM_SETICON), told to the window manager and taskbar as _NET_WM_ICON.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win32/include/zt_win32_window.h"

namespace zt_win32 {

// An icon's picture: top-down premultiplied 0xAARRGGBB words, and one byte a pixel of its mask (1
// where the mask leaves the pixel clear).
struct IconPicture
{
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
    std::vector<uint8_t> mask;
};

// The picture of a live icon made from bitmaps; false for a system cursor or a handle that is none.
bool IconPictureOf(HICON icon, IconPicture& r_picture);

// One picture as _NET_WM_ICON holds it: its width and height, then its pixels top-down as 0xAARRGGBB
// words whose colours are not premultiplied, one to a long as Xlib passes 32-bit items. A picture
// whose pixels carry no alpha at all takes its alpha from its mask. Empty for a picture without pixels.
std::vector<long> NetWmIconEntry(const IconPicture& picture);

// The whole _NET_WM_ICON value from the big and the small icon's entries: the big one, then the
// small one unless it is of the big one's size. Empty when neither has pixels.
std::vector<long> NetWmIconValue(const std::vector<long>& big, const std::vector<long>& small);

} // namespace zt_win32
