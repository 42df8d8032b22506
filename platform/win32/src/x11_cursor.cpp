// X cursors of the process's cursors. The system cursors are the desktop theme's cursors of their
// names (Xcursor reads the theme the user chose), else the cursor font's; a cursor made from a
// bitmap keeps its colours and alpha where the server takes ARGB cursors, and becomes a black and
// white one elsewhere.

#include "platform/win32/src/x11_cursor.h"

#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/cursorfont.h>

#include <algorithm>
#include <cstring>

#include "platform/win32/include/zt_win32_cursor.h"

namespace zt_win32 {
namespace {

struct NamedCursor
{
    uint32_t id;
    // The theme's names, most specific first, and the cursor font's shape.
    const char* names[3];
    unsigned int shape;
};
const NamedCursor kNamedCursors[] = {
    {IDC_ARROW_ID, {"default", "left_ptr", nullptr}, XC_left_ptr},
    {IDC_IBEAM_ID, {"text", "xterm", nullptr}, XC_xterm},
    {IDC_WAIT_ID, {"wait", "watch", nullptr}, XC_watch},
    {IDC_CROSS_ID, {"crosshair", "cross", nullptr}, XC_crosshair},
    {IDC_UPARROW_ID, {"sb_up_arrow", "up-arrow", nullptr}, XC_sb_up_arrow},
    {IDC_SIZE_ID, {"move", "fleur", nullptr}, XC_fleur},
    {IDC_SIZEALL_ID, {"all-scroll", "fleur", nullptr}, XC_fleur},
    {IDC_NO_ID, {"not-allowed", "crossed_circle", "X_cursor"}, XC_X_cursor},
    {IDC_HAND_ID, {"pointer", "hand2", nullptr}, XC_hand2},
    {IDC_APPSTARTING_ID, {"progress", "left_ptr_watch", nullptr}, XC_watch},
    {IDC_HELP_ID, {"help", "question_arrow", nullptr}, XC_question_arrow},
};

// Black where a pixel is dark, white where it is light, see-through where it is mostly clear.
unsigned long TwoColourCursor(Display* display, int32_t width, int32_t height,
                              const std::vector<uint32_t>& pixels, uint32_t hot_x, uint32_t hot_y)
{
    Window root = DefaultRootWindow(display);
    const int stride = (width + 7) / 8;
    std::vector<char> source(size_t(stride) * size_t(height)), mask(source.size());
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t pixel = pixels[size_t(y) * size_t(width) + size_t(x)];
            const uint32_t alpha = pixel >> 24;
            const uint32_t light = ((pixel >> 16) & 0xFF) * 3 + ((pixel >> 8) & 0xFF) * 6 + (pixel & 0xFF);
            // Premultiplied pixels: a colour is dark when it is under half of its alpha.
            const bool shown = alpha >= 128;
            const bool dark = light < alpha * 10 / 2;
            const char bit = char(1 << (x & 7));
            if (shown) mask[size_t(y) * size_t(stride) + size_t(x / 8)] |= bit;
            if (shown && dark) source[size_t(y) * size_t(stride) + size_t(x / 8)] |= bit;
        }
    Pixmap source_map =
        XCreateBitmapFromData(display, root, source.data(), unsigned(width), unsigned(height));
    Pixmap mask_map = XCreateBitmapFromData(display, root, mask.data(), unsigned(width), unsigned(height));
    XColor black{}, white{};
    white.red = white.green = white.blue = 0xFFFF;
    black.flags = white.flags = DoRed | DoGreen | DoBlue;
    const unsigned long cursor =
        XCreatePixmapCursor(display, source_map, mask_map, &black, &white, hot_x, hot_y);
    XFreePixmap(display, source_map);
    XFreePixmap(display, mask_map);
    return cursor;
}

} // namespace

unsigned long X11SystemCursor(Display* display, uint32_t id)
{
    for (const NamedCursor& entry : kNamedCursors) {
        if (entry.id != id) continue;
        for (const char* name : entry.names)
            if (name != nullptr)
                if (Cursor cursor = XcursorLibraryLoadCursor(display, name)) return cursor;
        return XCreateFontCursor(display, entry.shape);
    }
    return 0;
}

unsigned long X11ImageCursor(Display* display, int32_t width, int32_t height,
                             const std::vector<uint32_t>& pixels, uint32_t hot_x, uint32_t hot_y)
{
    if (width <= 0 || height <= 0 || pixels.size() < size_t(width) * size_t(height)) return 0;
    // The hot spot lies on the cursor, as the server requires.
    hot_x = std::min(hot_x, uint32_t(width - 1));
    hot_y = std::min(hot_y, uint32_t(height - 1));
    if (!XcursorSupportsARGB(display)) return TwoColourCursor(display, width, height, pixels, hot_x, hot_y);
    XcursorImage* image = XcursorImageCreate(width, height);
    if (image == nullptr) return TwoColourCursor(display, width, height, pixels, hot_x, hot_y);
    image->xhot = hot_x;
    image->yhot = hot_y;
    // Both are premultiplied 0xAARRGGBB words.
    std::memcpy(image->pixels, pixels.data(), size_t(width) * size_t(height) * sizeof(XcursorPixel));
    const Cursor cursor = XcursorImageLoadCursor(display, image);
    XcursorImageDestroy(image);
    return cursor;
}

} // namespace zt_win32
