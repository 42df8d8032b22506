// The editable bitmap: its frames for drawing and compressing, the selection with its floating
// pixels, and the undo copy of a paint step.

#include "engine/controls/paint_tools.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/controls/image.h"
#include "engine/core/engine_names.h"
#include "engine/core/geometry.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/graphics/image/pattern.h"
#include "engine/graphics/layer/context.h"
#include "engine/graphics/layer/context_draw.h"
#include "engine/graphics/render/drawing_context.h"
#include "engine/objects/stack.h"
#include "engine/objects/undo_list.h"
#include "engine/script/exec_context.h"

// Edits an image through a private premultiplied canvas that the mouse handlers paint on directly.
// A move records the current point, a press saves the undo copy and starts the tool, further moves
// extend the work, and the release (or, for a polygon, a later press) ends it. Brush-like tools
// gather coverage and composite it, shapes are redrawn over a snapshot taken at the press, and
// selected pixels can float above the canvas until they are stamped back. The erase mode set by a
// press is read by the paint helpers, so it must last until the final drawing is done.
uint32_t g_paintSavedTool = 0;
bool g_paintEraseMode = false;
ZtPaintToolShape g_paintToolShapes[3] = {};

namespace {

// Rows are found by the stride in bytes rather than by the width, since a row may be longer than
// its pixels. The product is widened to size_t first so that a large bitmap does not overflow 32
// bits.
uint32_t* Row(const ZtImageBitmap* bitmap, uint32_t y)
{
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(bitmap->pixels) +
                                       size_t(y) * bitmap->stride);
}

// Premultiplied `source` over `destination` at (x, y), clipped to the destination.
void StampOver(ZtImageBitmap* destination, const ZtImageBitmap* source, int32_t x, int32_t y)
{
    for (uint32_t row = 0; row < source->height; row++) {
        // Signed, because the source may start above or left of the destination; a row or column
        // that falls outside is skipped while the rest still lands.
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
                // Multiplies by keep / 255 with rounding and no division. A source alpha of 128
                // gives keep 127, so a destination channel of 200 makes t 25528 and contributes
                // 100, which is added to the source channel as it stands because that is already
                // premultiplied.
                uint32_t t = ((d >> shift) & 0xFF) * keep + 128;
                uint32_t channel = ((s >> shift) & 0xFF) + ((t + (t >> 8)) >> 8);
                // The clamp stops a sum above 255 from carrying into the neighbouring channel of
                // the packed pixel.
                result |= std::min<uint32_t>(channel, 255) << shift;
            }
            to[tx] = result;
        }
    }
}

} // namespace

// The canvas is a copy, so editing leaves the caller's bitmap alone. The rep is handed out with a
// reference taken for the caller; on failure r_rep is not written.
bool ZtMutableImageRep::Create(ZtImage* owner, const ZtImageBitmap* bitmap, ZtMutableImageRep*& r_rep)
{
    auto* rep = new (std::nothrow) ZtMutableImageRep;
    if (rep == nullptr) return false;
    if (!ZtImageBitmapCopy(bitmap, rep->m_canvas)) {
        delete rep;
        return false;
    }
    rep->m_owner = owner;
    if (owner != nullptr) {
        // A press that begins the edit lands where the mouse last was over the image.
        rep->m_origin = owner->GetRect();
        rep->m_current = owner->GetLastMousePosition();
    }
    rep->Retain();
    r_rep = rep;
    return true;
}

// The rep owns these bitmaps and buffers and frees them here. The owner image is only pointed to
// and is not released.
ZtMutableImageRep::~ZtMutableImageRep()
{
    ZtImageBitmapDestroy(m_straight);
    ZtImageBitmapDestroy(m_canvas);
    ZtImageBitmapDestroy(m_floating);
    ZtImageBitmapDestroy(m_undo);
    ZtImageBitmapDestroy(m_pre_drag);
    ZtMemoryDeallocate(m_coverage);
    ZtMemoryDeallocate(m_points);
}

bool ZtMutableImageRep::GetFrameInfo(uint32_t index, uint32_t& r_duration)
{
    if (index != 0) return false;
    r_duration = 0;
    return true;
}

// Callers get straight alpha while the canvas is premultiplied, so a converted copy is lent out.
// There is room for one such loan: a second lock fails until the first is unlocked. The reference
// taken here keeps the rep alive for that time.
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
    // Only the bitmap that was lent out counts, so a stray or repeated unlock does not drop a
    // reference that was never taken.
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
    // The image reads the canvas pixels in place, with no copy. The frame must therefore be
    // unlocked before the canvas bitmap is replaced or destroyed.
    if (!ZtGImageCreateWithRasterNoCopy(raster, image)) return false;
    Retain();
    r_frame = ZtGImageFrame{image, 1.0f, 1.0f};
    return true;
}

void ZtMutableImageRep::UnlockImageFrame(uint32_t, ZtGImageFrame& frame)
{
    if (frame.image == nullptr) return;
    // The image goes before the reference, since giving up the last reference would destroy the
    // pixels the image reads.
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

// Takes ownership of the new canvas and destroys the old one. Null is ignored, and so is the
// present canvas, which would otherwise be destroyed while still in use.
void ZtMutableImageRep::ReplaceCanvas(ZtImageBitmap* canvas)
{
    if (canvas == nullptr || canvas == m_canvas) return;
    ZtImageBitmapDestroy(m_canvas);
    m_canvas = canvas;
}

// ---- The selection.

void ZtMutableImageRep::SelectAll()
{
    // Floating pixels are stamped at the old selection's position, so this has to happen before
    // the rectangle is overwritten.
    EndSelection();
    m_selection = ZtRectangle{0, 0, uint16_t(m_canvas->width), uint16_t(m_canvas->height)};
    m_flags |= kZtPaintFlagSelection;
}

// Moves the selected pixels off the canvas into a bitmap of their own, leaving a clear hole, or
// leaving the pixels in place when keep_copy is set. If something already floats it answers true
// without lifting again, and keep_copy then has no effect.
bool ZtMutableImageRep::LiftSelection(bool keep_copy)
{
    if (IsFloating()) return true;
    ZtImageBitmap* lifted = nullptr;
    if (!ZtImageBitmapCopyRect(m_canvas, m_selection, lifted)) return false;
    // The hole is cut only once the copy exists, so a failed copy leaves the canvas as it was.
    if (!keep_copy) ZtImageBitmapClearRect(m_canvas, m_selection);
    SetFloating(lifted);
    m_flags |= kZtPaintFlagChanged;
    return true;
}

// Takes ownership of the bitmap, destroys the one it replaces and keeps the floating flag in step
// with the pointer. What floated before is lost, not merged: call StampFloating first to keep it.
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
    // The selection's corner is where the floating pixels belong. It can be negative after pasting
    // something larger than the canvas, and StampOver drops the parts outside.
    StampOver(m_canvas, m_floating, m_selection.x, m_selection.y);
    SetFloating(nullptr);
    m_flags |= kZtPaintFlagChanged;
}

// Merges what floats into the canvas, then clears the flags. The rectangle in m_selection is not
// reset, so it means something only while the selection flag is set.
void ZtMutableImageRep::EndSelection()
{
    StampFloating();
    m_flags &= ~(kZtPaintFlagSelection | kZtPaintFlagFloating | kZtPaintFlagMoving);
}

void ZtMutableImageRep::ClearSelection()
{
    // Pixels that float are cleared in their own bitmap and go on floating, so the canvas under
    // them stays untouched and the later stamp of clear pixels changes nothing there.
    if (m_floating != nullptr) {
        ZtImageBitmapClear(m_floating);
        return;
    }
    if (!HasSelection()) return;
    ZtImageBitmapClearRect(m_canvas, m_selection);
    m_flags |= kZtPaintFlagChanged;
}

