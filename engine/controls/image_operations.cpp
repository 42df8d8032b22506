// The bitmap operations behind the image's rotate, flip and clipboard commands.

#include "engine/controls/image_operations.h"

#include <algorithm>
#include <cmath>

#include "engine/controls/image.h"
#include "engine/controls/paint_tools.h"
#include "engine/core/engine_names.h"
#include "engine/core/geometry.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/graphics/codecs/image_export.h"
#include "engine/objects/stack.h"
#include "engine/objects/undo_list.h"
#include "engine/platform/windows/clipboard.h"
#include "engine/system/file_handle.h"

namespace {

// The stride counts bytes, not pixels, so the offset is added to a byte pointer before the cast
// back. The result is writable even for a const bitmap; code that reads a source keeps it in a
// const pointer.
uint32_t* Row(const ZtImageBitmap* bitmap, uint32_t y)
{
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(bitmap->pixels) +
                                       size_t(y) * bitmap->stride);
}

// An exact turn by a quarter (1), half (2) or three quarters (3) of a circle, counter-clockwise.
bool Turn(const ZtImageBitmap* source, uint32_t quarters, ZtImageBitmap*& r_bitmap)
{
    // The result swaps width and height for a quarter or three quarters. Each source pixel is
    // written to exactly one place, so no colour is blended and the new bitmap needs no clearing
    // first.
    uint32_t w = source->width, h = source->height;
    bool swapped = quarters != 2;
    ZtImageBitmap* turned = nullptr;
    if (!ZtImageBitmapCreate(swapped ? h : w, swapped ? w : h, turned)) return false;
    for (uint32_t y = 0; y < h; y++) {
        const uint32_t* from = Row(source, y);
        for (uint32_t x = 0; x < w; x++) {
            uint32_t dx, dy;
            // For a source 3 wide and 2 high, one quarter sends the top right pixel (2, 0) to (0,
            // 0), a half sends it to (0, 1), and three quarters send it to (1, 2).
            if (quarters == 1)
                dx = y, dy = w - 1 - x;
            else if (quarters == 2)
                dx = w - 1 - x, dy = h - 1 - y;
            else
                dx = h - 1 - y, dy = x;
            Row(turned, dy)[dx] = from[x];
        }
    }
    turned->has_mask = source->has_mask;
    turned->has_alpha = source->has_alpha;
    r_bitmap = turned;
    return true;
}

// The size of the turned source and the 8.8 fixed-point steps of the walk through it.
struct RotationWalk
{
    // Size of the upright box that holds the whole turned source.
    uint32_t width, height;
    // Cosine and sine times 256: the source movement for one pixel to the right in the result is
    // (c, s), and for one row down (-s, c).
    int32_t c, s;
    // Source position, in 1/256 pixel, that belongs to the result's top left pixel. It often lies
    // outside the source.
    int32_t x0, y0;
};

// Works backwards from the result to the source, so that every result pixel gets a value and no
// holes appear. The angle is in degrees; absolute values in the size formula let it be negative or
// above 90.
bool PlanRotation(const ZtImageBitmap* source, int32_t angle, RotationWalk& r_walk)
{
    double radians = angle * M_PI / 180.0;
    double cosine = std::cos(radians), sine = std::sin(radians);
    double w = source->width, h = source->height;
    // A 100 by 50 source at 20 degrees needs 93.97 + 17.10 = 111.07 by 34.20 + 46.98 = 81.19,
    // rounded up to 112 by 82 so that no corner is cut.
    double width = std::ceil(w * std::fabs(cosine) + h * std::fabs(sine));
    double height = std::ceil(w * std::fabs(sine) + h * std::fabs(cosine));
    // The walk steps through 32-bit fixed-point positions: larger sources cannot be turned.
    if (width > 32767 || height > 32767 || source->width > 32767 || source->height > 32767) return false;
    r_walk.width = uint32_t(width);
    r_walk.height = uint32_t(height);
    r_walk.c = int32_t(std::trunc(256 * cosine));
    r_walk.s = int32_t(std::trunc(256 * sine));
    int32_t half_w = int32_t(r_walk.width) / 2, half_h = int32_t(r_walk.height) / 2;
    // The source centre is width / 2 * 256 = 128 * width, and the result's centre must land on it.
    // From there the start goes back half a row and half a column of steps. In the 100 by 50
    // example at 20 degrees, c is 240 and s is 87, so x0 = 12800 + 41 * 87 - 56 * 240 = 2927,
    // which is column 11.
    r_walk.x0 = 128 * int32_t(source->width) + half_h * r_walk.s - half_w * r_walk.c;
    r_walk.y0 = 128 * int32_t(source->height) - half_w * r_walk.s - half_h * r_walk.c;
    return true;
}

