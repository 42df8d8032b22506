// The Windows native layer: the container window, the view inside it, z-order among the stack's
// other native views, and capturing the view.

#include "engine/platform/windows/native_layer_windows.h"

#include <cstdlib>
#include <new>

#include "engine/core/geometry.h"
#include "engine/core/globals.h"
#include "engine/core/mode_hooks.h"
#include "engine/graphics/layer/context_draw.h"
#include "engine/graphics/layer/raster.h"
#include "engine/objects/group.h"
#include "engine/objects/object.h"
#include "engine/objects/redraw.h"
#include "engine/objects/stack.h"
#include "engine/script/keyword_tables.h"
#include "platform/win32/include/zt_win32_gdi.h"

namespace {

// Hosts one native view inside a clipping container window and keeps both in step with the object
// that owns them. The attach step builds or reuses the container, hangs it under the stack's
// window, hangs the view under it, and then applies viewport, geometry and visibility in that
// order. The viewport and the object's rectangle are both remembered, and their intersection gives
// the container's place, from which the view's offset is worked out. Painting goes another way:
// the view prints itself into a bitmap that is kept until the geometry is next set.
constexpr char kContainerClass[] = "YQCONTAINER";

// The container's class, registered once per process; 0 when it cannot be.
ATOM ContainerClass()
{
    // The static is initialised on the first call only, so a failed registration stays 0 and is
    // not tried again.
    static ATOM s_atom = [] {
        WNDCLASSEXA window_class{};
        window_class.cbSize = sizeof window_class;
        window_class.lpfnWndProc = DefWindowProcA;
        window_class.lpszClassName = kContainerClass;
        return RegisterClassExA(&window_class);
    }();
    return s_atom;
}

HWND StackWindow(ZtStack* stack)
{
    return static_cast<HWND>(stack != nullptr ? ZtModeGetStackWindowHandle(stack) : nullptr);
}

// Without an object or a stack the result is the identity transform, so rectangles pass through in
// their own units.
ZtGAffineTransform DeviceTransform(ZtObject* object)
{
    ZtStack* stack = object != nullptr ? object->GetStack() : nullptr;
    return stack != nullptr ? stack->GetDeviceTransform() : ZtGAffineTransform{1, 0, 0, 1, 0, 0};
}

} // namespace

ZtNativeLayer* ZtWindowsNativeLayerCreate(ZtObject* object, void* view)
{
    // The layer takes over the view and destroys it in its destructor. Null comes back when memory
    // runs out.
    return new (std::nothrow) ZtWindowsNativeLayer(object, static_cast<HWND>(view));
}

ZtWindowsNativeLayer::~ZtWindowsNativeLayer()
{
    if (m_view != nullptr) DestroyWindow(m_view);
    if (m_snapshot != nullptr) DeleteObject(m_snapshot);
}

bool ZtWindowsNativeLayer::GetNativeView(void*& r_view)
{
    r_view = m_view;
    return true;
}

void ZtWindowsNativeLayer::DoAttach()
{
    ZtObject* object = GetObject();
    // A WS_CHILD window cannot be created without a parent, so the container starts under the
    // default stack's window and moves to the object's own stack just below. Later attaches reuse
    // it. If it could not be made, the view is not reparented here and the next attach tries
    // again.
    if (m_container == nullptr && ContainerClass() != 0)
        m_container =
            CreateWindowExA(0, kContainerClass, "Container", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0,
                            0, 1, 1, StackWindow(g_defaultStack), nullptr, nullptr, nullptr);
    HWND stack_window = StackWindow(object->GetStack());
    if (m_container != nullptr && stack_window != nullptr) SetParent(m_container, stack_window);
    if (m_container != nullptr) SetParent(m_view, m_container);
    ZtRectangle rect = object->GetRect();
    ZtObject* owner = object->GetOwner();
    // In a group the view shows only where the group itself shows inside the groups around it.
    ZtRectangle viewport = rect;
    if (owner != nullptr && owner->GetType() == kZtChunkTypeGroup)
        ZtGroup::GetEffectiveRectInGroup(owner, viewport);
    // The viewport goes first because DoSetGeometry places the view relative to a container
    // rectangle that depends on both values. In the other order the view's offset would be worked
    // out from the old viewport.
    DoSetViewportGeometry(viewport);
    DoSetGeometry(rect);
    DoSetVisible(ShouldShowLayer());
}

void ZtWindowsNativeLayer::DoDetach()
{
    // Hiding comes before the reparenting: a null parent means the desktop, where a visible view
    // would show up by itself.
    DoSetVisible(false);
    SetParent(m_view, nullptr);
    if (m_container != nullptr) SetParent(m_container, nullptr);
}

void ZtWindowsNativeLayer::DoSetVisible(bool visible)
{
    int command = visible ? SW_SHOWNOACTIVATE : SW_HIDE;
    ShowWindow(m_view, command);
    if (m_container != nullptr) ShowWindow(m_container, command);
}

