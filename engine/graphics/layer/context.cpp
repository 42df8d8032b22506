// Graphics contexts: creation, the state stack, transforms, clips and the layer stack.

#include "engine/graphics/layer/context.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/layer/cache_table.h"
#include "engine/graphics/layer/context_private.h"
#include "engine/graphics/layer/platform_text.h"

namespace {

// Keeps a graphics context as two linked stacks: drawing states, and layers that each own a
// canvas. A begin call opens a layer over a raster cut to the visible bounds and pushes a neutral
// state, or only counts itself when a layer would change nothing. Ending a layer drops the states
// pushed inside it and draws its raster into the parent with the opacity and blend mode of the
// marked state. Matrix and clip live in the current layer's canvas, so saving and restoring has to
// move canvas and state together. Failures while saving, clipping or opening a layer clear the
// validity flag.
void ZtGContextStateInitialize(ZtGContextState& r_state)
{
    r_state.opacity = 1.0f;
    r_state.blend_mode = kZtGBlendModeSourceOver;
    r_state.fill_color = 0xFF000000;
    r_state.stroke_color = 0xFF000000;
}

// A copy of `state` on top of it; the paint objects are shared by reference.
bool ZtGContextStatePush(ZtGContextRef context)
{
    ZtGContextState* t_state;
    if (!ZtMemoryNew(t_state)) return false;
    *t_state = *context->state;
    // The struct copy duplicated raw pointers, so each shared object needs one more reference;
    // without it, dropping one state would release paints the other still uses.
    ZtGPatternRetain(t_state->fill_pattern);
    ZtGGradientRetain(t_state->fill_gradient);
    ZtGPatternRetain(t_state->stroke_pattern);
    ZtGGradientRetain(t_state->stroke_gradient);
    ZtGDashesRetain(t_state->dashes);
    // The mark belongs to the state below a layer; a copied mark would make ZtGContextEndLayer
    // stop one state too early.
    t_state->layer_start = false;
    t_state->previous = context->state;
    context->state = t_state;
    return true;
}

// Gives back the five references taken in ZtGContextStatePush and frees the state. It does not
// touch the stack, so the caller unlinks the state first.
void ZtGContextStateDrop(ZtGContextState* state)
{
    ZtGPatternRelease(state->fill_pattern);
    ZtGGradientRelease(state->fill_gradient);
    ZtGPatternRelease(state->stroke_pattern);
    ZtGGradientRelease(state->stroke_gradient);
    ZtGDashesRelease(state->dashes);
    ZtMemoryDelete(state);
}

void ZtGContextStatePop(ZtGContextRef context)
{
    ZtGContextState* t_state = context->state;
    context->state = t_state->previous;
    ZtGContextStateDrop(t_state);
}

// Follows the parent links down to the layer that draws into the context's own surface. That layer
// exists until release, because ZtGContextEndLayer does not remove a layer without a parent.
ZtGLayer* ZtGContextBaseLayer(ZtGContextRef context)
{
    ZtGLayer* t_layer = context->layer;
    while (t_layer->parent != nullptr)
        t_layer = t_layer->parent;
    return t_layer;
}

// Wraps the surface in a canvas, a base layer and a first state. The canvas retains the surface,
// so callers drop their own reference whether this succeeds or not; r_context is written only on
// success.
bool ZtGContextCreateWithBitmap(cairo_surface_t* bitmap, ZtGContextRef& r_context)
{
    ZtGContext* t_context = nullptr;
    ZtGLayer* t_layer = nullptr;
    ZtGContextState* t_state = nullptr;
    ZtGCanvas* t_canvas = nullptr;
    // The state comes last in the chain, so on failure it is the one object that cannot exist and
    // needs no cleanup.
    if (!ZtMemoryNew(t_context) || !ZtGCanvasCreate(bitmap, t_canvas) || !ZtMemoryNew(t_layer) ||
        !ZtMemoryNew(t_state)) {
        ZtMemoryDelete(t_layer);
        ZtGCanvasRelease(t_canvas);
        ZtMemoryDelete(t_context);
        return false;
    }
    t_layer->canvas = t_canvas;
    ZtGContextStateInitialize(*t_state);
    t_context->state = t_state;
    t_context->layer = t_layer;
    t_context->valid = true;
    t_context->references = 1;
    r_context = t_context;
    return true;
}

void ZtGContextApplyMatrix(ZtGContextRef context, const ZtGAffineTransform& matrix)
{
    ZtGCanvasSetMatrix(ZtGContextGetCanvas(context), matrix);
}

// The new transform goes on the right of the matrix and so acts on user coordinates first:
// translating by (10, 0) after scaling by 2 moves later drawing by 20 pixels.
void ZtGContextConcat(ZtGContextRef context, const ZtGAffineTransform& transform)
{
    if (!ZtGContextIsUsable(context)) return;
    ZtGCanvas* t_canvas = ZtGContextGetCanvas(context);
    ZtGCanvasSetMatrix(t_canvas, ZtGAffineTransformConcat(t_canvas->matrix, transform));
}

void ZtGContextClip(ZtGContextRef context, bool (*clip)(ZtGCanvas*, ZtGRegionRef, ZtGClipOperation),
                    ZtGRegionRef region, ZtGClipOperation operation)
{
    if (!ZtGContextIsUsable(context) || region == nullptr) return;
    if (!clip(ZtGContextGetCanvas(context), region, operation)) context->valid = false;
}

// Pushes a layer over a new zero-filled raster the size of `bounds` (device pixels of the current
// layer), whose canvas maps the current user space onto it; `replay_clip` carries the current clip
// over. The state is marked and a plain source-over copy of it pushed.
void ZtGContextPushLayer(ZtGContextRef context, const ZtGIntegerBounds& bounds, bool replay_clip,
                         const ZtGLayerEffects* effects)
{
    ZtGCanvas* t_parent = ZtGContextGetCanvas(context);
    // Bounds from (10, 20) to (110, 70) give a raster of 100 by 50 pixels, in which the parent's
    // device pixel (15, 25) is drawn at (5, 5).
    cairo_surface_t* t_raster = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bounds.right - bounds.left,
                                                           bounds.bottom - bounds.top);
    ZtGCanvas* t_canvas = nullptr;
    ZtGLayer* t_layer = nullptr;
    bool t_ok = cairo_surface_status(t_raster) == CAIRO_STATUS_SUCCESS && ZtGCanvasCreate(t_raster, t_canvas);
    cairo_surface_destroy(t_raster);
    if (t_ok && replay_clip) t_ok = ZtGCanvasReplayClips(t_parent, t_canvas, -bounds.left, -bounds.top);
    if (t_ok) {
        // The shift is applied after the parent's matrix, so user coordinates keep their meaning
        // and only the device position moves by the layer's origin.
        ZtGCanvasSetMatrix(t_canvas, ZtGAffineTransformConcat(ZtGAffineTransformMakeTranslation(
                                                                  float(-bounds.left), float(-bounds.top)),
                                                              t_parent->matrix));
        // This save is the layer's floor: a ZtGContextRestore without a save inside the layer
        // brings the canvas back to this matrix and clip.
        t_ok = ZtGCanvasSave(t_canvas) && ZtMemoryNew(t_layer);
    }
    if (t_ok) {
        // The mark is set before the push, which clears it on the copy only. If the push fails the
        // mark is taken back, as no layer will end at this state.
        context->state->layer_start = true;
        t_ok = ZtGContextStatePush(context);
        if (!t_ok) context->state->layer_start = false;
    }
    // The steps that can fail are all behind this point, so the layer is linked either completely
    // or not at all.
    if (!t_ok) {
        ZtMemoryDelete(t_layer);
        ZtGCanvasRelease(t_canvas);
        context->valid = false;
        return;
    }
    // Drawing inside the group starts neutral; the group's own opacity and blend mode stay in the
    // marked state below and are applied once, when the layer ends.
    context->state->opacity = 1.0f;
    context->state->blend_mode = kZtGBlendModeSourceOver;
    t_layer->canvas = t_canvas;
    t_layer->x = bounds.left;
    t_layer->y = bounds.top;
    if (effects != nullptr) {
        t_layer->has_effects = true;
        t_layer->effects = *effects;
    }
    t_layer->parent = context->layer;
    context->layer = t_layer;
}

