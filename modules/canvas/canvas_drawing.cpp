// The canvas: a graphics context with a stack of drawing states whose changes are only marked until
// something is drawn, the current canvas of a paint in progress, and the drawing operations.

#include <cmath>
#include <cstring>

#include "engine/graphics/layer/context_draw.h"
#include "modules/canvas/canvas_private.h"

// Setters write to the top entry of a canvas's state array and set a bit in its dirty mask; fill,
// stroke, image and text operations first run ZtCanvasApplyState, which sends the marked fields to
// the graphics context. Transforms, clipping and path building skip the state and reach the
// context at once. Saving and layers push the canvas's stack and the context's together, so the
// two must stay at the same depth. This global holds the canvas of the paint in progress and is
// null when there is none; ZtCanvasPushCurrentCanvas and ZtCanvasPopCurrentCanvas must be called
// in pairs around a paint.
ZtCanvasRef ZtCanvasCurrentCanvas = nullptr;

namespace {

ZtCanvasContents& ContentsOf(ZtCanvasRef canvas)
{
    return *ZtCanvasContentsOf<ZtCanvasContents>(canvas);
}

// The reference points into the states array, which ZtCanvasPushState may move when it grows, so
// it must not be kept across a push.
ZtCanvasState& StateOf(ZtCanvasRef canvas)
{
    ZtCanvasContents& t_canvas = ContentsOf(canvas);
    return t_canvas.states[t_canvas.current];
}

// Gives up the three references a state owns, then zeroes the slot so that no stale pointer stays
// behind above the top of the stack.
void ReleaseState(ZtCanvasState& x_state)
{
    ZtValueRelease(x_state.paint);
    ZtValueRelease(x_state.font);
    ZtValueRelease(x_state.dashes);
    std::memset(&x_state, 0, sizeof(x_state));
}

bool IsPattern(ZtCanvasPaintRef paint)
{
    return ZtCanvasValueIsOfType(paint, kZtCanvasPatternTypeInfo);
}

// Dash lengths as floats; nothing (solid lines) when any element is not a number.
void ApplyDashes(const ZtCanvasState& state, ZtGContextRef context)
{
    uint32_t t_count = ZtProperListGetLength(state.dashes);
    // Stays null for an empty list, so the context gets a count of 0 and the delete at the end has
    // nothing to free.
    float* t_lengths = nullptr;
    if (t_count != 0 && !ZtMemoryNewArray(t_count, t_lengths)) {
        // Running out of memory here is not reported: the error is dropped and the stroke comes
        // out solid.
        ZtCanvasDropPendingError();
        t_count = 0;
    }
    for (uint32_t i = 0; i < t_count; i++) {
        ZtValueRef t_element = ZtProperListFetchElementAtIndex(state.dashes, i);
        if (ZtValueGetTypeCode(t_element) != kZtValueTypeCodeNumber) {
            // One bad element discards the whole pattern, including lengths already converted; the
            // array is still freed below.
            t_count = 0;
            break;
        }
        t_lengths[i] = float(ZtNumberFetchAsReal(static_cast<ZtNumberRef>(t_element)));
    }
    ZtGContextSetStrokeDashes(context, state.dash_phase, t_lengths, t_count);
    ZtMemoryDeleteArray(t_lengths);
}

// Hands every changed field of the current state to the context, in the order of the dirty bits.
void ZtCanvasApplyState(ZtCanvasRef canvas)
{
    ZtCanvasContents& t_canvas = ContentsOf(canvas);
    const ZtCanvasState& s = t_canvas.states[t_canvas.current];
    ZtGContextRef c = t_canvas.context;
    uint32_t t_dirty = t_canvas.dirty;
    // The paint gets the whole state because it also depends on fields with no bit of their own,
    // such as stippled and the image resize quality; their setters mark the paint instead.
    if (t_dirty & kZtCanvasDirtyPaint) ZtCanvasPaintApply(s.paint, s, c);
    if (t_dirty & kZtCanvasDirtyFillRule) ZtGContextSetFillRule(c, ZtGFillRule(s.fill_rule));
    if (t_dirty & kZtCanvasDirtyAntialias) ZtGContextSetShouldAntialias(c, s.antialias);
    if (t_dirty & kZtCanvasDirtyOpacity) ZtGContextSetOpacity(c, s.opacity);
    if (t_dirty & kZtCanvasDirtyBlendMode) ZtGContextSetBlendMode(c, s.blend_mode);
    if (t_dirty & kZtCanvasDirtyStrokeWidth) ZtGContextSetStrokeWidth(c, s.stroke_width);
    if (t_dirty & kZtCanvasDirtyJoinStyle) ZtGContextSetStrokeJoinStyle(c, ZtGJoinStyle(s.join_style));
    if (t_dirty & kZtCanvasDirtyCapStyle) ZtGContextSetStrokeCapStyle(c, ZtGCapStyle(s.cap_style));
    if (t_dirty & kZtCanvasDirtyMiterLimit) ZtGContextSetStrokeMiterLimit(c, s.miter_limit);
    if (t_dirty & kZtCanvasDirtyDashes) ApplyDashes(s, c);
    // From here the context matches the top state, so a second draw with no change in between
    // sends nothing.
    t_canvas.dirty = 0;
}

// Duplicates the top state and makes the copy current. On failure the stack is unchanged, so
// callers push here before they touch the context. The dirty mask belongs to the canvas, not to a
// state, so pending changes stay pending for the copy.
bool ZtCanvasPushState(ZtCanvasRef canvas)
{
    ZtCanvasContents& t_canvas = ContentsOf(canvas);
    // The array grows by one slot when the next index would fall outside it: with capacity 5 and
    // current 4, 4 + 1 >= 5 asks for 6 slots.
    if (t_canvas.current + 1 >= t_canvas.capacity &&
        !ZtMemoryResizeArray(t_canvas.capacity + 1, t_canvas.states, t_canvas.capacity))
        return false;
    // Both references are taken only after the resize, which may have moved the array.
    ZtCanvasState& t_from = t_canvas.states[t_canvas.current];
    ZtCanvasState& t_to = t_canvas.states[t_canvas.current + 1];
    t_to = t_from;
    // The assignment copied bare pointers; each state needs its own references because
    // ReleaseState gives them up once per state.
    ZtRetain(t_to.paint);
    ZtRetain(t_to.font);
    ZtRetain(t_to.dashes);
    t_canvas.current += 1;
    return true;
}

bool ZtCanvasPopState(ZtCanvasRef canvas)
{
    ZtCanvasContents& t_canvas = ContentsOf(canvas);
    // The bottom state can't be popped, so a canvas has a current state for its whole life.
    // Callers use the false result to skip the matching context call.
    if (t_canvas.current == 0) return false;
    ReleaseState(t_canvas.states[t_canvas.current]);
    t_canvas.current -= 1;
    // The context may hold values that differ from the uncovered state, for instance when a change
    // was still pending at the time of the save, so everything is sent again before the next draw.
    t_canvas.dirty = kZtCanvasDirtyAll;
    return true;
}

// Stores a name-table code; false (nothing stored) when the text names nothing in the table.
bool LookUp(ZtCanvasNameTable table, ZtStringRef text, uint32_t& x_field)
{
    // The code goes into a local first, since callers pass a field of the live state that must
    // keep its value when the name is unknown.
    uint32_t t_code;
    if (!ZtCanvasNameTableLookup(table, text, t_code)) return false;
    x_field = t_code;
    return true;
}

bool DeliverName(ZtCanvasNameTable table, uint32_t code, ZtStringRef& r_name)
{
    ZtCanvasNameTableGetName(table, code, r_name);
    return true;
}

// The canvas's own transforms change the context's at once; a pattern's density depends on them.
void ConcatCanvas(ZtCanvasRef canvas, const ZtGAffineTransform& transform)
{
    ZtGContextConcatCTM(ContentsOf(canvas).context, transform);
    // Only a pattern has to be worked out again after a transform; other paints stay as they were
    // applied.
    if (IsPattern(StateOf(canvas).paint)) ContentsOf(canvas).dirty |= kZtCanvasDirtyPaint;
}

// Fills or strokes the context's current path inside a layer of its own. The state is applied
// before the layer opens, and each ZtGContextBegin here is matched by the ZtGContextEndLayer
// below.
void Paint(ZtCanvasRef canvas, bool stroke)
{
    ZtCanvasApplyState(canvas);
    ZtGContextRef c = ContentsOf(canvas).context;
    ZtGContextBegin(c, false);
    if (stroke)
        ZtGContextStroke(c);
    else
        ZtGContextFill(c);
    ZtGContextEndLayer(c);
}

// Draws the source rectangle (in the image's own units) of frame 0 into the destination.
void ZtCanvasDrawImageRect(ZtCanvasRef canvas, ZtImageRep* rep, ZtGRectangle source,
                           const ZtGRectangle& destination)
{
    ZtCanvasApplyState(canvas);
    ZtGContextRef c = ContentsOf(canvas).context;
    // The scale from user space to device pixels tells the image which density is wanted. It is
    // read from the context, where canvas transforms have already taken effect.
    double t_density = ZtGAffineTransformGetMaxScale(ZtGContextGetDeviceTransform(c));
    ZtGImageFrame t_frame;
    if (!ZtImageRepLockImageFrame(rep, 0, t_density, t_frame)) {
        // A frame that can't be locked draws nothing, and the script sees no error.
        ZtCanvasDropPendingError();
        return;
    }
    // The locked frame may have more or fewer pixels than the image has units, so the source is
    // converted to frame pixels: with x_scale 2, an x of 10 and a width of 20 become 20 and 40.
    // The destination stays in canvas units.
    source.x *= t_frame.x_scale;
    source.width *= t_frame.x_scale;
    source.y *= t_frame.y_scale;
    source.height *= t_frame.y_scale;
    ZtGContextDrawRectOfImage(c, t_frame.image, source, destination,
                              ZtGImageFilter(StateOf(canvas).image_resize_quality));
    // The frame has to stay locked until the draw call has returned, and every successful lock
    // needs this unlock.
    ZtImageRepUnlockImageFrame(rep, 0, t_frame);
}

// x and y give the start of the baseline. The font is read from the state at the moment of
// drawing, which is why it has no dirty bit.
void FillTextAt(ZtCanvasRef canvas, ZtStringRef text, float x, float y)
{
    ZtCanvasApplyState(canvas);
    ZtFontDrawText(ContentsOf(canvas).context, x, y, text, ZtCanvasFontGetZtFont(StateOf(canvas).font), false,
                   false);
}

// The context ignores calls once it has failed and the canvas reports nothing of it: an
// out-of-memory error that a failing graphics-layer call left behind is dropped.
bool ContextCallDone()
{
    ZtCanvasDropPendingError();
    return true;
}

} // namespace