// One 8-bit channel of a and b mixed by weight f (0 all a, 255 all b), rounded.
uint32_t Mix(uint32_t a, uint32_t b, uint32_t f)
{
    // The 128 rounds to nearest, and adding t >> 8 before the last shift divides by 255 without a
    // division. Mixing 10 and 20 with f = 128 gives t = 3958, then (3958 + 15) >> 8 = 15.
    uint32_t t = a * (255 - f) + b * f + 128;
    return (t + (t >> 8)) >> 8;
}

// Mixes the four bytes of a pixel separately, alpha included, so the channel order does not
// matter. Blending colour along with alpha this way suits premultiplied pixels.
uint32_t MixPixels(uint32_t a, uint32_t b, uint32_t f)
{
    uint32_t result = 0;
    for (uint32_t shift = 0; shift < 32; shift += 8)
        result |= Mix((a >> shift) & 0xFF, (b >> shift) & 0xFF, f) << shift;
    return result;
}

// The walk shared by both rotations: `sample` receives a source position in 1/256 pixel, possibly
// outside the source, and must return a pixel for it. r_bitmap is set only on success and then
// belongs to the caller.
template <typename Sample>
bool Resample(const ZtImageBitmap* source, int32_t angle, ZtImageBitmap*& r_bitmap, Sample sample)
{
    RotationWalk walk;
    if (!PlanRotation(source, angle, walk)) return false;
    ZtImageBitmap* result = nullptr;
    if (!ZtImageBitmapCreate(walk.width, walk.height, result)) return false;
    // The row start is kept apart from the running position, because each row begins from the
    // previous row's start and not from where that row ended.
    int32_t row_x = walk.x0, row_y = walk.y0;
    for (uint32_t y = 0; y < walk.height; y++) {
        uint32_t* to = Row(result, y);
        int32_t x_position = row_x, y_position = row_y;
        for (uint32_t x = 0; x < walk.width; x++) {
            to[x] = sample(x_position, y_position);
            x_position += walk.c;
            y_position += walk.s;
        }
        // One row down is the step to the right turned by 90 degrees, hence the swapped terms and
        // the minus sign.
        row_x -= walk.s;
        row_y += walk.c;
    }
    // Set whatever the source had, since the corners around the turned picture hold the fill,
    // which may be transparent.
    result->has_mask = result->has_alpha = 1;
    r_bitmap = result;
    return true;
}

} // namespace

bool ZtImageBitmapRotateNearest(const ZtImageBitmap* bitmap, int32_t angle, uint32_t fill,
                                ZtImageBitmap*& r_bitmap)
{
    int32_t w = int32_t(bitmap->width), h = int32_t(bitmap->height);
    return Resample(bitmap, angle, r_bitmap, [&](int32_t x, int32_t y) {
        // The shift rounds down, so -1 becomes column -1 and gets the fill. A division by 256
        // would give 0 and smear the first column outwards.
        int32_t sx = x >> 8, sy = y >> 8;
        return sx >= 0 && sy >= 0 && sx < w && sy < h ? Row(bitmap, uint32_t(sy))[sx] : fill;
    });
}

bool ZtImageBitmapRotateBilinear(const ZtImageBitmap* bitmap, int32_t angle, uint32_t fill,
                                 ZtImageBitmap*& r_bitmap)
{
    int32_t w = int32_t(bitmap->width), h = int32_t(bitmap->height);
    // Neighbours beyond the border read as the fill, which softens the picture's edge into it.
    auto at = [&](int32_t x, int32_t y) {
        return x >= 0 && y >= 0 && x < w && y < h ? Row(bitmap, uint32_t(y))[x] : fill;
    };
    return Resample(bitmap, angle, r_bitmap, [&](int32_t x, int32_t y) {
        int32_t sx = x >> 8, sy = y >> 8;
        // Position -1 is let through because its right or lower neighbour is still in the picture.
        // With x = -64, sx is -1 and fx is 192, so column 0 gets 192/255 of the weight and the
        // fill the rest.
        if (sx < -1 || sy < -1 || sx >= w || sy >= h) return fill;
        uint32_t fx = uint32_t(x) & 255, fy = uint32_t(y) & 255;
        // Blends down the two columns first and then across, using the fractions of the position
        // as weights.
        uint32_t left = MixPixels(at(sx, sy), at(sx, sy + 1), fy);
        uint32_t right = MixPixels(at(sx + 1, sy), at(sx + 1, sy + 1), fy);
        return MixPixels(left, right, fx);
    });
}

