// The Windows side of a stack's window: the window's class, style and extended style from the
// stack's mode, decorations and flags; its creation, size limits, shape, translucency and
// destruction; and how the stack's rendering reaches it, through WM_PAINT into the window's surface
// or, for a window with per-pixel alpha, through a layered bitmap. Without the Windows screen (no
// user interface) a stack's window is the plain screen's token and nothing here draws.

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/controls/image.h"
#include "engine/controls/player.h"
#include "engine/core/geometry.h"
#include "engine/core/globals.h"
#include "engine/core/mode_hooks.h"
#include "engine/core/screen.h"
#include "engine/exec/legacy.h"
#include "engine/graphics/image/image_bitmap.h"
#include "engine/graphics/render/region.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/redraw.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/platform/windows/displays.h"
#include "engine/platform/windows/gdi_helpers.h"
#include "engine/platform/windows/stack_window_native.h"
#include "engine/platform/windows/theme.h"
#include "engine/platform/windows/window_surface.h"
#include "engine/platform/windows/windows_screen.h"

namespace {

// Decoration bits of the stack's decorations word.
enum : uint16_t
{
    // Only these bits are read when ComputeWindowStyle builds the style. A decorations word in
    // which none of the first four named bits is set yields a bare pop-up, whatever the stack's
    // mode.
    kDecorationTitle = 0x1,
    kDecorationMenu = 0x2,
    kDecorationMinimize = 0x4,
    kDecorationMaximize = 0x8,
    kDecorationClose = 0x10,
    kDecorationBit5 = 0x20,
    kDecorationSystemWindow = 0x100,
    kDecorationAppWindow = 0x400,
};

// The Windows screen when it is the screen in use with a user interface.
ZtWindowsScreen* NativeScreen()
{
    // Each test matters: a Windows screen may exist while another screen is in use, and its window
    // calls must not be mixed with that one. A null answer sends CreateWindow down the plain
    // token's path.
    if (g_noUi || g_windowsScreen == nullptr || g_screen != g_windowsScreen || !ZtModeHasNativeWindows())
        return nullptr;
    return g_windowsScreen;
}

RECT ToRect(ZtRectangle rect)
{
    // Right and bottom are exclusive edges, summed in 32 bits so that a far position plus a large
    // width cannot wrap: x -100 with width 300 gives left -100 and right 200.
    return RECT{rect.x, rect.y, rect.x + int32_t(rect.width), rect.y + int32_t(rect.height)};
}

ZtRectangle FromRect(const RECT& rect)
{
    // A ZtRectangle holds 16-bit values while a RECT holds 32-bit ones, so out-of-range values
    // stick at the limit instead of wrapping: a left of -40000 becomes -32768. An inverted RECT
    // gets a size of 0. The size is taken from the unclamped edges.
    auto c16 = [](int32_t v) { return int16_t(std::clamp<int32_t>(v, -32768, 32767)); };
    auto cu16 = [](int32_t v) { return uint16_t(std::clamp<int32_t>(v, 0, 65535)); };
    return ZtRectangle{c16(rect.left), c16(rect.top), cu16(rect.right - rect.left),
                       cu16(rect.bottom - rect.top)};
}

} // namespace

ZtStackNativeWindow::~ZtStackNativeWindow()
{
    // The drop target is not released here. DestroyWindowResources has to revoke it before it
    // deletes this object, while the window's handle can still be found.
    if (shape != nullptr) ZtWindowShapeFree(shape);
    if (layered_bitmap != nullptr) DeleteObject(layered_bitmap);
}

void ZtWindowShapeFree(ZtWindowShape* shape)
{
    // Null is accepted because FreeWindowShape and callers like it may hold no shape. A shape
    // carries either a region or a byte mask, and the unused one is simply null.
    if (shape == nullptr) return;
    if (shape->region != nullptr) DeleteObject(shape->region);
    delete[] shape->data;
    delete shape;
}