void ZtCanvasDestroyCanvasContents(ZtValueRef value)
{
    ZtCanvasContents& t_canvas = *ZtCanvasContentsOf<ZtCanvasContents>(value);
    // The array is null when ZtCanvasCreate fails to allocate it and releases the half-made
    // canvas. Only slots 0 to current own references, so the loop includes current and stops
    // there.
    if (t_canvas.states != nullptr)
        for (uint32_t i = 0; i <= t_canvas.current; i++)
            ReleaseState(t_canvas.states[i]);
    ZtMemoryDeleteArray(t_canvas.states);
    ZtGContextRelease(t_canvas.context);
}

// ---- Making canvases and reading pixels.

bool ZtCanvasCreate(ZtGContextRef context, ZtCanvasRef& r_canvas)
{
    ZtCanvasFontRef t_font;
    if (!ZtCanvasDefaultFont(t_font)) return false;
    ZtCanvasSolidPaintRef t_paint;
    if (!ZtCanvasSolidPaintCreateWithColor(ZtCanvasBlackColor(), t_paint)) {
        ZtValueRelease(t_font);
        return false;
    }
    ZtCanvasRef t_canvas;
    ZtCanvasContents* t_contents;
    if (!ZtCanvasValueCreate(kZtCanvasTypeInfo, t_canvas, t_contents)) {
        ZtValueRelease(t_font);
        ZtValueRelease(t_paint);
        return false;
    }
    // Room for five states, so the first four nested saves or layers need no reallocation.
    if (!ZtMemoryNewArrayWithCount(5, t_contents->states, t_contents->capacity)) {
        ZtValueRelease(t_font);
        ZtValueRelease(t_paint);
        ZtValueRelease(t_canvas);
        return false;
    }
    // The state takes over the references to t_paint and t_font, so they are not released after
    // this point. The values are positional and must follow the field order of ZtCanvasState.
    t_contents->states[0] = ZtCanvasState{t_paint,
                                          kZtGFillRuleNonZero,
                                          true,
                                          1,
                                          kZtGBlendModeSourceOver,
                                          false,
                                          kZtGImageFilterMedium,
                                          t_font,
                                          0,
                                          kZtGJoinStyleBevel,
                                          kZtGCapStyleButt,
                                          0,
                                          ZtRetain(kZtEmptyProperList),
                                          0};
    t_contents->current = 0;
    // Nothing is known about the settings of a context passed in, so the first draw sends every
    // field.
    t_contents->dirty = kZtCanvasDirtyAll;
    t_contents->context = ZtGContextRetain(context);
    r_canvas = t_canvas;
    return true;
}

