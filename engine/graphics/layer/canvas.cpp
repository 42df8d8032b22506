// The rasterizer canvas of the graphics layer over Cairo.
//
// Every drawing operation comes here as a ZtGDrawing: what it paints (its source: the paint's
// colour or shader, or a bitmap) and where (its coverage: a path, a rectangle of a bitmap, a mask).
// When Cairo has an operator with the layer's pixel results the drawing goes straight to Cairo.
// Otherwise the canvas renders the coverage (shape × clip) and the source into scratch rasters the
// size of the affected device rectangle and combines them with the blend object pixel by pixel: a
// pixel of coverage 0 is untouched, a partly covered one is interpolated between the destination and
// the blended result. The stipple mask is made the same way from the shape's coverage.

#include "engine/graphics/layer/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The kind decides which members of ZtGDrawing are read. A colour bitmap or a sprite brings its
// own colours; the other kinds, and an alpha-only bitmap, take theirs from the paint.
enum ZtGDrawingKind
{
    kZtGDrawingFill,
    kZtGDrawingStroke,
    kZtGDrawingBitmap,
    kZtGDrawingSprite,
    kZtGDrawingMask,
    kZtGDrawingText,
};

// Lives only for one ZtGCanvasDraw call and owns nothing: path, bitmap, text and face stay the
// caller's and must outlive that call.
struct ZtGDrawing
{
    ZtGDrawingKind kind;
    ZtGPathRef path;
    // Image to draw for a bitmap or sprite, coverage for a mask.
    cairo_surface_t* bitmap;
    bool bitmap_is_alpha;
    // Part of the bitmap to draw, in image pixels; bitmap_matrix carries it to the device.
    ZtGRectangle source;
    ZtGAffineTransform bitmap_matrix; // image pixels to device pixels
    // Device position of the top-left corner of a sprite or mask; the canvas matrix has no part in
    // it.
    int32_t x, y;
    const char* text; // NUL-terminated UTF-8
    float text_size;
    cairo_font_face_t* face;
    float text_x, text_y;
};

// Replaces the context's matrix rather than adding to it. Cairo puts a context into a lasting
// error state when given a singular matrix, so ZtGCanvasDraw tests the matrices before any drawing
// gets here.
void ZtGSetMatrix(cairo_t* cr, const ZtGAffineTransform& transform)
{
    cairo_matrix_t t_matrix;
    ZtGAffineTransformToRasterizerMatrix(transform, t_matrix);
    cairo_set_matrix(cr, &t_matrix);
}

cairo_filter_t ZtGRasterizerFilter(uint32_t filter)
{
    switch (filter) {
    case kZtGImageFilterNone:
        return CAIRO_FILTER_NEAREST;
    case kZtGImageFilterLow:
        return CAIRO_FILTER_BILINEAR;
    case kZtGImageFilterMedium:
        return CAIRO_FILTER_GOOD;
    default:
        return CAIRO_FILTER_BEST;
    }
}

void ZtGSetSourceColor(cairo_t* cr, ZtGColor color)
{
    // The colour is 0xAARRGGBB with the alpha not multiplied in, as Cairo expects here. For
    // example 0x80FF0000 becomes red 1.0 with alpha 128 / 255, about 0.5.
    cairo_set_source_rgba(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                          (color & 0xFF) / 255.0, (color >> 24) / 255.0);
}

// Sets the drawing's colours as the source: the bitmap for a colour bitmap or a sprite, else the
// paint's shader or colour.
void ZtGDrawingSetSource(cairo_t* cr, const ZtGDrawing& drawing, const ZtGPaint& paint,
                         const ZtGAffineTransform& matrix)
{
    // Cairo fixes a source to the matrix in force when it is set, so each branch that uses a
    // pattern sets its matrix first. Later matrix changes, such as those in ZtGDrawingEmit, leave
    // the source where it is.
    if ((drawing.kind == kZtGDrawingBitmap && !drawing.bitmap_is_alpha) ||
        drawing.kind == kZtGDrawingSprite) {
        cairo_pattern_t* t_pattern = cairo_pattern_create_for_surface(drawing.bitmap);
        if (drawing.kind == kZtGDrawingSprite) {
            cairo_matrix_t t_offset;
            // A pattern matrix maps drawing space to image space, hence the minus signs: with x =
            // 10, device column 12 reads image column 2.
            cairo_matrix_init_translate(&t_offset, -drawing.x, -drawing.y);
            cairo_pattern_set_matrix(t_pattern, &t_offset);
            cairo_pattern_set_filter(t_pattern, CAIRO_FILTER_NEAREST);
            cairo_identity_matrix(cr);
        } else {
            cairo_pattern_set_filter(t_pattern, ZtGRasterizerFilter(paint.filter));
            // Resampling near the edges repeats the edge pixels instead of fading to transparent.
            cairo_pattern_set_extend(t_pattern, CAIRO_EXTEND_PAD);
            ZtGSetMatrix(cr, drawing.bitmap_matrix);
        }
        cairo_set_source(cr, t_pattern);
        // The context holds its own reference by now, so this only drops the local one.
        cairo_pattern_destroy(t_pattern);
        return;
    }
    if (paint.shader != nullptr) {
        ZtGSetMatrix(cr, matrix);
        cairo_set_source(cr, paint.shader);
        return;
    }
    // A plain colour needs no matrix and carries its own alpha, which is why ZtGDrawingSourceAlpha
    // answers 1 for it.
    ZtGSetSourceColor(cr, paint.color);
}