ZtWindowShape* ZtWindowShapeFromBitmap(const ZtImageBitmap& bitmap)
{
    // The whole alpha channel is scanned first, and the first half-transparent pixel settles the
    // choice. The caller owns the result and frees it with ZtWindowShapeFree; null means that
    // memory or the region could not be had.
    ZtWindowShape* shape = new (std::nothrow) ZtWindowShape;
    if (shape == nullptr) return nullptr;
    shape->width = bitmap.width;
    shape->height = bitmap.height;
    bool partial = false;
    for (uint32_t y = 0; y < bitmap.height && !partial; ++y)
        for (uint32_t x = 0; x < bitmap.width && !partial; ++x) {
            // The stride counts bytes and a pixel is four of them, hence the division. Alpha is
            // the top byte: 0x80FF0000 gives 128, which is partial, while 0xFF000000 gives 255 and
            // 0x00FFFFFF gives 0, which are not.
            const uint32_t alpha = bitmap.pixels[size_t(y) * (bitmap.stride / 4) + x] >> 24;
            partial = alpha != 0 && alpha != 255;
        }
    // Without the Windows screen no region can be made, so even a hard-edged bitmap falls through
    // to the byte mask below.
    if (!partial && g_windowsScreen != nullptr) {
        // Only clear and opaque pixels: the window is cut to the opaque ones.
        shape->flags = kZtWindowShapeRegion;
        shape->region = g_windowsScreen->CreateRegionFromMask(&bitmap);
        if (shape->region == nullptr) {
            delete shape;
            return nullptr;
        }
        return shape;
    }
    // Edges that fade: the window shows through its mask with per-pixel alpha.
    shape->stride = bitmap.width;
    // One alpha byte per pixel with no padding between rows, so a 300 by 200 image takes 60000
    // bytes. The product is formed in size_t to keep large images from overflowing 32 bits.
    shape->data = new (std::nothrow) uint8_t[size_t(bitmap.width) * bitmap.height];
    if (shape->data == nullptr) {
        delete shape;
        return nullptr;
    }
    for (uint32_t y = 0; y < bitmap.height; ++y)
        for (uint32_t x = 0; x < bitmap.width; ++x)
            shape->data[size_t(y) * shape->stride + x] =
                uint8_t(bitmap.pixels[size_t(y) * (bitmap.stride / 4) + x] >> 24);
    return shape;
}

bool ZtStack::HasNativeWindow() const
{
    // All three conditions are needed. DestroyWindowResources drops m_native_window while m_window
    // stays set, and a plain window's m_window is only a token that no window call may receive.
    return m_native_window != nullptr && m_window != nullptr && !m_window_is_plain;
}

namespace {

HWND HandleOf(const ZtStack* stack)
{
    // A handle other than null also proves that m_native_window is set, and methods such as
    // OnPaint and RegisterDropTarget rely on that when they dereference it unchecked.
    if (!stack->HasNativeWindow() || g_windowsScreen == nullptr) return nullptr;
    return static_cast<HWND>(g_windowsScreen->GetNativeWindowHandle(stack->GetWindow()));
}

} // namespace