// Copies the whole canvas without a selection, the floating pixels when there are some, else the
// selected part of the canvas. The floating case has to come first, because the canvas below holds
// a hole or other pixels. The caller owns the result, which has straight alpha.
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
    // The copy is made before the present selection is ended, so a refused or failed paste leaves
    // that selection alone. The pixels are not converted here: StampOver will later treat them as
    // premultiplied.
    if (bitmap == nullptr || bitmap->width > 32767 || bitmap->height > 32767 ||
        !ZtImageBitmapCopy(bitmap, floating))
        return false;
    ZtRectangle area = {0, 0, uint16_t(m_canvas->width), uint16_t(m_canvas->height)};
    if (HasSelection()) {
        area = m_selection;
        // The old floating pixels must be merged here, since SetFloating below would discard them.
        EndSelection();
    }
    // Centres the paste on the old selection, or on the canvas without one. A 300 by 60 bitmap on
    // a 200 by 100 canvas lands at x (200 - 300) / 2 = -50 and y (100 - 60) / 2 = 20.
    int32_t x = area.x + (int32_t(area.width) - int32_t(bitmap->width)) / 2;
    int32_t y = area.y + (int32_t(area.height) - int32_t(bitmap->height)) / 2;
    m_selection = ZtRectangle{int16_t(x), int16_t(y), uint16_t(bitmap->width), uint16_t(bitmap->height)};
    SetFloating(floating);
    m_flags |= kZtPaintFlagSelection;
    return true;
}

// ---- Undo.

void ZtMutableImageRep::DrawOverlay(ZtDrawingContext* context, ZtPoint origin)
{
    if (context == nullptr || !HasSelection()) return;
    ZtRectangle area = ZtUtilRectOffset(m_selection, origin.x, origin.y);
    // Floating pixels are not part of the canvas, so whoever draws the canvas does not show them;
    // they are drawn here, under the outline.
    if (IsFloating() && m_floating != nullptr) {
        ZtGRaster raster;
        ZtGImageRef image = nullptr;
        if (ZtGImageCreateWithRaster(ZtImageBitmapToRaster(raster, m_floating, true), image)) {
            ZtImageDescriptor descriptor{};
            descriptor.filter = kZtGImageFilterNone;
            descriptor.image = image;
            context->DrawImage(&descriptor, 0, 0, uint16_t(m_floating->width), uint16_t(m_floating->height),
                               area.x, area.y);
            ZtGImageRelease(image);
        } else {
            // Without an image only the floating pixels are missing from this draw. The pending
            // error is taken and released so that it does not surface in unrelated code, and the
            // outline is still drawn.
            ZtErrorRef error;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
        }
    }
    // White under the gaps, black dashes that march with the phase.
    static const uint8_t kDashes[2] = {4, 4};
    context->SetFillStyle(kZtFillStyleSolid, nullptr, 0, 0);
    context->SetLineAttributes(0, kZtLineStyleSolid, 0, 3);
    context->SetForeground(context->GetWhite());
    context->DrawRect(area, false);
    context->SetDashes(uint16_t(g_imageAntsPhase), kDashes, 2);
    context->SetLineAttributes(0, kZtLineStyleDashed, 0, 3);
    context->SetForeground(context->GetBlack());
    context->DrawRect(area, false);
    // Back to solid lines, so that the dashes do not carry over to what is drawn next on this
    // context.
    context->SetLineAttributes(0, kZtLineStyleSolid, 0, 3);
    context->SetBackground(context->GetBackground());
}

// The new copy is made first, so when it fails the previous undo copy is still there.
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
    // Exchanging the two bitmaps keeps the undone state as the next undo copy, so a second call
    // brings the change back.
    std::swap(m_undo, m_canvas);
    return true;
}

void ZtMutableImageRep::DropUndoCopy()
{
    ZtImageBitmapDestroy(m_undo);
    m_undo = nullptr;
}

// ---- The seed fill.

namespace {

// Limits the spans waiting at one time, and with them the memory of a fill. Scan leaves a run
// uncovered when it finds no room.
constexpr uint32_t kSpanQueueSize = 4096;
// These numbers are compared with g_tool and with what ZtStack::GetTool answers. MouseUp also uses
// some tool numbers directly in its switch, so a change here must be matched there.
constexpr uint32_t kToolBrush = 2;
constexpr uint32_t kToolBucket = 3;
constexpr uint32_t kToolCurve = 5;
constexpr uint32_t kToolPolygon = 17;
constexpr uint32_t kToolEraser = 7;
constexpr uint32_t kToolSpray = 25;
constexpr uint32_t kToolLine = 13;
constexpr uint32_t kToolOval = 14;
constexpr uint32_t kToolPencil = 15;
constexpr uint32_t kToolRectangle = 18;
constexpr uint32_t kToolRegularPolygon = 19;
constexpr uint32_t kToolRoundRectangle = 20;
constexpr uint32_t kToolSelect = 24;
constexpr uint8_t kModifierAlt = 4;
constexpr uint8_t kModifierShift = 1;
constexpr uint8_t kModifierControl = 2;

// A run of one row still to be looked beyond: the row in `direction` over it, and the row back
// over the part of it that reaches past the run it was found from.
struct FillSpan
{
    int32_t row;
    int32_t first, last;
    int32_t parent_first, parent_last;
    int32_t direction;
};

// Fills by runs of a row and joins pixels through their edges only, since a neighbouring row is
// searched under the run itself and not one pixel beyond its ends. The bitmap is only read. The
// coverage is both the result and the record of where the fill has been, so bytes that are not
// zero at the start act as walls.
class SeedFill
{
public:
    SeedFill(const ZtImageBitmap* bitmap, uint8_t* coverage, uint32_t seed)
        : m_bitmap(bitmap), m_coverage(coverage), m_seed(seed)
    {}

    void Run(int32_t x, int32_t y)
    {
        // The seed's own span looks both ways.
        int32_t first = x, last = x;
        Extend(y, first, last);
        Mark(y, first, last);
        // The seed's run is given as its own parent, so nothing sticks out past it and only the
        // rows below and above are searched.
        Queue({y, first, last, first, last, 1});
        Queue({y, first, last, first, last, -1});
        while (m_count != 0) {
            // The newest span is taken first, so the array works as a stack and the fill follows
            // one branch before it returns to the others.
            FillSpan span = m_queue[--m_count];
            Scan(span.row + span.direction, span.first, span.last, span.direction, span);
            // The parent's row needs another look only where this run is wider than the parent. A
            // run of 2 to 9 found from 4 to 6 searches columns 2 to 3 and 7 to 9 on the way back,
            // besides 2 to 9 ahead.
            if (span.first < span.parent_first)
                Scan(span.row - span.direction, span.first, span.parent_first - 1, -span.direction, span);
            if (span.last > span.parent_last)
                Scan(span.row - span.direction, span.parent_last + 1, span.last, -span.direction, span);
        }
    }

private:
    bool Fillable(int32_t x, int32_t y) const
    {
        size_t at = size_t(y) * m_bitmap->width + size_t(x);
        // The whole 32-bit pixel must equal the seed, alpha included; there is no tolerance.
        // Coverage is indexed by the width, since it has no padding between rows.
        return m_coverage[at] == 0 && Row(m_bitmap, uint32_t(y))[x] == m_seed;
    }
    void Extend(int32_t y, int32_t& x_first, int32_t& x_last) const
    {
        while (x_first > 0 && Fillable(x_first - 1, y))
            x_first--;
        while (x_last + 1 < int32_t(m_bitmap->width) && Fillable(x_last + 1, y))
            x_last++;
    }
    void Mark(int32_t y, int32_t first, int32_t last)
    {
        std::fill(m_coverage + size_t(y) * m_bitmap->width + size_t(first),
                  m_coverage + size_t(y) * m_bitmap->width + size_t(last) + 1, uint8_t(255));
    }
    bool Queue(const FillSpan& span)
    {
        if (m_count == kSpanQueueSize) return false;
        m_queue[m_count++] = span;
        return true;
    }
    // Each unfilled run of row `y` that meets [first, last] is filled out to its full width and
    // queued to look further in `direction`; a run the full queue cannot take stays unfilled.
    void Scan(int32_t y, int32_t first, int32_t last, int32_t direction, const FillSpan& parent)
    {
        if (y < 0 || y >= int32_t(m_bitmap->height)) return;
        for (int32_t x = first; x <= last; x++) {
            if (!Fillable(x, y)) continue;
            int32_t run_first = x, run_last = x;
            Extend(y, run_first, run_last);
            // A run is marked only once it is queued. Marking one that was refused would fill it
            // but stop the fill from spreading beyond it, while unmarked it can still be reached
            // from another span.
            if (Queue({y, run_first, run_last, parent.first, parent.last, direction}))
                Mark(y, run_first, run_last);
            // Skips the rest of the run. When the queue was full the run is still fillable, and
            // without this jump each of its pixels would extend it again.
            x = run_last;
        }
    }

