// The window table: classes, creation and destruction with their messages, window long values, the
// default procedure, visibility, placement and z-order, surfaces and painting, focus and capture.

#include <algorithm>
#include <cstring>
#include <new>

#include <unistd.h>

#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_window_messages.h"
#include "platform/win32/src/gdi_private.h"
#include "platform/win32/src/host.h"
#include "platform/win32/src/window_private.h"
#include "platform/win32/src/x11_window_icon.h"

// Keeps a process-wide table of windows behind Win32 handles and carries out the calls made on
// them. The table is guarded by one recursive lock, but window procedures are called without it,
// so a procedure may itself create, move or destroy windows; code that sends a message therefore
// looks its record up again afterwards. Painting goes into a bitmap per window: AddUpdate grows
// the pending rectangle, BeginPaint takes it, and EndPaint hands that area to the X11 layer. Child
// windows exist in the table alone, while top-level ones are also given to X11. The order list
// runs from the bottom window to the top one.
#define ERROR_CANNOT_FIND_WND_CLASS 1407u

namespace zt_win32 {

// Made on first use, which C++ guarantees happens once even with several threads, and never
// deleted, so the lock inside it outlives the static objects that may still use windows at exit.
WindowState& Windows()
{
    static WindowState* s_state = new WindowState;
    return *s_state;
}

// Call this with the table lock held. The record belongs to the table and is freed by
// DestroyWindow, so the pointer must not be used after the lock is let go. Null means an unknown
// handle or a window in the last stage of destruction, and the last error is then set.
WindowRecord* FindWindow(HWND window)
{
    auto& windows = Windows().windows;
    auto it = windows.find(reinterpret_cast<uintptr_t>(window));
    if (it == windows.end() || it->second->destroying) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return it->second.get();
}

namespace {

typedef std::unique_lock<std::recursive_mutex> Lock;

// Folds only the ASCII letters: "Edit" equals "EDIT", while accented letters must match exactly.
// The last test needs both names to have ended, so "Edit" does not match "EditBox".
bool SameClassName(const std::u16string& a, LPCWSTR b)
{
    size_t i = 0;
    for (; i < a.size() && b[i] != 0; ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char16_t(x + 32);
        if (y >= 'A' && y <= 'Z') y = char16_t(y + 32);
        if (x != y) return false;
    }
    return i == a.size() && b[i] == 0;
}

// The name must not be null, since the comparison reads it. The shared pointer keeps the class
// alive for the caller even if it is taken off the list.
std::shared_ptr<WindowClass> FindClass(LPCWSTR name)
{
    for (auto& window_class : Windows().classes)
        if (SameClassName(window_class->name, name)) return window_class;
    return nullptr;
}

// Null and an empty string give the same result here, so a caller that must tell them apart tests
// the pointer itself, as CreateWindowExA does.
std::u16string WideOf(LPCSTR text)
{
    return text == nullptr ? std::u16string() : WideFromHost(text);
}

// The record's procedure, looked up under the lock and called without it.
LRESULT Send(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // The inner scope gives the lock back before the call. As the mutex is recursive, that frees
    // it only when the caller holds no lock of its own, so callers close their locked block before
    // they send.
    WNDPROC procedure;
    {
        Lock lock(Windows().lock);
        WindowRecord* record = FindWindow(window);
        if (record == nullptr) return 0;
        procedure = record->procedure;
    }
    return procedure(window, message, wparam, lparam);
}

// Right and bottom lie outside the rectangle, so {5, 5, 5, 9} has no pixels; an inverted rectangle
// counts as empty too.
bool IsEmpty(const RECT& rect)
{
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

// Nothing is taken off for a border or caption: the client area has the full size of the window's
// rectangle, moved to start at 0, 0.
RECT ClientArea(const WindowRecord& record)
{
    return RECT{0, 0, record.rect.right - record.rect.left, record.rect.bottom - record.rect.top};
}

RECT Intersect(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Rectangles that do not meet come out inverted: x from 0 to 10 against 20 to 30 gives left 20
    // and right 10. They are turned into the one form used for "nothing".
    if (IsEmpty(r)) r = RECT{0, 0, 0, 0};
    return r;
}

// The screen position of the window's client origin.
POINT ScreenOrigin(HWND window)
{
    // Adds up the corners along the parent chain: a child at 10, 20 in a window at 100, 50 gives
    // 110, 70. Owners are not followed, because an owned window's rectangle is already in screen
    // coordinates. An unknown handle gives 0, 0.
    POINT origin{0, 0};
    for (WindowRecord* record = FindWindow(window); record != nullptr;
         record = record->parent != nullptr ? FindWindow(record->parent) : nullptr) {
        origin.x += record->rect.left;
        origin.y += record->rect.top;
    }
    return origin;
}

void WakeThread(DWORD thread)
{
    // A thread without a queue is passed over, and a failed write is ignored: the update area was
    // stored before the wake and stays pending.
    if (MessageQueue* queue = QueueOf(thread)) {
        const uint64_t one = 1;
        if (write(queue->wake, &one, sizeof one) < 0) {
        }
    }
}

} // namespace

// The pending area is a single bounding rectangle: {0, 0, 10, 10} joined with {50, 50, 60, 60}
// becomes {0, 0, 60, 60}. A null `rect` means the whole client area. The caller holds the table
// lock.
void AddUpdate(WindowRecord& record, const RECT* rect, bool erase)
{
    RECT area = rect != nullptr ? Intersect(*rect, ClientArea(record)) : ClientArea(record);
    // An area wholly outside the window changes nothing, not even the erase flag, and wakes no
    // thread.
    if (IsEmpty(area)) return;
    if (IsEmpty(record.update))
        record.update = area;
    else
        record.update =
            RECT{std::min(record.update.left, area.left), std::min(record.update.top, area.top),
                 std::max(record.update.right, area.right), std::max(record.update.bottom, area.bottom)};
    // Once asked for, erasing stays asked for until BeginPaint or a full ValidateRect clears it,
    // even if later calls pass false.
    record.erase = record.erase || erase;
    WakeThread(record.thread);
}

namespace {

void RemoveFromOrder(HWND window)
{
    auto& order = Windows().order;
    order.erase(std::remove(order.begin(), order.end(), window), order.end());
}

// Owned windows count as top-level, since their owner is kept apart from `parent`. Message-only
// windows have no parent either, which is why they need the second test.
bool IsTopLevel(const WindowRecord& record)
{
    return record.parent == nullptr && !record.message_only;
}

// Climbs parents but not owners. A top-level window gives itself; a handle missing anywhere on the
// way gives null.
HWND TopLevelOf(HWND window)
{
    WindowRecord* record = FindWindow(window);
    while (record != nullptr && record->parent != nullptr) {
        window = record->parent;
        record = FindWindow(window);
    }
    return record != nullptr ? window : nullptr;
}

// Makes a new memory DC with the window's bitmap selected; whoever asked must give it back through
// EndPaint or ReleaseDC, which delete it. The bitmap is created at the first request, so a window
// that is never drawn has none. An empty window has no bitmap, yet still gets a DC.
HDC SurfaceContext(HWND window)
{
    HBITMAP surface = nullptr;
    {
        Lock lock(Windows().lock);
        WindowRecord* record = FindWindow(window);
        if (record == nullptr) return nullptr;
        if (record->surface == nullptr) ResizeSurface(*record);
        surface = record->surface;
    }
    HDC hdc = CreateCompatibleDC(nullptr);
    if (hdc != nullptr && surface != nullptr) SelectObject(hdc, surface);
    return hdc;
}

void ShowSurface(HWND window, const RECT& area)
{
    Lock lock(Windows().lock);
    // The window may have been destroyed while it was painting, and then there is nothing left to
    // show.
    if (WindowRecord* record = FindWindow(window)) X11PutSurface(*record, area);
}

} // namespace

// Brings the bitmap to the size of the record's rectangle and keeps the part of the picture that
// fits both sizes. The bitmap handle changes when the size does, so handles and pixel pointers
// taken earlier go stale. The caller holds the table lock.
void ResizeSurface(WindowRecord& record)
{
    if (record.message_only) return;
    const LONG width = record.rect.right - record.rect.left, height = record.rect.bottom - record.rect.top;
    HBITMAP old_surface = record.surface;
    int32_t old_width = 0, old_height = 0;
    if (old_surface != nullptr) {
        // GdiLock is a std::mutex, which one thread cannot take twice, so it is held only around
        // the record lookups and the copy, not across CreateDIBSection or DeleteObject.
        std::lock_guard<std::mutex> guard(GdiLock());
        if (BitmapRecord* bitmap = GdiBitmap(old_surface)) {
            old_width = bitmap->width;
            old_height = bitmap->height;
        }
    }
    if (old_surface != nullptr && old_width == width && old_height == height) return;
    // Cleared first, so that an empty size or a failed creation leaves null; SurfaceContext then
    // tries again at the next request.
    record.surface = nullptr;
    if (width > 0 && height > 0) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A negative height makes the rows run from the top down, so row 0 is the top of the
        // window and growing or shrinking keeps the top left corner in place.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        record.surface = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (record.surface != nullptr && old_surface != nullptr) {
            std::lock_guard<std::mutex> guard(GdiLock());
            BitmapRecord* from = GdiBitmap(old_surface);
            BitmapRecord* to = GdiBitmap(record.surface);
            // Copies the common top left part at 4 bytes a pixel: from 800 by 600 to 640 by 700,
            // that is 600 rows of 2560 bytes each.
            if (from != nullptr && to != nullptr)
                for (int32_t y = 0; y < std::min(from->height, to->height); ++y)
                    std::memcpy(to->Row(y), from->Row(y), size_t(std::min(from->width, to->width)) * 4);
        }
    }
    // Deleted only now, because its rows were the source of the copy.
    if (old_surface != nullptr) DeleteObject(old_surface);
}

} // namespace zt_win32