void ZtStack::ComputeWindowStyle(uint32_t& r_style, uint32_t& r_extended_style) const
{
    // The style is built in three layers: the decorations, then the window mode, then the
    // overrides for layered and click-through windows. CreateWindow, GetWindowRectForView and
    // GetMinMaxInfo all work out the frame's thickness from this result, so a change here moves
    // and resizes windows as well as restyling them.
    uint32_t style = 0, extended = 0;
    const bool decorations = (GetFlags() & kZtStackFlagDecorations) != 0;
    const bool resizable = (GetFlags() & kZtStackFlagResizable) != 0;
    const uint16_t words = m_decorations;
    bool by_mode = true;
    if (decorations) {
        if ((words & kDecorationTitle) != 0) style |= WS_CAPTION;
        if ((words & kDecorationMenu) != 0) style |= WS_SYSMENU;
        // Windows shows the minimize and maximize boxes only on a window that also has WS_SYSMENU,
        // so each of these bits brings it along.
        if ((words & kDecorationMinimize) != 0) style |= WS_SYSMENU | WS_MINIMIZEBOX;
        if ((words & kDecorationMaximize) != 0) style |= WS_SYSMENU | WS_MAXIMIZEBOX;
        if ((words & kDecorationSystemWindow) != 0) extended |= WS_EX_TOPMOST;
        if ((words & kDecorationAppWindow) != 0) extended |= WS_EX_APPWINDOW;
        // Decorated, but with no bit that adds to the style: the mode is skipped, as its cases
        // would put a frame back. A word of 0x100 alone ends as WS_POPUP with the topmost and tool
        // window styles.
        if (style == 0) {
            style = WS_POPUP;
            extended |= WS_EX_TOOLWINDOW;
            by_mode = false;
        }
    } else {
        style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    }
    // True for an undecorated stack too, since that one gets the standard caption above.
    const bool plain_title = !decorations || (words & kDecorationTitle) != 0;
    if (by_mode) {
        switch (m_window_mode) {
        case 1:
        case 2:
            // WS_OVERLAPPEDWINDOW contains the sizing border and the maximize box, so the
            // resizable test must follow it. An undecorated stack that cannot be resized ends with
            // caption, system menu and minimize box only.
            if (!decorations) style |= WS_OVERLAPPEDWINDOW;
            if (resizable)
                style |= WS_THICKFRAME;
            else
                style &= ~(WS_THICKFRAME | WS_MAXIMIZEBOX);
            break;
        case 3:
            style |= WS_POPUP | WS_DLGFRAME | 0x800u;
            if (resizable)
                style |= WS_THICKFRAME;
            else
                style &= ~(WS_THICKFRAME | WS_MAXIMIZEBOX);
            // An assignment, not an addition: extended bits taken from the decorations are dropped
            // here, as they are in modes 5 and 6 and in the default case.
            extended = WS_EX_TOOLWINDOW;
            break;
        case 4:
        case 13:
            if (plain_title) extended |= WS_EX_TOOLWINDOW;
            if (resizable) style |= WS_THICKFRAME;
            break;
        case 5:
        case 6:
            style = 0x880u;
            extended = WS_EX_DLGMODALFRAME;
            if (resizable) style |= WS_THICKFRAME;
            if (plain_title) {
                style |= WS_POPUP | WS_CAPTION;
                extended |= WS_EX_TOOLWINDOW;
            }
            break;
        default:
            style = WS_POPUP;
            extended = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
            break;
        }
    }
    // Topmost is set a second time because the mode cases above may have overwritten the extended
    // style. This also gives a sizing border to a resizable stack that skipped the mode switch.
    if (decorations && (words & kDecorationSystemWindow) != 0) {
        extended |= WS_EX_TOPMOST;
        if (resizable) style |= WS_THICKFRAME;
    }
    // The layered bitmap is the entire window, so nothing may be left that Windows would draw a
    // frame for. With these styles gone AdjustWindowRectEx adds no border, and the window's
    // rectangle equals the stack's.
    if (IsLayeredWithBitmap()) {
        style &= ~(WS_BORDER | WS_DLGFRAME | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
        extended &= ~(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE);
        style |= WS_POPUP;
        extended |= WS_EX_LAYERED;
    } else if (m_blend_level < 100) {
        // SetLayeredWindowAttributes, which applies the blend level, works only on a window that
        // has this style.
        extended |= WS_EX_LAYERED;
    }
    // Windows passes mouse input through to what lies below only when both styles are present, so
    // an opaque window becomes layered here as well.
    if ((m_stack_state & kZtStackStateWordIgnoreMouseEvents) != 0)
        extended |= WS_EX_LAYERED | WS_EX_TRANSPARENT;
    r_style = style;
    r_extended_style = extended;
}

bool ZtStack::CreateWindow()
{
    // A second call changes nothing, so callers need not check whether the window exists.
    if (m_window != nullptr) return true;
    ZtWindowsScreen* screen = NativeScreen();
    if (screen == nullptr) {
        // The plain screen's window: a handle that names this stack's window and nothing else.
        m_window = reinterpret_cast<ZtWindowRef>(&m_plain_window);
        // This flag is what keeps the token away from window calls: HasNativeWindow is false while
        // it is set, and HandleOf then answers null.
        m_window_is_plain = true;
        LoadExternals();
        return true;
    }
    if (m_native_window == nullptr) {
        m_native_window = new (std::nothrow) ZtStackNativeWindow;
        if (m_native_window == nullptr) return false;
    }
    // The shape has to be loaded before the style is computed, because a mask shape makes
    // IsLayeredWithBitmap true and strips the frame. It needs m_native_window, which is why that
    // was allocated first.
    UpdateWindowShape();
    uint32_t style, extended;
    ComputeWindowStyle(style, extended);
    RECT outer = ToRect(screen->LogicalToScreenRect(GetViewRect()));
    AdjustWindowRectEx(&outer, style, FALSE, extended);
    int x = outer.left;
    // The system chooses the place of an overlapped window when x is CW_USEDEFAULT and ignores y.
    // This applies only while the stack's rectangle has not been changed; otherwise the position
    // asked for is kept.
    if ((GetFlags() & kZtStackFlagWmPlace) != 0 && (GetState() & kZtStackStateRectChanged) == 0)
        x = CW_USEDEFAULT;

    // Menus and pop-ups are windows of their own class, titled with the stack's name; the others
    // are Unicode windows showing the title, unless bit 2 of "dekruntimebehaviour" asks for the
    // narrow classes of old, which show the name as well. (Every title reaches the host as UTF-16.)
    // A menu under the Windows theme casts the menu class's shadow.
    const bool menu_like =
        (m_window_mode == 7 || m_window_mode == 8 || m_window_mode == 10 || m_window_mode == 14) &&
        IsPlainStack() && g_theme != nullptr && g_theme->GetThemeId() == 6 &&
        ((GetFlags() & kZtStackFlagDecorations) == 0 || (m_decorations & 0x80) == 0);
    const bool unicode = (ZtLegacyRuntimeBehaviour() & 4) == 0 && !menu_like && m_window_mode < 7;
    // The menu test comes first because each menu-like mode is 7 or higher and would otherwise
    // match the pop-up test.
    const char16_t* window_class = menu_like            ? u"ZtMenuWinClass"
                                   : m_window_mode >= 7 ? u"ZtPopupWinClass"
                                   : unicode            ? u"ZtWinClassW"
                                                        : u"ZtWinClass";
    ZtStringRef text =
        unicode && ZtStringGetLength(GetTitle()) != 0 ? GetTitle() : ZtNameGetString(GetName());
    // Sized to the exact number of characters; the string keeps its own terminator after them,
    // which c_str() relies on below. An empty name skips the copy and gives an empty title.
    std::u16string title(ZtStringGetLength(text), u'\0');
    if (!title.empty())
        ZtStringGetChars(text, ZtRange{0, uint32_t(title.size())}, reinterpret_cast<ZtChar*>(title.data()));
    // The two clipping styles are added here and not in ComputeWindowStyle, as they have no effect
    // on the frame's size. The window is created hidden; OpenNativeWindow shows it.
    HWND window = CreateWindowExW(
        extended, window_class, title.c_str(), style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, x, outer.top,
        outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, nullptr, nullptr);
    if (window == nullptr) {
        // Dropping the object also frees the shape loaded above and leaves m_window null, so a
        // later call can start from the beginning.
        delete m_native_window;
        m_native_window = nullptr;
        return false;
    }
    SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(m_window_mode));
    ZtWindowRef record = nullptr;
    // Until the screen has a record for the window nothing else would destroy it, so a failure
    // here has to undo both the window and the native object.
    if (!screen->WrapWindowId(reinterpret_cast<uintptr_t>(window), record)) {
        ::DestroyWindow(window);
        delete m_native_window;
        m_native_window = nullptr;
        return false;
    }
    // These two fields must be set before the steps below: ApplyWindowOpacity and
    // RegisterDropTarget find the window through HandleOf, which answers null until then.
    m_window = record;
    m_window_is_plain = false;
    ZtWindowShape* shape = m_native_window->shape;
    if (shape != nullptr && shape->IsRegion()) {
        // The window takes a copy of the region, placed over the stack's content.
        HRGN copy = CreateRectRgn(0, 0, 0, 0);
        // SetWindowRgn takes ownership of the region when it succeeds, so it is given a copy and
        // the copy is then forgotten. After a failure the copy is still ours and is deleted below.
        // The shape's own region stays with the shape either way.
        if (copy != nullptr && CombineRgn(copy, shape->region, nullptr, RGN_COPY) != RGN_ERROR) {
            RECT placed;
            ::GetWindowRect(window, &placed);
            // A window region is measured from the window's outer corner, not from its content.
            // With the content at (208, 131) and the window at (200, 100), the region moves by (8,
            // 31).
            ZtRectangle stack_rect = screen->LogicalToScreenRect(GetViewRect());
            OffsetRgn(copy, stack_rect.x - placed.left, stack_rect.y - placed.top);
            if (SetWindowRgn(window, copy, TRUE) != 0) copy = nullptr;
        }
        if (copy != nullptr) DeleteObject(copy);
    }
    // A mask shape is left out because PushLayeredBitmap applies its blend level with each redraw.
    // For the others 0 to 100 is mapped to 0 to 255, rounded down: 50 gives 127.
    if ((shape == nullptr || shape->IsRegion()) && m_blend_level != 100) {
        m_window_blend_level = m_blend_level;
        ApplyWindowOpacity(uint8_t(std::min<uint32_t>(m_blend_level, 100) * 255 / 100));
    }
    SetScaleFactor(ZtWindowsGetPixelScale());
    UpdateWindowSizeHints();
    UpdateWindowIcon();
    LoadExternals();
    RegisterDropTarget();
    return true;
}