    const ZtImageBitmap* m_bitmap;
    uint8_t* m_coverage;
    uint32_t m_seed;
    FillSpan m_queue[kSpanQueueSize];
    uint32_t m_count = 0;
};

uint8_t Modifiers()
{
    // Asked afresh on each call, so a key pressed or let go in the middle of a drag takes effect
    // at the next redraw. Without a screen no modifier counts as held.
    return g_screen != nullptr ? g_screen->QueryModifiers() : 0;
}

bool IsStrokeTool(uint32_t tool)
{
    return tool == kToolBrush || tool == kToolEraser || tool == kToolSpray;
}

bool IsShapeTool(uint32_t tool)
{
    return tool == kToolLine || tool == kToolOval || tool == kToolRectangle || tool == kToolRegularPolygon ||
           tool == kToolRoundRectangle;
}

void SetColor(ZtGContextRef context, const ZtColor& colour, bool fill)
{
    // Colour parts run from 0 to 65535 and become 0 to 1. Erase mode replaces all four components
    // with zero, whatever colour was asked for.
    float red = g_paintEraseMode ? 0 : colour.red / 65535.0f,
          green = g_paintEraseMode ? 0 : colour.green / 65535.0f;
    float blue = g_paintEraseMode ? 0 : colour.blue / 65535.0f, alpha = g_paintEraseMode ? 0 : 1;
    if (fill)
        ZtGContextSetFillRGBAColor(context, red, green, blue, alpha);
    else
        ZtGContextSetStrokeRGBAColor(context, red, green, blue, alpha);
}

// One side's paint: clear in erase mode, else the pattern when one is set and can be had for the
// context's device, else the colour.
void SetPaint(ZtGContextRef context, const ZtColor& colour, ZtPattern* pattern, bool fill)
{
    ZtGImageRef image = nullptr;
    ZtGAffineTransform transform;
    // The order of the tests matters: the pattern is locked only when it is wanted, so the early
    // return leaves nothing to unlock.
    if (g_paintEraseMode || pattern == nullptr ||
        !ZtPatternLockImage(pattern, ZtGContextGetDeviceTransform(context), image, transform)) {
        SetColor(context, colour, fill);
        return;
    }
    if (fill)
        ZtGContextSetFillPattern(context, image, transform, ZtGImageFilter(pattern->filter));
    else
        ZtGContextSetStrokePattern(context, image, transform, ZtGImageFilter(pattern->filter));
    ZtPatternUnlockImage(pattern, image);
}

// Fills, the brush and the bucket paint with the brush's colour or pattern.
void SetFillPaint(ZtGContextRef context)
{
    SetPaint(context, g_brushColor, g_brushPattern, true);
}

// The stroke of shapes: the pen's colour or pattern (the brush's with Alt held), "linesize" wide
// (1 for 0), dashed by "dashes" when set, with round ends or square ends and mitred joins.
void SetStroke(ZtGContextRef context)
{
    bool alt = (Modifiers() & kModifierAlt) != 0;
    SetPaint(context, alt ? g_brushColor : g_penColor, alt ? g_brushPattern : g_penPattern, false);
    ZtGContextSetStrokeWidth(context, g_lineSize != 0 ? g_lineSize : 1);
    ZtExecContext settings;
    uint32_t dash_count = 0;
    uint32_t* dashes = nullptr;
    ZtInterfaceGetDashes(settings, dash_count, dashes);
    if (dash_count != 0) {
        // The settings give whole numbers while the context takes floats, so the lengths are
        // converted into a list that lives through the call.
        std::vector<float> lengths(dashes, dashes + dash_count);
        ZtGContextSetStrokeDashes(context, 0, lengths.data(), dash_count);
    }
    // The array belongs to this function once it has been filled in, so it is freed even if the
    // count was zero.
    if (dashes != nullptr) ZtMemoryDeleteArray(dashes);
    if (g_roundEnds) {
        ZtGContextSetStrokeCapStyle(context, kZtGCapStyleRound);
    } else {
        ZtGContextSetStrokeCapStyle(context, kZtGCapStyleSquare);
        ZtGContextSetStrokeJoinStyle(context, kZtGJoinStyleMiter);
        ZtGContextSetStrokeMiterLimit(context, 1.0f);
    }
}

// A graphics context over the canvas pixels, for the time of `draw`.
template <typename Draw> void DrawOnCanvas(ZtImageBitmap* canvas, Draw draw)
{
    ZtGContextRef context = nullptr;
    // If no context can be made, draw is not called and the canvas stays as it was. Work that must
    // happen in any case, such as freeing the point list, therefore belongs after this call and
    // not inside draw.
    if (!ZtGContextCreateWithPixels(canvas->width, canvas->height, canvas->stride, canvas->pixels, true,
                                    context))
        return;
    draw(context);
    ZtGContextRelease(context);
    // Drawing may have added or removed transparent pixels, so what the bitmap records about them
    // is worked out again.
    ZtImageBitmapCheckTransparency(canvas);
}

// The fill paint of every canvas pixel, premultiplied: a bitmap of the canvas's size painted with
// it, or null when it cannot be made.
ZtImageBitmap* FillPaintBitmap(const ZtImageBitmap* canvas)
{
    ZtImageBitmap* paint = nullptr;
    if (!ZtImageBitmapCreate(canvas->width, canvas->height, paint)) return nullptr;
    // Starts clear, so a pattern with gaps or partial alpha keeps them. If the context below
    // cannot be made the bitmap stays clear, and painting with it changes nothing.
    for (uint32_t y = 0; y < paint->height; y++)
        std::fill(Row(paint, y), Row(paint, y) + paint->width, 0u);
    ZtGContextRef context = nullptr;
    if (ZtGContextCreateWithPixels(paint->width, paint->height, paint->stride, paint->pixels, true,
                                   context)) {
        SetFillPaint(context);
        ZtGContextBeginPath(context);
        ZtGContextAddRectangle(context, ZtGRectangle{0, 0, float(paint->width), float(paint->height)});
        ZtGContextFill(context);
        ZtGContextRelease(context);
    }
    return paint;
}

// Composites the fill paint onto the canvas through the coverage (one byte a canvas pixel), or
// clears the covered pixels to the degree of their coverage when erasing.
void PaintThroughCoverage(ZtImageBitmap* canvas, const uint8_t* coverage, bool erase)
{
    ZtImageBitmap* pattern = nullptr;
    uint32_t colour = 0;
    if (!erase && g_brushPattern != nullptr) pattern = FillPaintBitmap(canvas);
    // Also the fallback when the pattern bitmap could not be made. The top byte of each 16-bit
    // part is kept, and with alpha 255 the colour is the same premultiplied or not.
    if (!erase && pattern == nullptr)
        colour = 0xFF000000u | uint32_t(g_brushColor.red >> 8) << 16 |
                 uint32_t(g_brushColor.green >> 8) << 8 | uint32_t(g_brushColor.blue >> 8);
    auto scale = [](uint32_t value, uint32_t by) {
        // Gives value * by / 255 rounded, without a division: 200 by 128 makes t 25728 and the
        // result 100.
        uint32_t t = value * by + 128;
        return (t + (t >> 8)) >> 8;
    };
    for (uint32_t y = 0; y < canvas->height; y++) {
        uint32_t* row = Row(canvas, y);
        const uint32_t* paints = pattern != nullptr ? Row(pattern, y) : nullptr;
        const uint8_t* covered = coverage + size_t(y) * canvas->width;
        for (uint32_t x = 0; x < canvas->width; x++) {
            uint32_t c = covered[x];
            if (c == 0) continue;
            uint32_t paint = erase ? 0 : paints != nullptr ? paints[x] : colour;
            // The paint scaled by the coverage, over what the canvas holds.
            uint32_t keep = 255 - scale(paint >> 24, c), result = 0;
            // Erasing has no paint alpha to go by, so the coverage itself decides: 255 clears the
            // pixel and 128 leaves 127 / 255 of it.
            if (erase) keep = 255 - c;
            for (uint32_t shift = 0; shift < 32; shift += 8) {
                uint32_t channel = scale((paint >> shift) & 0xFF, c) + scale((row[x] >> shift) & 0xFF, keep);
                result |= std::min<uint32_t>(channel, 255) << shift;
            }
            row[x] = result;
        }
    }
    if (pattern != nullptr) ZtImageBitmapDestroy(pattern);
    ZtImageBitmapCheckTransparency(canvas);
}

bool Contains(ZtRectangle rect, ZtPoint point)
{
    // The left and top edges are inside, the right and bottom ones outside: with x 10 and width 5,
    // columns 10 to 14 count and 15 does not.
    return point.x >= rect.x && point.y >= rect.y && point.x < rect.x + int32_t(rect.width) &&
           point.y < rect.y + int32_t(rect.height);
}

// The rectangle spanned by two corners (both inside it), within the canvas.
ZtRectangle Spanned(ZtPoint a, ZtPoint b, const ZtImageBitmap* canvas)
{
    // The far edge is one past the larger corner so that both corners are inside: x values 5 and 2
    // give left 2 and right 6, a width of 4.
    int32_t left = std::min(a.x, b.x), right = std::max(a.x, b.x) + 1;
    int32_t top = std::min(a.y, b.y), bottom = std::max(a.y, b.y) + 1;
    left = std::max(left, 0), top = std::max(top, 0);
    right = std::min(right, int32_t(canvas->width)), bottom = std::min(bottom, int32_t(canvas->height));
    // Two corners beyond the same edge cross over after clipping: 120 and 130 on a canvas 100 wide
    // give left 120 and right 100. Raising right to left makes the width zero, where the
    // difference would wrap round as an unsigned number.
    if (right < left) right = left;
    if (bottom < top) bottom = top;
    return ZtRectangle{int16_t(left), int16_t(top), uint16_t(right - left), uint16_t(bottom - top)};
}

} // namespace

