// Notification-area icons on the X desktop. Each icon is a small X window of its own, docked into
// the tray that owns the screen's _NET_SYSTEM_TRAY_S selection (a SYSTEM_TRAY_REQUEST_DOCK
// message; the tray embeds it through XEmbed), now or when a tray starts later (its MANAGER
// notice on the root window). The window shows the icon's picture scaled to its size over white,
// and its button presses and releases come to the icon's window as its callback message. While
// the pointer is over an icon with a tool tip, the tip shows in a pop-up window below it.

#include "platform/win32/src/x11_status_icon.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/include/zt_win32_cursor.h"
#include "platform/win32/include/zt_win32_display.h"
#include "platform/win32/include/zt_win32_fonts.h"
#include "platform/win32/include/zt_win32_gdi.h"
#include "platform/win32/src/gdi_private.h"
#include "platform/win32/src/host.h"
#include "platform/win32/src/window_private.h"

namespace zt_win32 {
namespace {

struct TrayIcon
{
    Window x_window = 0;
    UINT callback = 0;
    // The picture: premultiplied 0xAARRGGBB words, top-down.
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
    std::u16string tip;
};

// The tip's pop-up window (made with the first icon) and the text it shows. The X events that
// show and hide it post to it, and it places and draws itself as its messages come.
HWND g_tip_window = nullptr;
std::u16string g_tip_text;
// The icon's X window the tip shows for: the window the tip belongs to.
Window g_tip_for = 0;
constexpr UINT kShowTip = WM_USER + 1, kHideTip = WM_USER + 2;
constexpr int kTipPadding = 4;

HFONT TipFont()
{
    static HFONT s_font = nullptr;
    if (s_font == nullptr) {
        LOGFONTW face{};
        face.lfHeight = -12;
        face.lfWeight = 400;
        const char16_t kFace[] = u"Sans";
        std::copy(std::begin(kFace), std::end(kFace), reinterpret_cast<char16_t*>(face.lfFaceName));
        s_font = CreateFontIndirectW(&face);
    }
    return s_font;
}

LRESULT WINAPI TipProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case kShowTip: {
        std::u16string text;
        Window belongs_to = 0;
        {
            std::lock_guard<std::recursive_mutex> lock(Windows().lock);
            text = g_tip_text;
            belongs_to = g_tip_for;
        }
        if (text.empty()) return 0;
        X11MarkPopup(window, X11PopupType::kTooltip, belongs_to);
        SIZE size{0, 0};
        if (HDC measure = CreateCompatibleDC(nullptr)) {
            HGDIOBJ old_font = SelectObject(measure, TipFont());
            GetTextExtentPoint32W(measure, reinterpret_cast<LPCWSTR>(text.c_str()), int(text.size()), &size);
            SelectObject(measure, old_font);
            DeleteDC(measure);
        }
        const int width = int(size.cx) + 2 * kTipPadding, height = int(size.cy) + 2 * kTipPadding;
        // Below the icon, or above it when the screen ends first; within the screen's width.
        int x = GET_X_LPARAM(lparam), y = GET_Y_LPARAM(lparam) + int(wparam);
        if (y + height > GetSystemMetrics(SM_CYSCREEN)) y = GET_Y_LPARAM(lparam) - height;
        x = std::max(0, std::min(x, GetSystemMetrics(SM_CXSCREEN) - width));
        SetWindowPos(window, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    }
    case kHideTip:
        ShowWindow(window, SW_HIDE);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        if (dc == nullptr) return 0;
        std::u16string text;
        {
            std::lock_guard<std::recursive_mutex> lock(Windows().lock);
            text = g_tip_text;
        }
        RECT all;
        GetClientRect(window, &all);
        HBRUSH edge = CreateSolidBrush(GetSysColor(COLOR_INFOTEXT)),
               back = CreateSolidBrush(GetSysColor(COLOR_INFOBK));
        FillRect(dc, &all, edge);
        RECT inside{1, 1, all.right - 1, all.bottom - 1};
        FillRect(dc, &inside, back);
        HGDIOBJ old_font = SelectObject(dc, TipFont());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
        TextOutW(dc, kTipPadding, kTipPadding, reinterpret_cast<LPCWSTR>(text.c_str()), int(text.size()));
        SelectObject(dc, old_font);
        DeleteObject(edge);
        DeleteObject(back);
        EndPaint(window, &paint);
        return 0;
    }
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

void MakeTipWindow()
{
    if (g_tip_window != nullptr) return;
    static const char16_t kClass[] = u"ZtHostStatusTip";
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = TipProcedure;
    window_class.lpszClassName = reinterpret_cast<LPCWSTR>(kClass);
    RegisterClassExW(&window_class);
    g_tip_window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, reinterpret_cast<LPCWSTR>(kClass),
                                   nullptr, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
}

std::map<std::pair<HWND, UINT>, TrayIcon>& TrayIcons()
{
    static std::map<std::pair<HWND, UINT>, TrayIcon> s_icons;
    return s_icons;
}

Atom TraySelection(Display* display)
{
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(display));
    return XInternAtom(display, name.c_str(), False);
}

// Asks the tray, if one runs, to take the icon's window.
void Dock(Display* display, const TrayIcon& icon)
{
    const Window tray = XGetSelectionOwner(display, TraySelection(display));
    if (tray == None) return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = tray;
    event.xclient.message_type = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 0; // SYSTEM_TRAY_REQUEST_DOCK
    event.xclient.data.l[2] = long(icon.x_window);
    XSendEvent(display, tray, False, NoEventMask, &event);
    XFlush(display);
}

// The picture of an icon (premultiplied words); false for one without pixels.
bool PictureOf(HICON picture, TrayIcon& r_icon)
{
    ICONINFO info{};
    if (picture == nullptr || !GetIconInfo(picture, &info)) return false;
    bool taken = false;
    {
        std::lock_guard<std::mutex> gdi(GdiLock());
        if (BitmapRecord* bitmap = GdiBitmap(info.hbmColor); bitmap != nullptr && bitmap->width > 0) {
            r_icon.width = bitmap->width;
            r_icon.height = bitmap->height;
            r_icon.pixels.resize(size_t(bitmap->width) * size_t(bitmap->height));
            for (int32_t y = 0; y < bitmap->height; ++y)
                std::copy_n(bitmap->Row(y), bitmap->width, &r_icon.pixels[size_t(y) * size_t(bitmap->width)]);
            taken = true;
        }
    }
    if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
    if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
    return taken;
}

// Draws the picture over the whole window, scaled to it, over white.
void Draw(Display* display, const TrayIcon& icon)
{
    XWindowAttributes attributes;
    if (icon.pixels.empty() || XGetWindowAttributes(display, icon.x_window, &attributes) == 0) return;
    if (attributes.depth != 24 && attributes.depth != 32) return;
    const int width = std::max(attributes.width, 1), height = std::max(attributes.height, 1);
    std::vector<uint32_t> shown(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = icon.pixels[size_t(y * icon.height / height) * size_t(icon.width) +
                                               size_t(x * icon.width / width)];
            const uint32_t clear = 255 - (pixel >> 24);
            uint32_t out = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t channel = ((pixel >> shift) & 0xFF) + clear;
                out |= std::min<uint32_t>(channel, 255) << shift;
            }
            shown[size_t(y) * size_t(width) + size_t(x)] = out;
        }
    XImage image{};
    image.width = width;
    image.height = height;
    image.format = ZPixmap;
    image.data = reinterpret_cast<char*>(shown.data());
    image.byte_order = LSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = LSBFirst;
    image.bitmap_pad = 32;
    image.depth = attributes.depth;
    image.bytes_per_line = width * 4;
    image.bits_per_pixel = 32;
    image.red_mask = 0xFF0000;
    image.green_mask = 0xFF00;
    image.blue_mask = 0xFF;
    if (XInitImage(&image) == 0) return;
    GC gc = XCreateGC(display, icon.x_window, 0, nullptr);
    XPutImage(display, icon.x_window, gc, &image, 0, 0, 0, 0, unsigned(width), unsigned(height));
    XFreeGC(display, gc);
    XFlush(display);
}

} // namespace