bool ZtGBoundsAreEmpty(const ZtGIntegerBounds& bounds)
{
    return bounds.left >= bounds.right || bounds.top >= bounds.bottom;
}

// The composite of a group with opacity and blend: the effects drawn into a scratch layer the size
// of the parent's visible area, which then goes into the parent as a sprite with the paint.
bool ZtGContextCompositeEffectsGroup(ZtGCanvas* parent, const ZtGLayer& layer, const ZtGPaint& paint)
{
    ZtGIntegerBounds t_bounds = ZtGCanvasGetDeviceClipBounds(parent);
    // With nothing of the parent visible there is nothing to draw, which counts as success.
    if (ZtGBoundsAreEmpty(t_bounds)) return true;
    cairo_surface_t* t_raster = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, t_bounds.right - t_bounds.left, t_bounds.bottom - t_bounds.top);
    ZtGCanvas* t_group = nullptr;
    bool t_ok = cairo_surface_status(t_raster) == CAIRO_STATUS_SUCCESS &&
                ZtGCanvasCreate(t_raster, t_group) &&
                ZtGCanvasReplayClips(parent, t_group, -t_bounds.left, -t_bounds.top);
    if (t_ok) {
        ZtGCanvasSetMatrix(t_group, ZtGAffineTransformConcat(ZtGAffineTransformMakeTranslation(
                                                                 float(-t_bounds.left), float(-t_bounds.top)),
                                                             parent->matrix));
        // The layer's position is relative to the parent and has to be shifted too: a layer at x =
        // 30 with a visible area starting at x = 10 goes to x = 20 in the group.
        t_ok = ZtGLayerEffectsComposite(t_group, layer.canvas->surface, layer.x - t_bounds.left,
                                        layer.y - t_bounds.top, layer.effects, parent->matrix);
    }
    // Opacity and blend mode act on the finished group; applied to each effect on its own,
    // overlapping effects would show through one another.
    if (t_ok) t_ok = ZtGCanvasDrawSprite(parent, t_raster, t_bounds.left, t_bounds.top, paint);
    ZtGCanvasRelease(t_group);
    cairo_surface_destroy(t_raster);
    return t_ok;
}

} // namespace

