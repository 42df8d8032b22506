// What a stack keeps for its native window on Windows: the window shape, the layered bitmap of a
// window with per-pixel alpha, the drop target, and the renderer a paint in progress draws with.
#pragma once

#include <cstdint>

#include "engine/objects/stack.h"
#include "engine/platform/windows/window_surface.h"

struct ZtImageBitmap;

struct ZtStackNativeWindow
{
    ~ZtStackNativeWindow();

    ZtWindowShape* shape = nullptr;
    // A top-down 32-bit DIB of premultiplied pixels, while the window shows one.
    HBITMAP layered_bitmap = nullptr;
    void* layered_pixels = nullptr;
    uint32_t layered_width = 0, layered_height = 0;
    // The drop target registered for the window, or none.
    void* drop_target = nullptr;
    // While a redraw paints through WM_PAINT: its region (device pixels) and the renderer drawing
    // in place of the stack, with whether it drew.
    ZtGRegion* paint_region = nullptr;
    ZtStackFrameRenderer paint_callback = nullptr;
    void* paint_context = nullptr;
    bool paint_drawn = false;
};

// The shape of a window-shape image: a region of its pixels that are not clear when every pixel is
// clear or opaque, else its alpha as a mask. Null when memory runs out.
ZtWindowShape* ZtWindowShapeFromBitmap(const ZtImageBitmap& bitmap);
void ZtWindowShapeFree(ZtWindowShape* shape);

// The drop target of a stack window: made, locked and registered for the window, and withdrawn,
// unlocked and freed again (the drag and drop layer provides them; without it, none).
void* ZtWindowsDropTargetRegister(ZtStack* stack, HWND window);
void ZtWindowsDropTargetRevoke(void* target, HWND window);