void ZtImageBitmapSeedFill(const ZtImageBitmap* bitmap, int32_t x, int32_t y, uint8_t* coverage)
{
    if (bitmap == nullptr || coverage == nullptr || x < 0 || y < 0 || x >= int32_t(bitmap->width) ||
        y >= int32_t(bitmap->height))
        return;
    // The object carries its whole span array, 4096 entries of 24 bytes, which is much for a call
    // stack, so it is put on the heap. If that fails the coverage is left as the caller prepared
    // it.
    auto* fill = new (std::nothrow) SeedFill(bitmap, coverage, Row(bitmap, uint32_t(y))[x]);
    if (fill == nullptr) return;
    fill->Run(x, y);
    delete fill;
}

// ---- The paint tools' mouse.

ZtPoint ZtMutableImageRep::ToCanvas(ZtPoint point) const
{
    // Mouse points and the stored points are in the owner's coordinates, the pixels in the
    // canvas's. The result may lie outside the canvas, so those who index pixels with it must
    // check or clip.
    return ZtPoint{int16_t(point.x - m_origin.x), int16_t(point.y - m_origin.y)};
}

void ZtMutableImageRep::Redraw(ZtRectangle area) const
{
    // Takes the area in canvas coordinates and shifts it to the owner's. Without an owner there is
    // nothing to redraw and the canvas alone changes.
    if (m_owner != nullptr) m_owner->RedrawRect(ZtUtilRectOffset(area, m_origin.x, m_origin.y));
}

// A polygon goes on over several presses, and this is how the next press knows that it adds to
// one. The point list and the snapshot are both needed: if either could not be made, the press
// starts again.
bool ZtMutableImageRep::PolygonInProgress() const
{
    return (m_flags & kZtPaintFlagDragging) != 0 && m_points != nullptr && m_pre_drag != nullptr;
}

void ZtMutableImageRep::FinishPolygon()
{
    m_flags &= ~kZtPaintFlagDragging;
    // The rubber-band edge goes; the outline is drawn whole.
    if (m_pre_drag != nullptr) {
        ZtImageBitmap* canvas = m_pre_drag;
        // The snapshot becomes the canvas, so the member is emptied first; otherwise both would
        // own one bitmap and it would be destroyed twice.
        m_pre_drag = nullptr;
        ReplaceCanvas(canvas);
    }
    if (g_screen != nullptr) g_screen->UngrabPointer();
    FinishCurve();
    // MouseUp returns early for the polygon tool, so the mode is reset here, and only after
    // FinishCurve has painted with it.
    g_paintEraseMode = false;
}

