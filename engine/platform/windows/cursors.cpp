// The Windows screen's cursors: the engine's 29 standard cursors (system cursors, or the images of
// the same ids in a main stack), the cursor shown over a window, and cursors made from images.

#include "engine/platform/windows/cursors.h"

#include <new>

#include "engine/controls/image.h"
#include "engine/core/globals.h"
#include "engine/graphics/layer/context.h"
#include "engine/graphics/layer/context_draw.h"
#include "engine/objects/dispatcher.h"
#include "engine/platform/windows/windows_screen.h"
#include "engine/script/keyword_tables.h"
#include "platform/win32/include/zt_win32_display.h"

namespace {

// The system cursor of each standard cursor number; 0 for none.
const uint32_t kStandardCursors[kZtStandardCursorCount] = {
    0, // 0
    IDC_ARROW_ID,
    IDC_ARROW_ID,
    IDC_ARROW_ID,
    IDC_ARROW_ID,
    IDC_ARROW_ID, // 1-5
    IDC_WAIT_ID,
    IDC_CROSS_ID,
    IDC_ARROW_ID,
    IDC_IBEAM_ID,
    IDC_ARROW_ID, // 6-10
    IDC_ARROW_ID,
    IDC_ARROW_ID,
    IDC_CROSS_ID,
    IDC_WAIT_ID,
    IDC_HELP_ID, // 11-15
    IDC_WAIT_ID,
    IDC_WAIT_ID,
    IDC_WAIT_ID,
    IDC_WAIT_ID,
    IDC_WAIT_ID, // 16-20
    IDC_WAIT_ID,
    IDC_WAIT_ID,
    IDC_WAIT_ID,
    IDC_ARROW_ID,
    IDC_ARROW_ID, // 21-25
    IDC_ARROW_ID,
    IDC_SIZE_ID,
    IDC_HAND_ID, // 26-28: 28 is the script's "hand"
};

// A ZtCursorRef is a ZtCursorRecord pointer in opaque form; NewRecord makes the opposite cast, so
// a reference made any other way must not reach this.
ZtCursorRecord* RecordOf(ZtCursorRef cursor)
{
    return reinterpret_cast<ZtCursorRecord*>(cursor);
}

// Returns null when memory runs out. The record has not taken over `value` then, so a caller
// passing a handle still has to destroy it, as CreateCursor does.
ZtCursorRef NewRecord(uint32_t kind, uintptr_t value)
{
    auto* record = new (std::nothrow) ZtCursorRecord{kind, value};
    return reinterpret_cast<ZtCursorRef>(record);
}

} // namespace

// Works in three steps: a 32-bit bitmap whose memory the engine can draw into, the image drawn
// scaled into it, then an icon built from that bitmap and a mask. `r_handle` is written only on
// success, and the caller then owns the handle and ends it with DestroyIcon.
bool ZtWindowsCreateIconFromImage(ZtGImageRef image, uint32_t width, uint32_t height, bool is_cursor,
                                  int32_t hot_x, int32_t hot_y, HICON& r_handle)
{
    // The upper limit keeps the row length, `width * 4`, and the negated height well inside 32
    // bits.
    if (image == nullptr || width == 0 || height == 0 || width > 32767 || height > 32767) return false;
    BITMAPV4HEADER header = {};
    header.bV4Size = sizeof header;
    header.bV4Width = LONG(width);
    // A negative height makes the bitmap top-down, so `bits` points at the top row; with a
    // positive one the picture would come out upside down.
    header.bV4Height = -LONG(height);
    header.bV4Planes = 1;
    header.bV4BitCount = 32;
    header.bV4V4Compression = BI_BITFIELDS;
    // Each pixel is one 32-bit value with alpha in the top byte, then red, green and blue: opaque
    // red is 0xFFFF0000.
    header.bV4RedMask = 0xFF0000;
    header.bV4GreenMask = 0xFF00;
    header.bV4BlueMask = 0xFF;
    header.bV4AlphaMask = 0xFF000000;
    HDC screen_context = GetDC(nullptr);
    if (screen_context == nullptr) return false;
    void* bits = nullptr;
    HBITMAP colour = CreateDIBSection(screen_context, reinterpret_cast<const BITMAPINFO*>(&header),
                                      DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen_context);
    if (colour == nullptr) return false;
    bool drawn = false;
    ZtGContextRef context = nullptr;
    // The context draws straight into the bitmap's memory. Rows of 32-bit pixels need no padding,
    // so 10 pixels take exactly 40 bytes. The context must be released before the bitmap that
    // holds its pixels is deleted.
    if (ZtGContextCreateWithPixels(width, height, width * 4, bits, true, context)) {
        ZtGContextDrawImage(context, image, ZtGRectangle{0, 0, float(width), float(height)},
                            kZtGImageFilterHigh);
        // Validity is read after drawing and before the release, so a failed draw yields no icon
        // instead of a blank one.
        drawn = ZtGContextIsValid(context);
        ZtGContextRelease(context);
    }
    // CreateIconIndirect requires a mask bitmap even when the colour bitmap carries alpha.
    HBITMAP mask = drawn ? CreateBitmap(int(width), int(height), 1, 1, nullptr) : nullptr;
    HICON icon = nullptr;
    if (mask != nullptr) {
        ICONINFO info = {is_cursor ? FALSE : TRUE, is_cursor ? DWORD(hot_x) : 0u,
                         is_cursor ? DWORD(hot_y) : 0u, mask, colour};
        // The system copies both bitmaps into the icon, so they are deleted here whether or not
        // the call succeeds.
        icon = CreateIconIndirect(&info);
        DeleteObject(mask);
    }
    DeleteObject(colour);
    if (icon == nullptr) return false;
    r_handle = icon;
    return true;
}