void X11StatusIconShow(HWND window, UINT id, HICON picture, UINT callback, const char16_t* tip)
{
    Display* display = X11Display();
    if (display == nullptr) return;
    std::lock_guard<std::recursive_mutex> lock(Windows().lock);
    MakeTipWindow();
    TrayIcon& icon = TrayIcons()[std::make_pair(window, id)];
    icon.callback = callback;
    icon.tip = tip != nullptr ? tip : u"";
    if (picture != nullptr) PictureOf(picture, icon);
    if (icon.x_window != 0) {
        Draw(display, icon);
        return;
    }
    XSetWindowAttributes attributes{};
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask |
                            EnterWindowMask | LeaveWindowMask;
    attributes.background_pixel = WhitePixel(display, DefaultScreen(display));
    icon.x_window = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 24, 24, 0, CopyFromParent,
                                  InputOutput, CopyFromParent, CWEventMask | CWBackPixel, &attributes);
    // The embedding's version and that the tray is to show the window.
    const long embed_info[2] = {0, 1};
    const Atom info = XInternAtom(display, "_XEMBED_INFO", False);
    XChangeProperty(display, icon.x_window, info, info, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(embed_info), 2);
    Dock(display, icon);
}

void X11StatusIconRemove(HWND window, UINT id)
{
    Display* display = X11Display();
    if (display == nullptr) return;
    std::lock_guard<std::recursive_mutex> lock(Windows().lock);
    auto found = TrayIcons().find(std::make_pair(window, id));
    if (found == TrayIcons().end()) return;
    if (g_tip_for == found->second.x_window) g_tip_for = 0;
    XDestroyWindow(display, found->second.x_window);
    XFlush(display);
    TrayIcons().erase(found);
}