// Splits the angle into an exact turn by quarters and a small remainder, so that only the
// remainder is resampled. For angles from 0 to 315 the remainder lies between -44 and 45: 100
// becomes one quarter and 10, and 300 becomes three quarters and 30. Angles above 315 or below 0
// get no quarter turn and are resampled as they are.
bool ZtImageBitmapRotate(const ZtImageBitmap* bitmap, int32_t angle, bool smooth, uint32_t fill,
                         ZtImageBitmap*& r_bitmap)
{
    if (bitmap == nullptr) return false;
    uint32_t quarters = 0;
    if (angle > 45 && angle <= 135)
        quarters = 1;
    else if (angle > 135 && angle <= 225)
        quarters = 2;
    else if (angle > 225 && angle <= 315)
        quarters = 3;
    angle -= int32_t(quarters) * 90;
    ZtImageBitmap* turned = nullptr;
    // Without a quarter turn a copy is made, so the caller owns a new bitmap even at angle 0 and
    // may destroy the source.
    if (quarters != 0 ? !Turn(bitmap, quarters, turned) : !ZtImageBitmapCopy(bitmap, turned)) return false;
    if (angle == 0) {
        r_bitmap = turned;
        return true;
    }
    bool done = smooth ? ZtImageBitmapRotateBilinear(turned, angle, fill, r_bitmap)
                       : ZtImageBitmapRotateNearest(turned, angle, fill, r_bitmap);
    ZtImageBitmapDestroy(turned);
    return done;
}

// Mirrors in place, left to right when `horizontal` is set and top to bottom otherwise. Only the
// visible width is moved, not any padding up to the stride.
void ZtImageBitmapFlip(ZtImageBitmap* bitmap, bool horizontal)
{
    if (bitmap == nullptr) return;
    if (horizontal) {
        for (uint32_t y = 0; y < bitmap->height; y++) {
            uint32_t* row = Row(bitmap, y);
            std::reverse(row, row + bitmap->width);
        }
        return;
    }
    // `bottom` is one past the row to swap. With 3 rows, 0 and 2 are exchanged and the loop stops
    // at 1 and 2, leaving the middle row alone; a height of 0 never enters it.
    for (uint32_t top = 0, bottom = bitmap->height; top + 1 < bottom; top++, bottom--)
        std::swap_ranges(Row(bitmap, top), Row(bitmap, top) + bitmap->width, Row(bitmap, bottom - 1));
}

// Finds the smallest rectangle around the pixels whose alpha is not 0. Returns false and leaves
// r_bounds alone when there is none.
bool ZtImageBitmapGetVisibleBounds(const ZtImageBitmap* bitmap, ZtRectangle& r_bounds)
{
    if (bitmap == nullptr) return false;
    // The bounds start inside out, so the first visible pixel sets all four and an empty picture
    // is recognised afterwards. Right and bottom are one past the last pixel: a single pixel at
    // (5, 2) gives 5 to 6 and 2 to 3, a size of 1 by 1.
    uint32_t left = bitmap->width, right = 0, top = bitmap->height, bottom = 0;
    for (uint32_t y = 0; y < bitmap->height; y++) {
        const uint32_t* row = Row(bitmap, y);
        for (uint32_t x = 0; x < bitmap->width; x++) {
            if ((row[x] >> 24) == 0) continue;
            left = std::min(left, x), right = std::max(right, x + 1);
            top = std::min(top, y), bottom = std::max(bottom, y + 1);
        }
    }
    if (left >= right || top >= bottom) return false;
    r_bounds = ZtRectangle{int16_t(left), int16_t(top), uint16_t(right - left), uint16_t(bottom - top)};
    return true;
}

// Exports into a memory stream and turns its block into a data value without copying it. On
// failure r_data is null; on success the caller releases it.
bool ZtImageBitmapEncodePng(const ZtImageBitmap* bitmap, ZtDataRef& r_data)
{
    r_data = nullptr;
    if (bitmap == nullptr) return false;
    ZtSystemFileHandle* stream = ZtFileCreateMemoryWriter();
    if (stream == nullptr) return false;
    uint32_t count = 0;
    bool written = ZtImageBitmapExport(bitmap, kZtImageExportPng, false, nullptr, stream, count);
    void* block = nullptr;
    uint32_t length = 0;
    if (!written) {
        ZtFileClose(stream);
        return false;
    }
    // Taking the block closes the writer.
    if (ZtFileTakeMemoryBuffer32(stream, block, length) != 0) return false;
    // Success passes the block to the data value. After a failure it still belongs to this
    // function and has to be freed here.
    if (!ZtDataCreateWithBytesAndRelease(block, length, r_data)) {
        ZtMemoryDeallocate(block);
        r_data = nullptr;
        return false;
    }
    return true;
}

// ---- The image's editing and the operations of the paint commands.