// Fills the table of standard cursors and can run again: each slot's old record is freed and the
// slot cleared before the new one is made.
void ZtWindowsScreen::ResetCursors()
{
    // This host is a system of version 5.1 or later: large cursors, with alpha on a screen deeper
    // than 23 bits.
    m_cursor_size = 128;
    m_cursor_alpha = GetDepth() > 23;
    for (uint32_t number = 0; number < kZtStandardCursorCount; ++number) {
        void*& slot = g_standardCursors[number];
        if (slot != nullptr) FreeCursor(static_cast<ZtCursorRef>(slot));
        slot = nullptr;
        ZtObject* object =
            g_dispatcher != nullptr ? g_dispatcher->FindObjectOfTypeById(kZtChunkTypeImage, number) : nullptr;
        if (object != nullptr) {
            // An image that cannot be made a cursor leaves the number without one.
            slot = static_cast<ZtImage*>(object)->MakeCursor();
            continue;
        }
        // A number without an image falls back to the table: 28 gives a system record for
        // IDC_HAND_ID, and 0 gives a "none" record, which SetCursor shows as no cursor.
        const uint32_t id = kStandardCursors[number];
        slot = NewRecord(id == 0 ? kZtCursorNone : kZtCursorSystem, id);
    }
}

void ZtWindowsScreen::SetCursor(ZtWindowRef, ZtCursorRef cursor)
{
    const ZtCursorRecord* record = RecordOf(cursor);
    if (record == nullptr || record->kind == kZtCursorNone) {
        ::SetCursor(nullptr);
    } else if (record->kind == kZtCursorSystem) {
        ::SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(record->value)));
    } else {
        ::SetCursor(reinterpret_cast<HCURSOR>(record->value));
    }
}

// The cursor takes the image's own size, without scaling. Null means there was no image, or that
// the icon or its record could not be made.
ZtCursorRef ZtWindowsScreen::CreateCursor(void* image, int16_t hot_x, int16_t hot_y)
{
    auto* picture = static_cast<ZtGImageRef>(image);
    HICON icon = nullptr;
    if (picture == nullptr ||
        !ZtWindowsCreateIconFromImage(picture, ZtGImageGetWidth(picture), ZtGImageGetHeight(picture), true,
                                      hot_x, hot_y, icon))
        return nullptr;
    ZtCursorRef cursor = NewRecord(kZtCursorOwn, reinterpret_cast<uintptr_t>(icon));
    // Without a record nothing else would know the handle, so it is destroyed here.
    if (cursor == nullptr) DestroyIcon(icon);
    return cursor;
}

void ZtWindowsScreen::FreeCursor(ZtCursorRef cursor)
{
    ZtCursorRecord* record = RecordOf(cursor);
    if (record == nullptr) return;
    // Only the engine's own cursors hold a handle to destroy; for the other kinds the value is an
    // identifier or 0.
    if (record->kind == kZtCursorOwn) DestroyIcon(reinterpret_cast<HICON>(record->value));
    delete record;
}