// The alpha that scales a source that is not the plain colour (a shader, a bitmap).
double ZtGDrawingSourceAlpha(const ZtGDrawing& drawing, const ZtGPaint& paint)
{
    // An alpha-only bitmap is coverage, not colour, so without a shader it counts as a plain
    // colour. With a shader and colour 0x80000000 the result is 128 / 255: only the colour's alpha
    // byte is used then.
    bool t_colour_source = paint.shader == nullptr && drawing.kind != kZtGDrawingSprite &&
                           !(drawing.kind == kZtGDrawingBitmap && !drawing.bitmap_is_alpha);
    return t_colour_source ? 1.0 : (paint.color >> 24) / 255.0;
}

// A zero width is a hairline; so is a width that is negative or not a number, which the rasterizer
// cannot stroke.
bool ZtGStrokeIsHairline(const ZtGPaint& paint)
{
    // Written as a negated test so that NaN, for which every comparison is false, ends up as a
    // hairline too; an infinite width does the same.
    return !(paint.stroke_width > 0 && std::isfinite(paint.stroke_width));
}

// Leaves the path, matrix and pen ready for cairo_stroke or cairo_stroke_extents. The matrix it
// leaves matters to both: extents come back in device pixels for a hairline and in user units
// otherwise.
void ZtGStrokeSetup(cairo_t* cr, const ZtGDrawing& drawing, const ZtGPaint& paint,
                    const ZtGAffineTransform& matrix)
{
    cairo_new_path(cr);
    if (ZtGStrokeIsHairline(paint)) {
        // A zero width is a hairline: one device pixel wide whatever the matrix.
        cairo_identity_matrix(cr);
        ZtGPathAppendToRasterizer(drawing.path, cr, &matrix);
        cairo_set_line_width(cr, 1);
    } else {
        // Here the matrix shapes the pen as well as the path: a width of 3 under a scale of 2 is 6
        // device pixels, and an uneven scale makes the line thicker in one direction.
        ZtGSetMatrix(cr, matrix);
        ZtGPathAppendToRasterizer(drawing.path, cr, nullptr);
        cairo_set_line_width(cr, paint.stroke_width);
    }
    cairo_set_miter_limit(cr, std::isfinite(paint.miter_limit) ? paint.miter_limit : 0);
    // Values other than 0 and 1 mean a miter join, and caps other than 1 and 2 are butt. A freshly
    // initialized paint, being zero here, strokes with bevel joins and butt caps.
    cairo_set_line_join(cr, paint.join == 0   ? CAIRO_LINE_JOIN_BEVEL
                            : paint.join == 1 ? CAIRO_LINE_JOIN_ROUND
                                              : CAIRO_LINE_JOIN_MITER);
    cairo_set_line_cap(cr, paint.cap == 1   ? CAIRO_LINE_CAP_ROUND
                           : paint.cap == 2 ? CAIRO_LINE_CAP_SQUARE
                                            : CAIRO_LINE_CAP_BUTT);
    // Set even when there are no dashes, since a count of 0 switches off the dashes an earlier
    // stroke left in the context. Lengths are in the units of the current matrix, so a hairline's
    // dashes are measured in device pixels.
    cairo_set_dash(cr, paint.dashes, int(paint.dash_count), paint.dash_phase);
}