namespace {

constexpr uint32_t kToolSelect = 24;

// The paint tools work under the select tool for a selection that an operation made; the tool in
// effect before is kept to go back to.
void ChooseSelectTool()
{
    // Returning early keeps the saved tool: saving again here would overwrite it with the select
    // tool, and there would be nothing to go back to.
    if (g_tool == kToolSelect) return;
    g_paintSavedTool = g_tool;
    g_tool = kToolSelect;
}

void RestoreSavedTool()
{
    // Zero means that no tool is saved, so a second call leaves the current tool alone.
    if (g_paintSavedTool != 0) g_tool = g_paintSavedTool;
    g_paintSavedTool = 0;
}

// An image that shows a file is refused by BeginEditing.
bool ShowsFile(const ZtImage* image)
{
    return (image->GetFlags() & kZtImageFlagHasFileName) != 0;
}

// A new paint step: the undo list holds one paint record for the image, and the bitmap's undo copy
// is the canvas as it is now.
void RecordPaintStep(ZtImage* image, ZtMutableImageRep* rep)
{
    // The list is emptied before the new copy is taken, because FreeUndo on a paint record drops
    // the image's undo copy and would otherwise discard the new one.
    if (g_undoList != nullptr) {
        g_undoList->FreeAll();
        ZtUndoRecord* record = nullptr;
        // If the list refuses the record, the pending error is cleared and the paint step goes on.
        if (ZtUndoRecordCreate(kZtUndoPaint, record) && !g_undoList->SaveState(image, record)) {
            ZtErrorRef error;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
        }
    }
    rep->SaveUndoCopy();
}

} // namespace

// The kind of representation decides this, not kZtImageFlagEditing.
bool ZtImage::IsEditing() const
{
    return m_rep != nullptr && m_rep->GetType() == kZtImageRepTypeMutable;
}

// Returns null unless the image is being edited; the type check is what makes the cast valid. The
// pointer is not retained for the caller.
ZtMutableImageRep* ZtImage::GetMutableRep() const
{
    return IsEditing() ? static_cast<ZtMutableImageRep*>(m_rep) : nullptr;
}

// Replaces the representation with a mutable one made from the picture as it is shown, or from a
// cleared canvas of the control's size when there is no picture. Calling it again while editing
// changes nothing, so operations call it first without checking.
bool ZtImage::BeginEditing()
{
    if (ShowsFile(this)) return false;
    if (IsEditing()) return true;
    ZtRectangle rect = GetRect();
    ZtImageBitmap* pixels = nullptr;
    bool made;
    if (m_rep != nullptr) {
        ZtImageBitmap* shown = nullptr;
        // The locked pixels are copied because the lock ends on the next line, whether or not the
        // copy worked.
        made = LockBitmapTransformed(true, true, nullptr, shown) && ZtImageBitmapCopy(shown, pixels);
        if (shown != nullptr) UnlockBitmap(shown);
    } else {
        made = ZtImageBitmapCreate(rect.width, rect.height, pixels);
        if (made) ZtImageBitmapClear(pixels);
    }
    ZtMutableImageRep* rep = nullptr;
    if (made) made = ZtMutableImageRep::Create(this, pixels, rep);
    ZtImageBitmapDestroy(pixels);
    if (!made) return false;
    SetImageRep(rep);
    // The image holds its own reference after SetImageRep, so the one from Create is given up.
    rep->Release();
    // The copied pixels already include the turn and flip. Keeping the transform or angle would
    // apply them a second time.
    m_has_transform = false;
    m_angle = 0;
    m_flags &= ~kZtImageFlagRotated;
    m_flags |= kZtImageFlagEditing;
    return true;
}

// Ends the selection before the canvas is compressed, then clears the editing state. The global
// pointers are cleared even when the image was not being edited, so that none is left pointing
// here.
void ZtImage::CommitEditing()
{
    if (IsEditing()) {
        GetMutableRep()->EndSelection();
        CompressEditedBitmap();
        m_angle = 0;
        m_flags &= ~(kZtImageFlagEditing | kZtImageFlagRotated);
    }
    if (g_selectionImage == this) g_selectionImage = nullptr;
    if (g_editedImage == this) g_editedImage = nullptr;
}

// Takes a rectangle in the stack's coordinates, not the canvas's. A closed image has nothing to
// refresh.
void ZtImage::RedrawRect(ZtRectangle rect)
{
    if (GetOpenCount() == 0) return;
    LayerInvalidateTiles(rect);
    ZtStack* stack = GetStack();
    if (stack != nullptr) stack->DirtyRect(rect);
    if ((m_state & kZtImageStateMagnified) != 0) RedrawInMagnifier(rect);
}