// Stops at the first part that fails. ZtGraphicsFinalize shuts the parts down in the reverse
// order.
bool ZtGraphicsInitialize(void)
{
    return ZtGBlendModesInitialize() && ZtGTextCacheInitialize() && ZtGPlatformTextInitialize();
}

void ZtGraphicsFinalize(void)
{
    ZtGPlatformTextFinalize();
    ZtGTextCacheFinalize();
    ZtGBlendModesFinalize();
}

bool ZtGContextCreate(uint32_t width, uint32_t height, bool has_alpha, ZtGContextRef& r_context)
{
    // The limit also keeps the casts to int below lossless.
    if (width > 32767 || height > 32767) return false;
    cairo_surface_t* t_bitmap = cairo_image_surface_create(
        has_alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, int(width), int(height));
    bool t_ok = cairo_surface_status(t_bitmap) == CAIRO_STATUS_SUCCESS &&
                ZtGContextCreateWithBitmap(t_bitmap, r_context);
    cairo_surface_destroy(t_bitmap);
    return t_ok;
}

bool ZtGContextCreateWithRaster(const ZtGRaster& raster, ZtGContextRef& r_context)
{
    cairo_surface_t* t_bitmap;
    if (!ZtGRasterSetupBitmap(raster, kZtGRasterPixelModeRefer, t_bitmap)) return false;
    bool t_ok = ZtGContextCreateWithBitmap(t_bitmap, r_context);
    cairo_surface_destroy(t_bitmap);
    return t_ok;
}

// Checks the caller's layout, then takes the raster route. A width of 100 needs a stride of at
// least 400 that is a multiple of 4; null pixels pass only when the width or height is 0.
bool ZtGContextCreateWithPixels(uint32_t width, uint32_t height, uint32_t stride, void* pixels,
                                bool has_alpha, ZtGContextRef& r_context)
{
    // The caller's pixels are drawn into directly, so they must be in a layout the rasterizer takes.
    if (width > 32767 || height > 32767 || stride % 4 != 0 || stride < uint64_t(width) * 4 ||
        (pixels == nullptr && width != 0 && height != 0))
        return false;
    ZtGRaster t_raster{has_alpha ? kZtGRasterFormatPremultiplied : kZtGRasterFormatOpaque, width, height,
                       stride, pixels};
    return ZtGContextCreateWithRaster(t_raster, r_context);
}

ZtGContextRef ZtGContextRetain(ZtGContextRef context)
{
    if (context != nullptr) context->references++;
    return context;
}