using namespace zt_win32;

namespace {

typedef std::unique_lock<std::recursive_mutex> Lock;

// The one way into the class list for both the wide and the narrow call. Names are unique in the
// whole process, without regard to case or instance: "Main" and "MAIN" collide. The answer is the
// new atom, or 0 with the last error set.
ATOM RegisterClassCore(UINT style, WNDPROC procedure, int window_extra, HINSTANCE instance,
                       std::u16string name)
{
    if (procedure == nullptr || name.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Lock lock(Windows().lock);
    if (FindClass(name.c_str()) != nullptr) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto window_class = std::make_shared<WindowClass>();
    window_class->name = std::move(name);
    window_class->style = style;
    window_class->procedure = procedure;
    // CreateWindowExW converts this to size_t, where a negative count would become a huge one.
    window_class->window_extra = std::max(window_extra, 0);
    window_class->instance = instance;
    window_class->atom = Windows().next_atom++;
    Windows().classes.push_back(window_class);
    return window_class->atom;
}

// Points into the record itself, so the slot is good only while the caller holds the table lock.
// Null means that the index names no storage.
LONG_PTR* LongSlot(WindowRecord& record, int index)
{
    switch (index) {
    case GWLP_USERDATA:
        return &record.user_data;
    case GWLP_ID:
        return &record.id;
    default:
        break;
    }
    // The whole value must fit in the extra bytes: with 16 of them index 8 is accepted, as 8 + 8
    // is 16, and index 12 is refused.
    if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= record.extra.size())
        return reinterpret_cast<LONG_PTR*>(record.extra.data() + index);
    return nullptr;
}

} // namespace

