// The graphics context: the drawing surface of the engine's 2D graphics layer, with its stack of
// drawing states, the transform and clip operations and the layer stack (plain layers and layers
// with effects), plus the layer's start-up and shut-down. There are no error codes: every operation
// does nothing on a nil or invalid context, a failing one clears the validity flag for good, and
// callers test ZtGContextIsValid once after a sequence of calls.
#pragma once

#include <cstdint>

#include "engine/graphics/layer/blend_modes.h"
#include "engine/graphics/layer/geometry.h"
#include "engine/graphics/layer/layer_effects.h"
#include "engine/graphics/layer/raster.h"
#include "engine/graphics/layer/region.h"
#include "foundation/include/zt_value.h"

typedef struct ZtGContext* ZtGContextRef;

// Engine start-up and shut-down of the layer's shared state.
ZT_EXPORT bool ZtGraphicsInitialize(void);
ZT_EXPORT void ZtGraphicsFinalize(void);

// Lifecycle. The caller releases what it creates.
// A new width × height raster, premultiplied when has_alpha, else opaque; its pixels are not cleared.
ZT_EXPORT bool ZtGContextCreate(uint32_t width, uint32_t height, bool has_alpha, ZtGContextRef& r_context);
// Draws into the raster's pixels; a straight-alpha raster is copied and premultiplied first, so
// drawing goes to the copy.
ZT_EXPORT bool ZtGContextCreateWithRaster(const ZtGRaster& raster, ZtGContextRef& r_context);
// Draws into the caller's 32-bit pixels, which the caller keeps alive.
ZT_EXPORT bool ZtGContextCreateWithPixels(uint32_t width, uint32_t height, uint32_t stride, void* pixels,
                                          bool has_alpha, ZtGContextRef& r_context);
ZT_EXPORT ZtGContextRef ZtGContextRetain(ZtGContextRef context);
ZT_EXPORT void ZtGContextRelease(ZtGContextRef context);
ZT_EXPORT bool ZtGContextIsValid(ZtGContextRef context);
// Clears the validity flag for good: for callers whose own part of a drawing failed (memory for the
// points they hand over), so that the failure shows where the context's own failures show.
ZT_EXPORT void ZtGContextInvalidate(ZtGContextRef context);
// The base raster's size and pixels, valid or not; `context` must not be nil.
ZT_EXPORT uint32_t ZtGContextGetWidth(ZtGContextRef context);
ZT_EXPORT uint32_t ZtGContextGetHeight(ZtGContextRef context);
ZT_EXPORT void* ZtGContextGetPixelPtr(ZtGContextRef context);
// An image sharing the current layer's pixels: later drawing shows through it.
ZT_EXPORT bool ZtGContextCopyImage(ZtGContextRef context, ZtGImageRef& r_image);

// State.
ZT_EXPORT void ZtGContextSave(ZtGContextRef context);
// With nothing saved the context becomes invalid.
ZT_EXPORT void ZtGContextRestore(ZtGContextRef context);
ZT_EXPORT void ZtGContextSetOpacity(ZtGContextRef context, float opacity);
ZT_EXPORT void ZtGContextSetBlendMode(ZtGContextRef context, ZtGBlendMode mode);
ZT_EXPORT void ZtGContextSetFlatness(ZtGContextRef context, float flatness);
ZT_EXPORT void ZtGContextSetShouldAntialias(ZtGContextRef context, bool antialias);

// Transforms of the current layer's matrix; inside a layer the identity is the layer's own pixel grid.
ZT_EXPORT void ZtGContextConcatCTM(ZtGContextRef context, const ZtGAffineTransform& transform);
ZT_EXPORT void ZtGContextTranslateCTM(ZtGContextRef context, float tx, float ty);
ZT_EXPORT void ZtGContextScaleCTM(ZtGContextRef context, float sx, float sy);
ZT_EXPORT void ZtGContextRotateCTM(ZtGContextRef context, float degrees);
ZT_EXPORT void ZtGContextResetCTM(ZtGContextRef context);
ZT_EXPORT void ZtGContextSetCTM(ZtGContextRef context, const ZtGAffineTransform& transform);
// Valid or not; `context` must not be nil.
ZT_EXPORT ZtGAffineTransform ZtGContextGetDeviceTransform(ZtGContextRef context);

// Clips. Rectangles are user space; device regions are pixels. A nil region does nothing.
ZT_EXPORT void ZtGContextClipToRect(ZtGContextRef context, const ZtGRectangle& rectangle);
ZT_EXPORT void ZtGContextSetClipToRect(ZtGContextRef context, const ZtGRectangle& rectangle);
ZT_EXPORT void ZtGContextClipToRegion(ZtGContextRef context, ZtGRegionRef region);
ZT_EXPORT void ZtGContextClipToDeviceRegion(ZtGContextRef context, ZtGRegionRef region);
ZT_EXPORT void ZtGContextSetDeviceClipRegion(ZtGContextRef context, ZtGRegionRef region);
// Valid or not; the zero rectangle when the matrix has no inverse.
ZT_EXPORT ZtGRectangle ZtGContextGetClipBounds(ZtGContextRef context);
ZT_EXPORT ZtGRectangle ZtGContextGetDeviceClipBounds(ZtGContextRef context);

// Layers. A layer that cannot change the result (default state without must_composite, or nothing
// visible) is only counted; each begin is matched by one ZtGContextEndLayer.
ZT_EXPORT void ZtGContextBegin(ZtGContextRef context, bool must_composite);
ZT_EXPORT void ZtGContextBeginWithEffects(ZtGContextRef context, const ZtGRectangle& shape,
                                          const ZtGLayerEffects& effects);
ZT_EXPORT void ZtGContextEndLayer(ZtGContextRef context);