// Calls the base class directly, so none of the image's own resizing runs. The old rectangle is
// read first because the redraw needs the area being left.
void ZtImage::ReplaceRect(ZtRectangle rect)
{
    ZtRectangle old = GetRect();
    ZtObject::SetRect(rect);
    LayerRedrawOldRect(old);
}

// Ends the selection but stays in the tool now chosen: the saved tool is forgotten, whereas
// FinishSelection goes back to it.
void ZtImage::EndSelection()
{
    ZtMutableImageRep* rep = GetMutableRep();
    if (rep != nullptr && rep->HasSelection()) {
        ZtRectangle selection = rep->GetSelection();
        rep->EndSelection();
        ZtRectangle rect = GetRect();
        // The selection is relative to the canvas, so it is moved by the control's corner before
        // redrawing. It had to be read before EndSelection.
        RedrawRect(ZtUtilRectOffset(selection, rect.x, rect.y));
    }
    if (g_screen != nullptr) g_screen->CancelMessages(this, g_nameInternal, nullptr);
    if (g_selectionImage == this) g_selectionImage = nullptr;
    g_paintSavedTool = 0;
}

// Selects the whole canvas and starts a repeating tick through a delayed message, which
// EndSelection and FinishSelection cancel. An earlier selection is ended first, and the undo copy
// is taken after that.
void ZtImage::SelectAll()
{
    if (!BeginEditing()) return;
    ChooseSelectTool();
    ZtMutableImageRep* rep = GetMutableRep();
    if (rep->HasSelection()) rep->EndSelection();
    rep->SelectAll();
    if (g_screen != nullptr) g_screen->DelayMessage(this, g_nameInternal, g_repeatRate);
    g_selectionImage = this;
    g_editedImage = this;
    RecordPaintStep(this, rep);
    LayerRedrawAll();
}

// The closing step that also returns to the tool in use before the selection; it works on an image
// that is no longer edited too.
void ZtImage::FinishSelection()
{
    RestoreSavedTool();
    ZtMutableImageRep* rep = GetMutableRep();
    if (rep != nullptr) rep->EndSelection();
    if (g_screen != nullptr) g_screen->CancelMessages(this, g_nameInternal, nullptr);
    if (g_selectionImage == this) g_selectionImage = nullptr;
    LayerRedrawAll();
}

// Does nothing unless the image is being edited. The redraw is skipped when the image is closed,
// or hidden while invisible objects are not shown.
void ZtImage::DeleteSelection()
{
    ZtMutableImageRep* rep = GetMutableRep();
    if (rep == nullptr) return;
    rep->ClearSelection();
    if (GetOpenCount() != 0 && (IsVisible(false) || ShowsInvisibles())) LayerRedrawAll();
}

// Takes the bitmap from the representation while editing, and the encoded picture otherwise.
// EncodeData is avoided in the first case because it stops the editing.
void ZtImage::CopySelection()
{
    ZtDataRef data = nullptr;
    ZtMutableImageRep* rep = GetMutableRep();
    if (rep != nullptr) {
        ZtImageBitmap* bitmap = nullptr;
        if (rep->CopyBitmap(bitmap)) ZtImageBitmapEncodePng(bitmap, data);
        ZtImageBitmapDestroy(bitmap);
    } else if (!EncodeData(data)) {
        data = nullptr;
    }
    // The clipboard is cleared only once there is data to put on it, so a failed or empty encoding
    // leaves its content alone.
    if (data != nullptr && ZtDataGetLength(data) != 0 && g_clipboard != nullptr && g_clipboard->Lock(true)) {
        g_clipboard->Clear();
        g_clipboard->AddImage(data);
        g_clipboard->Unlock();
    }
    ZtValueRelease(data);
}

void ZtImage::CutSelection()
{
    // Copying comes first because the pixels are gone after the deletion. When the image is not
    // being edited, the whole picture is copied and nothing is deleted.
    CopySelection();
    DeleteSelection();
}

// Puts a copy of the source's shown picture into this image as a selection, switching this image
// to editing if needed.
void ZtImage::PasteImage(ZtImage* source)
{
    if (source == nullptr || !BeginEditing()) return;
    ZtImageBitmap* shown = nullptr;
    if (!source->LockBitmapTransformed(false, true, nullptr, shown)) return;
    ZtImageBitmap* pixels = nullptr;
    bool copied = ZtImageBitmapCopy(shown, pixels);
    source->UnlockBitmap(shown);
    if (!copied) return;
    // The source was locked without premultiplied colours, while the editing canvas uses them.
    ZtImageBitmapPremultiply(pixels);
    ZtMutableImageRep* rep = GetMutableRep();
    ChooseSelectTool();
    if (rep->PasteBitmap(pixels)) {
        g_selectionImage = this;
        g_editedImage = this;
        if (g_screen != nullptr) g_screen->DelayMessage(this, g_nameInternal, g_moveSpeed);
        LayerRedrawAll();
    }
    // Freed whether or not the paste worked, so the representation must not keep this pointer.
    ZtImageBitmapDestroy(pixels);
}