// The last reference frees the context. Layers still open at that point are discarded without
// being drawn into their parents.
void ZtGContextRelease(ZtGContextRef context)
{
    if (context == nullptr || --context->references != 0) return;
    while (context->state != nullptr)
        ZtGContextStatePop(context);
    while (context->layer != nullptr) {
        ZtGLayer* t_layer = context->layer;
        context->layer = t_layer->parent;
        ZtGCanvasRelease(t_layer->canvas);
        ZtMemoryDelete(t_layer);
    }
    ZtGPathRelease(context->path);
    ZtMemoryDelete(context);
}

bool ZtGContextIsValid(ZtGContextRef context)
{
    return ZtGContextIsUsable(context);
}

void ZtGContextInvalidate(ZtGContextRef context)
{
    if (context != nullptr) context->valid = false;
}

uint32_t ZtGContextGetWidth(ZtGContextRef context)
{
    return uint32_t(cairo_image_surface_get_width(ZtGContextBaseLayer(context)->canvas->surface));
}

uint32_t ZtGContextGetHeight(ZtGContextRef context)
{
    return uint32_t(cairo_image_surface_get_height(ZtGContextBaseLayer(context)->canvas->surface));
}

// Points at the base raster, where the content of an open layer shows up only after that layer has
// ended.
void* ZtGContextGetPixelPtr(ZtGContextRef context)
{
    cairo_surface_t* t_surface = ZtGContextBaseLayer(context)->canvas->surface;
    // Cairo wants a flush before its pixels are accessed directly, so that pending drawing has
    // reached memory.
    cairo_surface_flush(t_surface);
    return cairo_image_surface_get_data(t_surface);
}

bool ZtGContextCopyImage(ZtGContextRef context, ZtGImageRef& r_image)
{
    if (!ZtGContextIsUsable(context)) return false;
    return ZtGImageCreateWithBitmap(ZtGContextGetCanvas(context)->surface, r_image);
}

// Saves canvas and state as a pair. If the state cannot be pushed, the canvas save is undone, so
// that a later restore does not find the two stacks out of step.
void ZtGContextSave(ZtGContextRef context)
{
    if (!ZtGContextIsUsable(context)) return;
    ZtGCanvas* t_canvas = ZtGContextGetCanvas(context);
    if (!ZtGCanvasSave(t_canvas)) {
        context->valid = false;
        return;
    }
    if (!ZtGContextStatePush(context)) {
        ZtGCanvasRestore(t_canvas);
        context->valid = false;
    }
}

void ZtGContextRestore(ZtGContextRef context)
{
    if (!ZtGContextIsUsable(context)) return;
    ZtGContextState* t_below = context->state->previous;
    // Only the initial state is left, so this restore has no matching save.
    if (t_below == nullptr) {
        context->valid = false;
        return;
    }
    // The state a layer pushed stays current until the layer ends; only the canvas restores.
    if (!t_below->layer_start) ZtGContextStatePop(context);
    ZtGCanvasRestore(ZtGContextGetCanvas(context));
}

void ZtGContextSetOpacity(ZtGContextRef context, float opacity)
{
    if (ZtGContextIsUsable(context)) context->state->opacity = std::clamp(opacity, 0.0f, 1.0f);
}

void ZtGContextSetBlendMode(ZtGContextRef context, ZtGBlendMode mode)
{
    if (ZtGContextIsUsable(context)) context->state->blend_mode = mode;
}

void ZtGContextSetFlatness(ZtGContextRef context, float flatness)
{
    if (ZtGContextIsUsable(context)) context->state->flatness = flatness;
}

void ZtGContextSetShouldAntialias(ZtGContextRef context, bool antialias)
{
    if (ZtGContextIsUsable(context)) context->state->antialias = antialias;
}

void ZtGContextConcatCTM(ZtGContextRef context, const ZtGAffineTransform& transform)
{
    ZtGContextConcat(context, transform);
}

void ZtGContextTranslateCTM(ZtGContextRef context, float tx, float ty)
{
    ZtGContextConcat(context, ZtGAffineTransformMakeTranslation(tx, ty));
}

void ZtGContextScaleCTM(ZtGContextRef context, float sx, float sy)
{
    ZtGContextConcat(context, ZtGAffineTransformMakeScale(sx, sy));
}

void ZtGContextRotateCTM(ZtGContextRef context, float degrees)
{
    ZtGContextConcat(context, ZtGAffineTransformMakeRotation(degrees));
}

void ZtGContextResetCTM(ZtGContextRef context)
{
    if (ZtGContextIsUsable(context)) ZtGContextApplyMatrix(context, ZtGAffineTransformMakeIdentity());
}

