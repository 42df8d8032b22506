// Cursors and icons: system cursors, cursors and icons made from bitmaps, and the cursor shown,
// which becomes an X cursor (x11_cursor.cpp) of every top-level window while a display is open.

#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "platform/win32/include/zt_win32_cursor.h"
#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/src/gdi_private.h"
#include "platform/win32/src/host.h"
#include "platform/win32/src/window_private.h"
#include "platform/win32/src/x11_cursor.h"
#include "platform/win32/src/x11_window_icon.h"

// A cursor or an icon. A system cursor has an identifier and no pixels.
struct ZtWin32Icon
{
    // Decides whether a hot spot is kept and what GetIconInfo reports; icons and cursors otherwise
    // share one kind of handle.
    bool icon = false;
    uint32_t system_id = 0;
    // Left at 0 for icons and system cursors.
    DWORD hot_x = 0, hot_y = 0;
    int32_t width = 0, height = 0;
    // Top-down 0xAARRGGBB words, and one byte per pixel of the mask (1 where the mask bit is set).
    std::vector<uint32_t> pixels;
    std::vector<uint8_t> mask;
    // The X cursor made on first show (0 until then, and always without a display).
    unsigned long x_cursor = 0;
};

namespace {

using namespace zt_win32;

// The system cursors there are.
const uint32_t kSystemCursors[] = {
    IDC_ARROW_ID,   IDC_IBEAM_ID, IDC_WAIT_ID, IDC_CROSS_ID,       IDC_UPARROW_ID, IDC_SIZE_ID,
    IDC_SIZEALL_ID, IDC_NO_ID,    IDC_HAND_ID, IDC_APPSTARTING_ID, IDC_HELP_ID,
};

// State shared by the cursor calls, guarded by lock. ShowOnDisplay takes the window lock while
// this one is held, so that order must be kept; the GDI lock is never taken together with this one
// here.
struct CursorState
{
    std::mutex lock;
    // Each valid handle, system cursors included. Objects that are not in the system list are
    // owned through this set and deleted by DestroyIcon.
    std::unordered_set<ZtWin32Icon*> live;
    // The system cursors, made on first load and kept for the run.
    std::vector<std::unique_ptr<ZtWin32Icon>> system;
    // Null means that no cursor is shown, and the windows then get the blank one.
    ZtWin32Icon* shown = nullptr;
    // The X cursor of "no cursor", made on first need.
    unsigned long x_blank = 0;
};

CursorState& Cursors()
{
    static CursorState s_state;
    return s_state;
}

// Looks the handle up by its pointer value before anything reads through it, so null or a foreign
// value gives null. The caller holds the cursor lock, and must keep it while using the result.
ZtWin32Icon* Live(HICON handle)
{
    auto* t_icon = reinterpret_cast<ZtWin32Icon*>(handle);
    return Cursors().live.count(t_icon) != 0 ? t_icon : nullptr;
}

// An image cursor is made from the colour words alone; the mask is not passed on.
unsigned long MakeXCursor(Display* display, const ZtWin32Icon& icon)
{
    if (icon.system_id != 0) return X11SystemCursor(display, icon.system_id);
    return X11ImageCursor(display, icon.width, icon.height, icon.pixels, icon.hot_x, icon.hot_y);
}

// Uses one bitmap with a single clear bit as both shape and mask. A clear mask bit draws nothing,
// so the pointer is invisible.
unsigned long BlankXCursor(Display* display)
{
    CursorState& t_state = Cursors();
    if (t_state.x_blank != 0) return t_state.x_blank;
    char t_bits[1] = {0};
    Pixmap t_map = XCreateBitmapFromData(display, DefaultRootWindow(display), t_bits, 1, 1);
    XColor t_black{};
    t_state.x_blank = XCreatePixmapCursor(display, t_map, t_map, &t_black, &t_black, 0, 0);
    // The cursor does not depend on the pixmap once it has been created.
    XFreePixmap(display, t_map);
    return t_state.x_blank;
}

// Defines the shown cursor on every top-level X window (cursor lock held).
void ShowOnDisplay(ZtWin32Icon* icon)
{
    // Without a display the callers still record which cursor is shown.
    Display* t_display = X11Display();
    if (t_display == nullptr) return;
    unsigned long t_cursor = 0;
    if (icon != nullptr) {
        if (icon->x_cursor == 0) icon->x_cursor = MakeXCursor(t_display, *icon);
        t_cursor = icon->x_cursor;
    }
    // Reached for "no cursor" and also when no X cursor could be made. Defining 0 on a window
    // would show its parent's cursor instead of hiding the pointer.
    if (t_cursor == 0) t_cursor = BlankXCursor(t_display);
    std::lock_guard<std::recursive_mutex> t_windows(Windows().lock);
    for (const auto& entry : Windows().windows)
        if (entry.second->x_window != 0) XDefineCursor(t_display, Window(entry.second->x_window), t_cursor);
    // Xlib queues requests, so without this the change could wait for later X traffic.
    XFlush(t_display);
}

// Copies a 32-bit bitmap's pixels (top-down) and size (GDI lock held).
bool CopyColour(HBITMAP bitmap, ZtWin32Icon& r_icon)
{
    BitmapRecord* t_record = GdiBitmap(bitmap);
    // Sizes below 1 are refused before the casts to size_t, where a negative one would become
    // huge.
    if (t_record == nullptr || t_record->width <= 0 || t_record->height <= 0) return false;
    r_icon.width = t_record->width;
    r_icon.height = t_record->height;
    r_icon.pixels.resize(size_t(r_icon.width) * size_t(r_icon.height));
    for (int32_t y = 0; y < r_icon.height; ++y)
        std::memcpy(&r_icon.pixels[size_t(y) * size_t(r_icon.width)], t_record->Row(y),
                    size_t(r_icon.width) * sizeof(uint32_t));
    return true;
}

// The mask's bits where it covers the icon; a missing or smaller mask leaves zeros (GDI lock held).
void CopyMask(HBITMAP bitmap, ZtWin32Icon& r_icon)
{
    // Sized from the icon, so CopyColour must have set width and height first.
    r_icon.mask.assign(size_t(r_icon.width) * size_t(r_icon.height), 0);
    auto* t_mask = dynamic_cast<MaskBitmapRecord*>(GdiObject(bitmap));
    if (t_mask == nullptr) return;
    // The leftmost pixel is the highest bit of its byte: x = 10 tests byte 1 with 0x80 >> 2 =
    // 0x20. Both loops stop at the smaller of the two sizes.
    for (int32_t y = 0; y < r_icon.height && y < t_mask->height; ++y)
        for (int32_t x = 0; x < r_icon.width && x < t_mask->width; ++x)
            if ((t_mask->Row(y)[x / 8] & (0x80 >> (x % 8))) != 0)
                r_icon.mask[size_t(y) * size_t(r_icon.width) + size_t(x)] = 1;
}

HBITMAP MakeMask(int width, int height)
{
    // BITMAPINFO has room for one colour only, and a one-bit bitmap needs two, so the header and
    // both colours are laid out together.
    struct
    {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } t_info{};
    t_info.header.biSize = sizeof(BITMAPINFOHEADER);
    t_info.header.biWidth = width;
    // A negative height asks for top-down rows, the order in which the icon's mask is kept.
    t_info.header.biHeight = -height;
    t_info.header.biPlanes = 1;
    t_info.header.biBitCount = 1;
    t_info.header.biCompression = BI_RGB;
    // Entry 0 stays black from the zero initialisation.
    t_info.colours[1] = RGBQUAD{255, 255, 255, 0};
    return CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&t_info), DIB_RGB_COLORS, nullptr,
                            nullptr, 0);
}