bool X11StatusIconTranslate(Display* display, XEvent& event)
{
    std::map<std::pair<HWND, UINT>, TrayIcon>& icons = TrayIcons();
    if (icons.empty()) return false;
    // A tray that starts later announces itself on the root window: the icons go to it.
    if (event.type == ClientMessage && event.xclient.window == DefaultRootWindow(display) &&
        event.xclient.message_type == XInternAtom(display, "MANAGER", False) &&
        Atom(event.xclient.data.l[1]) == TraySelection(display)) {
        for (const auto& entry : icons)
            Dock(display, entry.second);
        return true;
    }
    for (const auto& entry : icons) {
        const TrayIcon& icon = entry.second;
        if (event.xany.window != icon.x_window) continue;
        if (event.type == Expose && event.xexpose.count == 0) {
            Draw(display, icon);
        } else if (event.type == EnterNotify && event.xcrossing.mode == NotifyNormal && !icon.tip.empty() &&
                   g_tip_window != nullptr) {
            // Only the pointer's own coming shows the tip, not the end of a menu's hold on it.
            // The icon's corner on the screen, and its height, which the tip goes below.
            g_tip_text = icon.tip;
            g_tip_for = icon.x_window;
            XWindowAttributes attributes;
            const int height =
                XGetWindowAttributes(display, icon.x_window, &attributes) != 0 ? attributes.height : 24;
            PostMessageW(g_tip_window, kShowTip, WPARAM(height + 2),
                         MAKELPARAM(event.xcrossing.x_root - event.xcrossing.x,
                                    event.xcrossing.y_root - event.xcrossing.y));
        } else if (event.type == LeaveNotify && g_tip_window != nullptr) {
            PostMessageW(g_tip_window, kHideTip, 0, 0);
        } else if (event.type == ButtonPress || event.type == ButtonRelease) {
            static const UINT kDown[] = {WM_LBUTTONDOWN, WM_MBUTTONDOWN, WM_RBUTTONDOWN};
            static const UINT kUp[] = {WM_LBUTTONUP, WM_MBUTTONUP, WM_RBUTTONUP};
            // A click puts the tip away, as the menu or what the click opens takes its place.
            if (event.type == ButtonPress && g_tip_window != nullptr)
                PostMessageW(g_tip_window, kHideTip, 0, 0);
            const unsigned button = event.xbutton.button;
            if (button >= 1 && button <= 3 && icon.callback != 0)
                PostMessageW(entry.first.first, icon.callback, entry.first.second,
                             LPARAM(event.type == ButtonPress ? kDown[button - 1] : kUp[button - 1]));
        }
        return true;
    }
    return false;
}

} // namespace zt_win32