void ZtStack::AttachNativeWindow()
{
    // For a stack that has been handed a window already made: it lacks only its own native object.
    // No window is created, and a stack with a plain window or with an object in place is left
    // alone.
    if (m_window == nullptr || m_window_is_plain || m_native_window != nullptr || NativeScreen() == nullptr)
        return;
    m_native_window = new (std::nothrow) ZtStackNativeWindow;
    if (m_native_window == nullptr) return;
    UpdateWindowShape();
    RegisterDropTarget();
    // The window shows this stack's icon now, not the one of the stack that gave it up.
    UpdateWindowIcon();
}

void ZtStack::DestroyWindowResources()
{
    // The window itself is not destroyed and m_window is not cleared here. A plain window has its
    // externals unloaded and stops at the next test, since it has no native object.
    if (m_window == nullptr) return;
    UnloadExternals();
    if (m_native_window == nullptr) return;
    // The stack's players go with its window; a close that succeeds changes the list, so the walk
    // starts again from its head, and one that fails moves on.
    const bool locked = g_lockMessages;
    // Raised for the length of the walk and then put back to its earlier value, so that a lock the
    // caller already held survives.
    g_lockMessages = true;
    for (ZtPlayer* player = g_players; player != nullptr;) {
        if (player->GetStack() == this && player->StopAndClose())
            player = g_players;
        else
            player = player->GetNextPlayer();
    }
    g_lockMessages = locked;
    // This has to come before the delete: the drop target's pointer lives in the native object,
    // and HandleOf can no longer find the window once that object is gone.
    RevokeDropTarget();
    delete m_native_window;
    m_native_window = nullptr;
}

void ZtStack::SetParentWindow(ZtStack* parent)
{
    (void)parent;
    // The parent passed in is not used; the window to hang under is worked out below.
    HWND window = HandleOf(this);
    if (window == nullptr) return;
    // The stack to hang under: the default stack, or the frontmost document stack for the default
    // stack itself.
    ZtStack* under = g_defaultStack;
    if (under == this && g_openStacks != nullptr) under = g_openStacks->GetTopStack();
    HWND other = under != nullptr && under != this ? HandleOf(under) : nullptr;
    // The first window's handle written into slot 0 of the window's extra memory stays; later
    // calls find it filled and change nothing.
    if (other != nullptr && GetWindowLongPtrW(window, 0) == 0)
        SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(other));
}

