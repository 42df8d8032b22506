// A top-level window's icons as the desktop shows them: the pictures of its big and small icons as
// _NET_WM_ICON, several sizes in one property, set again whenever the program gives an icon.

#include "platform/win32/src/x11_window_icon.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>

#include "platform/win32/src/host.h"
#include "platform/win32/src/window_private.h"

namespace zt_win32 {

std::vector<long> NetWmIconEntry(const IconPicture& picture)
{
    const size_t count = size_t(std::max(picture.width, 0)) * size_t(std::max(picture.height, 0));
    if (count == 0 || picture.pixels.size() < count) return {};
    bool has_alpha = false;
    for (size_t i = 0; i < count && !has_alpha; ++i)
        has_alpha = (picture.pixels[i] >> 24) != 0;
    std::vector<long> entry;
    entry.reserve(count + 2);
    entry.push_back(picture.width);
    entry.push_back(picture.height);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t pixel = picture.pixels[i];
        if (!has_alpha) {
            // A picture without alpha is opaque where its mask does not clear it.
            const bool clear = i < picture.mask.size() && picture.mask[i] != 0;
            entry.push_back(clear ? 0L : long(0xFF000000u | (pixel & 0xFFFFFFu)));
            continue;
        }
        const uint32_t alpha = pixel >> 24;
        if (alpha == 0) {
            entry.push_back(0);
            continue;
        }
        // Undo the premultiplication, rounding; a channel above its alpha is as bright as it gets.
        uint32_t out = alpha << 24;
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t channel = (pixel >> shift) & 0xFF;
            out |= std::min<uint32_t>((channel * 255 + alpha / 2) / alpha, 255) << shift;
        }
        entry.push_back(long(out));
    }
    return entry;
}

std::vector<long> NetWmIconValue(const std::vector<long>& big, const std::vector<long>& small)
{
    std::vector<long> value = big;
    const bool same_size = big.size() >= 2 && small.size() >= 2 && big[0] == small[0] && big[1] == small[1];
    if (!same_size) value.insert(value.end(), small.begin(), small.end());
    return value;
}

void X11SetIcon(WindowRecord& record)
{
    Display* display = X11Display();
    if (display == nullptr || record.x_window == 0) return;
    const Atom property = XInternAtom(display, "_NET_WM_ICON", False);
    const std::vector<long> value = NetWmIconValue(record.x_icon_big, record.x_icon_small);
    if (value.empty())
        XDeleteProperty(display, Window(record.x_window), property);
    else
        XChangeProperty(display, Window(record.x_window), property, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(value.data()), int(value.size()));
    XFlush(display);
}

} // namespace zt_win32