bool ZtCanvasNewCanvasWithSize(ZtProperListRef size, ZtCanvasRef& r_canvas)
{
    float t_width, t_height;
    if (!ZtCanvasListToScale(size, t_width, t_height)) return false;
    // Sizes round up to whole pixels; a size no raster can have fails as a context that cannot be made.
    double t_w = std::ceil(double(t_width)), t_h = std::ceil(double(t_height));
    ZtGContextRef t_context = nullptr;
    // The range test is negated as a whole so that a NaN size, for which every comparison is
    // false, fails too. It must run before the casts, because converting an out-of-range double to
    // uint32_t is undefined. A size of 1.2 by 3 gives 2 by 3 pixels; a width of 0 fails.
    if (!(t_w >= 1 && t_h >= 1 && t_w <= INT32_MAX && t_h <= INT32_MAX) ||
        !ZtGContextCreate(uint32_t(t_w), uint32_t(t_h), false, t_context)) {
        // The lower-level error, if there is one, is dropped so that the script gets the generic
        // one instead.
        ZtCanvasDropPendingError();
        return ZtErrorThrowGeneric(ZtSTR("could not create gcontext"));
    }
    bool t_made = ZtCanvasCreate(t_context, r_canvas);
    // The canvas holds its own reference by now, or failed to be made; either way the creating
    // reference has to go.
    ZtGContextRelease(t_context);
    return t_made;
}