void ZtStack::OpenNativeWindow(bool no_activate)
{
    // This goes through the screen in use and not through HandleOf, so it depends only on a window
    // being set, not on a native object.
    if (ZtModeHasNativeWindows() && g_screen != nullptr && m_window != nullptr)
        g_screen->OpenWindow(m_window, no_activate);
}

ZtRectangle ZtStack::GetWindowRectLogical() const
{
    // The answer includes the window's frame. Without a window, or when the query fails, it is the
    // stack's own rectangle, which has no frame.
    HWND window = HandleOf(this);
    RECT rect;
    if (window == nullptr || g_screen == nullptr || !::GetWindowRect(window, &rect)) return GetRect();
    return g_screen->ScreenToLogicalRect(FromRect(rect));
}

bool ZtStack::GetWindowRectForView(ZtRectangle& r_rect, ZtRectangle view_rect)
{
    // More than a query: the window is moved so that its content covers view_rect. r_rect receives
    // the frame's rectangle as it stood before that move, or view_rect itself when there is no
    // window. The answer is true in both cases.
    HWND window = HandleOf(this);
    if (window == nullptr || g_screen == nullptr) {
        r_rect = view_rect;
        return true;
    }
    uint32_t style, extended;
    ComputeWindowStyle(style, extended);
    RECT outer = ToRect(g_screen->LogicalToScreenRect(view_rect));
    AdjustWindowRectEx(&outer, style, FALSE, extended);
    const ZtRectangle wanted = g_screen->ScreenToLogicalRect(FromRect(outer));
    r_rect = GetWindowRectLogical();
    // Compared in logical units, so a window already in place is not moved and gets no needless
    // size messages.
    if (!ZtUtilRectEqual(r_rect, wanted)) {
        // The window's own move and size messages must not feed back into the stack meanwhile.
        const bool moving = (GetState() & kZtStackStateSyncing) != 0;
        // MoveWindow delivers its messages before it returns, so the flag need cover only that
        // call. It is cleared only if it was clear on entry, which lets an outer caller keep it
        // set.
        SetState(kZtStackStateSyncing, true);
        MoveWindow(window, outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top, TRUE);
        if (!moving) SetState(kZtStackStateSyncing, false);
    }
    return true;
}

void ZtStack::GetMinMaxInfo(MINMAXINFO& x_info)
{
    if (g_screen == nullptr) return;
    uint32_t style, extended;
    ComputeWindowStyle(style, extended);
    const ZtRectangle screen_rect = g_screen->LogicalToScreenRect(GetRect());
    RECT outer = ToRect(screen_rect);
    AdjustWindowRectEx(&outer, style, FALSE, extended);
    // The thickness of the frame on both sides together. Content of 400 by 300 inside an outer
    // rectangle of 416 by 339 gives w 16 and h 39, and a minimum width of 200 then becomes a
    // tracking width of 216.
    const int32_t w = (outer.right - outer.left) - screen_rect.width;
    const int32_t h = (outer.bottom - outer.top) - screen_rect.height;
    // For modes 5 and up the maximised size and position stay as the caller filled them in; the
    // tracking limits below apply to every mode.
    if (m_window_mode < 5) {
        const ZtDisplayInfo* display = g_screen->FindDisplayForRect(GetRect());
        if (display != nullptr) {
            ZtRectangle area = display->workarea;
            ZtRectangle maximised = area;
            // The recorded screen rectangle counts only if its origin lies in this display's work
            // area, so one that starts on another display is ignored. The intersection keeps it
            // from reaching past the work area.
            if (g_windowsScreen != nullptr) {
                const ZtRectangle recorded = g_windowsScreen->GetScreenRect();
                const bool origin_inside = recorded.x >= area.x && recorded.y >= area.y &&
                                           recorded.x < area.x + int32_t(area.width) &&
                                           recorded.y < area.y + int32_t(area.height);
                if (origin_inside) maximised = ZtUtilRectIntersect(recorded, area);
            }
            if (!ZtUtilRectEqual(maximised, area)) {
                // Half of w is one side border, and the area grows by it on every side so that the
                // borders fall outside. With w 16, an area at (0, 25) of 1000 by 700 becomes (-8,
                // 17) of 1016 by 716. The vertical growth uses w too, because h also contains the
                // caption.
                const int32_t grow = w / 2;
                maximised =
                    ZtRectangle{int16_t(maximised.x - grow), int16_t(maximised.y - grow),
                                uint16_t(maximised.width + 2 * grow), uint16_t(maximised.height + 2 * grow)};
            }
            const ZtRectangle device = g_screen->LogicalToScreenRect(maximised);
            const ZtRectangle origin = g_screen->LogicalToScreenRect(display->viewport);
            x_info.ptMaxSize.x = std::min<int32_t>(device.width, w + m_max_width);
            x_info.ptMaxSize.y = std::min<int32_t>(device.height, h + m_max_height);
            // Windows expects this position relative to the display's corner, not the desktop's: a
            // work area starting at 1920 on a display that starts at 1920 gives 0.
            x_info.ptMaxPosition.x = device.x - origin.x;
            x_info.ptMaxPosition.y = device.y - origin.y;
        }
    }
    // Capped at 32767, the largest signed 16-bit value, to suit the 16-bit coordinates of
    // ZtRectangle: a maximum width of 40000 plus its frame becomes 32767.
    x_info.ptMinTrackSize.x = std::min<int32_t>(w + m_min_width, 32767);
    x_info.ptMinTrackSize.y = std::min<int32_t>(h + m_min_height, 32767);
    x_info.ptMaxTrackSize.x = std::min<int32_t>(w + m_max_width, 32767);
    x_info.ptMaxTrackSize.y = std::min<int32_t>(h + m_max_height, 32767);
}