HBITMAP MakeColour(int width, int height, const uint32_t* pixels)
{
    BITMAPINFO t_info{};
    t_info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    t_info.bmiHeader.biWidth = width;
    t_info.bmiHeader.biHeight = -height;
    t_info.bmiHeader.biPlanes = 1;
    t_info.bmiHeader.biBitCount = 32;
    t_info.bmiHeader.biCompression = BI_RGB;
    void* t_bits = nullptr;
    HBITMAP t_bitmap = CreateDIBSection(nullptr, &t_info, DIB_RGB_COLORS, &t_bits, nullptr, 0);
    // One copy is enough because 32-bit rows need no padding and the negative height makes them
    // top-down, like the source. The source must hold width times height words.
    if (t_bitmap != nullptr && pixels != nullptr)
        std::memcpy(t_bits, pixels, size_t(width) * size_t(height) * sizeof(uint32_t));
    return t_bitmap;
}

} // namespace

// Loading the same identifier again returns the same handle, and the instance is ignored.
HCURSOR WINAPI LoadCursorW(HINSTANCE, LPCWSTR name)
{
    // The name is never read as text; its pointer value is the identifier.
    const uintptr_t t_id = reinterpret_cast<uintptr_t>(name);
    bool t_known = false;
    for (uint32_t id : kSystemCursors)
        t_known = t_known || id == t_id;
    if (!t_known) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    CursorState& t_state = Cursors();
    std::lock_guard<std::mutex> t_guard(t_state.lock);
    for (const auto& cursor : t_state.system)
        if (cursor->system_id == t_id) return reinterpret_cast<HCURSOR>(cursor.get());
    auto t_cursor = std::make_unique<ZtWin32Icon>();
    t_cursor->system_id = uint32_t(t_id);
    // Taken before the move empties t_cursor. The address stays valid when the vector grows, since
    // only the owning pointers are moved.
    ZtWin32Icon* t_result = t_cursor.get();
    t_state.system.push_back(std::move(t_cursor));
    t_state.live.insert(t_result);
    return reinterpret_cast<HCURSOR>(t_result);
}