bool ZtCanvasThisCanvas(ZtCanvasRef& r_canvas)
{
    if (ZtCanvasCurrentCanvas == nullptr) return ZtErrorThrowGeneric(ZtSTR("no current canvas"));
    return ZtCanvasDeliver(ZtCanvasCurrentCanvas, r_canvas);
}

// Accepts the assignment and ignores it: ZtCanvasCurrentCanvas is left as it is.
bool ZtCanvasPretendToAssignToThisCanvas(void)
{
    return true;
}

// Makes a fresh canvas for the context and installs it as current. The previous one, null at the
// outermost level, is handed to the caller, who must give it back to ZtCanvasPopCurrentCanvas;
// this is what lets paints nest. On failure neither the global nor r_previous changes.
bool ZtCanvasPushCurrentCanvas(ZtGContextRef context, ZtCanvasRef& r_previous)
{
    ZtCanvasRef t_canvas;
    if (!ZtCanvasCreate(context, t_canvas)) return false;
    r_previous = ZtCanvasCurrentCanvas;
    ZtCanvasCurrentCanvas = t_canvas;
    return true;
}

void ZtCanvasPopCurrentCanvas(ZtCanvasRef previous)
{
    // Drops only the reference made by the push; a script that kept the canvas still has a usable
    // one, since the canvas retains its context.
    ZtValueRelease(ZtCanvasCurrentCanvas);
    ZtCanvasCurrentCanvas = previous;
}

ZtGContextRef ZtCanvasGetGContext(ZtCanvasRef canvas)
{
    return ContentsOf(canvas).context;
}

bool ZtCanvasGetPixelWidthOfCanvas(ZtCanvasRef canvas, uint32_t& r_width)
{
    r_width = ZtGContextGetWidth(ContentsOf(canvas).context);
    return true;
}

bool ZtCanvasGetPixelHeightOfCanvas(ZtCanvasRef canvas, uint32_t& r_height)
{
    r_height = ZtGContextGetHeight(ContentsOf(canvas).context);
    return true;
}

// Returns a copy of the raster, four bytes per pixel and row after row, with the bytes of each
// pixel reversed. Later drawing doesn't alter the returned data.
bool ZtCanvasGetPixelDataOfCanvas(ZtCanvasRef canvas, ZtDataRef& r_data)
{
    ZtGContextRef c = ContentsOf(canvas).context;
    // Widened before multiplying so that the product can't wrap at 32 bits. A 32768 by 32768
    // canvas needs 2^32 bytes, one more than a uint32_t length can hold, and is refused below.
    uint64_t t_count = uint64_t(ZtGContextGetWidth(c)) * ZtGContextGetHeight(c);
    if (t_count * 4 > UINT32_MAX) return ZtErrorThrowOutOfMemory();
    uint32_t* t_bytes;
    if (!ZtMemoryAllocateTyped(size_t(t_count * 4), t_bytes)) return false;
    const uint32_t* t_pixels = static_cast<const uint32_t*>(ZtGContextGetPixelPtr(c));
    for (uint64_t i = 0; i < t_count; i++)
        t_bytes[i] = __builtin_bswap32(t_pixels[i]);
    if (ZtDataCreateWithBytesAndRelease(t_bytes, uint32_t(t_count * 4), r_data)) return true;
    // The data takes over the buffer only on success, so on failure it is freed here.
    ZtMemoryDeallocate(t_bytes);
    return false;
}

// ---- State properties.

bool ZtCanvasGetPaint(ZtCanvasRef canvas, ZtCanvasPaintRef& r_paint)
{
    return ZtCanvasDeliver(StateOf(canvas).paint, r_paint);
}

bool ZtCanvasSetPaint(ZtCanvasPaintRef paint, ZtCanvasRef canvas)
{
    ZtCanvasState& s = StateOf(canvas);
    // Retain comes before release because the new paint may be the one already set, whose last
    // reference might otherwise go away in between.
    ZtRetain(paint);
    ZtValueRelease(s.paint);
    s.paint = paint;
    ContentsOf(canvas).dirty |= kZtCanvasDirtyPaint;
    return true;
}

bool ZtCanvasGetFillRuleAsString(ZtCanvasRef canvas, ZtStringRef& r_rule)
{
    return DeliverName(kZtCanvasNameTableFillRules, StateOf(canvas).fill_rule, r_rule);
}