bool ZtStack::IsLayeredWithBitmap() const
{
    // A stack that is not plain takes this route whatever its shape. A plain one does so only with
    // a byte mask, since a region shape is cut by the window system and painted normally.
    if (!IsPlainStack()) return true;
    const ZtWindowShape* shape = m_native_window != nullptr ? m_native_window->shape : nullptr;
    return shape != nullptr && !shape->IsRegion();
}

namespace {

// The region of the view (logical window coordinates) in device pixels.
ZtGRegion* DeviceRegion(ZtGRegion* region, float scale)
{
    // The result is a new region even at scale 1, where returning the argument would do for
    // reading: the caller destroys what it gets and must not destroy the region it was given.
    ZtRegionRef scaled = nullptr;
    if (scale == 1.0f) {
        if (!ZtRegionCreate(scaled)) return nullptr;
        if (!ZtRegionIncludeRegion(scaled, region)) {
            ZtRegionDestroy(scaled);
            return nullptr;
        }
        return scaled;
    }
    if (!ZtRegionTransform(region, ZtGAffineTransformMakeScale(scale, scale), scaled)) return nullptr;
    return scaled;
}

void PushLayeredBitmap(ZtStack* stack, HWND window, ZtStackNativeWindow& native)
{
    HDC context = CreateCompatibleDC(nullptr);
    if (context == nullptr) return;
    HGDIOBJ previous = SelectObject(context, native.layered_bitmap);
    const ZtRectangle rect = g_screen->LogicalToScreenRect(stack->GetRect());
    POINT position{rect.x, rect.y}, source{0, 0};
    SIZE size{LONG(native.layered_width), LONG(native.layered_height)};
    // The constant alpha multiplies the alpha of each pixel, so the blend level fades the stack
    // without losing its soft edges. AC_SRC_ALPHA expects colours already multiplied by their
    // alpha.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, BYTE(std::min<uint32_t>(stack->GetBlendLevel(), 100) * 255 / 100),
                        AC_SRC_ALPHA};
    // This call also moves and sizes the window to match the bitmap, so the picture and its place
    // change together.
    UpdateLayeredWindow(window, nullptr, &position, &size, context, &source, 0, &blend, ULW_ALPHA);
    // The bitmap is taken out of the context before the context goes, as it is kept for the next
    // redraw and could not be deleted while selected.
    if (previous != nullptr) SelectObject(context, previous);
    DeleteDC(context);
}

} // namespace

bool ZtStack::EnsureLayeredBitmap()
{
    if (m_native_window == nullptr) return false;
    ZtStackNativeWindow& native = *m_native_window;
    uint32_t width, height;
    // A mask shape gives the bitmap its size; any other layered window is the stack's size.
    if (native.shape != nullptr && !native.shape->IsRegion()) {
        width = native.shape->width;
        height = native.shape->height;
    } else {
        const ZtRectangle rect = g_screen != nullptr ? g_screen->LogicalToScreenRect(GetRect()) : GetRect();
        width = rect.width;
        height = rect.height;
    }
    // An unchanged size keeps the bitmap and what it shows, which lets a redraw touch only its own
    // region.
    if (native.layered_bitmap != nullptr && native.layered_width == width && native.layered_height == height)
        return true;
    if (native.layered_bitmap != nullptr) DeleteObject(native.layered_bitmap);
    // Cleared before the new one is made, so that a failure below leaves no pointer to freed
    // pixels. The old size may remain, as it counts only together with a bitmap.
    native.layered_bitmap = nullptr;
    native.layered_pixels = nullptr;
    if (width == 0 || height == 0) return false;
    HBITMAP bitmap = nullptr;
    void* pixels = nullptr;
    if (!ZtWindowsCreateTopDownDIB(nullptr, width, height, bitmap, pixels)) return false;
    native.layered_bitmap = bitmap;
    native.layered_pixels = pixels;
    native.layered_width = width;
    native.layered_height = height;
    return true;
}