ATOM WINAPI RegisterClassExW(const WNDCLASSEXW* window_class)
{
    if (window_class == nullptr || window_class->lpszClassName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return RegisterClassCore(window_class->style, window_class->lpfnWndProc, window_class->cbWndExtra,
                             window_class->hInstance, window_class->lpszClassName);
}

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* window_class)
{
    if (window_class == nullptr || window_class->lpszClassName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return RegisterClassCore(window_class->style, window_class->lpfnWndProc, window_class->cbWndExtra,
                             window_class->hInstance, WideOf(window_class->lpszClassName));
}

BOOL WINAPI UnregisterClassW(LPCWSTR name, HINSTANCE)
{
    Lock lock(Windows().lock);
    std::shared_ptr<WindowClass> window_class = name != nullptr ? FindClass(name) : nullptr;
    if (window_class == nullptr) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // CreateWindowExW adds to this count and DestroyWindow takes from it at its very end, so a
    // window still handling WM_NCDESTROY keeps its class registered.
    if (window_class->windows != 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    auto& classes = Windows().classes;
    classes.erase(std::find(classes.begin(), classes.end(), window_class));
    return TRUE;
}

BOOL WINAPI UnregisterClassA(LPCSTR name, HINSTANCE instance)
{
    if (name == nullptr) return UnregisterClassW(nullptr, instance);
    return UnregisterClassW(WideOf(name).c_str(), instance);
}

// Enters the window in the table under the lock, then sends WM_NCCREATE, WM_CREATE, WM_SIZE and
// WM_MOVE without it, and shows the window last. The procedure can destroy the window in any of
// these messages, so the later steps check that it is still there and the answer is null if it is
// not.
HWND WINAPI CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                            LPVOID parameter)
{
    HWND handle;
    {
        Lock lock(Windows().lock);
        WindowState& state = Windows();
        std::shared_ptr<WindowClass> window_class = class_name != nullptr ? FindClass(class_name) : nullptr;
        if (window_class == nullptr) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        // HWND_MESSAGE is a marker and not a window in the table, so it must become null before
        // the parent lookup below. The flag also lets a WS_CHILD window through without a parent.
        bool message_only = parent == HWND_MESSAGE;
        if (message_only) parent = nullptr;
        if (parent != nullptr && FindWindow(parent) == nullptr) return nullptr;
        if ((style & WS_CHILD) != 0 && parent == nullptr && !message_only) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        // Checked before anything is stored, so a thread that cannot have a message queue leaves
        // no half-made window behind.
        if (CurrentQueue() == nullptr) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        auto record = std::make_unique<WindowRecord>();
        handle = reinterpret_cast<HWND>(state.next_handle);
        // The number moves on with each window and DestroyWindow does not give it back, so an old
        // handle does not come to mean a newer window.
        state.next_handle += 4;
        record->handle = handle;
        record->window_class = window_class;
        record->procedure = window_class->procedure;
        // Visibility lives in `visible`, which starts false; GetWindowLongPtrW adds the style bit
        // back. The request itself is honoured by ShowWindow at the end, from the untouched
        // argument.
        record->style = style & ~WS_VISIBLE;
        record->ex_style = ex_style;
        record->message_only = message_only;
        // The same argument has two meanings: a child lies inside its parent and uses its
        // coordinates, while any other window is merely owned and keeps screen coordinates.
        if ((style & WS_CHILD) != 0)
            record->parent = parent;
        else
            record->owner = parent;
        record->thread = GetCurrentThreadId();
        if (window_name != nullptr) record->title = window_name;
        // A default x overrides y as well. The mark that the desktop may choose the place lasts
        // until SetWindowPos moves the window.
        if (x == CW_USEDEFAULT) {
            x = y = 0;
            record->placed_by_desktop = true;
        }
        // A default width replaces the height too, whatever was passed for it.
        if (width == CW_USEDEFAULT) {
            width = 640;
            height = 480;
        }
        // Negative sizes become 0, so the stored rectangle is never inverted.
        record->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
        // Whole pointers, so that a caller that keeps a pointer where 4 bytes were asked for loses
        // nothing on this 64-bit host.
        const size_t slot = sizeof(LONG_PTR);
        // Rounded up to whole slots of 8 bytes: 4 gives 8, 8 stays 8 and 9 gives 16. The bytes
        // start as zero, so an unset slot reads as 0.
        record->extra.assign((size_t(window_class->window_extra) + slot - 1) / slot * slot, 0);
        record->id = reinterpret_cast<LONG_PTR>(menu);
        window_class->windows += 1;
        // Taken before the pointer is moved into the table. The move hands over ownership and
        // leaves the record where it is, so the reference stays good.
        WindowRecord& stored = *record;
        state.windows.emplace(reinterpret_cast<uintptr_t>(handle), std::move(record));
        state.order.push_back(handle);
        if (IsTopLevel(stored)) X11CreateWindow(stored);
    }

    // Reports the values in use: default positions and sizes are already replaced and HWND_MESSAGE
    // has become null, while the style still holds WS_VISIBLE.
    CREATESTRUCTW create{parameter, instance, menu,        parent,      height,     width,
                         y,         x,        LONG(style), window_name, class_name, ex_style};
    // The two creation messages refuse in different ways: WM_NCCREATE with 0, WM_CREATE with -1.
    // Either way the window goes through DestroyWindow, so its procedure still gets WM_DESTROY and
    // WM_NCDESTROY to release what it had set up.
    if (Send(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) == 0) {
        DestroyWindow(handle);
        // Set after DestroyWindow, whose own lookups may change the last error.
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (Send(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    RECT rect;
    // Fails when the procedure destroyed the window during WM_CREATE.
    if (!GetClientRect(handle, &rect)) return nullptr;
    Send(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rect.right, rect.bottom));
    {
        Lock lock(Windows().lock);
        WindowRecord* record = FindWindow(handle);
        if (record == nullptr) return nullptr;
        rect = record->rect;
    }
    Send(handle, WM_MOVE, 0, MAKELPARAM(rect.left, rect.top));
    if ((style & WS_VISIBLE) != 0) ShowWindow(handle, SW_SHOW);
    return IsWindow(handle) ? handle : nullptr;
}

HWND WINAPI CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                            LPVOID parameter)
{
    std::u16string wide_class = WideOf(class_name), wide_name = WideOf(window_name);
    return CreateWindowExW(ex_style, class_name != nullptr ? wide_class.c_str() : nullptr,
                           window_name != nullptr ? wide_name.c_str() : nullptr, style, x, y, width, height,
                           parent, menu, instance, parameter);
}

// Hides the window, sends WM_DESTROY, destroys its children and owned windows, sends WM_NCDESTROY,
// and only then takes the record out of the table. Until that last step the handle still works, so
// the procedure can use its window in both messages.
BOOL WINAPI DestroyWindow(HWND window)
{
    std::vector<HWND> dependents;
    {
        Lock lock(Windows().lock);
        WindowRecord* record = FindWindow(window);
        if (record == nullptr) return FALSE;
        // A handler that calls DestroyWindow on its own window again, for instance from
        // WM_DESTROY, ends here instead of starting a second round.
        if (record->destroy_started) return TRUE;
        record->destroy_started = true;
        // Handles are collected, not records, because each destruction changes the order list and
        // frees records. One that is already gone when its turn comes just fails its lookup.
        for (HWND other : Windows().order) {
            WindowRecord* candidate = FindWindow(other);
            if (candidate != nullptr && (candidate->parent == window || candidate->owner == window))
                dependents.push_back(other);
        }
    }
    // Hiding comes first, so that a window with the focus loses it through SetFocus and gets
    // WM_KILLFOCUS before WM_DESTROY.
    if (IsWindowVisible(window)) ShowWindow(window, SW_HIDE);
    Send(window, WM_DESTROY, 0, 0);
    for (HWND dependent : dependents)
        DestroyWindow(dependent);
    Send(window, WM_NCDESTROY, 0, 0);

    Lock lock(Windows().lock);
    WindowState& state = Windows();
    WindowRecord* record = FindWindow(window);
    // Gone already if the procedure's own calls led to its removal during the messages.
    if (record == nullptr) return TRUE;
    // From here FindWindow no longer finds the window, so code reached during the clean-up below
    // treats the handle as dead.
    record->destroying = true;
    // These hold bare handles, so each one that names this window is cleared before the record is
    // freed.
    if (state.focus == window) state.focus = nullptr;
    if (state.active == window) state.active = nullptr;
    if (state.capture == window) state.capture = nullptr;
    if (state.last_press_window == window) state.last_press_window = nullptr;
    if (state.last_motion_window == window) state.last_motion_window = nullptr;
    ForgetWindowMessages(window);
    X11DestroyWindow(*record);
    ForgetWindowShape(*record);
    if (record->surface != nullptr) DeleteObject(record->surface);
    record->window_class->windows -= 1;
    RemoveFromOrder(window);
    // Frees the record, so it has to come after the last use of `record`.
    state.windows.erase(reinterpret_cast<uintptr_t>(window));
    return TRUE;
}

BOOL WINAPI IsWindow(HWND window)
{
    Lock lock(Windows().lock);
    return FindWindow(window) != nullptr;
}

BOOL WINAPI IsWindowVisible(HWND window)
{
    Lock lock(Windows().lock);
    for (WindowRecord* record = FindWindow(window); record != nullptr;
         record = record->parent != nullptr ? FindWindow(record->parent) : nullptr)
        if (!record->visible) return FALSE;
    // The loop also ends without a verdict for an unknown handle; this lookup tells that apart
    // from a window whose parents are all visible.
    return FindWindow(window) != nullptr;
}

BOOL WINAPI IsIconic(HWND window)
{
    Lock lock(Windows().lock);
    WindowRecord* record = FindWindow(window);
    return record != nullptr && record->iconic;
}

// A child gives its parent; any other window gives its owner, which is null when it has none.
HWND WINAPI GetParent(HWND window)
{
    Lock lock(Windows().lock);
    WindowRecord* record = FindWindow(window);
    if (record == nullptr) return nullptr;
    return record->parent != nullptr ? record->parent : record->owner;
}

HWND WINAPI GetWindow(HWND window, UINT relation)
{
    Lock lock(Windows().lock);
    WindowRecord* record = FindWindow(window);
    if (record == nullptr) return nullptr;
    if (relation == GW_OWNER) return record->owner;
    // Siblings in z-order, topmost first.
    std::vector<HWND> siblings;
    // For GW_CHILD the list holds the window's own children, otherwise the windows beside it. For
    // a top-level window the parent is null, so the list is the other top-level windows.
    HWND parent = relation == GW_CHILD ? window : record->parent;
    const std::vector<HWND>& order = Windows().order;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        WindowRecord* candidate = FindWindow(*it);
        if (candidate != nullptr && candidate->parent == parent && !candidate->message_only)
            siblings.push_back(*it);
    }
    if (siblings.empty()) return nullptr;
    auto at = std::find(siblings.begin(), siblings.end(), window);
    switch (relation) {
    case GW_CHILD:
    case GW_HWNDFIRST:
        return siblings.front();
    case GW_HWNDLAST:
        return siblings.back();
    // Next means further down: if the order list is A, B, C, the siblings here are C, B, A, and
    // the next of B is A while the previous is C. Past either end the answer is null.
    case GW_HWNDNEXT:
        return at == siblings.end() || at + 1 == siblings.end() ? nullptr : *(at + 1);
    case GW_HWNDPREV:
        return at == siblings.end() || at == siblings.begin() ? nullptr : *(at - 1);
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

HWND WINAPI GetDesktopWindow(void)
{
    // The desktop is a handle of its own that no table entry has: it is never destroyed.
    return reinterpret_cast<HWND>(uintptr_t(0x1000));
}

// Finds the topmost shown top-level window under the point, then goes down through its children.
// The order list is read from its end, since the top window is last.
HWND WINAPI WindowFromPoint(POINT point)
{
    Lock lock(Windows().lock);
    const std::vector<HWND>& order = Windows().order;
    HWND found = nullptr;
    for (auto it = order.rbegin(); it != order.rend() && found == nullptr; ++it) {
        WindowRecord* record = FindWindow(*it);
        if (record == nullptr || !IsTopLevel(*record) || !record->visible || record->iconic) continue;
        const RECT& rect = record->rect;
        // The right and bottom edges are outside: a window 100 wide at 0 takes x from 0 to 99.
        // WindowHitsPoint is asked last, with the point measured from the window's corner.
        if (point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom &&
            WindowHitsPoint(*record, POINT{point.x - rect.left, point.y - rect.top}))
            found = *it;
    }
    // Descend into the topmost visible child under the point.
    for (bool descended = found != nullptr; descended;) {
        // Each round goes down one level and stops when no visible child holds the point. Child
        // rectangles are relative to the window found so far, so the origin is worked out anew
        // every time.
        descended = false;
        POINT origin = ScreenOrigin(found);
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            WindowRecord* record = FindWindow(*it);
            if (record == nullptr || record->parent != found || !record->visible) continue;
            POINT local{point.x - origin.x, point.y - origin.y};
            const RECT& rect = record->rect;
            if (local.x >= rect.left && local.x < rect.right && local.y >= rect.top &&
                local.y < rect.bottom) {
                found = *it;
                descended = true;
                break;
            }
        }
    }
    return found;
}

LONG_PTR WINAPI GetWindowLongPtrW(HWND window, int index)
{
    Lock lock(Windows().lock);
    WindowRecord* record = FindWindow(window);
    if (record == nullptr) return 0;
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(record->procedure);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(record->window_class->instance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(record->parent != nullptr ? record->parent : record->owner);
    case GWL_STYLE:
        // Puts together what is stored apart: the style word never holds these two bits, and they
        // come from the current state.
        return LONG_PTR(record->style | (record->visible ? WS_VISIBLE : 0) |
                        (record->iconic ? WS_MINIMIZE : 0));
    case GWL_EXSTYLE:
        return LONG_PTR(record->ex_style);
    default:
        break;
    }
    LONG_PTR* slot = LongSlot(*record, index);
    if (slot == nullptr) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return *slot;
}

LONG_PTR WINAPI SetWindowLongPtrW(HWND window, int index, LONG_PTR value)
{
    Lock lock(Windows().lock);
    WindowRecord* record = FindWindow(window);
    if (record == nullptr) return 0;
    LONG_PTR old;
    switch (index) {
    case GWLP_WNDPROC:
        // Send calls the procedure without testing it, so null must not get into the record.
        if (value == 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        old = reinterpret_cast<LONG_PTR>(record->procedure);
        // The old procedure goes back to the caller, who can pass messages on to it with
        // CallWindowProcW.
        record->procedure = reinterpret_cast<WNDPROC>(value);
        return old;
    case GWL_STYLE:
        old = LONG_PTR(record->style);
        // The two state bits are dropped, because ShowWindow is what changes them; setting them
        // here neither shows nor minimizes the window.
        record->style = DWORD(value) & ~(WS_VISIBLE | WS_MINIMIZE);
        return old;
    case GWL_EXSTYLE:
        old = LONG_PTR(record->ex_style);
        record->ex_style = DWORD(value);
        X11ApplyShape(*record);
        return old;
    case GWLP_HWNDPARENT:
        old = reinterpret_cast<LONG_PTR>(record->owner);
        record->owner = reinterpret_cast<HWND>(value);
        return old;
    default:
        break;
    }
    LONG_PTR* slot = LongSlot(*record, index);
    if (slot == nullptr) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    old = *slot;
    *slot = value;
    // A zero answer is also a valid old value; the last error tells them apart.
    SetLastError(ERROR_SUCCESS);
    return old;
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND window, int index)
{
    return GetWindowLongPtrW(window, index);
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND window, int index, LONG_PTR value)
{
    return SetWindowLongPtrW(window, index, value);
}

BOOL WINAPI SetWindowTextW(HWND window, LPCWSTR text)
{
    Lock lock(Windows().lock);
    WindowRecord* record = FindWindow(window);
    if (record == nullptr) return FALSE;
    record->title = text != nullptr ? text : u"";
    X11SetTitle(*record);
    return TRUE;
}

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text)
{
    std::u16string wide = WideOf(text);
    return SetWindowTextW(window, wide.c_str());
}

int WINAPI GetWindowTextW(HWND window, LPWSTR buffer, int size)
{
    Lock lock(Windows().lock);
    WindowRecord* record = FindWindow(window);
    if (record == nullptr || buffer == nullptr || size <= 0) return 0;
    // `size` counts the terminator as well: with 5 and the title "Window" the buffer gets "Wind"
    // and a 0, and the answer is 4.
    size_t count = std::min(record->title.size(), size_t(size - 1));
    std::memcpy(buffer, record->title.data(), count * sizeof(WCHAR));
    buffer[count] = 0;
    return int(count);
}

namespace {

// Keeps the window's big or small icon and shows it on the desktop; the icon replaced, or null.
HICON SetWindowIcon(HWND window, WPARAM kind, HICON icon)
{
    // ICON_SMALL2 is refused here: WindowIcon accepts it, but there is no slot of its own to set.
    if (kind != ICON_BIG && kind != ICON_SMALL) return nullptr;
    // The picture is read before the window table is locked: the icons have a lock of their own,
    // which is taken before the window table's where both are held.
    IconPicture picture;
    std::vector<long> entry;
    // For a null icon, or one whose picture cannot be read, the entry stays empty and replaces the
    // former one below.
    if (icon != nullptr && IconPictureOf(icon, picture)) entry = NetWmIconEntry(picture);
    Lock lock(Windows().lock);
    WindowRecord* record = FindWindow(window);
    if (record == nullptr) return nullptr;
    HICON& kept = kind == ICON_BIG ? record->icon_big : record->icon_small;
    HICON previous = kept;
    // Only the handle is kept. The replaced icon is not destroyed here but goes back to the
    // caller.
    kept = icon;
    (kind == ICON_BIG ? record->x_icon_big : record->x_icon_small) = std::move(entry);
    X11SetIcon(*record);
    return previous;
}

HICON WindowIcon(HWND window, WPARAM kind)
{
    Lock lock(Windows().lock);
    const WindowRecord* record = FindWindow(window);
    if (record == nullptr) return nullptr;
    switch (kind) {
    case ICON_BIG:
        return record->icon_big;
    case ICON_SMALL:
        return record->icon_small;
    // Asks for the small icon but settles for the big one when no small one was set.
    case ICON_SMALL2:
        return record->icon_small != nullptr ? record->icon_small : record->icon_big;
    default:
        return nullptr;
    }
}

} // namespace

LRESULT WINAPI DefWindowProcW(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_SETICON:
        return reinterpret_cast<LRESULT>(SetWindowIcon(window, wparam, reinterpret_cast<HICON>(lparam)));
    case WM_GETICON:
        return reinterpret_cast<LRESULT>(WindowIcon(window, wparam));
    // CreateWindowExW takes 0 as a refusal, so a window that leaves this message to the default
    // needs TRUE to come into being.
    case WM_NCCREATE:
        return TRUE;
    // Closing destroys the window at once; one that wants to ask the user first must handle the
    // message and not pass it on.
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    // Paints nothing, but BeginPaint clears the update area; without that the window would stay
    // due for painting.
    case WM_PAINT: {
        PAINTSTRUCT paint;
        if (BeginPaint(window, &paint) != nullptr) EndPaint(window, &paint);
        return 0;
    }
    case WM_SETTEXT:
        return SetWindowTextW(window, reinterpret_cast<LPCWSTR>(lparam));
    default:
        return 0;
    }
}

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // The one message here that carries text, so the only one that needs its parameter converted
    // before the shared code sees it.
    if (message == WM_SETTEXT) {
        std::u16string wide = WideOf(reinterpret_cast<LPCSTR>(lparam));
        return SetWindowTextW(window, wide.c_str());
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT WINAPI CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return procedure != nullptr ? procedure(window, message, wparam, lparam) : 0;
}

// Sends WM_SHOWWINDOW, then changes the record and the X11 window, then moves the focus. The
// answer tells whether the window was visible before, not whether the call worked.
BOOL WINAPI ShowWindow(HWND window, int command)
{
    bool was_visible, show = command != SW_HIDE;
    // SW_MINIMIZE, SW_SHOWNA and other commands not named here show the window without making it
    // active.
    bool activate = command == SW_SHOWNORMAL || command == SW_SHOW || command == SW_RESTORE ||
                    command == SW_MAXIMIZE || command == SW_SHOWMINIMIZED;
    {
        Lock lock(Windows().lock);
        WindowRecord* record = FindWindow(window);
        if (record == nullptr) return FALSE;
        was_visible = record->visible;
    }
    if (was_visible != show) Send(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    HWND refocus = nullptr;
    {
        Lock lock(Windows().lock);
        WindowState& state = Windows();
        WindowRecord* record = FindWindow(window);
        if (record == nullptr) return was_visible;
        // The minimized state carries over unless the command speaks of it: SW_SHOW leaves a
        // minimized window minimized, while SW_RESTORE and SW_SHOWNORMAL bring it back.
        bool iconic = record->iconic;
        if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE)
            iconic = true;
        if (command == SW_RESTORE || command == SW_SHOWNORMAL) iconic = false;
        bool changed = record->visible != show || record->iconic != iconic;
        record->visible = show;
        record->iconic = iconic;
        if (changed && IsTopLevel(*record)) X11ShowWindow(*record, show, iconic);
        // Only a real change asks for a repaint, so showing a window that is already up does not
        // redraw it.
        if (show && changed) AddUpdate(*record, nullptr, true);
        if (!show && (state.focus == window || state.active == window)) {
            // The focus is only noted for later: SetFocus sends messages and so has to wait until
            // the lock is released.
            state.active = nullptr;
            refocus = window;
        }
        if (show && activate && !iconic && IsTopLevel(*record)) {
            // One shown already is brought to the front (a newly mapped one comes up in front).
            if (!changed) X11AskActive(*record);
            state.active = window;
        }
    }
    if (refocus != nullptr && GetFocus() == refocus) SetFocus(nullptr);
    if (show && activate && !IsIconic(window) && GetParent(window) == nullptr) {
        Lock lock(Windows().lock);
        HWND focus = Windows().focus;
        // If the focus is already in the window or one of its descendants it stays there, so
        // showing a dialog again does not take it from the field in use.
        bool inside = focus != nullptr && TopLevelOf(focus) == window;
        // SetFocus sends messages, which must not happen under this lock.
        lock.unlock();
        if (!inside) SetFocus(window);
    }
    return was_visible;
}

// Offers the new position to the window with WM_WINDOWPOSCHANGING, applies it to the table, the
// bitmap and X11 under the lock, then shows or hides, and last reports the result in messages. A
// child's coordinates are relative to its parent.
BOOL WINAPI SetWindowPos(HWND window, HWND insert_after, int x, int y, int width, int height, UINT flags)
{
    // The window may change where it goes and the flags before anything happens.
    WINDOWPOS position{window, insert_after, x, y, width, height, flags};
    if ((flags & SWP_NOSENDCHANGING) == 0) {
        if (!IsWindow(window)) return FALSE;
        Send(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
        insert_after = position.hwndInsertAfter;
        x = position.x;
        y = position.y;
        width = position.cx;
        height = position.cy;
        flags = position.flags;
    }
    RECT old_rect, new_rect;
    {
        Lock lock(Windows().lock);
        WindowState& state = Windows();
        WindowRecord* record = FindWindow(window);
        if (record == nullptr) return FALSE;
        old_rect = new_rect = record->rect;
        // A move keeps the size, and the sizing below measures from the new corner, so each flag
        // works alone: {10, 10, 110, 60} moved to 200, 100 is {200, 100, 300, 150}, and sized to
        // 40 by 30 it is {200, 100, 240, 130}.
        if ((flags & SWP_NOMOVE) == 0) {
            record->placed_by_desktop = false;
            new_rect.right = x + (old_rect.right - old_rect.left);
            new_rect.bottom = y + (old_rect.bottom - old_rect.top);
            new_rect.left = x;
            new_rect.top = y;
        }
        if ((flags & SWP_NOSIZE) == 0) {
            new_rect.right = new_rect.left + std::max(width, 0);
            new_rect.bottom = new_rect.top + std::max(height, 0);
        }
        record->rect = new_rect;
        bool raise = false;
        // Restacked on the desktop below another window (null: at the bottom).
        bool restack = false;
        const WindowRecord* below_of = nullptr;
        // A window cannot go below itself: it would be taken off the list first and then not be
        // found there.
        if ((flags & SWP_NOZORDER) == 0 && insert_after != window) {
            RemoveFromOrder(window);
            if (insert_after == HWND_TOP || insert_after == HWND_TOPMOST || insert_after == HWND_NOTOPMOST) {
                state.order.push_back(window);
                raise = true;
            } else if (insert_after == HWND_BOTTOM) {
                state.order.insert(state.order.begin(), window);
                restack = true;
            } else {
                // Just below `insert_after`: before it in the list, whose end is the top.
                auto at = std::find(state.order.begin(), state.order.end(), insert_after);
                // With A, B, C in the list, putting A below C first leaves B, C and then gives B,
                // A, C. If `insert_after` is not in the list, the window lands at the end, which
                // is the top.
                state.order.insert(at, window);
                below_of = FindWindow(insert_after);
                restack = below_of != nullptr && IsTopLevel(*below_of);
            }
        }
        bool resized = (new_rect.right - new_rect.left) != (old_rect.right - old_rect.left) ||
                       (new_rect.bottom - new_rect.top) != (old_rect.bottom - old_rect.top);
        if (resized) {
            // A window without a bitmap needs none yet; SurfaceContext makes it in the right size
            // when it is first drawn.
            if (record->surface != nullptr) ResizeSurface(*record);
            if ((flags & SWP_NOREDRAW) == 0) AddUpdate(*record, nullptr, true);
        }
        // Raised and activated: a window manager that activates on request raises it itself.
        if (raise && (flags & SWP_NOACTIVATE) == 0 && IsTopLevel(*record) && X11AskActive(*record))
            raise = false;
        // Only top-level windows have an X11 window to place. `raise` is false by now if asking
        // for activation already takes care of it.
        if (IsTopLevel(*record) &&
            (resized || raise || new_rect.left != old_rect.left || new_rect.top != old_rect.top))
            X11PlaceWindow(*record, raise);
        if (restack && IsTopLevel(*record)) X11RestackBelow(*record, below_of);
    }
    if ((flags & SWP_HIDEWINDOW) != 0) ShowWindow(window, SW_HIDE);
    if ((flags & SWP_SHOWWINDOW) != 0)
        ShowWindow(window, (flags & SWP_NOACTIVATE) != 0 ? SW_SHOWNA : SW_SHOW);
    // Filled in again from the settled rectangle, so the window hears real values even where a
    // flag made the arguments count for nothing or a negative size became 0.
    position = WINDOWPOS{window,
                         insert_after,
                         int(new_rect.left),
                         int(new_rect.top),
                         int(new_rect.right - new_rect.left),
                         int(new_rect.bottom - new_rect.top),
                         flags};
    Send(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
    if (new_rect.left != old_rect.left || new_rect.top != old_rect.top)
        Send(window, WM_MOVE, 0, MAKELPARAM(new_rect.left, new_rect.top));
    if ((new_rect.right - new_rect.left) != (old_rect.right - old_rect.left) ||
        (new_rect.bottom - new_rect.top) != (old_rect.bottom - old_rect.top))
        Send(window, WM_SIZE, SIZE_RESTORED,
             MAKELPARAM(new_rect.right - new_rect.left, new_rect.bottom - new_rect.top));
    return TRUE;
}

// Goes through SetWindowPos, so the window gets the same messages; without `repaint` only the
// request to redraw is left out. The null window is not looked at because of SWP_NOZORDER.
BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
    return SetWindowPos(window, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW));
}

BOOL WINAPI GetWindowRect(HWND window, LPRECT rect)
{
    Lock lock(Windows().lock);
    WindowRecord* record = FindWindow(window);
    if (record == nullptr || rect == nullptr) return FALSE;
    // A child's rectangle is relative to its parent, so the parent's screen origin is added; a
    // top-level one is in screen coordinates already.
    POINT origin = record->parent != nullptr ? ScreenOrigin(record->parent) : POINT{0, 0};
    *rect = RECT{record->rect.left + origin.x, record->rect.top + origin.y, record->rect.right + origin.x,
                 record->rect.bottom + origin.y};
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND window, LPRECT rect)
{
    Lock lock(Windows().lock);
    WindowRecord* record = FindWindow(window);
    if (record == nullptr || rect == nullptr) return FALSE;
    *rect = ClientArea(*record);
    return TRUE;
}

BOOL WINAPI ClientToScreen(HWND window, LPPOINT point)
{
    Lock lock(Windows().lock);
    if (FindWindow(window) == nullptr || point == nullptr) return FALSE;
    POINT origin = ScreenOrigin(window);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND window, LPPOINT point)
{
    Lock lock(Windows().lock);
    if (FindWindow(window) == nullptr || point == nullptr) return FALSE;
    POINT origin = ScreenOrigin(window);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

// The list behind an HDWP. BeginDeferWindowPos makes it, DeferWindowPos adds to it, and
// EndDeferWindowPos carries it out and frees it.
struct ZtWin32DeferredPositions
{
    struct Entry
    {
        HWND window, insert_after;
        int x, y, width, height;
        UINT flags;
    };
    std::vector<Entry> entries;
};

HDWP WINAPI BeginDeferWindowPos(int count)
{
    HDWP positions = new (std::nothrow) ZtWin32DeferredPositions;
    if (positions == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // The count is just a hint for the first allocation; more windows than that may be added.
    positions->entries.reserve(size_t(std::max(count, 0)));
    return positions;
}

HDWP WINAPI DeferWindowPos(HDWP positions, HWND window, HWND insert_after, int x, int y, int width,
                           int height, UINT flags)
{
    if (positions == nullptr) return nullptr;
    if (!IsWindow(window)) {
        // A failure frees the whole list, so after a null answer the old handle must not be used
        // again, not even for EndDeferWindowPos.
        delete positions;
        return nullptr;
    }
    positions->entries.push_back({window, insert_after, x, y, width, height, flags});
    return positions;
}

BOOL WINAPI EndDeferWindowPos(HDWP positions)
{
    if (positions == nullptr) return FALSE;
    BOOL done = TRUE;
    // Runs the entries in the order they were added, each as a full SetWindowPos with its
    // messages. One failure makes the answer FALSE but neither stops the rest nor undoes the
    // earlier ones.
    for (const auto& entry : positions->entries)
        if (!SetWindowPos(entry.window, entry.insert_after, entry.x, entry.y, entry.width, entry.height,
                          entry.flags))
            done = FALSE;
    delete positions;
    return done;
}

BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase)
{
    Lock lock(Windows().lock);
    // A null window means every window in the table, each in full; `rect` is not used then.
    if (window == nullptr) {
        for (auto& entry : Windows().windows)
            if (!entry.second->destroying) AddUpdate(*entry.second, nullptr, erase != FALSE);
        return TRUE;
    }
    WindowRecord* record = FindWindow(window);
    if (record == nullptr) return FALSE;
    AddUpdate(*record, rect, erase != FALSE);
    return TRUE;
}

BOOL WINAPI ValidateRect(HWND window, const RECT* rect)
{
    Lock lock(Windows().lock);
    WindowRecord* record = FindWindow(window);
    if (record == nullptr) return FALSE;
    // The update area is kept as one rectangle: validating part of it keeps all of it unless what
    // is validated covers it.
    const RECT& update = record->update;
    // With {10, 10, 50, 50} pending, validating {0, 0, 50, 50} clears it, while {0, 0, 40, 50}
    // leaves all of it.
    if (rect == nullptr || (rect->left <= update.left && rect->top <= update.top &&
                            rect->right >= update.right && rect->bottom >= update.bottom)) {
        record->update = RECT{0, 0, 0, 0};
        record->erase = false;
    }
    return TRUE;
}

// Only looks: the area stays pending until BeginPaint or ValidateRect clears it.
BOOL WINAPI GetUpdateRect(HWND window, LPRECT rect, BOOL)
{
    Lock lock(Windows().lock);
    WindowRecord* record = FindWindow(window);
    if (record == nullptr) return FALSE;
    if (rect != nullptr) *rect = record->update;
    return !IsEmpty(record->update);
}

// Sends WM_PAINT straight to the procedure, past the message queue, so the painting is over when
// this returns. With nothing pending no message is sent.
BOOL WINAPI UpdateWindow(HWND window)
{
    {
        Lock lock(Windows().lock);
        WindowRecord* record = FindWindow(window);
        if (record == nullptr) return FALSE;
        if (IsEmpty(record->update)) return TRUE;
    }
    Send(window, WM_PAINT, 0, 0);
    return TRUE;
}

HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint)
{
    if (paint == nullptr) return nullptr;
    std::memset(paint, 0, sizeof *paint);
    bool erase;
    {
        Lock lock(Windows().lock);
        WindowRecord* record = FindWindow(window);
        if (record == nullptr) return nullptr;
        paint->rcPaint = record->update;
        erase = record->erase;
        // Cleared before any painting, so that an area invalidated meanwhile counts as new and is
        // not lost when the painting ends.
        record->update = RECT{0, 0, 0, 0};
        record->erase = false;
    }
    paint->hdc = SurfaceContext(window);
    if (paint->hdc == nullptr) return nullptr;
    // Tells the painter whether the background is still to be erased: true only if erasing was
    // asked for and the procedure answered WM_ERASEBKGND with 0, as DefWindowProcW does.
    paint->fErase = erase && Send(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0) == 0;
    return paint->hdc;
}

BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint)
{
    if (paint == nullptr || paint->hdc == nullptr) return FALSE;
    // Only the area taken by BeginPaint is shown. Drawing outside it stays in the bitmap until a
    // later call shows that part.
    ShowSurface(window, paint->rcPaint);
    DeleteDC(paint->hdc);
    return TRUE;
}

