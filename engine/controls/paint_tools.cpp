// The editable bitmap: its frames for drawing and compressing, the selection with its floating
// pixels, and the undo copy of a paint step.

#include "engine/controls/paint_tools.h"

#include <algorithm>
#include <new>

#include "engine/controls/image.h"

uint32_t g_paintSavedTool = 0;

namespace {

uint32_t* Row(const ZtImageBitmap* bitmap, uint32_t y)
{
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(bitmap->pixels) +
                                       size_t(y) * bitmap->stride);
}

// Premultiplied `source` over `destination` at (x, y), clipped to the destination.
void StampOver(ZtImageBitmap* destination, const ZtImageBitmap* source, int32_t x, int32_t y)
{
    for (uint32_t row = 0; row < source->height; row++) {
        int32_t ty = y + int32_t(row);
        if (ty < 0 || ty >= int32_t(destination->height)) continue;
        const uint32_t* from = Row(source, row);
        uint32_t* to = Row(destination, uint32_t(ty));
        for (uint32_t column = 0; column < source->width; column++) {
            int32_t tx = x + int32_t(column);
            if (tx < 0 || tx >= int32_t(destination->width)) continue;
            uint32_t s = from[column], d = to[tx];
            uint32_t keep = 255 - (s >> 24);
            uint32_t result = 0;
            for (uint32_t shift = 0; shift < 32; shift += 8) {
                uint32_t t = ((d >> shift) & 0xFF) * keep + 128;
                uint32_t channel = ((s >> shift) & 0xFF) + ((t + (t >> 8)) >> 8);
                result |= std::min<uint32_t>(channel, 255) << shift;
            }
            to[tx] = result;
        }
    }
}

} // namespace

bool ZtMutableImageRep::Create(ZtImage* owner, const ZtImageBitmap* bitmap, ZtMutableImageRep*& r_rep)
{
    auto* rep = new (std::nothrow) ZtMutableImageRep;
    if (rep == nullptr) return false;
    if (!ZtImageBitmapCopy(bitmap, rep->m_canvas)) {
        delete rep;
        return false;
    }
    rep->m_owner = owner;
    if (owner != nullptr) rep->m_origin = owner->GetRect();
    rep->Retain();
    r_rep = rep;
    return true;
}

ZtMutableImageRep::~ZtMutableImageRep()
{
    ZtImageBitmapDestroy(m_straight);
    ZtImageBitmapDestroy(m_canvas);
    ZtImageBitmapDestroy(m_floating);
    ZtImageBitmapDestroy(m_undo);
}

bool ZtMutableImageRep::GetFrameInfo(uint32_t index, uint32_t& r_duration)
{
    if (index != 0) return false;
    r_duration = 0;
    return true;
}

bool ZtMutableImageRep::LockBitmapFrame(uint32_t index, double, ZtImageBitmap*& r_bitmap)
{
    if (index != 0 || m_straight != nullptr || !ZtImageBitmapCopy(m_canvas, m_straight)) return false;
    ZtImageBitmapUnpremultiply(m_straight);
    ZtImageBitmapCheckTransparency(m_straight);
    Retain();
    r_bitmap = m_straight;
    return true;
}

void ZtMutableImageRep::UnlockBitmapFrame(uint32_t, ZtImageBitmap* bitmap)
{
    if (bitmap == nullptr || bitmap != m_straight) return;
    ZtImageBitmapDestroy(m_straight);
    m_straight = nullptr;
    Release();
}

bool ZtMutableImageRep::LockImageFrame(uint32_t index, double, ZtGImageFrame& r_frame)
{
    if (index != 0) return false;
    ZtImageBitmapCheckTransparency(m_canvas);
    ZtGRaster raster;
    ZtImageBitmapToRaster(raster, m_canvas, true);
    ZtGImageRef image = nullptr;
    if (!ZtGImageCreateWithRasterNoCopy(raster, image)) return false;
    Retain();
    r_frame = ZtGImageFrame{image, 1.0f, 1.0f};
    return true;
}

void ZtMutableImageRep::UnlockImageFrame(uint32_t, ZtGImageFrame& frame)
{
    if (frame.image == nullptr) return;
    ZtGImageRelease(frame.image);
    frame.image = nullptr;
    Release();
}

bool ZtMutableImageRep::GetGeometry(uint32_t& r_width, uint32_t& r_height)
{
    r_width = m_canvas->width;
    r_height = m_canvas->height;
    return true;
}

bool ZtMutableImageRep::GetMetadata(ZtImageMetadata& r_metadata)
{
    r_metadata = m_metadata;
    return true;
}