void ZtWindowsNativeLayer::UpdateContainer()
{
    // Stored even when there is no container window, since DoSetGeometry takes the view's offset
    // from it.
    m_container_rect = ZtUtilRectIntersect(m_viewport, m_rect);
    if (m_container == nullptr) return;
    ZtRectangle device = ZtUtilRectTransformBounds16(m_container_rect, DeviceTransform(GetObject()));
    MoveWindow(m_container, device.x, device.y, device.width, device.height, ShouldShowLayer());
}

void ZtWindowsNativeLayer::DoSetGeometry(ZtRectangle rect)
{
    // UpdateContainer reads m_rect, so the new rectangle has to be stored before the call, and the
    // call has to come before the container's device rectangle is computed. With an identity
    // transform, a rectangle at x 100 of width 200 and a viewport at x 150 of width 100 give a
    // container at 150 of width 100 and a view at -50 of width 200.
    m_rect = rect;
    UpdateContainer();
    ZtGAffineTransform transform = DeviceTransform(GetObject());
    ZtRectangle view = ZtUtilRectTransformBounds16(rect, transform);
    ZtRectangle container = ZtUtilRectTransformBounds16(m_container_rect, transform);
    // The view keeps its whole size; the container shows the part of it inside the viewport.
    MoveWindow(m_view, view.x - container.x, view.y - container.y, view.width, view.height,
               ShouldShowLayer());
    // The bitmap was made for the earlier size. Dropping it makes the next DoPaint create one that
    // fits.
    if (m_snapshot != nullptr) DeleteObject(m_snapshot);
    m_snapshot = nullptr;
}

void ZtWindowsNativeLayer::DoSetViewportGeometry(ZtRectangle rect)
{
    m_viewport = rect;
    UpdateContainer();
}

void ZtWindowsNativeLayer::DoRelayer()
{
    ZtObject* object = GetObject();
    ZtStack* stack = object->GetStack();
    if (!IsAttached() || stack == nullptr || stack->GetCard() == nullptr) return;
    ZtObject* below = ZtNativeLayerFindBelow(object);
    void* below_view = nullptr;
    if (below != nullptr && below->GetNativeLayer() != nullptr)
        below->GetNativeLayer()->GetNativeView(below_view);
    SetWindowPos(m_view, below_view != nullptr ? static_cast<HWND>(below_view) : HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
}

bool ZtWindowsNativeLayer::DoPaint(ZtGContextRef context)
{
    ZtRectangle rect = GetObject()->GetRect();
    int32_t width = rect.width, height = rect.height;
    if (width <= 0 || height <= 0) return false;
    HDC view_dc = GetDC(m_view);
    HDC memory = view_dc != nullptr ? CreateCompatibleDC(view_dc) : nullptr;
    bool captured = false;
    if (memory != nullptr) {
        // The bitmap is made compatible with the view's DC, not the memory DC: a new memory DC
        // holds a one-pixel monochrome bitmap, and a match for that would lose the colours.
        if (m_snapshot == nullptr) m_snapshot = CreateCompatibleBitmap(view_dc, width, height);
        if (m_snapshot != nullptr) {
            HGDIOBJ old = SelectObject(memory, m_snapshot);
            SendMessageA(m_view, WM_PRINT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT | PRF_CHILDREN);
            // GetDIBits needs a bitmap that is not selected into a DC, so the old one goes back
            // before the pixels are read.
            SelectObject(memory, old);
            BITMAP size{};
            uint32_t* pixels = nullptr;
            // The sizes come from the bitmap itself. If they cannot be read, pixels stays null and
            // the capture is skipped.
            if (GetObjectA(m_snapshot, sizeof size, &size) != 0 && size.bmWidth > 0 && size.bmHeight > 0)
                pixels = static_cast<uint32_t*>(malloc(size_t(size.bmWidth) * size_t(size.bmHeight) * 4));
            BITMAPINFO info{};
            // The negative height asks for rows from the top down, the order in which the raster
            // is handed over.
            info.bmiHeader = {
                sizeof(BITMAPINFOHEADER), size.bmWidth, -size.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
            if (pixels != nullptr && GetDIBits(memory, m_snapshot, 0, UINT(size.bmHeight), pixels, &info,
                                               DIB_RGB_COLORS) == size.bmHeight) {
                // GDI leaves the alpha byte undefined: the view is opaque.
                for (size_t index = 0; index < size_t(size.bmWidth) * size_t(size.bmHeight); index += 1)
                    pixels[index] |= 0xFF000000u;
                ZtGRaster raster = {kZtGRasterFormatPremultiplied, uint32_t(size.bmWidth),
                                    uint32_t(size.bmHeight), uint32_t(size.bmWidth) * 4, pixels};
                ZtGImageRef image = nullptr;
                if (ZtGImageCreateWithRaster(raster, image)) {
                    ZtGContextDrawImage(context, image, ZtGRectangle{0, 0, float(width), float(height)},
                                        kZtGImageFilterNone);
                    ZtGImageRelease(image);
                    captured = true;
                }
            }
            // Reached with or without a capture; freeing null does nothing.
            free(pixels);
        }
        DeleteDC(memory);
    }
    if (view_dc != nullptr) ReleaseDC(m_view, view_dc);
    return captured;
}