HDC WINAPI GetDC(HWND window)
{
    // For the screen there is no bitmap to draw into, so the caller gets a plain memory DC.
    if (window == nullptr || window == GetDesktopWindow()) return CreateCompatibleDC(nullptr);
    return SurfaceContext(window);
}

int WINAPI ReleaseDC(HWND window, HDC hdc)
{
    if (hdc == nullptr) return 0;
    if (window != nullptr && window != GetDesktopWindow()) {
        Lock lock(Windows().lock);
        // What was drawn through the DC is not recorded, so the whole client area is shown.
        if (WindowRecord* record = FindWindow(window)) X11PutSurface(*record, ClientArea(*record));
    }
    return DeleteDC(hdc) ? 1 : 0;
}

// The bitmap and its pixels still belong to the window. A change of size replaces them and
// DestroyWindow deletes them, so ask again after either and never delete the handle. The pixel
// pointer may come back null, so test it.
HBITMAP WINAPI ZtWin32GetWindowSurface(HWND window, void** bits)
{
    Lock lock(Windows().lock);
    WindowRecord* record = FindWindow(window);
    if (record == nullptr) return nullptr;
    if (record->surface == nullptr) ResizeSurface(*record);
    if (bits != nullptr) {
        std::lock_guard<std::mutex> guard(GdiLock());
        BitmapRecord* bitmap = GdiBitmap(record->surface);
        *bits = bitmap != nullptr ? bitmap->pixels : nullptr;
    }
    return record->surface;
}