bool ZtMutableImageRep::MouseDown(uint16_t button)
{
    if (button != 1 && button != 3) return false;
    // The third button paints in erase mode. In the middle of a drag it must not switch the mode,
    // because the polygon code below uses the mode to tell which button began the outline.
    if (button == 3 && (m_flags & kZtPaintFlagDragging) == 0) g_paintEraseMode = true;
    uint32_t tool = g_tool;
    ZtStack* stack = m_owner != nullptr ? m_owner->GetStack() : nullptr;
    if (stack != nullptr) tool = stack->GetTool(m_owner);
    if (tool == kToolPolygon && PolygonInProgress()) {
        bool on_first = m_current.x == m_points[0].x && m_current.y == m_points[0].y;
        // The button that began the polygon adds corners; pressing the other one ends the polygon
        // without adding a corner.
        bool other_button = button != (g_paintEraseMode ? 3 : 1);
        if (on_first || other_button) {
            // Repeats the first point at the end, so the outline is closed even if it is not
            // filled.
            if (on_first && m_point_count < m_point_capacity) m_points[m_point_count++] = m_current;
            FinishPolygon();
            return true;
        }
        // Corners stop one short of the capacity, which leaves the last place for the closing
        // point.
        if (m_point_count + 1 < m_point_capacity) {
            m_points[m_point_count++] = m_current;
            // The edge drawn so far stays: it is part of the canvas the next edge follows over.
            ZtImageBitmap* copy = nullptr;
            if (ZtImageBitmapCopy(m_canvas, copy)) {
                ZtImageBitmapDestroy(m_pre_drag);
                m_pre_drag = copy;
            }
            // The next edge starts at this corner, and the remembered shape shrinks to it so that
            // the next restore does not reach back over finished edges.
            m_start = m_current;
            m_shape = ZtRectangle{int16_t(m_current.x - m_origin.x), int16_t(m_current.y - m_origin.y), 1, 1};
        }
        return true;
    }
    // The pointer stays grabbed between the presses of a polygon, until FinishPolygon lets it go.
    if (tool == kToolPolygon && g_screen != nullptr && stack != nullptr)
        g_screen->GrabPointer(stack->GetWindow());
    g_editedImage = m_owner;
    m_start = m_current;
    // One image at a time holds a selection, so starting one here ends the one in the other image
    // and merges its floating pixels.
    if (tool == kToolSelect && g_selectionImage != nullptr && g_selectionImage != m_owner)
        g_selectionImage->EndSelection();
    m_flags |= kZtPaintFlagChanged;
    if (g_undoList != nullptr && m_owner != nullptr) {
        // Emptying the list first means that only the latest paint step can be undone. A state
        // that cannot be saved does not stop the painting; its error is taken and released.
        g_undoList->FreeAll();
        ZtUndoRecord* record = nullptr;
        if (ZtUndoRecordCreate(kZtUndoPaint, record) && !g_undoList->SaveState(m_owner, record)) {
            ZtErrorRef error;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
        }
    }
    // Must come before the tools below, since they change the canvas straight away.
    SaveUndoCopy();
    if (tool == kToolBucket) {
        ZtPoint at = ToCanvas(m_current);
        // A press beside the canvas has no seed pixel and fills nothing.
        if (at.x >= 0 && at.y >= 0 && at.x < int32_t(m_canvas->width) && at.y < int32_t(m_canvas->height))
            BucketFill(at);
        Redraw({0, 0, uint16_t(m_canvas->width), uint16_t(m_canvas->height)});
    } else if (IsStrokeTool(tool)) {
        void* block = nullptr;
        size_t size = size_t(m_canvas->width) * m_canvas->height;
        ZtMemoryDeallocate(m_coverage);
        m_coverage = nullptr;
        // One byte for each canvas pixel, cleared for the new stroke. If the memory cannot be had,
        // StrokeSegment does nothing and the drag passes without paint.
        if (ZtMemoryAllocate(size, block)) {
            m_coverage = static_cast<uint8_t*>(block);
            std::fill(m_coverage, m_coverage + size, uint8_t(0));
            // The start equals the current point here, so one shape is stamped and a click without
            // a move already leaves a mark.
            StrokeSegment(tool);
        }
        m_flags |= kZtPaintFlagDragging;
    } else if (tool == kToolCurve || tool == kToolPolygon) {
        if (tool == kToolPolygon) {
            // The first edge follows the mouse over the canvas as it is now.
            m_start =
                ZtPoint{int16_t(ZtUtilAlignToGrid(m_current.x)), int16_t(ZtUtilAlignToGrid(m_current.y))};
            ZtPoint at = ToCanvas(m_start);
            // DrawShape joins this with the next shape to find what to restore, so it starts as
            // the single pixel under the anchor.
            m_shape = ZtRectangle{at.x, at.y, 1, 1};
            ZtImageBitmapDestroy(m_pre_drag);
            m_pre_drag = nullptr;
            ZtImageBitmapCopy(m_canvas, m_pre_drag);
        }
        // The list holds as many points as the screen draws in one outline.
        uint32_t capacity = std::max<uint32_t>(g_screen != nullptr ? g_screen->GetMaxPoints() : 1, 1);
        void* block = nullptr;
        ZtMemoryDeallocate(m_points);
        m_points = nullptr;
        m_point_count = m_point_capacity = 0;
        if (ZtMemoryAllocate(sizeof(ZtPoint) * capacity, block)) {
            m_points = static_cast<ZtPoint*>(block);
            m_point_capacity = capacity;
            m_points[m_point_count++] = m_current;
        }
        m_flags |= kZtPaintFlagDragging;
    } else if (tool == kToolPencil) {
        m_flags |= kZtPaintFlagDragging;
        PencilLine();
    } else if (IsShapeTool(tool)) {
        m_flags |= kZtPaintFlagDragging;
        m_start = ZtPoint{int16_t(ZtUtilAlignToGrid(m_current.x)), int16_t(ZtUtilAlignToGrid(m_current.y))};
        ZtPoint at = ToCanvas(m_start);
        m_shape = ZtRectangle{at.x, at.y, 1, 1};
        ZtImageBitmapDestroy(m_pre_drag);
        m_pre_drag = nullptr;
        // The snapshot has to be taken before the first DrawShape, which restores from it. Without
        // it the shapes of successive moves would pile up on the canvas.
        ZtImageBitmapCopy(m_canvas, m_pre_drag);
        DrawShape(tool);
    } else if (tool == kToolSelect) {
        ZtPoint at = ToCanvas(
            ZtPoint{int16_t(ZtUtilAlignToGrid(m_current.x)), int16_t(ZtUtilAlignToGrid(m_current.y))});
        if (HasSelection()) {
            // The test uses the exact mouse point, while the start of the move is taken from the
            // grid.
            if (Contains(m_selection, ToCanvas(m_current))) {
                m_start = ZtPoint{int16_t(at.x + m_origin.x), int16_t(at.y + m_origin.y)};
                bool control = (Modifiers() & kModifierControl) != 0;
                m_flags |= kZtPaintFlagMoving;
                if (!IsFloating()) {
                    // With Control held the canvas keeps its pixels and a copy is moved; otherwise
                    // the lift leaves a clear hole.
                    LiftSelection(control);
                } else if (control) {
                    // A copy of what floats stays behind.
                    StampOver(m_canvas, m_floating, m_selection.x, m_selection.y);
                }
                return true;
            }
            ZtRectangle old = m_selection;
            if (g_paintSavedTool != 0) {
                // Back to the tool from before the selection was made for it; ending the selection
                // forgets that tool.
                uint32_t saved = g_paintSavedTool;
                if (m_owner != nullptr)
                    m_owner->EndSelection();
                else
                    EndSelection();
                g_tool = saved;
                g_paintSavedTool = 0;
                Redraw(old);
                // The press is used up by going back to the earlier tool, so no new selection
                // begins at this point.
                return true;
            }
            if (m_owner != nullptr)
                m_owner->EndSelection();
            else
                EndSelection();
            Redraw(old);
        }
        BeginSelection(at);
    }
    return true;
}

void ZtMutableImageRep::BucketFill(ZtPoint at)
{
    void* block = nullptr;
    size_t size = size_t(m_canvas->width) * m_canvas->height;
    if (!ZtMemoryAllocate(size, block)) return;
    auto* coverage = static_cast<uint8_t*>(block);
    std::fill(coverage, coverage + size, uint8_t(0));
    // The coverage has to be all zero here, because the fill takes a covered pixel as already
    // done. The canvas is only read until the fill is complete, so painting cannot disturb the
    // comparison with the seed.
    ZtImageBitmapSeedFill(m_canvas, at.x, at.y, coverage);
    PaintThroughCoverage(m_canvas, coverage, g_paintEraseMode);
    ZtMemoryDeallocate(coverage);
}