// Replaces the matrix outright, including the shift a layer was opened with. A matrix read outside
// a layer opened at x = 10 therefore places things 10 pixels further right inside it.
void ZtGContextSetCTM(ZtGContextRef context, const ZtGAffineTransform& transform)
{
    if (ZtGContextIsUsable(context)) ZtGContextApplyMatrix(context, transform);
}

ZtGAffineTransform ZtGContextGetDeviceTransform(ZtGContextRef context)
{
    return ZtGContextGetCanvas(context)->matrix;
}

void ZtGContextClipToRect(ZtGContextRef context, const ZtGRectangle& rectangle)
{
    if (ZtGContextIsUsable(context) && !ZtGCanvasClipRect(ZtGContextGetCanvas(context), rectangle,
                                                          context->state->antialias, kZtGClipIntersect))
        context->valid = false;
}

// Replaces the clip instead of narrowing it, so it can also widen the visible area. Inside a layer
// it changes the layer's canvas alone; the parent's clip still applies when the layer is drawn.
void ZtGContextSetClipToRect(ZtGContextRef context, const ZtGRectangle& rectangle)
{
    if (ZtGContextIsUsable(context) && !ZtGCanvasClipRect(ZtGContextGetCanvas(context), rectangle,
                                                          context->state->antialias, kZtGClipReplace))
        context->valid = false;
}

void ZtGContextClipToRegion(ZtGContextRef context, ZtGRegionRef region)
{
    if (!ZtGContextIsUsable(context) || region == nullptr) return;
    ZtGCanvas* t_canvas = ZtGContextGetCanvas(context);
    // Under the identity, user space and device pixels are the same, so the region needs no mapped
    // copy.
    if (ZtGAffineTransformIsIdentity(t_canvas->matrix)) {
        if (!ZtGCanvasClipDeviceRegion(t_canvas, region, kZtGClipIntersect)) context->valid = false;
        return;
    }
    ZtGRegionRef t_mapped;
    if (!ZtGRegionCopyWithTransform(region, t_canvas->matrix, t_mapped)) {
        context->valid = false;
        return;
    }
    if (!ZtGCanvasClipDeviceRegion(t_canvas, t_mapped, kZtGClipIntersect)) context->valid = false;
    ZtGRegionDestroy(t_mapped);
}

void ZtGContextClipToDeviceRegion(ZtGContextRef context, ZtGRegionRef region)
{
    ZtGContextClip(context, ZtGCanvasClipDeviceRegion, region, kZtGClipIntersect);
}

void ZtGContextSetDeviceClipRegion(ZtGContextRef context, ZtGRegionRef region)
{
    ZtGContextClip(context, ZtGCanvasClipDeviceRegion, region, kZtGClipReplace);
}

// Maps the device clip box back through the inverse matrix and returns the smallest upright
// rectangle around its four corners. Under a rotation this covers more than the clip itself.
ZtGRectangle ZtGContextGetClipBounds(ZtGContextRef context)
{
    ZtGCanvas* t_canvas = ZtGContextGetCanvas(context);
    if (!ZtGAffineTransformIsInvertible(t_canvas->matrix)) return ZtGRectangle{0, 0, 0, 0};
    ZtGIntegerBounds t_device = ZtGCanvasGetDeviceClipBounds(t_canvas);
    ZtGAffineTransform t_inverse = ZtGAffineTransformInvert(t_canvas->matrix);
    float t_xs[2] = {float(t_device.left), float(t_device.right)};
    float t_ys[2] = {float(t_device.top), float(t_device.bottom)};
    // A real corner seeds the minima and maxima; starting from zero would pull the origin into the
    // bounds.
    ZtGPoint t_first = ZtGPointApplyAffineTransform(ZtGPoint{t_xs[0], t_ys[0]}, t_inverse);
    float t_left = t_first.x, t_right = t_first.x, t_top = t_first.y, t_bottom = t_first.y;
    for (float t_x : t_xs)
        for (float t_y : t_ys) {
            ZtGPoint t_point = ZtGPointApplyAffineTransform(ZtGPoint{t_x, t_y}, t_inverse);
            t_left = std::min(t_left, t_point.x);
            t_right = std::max(t_right, t_point.x);
            t_top = std::min(t_top, t_point.y);
            t_bottom = std::max(t_bottom, t_point.y);
        }
    return ZtGRectangle{t_left, t_top, t_right - t_left, t_bottom - t_top};
}