void ZtMutableImageRep::ReplaceCanvas(ZtImageBitmap* canvas)
{
    if (canvas == nullptr || canvas == m_canvas) return;
    ZtImageBitmapDestroy(m_canvas);
    m_canvas = canvas;
}

// ---- The selection.

void ZtMutableImageRep::SelectAll()
{
    EndSelection();
    m_selection = ZtRectangle{0, 0, uint16_t(m_canvas->width), uint16_t(m_canvas->height)};
    m_flags |= kZtPaintFlagSelection;
}

bool ZtMutableImageRep::LiftSelection(bool keep_copy)
{
    if (IsFloating()) return true;
    ZtImageBitmap* lifted = nullptr;
    if (!ZtImageBitmapCopyRect(m_canvas, m_selection, lifted)) return false;
    if (!keep_copy) ZtImageBitmapClearRect(m_canvas, m_selection);
    SetFloating(lifted);
    m_flags |= kZtPaintFlagChanged;
    return true;
}

void ZtMutableImageRep::SetFloating(ZtImageBitmap* floating)
{
    if (floating == m_floating) return;
    ZtImageBitmapDestroy(m_floating);
    m_floating = floating;
    if (m_floating != nullptr)
        m_flags |= kZtPaintFlagFloating;
    else
        m_flags &= ~kZtPaintFlagFloating;
}

void ZtMutableImageRep::StampFloating()
{
    if (m_floating == nullptr) return;
    StampOver(m_canvas, m_floating, m_selection.x, m_selection.y);
    SetFloating(nullptr);
    m_flags |= kZtPaintFlagChanged;
}

void ZtMutableImageRep::EndSelection()
{
    StampFloating();
    m_flags &= ~(kZtPaintFlagSelection | kZtPaintFlagFloating | kZtPaintFlagMoving);
}

void ZtMutableImageRep::ClearSelection()
{
    if (m_floating != nullptr) {
        ZtImageBitmapClear(m_floating);
        return;
    }
    if (!HasSelection()) return;
    ZtImageBitmapClearRect(m_canvas, m_selection);
    m_flags |= kZtPaintFlagChanged;
}

bool ZtMutableImageRep::CopyBitmap(ZtImageBitmap*& r_bitmap)
{
    bool copied;
    if (!HasSelection())
        copied = ZtImageBitmapCopy(m_canvas, r_bitmap);
    else if (m_floating != nullptr)
        copied = ZtImageBitmapCopy(m_floating, r_bitmap);
    else
        copied = ZtImageBitmapCopyRect(m_canvas, m_selection, r_bitmap);
    if (!copied) return false;
    ZtImageBitmapUnpremultiply(r_bitmap);
    ZtImageBitmapCheckTransparency(r_bitmap);
    return true;
}

bool ZtMutableImageRep::PasteBitmap(const ZtImageBitmap* bitmap)
{
    ZtImageBitmap* floating = nullptr;
    if (bitmap == nullptr || bitmap->width > 32767 || bitmap->height > 32767 ||
        !ZtImageBitmapCopy(bitmap, floating))
        return false;
    ZtRectangle area = {0, 0, uint16_t(m_canvas->width), uint16_t(m_canvas->height)};
    if (HasSelection()) {
        area = m_selection;
        EndSelection();
    }
    int32_t x = area.x + (int32_t(area.width) - int32_t(bitmap->width)) / 2;
    int32_t y = area.y + (int32_t(area.height) - int32_t(bitmap->height)) / 2;
    m_selection = ZtRectangle{int16_t(x), int16_t(y), uint16_t(bitmap->width), uint16_t(bitmap->height)};
    SetFloating(floating);
    m_flags |= kZtPaintFlagSelection;
    return true;
}

// ---- Undo.

bool ZtMutableImageRep::SaveUndoCopy()
{
    ZtImageBitmap* copy = nullptr;
    if (!ZtImageBitmapCopy(m_canvas, copy)) return false;
    ZtImageBitmapDestroy(m_undo);
    m_undo = copy;
    return true;
}

bool ZtMutableImageRep::SwapUndoCopy()
{
    if (m_undo == nullptr) return false;
    std::swap(m_undo, m_canvas);
    return true;
}

void ZtMutableImageRep::DropUndoCopy()
{
    ZtImageBitmapDestroy(m_undo);
    m_undo = nullptr;
}

void ZtPaintSetToolImages(ZtStack*)
{
    // The brush, eraser and spray shapes come with the paint tools' strokes; until then the built-in
    // shapes stand.
}
