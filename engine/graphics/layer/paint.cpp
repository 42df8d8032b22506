// Patterns, gradients and dash patterns of the drawing state, and their rasterizer objects.

#include "engine/graphics/layer/paint.h"

#include <cmath>
#include <cstring>

// Each kind of record follows one life cycle: creation fills a new heap record with a count of 1,
// retain adds to the count, and release frees what the record holds once the count reaches zero.
// The conversion functions come later, when something is drawn: a pattern becomes a repeating
// cairo pattern and a dash list becomes an even number of doubles. They leave the record unchanged
// and hand their result to the caller. Dash lengths are stored unchecked and judged only on
// conversion, so a dash record can exist that cannot be drawn. The counts are plain integers, so
// sharing a record between threads needs outside locking.
bool ZtGPatternCreate(ZtGImageRef image, const ZtGAffineTransform& transform, ZtGImageFilter filter,
                      ZtGPatternRef& r_pattern)
{
    ZtGPattern* t_pattern;
    if (!ZtMemoryNew(t_pattern)) return false;
    t_pattern->image = ZtGImageRetain(image);
    t_pattern->transform = transform;
    t_pattern->filter = filter;
    t_pattern->references = 1;
    r_pattern = t_pattern;
    return true;
}

ZtGPatternRef ZtGPatternRetain(ZtGPatternRef pattern)
{
    if (pattern != nullptr) pattern->references++;
    return pattern;
}

void ZtGPatternRelease(ZtGPatternRef pattern)
{
    if (pattern == nullptr || --pattern->references != 0) return;
    ZtGImageRelease(pattern->image);
    ZtMemoryDelete(pattern);
}

bool ZtGGradientCreate(uint32_t kind, const float* stops, const ZtGColor* colors, uint32_t count, bool mirror,
                       bool wrap, uint32_t repeats, const ZtGAffineTransform& transform,
                       ZtGImageFilter filter, ZtGGradientRef& r_gradient)
{
    // No stops at all is accepted, even with null arrays; only a non-zero count needs both.
    if (count != 0 && (stops == nullptr || colors == nullptr)) return false;
    ZtGGradient* t_gradient;
    if (!ZtMemoryNew(t_gradient)) return false;
    // When only the second allocation fails the colours already exist, so they are freed before
    // the record that points to them.
    if (!ZtMemoryNewArray(count, t_gradient->colors) || !ZtMemoryNewArray(count, t_gradient->stops)) {
        ZtMemoryDeleteArray(t_gradient->colors);
        ZtMemoryDelete(t_gradient);
        return false;
    }
    // memcpy must not be given null pointers even for zero bytes, hence the test.
    if (count != 0) {
        std::memcpy(t_gradient->colors, colors, sizeof(ZtGColor) * count);
        std::memcpy(t_gradient->stops, stops, sizeof(float) * count);
    }
    t_gradient->kind = kind;
    t_gradient->count = count;
    t_gradient->mirror = mirror;
    t_gradient->wrap = wrap;
    t_gradient->repeats = repeats;
    t_gradient->transform = transform;
    t_gradient->filter = filter;
    t_gradient->references = 1;
    r_gradient = t_gradient;
    return true;
}

ZtGGradientRef ZtGGradientRetain(ZtGGradientRef gradient)
{
    if (gradient != nullptr) gradient->references++;
    return gradient;
}

void ZtGGradientRelease(ZtGGradientRef gradient)
{
    // The arrays go before the record, since their addresses are kept in it.
    if (gradient == nullptr || --gradient->references != 0) return;
    ZtMemoryDeleteArray(gradient->colors);
    ZtMemoryDeleteArray(gradient->stops);
    ZtMemoryDelete(gradient);
}

bool ZtGDashesCreate(float phase, const float* lengths, uint32_t count, ZtGDashesRef& r_dashes)
{
    if (count != 0 && lengths == nullptr) return false;
    ZtGDashes* t_dashes;
    if (!ZtMemoryNew(t_dashes)) return false;
    if (!ZtMemoryNewArray(count, t_dashes->lengths)) {
        ZtMemoryDelete(t_dashes);
        return false;
    }
    if (count != 0) std::memcpy(t_dashes->lengths, lengths, sizeof(float) * count);
    t_dashes->phase = phase;
    t_dashes->count = count;
    t_dashes->references = 1;
    r_dashes = t_dashes;
    return true;
}