// Ends editing first, then gives out compressed data as it is stored, without encoding it again,
// and encodes uncompressed pictures as PNG. The caller releases r_data.
bool ZtImage::EncodeData(ZtDataRef& r_data)
{
    r_data = nullptr;
    StopEditing();
    if (m_rep == nullptr) return false;
    if (m_rep->GetDataCompression() != kZtImageCompressionNone) {
        uint32_t type = m_rep->GetType();
        ZtDataRef stored = type == kZtImageRepTypeEncoded || type == kZtImageRepTypeCompressed
                               ? m_rep->GetStoredData()
                               : nullptr;
        if (stored == nullptr) return false;
        // The representation keeps its own reference; this extra one is the caller's.
        r_data = ZtRetain(stored);
        return true;
    }
    ZtImageBitmap* shown = nullptr;
    if (!LockBitmapTransformed(false, true, nullptr, shown)) return false;
    bool encoded = ZtImageBitmapEncodePng(shown, r_data);
    UnlockBitmap(shown);
    return encoded;
}

// Mirrors only the selected pixels: a floating selection in place, one still on the canvas by way
// of a copy. Without a selection nothing happens; ToggleFlip mirrors the whole image.
void ZtImage::FlipSelection(bool horizontal)
{
    ZtMutableImageRep* rep = GetMutableRep();
    if (rep == nullptr || !rep->HasSelection()) return;
    if (rep->IsFloating()) {
        ZtImageBitmapFlip(rep->GetFloating(), horizontal);
    } else {
        // Mirror the selected rectangle of the canvas through a copy of it.
        ZtImageBitmap* area = nullptr;
        ZtRectangle selection = rep->GetSelection();
        if (!ZtImageBitmapCopyRect(rep->GetCanvas(), selection, area)) return;
        ZtImageBitmapFlip(area, horizontal);
        ZtImageBitmapCopyArea(rep->GetCanvas(), area, selection.x, selection.y, 0, 0, area->width,
                              area->height);
        ZtImageBitmapDestroy(area);
    }
    LayerRedrawAll();
}

void ZtImage::ToggleFlip(bool horizontal)
{
    // Bit 1 is the horizontal flip and bit 2 the vertical one, and the pixels stay untouched. From
    // 1, a vertical flip gives 3 and a further horizontal one 2; repeating a flip undoes it.
    m_flips ^= horizontal ? 1 : 2;
    UpdateTransform();
    LayerRedrawAll();
    NotifyReferrers();
}