void ZtMutableImageRep::StrokeSegment(uint32_t tool)
{
    const ZtPaintToolShape& record = g_paintToolShapes[tool == kToolBrush    ? kZtPaintShapeBrush
                                                       : tool == kToolEraser ? kZtPaintShapeEraser
                                                                             : kZtPaintShapeSpray];
    ZtGRaster shape;
    // Without coverage, a shape or readable pixels the segment is dropped and the canvas stays
    // unchanged.
    if (m_coverage == nullptr || record.shape == nullptr || !ZtGImageGetRaster(record.shape, shape)) return;
    int32_t width = int32_t(m_canvas->width), height = int32_t(m_canvas->height);
    // The shape goes over the coverage at one point: its alpha added to what is covered already.
    auto stamp = [&](int32_t x, int32_t y) {
        // The hot spot counts from 1, so 1 puts the first column on the point itself. With hot_x 8
        // and x 20, left is 13 and the eighth column falls on 20.
        int32_t left = x + 1 - record.hot_x, top = y + 1 - record.hot_y;
        for (uint32_t row = 0; row < shape.height; row++) {
            int32_t ty = top + int32_t(row);
            if (ty < 0 || ty >= height) continue;
            const auto* from = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(shape.pixels) +
                                                                 size_t(row) * shape.stride);
            uint8_t* to = m_coverage + size_t(ty) * size_t(width);
            for (uint32_t column = 0; column < shape.width; column++) {
                int32_t tx = left + int32_t(column);
                if (tx < 0 || tx >= width) continue;
                uint32_t a = from[column] >> 24, c = to[tx];
                uint32_t t = c * (255 - a) + 128;
                // Overlapping stamps approach full coverage and cannot pass it: 128 over 128 gives
                // 128 + 64 = 192, and 255 stays 255. Only the shape's alpha is used, not its
                // colours.
                to[tx] = uint8_t(a + ((t + (t >> 8)) >> 8));
            }
        }
    };
    ZtPoint from = ToCanvas(m_start), to = ToCanvas(m_current);
    if (tool == kToolSpray) {
        // The spray marks only the current point and does not join it to the last one, so a fast
        // mouse leaves gaps.
        stamp(to.x, to.y);
    } else {
        // Every point of the line, both ends included.
        int32_t x = from.x, y = from.y, dx = std::abs(to.x - from.x), dy = -std::abs(to.y - from.y);
        int32_t sx = from.x < to.x ? 1 : -1, sy = from.y < to.y ? 1 : -1, error = dx + dy;
        while (true) {
            stamp(x, y);
            if (x == to.x && y == to.y) break;
            int32_t twice = 2 * error;
            if (twice >= dy) error += dy, x += sx;
            if (twice <= dx) error += dx, y += sy;
        }
    }
    // The whole coverage of the stroke goes onto the canvas: cleared through for the eraser and in
    // erase mode, else painted with the brush.
    PaintThroughCoverage(m_canvas, m_coverage, tool == kToolEraser || g_paintEraseMode);
    // Covers the stamps at both ends with a spare column and row before them. From x 10 to 14 with
    // hot_x 4 and a shape 8 wide, the stamps reach from 7 to 18 and the area from 6 to 18.
    int32_t left = std::min(from.x, to.x) - record.hot_x, top = std::min(from.y, to.y) - record.hot_y;
    ZtRectangle area = {int16_t(left), int16_t(top),
                        uint16_t(std::abs(to.x - from.x) + int32_t(shape.width) + 1),
                        uint16_t(std::abs(to.y - from.y) + int32_t(shape.height) + 1)};
    Redraw(ZtUtilRectClip(area, 0, 0, width, height));
}

void ZtMutableImageRep::AddCurvePoint()
{
    // A full list takes no more points: the moves only redraw.
    if (m_points == nullptr || m_point_count >= m_point_capacity) return;
    // The previous point is read before the new one is added. The list stays in the owner's
    // coordinates, and FinishCurve converts it again.
    ZtPoint from = ToCanvas(m_points[m_point_count - 1]), to = ToCanvas(m_current);
    m_points[m_point_count++] = m_current;
    DrawOnCanvas(m_canvas, [&](ZtGContextRef context) {
        SetStroke(context);
        ZtGContextBeginPath(context);
        // Half a pixel is added so that the line runs through the centres of the pixels and not
        // along their edges.
        ZtGContextAddLine(context, from.x + 0.5f, from.y + 0.5f, to.x + 0.5f, to.y + 0.5f);
        ZtGContextStroke(context);
    });
    // Half the line's width and one pixel to spare on each side: a line size of 5 gives 3, so the
    // area is 7 wider than the distance between the points.
    int32_t grow = g_lineSize / 2 + 1;
    Redraw(ZtRectangle{int16_t(std::min(from.x, to.x) - grow), int16_t(std::min(from.y, to.y) - grow),
                       uint16_t(std::abs(to.x - from.x) + 2 * grow + 1),
                       uint16_t(std::abs(to.y - from.y) + 2 * grow + 1)});
}

// Ends both the curve and the polygon. The collected points are drawn as one path over the canvas,
// so dashes and joins run through the whole outline, and the interior can be filled.
void ZtMutableImageRep::FinishCurve()
{
    if (m_points == nullptr) return;
    DrawOnCanvas(m_canvas, [&](ZtGContextRef context) {
        ZtGContextBeginPath(context);
        for (uint32_t i = 0; i < m_point_count; i++) {
            ZtPoint at = ToCanvas(m_points[i]);
            if (i == 0)
                ZtGContextMoveTo(context, at.x + 0.5f, at.y + 0.5f);
            else
                ZtGContextLineTo(context, at.x + 0.5f, at.y + 0.5f);
        }
        // Fewer than three points enclose no area. The path is closed only for a fill, so an
        // unfilled curve keeps its ends open.
        bool fill = g_filled && m_point_count > 2;
        if (fill) {
            ZtGContextCloseSubpath(context);
            SetFillPaint(context);
        }
        SetStroke(context);
        if (fill)
            ZtGContextFillAndStroke(context);
        else
            ZtGContextStroke(context);
    });
    // Frees the list even if nothing could be drawn. The null pointer also makes PolygonInProgress
    // answer false.
    ZtMemoryDeallocate(m_points);
    m_points = nullptr;
    m_point_count = m_point_capacity = 0;
    Redraw({0, 0, uint16_t(m_canvas->width), uint16_t(m_canvas->height)});
}

void ZtMutableImageRep::PencilLine()
{
    ZtPoint from = ToCanvas(m_start), to = ToCanvas(m_current);
    DrawOnCanvas(m_canvas, [&](ZtGContextRef context) {
        // The pencil takes the pen's plain colour and skips SetStroke, so pattern, line size,
        // dashes and end style do not affect it.
        SetColor(context, g_penColor, false);
        ZtGContextBeginPath(context);
        ZtGContextAddLine(context, from.x + 0.5f, from.y + 0.5f, to.x + 0.5f, to.y + 0.5f);
        ZtGContextStroke(context);
    });
    int32_t left = std::min(from.x, to.x) - 1, top = std::min(from.y, to.y) - 1;
    Redraw(ZtRectangle{int16_t(left), int16_t(top), uint16_t(std::abs(to.x - from.x) + 3),
                       uint16_t(std::abs(to.y - from.y) + 3)});
}