// The cast is enough because LoadCursorW compares only the pointer's value and reads no
// characters.
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    return LoadCursorW(instance, reinterpret_cast<LPCWSTR>(name));
}

// The pixels and mask are copied, so the new handle does not depend on the caller's bitmaps
// afterwards. A usable colour bitmap is required, whereas a missing mask counts as all zeros.
HICON WINAPI CreateIconIndirect(const ICONINFO* info)
{
    if (info == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto t_icon = std::make_unique<ZtWin32Icon>();
    t_icon->icon = info->fIcon != FALSE;
    t_icon->hot_x = t_icon->icon ? 0 : info->xHotspot;
    t_icon->hot_y = t_icon->icon ? 0 : info->yHotspot;
    {
        // Scoped so that the GDI lock is released before the cursor lock is taken.
        std::lock_guard<std::mutex> t_gdi(GdiLock());
        if (!CopyColour(info->hbmColor, *t_icon)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        CopyMask(info->hbmMask, *t_icon);
    }
    // From here the live set holds the only pointer to the object until DestroyIcon deletes it.
    ZtWin32Icon* t_result = t_icon.release();
    std::lock_guard<std::mutex> t_guard(Cursors().lock);
    Cursors().live.insert(t_result);
    return reinterpret_cast<HICON>(t_result);
}

BOOL WINAPI DestroyIcon(HICON icon)
{
    CursorState& t_state = Cursors();
    std::lock_guard<std::mutex> t_guard(t_state.lock);
    ZtWin32Icon* t_icon = Live(icon);
    if (t_icon == nullptr) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return FALSE;
    }
    // The system cursors are shared for the whole run.
    if (t_icon->system_id != 0) return TRUE;
    // The windows are switched to the blank cursor first, so that shown never points to a deleted
    // object.
    if (t_state.shown == t_icon) {
        t_state.shown = nullptr;
        ShowOnDisplay(nullptr);
    }
    // The X cursor exists only if this one has been shown, and it can be freed only while the
    // display is open.
    if (t_icon->x_cursor != 0)
        if (Display* t_display = X11Display()) XFreeCursor(t_display, Cursor(t_icon->x_cursor));
    t_state.live.erase(t_icon);
    delete t_icon;
    return TRUE;
}

BOOL WINAPI DestroyCursor(HCURSOR cursor)
{
    return DestroyIcon(ZtWin32IconOfCursor(cursor));
}

// Hands out copies, so the caller needs no lock and is not affected by a later DestroyIcon. System
// cursors have no pixels and give false, with r_picture left unchanged.
bool zt_win32::IconPictureOf(HICON icon, IconPicture& r_picture)
{
    std::lock_guard<std::mutex> t_guard(Cursors().lock);
    const ZtWin32Icon* t_icon = Live(icon);
    if (t_icon == nullptr || t_icon->system_id != 0 || t_icon->pixels.empty()) return false;
    r_picture.width = t_icon->width;
    r_picture.height = t_icon->height;
    r_picture.pixels = t_icon->pixels;
    r_picture.mask = t_icon->mask;
    return true;
}

// Makes two new bitmaps on each call, which the caller must delete. A system cursor succeeds with
// null bitmaps and a hot spot of 0, 0.
BOOL WINAPI GetIconInfo(HICON icon, PICONINFO info)
{
    if (info == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A private copy lets the cursor lock go before the bitmaps are made and the GDI lock is
    // taken. The X cursor is left out, as it stays with the original.
    ZtWin32Icon t_copy;
    {
        std::lock_guard<std::mutex> t_guard(Cursors().lock);
        ZtWin32Icon* t_icon = Live(icon);
        if (t_icon == nullptr) {
            SetLastError(ERROR_INVALID_CURSOR_HANDLE);
            return FALSE;
        }
        t_copy.icon = t_icon->icon;
        t_copy.system_id = t_icon->system_id;
        t_copy.hot_x = t_icon->hot_x;
        t_copy.hot_y = t_icon->hot_y;
        t_copy.width = t_icon->width;
        t_copy.height = t_icon->height;
        t_copy.pixels = t_icon->pixels;
        t_copy.mask = t_icon->mask;
    }
    *info = ICONINFO{t_copy.icon ? TRUE : FALSE, t_copy.hot_x, t_copy.hot_y, nullptr, nullptr};
    if (t_copy.system_id != 0) return TRUE;
    info->hbmColor = MakeColour(t_copy.width, t_copy.height, t_copy.pixels.data());
    info->hbmMask = MakeMask(t_copy.width, t_copy.height);
    // Either both bitmaps are returned or neither, so a failed call leaves the caller nothing to
    // delete.
    if (info->hbmColor == nullptr || info->hbmMask == nullptr) {
        if (info->hbmColor != nullptr) DeleteObject(info->hbmColor);
        if (info->hbmMask != nullptr) DeleteObject(info->hbmMask);
        info->hbmColor = info->hbmMask = nullptr;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    std::lock_guard<std::mutex> t_gdi(GdiLock());
    auto* t_mask = dynamic_cast<MaskBitmapRecord*>(GdiObject(info->hbmMask));
    // The reverse of CopyMask: a set byte at x = 10 sets bit 0x20 in byte 1 of the row.
    for (int32_t y = 0; y < t_copy.height; ++y)
        for (int32_t x = 0; x < t_copy.width; ++x)
            if (t_copy.mask[size_t(y) * size_t(t_copy.width) + size_t(x)] != 0)
                t_mask->Row(y)[x / 8] |= uint8_t(0x80 >> (x % 8));
    return TRUE;
}

// A handle that is not live counts as null and hides the cursor. The result is the cursor shown
// before, or null if there was none.
HCURSOR WINAPI SetCursor(HCURSOR cursor)
{
    CursorState& t_state = Cursors();
    std::lock_guard<std::mutex> t_guard(t_state.lock);
    ZtWin32Icon* t_before = t_state.shown;
    ZtWin32Icon* t_icon = Live(ZtWin32IconOfCursor(cursor));
    // Setting the cursor that is already shown sends nothing to the X server.
    if (t_icon != t_before) {
        t_state.shown = t_icon;
        ShowOnDisplay(t_icon);
    }
    return reinterpret_cast<HCURSOR>(t_before);
}

// Null while no cursor is shown.
HCURSOR WINAPI GetCursor(void)
{
    std::lock_guard<std::mutex> t_guard(Cursors().lock);
    return reinterpret_cast<HCURSOR>(Cursors().shown);
}