ZtGDashesRef ZtGDashesRetain(ZtGDashesRef dashes)
{
    if (dashes != nullptr) dashes->references++;
    return dashes;
}

void ZtGDashesRelease(ZtGDashesRef dashes)
{
    if (dashes == nullptr || --dashes->references != 0) return;
    ZtMemoryDeleteArray(dashes->lengths);
    ZtMemoryDelete(dashes);
}

bool ZtGPatternCreateShader(ZtGPatternRef pattern, ZtGImageFilter filter, cairo_pattern_t*& r_shader)
{
    cairo_surface_t* t_bitmap = ZtGImageGetBitmap(pattern->image);
    if (t_bitmap == nullptr) return false;
    // Cairo cannot invert a singular matrix, so this case must leave before the inversion below.
    if (!ZtGAffineTransformIsInvertible(pattern->transform)) {
        // A pattern squashed to nothing paints nothing.
        r_shader = cairo_pattern_create_rgba(0, 0, 0, 0);
        return cairo_pattern_status(r_shader) == CAIRO_STATUS_SUCCESS;
    }
    cairo_pattern_t* t_shader = cairo_pattern_create_for_surface(t_bitmap);
    // Cairo reports failure through an error object instead of null, so the status is tested and
    // the object still destroyed.
    if (cairo_pattern_status(t_shader) != CAIRO_STATUS_SUCCESS) {
        cairo_pattern_destroy(t_shader);
        return false;
    }
    // The rasterizer's pattern matrix maps user space to pattern space: the inverse of the transform.
    cairo_matrix_t t_matrix;
    ZtGAffineTransformToRasterizerMatrix(pattern->transform, t_matrix);
    // With a transform that scales by 2, the inverted matrix halves: user x = 10 samples the image
    // at x = 5.
    cairo_matrix_invert(&t_matrix);
    cairo_pattern_set_matrix(t_shader, &t_matrix);
    cairo_pattern_set_extend(t_shader, CAIRO_EXTEND_REPEAT);
    // The argument chooses the resampling, not the filter stored in the pattern; a value other
    // than the three tested gives the best quality.
    cairo_pattern_set_filter(t_shader, filter == kZtGImageFilterNone     ? CAIRO_FILTER_NEAREST
                                       : filter == kZtGImageFilterLow    ? CAIRO_FILTER_BILINEAR
                                       : filter == kZtGImageFilterMedium ? CAIRO_FILTER_GOOD
                                                                         : CAIRO_FILTER_BEST);
    r_shader = t_shader;
    return true;
}

bool ZtGDashesCreateDashEffect(ZtGDashesRef dashes, double*& r_intervals, uint32_t& r_count, double& r_phase)
{
    if (dashes == nullptr || dashes->count == 0) {
        r_intervals = nullptr;
        r_count = 0;
        r_phase = 0;
        return true;
    }
    double t_total = 0;
    for (uint32_t i = 0; i < dashes->count; i++) {
        float t_length = dashes->lengths[i];
        if (!std::isfinite(t_length) || t_length < 0) return false;
        t_total += t_length;
    }
    // Single zero lengths pass, but cairo puts its context into an error state for a pattern that
    // is zero throughout, so that is refused here.
    if (t_total <= 0 || !std::isfinite(dashes->phase)) return false;
    // Lengths 5, 2, 3 become 5, 2, 3, 5, 2, 3: on 5, off 2, on 3, off 5, on 2, off 3.
    uint32_t t_count = dashes->count % 2 == 0 ? dashes->count : dashes->count * 2;
    // Doubling a huge odd count wraps round to a smaller number, which this catches before too
    // short an array is allocated.
    if (t_count < dashes->count) return false;
    double* t_intervals;
    if (!ZtMemoryNewArray(t_count, t_intervals)) return false;
    for (uint32_t i = 0; i < t_count; i++)
        t_intervals[i] = dashes->lengths[i % dashes->count];
    r_intervals = t_intervals;
    r_count = t_count;
    r_phase = dashes->phase;
    return true;
}