bool ZtCanvasSetFillRuleAsString(ZtStringRef rule, ZtCanvasRef canvas)
{
    // An unknown rule name is ignored without an error: the old rule stays and nothing is marked.
    if (LookUp(kZtCanvasNameTableFillRules, rule, StateOf(canvas).fill_rule))
        ContentsOf(canvas).dirty |= kZtCanvasDirtyFillRule;
    return true;
}

bool ZtCanvasGetAntialias(ZtCanvasRef canvas, bool& r_antialias)
{
    r_antialias = StateOf(canvas).antialias;
    return true;
}

bool ZtCanvasSetAntialias(bool antialias, ZtCanvasRef canvas)
{
    StateOf(canvas).antialias = antialias;
    ContentsOf(canvas).dirty |= kZtCanvasDirtyAntialias;
    return true;
}

bool ZtCanvasGetOpacity(ZtCanvasRef canvas, float& r_opacity)
{
    r_opacity = StateOf(canvas).opacity;
    return true;
}

bool ZtCanvasSetOpacity(float opacity, ZtCanvasRef canvas)
{
    StateOf(canvas).opacity = opacity;
    ContentsOf(canvas).dirty |= kZtCanvasDirtyOpacity;
    return true;
}

bool ZtCanvasGetBlendModeAsString(ZtCanvasRef canvas, ZtStringRef& r_mode)
{
    return DeliverName(kZtCanvasNameTableBlendModes, StateOf(canvas).blend_mode, r_mode);
}

bool ZtCanvasSetBlendModeAsString(ZtStringRef mode, ZtCanvasRef canvas)
{
    // An unknown name keeps the stored mode, which is then simply sent again before the next draw.
    LookUp(kZtCanvasNameTableBlendModes, mode, StateOf(canvas).blend_mode);
    ContentsOf(canvas).dirty |= kZtCanvasDirtyBlendMode;
    return true;
}

bool ZtCanvasGetStippled(ZtCanvasRef canvas, bool& r_stippled)
{
    r_stippled = StateOf(canvas).stippled;
    return true;
}

bool ZtCanvasSetStippled(bool stippled, ZtCanvasRef canvas)
{
    ZtCanvasState& s = StateOf(canvas);
    s.stippled = stippled;
    // Stippling is passed on with a solid paint only. The flag is still stored under other paints,
    // and takes effect when a solid paint is set, as ZtCanvasSetPaint marks the paint itself.
    if (ZtCanvasValueIsOfType(s.paint, kZtCanvasSolidPaintTypeInfo))
        ContentsOf(canvas).dirty |= kZtCanvasDirtyPaint;
    return true;
}

bool ZtCanvasGetImageResizeQualityAsString(ZtCanvasRef canvas, ZtStringRef& r_quality)
{
    return DeliverName(kZtCanvasNameTableImageResizeQualities, StateOf(canvas).image_resize_quality,
                       r_quality);
}

bool ZtCanvasSetImageResizeQualityAsString(ZtStringRef quality, ZtCanvasRef canvas)
{
    ZtCanvasState& s = StateOf(canvas);
    // The lookup comes first, so the quality is stored whatever the paint is. Only patterns need
    // marking, because ZtCanvasDrawImageRect reads the quality from the state on each draw.
    if (LookUp(kZtCanvasNameTableImageResizeQualities, quality, s.image_resize_quality) && IsPattern(s.paint))
        ContentsOf(canvas).dirty |= kZtCanvasDirtyPaint;
    return true;
}

bool ZtCanvasGetStrokeWidth(ZtCanvasRef canvas, float& r_width)
{
    r_width = StateOf(canvas).stroke_width;
    return true;
}

bool ZtCanvasSetStrokeWidth(float width, ZtCanvasRef canvas)
{
    StateOf(canvas).stroke_width = width;
    ContentsOf(canvas).dirty |= kZtCanvasDirtyStrokeWidth;
    return true;
}

bool ZtCanvasGetFont(ZtCanvasRef canvas, ZtCanvasFontRef& r_font)
{
    return ZtCanvasDeliver(StateOf(canvas).font, r_font);
}

// Marks nothing, since text drawing and alignment take the font straight from the state.
bool ZtCanvasSetFont(ZtCanvasFontRef font, ZtCanvasRef canvas)
{
    ZtCanvasState& s = StateOf(canvas);
    ZtRetain(font);
    ZtValueRelease(s.font);
    s.font = font;
    return true;
}

bool ZtCanvasGetJoinStyleAsString(ZtCanvasRef canvas, ZtStringRef& r_style)
{
    return DeliverName(kZtCanvasNameTableJoinStyles, StateOf(canvas).join_style, r_style);
}