void ZtMutableImageRep::DrawShape(uint32_t tool)
{
    ZtPoint start = ToCanvas(m_start);
    ZtPoint current =
        ToCanvas(ZtPoint{int16_t(ZtUtilAlignToGrid(m_current.x)), int16_t(ZtUtilAlignToGrid(m_current.y))});
    bool shift = (Modifiers() & kModifierShift) != 0;
    if (shift && (tool == kToolLine || tool == kToolRegularPolygon)) {
        // The angle snaps to the nearest multiple of 360 / "slices" degrees.
        double dx = current.x - start.x, dy = current.y - start.y;
        // The lower limit of 1 avoids dividing by zero. With 8 slices a step is 45 degrees, so a
        // drag of (10, 3), at about 17 degrees, snaps to 0 and ends at (10, 0) from the start.
        double step = 2 * M_PI / std::max<uint16_t>(g_slices, 1);
        double angle = std::round(std::atan2(dy, dx) / step) * step, radius = std::hypot(dx, dy);
        current.x = int16_t(start.x + std::trunc(radius * std::cos(angle)));
        current.y = int16_t(start.y + std::trunc(radius * std::sin(angle)));
    } else if (shift) {
        int32_t dx = current.x - start.x, dy = current.y - start.y;
        // The shorter side decides and each axis keeps its direction: a drag of (30, -12) becomes
        // (12, -12).
        int32_t side = std::min(std::abs(dx), std::abs(dy));
        current.x = int16_t(start.x + (dx < 0 ? -side : side));
        current.y = int16_t(start.y + (dy < 0 ? -side : side));
    }
    // The start becomes the centre by mirroring the current point through it: start 50 and current
    // 60 give 40 to 60. The regular polygon is left out because its start is already the centre.
    if (g_centered && tool != kToolRegularPolygon)
        start = ZtPoint{int16_t(2 * start.x - current.x), int16_t(2 * start.y - current.y)};
    ZtRectangle shape = {int16_t(std::min(start.x, current.x)), int16_t(std::min(start.y, current.y)),
                         uint16_t(std::abs(current.x - start.x)), uint16_t(std::abs(current.y - start.y))};
    // What the previous shape covered comes back from the canvas as it was.
    int32_t grow = g_lineSize / 2 + 1;
    // Joins the previous shape with the new one, so one restore and one redraw serve both. It must
    // be read before m_shape is replaced below.
    ZtRectangle area = ZtUtilRectUnion(m_shape, shape);
    area = ZtRectangle{int16_t(area.x - grow), int16_t(area.y - grow), uint16_t(area.width + 2 * grow + 1),
                       uint16_t(area.height + 2 * grow + 1)};
    area = ZtUtilRectClip(area, 0, 0, m_canvas->width, m_canvas->height);
    // The area is clipped to the canvas first, so the copy stays within both bitmaps, and an empty
    // area is not copied.
    if (m_pre_drag != nullptr && area.width != 0 && area.height != 0)
        ZtImageBitmapCopyArea(m_canvas, m_pre_drag, area.x, area.y, area.x, area.y, area.width, area.height);
    m_shape = shape;
    DrawOnCanvas(m_canvas, [&](ZtGContextRef context) {
        ZtGContextBeginPath(context);
        ZtGRectangle box = {float(shape.x), float(shape.y), float(shape.width), float(shape.height)};
        switch (tool) {
        case kToolLine:
            ZtGContextAddLine(context, start.x + 0.5f, start.y + 0.5f, current.x + 0.5f, current.y + 0.5f);
            break;
        case kToolRectangle:
            ZtGContextAddRectangle(context, box);
            break;
        case kToolRoundRectangle:
            ZtGContextAddRoundedRectangle(context, box, g_roundRadius, g_roundRadius);
            break;
        case kToolOval: {
            // With a start angle of 0 and an arc of 90 the path runs from 270 to 360 degrees. An
            // arc of 0 is kept out of the whole-turn case and gives an arc whose ends coincide.
            float cx = box.x + box.width / 2, cy = box.y + box.height / 2;
            // "startangle" and "arcangle" turn counter-clockwise on the screen, the path's angles
            // clockwise: a whole turn is the full ellipse, anything less an arc of it.
            if (g_arcAngle != 0 && g_arcAngle % 360 == 0)
                ZtGContextAddFullEllipse(context, cx, cy, box.width / 2, box.height / 2, 0);
            else
                ZtGContextAddEllipse(context, cx, cy, box.width / 2, box.height / 2, 0,
                                     float(360 - int32_t(g_startAngle) - int32_t(g_arcAngle)),
                                     float(360 - int32_t(g_startAngle)));
            break;
        }
        default: {
            // The centre at the start, the first vertex at the current point.
            uint32_t sides = std::max<uint16_t>(g_polySides, 3);
            double radius = std::hypot(current.x - start.x, current.y - start.y);
            double first = std::atan2(current.y - start.y, current.x - start.x);
            std::vector<ZtGPoint> points;
            for (uint32_t i = 0; i < sides; i++) {
                // Turns in equal steps from the dragged vertex. Four sides with the centre at (50,
                // 50) and the mouse at (60, 50) give (60, 50), (50, 60), (40, 50) and (50, 40).
                double angle = first + 2 * M_PI * i / sides;
                points.push_back(ZtGPoint{float(std::trunc(start.x + radius * std::cos(angle))),
                                          float(std::trunc(start.y + radius * std::sin(angle)))});
            }
            ZtGContextAddPolygon(context, points.data(), uint32_t(points.size()));
            break;
        }
        }
        // "filled" fills with the brush; a line size of 0 leaves no outline (a line is always drawn).
        bool fill = g_filled && tool != kToolLine, stroke = g_lineSize != 0 || tool == kToolLine;
        if (fill) SetFillPaint(context);
        if (stroke) SetStroke(context);
        // With neither fill nor outline nothing is drawn, though the area under the previous shape
        // has still been restored.
        if (fill && stroke)
            ZtGContextFillAndStroke(context);
        else if (fill)
            ZtGContextFill(context);
        else if (stroke)
            ZtGContextStroke(context);
    });
    Redraw(area);
}

void ZtMutableImageRep::BeginSelection(ZtPoint at)
{
    // The point comes in canvas coordinates while m_start is kept in the owner's, so the origin is
    // added back.
    m_start = ZtPoint{int16_t(at.x + m_origin.x), int16_t(at.y + m_origin.y)};
    // One pixel to begin with, or empty when the press is outside the canvas.
    m_selection = Spanned(at, at, m_canvas);
    m_flags |= kZtPaintFlagSelection | kZtPaintFlagDragging;
    // Remembered so that a press with the select tool in another image can end this selection.
    g_selectionImage = m_owner;
    if (g_screen != nullptr && m_owner != nullptr)
        g_screen->DelayMessage(m_owner, g_nameInternal, g_moveSpeed);
    Redraw(m_selection);
}

void ZtMutableImageRep::DragSelection()
{
    ZtRectangle old = m_selection;
    if ((m_flags & kZtPaintFlagMoving) != 0) {
        // The selection follows the mouse, kept inside the canvas.
        int32_t dx = m_current.x - m_start.x, dy = m_current.y - m_start.y;
        // On a canvas 100 wide, a selection 30 wide at 60 that is dragged by 25 stops at 70. One
        // wider than the canvas is held at 0.
        int32_t x =
            std::max(0, std::min(m_selection.x + dx, int32_t(m_canvas->width) - int32_t(m_selection.width)));
        int32_t y = std::max(
            0, std::min(m_selection.y + dy, int32_t(m_canvas->height) - int32_t(m_selection.height)));
        // The start advances by the distance really moved, here 10 and not 25, so after hitting an
        // edge the selection waits until the mouse is back over the point where it was grabbed.
        m_start.x = int16_t(m_start.x + (x - m_selection.x));
        m_start.y = int16_t(m_start.y + (y - m_selection.y));
        m_selection.x = int16_t(x), m_selection.y = int16_t(y);
    } else {
        ZtPoint start = ToCanvas(m_start);
        ZtPoint current = ToCanvas(
            ZtPoint{int16_t(ZtUtilAlignToGrid(m_current.x)), int16_t(ZtUtilAlignToGrid(m_current.y))});
        if ((Modifiers() & kModifierShift) != 0) {
            // A square, from the start corner.
            int32_t dx = current.x - start.x, dy = current.y - start.y;
            int32_t side = std::min(std::abs(dx), std::abs(dy));
            current.x = int16_t(start.x + (dx < 0 ? -side : side));
            current.y = int16_t(start.y + (dy < 0 ? -side : side));
        }
        if (g_centered) start = ZtPoint{int16_t(2 * start.x - current.x), int16_t(2 * start.y - current.y)};
        m_selection = Spanned(start, current, m_canvas);
    }
    // Includes the old rectangle so that its dashes and pixels disappear from the screen.
    Redraw(ZtUtilRectUnion(old, m_selection));
}