// Paints the current path, or the clip it is turned into, with the current source at `alpha`.
void ZtGPaintCurrentPath(cairo_t* cr, double alpha)
{
    if (alpha >= 1) {
        cairo_fill(cr);
        return;
    }
    // cairo_fill has no alpha argument, so the path becomes a temporary clip and the source is
    // painted through it. The restore brings back the previous clip; without it later drawings
    // would stay confined to this path.
    cairo_save(cr);
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

// Draws the drawing's coverage with cr's current source and operator, the source scaled by `alpha`.
void ZtGDrawingEmit(cairo_t* cr, const ZtGDrawing& drawing, const ZtGPaint& paint,
                    const ZtGAffineTransform& matrix, double alpha)
{
    // The source and operator are the caller's to set beforehand. Matrix, antialiasing, fill rule,
    // pen and font are set here as each kind needs them and are not put back, so no other code may
    // count on their values.
    cairo_set_antialias(cr, paint.antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_new_path(cr);
    switch (drawing.kind) {
    case kZtGDrawingFill:
        // The source is locked to user space already; the path goes in device pixels, where its
        // coordinates can be kept inside the rasterizer's range.
        cairo_identity_matrix(cr);
        ZtGPathAppendToRasterizer(drawing.path, cr, &matrix);
        cairo_set_fill_rule(cr, ZtGPathGetFillRule(drawing.path) == kZtGFillRuleEvenOdd
                                    ? CAIRO_FILL_RULE_EVEN_ODD
                                    : CAIRO_FILL_RULE_WINDING);
        ZtGPaintCurrentPath(cr, alpha);
        break;
    case kZtGDrawingStroke:
        // Cairo cannot turn a stroke into a clip, so ZtGPaintCurrentPath is no help here. The
        // stroke is drawn at full strength into a group, which is then painted once at the reduced
        // alpha.
        if (alpha < 1) {
            cairo_push_group(cr);
            // Inside the empty group the stroke is simply laid down. Popping the group restores
            // the caller's operator, so that operator acts once, on the final paint.
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            ZtGStrokeSetup(cr, drawing, paint, matrix);
            cairo_stroke(cr);
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, alpha);
        } else {
            ZtGStrokeSetup(cr, drawing, paint, matrix);
            cairo_stroke(cr);
        }
        break;
    case kZtGDrawingBitmap:
        ZtGSetMatrix(cr, drawing.bitmap_matrix);
        cairo_rectangle(cr, drawing.source.x, drawing.source.y, drawing.source.width, drawing.source.height);
        if (!drawing.bitmap_is_alpha) {
            ZtGPaintCurrentPath(cr, alpha);
        } else {
            // The clip confines the mask to the source rectangle. The mask pattern repeats its
            // edge pixels outward without end, so without the clip they would spread over the
            // whole canvas clip.
            cairo_save(cr);
            cairo_clip(cr);
            // cairo_mask takes no alpha either, so a shader with reduced alpha goes through a
            // group, as a translucent stroke does.
            if (alpha < 1) cairo_push_group(cr);
            cairo_pattern_t* t_mask = cairo_pattern_create_for_surface(drawing.bitmap);
            cairo_pattern_set_filter(t_mask, ZtGRasterizerFilter(paint.filter));
            cairo_pattern_set_extend(t_mask, CAIRO_EXTEND_PAD);
            cairo_mask(cr, t_mask);
            cairo_pattern_destroy(t_mask);
            if (alpha < 1) {
                cairo_pop_group_to_source(cr);
                cairo_paint_with_alpha(cr, alpha);
            }
            cairo_restore(cr);
        }
        break;
    case kZtGDrawingSprite:
        // x and y are device pixels, so the rectangle is one device pixel per image pixel,
        // matching the source set by ZtGDrawingSetSource.
        cairo_identity_matrix(cr);
        cairo_rectangle(cr, drawing.x, drawing.y, cairo_image_surface_get_width(drawing.bitmap),
                        cairo_image_surface_get_height(drawing.bitmap));
        ZtGPaintCurrentPath(cr, alpha);
        break;
    case kZtGDrawingMask:
        cairo_identity_matrix(cr);
        cairo_mask_surface(cr, drawing.bitmap, drawing.x, drawing.y);
        break;
    case kZtGDrawingText:
        // The text position and size are in user units, so the matrix scales and turns the glyphs
        // along with the rest of the drawing.
        ZtGSetMatrix(cr, matrix);
        cairo_set_font_face(cr, drawing.face);
        cairo_set_font_size(cr, drawing.text_size);
        cairo_move_to(cr, drawing.text_x, drawing.text_y);
        cairo_show_text(cr, drawing.text);
        break;
    }
    // Leaves no path or current point behind, cairo_show_text having moved the latter, so the next
    // operation starts empty.
    cairo_new_path(cr);
}

// The device pixels the drawing can touch before clipping, rounded out.
ZtGIntegerBounds ZtGDrawingGetDeviceBounds(ZtGCanvas* canvas, const ZtGDrawing& drawing,
                                           const ZtGPaint& paint)
{
    // Used only on the scratch path of ZtGCanvasDraw, to keep the rasters small. For a stroke it
    // changes the canvas context's matrix and pen, so the source must be set after it, as
    // ZtGCanvasDraw does.
    const ZtGAffineTransform& t_matrix = canvas->matrix;
    ZtGRectangle t_bounds{0, 0, 0, 0};
    switch (drawing.kind) {
    case kZtGDrawingFill:
        ZtGPathGetTransformedBounds(drawing.path, t_matrix, t_bounds);
        break;
    case kZtGDrawingStroke: {
        cairo_t* cr = canvas->cr;
        ZtGStrokeSetup(cr, drawing, paint, t_matrix);
        double t_x1, t_y1, t_x2, t_y2;
        // These extents take line width, joins and caps into account, which the path's own bounds
        // would miss, and ignore the clip, which ZtGCanvasDraw intersects separately.
        cairo_stroke_extents(cr, &t_x1, &t_y1, &t_x2, &t_y2);
        cairo_new_path(cr);
        ZtGRectangle t_user{float(t_x1), float(t_y1), float(t_x2 - t_x1), float(t_y2 - t_y1)};
        // A hairline was laid out under the identity matrix, so its extents are device pixels
        // already; mapping them again would apply the matrix twice.
        t_bounds = ZtGStrokeIsHairline(paint) ? t_user : ZtGRectangleApplyAffineTransform(t_user, t_matrix);
        break;
    }
    case kZtGDrawingBitmap:
        t_bounds = ZtGRectangleApplyAffineTransform(drawing.source, drawing.bitmap_matrix);
        break;
    case kZtGDrawingSprite:
    case kZtGDrawingMask:
        t_bounds = ZtGRectangle{float(drawing.x), float(drawing.y),
                                float(cairo_image_surface_get_width(drawing.bitmap)),
                                float(cairo_image_surface_get_height(drawing.bitmap))};
        break;
    // Text is not measured: the whole clip stands in for its bounds, which is larger than needed
    // but misses no glyph.
    case kZtGDrawingText:
        return ZtGCanvasGetDeviceClipBounds(canvas);
    }
    return ZtGRectangleRoundOut(t_bounds);
}

// Adds one clip to a context. The element's geometry is in device pixels, so the same element
// works on the canvas and on a scratch raster whose device space matches.
void ZtGClipElementApply(cairo_t* cr, const ZtGClipElement& element)
{
    cairo_identity_matrix(cr);
    // cairo_clip can only shrink the clip, so replacing means opening it fully first. Inside a
    // save this is undone by the matching restore.
    if (element.operation == kZtGClipReplace) cairo_reset_clip(cr);
    cairo_new_path(cr);
    if (element.path != nullptr) {
        ZtGPathAppendToRasterizer(element.path, cr, nullptr);
        cairo_set_fill_rule(cr, element.rule == kZtGFillRuleEvenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                                    : CAIRO_FILL_RULE_WINDING);
    } else {
        int t_count = 0;
        const pixman_box32_t* t_boxes =
            pixman_region32_rectangles(ZtGRegionGetRasterizerRegion(element.region), &t_count);
        // Boxes exclude their right and bottom edges: x1 = 10 and x2 = 14 give a width of 4. A
        // region without boxes leaves the path empty, and clipping to an empty path hides
        // everything.
        for (int i = 0; i < t_count; i++)
            cairo_rectangle(cr, t_boxes[i].x1, t_boxes[i].y1, t_boxes[i].x2 - t_boxes[i].x1,
                            t_boxes[i].y2 - t_boxes[i].y1);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    }
    cairo_set_antialias(cr, element.antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_clip(cr);
}

// An element owns its geometry, which is either a path or a region with the other left null.
void ZtGClipElementFinalize(ZtGClipElement& element)
{
    ZtGPathRelease(element.path);
    ZtGRegionDestroy(element.region);
}

// Takes over the element's path or region whatever the result: on a failed append it is freed
// here, otherwise the list holds it, even if Cairo then reports an error. Callers must not free it
// afterwards.
bool ZtGCanvasAddClip(ZtGCanvas* canvas, const ZtGClipElement& element)
{
    if (!canvas->clips.Append(element)) {
        ZtGClipElement t_element = element;
        ZtGClipElementFinalize(t_element);
        return false;
    }
    // The clip is kept twice, in Cairo's state for direct drawing and in the list for replaying
    // into scratch rasters. The two must stay in step or both ways of drawing would be clipped
    // differently.
    ZtGClipElementApply(canvas->cr, element);
    return cairo_status(canvas->cr) == CAIRO_STATUS_SUCCESS;
}

// An element clipping to nothing, for clips made under a matrix that collapses the plane.
bool ZtGCanvasAddEmptyClip(ZtGCanvas* canvas, ZtGClipOperation operation)
{
    ZtGClipElement t_element{operation, nullptr, nullptr, kZtGFillRuleNonZero, false};
    if (!ZtGRegionCreate(t_element.region)) return false;
    return ZtGCanvasAddClip(canvas, t_element);
}

// A scratch raster the size of `bounds` whose device space is the canvas's.
cairo_surface_t* ZtGScratchCreate(cairo_format_t format, const ZtGIntegerBounds& bounds)
{
    // A new image surface starts out all zero, so whatever is not drawn later has coverage 0 or is
    // transparent. Callers pass non-empty bounds.
    cairo_surface_t* t_surface =
        cairo_image_surface_create(format, bounds.right - bounds.left, bounds.bottom - bounds.top);
    if (cairo_surface_status(t_surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(t_surface);
        return nullptr;
    }
    // With bounds.left = 100, drawing at device column 100 lands in column 0 of the raster, so
    // paths, clips and sources need no shifting of their own.
    cairo_surface_set_device_offset(t_surface, -bounds.left, -bounds.top);
    return t_surface;
}

// Ends drawing into a scratch raster and readies it for direct pixel access. The context is
// destroyed on failure too; the surface survives through the caller's reference.
bool ZtGScratchFinish(cairo_t* cr)
{
    bool t_ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_surface_t* t_surface = cairo_get_target(cr);
    cairo_destroy(cr);
    cairo_surface_flush(t_surface);
    // From here on the raster counts from its own top-left corner. Its later users add the bounds'
    // left and top themselves, so an offset left in place would shift it twice.
    cairo_surface_set_device_offset(t_surface, 0, 0);
    return t_ok;
}

// The order matters: a replacing element discards the effect of those before it, while the others
// narrow what is there.
void ZtGCanvasReplayInto(ZtGCanvas* canvas, cairo_t* cr)
{
    for (uint32_t i = 0; i < canvas->clips.count; i++)
        ZtGClipElementApply(cr, canvas->clips.items[i]);
}

// Turns a shape's coverage into the mask it is drawn through. `threshold` makes it aliased (half
// covered or more counts as covered); `stipple` keeps it only where (row + column), counted from the
// mask's top-left corner, is odd, without antialiasing. What remains becomes `on`, the rest 0.
void ZtGShapeMask(cairo_surface_t* mask, bool threshold, bool stipple, uint8_t on)
{
    uint8_t* t_data = cairo_image_surface_get_data(mask);
    int t_stride = cairo_image_surface_get_stride(mask);
    int t_width = cairo_image_surface_get_width(mask), t_height = cairo_image_surface_get_height(mask);
    for (int y = 0; y < t_height; y++) {
        uint8_t* t_row = t_data + size_t(y) * t_stride;
        for (int x = 0; x < t_width; x++) {
            // With the threshold, 127 is dropped and 128 kept; without it any trace of coverage
            // counts. The stipple then drops column 0 of row 0 and keeps column 1, the other way
            // round in row 1.
            bool t_covered = threshold ? t_row[x] >= 128 : t_row[x] != 0;
            if (stipple) t_covered = t_covered && ((x + y) & 1) != 0;
            t_row[x] = t_covered ? on : 0;
        }
    }
    // The pixels were changed behind Cairo's back, so it must be told before the surface is used
    // as a mask.
    cairo_surface_mark_dirty(mask);
}

// Blends the source raster into the canvas's pixels through the coverage with the blend object.
void ZtGCanvasTransfer(ZtGCanvas* canvas, const ZtGTransferMode& blend, cairo_surface_t* source,
                       cairo_surface_t* coverage, const ZtGIntegerBounds& bounds)
{
    // Needs a target of 32-bit pixels, which ZtGCanvasDraw ensures by not choosing this path for
    // an A8 surface. Pending Cairo drawing is flushed first so that the blend reads the current
    // destination.
    cairo_surface_t* t_target = canvas->surface;
    cairo_surface_flush(t_target);
    uint8_t* t_target_data = cairo_image_surface_get_data(t_target);
    int t_target_stride = cairo_image_surface_get_stride(t_target);
    bool t_opaque = cairo_image_surface_get_format(t_target) == CAIRO_FORMAT_RGB24;
    const uint8_t* t_source_data = cairo_image_surface_get_data(source);
    int t_source_stride = cairo_image_surface_get_stride(source);
    const uint8_t* t_coverage_data = cairo_image_surface_get_data(coverage);
    int t_coverage_stride = cairo_image_surface_get_stride(coverage);
    uint32_t t_width = uint32_t(bounds.right - bounds.left);
    for (int32_t y = bounds.top; y < bounds.bottom; y++) {
        // The target is addressed in canvas pixels, the two scratch rasters from the corner of the
        // bounds: with bounds.top = 40, canvas row 42 is their row 2.
        uint32_t* t_row =
            reinterpret_cast<uint32_t*>(t_target_data + size_t(y) * t_target_stride) + bounds.left;
        // An opaque raster's alpha byte means nothing; blending treats it as 255.
        if (t_opaque)
            for (uint32_t x = 0; x < t_width; x++)
                t_row[x] |= 0xFF000000;
        blend.TransferSpan(
            t_row,
            reinterpret_cast<const uint32_t*>(t_source_data + size_t(y - bounds.top) * t_source_stride),
            t_width, t_coverage_data + size_t(y - bounds.top) * t_coverage_stride);
    }
    cairo_surface_mark_dirty_rectangle(t_target, bounds.left, bounds.top, int(t_width),
                                       bounds.bottom - bounds.top);
}

// Picks one of three ways: straight to Cairo, through a mask built from the shape (stipple or
// aliased stroke), or through scratch rasters and the blend object. Returns true when there is
// nothing to draw and false when a raster or Cairo fails.
bool ZtGCanvasDraw(ZtGCanvas* canvas, const ZtGDrawing& drawing, const ZtGPaint& paint)
{
    cairo_t* cr = canvas->cr;
    const ZtGAffineTransform& t_matrix = canvas->matrix;
    // A collapsed matrix leaves no area to paint, so skipping counts as success. Passing it on
    // would put the context into an error state that spoils every later drawing.
    if (!ZtGAffineTransformIsInvertible(t_matrix) ||
        (drawing.kind == kZtGDrawingBitmap && !ZtGAffineTransformIsInvertible(drawing.bitmap_matrix)))
        return true;

    bool t_target_is_alpha = cairo_image_surface_get_format(canvas->surface) == CAIRO_FORMAT_A8;
    // An A8 target has no colour pixels for the blend object to work on, so a blend without a
    // Cairo operator is drawn there with OVER.
    bool t_per_pixel = paint.blend != nullptr && !paint.blend->IsRasterizerOperator() && !t_target_is_alpha;
    cairo_operator_t t_operator = paint.blend != nullptr && paint.blend->IsRasterizerOperator()
                                      ? paint.blend->GetOperator()
                                      : CAIRO_OPERATOR_OVER;
    // Clearing ignores the source, and so its alpha.
    double t_alpha = t_operator == CAIRO_OPERATOR_CLEAR ? 1.0 : ZtGDrawingSourceAlpha(drawing, paint);

    // Cairo's aliased stroker fills the gaps between subpaths that lie a pixel apart (dashes, for
    // one), so aliased strokes are rendered with coverage and cut at half coverage instead.
    bool t_threshold = drawing.kind == kZtGDrawingStroke && !paint.antialias;
    bool t_shape_mask = paint.stipple || t_threshold;
    if (!t_per_pixel && !t_shape_mask) {
        cairo_set_operator(cr, t_operator);
        ZtGDrawingSetSource(cr, drawing, paint, t_matrix);
        ZtGDrawingEmit(cr, drawing, paint, t_matrix, t_alpha);
        return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    }

    // Both calls alter the context's matrix, and the clip is not reset, so these bounds stay
    // within what the canvas may change.
    ZtGIntegerBounds t_clip = ZtGCanvasGetDeviceClipBounds(canvas);
    ZtGIntegerBounds t_shape = ZtGDrawingGetDeviceBounds(canvas, drawing, paint);
    ZtGIntegerBounds t_bounds = ZtGIntegerBoundsIntersection(t_clip, t_shape);
    if (t_bounds.left >= t_bounds.right || t_bounds.top >= t_bounds.bottom) return true;

    // The coverage: the shape alone when it becomes a mask (the clip applies afterwards, as to any
    // mask), else the shape within the clip.
    cairo_surface_t* t_coverage = ZtGScratchCreate(CAIRO_FORMAT_A8, t_bounds);
    // Each exit after this point has to destroy the coverage raster.
    if (t_coverage == nullptr) return false;
    cairo_t* t_cr = cairo_create(t_coverage);
    if (!t_shape_mask) ZtGCanvasReplayInto(canvas, t_cr);
    cairo_set_source_rgba(t_cr, 0, 0, 0, 1);
    // A shallow copy that shares the shader, blend and dashes with the caller's paint, so it must
    // not be finalized.
    ZtGPaint t_coverage_paint = paint;
    t_coverage_paint.antialias = paint.antialias || t_threshold;
    // The source is opaque black at full strength, so the A8 raster receives pure coverage. The
    // paint's alpha comes in later, through the mask value or the source raster.
    ZtGDrawingEmit(t_cr, drawing, t_coverage_paint, t_matrix, 1.0);
    bool t_ok = ZtGScratchFinish(t_cr);

    if (t_ok && t_shape_mask) {
        // cairo_mask_surface has no alpha argument, so without per-pixel blending the alpha goes
        // into the mask: 128 / 255 gives 128, a plain colour gives 255. With per-pixel blending
        // the source raster carries the alpha, and a reduced mask would apply it twice.
        ZtGShapeMask(t_coverage, t_threshold, paint.stipple,
                     t_per_pixel ? 255 : uint8_t(std::lround(t_alpha * 255)));
        if (!t_per_pixel) {
            cairo_set_operator(cr, t_operator);
            // The source is fixed under the drawing's matrix before the identity is set, so a
            // shader keeps its place while the mask lands on whole device pixels. The canvas
            // context's own clip does the clipping here.
            ZtGDrawingSetSource(cr, drawing, paint, t_matrix);
            cairo_identity_matrix(cr);
            cairo_mask_surface(cr, t_coverage, t_bounds.left, t_bounds.top);
            cairo_surface_destroy(t_coverage);
            return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
        }
        // The masked shape within the clip.
        cairo_surface_t* t_clipped = ZtGScratchCreate(CAIRO_FORMAT_A8, t_bounds);
        t_ok = t_clipped != nullptr;
        if (t_ok) {
            t_cr = cairo_create(t_clipped);
            ZtGCanvasReplayInto(canvas, t_cr);
            cairo_set_source_rgba(t_cr, 0, 0, 0, 1);
            cairo_mask_surface(t_cr, t_coverage, t_bounds.left, t_bounds.top);
            t_ok = ZtGScratchFinish(t_cr);
        }
        cairo_surface_destroy(t_coverage);
        // May become null when the second raster could not be made, which the final release checks
        // for.
        t_coverage = t_clipped;
    }

    // An earlier failure also leaves this null, so all failures meet in the else branch and go on
    // to the shared clean-up.
    cairo_surface_t* t_source = t_ok ? ZtGScratchCreate(CAIRO_FORMAT_ARGB32, t_bounds) : nullptr;
    if (t_source != nullptr) {
        t_cr = cairo_create(t_source);
        ZtGDrawingSetSource(t_cr, drawing, paint, t_matrix);
        // The source fills the whole rectangle, with neither shape nor clip; those are in the
        // coverage, and applying them here as well would thin the edges twice.
        cairo_paint_with_alpha(t_cr, t_alpha);
        t_ok = ZtGScratchFinish(t_cr);
        // The blend is not null here: without one t_per_pixel is false and the function has
        // returned already.
        if (t_ok) ZtGCanvasTransfer(canvas, *paint.blend, t_source, t_coverage, t_bounds);
        cairo_surface_destroy(t_source);
    } else {
        t_ok = false;
    }
    if (t_coverage != nullptr) cairo_surface_destroy(t_coverage);
    return t_ok;
}

// Zeroing gives the members a kind does not use a defined value; ZtGDrawingSourceAlpha and others
// can then be called for any kind.
ZtGDrawing ZtGDrawingMake(ZtGDrawingKind kind)
{
    ZtGDrawing t_drawing;
    std::memset(&t_drawing, 0, sizeof(t_drawing));
    t_drawing.kind = kind;
    return t_drawing;
}

} // namespace

// Gives opaque black with no shader, blend or dashes, antialiasing off, and a stroke width of 0,
// which is a hairline. It releases nothing, so a paint in use goes through ZtGPaintFinalize
// instead.
void ZtGPaintInitialize(ZtGPaint& r_paint)
{
    std::memset(&r_paint, 0, sizeof(r_paint));
    r_paint.color = 0xFF000000;
}

// The paint owns a reference to its shader and blend, and its dash array. It is initialized again
// at the end, so it holds no stale pointers and can be reused.
void ZtGPaintFinalize(ZtGPaint& x_paint)
{
    if (x_paint.shader != nullptr) cairo_pattern_destroy(x_paint.shader);
    if (x_paint.blend != nullptr) x_paint.blend->Release();
    ZtMemoryDeleteArray(x_paint.dashes);
    ZtGPaintInitialize(x_paint);
}

bool ZtGAffineTransformIsInvertible(const ZtGAffineTransform& transform)
{
    cairo_matrix_t t_matrix;
    ZtGAffineTransformToRasterizerMatrix(transform, t_matrix);
    // Inversion looks at the determinant, which does not involve the translation, so an infinite
    // or NaN offset has to be tested separately. The inverse itself is thrown away with the local
    // matrix.
    return std::isfinite(t_matrix.x0) && std::isfinite(t_matrix.y0) &&
           cairo_matrix_invert(&t_matrix) == CAIRO_STATUS_SUCCESS;
}

bool ZtGCanvasCreate(cairo_surface_t* surface, ZtGCanvas*& r_canvas)
{
    ZtGCanvas* t_canvas;
    if (!ZtMemoryNew(t_canvas)) return false;
    cairo_t* cr = cairo_create(surface);
    // cairo_create reports failure through the status of the context it returns, so that context
    // is still destroyed. r_canvas is written only on success.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(cr);
        ZtMemoryDelete(t_canvas);
        return false;
    }
    t_canvas->references = 1;
    // The canvas keeps its own reference, so the caller may release the surface afterwards.
    t_canvas->surface = cairo_surface_reference(surface);
    t_canvas->cr = cr;
    t_canvas->matrix = ZtGAffineTransformMakeIdentity();
    r_canvas = t_canvas;
    return true;
}

ZtGCanvas* ZtGCanvasRetain(ZtGCanvas* canvas)
{
    // Relaxed order is enough for taking a reference, because the caller must already hold one
    // that keeps the canvas alive.
    if (canvas != nullptr) __atomic_add_fetch(&canvas->references, 1, __ATOMIC_RELAXED);
    return canvas;
}

void ZtGCanvasRelease(ZtGCanvas* canvas)
{
    // The acquire-release order lets the thread that drops the last reference see what the others
    // did to the canvas before it tears it down.
    if (canvas == nullptr || __atomic_sub_fetch(&canvas->references, 1, __ATOMIC_ACQ_REL) != 0) return;
    for (uint32_t i = 0; i < canvas->clips.count; i++)
        ZtGClipElementFinalize(canvas->clips.items[i]);
    canvas->clips.Clear();
    canvas->saves.Clear();
    cairo_destroy(canvas->cr);
    cairo_surface_destroy(canvas->surface);
    ZtMemoryDelete(canvas);
}

bool ZtGCanvasSave(ZtGCanvas* canvas)
{
    // The append comes first: if it fails, Cairo's state is not saved either, and the two stacks
    // keep the same depth for ZtGCanvasRestore.
    if (!canvas->saves.Append(ZtGCanvasSavedState{canvas->matrix, canvas->clips.count})) return false;
    cairo_save(canvas->cr);
    return true;
}

void ZtGCanvasRestore(ZtGCanvas* canvas)
{
    // A restore without a save is ignored; cairo_restore would put the context into an error
    // state.
    if (canvas->saves.count == 0) return;
    const ZtGCanvasSavedState& t_save = canvas->saves.items[--canvas->saves.count];
    canvas->matrix = t_save.matrix;
    // Frees the clips added since the save, newest first: with 2 at the save and 5 now, items 4, 3
    // and 2 go. cairo_restore then brings back the matching clip in Cairo.
    while (canvas->clips.count > t_save.clip_count)
        ZtGClipElementFinalize(canvas->clips.items[--canvas->clips.count]);
    cairo_restore(canvas->cr);
}

void ZtGCanvasSetMatrix(ZtGCanvas* canvas, const ZtGAffineTransform& matrix)
{
    // Cairo's own matrix is left alone, since each drawing sets the one it needs. Clips already
    // added do not move, as they are stored in device pixels.
    canvas->matrix = matrix;
}

bool ZtGCanvasClipPath(ZtGCanvas* canvas, ZtGPathRef path, ZtGFillRule rule, bool antialias,
                       ZtGClipOperation operation)
{
    // Under a matrix that flattens the plane the path encloses no area, so what follows must be
    // hidden rather than left unclipped.
    if (!ZtGAffineTransformIsInvertible(canvas->matrix)) return ZtGCanvasAddEmptyClip(canvas, operation);
    // Works on a copy, so the caller's path is neither changed nor kept, and later matrix changes
    // do not affect the clip.
    ZtGClipElement t_element{operation, ZtGPathCopy(path), nullptr, rule, antialias};
    if (t_element.path == nullptr) return false;
    ZtGPathTransform(t_element.path, canvas->matrix);
    return ZtGCanvasAddClip(canvas, t_element);
}

bool ZtGCanvasClipRect(ZtGCanvas* canvas, const ZtGRectangle& rectangle, bool antialias,
                       ZtGClipOperation operation)
{
    ZtGPathRef t_path;
    if (!ZtGPathCreateMutable(t_path)) return false;
    ZtGPathAddRectangle(t_path, rectangle.x, rectangle.y, rectangle.width, rectangle.height);
    // ZtGCanvasClipPath copies the path, so the temporary one is released whatever the outcome. If
    // it fails the validity test, no clip is added and the result is false.
    bool t_ok = ZtGPathIsValid(t_path) &&
                ZtGCanvasClipPath(canvas, t_path, kZtGFillRuleNonZero, antialias, operation);
    ZtGPathRelease(t_path);
    return t_ok;
}

// The region is in device pixels already, so the canvas matrix is not applied. The canvas stores a
// copy and the caller keeps its own.
bool ZtGCanvasClipDeviceRegion(ZtGCanvas* canvas, ZtGRegionRef region, ZtGClipOperation operation)
{
    ZtGClipElement t_element{operation, nullptr, nullptr, kZtGFillRuleNonZero, false};
    if (!ZtGRegionCopy(region, t_element.region)) return false;
    return ZtGCanvasAddClip(canvas, t_element);
}

// Copies each of the source's clips to the target in order, moved by dx and dy: with dx = -100 an
// edge at column 120 goes to 20. A replacing clip also discards the target's earlier clipping. On
// failure the clips already added remain.
bool ZtGCanvasReplayClips(ZtGCanvas* source, ZtGCanvas* target, int32_t dx, int32_t dy)
{
    for (uint32_t i = 0; i < source->clips.count; i++) {
        const ZtGClipElement& t_from = source->clips.items[i];
        ZtGClipElement t_element{t_from.operation, nullptr, nullptr, t_from.rule, false};
        if (t_from.path != nullptr) {
            t_element.path = ZtGPathCopy(t_from.path);
            if (t_element.path == nullptr) return false;
            ZtGPathTransform(t_element.path, ZtGAffineTransformMakeTranslation(float(dx), float(dy)));
        } else {
            if (!ZtGRegionCopy(t_from.region, t_element.region)) return false;
            ZtGRegionOffset(t_element.region, dx, dy);
        }
        if (!ZtGCanvasAddClip(target, t_element)) return false;
    }
    return true;
}

ZtGIntegerBounds ZtGCanvasGetDeviceClipBounds(ZtGCanvas* canvas)
{
    cairo_t* cr = canvas->cr;
    // Extents are reported in user space, so the identity is needed to get device pixels. It stays
    // set afterwards, and callers must not rely on the context's earlier matrix.
    cairo_identity_matrix(cr);
    double t_x1, t_y1, t_x2, t_y2;
    cairo_clip_extents(cr, &t_x1, &t_y1, &t_x2, &t_y2);
    // Partly covered pixels at the border are included: 1.2 to 7.5 becomes 1 to 8.
    ZtGIntegerBounds t_bounds{int32_t(std::floor(t_x1)), int32_t(std::floor(t_y1)), int32_t(std::ceil(t_x2)),
                              int32_t(std::ceil(t_y2))};
    if (t_bounds.right <= t_bounds.left || t_bounds.bottom <= t_bounds.top)
        return ZtGIntegerBounds{0, 0, 0, 0};
    return t_bounds;
}

bool ZtGCanvasFillPath(ZtGCanvas* canvas, ZtGPathRef path, const ZtGPaint& paint)
{
    ZtGDrawing t_drawing = ZtGDrawingMake(kZtGDrawingFill);
    t_drawing.path = path;
    return ZtGCanvasDraw(canvas, t_drawing, paint);
}

bool ZtGCanvasStrokePath(ZtGCanvas* canvas, ZtGPathRef path, const ZtGPaint& paint)
{
    ZtGDrawing t_drawing = ZtGDrawingMake(kZtGDrawingStroke);
    t_drawing.path = path;
    return ZtGCanvasDraw(canvas, t_drawing, paint);
}

bool ZtGCanvasDrawBitmapRect(ZtGCanvas* canvas, cairo_surface_t* bitmap, const ZtGRectangle& source,
                             const ZtGRectangle& destination, const ZtGPaint& paint)
{
    // An empty source or destination draws nothing and is a success; a zero source size would also
    // leave the mapping between the rectangles without a defined scale.
    if (source.width == 0 || source.height == 0 || destination.width == 0 || destination.height == 0)
        return true;
    ZtGDrawing t_drawing = ZtGDrawingMake(kZtGDrawingBitmap);
    t_drawing.bitmap = bitmap;
    t_drawing.bitmap_is_alpha = cairo_image_surface_get_format(bitmap) == CAIRO_FORMAT_A8;
    t_drawing.source = source;
    // The image is first mapped to the destination rectangle, then through the canvas matrix. A
    // 10-pixel source drawn 20 units wide under a scale of 3 gives 6 device pixels per image
    // pixel.
    t_drawing.bitmap_matrix =
        ZtGAffineTransformConcat(canvas->matrix, ZtGAffineTransformFromRectangles(source, destination));
    return ZtGCanvasDraw(canvas, t_drawing, paint);
}

bool ZtGCanvasDrawSprite(ZtGCanvas* canvas, cairo_surface_t* bitmap, int32_t x, int32_t y,
                         const ZtGPaint& paint)
{
    ZtGDrawing t_drawing = ZtGDrawingMake(kZtGDrawingSprite);
    t_drawing.bitmap = bitmap;
    t_drawing.x = x;
    t_drawing.y = y;
    // A sprite ignores the matrix; an identity one makes the singular-matrix test pass it.
    ZtGAffineTransform t_saved = canvas->matrix;
    // ZtGCanvasDraw reads the matrix from the canvas, not from an argument, so it is swapped for
    // the call and put back whether or not drawing succeeded.
    canvas->matrix = ZtGAffineTransformMakeIdentity();
    bool t_ok = ZtGCanvasDraw(canvas, t_drawing, paint);
    canvas->matrix = t_saved;
    return t_ok;
}

bool ZtGCanvasDrawMask(ZtGCanvas* canvas, cairo_surface_t* mask, int32_t x, int32_t y, const ZtGPaint& paint)
{
    ZtGDrawing t_drawing = ZtGDrawingMake(kZtGDrawingMask);
    t_drawing.bitmap = mask;
    t_drawing.x = x;
    t_drawing.y = y;
    ZtGAffineTransform t_saved = canvas->matrix;
    // Besides passing the singular-matrix test, the identity means that a shader in the paint is
    // laid out in device pixels for a mask, not by the canvas matrix.
    canvas->matrix = ZtGAffineTransformMakeIdentity();
    bool t_ok = ZtGCanvasDraw(canvas, t_drawing, paint);
    canvas->matrix = t_saved;
    return t_ok;
}

namespace {

// Cairo takes NUL-terminated text.
char* ZtGTextCopy(const char* text, size_t length)
{
    char* t_copy;
    if (!ZtMemoryAllocateTyped(length + 1, t_copy)) return nullptr;
    std::memcpy(t_copy, text, length);
    t_copy[length] = 0;
    return t_copy;
}

} // namespace

bool ZtGCanvasDrawText(ZtGCanvas* canvas, const char* text, size_t length, float x, float y, float size,
                       cairo_font_face_t* face, const ZtGPaint& paint)
{
    // Without a face or any text there is nothing to draw, which counts as success; running out of
    // memory for the copy does not.
    if (face == nullptr || length == 0) return true;
    char* t_text = ZtGTextCopy(text, length);
    if (t_text == nullptr) return false;
    ZtGDrawing t_drawing = ZtGDrawingMake(kZtGDrawingText);
    t_drawing.text = t_text;
    t_drawing.text_size = size;
    t_drawing.face = face;
    t_drawing.text_x = x;
    t_drawing.text_y = y;
    // Text is antialiased whatever the paint says. The change is made on a shallow copy, which
    // leaves the caller's paint as it was and must not be finalized.
    ZtGPaint t_paint = paint;
    t_paint.antialias = true;
    bool t_ok = ZtGCanvasDraw(canvas, t_drawing, t_paint);
    // The drawing only borrows the text, so it can be freed as soon as ZtGCanvasDraw returns.
    ZtMemoryDeallocate(t_text);
    return t_ok;
}

// Gives the advance, the distance to where following text would start, so trailing spaces count. A
// result of 0 also stands for no face, empty text or no memory.
float ZtGCanvasMeasureText(ZtGCanvas* canvas, const char* text, size_t length, float size,
                           cairo_font_face_t* face)
{
    if (face == nullptr || length == 0) return 0;
    char* t_text = ZtGTextCopy(text, length);
    if (t_text == nullptr) return 0;
    cairo_t* cr = canvas->cr;
    cairo_save(cr);
    // Measuring under the identity makes the width independent of the canvas matrix: it is in the
    // units of `size`. The save and restore around it keep the canvas's font and matrix state
    // unchanged.
    cairo_identity_matrix(cr);
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t t_extents;
    cairo_text_extents(cr, t_text, &t_extents);
    cairo_restore(cr);
    ZtMemoryDeallocate(t_text);
    return float(t_extents.x_advance);
}