bool ZtCanvasSetJoinStyleAsString(ZtStringRef style, ZtCanvasRef canvas)
{
    if (LookUp(kZtCanvasNameTableJoinStyles, style, StateOf(canvas).join_style))
        ContentsOf(canvas).dirty |= kZtCanvasDirtyJoinStyle;
    return true;
}

bool ZtCanvasGetCapStyleAsString(ZtCanvasRef canvas, ZtStringRef& r_style)
{
    return DeliverName(kZtCanvasNameTableCapStyles, StateOf(canvas).cap_style, r_style);
}

bool ZtCanvasSetCapStyleAsString(ZtStringRef style, ZtCanvasRef canvas)
{
    if (LookUp(kZtCanvasNameTableCapStyles, style, StateOf(canvas).cap_style))
        ContentsOf(canvas).dirty |= kZtCanvasDirtyCapStyle;
    return true;
}

bool ZtCanvasGetMiterLimit(ZtCanvasRef canvas, float& r_limit)
{
    r_limit = StateOf(canvas).miter_limit;
    return true;
}

bool ZtCanvasSetMiterLimit(float limit, ZtCanvasRef canvas)
{
    StateOf(canvas).miter_limit = limit;
    ContentsOf(canvas).dirty |= kZtCanvasDirtyMiterLimit;
    return true;
}

bool ZtCanvasGetDashes(ZtCanvasRef canvas, ZtProperListRef& r_dashes)
{
    return ZtCanvasDeliver(StateOf(canvas).dashes, r_dashes);
}

bool ZtCanvasSetDashes(ZtProperListRef dashes, ZtCanvasRef canvas)
{
    // A list with anything but numbers in it is ignored and the old dashes stay; the call still
    // succeeds.
    if (!ZtProperListIsListOfType(dashes, kZtValueTypeCodeNumber)) return true;
    ZtCanvasState& s = StateOf(canvas);
    ZtRetain(dashes);
    ZtValueRelease(s.dashes);
    s.dashes = dashes;
    ContentsOf(canvas).dirty |= kZtCanvasDirtyDashes;
    return true;
}

bool ZtCanvasGetDashPhase(ZtCanvasRef canvas, float& r_phase)
{
    r_phase = StateOf(canvas).dash_phase;
    return true;
}

bool ZtCanvasSetDashPhase(float phase, ZtCanvasRef canvas)
{
    StateOf(canvas).dash_phase = phase;
    // Shares the bit of the dash lengths, because ApplyDashes sends lengths and phase in one call.
    ContentsOf(canvas).dirty |= kZtCanvasDirtyDashes;
    return true;
}

// The clip is kept by the context alone and not in the canvas state, so it is current without
// applying anything.
bool ZtCanvasGetClipBounds(ZtCanvasRef canvas, ZtCanvasRectangleRef& r_bounds)
{
    return ZtCanvasRectangleCreateWithGRectangle(ZtGContextGetClipBounds(ContentsOf(canvas).context),
                                                 r_bounds);
}

// ---- Transforms of the canvas.

bool ZtCanvasTransform(ZtCanvasRef canvas, ZtCanvasTransformRef transform)
{
    ConcatCanvas(canvas, ZtCanvasTransformGetGAffineTransform(transform));
    return ContextCallDone();
}

bool ZtCanvasScale(ZtCanvasRef canvas, float sx, float sy)
{
    ConcatCanvas(canvas, ZtGAffineTransformMakeScale(sx, sy));
    return ContextCallDone();
}

// A list that can't be read as a scale fails with the canvas unchanged.
bool ZtCanvasScaleWithList(ZtCanvasRef canvas, ZtProperListRef list)
{
    float x, y;
    return ZtCanvasListToScale(list, x, y) && ZtCanvasScale(canvas, x, y);
}

bool ZtCanvasRotate(ZtCanvasRef canvas, float angle)
{
    ConcatCanvas(canvas, ZtCanvasMakeRotation(angle));
    return ContextCallDone();
}

bool ZtCanvasTranslate(ZtCanvasRef canvas, float tx, float ty)
{
    ConcatCanvas(canvas, ZtGAffineTransformMakeTranslation(tx, ty));
    return ContextCallDone();
}

bool ZtCanvasTranslateWithList(ZtCanvasRef canvas, ZtProperListRef list)
{
    float x, y;
    return ZtCanvasListToTranslation(list, x, y) && ZtCanvasTranslate(canvas, x, y);
}

// ---- State stack and layers.

bool ZtCanvasSaveState(ZtCanvasRef canvas)
{
    // The canvas is pushed first: if that fails, the context hasn't been saved and both stacks
    // keep the same depth. Pending changes needn't be applied here, as a later pop marks
    // everything anyway.
    if (!ZtCanvasPushState(canvas)) return false;
    ZtGContextSave(ContentsOf(canvas).context);
    return ContextCallDone();
}