bool ZtMutableImageRep::MouseMove(int32_t x, int32_t y)
{
    // Clamped before narrowing, since 40000 would wrap to -25536. The point is recorded even
    // without a drag, because the next press starts from it.
    m_current = ZtPoint{int16_t(std::clamp(x, -32768, 32767)), int16_t(std::clamp(y, -32768, 32767))};
    uint32_t tool = g_tool;
    ZtStack* stack = m_owner != nullptr ? m_owner->GetStack() : nullptr;
    if (stack != nullptr) tool = stack->GetTool(m_owner);
    if ((m_flags & (kZtPaintFlagDragging | kZtPaintFlagMoving)) != 0) {
        if (tool == kToolSelect) {
            DragSelection();
        } else if (IsStrokeTool(tool)) {
            StrokeSegment(tool);
            // Strokes and the pencil join each segment to the last, so their start moves along;
            // shapes and polygon edges keep theirs as the fixed end.
            m_start = m_current;
        } else if (tool == kToolCurve) {
            AddCurvePoint();
        } else if (tool == kToolPolygon) {
            // The open edge of a polygon is a line redrawn over the snapshot. Without a snapshot
            // it is left out.
            if (m_pre_drag != nullptr) DrawShape(kToolLine);
        } else if (tool == kToolPencil) {
            PencilLine();
            m_start = m_current;
        } else if (IsShapeTool(tool)) {
            DrawShape(tool);
        }
        return true;
    }
    if (!HasSelection()) return false;
    if (tool == kToolSelect) return true;
    // The tool was changed while a selection stood, so it is ended and its floating pixels merged.
    // The move itself is not used up.
    if (m_owner != nullptr)
        m_owner->EndSelection();
    else
        EndSelection();
    return false;
}

void ZtMutableImageRep::EndDrag()
{
    // Read before the flags are cleared below: only a drag that made a selection, not one that
    // moved it, can be too small to keep.
    bool new_selection = (m_flags & kZtPaintFlagDragging) != 0 && (m_flags & kZtPaintFlagMoving) == 0;
    m_flags &= ~(kZtPaintFlagDragging | kZtPaintFlagMoving);
    if (!new_selection || !HasSelection()) return;
    // A new selection keeps nothing floating; one too thin to hold anything goes.
    if (m_selection.width <= 2 || m_selection.height <= 2) {
        ZtRectangle old = m_selection;
        if (m_owner != nullptr)
            m_owner->EndSelection();
        else
            EndSelection();
        Redraw(old);
    }
}

bool ZtMutableImageRep::MouseDoubleDown(uint16_t button)
{
    // Only the button that began the polygon can finish it by a double press. Other double presses
    // are left unhandled.
    if (!PolygonInProgress() || button != (g_paintEraseMode ? 3 : 1)) return false;
    FinishPolygon();
    return true;
}

bool ZtMutableImageRep::MouseDoubleUp(uint16_t button)
{
    // If the double press has already finished the polygon, none is in progress and this answers
    // false.
    return MouseDoubleDown(button);
}

bool ZtMutableImageRep::MouseUp(uint16_t)
{
    uint32_t tool = g_tool;
    ZtStack* stack = m_owner != nullptr ? m_owner->GetStack() : nullptr;
    if (stack != nullptr) tool = stack->GetTool(m_owner);
    switch (tool) {
    case 1:  // browse
    case 10: // help
    case 11: // image
    case 16: // pointer
        return false;
    case 17: // polygon: ends by a press, not a release
        return true;
    default:
        break;
    }
    if (IsStrokeTool(tool)) {
        // The coverage belongs to one stroke; the next press starts with a clear one.
        ZtMemoryDeallocate(m_coverage);
        m_coverage = nullptr;
    }
    if (tool == kToolCurve && (m_flags & kZtPaintFlagDragging) != 0) {
        FinishCurve();
        m_flags &= ~kZtPaintFlagDragging;
    }
    if (IsShapeTool(tool) && (m_flags & kZtPaintFlagDragging) != 0) {
        // The final shape; a line is not drawn in erase mode.
        if (tool != kToolLine || !g_paintEraseMode) DrawShape(tool);
        ZtImageBitmapDestroy(m_pre_drag);
        m_pre_drag = nullptr;
        m_flags &= ~kZtPaintFlagDragging;
    }
    // The brush, eraser, spray and pencil rely on this to clear their dragging flag, besides the
    // select tool.
    if ((m_flags & (kZtPaintFlagDragging | kZtPaintFlagMoving | kZtPaintFlagSelection)) != 0) EndDrag();
    // Reset last, because the final curve or shape above still reads the mode.
    g_paintEraseMode = false;
    return true;
}

void ZtPaintSetToolShape(uint32_t kind, ZtImage* image)
{
    // The kind indexes the shape array, so a larger value is turned away here.
    if (kind > kZtPaintShapeSpray) return;
    ZtPaintToolShape& record = g_paintToolShapes[kind];
    ZtGImageRef shape = nullptr;
    if (image == nullptr || !image->CopyFrameImage(shape)) shape = nullptr;
    ZtGImageRelease(record.shape);
    record.shape = shape;
    // Without an image the hot spot is 1, the first pixel, and the missing shape makes
    // StrokeSegment draw nothing.
    record.hot_x = image != nullptr ? image->m_xhot : 1;
    record.hot_y = image != nullptr ? image->m_yhot : 1;
}

void ZtImage::SetAsToolBrush(uint32_t property)
{
    // The property number picks which tool takes this image as its shape; other numbers change
    // nothing.
    switch (property) {
    case 275:
        ZtPaintSetToolShape(kZtPaintShapeBrush, this);
        break;
    case 280:
        ZtPaintSetToolShape(kZtPaintShapeEraser, this);
        break;
    case 293:
        ZtPaintSetToolShape(kZtPaintShapeSpray, this);
        break;
    default:
        break;
    }
}

void ZtPaintSetToolImages(ZtStack* home_stack)
{
    // Indexed by shape kind, so the order must follow the kZtPaintShape values.
    static const uint32_t kIds[3] = {108, 102, 134};
    for (uint32_t kind = 0; kind < 3; kind++) {
        ZtObject* found = home_stack != nullptr ? home_stack->FindObjectById(53, kIds[kind]) : nullptr;
        // The cast is unchecked and relies on the type number in the search yielding images. If
        // the stack or the object is absent, the shape is cleared.
        ZtPaintSetToolShape(kind, found != nullptr ? static_cast<ZtImage*>(found) : nullptr);
    }
}

void ZtPaintToolsFinalize()
{
    // Setting null releases each shape's image and leaves the record usable for a later set.
    for (uint32_t kind = kZtPaintShapeBrush; kind <= kZtPaintShapeSpray; kind++)
        ZtPaintSetToolShape(kind, nullptr);
}
