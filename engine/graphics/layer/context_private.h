// The records behind a graphics context, shared by its state, layer and drawing code.
#pragma once

#include "engine/graphics/layer/canvas.h"
#include "engine/graphics/layer/context.h"
#include "engine/graphics/layer/context_draw.h"
#include "engine/graphics/layer/paint.h"

struct ZtGContextState
{
    float opacity;
    ZtGBlendMode blend_mode;
    float flatness; // kept with the state; nothing consults it
    bool antialias;
    ZtGColor fill_color;
    ZtGFillRule fill_rule;
    ZtGPatternRef fill_pattern;
    ZtGGradientRef fill_gradient;
    ZtGPaintStyle fill_paint_style;
    ZtGColor stroke_color;
    float stroke_width;
    ZtGJoinStyle join_style;
    ZtGCapStyle cap_style;
    float miter_limit;
    ZtGDashesRef dashes;
    ZtGPatternRef stroke_pattern;
    ZtGGradientRef stroke_gradient;
    ZtGPaintStyle stroke_paint_style;
    bool layer_start; // the state that was current when a layer was begun
    ZtGContextState* previous;
};

struct ZtGLayer
{
    ZtGCanvas* canvas;
    uint32_t skip_count; // begins that opened no layer on top of this one
    int32_t x, y;        // device origin inside the parent's device space
    bool has_effects;
    ZtGLayerEffects effects;
    ZtGLayer* parent;
};

struct ZtGContext
{
    ZtGContextState* state;
    ZtGLayer* layer;
    ZtGPathRef path;
    bool valid;
    uint32_t references;
};

inline bool ZtGContextIsUsable(ZtGContextRef context)
{
    return context != nullptr && context->valid;
}

inline ZtGCanvas* ZtGContextGetCanvas(ZtGContextRef context)
{
    return context->layer->canvas;
}