bool ZtCanvasRestoreState(ZtCanvasRef canvas)
{
    // Restoring with nothing saved does nothing and still succeeds. Layers share this stack and it
    // doesn't record which call made an entry, so saves and layers must be closed in the reverse
    // of the order they were opened.
    if (ZtCanvasPopState(canvas)) ZtGContextRestore(ContentsOf(canvas).context);
    return ContextCallDone();
}

bool ZtCanvasBeginLayer(ZtCanvasRef canvas)
{
    // Changes made before the layer must reach the context before it opens, so they are applied
    // while the outer state is still current.
    ZtCanvasApplyState(canvas);
    if (!ZtCanvasPushState(canvas)) return false;
    ZtGContextBegin(ContentsOf(canvas).context, true);
    return ContextCallDone();
}

bool ZtCanvasBeginLayerWithEffect(ZtCanvasEffectRef effect, ZtCanvasRef canvas)
{
    ZtCanvasApplyState(canvas);
    if (!ZtCanvasPushState(canvas)) return false;
    ZtGContextRef c = ContentsOf(canvas).context;
    // The layer is limited to the current clip bounds, read before it begins.
    ZtGContextBeginWithEffects(c, ZtGContextGetClipBounds(c), ZtCanvasEffectToLayerEffects(effect));
    return ContextCallDone();
}

bool ZtCanvasEndLayer(ZtCanvasRef canvas)
{
    // An end without a matching begin is ignored, so the context is not asked to close a layer
    // that the canvas never opened.
    if (ZtCanvasPopState(canvas)) ZtGContextEndLayer(ContentsOf(canvas).context);
    return ContextCallDone();
}

// ---- The context's current path.

bool ZtCanvasAddPath(ZtCanvasPathRef path, ZtCanvasRef canvas)
{
    ZtGContextAddPath(ContentsOf(canvas).context, ZtCanvasPathGetGPath(path));
    return ContextCallDone();
}

bool ZtCanvasMoveTo(ZtCanvasPointRef point, ZtCanvasRef canvas)
{
    ZtGPoint p = ZtCanvasPointGetGPoint(point);
    ZtGContextMoveTo(ContentsOf(canvas).context, p.x, p.y);
    return ContextCallDone();
}

bool ZtCanvasLineTo(ZtCanvasPointRef point, ZtCanvasRef canvas)
{
    ZtGPoint p = ZtCanvasPointGetGPoint(point);
    ZtGContextLineTo(ContentsOf(canvas).context, p.x, p.y);
    return ContextCallDone();
}

// A quadratic curve with a single control point; the version with two control points makes a cubic
// one.
bool ZtCanvasCurveThroughPoint(ZtCanvasPointRef control, ZtCanvasPointRef end, ZtCanvasRef canvas)
{
    ZtGPoint c = ZtCanvasPointGetGPoint(control), p = ZtCanvasPointGetGPoint(end);
    ZtGContextQuadraticTo(ContentsOf(canvas).context, c.x, c.y, p.x, p.y);
    return ContextCallDone();
}

bool ZtCanvasCurveThroughPoints(ZtCanvasPointRef control1, ZtCanvasPointRef control2, ZtCanvasPointRef end,
                                ZtCanvasRef canvas)
{
    ZtGPoint c1 = ZtCanvasPointGetGPoint(control1), c2 = ZtCanvasPointGetGPoint(control2),
             p = ZtCanvasPointGetGPoint(end);
    ZtGContextCubicTo(ContentsOf(canvas).context, c1.x, c1.y, c2.x, c2.y, p.x, p.y);
    return ContextCallDone();
}

bool ZtCanvasClosePath(ZtCanvasRef canvas)
{
    ZtGContextCloseSubpath(ContentsOf(canvas).context);
    return ContextCallDone();
}

bool ZtCanvasClipToRect(ZtCanvasRectangleRef rectangle, ZtCanvasRef canvas)
{
    ZtGContextClipToRect(ContentsOf(canvas).context, ZtCanvasRectangleGetGRectangle(rectangle));
    return ContextCallDone();
}

// ---- Drawing.

bool ZtCanvasFill(ZtCanvasRef canvas)
{
    Paint(canvas, false);
    return ContextCallDone();
}

bool ZtCanvasStroke(ZtCanvasRef canvas)
{
    Paint(canvas, true);
    return ContextCallDone();
}

// The path joins any segments added earlier with calls such as ZtCanvasLineTo, and those are
// filled along with it.
bool ZtCanvasFillPath(ZtCanvasPathRef path, ZtCanvasRef canvas)
{
    ZtCanvasAddPath(path, canvas);
    return ZtCanvasFill(canvas);
}