bool ZtStack::RedrawWindowRegionWithCallback(ZtGRegion* region, ZtStackFrameRenderer callback, void* context)
{
    HWND window = HandleOf(this);
    if (window == nullptr || region == nullptr || ZtRegionIsEmpty(region)) return false;
    // Callers speak in the stack's logical coordinates while the surfaces and the update rectangle
    // use device pixels. This copy belongs to this method and is destroyed at its end.
    ZtGRegion* device = DeviceRegion(region, GetScaleFactor());
    if (device == nullptr) return false;
    ZtStackNativeWindow& native = *m_native_window;
    bool drawn = false;
    if (IsLayeredWithBitmap()) {
        if (EnsureLayeredBitmap()) {
            ZtWindowsLayeredSurface surface(native.layered_pixels, native.layered_width,
                                            native.layered_height, device, native.shape);
            if (callback != nullptr)
                drawn = callback(&surface, device, context);
            else {
                RenderToSurface(&surface, device);
                drawn = true;
            }
            // The surface has to complete its work on the pixels before they are handed to the
            // window system.
            surface.Finish();
            PushLayeredBitmap(this, window, native);
        }
    } else {
        // Painted at once through WM_PAINT, with the callback in place of the stack's renderer.
        const ZtRectangle bounds = ZtRegionGetBounds(device);
        const RECT area = ToRect(bounds);
        // Lent to OnPaint for the one paint forced below. UpdateWindow calls the window procedure
        // directly, so the region and the callback's context are still alive when OnPaint reads
        // them.
        native.paint_region = device;
        native.paint_callback = callback;
        native.paint_context = context;
        native.paint_drawn = false;
        InvalidateRect(window, &area, FALSE);
        UpdateWindow(window);
        // With a callback the result is what OnPaint recorded from it, and stays false if no paint
        // took place. The stack's own renderer reports no result and counts as drawn.
        drawn = callback == nullptr || native.paint_drawn;
        if (m_native_window != nullptr) {
            // The region is destroyed just below, and an ordinary WM_PAINT arriving later must
            // find no request and paint its own update area.
            m_native_window->paint_region = nullptr;
            m_native_window->paint_callback = nullptr;
            m_native_window->paint_context = nullptr;
        }
    }
    ZtRegionDestroy(device);
    return drawn;
}

void ZtStack::RedrawWindowRegion(ZtGRegion* region)
{
    RedrawWindowRegionWithCallback(region, nullptr, nullptr);
}

bool ZtStack::RepaintWithRenderer(ZtGRegion* region, ZtStackFrameRenderer renderer, void* data)
{
    return RedrawWindowRegionWithCallback(region, renderer, data);
}

void ZtStack::ApplyWindowShape(ZtGRegion* region)
{
    RedrawWindowRegion(region);
}

bool ZtStack::OnPaint()
{
    HWND window = HandleOf(this);
    // False tells the caller that no native window handled the paint; every other path answers
    // true, even if nothing could be drawn.
    if (window == nullptr) return false;
    ZtStackNativeWindow& native = *m_native_window;
    RECT update;
    // Must be read before BeginPaint, which validates the window and leaves the update rectangle
    // empty.
    GetUpdateRect(window, &update, FALSE);
    PAINTSTRUCT paint;
    if (BeginPaint(window, &paint) == nullptr) return true;
    // What else the window was waiting to have painted (a resize, an exposure) is validated by this
    // paint too: the stack's own renderer draws it with the asked region, and a frame renderer's
    // paint leaves it to be painted again afterwards.
    bool repaint_update = false;
    // A window with per-pixel alpha shows its layered bitmap only.
    if (!IsLayeredWithBitmap()) {
        ZtGRegion* region = nullptr;
        if (native.paint_region != nullptr) {
            // A failure at any step leaves region null, and the drawing below is skipped while the
            // paint is still closed with EndPaint.
            if (ZtRegionCreate(region) &&
                (!ZtRegionIncludeRegion(region, native.paint_region) ||
                 (native.paint_callback == nullptr && !ZtRegionIncludeRect(region, FromRect(update))))) {
                ZtRegionDestroy(region);
                region = nullptr;
            }
            repaint_update = native.paint_callback != nullptr && update.right > update.left;
        } else if (ZtRegionCreate(region) && !ZtRegionSetRect(region, FromRect(update))) {
            ZtRegionDestroy(region);
            region = nullptr;
        }
        if (region != nullptr && !ZtRegionIsEmpty(region)) {
            ZtWindowsPaintSurface surface(window, region, native.shape);
            if (surface.GetBounds().width != 0) {
                if (native.paint_callback != nullptr)
                    native.paint_drawn = native.paint_callback(&surface, region, native.paint_context);
                else
                    RenderToSurface(&surface, region);
                surface.Finish();
            }
        }
        if (region != nullptr) ZtRegionDestroy(region);
    }
    EndPaint(window, &paint);
    // Done after EndPaint, so the area stays invalid and a later WM_PAINT comes for it. By then no
    // request is set, and the stack's own renderer draws it.
    if (repaint_update) InvalidateRect(window, &update, FALSE);
    return true;
}

