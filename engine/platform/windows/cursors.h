// Cursors of the Windows screen: the record behind a ZtCursorRef, and cursors and icons made from
// graphics-layer images (also used for the status icon).
#pragma once

#include <cstdint>

#include "engine/graphics/layer/raster.h"
#include "platform/win32/include/zt_win32_cursor.h"

// What a ZtCursorRef of the Windows screen points at.
struct ZtCursorRecord
{
    // 0 none, 1 a system cursor (value: its identifier), 2 a cursor of the engine's own (value: the
    // handle).
    uint32_t kind;
    uintptr_t value;
};
enum : uint32_t
{
    kZtCursorNone = 0,
    kZtCursorSystem = 1,
    kZtCursorOwn = 2,
};

// Draws the image scaled to `width` by `height` into a 32-bit bitmap and makes a cursor (with the
// hot spot) or an icon (hot spot 0, 0) of it. False when a bitmap, the drawing or the icon cannot
// be made.
bool ZtWindowsCreateIconFromImage(ZtGImageRef image, uint32_t width, uint32_t height, bool is_cursor,
                                  int32_t hot_x, int32_t hot_y, HICON& r_handle);