// Turns the selection, or the whole canvas when nothing is selected, then trims the result to its
// visible pixels. Depending on the case the result goes into a resized canvas, the existing canvas
// or a new floating selection.
void ZtImage::RotateSelection(int32_t angle)
{
    if (!BeginEditing()) return;
    ZtMutableImageRep* rep = GetMutableRep();
    ZtImageBitmap* canvas = rep->GetCanvas();
    bool whole = !rep->HasSelection();
    ZtRectangle selection =
        whole ? ZtRectangle{0, 0, uint16_t(canvas->width), uint16_t(canvas->height)} : rep->GetSelection();
    // Lifting makes the selection float, so that GetFloating below has pixels to turn.
    if (!whole && !rep->LiftSelection(false)) return;
    ZtImageBitmap* source = nullptr;
    if (!ZtImageBitmapCopy(whole ? canvas : rep->GetFloating(), source)) return;
    ZtImageBitmap* turned = nullptr;
    // The fill of 0 is transparent, which lets the bounds below trim the empty corners that the
    // turn adds.
    bool done = ZtImageBitmapRotate(source, angle, m_resize_quality != 0, 0, turned);
    ZtImageBitmapDestroy(source);
    if (!done) return;
    ZtRectangle visible;
    if (!ZtImageBitmapGetVisibleBounds(turned, visible)) {
        // Nothing shows after the turn: the pixels stay as they were.
        ZtImageBitmapDestroy(turned);
        return;
    }
    // The target is cleared once the turned pixels are ready, so that a failure changes nothing.
    ZtImageBitmapClear(whole ? canvas : rep->GetFloating());
    int32_t source_x = visible.x, source_y = visible.y;
    ZtImageBitmap* target = whole ? canvas : rep->GetFloating();
    int32_t target_x = 0, target_y = 0;
    uint32_t width = visible.width, height = visible.height;
    bool resized = false;
    if (whole && (m_flags & kZtImageFlagLockLocation) == 0) {
        // The canvas takes the size of what shows, around the same centre.
        ZtRectangle origin = rep->GetOrigin();
        if (width != canvas->width || height != canvas->height) {
            ZtImageBitmap* fresh = nullptr;
            if (!ZtImageBitmapCreate(width, height, fresh)) {
                ZtImageBitmapDestroy(turned);
                return;
            }
            ZtImageBitmapClear(fresh);
            rep->ReplaceCanvas(fresh);
            // The undo copy matches the old canvas size; a new one is taken at the end, once the
            // turned pixels are in.
            rep->DropUndoCopy();
            target = fresh;
            // Half of the growth goes to each side: a canvas 100 wide at x = 50 that becomes 140
            // wide moves to x = 30.
            origin.x = int16_t(origin.x - (int32_t(width) - int32_t(origin.width)) / 2);
            origin.y = int16_t(origin.y - (int32_t(height) - int32_t(origin.height)) / 2);
            origin.width = uint16_t(width);
            origin.height = uint16_t(height);
            rep->SetOrigin(origin);
            resized = true;
        }
    } else {
        // The selection keeps its centre and stays inside the canvas, cut to its size.
        int32_t cw = int32_t(canvas->width), ch = int32_t(canvas->height);
        int32_t x = selection.x + (int32_t(selection.width) - int32_t(width)) / 2;
        int32_t y = selection.y + (int32_t(selection.height) - int32_t(height)) / 2;
        // The upper limit is applied first, so a result wider than the canvas ends at 0 and not at
        // a negative position. A selection at 70, 30 wide, that grows to 50 on a canvas of 100 is
        // centred at 60 and then pushed back to 50.
        x = std::max(0, std::min(x, cw - int32_t(width)));
        y = std::max(0, std::min(y, ch - int32_t(height)));
        uint32_t clipped_width = std::min<uint32_t>(width, uint32_t(cw)),
                 clipped_height = std::min<uint32_t>(height, uint32_t(ch));
        // What does not fit is cut equally from both sides: 120 visible columns on a canvas of 100
        // skip the first 10.
        source_x += int32_t(width - clipped_width) / 2;
        source_y += int32_t(height - clipped_height) / 2;
        width = clipped_width, height = clipped_height;
        ZtRectangle placed = {int16_t(x), int16_t(y), uint16_t(width), uint16_t(height)};
        // A canvas with a locked location keeps its size and takes the pixels at the offset. A
        // floating selection gets a bitmap of its own size, so its offset goes into the selection
        // rectangle.
        if (whole) {
            target_x = x, target_y = y;
        } else {
            ZtImageBitmap* floating = nullptr;
            if (!ZtImageBitmapCreate(width, height, floating)) {
                ZtImageBitmapDestroy(turned);
                return;
            }
            ZtImageBitmapClear(floating);
            rep->SetFloating(floating);
            target = floating;
            rep->SetSelection(placed);
        }
    }
    ZtImageBitmapCopyArea(target, turned, target_x, target_y, source_x, source_y, width, height);
    ZtImageBitmapDestroy(turned);
    // A canvas of a new size starts a new paint step from the turned picture.
    if (resized) RecordPaintStep(this, rep);
    if (whole)
        rep->SetSelection(
            ZtRectangle{0, 0, uint16_t(rep->GetCanvas()->width), uint16_t(rep->GetCanvas()->height)});
    ZtRectangle old = GetRect();
    ReplaceRect(rep->GetOrigin());
    if (GetOpenCount() != 0) LayerRedrawOldRect(old);
}

// Cuts or extends the picture to `rect`, given in the same coordinates as the control's own
// rectangle. Editing is committed first, so that the cut works on the finished picture.
void ZtImage::Crop(ZtRectangle rect)
{
    rect.width = std::max<uint16_t>(rect.width, 1);
    rect.height = std::max<uint16_t>(rect.height, 1);
    CommitEditing();
    ZtRectangle old = GetRect();
    uint32_t old_width = 0, old_height = 0;
    GetGeometry(old_width, old_height);
    if (m_rep != nullptr && m_rep->GetDataCompression() == kZtImageCompressionMetafile) {
        // Picture data draws itself to any size: only the size changes.
        ZtRectangle sized = old;
        sized.width = rect.width, sized.height = rect.height;
        ZtObject::SetRect(sized);
        LayerRedrawOldRect(old);
        return;
    }
    // For each axis at most one offset is above 0. With the old left edge at 100, a new edge at
    // 120 skips 20 source columns, and one at 80 leaves 20 cleared columns before the picture.
    int32_t source_x = rect.x > old.x ? rect.x - old.x : 0, source_y = rect.y > old.y ? rect.y - old.y : 0;
    int32_t target_x = rect.x < old.x ? old.x - rect.x : 0, target_y = rect.y < old.y ? old.y - rect.y : 0;
    if (!SetCroppedPicture(rect.width, rect.height, source_x, source_y, target_x, target_y)) return;
    // A hot spot in the middle of the picture stays in the middle.
    if (m_xhot == int16_t(old_width / 2)) m_xhot = int16_t(rect.width / 2);
    if (m_yhot == int16_t(old_height / 2)) m_yhot = int16_t(rect.height / 2);
    ZtObject::SetRect(rect);
    LayerRedrawOldRect(old);
}