void ZtStack::ApplyWindowOpacity(uint8_t alpha)
{
    HWND window = HandleOf(this);
    if (window == nullptr) return;
    // A window fed by UpdateLayeredWindow cannot take SetLayeredWindowAttributes as well. It is
    // redrawn instead, and PushLayeredBitmap uses the stack's blend level, not the alpha passed
    // here.
    if (IsLayeredWithBitmap()) {
        RefreshView();
        return;
    }
    // This host changes the extended style of a shown window in place: no new window is needed.
    LONG_PTR extended = GetWindowLongPtrW(window, GWL_EXSTYLE);
    // At 255 the layered style is taken off and the window paints directly again. A window that
    // ignores the mouse gets it back in the next step and is then given an alpha of 255.
    LONG_PTR wanted = alpha < 255 ? (extended | WS_EX_LAYERED) : (extended & ~LONG_PTR(WS_EX_LAYERED));
    if ((m_stack_state & kZtStackStateWordIgnoreMouseEvents) != 0)
        wanted |= WS_EX_LAYERED | WS_EX_TRANSPARENT;
    if (wanted != extended) SetWindowLongPtrW(window, GWL_EXSTYLE, wanted);
    if ((wanted & WS_EX_LAYERED) != 0) SetLayeredWindowAttributes(window, 0, alpha, LWA_ALPHA);
}

void ZtStack::UpdateExtendedStyle()
{
    HWND window = HandleOf(this);
    if (window == nullptr) return;
    uint32_t style, extended;
    ComputeWindowStyle(style, extended);
    SetWindowLongPtrW(window, GWL_EXSTYLE, LONG_PTR(extended));
    // Windows does not show a newly layered window until its attributes are set. The level used is
    // m_window_blend_level, the one recorded for the window; a bitmap window gets its alpha from
    // its next push.
    if ((extended & WS_EX_LAYERED) != 0 && !IsLayeredWithBitmap())
        SetLayeredWindowAttributes(window, 0, BYTE(std::min<uint32_t>(m_window_blend_level, 100) * 255 / 100),
                                   LWA_ALPHA);
}

void ZtStack::EnableWindow(bool enabled)
{
    // The leading :: selects the Windows function; without it the name would mean this method.
    if (HWND window = HandleOf(this)) ::EnableWindow(window, enabled ? TRUE : FALSE);
}

void ZtStack::ApplyUpdates()
{
    if (!HasNativeWindow()) return;
    // Changes to the window go first, so that the content updates after them meet the window in
    // its new state.
    ApplyPendingWindowChanges();
    ApplyPendingUpdates();
}

void ZtStack::FreeWindowShape()
{
    if (m_native_window == nullptr) return;
    ZtWindowShapeFree(m_native_window->shape);
    // Cleared at once, because IsLayeredWithBitmap and the native object's destructor both look at
    // this pointer.
    m_native_window->shape = nullptr;
}

void ZtStack::UpdateWindowShape()
{
    // An id of 0 leaves a shape that is already loaded in place; FreeWindowShape is the way to
    // drop it.
    if (m_window_shape == 0 || m_native_window == nullptr) return;
    // The old shape goes before the lookup, so a missing image or a failed lock leaves the stack
    // with no shape, not with an outdated one.
    FreeWindowShape();
    ZtObject* object = FindObjectById(53, m_window_shape);
    if (object == nullptr) return;
    ZtImage* image = static_cast<ZtImage*>(object);
    ZtImageBitmap* bitmap = nullptr;
    if (!image->LockBitmap(bitmap) || bitmap == nullptr) return;
    // The shape holds its own region or alpha bytes, so the image can be unlocked straight after.
    m_native_window->shape = ZtWindowShapeFromBitmap(*bitmap);
    image->UnlockBitmap(bitmap);
}

void ZtStack::RegisterDropTarget()
{
    // HandleOf needs both m_window and the native object, so this comes after them in CreateWindow
    // and AttachNativeWindow.
    HWND window = HandleOf(this);
    if (window == nullptr || g_noUi) return;
    m_native_window->drop_target = ZtWindowsDropTargetRegister(this, window);
}

void ZtStack::RevokeDropTarget()
{
    // A repeated call, or one for a stack that never registered, ends here, as the pointer is
    // cleared after a revoke.
    if (m_native_window == nullptr || m_native_window->drop_target == nullptr) return;
    ZtWindowsDropTargetRevoke(m_native_window->drop_target, HandleOf(this));
    m_native_window->drop_target = nullptr;
}

bool ZtWindowsScreen::PlatformGetWindowGeometry(ZtWindowRef window, ZtRectangle& r_rect)
{
    // Reports the client area, unlike GetWindowRectLogical, which includes the frame. A client
    // rectangle starts at (0, 0), so its right and bottom are the size: 400 by 300 with its corner
    // at (208, 131) on the screen gives right 608 and bottom 431.
    HWND handle = WindowOf(window);
    RECT client;
    POINT origin{0, 0};
    if (handle == nullptr || !GetClientRect(handle, &client) || !ClientToScreen(handle, &origin))
        return false;
    r_rect = ScreenToLogicalRect(
        FromRect(RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom}));
    return true;
}
