// The gradient shader of the drawing state's gradients.

#include "engine/graphics/layer/paint.h"

// The legacy gradient painter is not part of the layer yet: a gradient paint cannot be made, so a
// drawing with one fails (and invalidates its context) instead of painting something else.
bool ZtGGradientCreateShader(ZtGGradientRef gradient, const ZtGRectangle& bounds, cairo_pattern_t*& r_shader)
{
    (void)gradient;
    (void)bounds;
    (void)r_shader;
    return false;
}