unsigned long WINAPI ZtWin32GetXWindow(HWND window)
{
    Lock lock(Windows().lock);
    WindowRecord* record = FindWindow(window);
    return record != nullptr ? record->x_window : 0;
}

// Changes the focus and the active window under the lock, then tells the old window and after it
// the new one. Null takes the focus away and leaves the active window as it is. A null answer can
// mean a bad handle or that nothing had the focus.
HWND WINAPI SetFocus(HWND window)
{
    HWND previous;
    {
        Lock lock(Windows().lock);
        WindowState& state = Windows();
        if (window != nullptr && FindWindow(window) == nullptr) return nullptr;
        previous = state.focus;
        if (previous == window) return previous;
        state.focus = window;
        if (window != nullptr) {
            HWND top = TopLevelOf(window);
            // Asked for before the window counts as active, so that the window manager hears
            // which window the process worked in.
            if (WindowRecord* record = FindWindow(top)) X11SetFocus(*record);
            state.active = top;
        }
    }
    if (previous != nullptr && IsWindow(previous))
        Send(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    // The handler of WM_KILLFOCUS may have moved the focus on; a window that no longer has it is
    // not told that it does.
    if (window != nullptr && GetFocus() == window)
        Send(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND WINAPI GetFocus(void)
{
    Lock lock(Windows().lock);
    return Windows().focus;
}

HWND WINAPI GetActiveWindow(void)
{
    Lock lock(Windows().lock);
    return Windows().active;
}

// Records the window and, if it is top-level, asks the desktop to activate it. It moves no focus
// and sends no message, unlike SetFocus.
HWND WINAPI SetActiveWindow(HWND window)
{
    Lock lock(Windows().lock);
    if (window != nullptr && FindWindow(window) == nullptr) return nullptr;
    HWND previous = Windows().active;
    if (WindowRecord* record = window != nullptr ? FindWindow(window) : nullptr;
        record != nullptr && IsTopLevel(*record))
        X11AskActive(*record);
    Windows().active = window;
    return previous;
}

HWND WINAPI SetCapture(HWND window)
{
    HWND previous;
    {
        Lock lock(Windows().lock);
        if (window != nullptr && FindWindow(window) == nullptr) return nullptr;
        previous = Windows().capture;
        Windows().capture = window;
    }
    // The former holder is told after the change and outside the lock. Taking the capture again
    // for the same window sends nothing.
    if (previous != nullptr && previous != window)
        Send(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    return previous;
}

BOOL WINAPI ReleaseCapture(void)
{
    HWND previous;
    {
        Lock lock(Windows().lock);
        previous = Windows().capture;
        Windows().capture = nullptr;
    }
    if (previous != nullptr) Send(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND WINAPI GetCapture(void)
{
    Lock lock(Windows().lock);
    return Windows().capture;
}

short WINAPI GetKeyState(int key)
{
    Lock lock(Windows().lock);
    uint8_t state = Windows().keys[key & 0xFF];
    // The down bit 0x80 moves to the top bit, which makes the result negative, and the toggle bit
    // stays lowest: 0x81 becomes 0x8001. Only the low 8 bits of `key` are used.
    return short(((state & 0x80) != 0 ? 0x8000 : 0) | (state & 0x01));
}

short WINAPI GetAsyncKeyState(int key)
{
    Lock lock(Windows().lock);
    // The events are pumped before the state is read; the other way round, the answer would miss
    // what they change.
    X11PumpEvents();
    return short((Windows().async_keys[key & 0xFF] & 0x80) != 0 ? 0x8000 : 0);
}

BOOL WINAPI GetCursorPos(LPPOINT point)
{
    if (point == nullptr) return FALSE;
    Lock lock(Windows().lock);
    // Without an answer from X11 the stored position is used, the one SetCursorPos writes.
    if (!X11QueryPointer(*point)) *point = Windows().cursor;
    return TRUE;
}

BOOL WINAPI SetCursorPos(int x, int y)
{
    Lock lock(Windows().lock);
    Windows().cursor = POINT{x, y};
    return TRUE;
}

// In milliseconds, and fixed: it does not follow a setting of the desktop.
UINT WINAPI GetDoubleClickTime(void)
{
    return 500;
}

UINT WINAPI GetCaretBlinkTime(void)
{
    return 530;
}