bool ZtCanvasStrokePath(ZtCanvasPathRef path, ZtCanvasRef canvas)
{
    ZtCanvasAddPath(path, canvas);
    return ZtCanvasStroke(canvas);
}

bool ZtCanvasDrawImage(ZtCanvasImageRef image, ZtCanvasRectangleRef destination, ZtCanvasRef canvas)
{
    ZtImageRep* t_rep = ZtCanvasImageGetImageRep(image);
    uint32_t t_width, t_height;
    if (!ZtImageRepGetGeometry(t_rep, t_width, t_height)) {
        // The pending error is dropped first so that the geometry error is the one the script
        // receives.
        ZtCanvasDropPendingError();
        return ZtCanvasThrowError(kZtCanvasImageRepGetGeometryErrorTypeInfo);
    }
    // The source is the whole image in its own units; ZtCanvasDrawImageRect scales it to the frame
    // it locks.
    ZtCanvasDrawImageRect(canvas, t_rep, ZtGRectangle{0, 0, float(t_width), float(t_height)},
                          ZtCanvasRectangleGetGRectangle(destination));
    return ContextCallDone();
}

bool ZtCanvasDrawRectOfImage(ZtCanvasRectangleRef source, ZtCanvasImageRef image,
                             ZtCanvasRectangleRef destination, ZtCanvasRef canvas)
{
    ZtCanvasDrawImageRect(canvas, ZtCanvasImageGetImageRep(image), ZtCanvasRectangleGetGRectangle(source),
                          ZtCanvasRectangleGetGRectangle(destination));
    return ContextCallDone();
}

bool ZtCanvasFillText(ZtStringRef text, ZtCanvasPointRef point, ZtCanvasRef canvas)
{
    ZtGPoint p = ZtCanvasPointGetGPoint(point);
    FillTextAt(canvas, text, p.x, p.y);
    return ContextCallDone();
}

bool ZtCanvasFillTextAligned(ZtStringRef text, int32_t alignment, ZtCanvasRectangleRef rectangle,
                             ZtCanvasRef canvas)
{
    // Undoes the packing of ZtCanvasAlignmentEvaluate: the low two bits hold horizontal + 1 and
    // the next two vertical + 1. For 9, 9 & 3 = 1 gives horizontal 0 (centre), and 9 >> 2 = 2
    // gives vertical 1 (bottom).
    int32_t t_horizontal = (alignment & 3) - 1, t_vertical = ((alignment >> 2) & 3) - 1;
    // A two-bit field can also hold 3, which decodes to 2 and names no alignment; nothing is drawn
    // then and the call succeeds.
    if (t_horizontal > 1 || t_vertical > 1) return true;
    ZtGRectangle r = ZtCanvasRectangleGetGRectangle(rectangle);
    ZtFont* t_font = ZtCanvasFontGetZtFont(StateOf(canvas).font);
    // Measured under the current device transform, which is up to date without applying the state
    // because transforms go to the context at once.
    float t_width =
        float(ZtFontMeasureText(t_font, text, ZtGContextGetDeviceTransform(ContentsOf(canvas).context)));
    float t_ascent = ZtFontGetAscent(t_font), t_descent = ZtFontGetDescent(t_font);
    // Left, right or centre. In a rectangle 100 wide, text 30 wide starts at 0, 70 or 35; text
    // wider than the rectangle gets a negative offset when centred or right-aligned.
    float t_x = t_horizontal < 0 ? 0 : t_horizontal > 0 ? r.width - t_width : (r.width - t_width) * 0.5f;
    // The result is a baseline, not a top edge. With height 40, ascent 12 and descent 4, top gives
    // 12, bottom 40 - 4 = 36 and centre (40 - 16) * 0.5 + 12 = 24.
    float t_y = t_vertical < 0   ? t_ascent
                : t_vertical > 0 ? r.height - t_descent
                                 : (r.height - (t_descent + t_ascent)) * 0.5f + t_ascent;
    // Only the offset inside the rectangle is cut to a whole number, towards zero, so a fractional
    // rectangle origin is kept.
    FillTextAt(canvas, text, r.x + std::trunc(t_x), r.y + std::trunc(t_y));
    return ContextCallDone();
}

// Packs two values from -1 to 1 into one number: horizontal 0 and vertical 1 give 2 * 4 + 1 = 9.
// ZtCanvasFillTextAligned depends on this layout, so the two must change together.
bool ZtCanvasAlignmentEvaluate(int32_t horizontal, int32_t vertical, int32_t& r_alignment)
{
    r_alignment = (vertical + 1) * 4 + (horizontal + 1);
    return true;
}

bool ZtCanvasMeasureText(ZtStringRef text, ZtCanvasRef canvas, ZtCanvasRectangleRef& r_bounds)
{
    return ZtCanvasFontMeasureTextTypographicBoundsOnCanvas(text, canvas, r_bounds);
}