// Counts in the current layer's pixels: inside a layer opened at x = 10, a clip edge at the
// parent's pixel 15 is reported as 5.
ZtGRectangle ZtGContextGetDeviceClipBounds(ZtGContextRef context)
{
    ZtGIntegerBounds t_device = ZtGCanvasGetDeviceClipBounds(ZtGContextGetCanvas(context));
    return ZtGRectangleFromIntegerBounds(&t_device);
}

void ZtGContextBegin(ZtGContextRef context, bool must_composite)
{
    if (!ZtGContextIsUsable(context)) return;
    const ZtGContextState* t_state = context->state;
    ZtGIntegerBounds t_bounds{0, 0, 0, 0};
    bool t_needed =
        must_composite || t_state->blend_mode != kZtGBlendModeSourceOver || t_state->opacity != 1.0f;
    if (t_needed) t_bounds = ZtGCanvasGetDeviceClipBounds(ZtGContextGetCanvas(context));
    if (!t_needed || ZtGBoundsAreEmpty(t_bounds)) {
        // The count sits on the current layer, so nested begins and ends pair up innermost first
        // without an entry for the skipped ones.
        context->layer->skip_count++;
        return;
    }
    ZtGContextPushLayer(context, t_bounds, true, nullptr);
}

void ZtGContextBeginWithEffects(ZtGContextRef context, const ZtGRectangle& shape,
                                const ZtGLayerEffects& effects)
{
    if (!ZtGContextIsUsable(context)) return;
    ZtGCanvas* t_canvas = ZtGContextGetCanvas(context);
    ZtGIntegerBounds t_bounds = ZtGLayerEffectsComputeLayerBounds(shape, effects, t_canvas->matrix,
                                                                  ZtGCanvasGetDeviceClipBounds(t_canvas));
    if (ZtGBoundsAreEmpty(t_bounds)) {
        context->layer->skip_count++;
        return;
    }
    // The clip is not replayed into this layer: its shape does not cut the content, and the
    // effects are clipped when they are drawn into the parent.
    ZtGContextPushLayer(context, t_bounds, false, &effects);
}

void ZtGContextEndLayer(ZtGContextRef context)
{
    if (!ZtGContextIsUsable(context)) return;
    ZtGLayer* t_layer = context->layer;
    if (t_layer->skip_count > 0) {
        t_layer->skip_count--;
        return;
    }
    // An end without a matching begin is ignored; the base layer has to stay for the context to
    // keep a canvas.
    if (t_layer->parent == nullptr) return;

    // Drop what was pushed inside the layer; the marked state supplies the group's opacity and blend.
    while (!context->state->layer_start && context->state->previous != nullptr)
        ZtGContextStatePop(context);
    context->state->layer_start = false;
    // This is the state that was current at the begin call; changes made inside the layer were on
    // states that are now dropped.
    float t_opacity = context->state->opacity;
    ZtGBlendMode t_blend_mode = context->state->blend_mode;

    context->layer = t_layer->parent;
    ZtGCanvas* t_parent = ZtGContextGetCanvas(context);
    ZtGPaint t_paint;
    ZtGPaintInitialize(t_paint);
    // Only the alpha of the colour counts here: an opacity of 0.5 gives 127.5, cut to 127, and so
    // the colour 0x7F000000.
    t_paint.color = uint32_t(uint8_t(t_opacity * 255)) << 24;
    t_paint.blend = ZtGBlendModeGetRasterizerMode(t_blend_mode);
    bool t_ok;
    // A plain layer goes in as one sprite. Effects at full opacity with source over can be drawn
    // straight into the parent; otherwise they are first gathered in a scratch group, so that the
    // paint applies once.
    if (!t_layer->has_effects)
        t_ok = ZtGCanvasDrawSprite(t_parent, t_layer->canvas->surface, t_layer->x, t_layer->y, t_paint);
    else if (t_opacity == 1.0f && t_blend_mode == kZtGBlendModeSourceOver)
        t_ok = ZtGLayerEffectsComposite(t_parent, t_layer->canvas->surface, t_layer->x, t_layer->y,
                                        t_layer->effects, t_parent->matrix);
    else
        t_ok = ZtGContextCompositeEffectsGroup(t_parent, *t_layer, t_paint);
    ZtGPaintFinalize(t_paint);
    // Drawing the layer can only fail for scratch memory; the layer is freed either way and the
    // context stays valid, as a failed effect never invalidates it.
    (void)t_ok;
    ZtGCanvasRelease(t_layer->canvas);
    ZtMemoryDelete(t_layer);
}