// Cuts the picture, at its natural size, to the control's present rectangle, which therefore does
// not change.
void ZtImage::Crop()
{
    CommitEditing();
    // Picture data draws itself to any size.
    if (m_rep == nullptr || m_rep->GetDataCompression() == kZtImageCompressionMetafile) return;
    ZtRectangle rect = GetRect();
    uint32_t natural_width = 0, natural_height = 0;
    GetNaturalSize(natural_width, natural_height);
    int32_t source_x, source_y, target_x, target_y;
    GetNaturalPlacement(source_x, source_y, target_x, target_y);
    if (!SetCroppedPicture(std::max<uint32_t>(rect.width, 1), std::max<uint32_t>(rect.height, 1), source_x,
                           source_y, target_x, target_y))
        return;
    // A hot spot in the middle of the picture stays in the middle.
    if (m_xhot == int16_t(natural_width / 2)) m_xhot = int16_t(rect.width / 2);
    if (m_yhot == int16_t(natural_height / 2)) m_yhot = int16_t(rect.height / 2);
    LayerRedrawAll();
}

// Builds a cleared bitmap of the wanted size, copies in the part of the shown picture that
// overlaps it and makes it the image's picture. Without a picture to lock, the cleared bitmap is
// set.
bool ZtImage::SetCroppedPicture(uint32_t width, uint32_t height, int32_t source_x, int32_t source_y,
                                int32_t target_x, int32_t target_y)
{
    ZtImageBitmap* cropped = nullptr;
    if (!ZtImageBitmapCreate(width, height, cropped)) return false;
    ZtImageBitmapClear(cropped);
    ZtImageBitmap* shown = nullptr;
    if (m_rep != nullptr && LockBitmapTransformed(false, false, nullptr, shown)) {
        // The copy ends where either bitmap ends. A picture 100 wide with source_x = 20 and a new
        // width of 90 gives min(80, 90) = 80 columns, and the last 10 stay cleared. Zero or less
        // means no overlap.
        int32_t copied_width = std::min(int32_t(shown->width) - source_x, int32_t(width) - target_x);
        int32_t copied_height = std::min(int32_t(shown->height) - source_y, int32_t(height) - target_y);
        if (copied_width > 0 && copied_height > 0)
            ZtImageBitmapCopyArea(cropped, shown, target_x, target_y, source_x, source_y,
                                  uint32_t(copied_width), uint32_t(copied_height));
        UnlockBitmap(shown);
    }
    // Runs after the copy because its outcome depends on the final pixels.
    ZtImageBitmapCheckTransparency(cropped);
    bool set = SetBitmap(cropped, 1.0);
    ZtImageBitmapDestroy(cropped);
    return set;
}

// Swaps the canvas with its undo copy, so undoing again brings the change back. Records of other
// kinds go to the base class.
void ZtImage::Undo(void* record)
{
    ZtMutableImageRep* rep = GetMutableRep();
    if (record == nullptr || static_cast<ZtUndoRecord*>(record)->kind != kZtUndoPaint) {
        ZtControl::Undo(record);
        return;
    }
    // Nothing is swapped while a drag is in progress or when editing has ended.
    if (rep == nullptr || (rep->GetFlags() & kZtPaintFlagDragging) != 0 || !rep->SwapUndoCopy()) return;
    ZtImageBitmap* canvas = rep->GetCanvas();
    ZtRectangle origin = rep->GetOrigin();
    // The swapped canvas may differ in size, so the origin and the control's rectangle follow it
    // while the corner stays in place.
    origin.width = uint16_t(canvas->width), origin.height = uint16_t(canvas->height);
    rep->SetOrigin(origin);
    ReplaceRect(origin);
    LayerRedrawAll();
}

// A paint record's pixels live in the representation, so freeing it drops the undo copy there, if
// the image is still being edited.
void ZtImage::FreeUndo(void* record)
{
    if (record != nullptr && static_cast<ZtUndoRecord*>(record)->kind == kZtUndoPaint) {
        ZtMutableImageRep* rep = GetMutableRep();
        if (rep != nullptr) rep->DropUndoCopy();
        return;
    }
    ZtControl::FreeUndo(record);
}
