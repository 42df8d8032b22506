// The custom PDF printer: its target writes the document with Cairo's PDF surface. Each printed area
// is recorded; lines and shapes in plain colours go to the page as vectors, everything else is
// rasterised at four times the page resolution and placed on the page; links, anchors and bookmarks
// become the document's own links, named destinations and outline.

#include "engine/platform/windows/pdf_printer.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "engine/controls/path.h"
#include "engine/core/geometry.h"
#include "engine/core/globals.h"
#include "engine/graphics/layer/context.h"
#include "engine/graphics/render/bitmap_effects.h"
#include "engine/graphics/render/graphics_context.h"
#include "engine/platform/windows/print_meta_context.h"
#include "engine/script/error_list.h"
#include "engine/system/system.h"

namespace {

// Areas are rasterised at this many device pixels per point.
const double kRasterScale = 4.0;
const uint32_t kErrorDestinationUnavailable = 709;

// A text as a single-quoted attribute value: quotes and backslashes escaped.
std::string Quoted(const char* text)
{
    std::string quoted = "'";
    for (const char* c = text; *c != '\0'; c += 1) {
        // Inside a quoted attribute a bare quote would end the value early. The text a'b becomes
        // 'a\'b'.
        if (*c == '\'' || *c == '\\') quoted += '\\';
        quoted += *c;
    }
    quoted += "'";
    return quoted;
}

// Two decimals are kept, so 72 gives 72.00 and a third gives 0.33. Text beyond 31 characters is
// cut off by the buffer size.
std::string Number(double value)
{
    char buffer[32];
    snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

// Native (Windows-1252) text as UTF-8 for the document's outline and destinations.
std::string Utf8Of(const char* native)
{
    ZtStringRef string = nullptr;
    char* utf8 = nullptr;
    std::string result;
    // If either conversion fails the result stays empty, and the pending error is caught so that
    // it does not reach the caller. Callers therefore go on with an empty title or name.
    if (ZtStringCreateWithCString(native, string) && ZtStringConvertToUTF8String(string, utf8))
        result = utf8;
    else {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
    }
    free(utf8);
    if (string != nullptr) ZtValueRelease(string);
    return result;
}

} // namespace

// The document the custom printer writes: one PDF file through Cairo.
class ZtCustomPrintTarget
{
public:
    ~ZtCustomPrintTarget()
    {
        // Closing also covers a document that was neither ended nor aborted.
        Close();
        free(m_error);
    }

    // The error text, or null while every call has succeeded.
    const char* GetError() const { return m_error; }

    bool BeginDocument(const char* file, uint32_t option_count, const char* const* keys,
                       const char* const* values)
    {
        // The path is checked before Cairo sees it, because Cairo takes a null file name as a
        // request for a surface that writes no file.
        if (file == nullptr || *file == '\0') return Fail("no output file");
        // The size given here is provisional: BeginPage sets the real one before a page is drawn
        // on. Cairo returns an error surface instead of null, which is why the status is tested
        // and not the pointer.
        m_surface = cairo_pdf_surface_create(file, 612, 792);
        if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS) return Fail("unable to create document");
        // Keys match in either case, and a key other than these three is passed over without an
        // error.
        for (uint32_t index = 0; index < option_count; index += 1) {
            if (strcasecmp(keys[index], "title") == 0)
                cairo_pdf_surface_set_metadata(m_surface, CAIRO_PDF_METADATA_TITLE,
                                               Utf8Of(values[index]).c_str());
            else if (strcasecmp(keys[index], "author") == 0)
                cairo_pdf_surface_set_metadata(m_surface, CAIRO_PDF_METADATA_AUTHOR,
                                               Utf8Of(values[index]).c_str());
            else if (strcasecmp(keys[index], "subject") == 0)
                cairo_pdf_surface_set_metadata(m_surface, CAIRO_PDF_METADATA_SUBJECT,
                                               Utf8Of(values[index]).c_str());
        }
        m_cairo = cairo_create(m_surface);
        return Check();
    }

    // After this the document calls fail with "no document", because both Cairo pointers are null.
    // The error text is left as it was, so an abort alone does not look like an error.
    void AbortDocument()
    {
        Close();
        m_aborted = true;
    }

    bool EndDocument()
    {
        if (m_surface == nullptr) return Fail("no document");
        // Finishing writes out what Cairo still holds, so write errors can first appear here. The
        // status must be read before Close drops the surface that carries it.
        cairo_surface_finish(m_surface);
        bool done = Check();
        Close();
        return done;
    }

    bool BeginPage(double width, double height)
    {
        if (m_surface == nullptr) return Fail("no document");
        // Cairo applies a new size to the current page only while nothing has been drawn on it, so
        // this has to precede the page's first drawing. Width and height are in points.
        cairo_pdf_surface_set_size(m_surface, width, height);
        // The count makes the first page number 1, the numbering that the outline links in
        // MakeBookmark use.
        m_page += 1;
        return Check();
    }

    bool EndPage()
    {
        if (m_cairo == nullptr) return Fail("no document");
        // Showing the page emits it and leaves the context ready for the next one. The size
        // carries over until BeginPage sets another.
        cairo_show_page(m_cairo);
        return Check();
    }

    // Places a premultiplied ARGB raster so that it covers `area` of the page, clipped to `clip`.
    bool DrawImage(cairo_surface_t* raster, const ZtPrinterRectangle& area, const ZtPrinterRectangle& clip)
    {
        if (m_cairo == nullptr) return Fail("no document");
        int width = cairo_image_surface_get_width(raster);
        int height = cairo_image_surface_get_height(raster);
        // An empty raster counts as drawn. Leaving here also keeps the divisions below from
        // dividing by zero.
        if (width == 0 || height == 0) return true;
        // The save and restore pair confines the clip, the translation and the scale to this
        // image.
        cairo_save(m_cairo);
        cairo_rectangle(m_cairo, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
        cairo_clip(m_cairo);
        cairo_translate(m_cairo, area.left, area.top);
        // One raster pixel becomes a fraction of a point: a raster 400 pixels wide over an area
        // 100 points wide is scaled by 0.25.
        cairo_scale(m_cairo, (area.right - area.left) / width, (area.bottom - area.top) / height);
        cairo_set_source_surface(m_cairo, raster, 0, 0);
        cairo_paint(m_cairo);
        cairo_restore(m_cairo);
        return Check();
    }

    // Fills or strokes the path that `build` makes in card coordinates, placed on the page by
    // `mapping`, in a solid colour, clipped to `clip` on the page.
    template <typename Build>
    bool DrawPath(Build build, const cairo_matrix_t& mapping, const ZtPrinterRectangle& clip,
                  const double* rgb, const ZtMetaStrokeRecord* stroke, bool even_odd)
    {
        if (m_cairo == nullptr) return Fail("no document");
        cairo_save(m_cairo);
        // The clip is in page coordinates, so it is set before the mapping is applied. After
        // cairo_transform the same numbers would be read as card coordinates.
        cairo_rectangle(m_cairo, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
        cairo_clip(m_cairo);
        cairo_transform(m_cairo, &mapping);
        cairo_new_path(m_cairo);
        build(m_cairo);
        cairo_set_source_rgb(m_cairo, rgb[0], rgb[1], rgb[2]);
        if (stroke == nullptr) {
            cairo_set_fill_rule(m_cairo, even_odd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
            cairo_fill(m_cairo);
        } else {
            // The mapping is still in force here, so stroke widths and dash lengths are card units
            // and scale with the drawing.
            ApplyStroke(*stroke);
            cairo_stroke(m_cairo);
        }
        cairo_restore(m_cairo);
        return Check();
    }

    // Writes an empty destination tag at a page position. The name goes through the same
    // conversion and quoting as in MakeLink, so equal names on both sides meet.
    bool MakeAnchor(double x, double y, const char* name)
    {
        if (m_cairo == nullptr) return Fail("no document");
        std::string attributes =
            "name=" + Quoted(Utf8Of(name).c_str()) + " x=" + Number(x) + " y=" + Number(y);
        cairo_tag_begin(m_cairo, CAIRO_TAG_DEST, attributes.c_str());
        cairo_tag_end(m_cairo, CAIRO_TAG_DEST);
        return Check();
    }

    bool MakeLink(const ZtPrinterRectangle& area, const char* target, uint32_t type)
    {
        if (m_cairo == nullptr) return Fail("no document");
        // Cairo wants the position followed by width and height, not four edges. An area from
        // 72,100 to 172,120 becomes rect=[72.00 100.00 100.00 20.00].
        std::string attributes = "rect=[" + Number(area.left) + " " + Number(area.top) + " " +
                                 Number(area.right - area.left) + " " + Number(area.bottom - area.top) + "] ";
        std::string text = Utf8Of(target);
        // Types other than kZtPrinterLinkUrl are written as a jump to a named destination inside
        // the document.
        attributes += (type == kZtPrinterLinkUrl ? "uri=" : "dest=") + Quoted(text.c_str());
        cairo_tag_begin(m_cairo, CAIRO_TAG_LINK, attributes.c_str());
        cairo_tag_end(m_cairo, CAIRO_TAG_LINK);
        return Check();
    }

    // Bookmarks nest by depth: each one's parent is the latest bookmark of a smaller depth.
    bool MakeBookmark(double x, double y, const char* title, uint32_t depth, bool closed)
    {
        if (m_surface == nullptr) return Fail("no document");
        // Depths of 16 and more are treated as 15, which keeps the index inside m_outline.
        if (depth >= kMaxDepth) depth = kMaxDepth - 1;
        int parent = depth == 0 ? CAIRO_PDF_OUTLINE_ROOT : m_outline[depth - 1];
        std::string link = "page=" + std::to_string(m_page) + " pos=[" + Number(x) + " " + Number(y) + "]";
        int id = cairo_pdf_surface_add_outline(m_surface, parent, Utf8Of(title).c_str(), link.c_str(),
                                               closed ? cairo_pdf_outline_flags_t(0)
                                                      : CAIRO_PDF_OUTLINE_FLAG_OPEN);
        // The deeper slots are filled as well, so a later bookmark that skips a level still finds
        // a parent. After A at depth 0, B at depth 2 reads slot 1 and finds A. C at depth 1 then
        // reads slot 0 and also goes under A.
        for (uint32_t level = depth; level < kMaxDepth; level += 1)
            m_outline[level] = id;
        return Check();
    }

private:
    static const uint32_t kMaxDepth = 16;

    // A stroke of width 0 is a hairline of one unit with butt caps and mitred joins.
    void ApplyStroke(const ZtMetaStrokeRecord& stroke)
    {
        if (stroke.width == 0) {
            cairo_set_line_width(m_cairo, 1);
            cairo_set_line_cap(m_cairo, CAIRO_LINE_CAP_BUTT);
            cairo_set_line_join(m_cairo, CAIRO_LINE_JOIN_MITER);
            cairo_set_miter_limit(m_cairo, 10);
            return;
        }
        cairo_set_line_width(m_cairo, stroke.width);
        cairo_set_line_cap(m_cairo, stroke.cap == kZtCapButt    ? CAIRO_LINE_CAP_BUTT
                                    : stroke.cap == kZtCapRound ? CAIRO_LINE_CAP_ROUND
                                                                : CAIRO_LINE_CAP_SQUARE);
        cairo_set_line_join(m_cairo, stroke.join == kZtJoinBevel   ? CAIRO_LINE_JOIN_BEVEL
                                     : stroke.join == kZtJoinRound ? CAIRO_LINE_JOIN_ROUND
                                                                   : CAIRO_LINE_JOIN_MITER);
        // A limit of zero or less falls back to 10, the same value the hairline uses.
        cairo_set_miter_limit(m_cairo, stroke.miter_limit > 0 ? stroke.miter_limit : 10);
        // At most 256 dash lengths are used and the rest are ignored. A pattern made only of zeros
        // is left unset, because Cairo would reject it and put the context into an error state
        // that lasts. The stroke is then solid.
        if (stroke.dash_count > 0) {
            double dashes[256];
            uint16_t count = stroke.dash_count < 256 ? stroke.dash_count : 256;
            bool all_zero = true;
            for (uint16_t index = 0; index < count; index += 1) {
                dashes[index] = stroke.dashes[index];
                if (dashes[index] != 0) all_zero = false;
            }
            if (!all_zero) cairo_set_dash(m_cairo, dashes, count, stroke.dash_offset);
        }
    }

    // Keeps the first error only, since later ones are often its consequences. The result is false
    // so that callers can fail and return in one statement.
    bool Fail(const char* text)
    {
        if (m_error == nullptr) m_error = strdup(text);
        return false;
    }

    bool Check()
    {
        // Cairo errors stick to the context or surface they hit, so one look after a group of
        // calls is enough. The context is asked first and then the surface; a pointer that is null
        // is passed over, as happens before cairo_create and after Close.
        cairo_status_t status = m_cairo != nullptr ? cairo_status(m_cairo) : CAIRO_STATUS_SUCCESS;
        if (status == CAIRO_STATUS_SUCCESS && m_surface != nullptr) status = cairo_surface_status(m_surface);
        if (status == CAIRO_STATUS_SUCCESS) return true;
        return Fail(cairo_status_to_string(status));
    }

    void Close()
    {
        // May be called repeatedly: the pointers are cleared below, and the other methods take a
        // null pointer to mean that no document is open. Dropping the last reference to the
        // surface also finishes it.
        if (m_cairo != nullptr) cairo_destroy(m_cairo);
        if (m_surface != nullptr) cairo_surface_destroy(m_surface);
        m_cairo = nullptr;
        m_surface = nullptr;
    }

    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cairo = nullptr;
    // An owned copy made by strdup. Once set it stays for the target's whole life, so later jobs
    // on the same target see it too.
    char* m_error = nullptr;
    bool m_aborted = false;
    int m_page = 0;
    // Holds the outline id of the latest bookmark for each depth. Zero equals
    // CAIRO_PDF_OUTLINE_ROOT, so a first bookmark at a depth above 0 still lands at the top level.
    int m_outline[kMaxDepth] = {};
};

namespace {

ZtCustomPrintTarget* ZtCustomPrinterCreate()
{
    return new (std::nothrow) ZtCustomPrintTarget;
}

// One area of a page: recorded, then rasterised and placed, with its links passed on.
class ZtCustomPrinterContext : public ZtMetaContext
{
public:
    ZtCustomPrinterContext(const ZtRectangle& area, ZtCustomPrintTarget* target)
        : ZtMetaContext(area), m_target(target)
    {}

    bool Render(const ZtPrinterRectangle& source, const ZtPrinterRectangle& destination,
                const ZtPrinterRectangle& page)
    {
        // The scale and offset map card coordinates to page points. A source from 0 to 400 placed
        // on 72 to 272 gives scale 0.5 and offset 72, so card x 100 lands at 122. The source must
        // have a width and a height, because both are divisors.
        m_x_scale = (destination.right - destination.left) / (source.right - source.left);
        m_y_scale = (destination.bottom - destination.top) / (source.bottom - source.top);
        m_x_offset = destination.left - m_x_scale * source.left;
        m_y_offset = destination.top - m_y_scale * source.top;
        m_page = page;
        m_failed = false;
        const ZtMetaGroupOp* root = GetRoot();
        if (root == nullptr) return true;
        // Records drawn as vectors go to the page one by one; each run of records that cannot be
        // is rasterised once over the union of their areas, with everything beneath them.
        const ZtMetaOp* op = root->first;
        // Vector records and rasterised runs go out in recorded order, which keeps the stacking
        // right. With records V1, R2, R3, V4, where only the V records can be vectors, V1 is
        // drawn, R2 and R3 share one raster, and V4 is drawn on top. After a failure CanRenderOp
        // answers true and RenderOp returns at once, so the loop runs out without drawing.
        while (op != nullptr) {
            if (CanRenderOp(op)) {
                RenderOp(op);
                op = op->next;
                continue;
            }
            ZtRectangle bounds = {0, 0, 0, 0};
            const ZtMetaOp* last = op;
            // The first record is already known not to be renderable, so `last` ends up on the
            // final record of the run. Empty areas are left out of the union but their records
            // still belong to the run.
            for (const ZtMetaOp* run = op; run != nullptr && !CanRenderOp(run); run = run->next) {
                ZtRectangle area = AreaOf(run);
                if (area.width > 0 && area.height > 0)
                    bounds = bounds.width > 0 && bounds.height > 0 ? ZtUtilRectUnion(bounds, area) : area;
                last = run;
            }
            ZtGContextRef raster = nullptr;
            if (bounds.width > 0 && bounds.height > 0 && BeginRasterization(bounds, raster)) {
                {
                    // The inner block ends the graphics context's life before EndRasterization
                    // releases the raster context it draws on.
                    ZtGraphicsContext context(raster);
                    // The replay starts from the first record, not from the run, so that whatever
                    // blends with its background finds that background in the raster. Records
                    // already drawn as vectors are painted again here, within the raster's bounds.
                    for (const ZtMetaOp* under = root->first; under != nullptr; under = under->next)
                        if (ReplayOp(&context, under, last, bounds)) break;
                }
                EndRasterization(0);
            }
            op = last->next;
        }
        return !m_failed;
    }

    bool CanRenderOp(const ZtMetaOp* op) override
    {
        // Answering true after a failure keeps Render from starting another rasterisation.
        if (m_failed) return true;
        switch (op->kind) {
        case kZtMetaOpLine:
        case kZtMetaOpPolyline:
        case kZtMetaOpRectangle:
        case kZtMetaOpRoundRectangle:
        case kZtMetaOpArc:
        case kZtMetaOpPath:
            // Image patterns and gradients are not painted as vectors.
            return op->fill == nullptr ||
                   (op->fill->style != kZtFillStylePattern && op->fill->gradient == nullptr);
        // A link paints nothing; RenderOp passes it to the target as a link annotation.
        case kZtMetaOpLink:
            return true;
        // Other kinds, groups among them, are left to the rasteriser.
        default:
            return false;
        }
    }

    void RenderOp(const ZtMetaOp* op) override
    {
        if (m_failed) return;
        if (op->kind == kZtMetaOpLink) {
            RenderLink(static_cast<const ZtMetaLinkOp*>(op));
            return;
        }
        // A record without a fill is drawn in black. Channels are 16 bits wide, so 65535 becomes
        // 1.0 and 0 stays 0.
        const ZtColor colour = op->fill != nullptr ? op->fill->colour : ZtColor{0, 0, 0};
        const double rgb[3] = {colour.red / 65535.0, colour.green / 65535.0, colour.blue / 65535.0};
        cairo_matrix_t mapping;
        cairo_matrix_init(&mapping, m_x_scale, 0, 0, m_y_scale, m_x_offset, m_y_offset);
        ZtPrinterRectangle clip = ClipOf(op->clip);
        // Nothing would show through an empty clip, so the record is skipped without counting as a
        // failure.
        if (clip.right <= clip.left || clip.bottom <= clip.top) return;
        // The presence of a stroke record decides between stroking and filling. The shift below is
        // 0 for a fill, 0.5 for stroke widths 0 and 1, and 1.5 for width 3.
        const ZtMetaStrokeRecord* stroke = op->stroke;
        // Strokes are centred on pixel centres, as on screen.
        double half = stroke == nullptr ? 0 : (stroke->width > 1 ? stroke->width : 1) / 2.0;
        bool drawn = true;
        switch (op->kind) {
        case kZtMetaOpLine: {
            const ZtMetaLineOp* line = static_cast<const ZtMetaLineOp*>(op);
            drawn = m_target->DrawPath(
                [line, half](cairo_t* cr) {
                    cairo_move_to(cr, line->x1 + half, line->y1 + half);
                    cairo_line_to(cr, line->x2 + half, line->y2 + half);
                },
                mapping, clip, rgb, stroke, false);
            break;
        }
        case kZtMetaOpPolyline: {
            const ZtMetaPolylineOp* lines = static_cast<const ZtMetaPolylineOp*>(op);
            drawn = m_target->DrawPath(
                [lines, half](cairo_t* cr) {
                    for (uint16_t index = 0; index < lines->count; index += 1) {
                        double x = lines->points[index].x + half, y = lines->points[index].y + half;
                        if (index == 0)
                            cairo_move_to(cr, x, y);
                        else
                            cairo_line_to(cr, x, y);
                    }
                    // Closing joins the last point to the first with a proper corner instead of
                    // two line ends.
                    if (lines->closed) cairo_close_path(cr);
                },
                mapping, clip, rgb, stroke, false);
            break;
        }
        case kZtMetaOpRectangle:
        case kZtMetaOpRoundRectangle:
        case kZtMetaOpArc:
            drawn = RenderShape(static_cast<const ZtMetaRectangleOp*>(op), mapping, clip, rgb, half);
            break;
        case kZtMetaOpPath: {
            // Path points are used as recorded, without the half-width shift the other shapes get.
            // Only this kind can ask for the even-odd rule.
            const ZtMetaPathOp* path = static_cast<const ZtMetaPathOp*>(op);
            drawn = m_target->DrawPath([path](cairo_t* cr) { AppendPath(cr, path); }, mapping, clip, rgb,
                                       stroke, path->even_odd);
            break;
        }
        default:
            break;
        }
        // One failed call stops the rest of the area and makes Render return false.
        if (!drawn) m_failed = true;
    }

    bool BeginRasterization(const ZtRectangle& rectangle, ZtGContextRef& r_context) override
    {
        // Sizes are rounded up to whole pixels. A rectangle 100 units wide at a horizontal scale
        // of 0.5 needs 100 * 0.5 * 4 = 200 pixels.
        int width = int(std::ceil(rectangle.width * m_x_scale * kRasterScale));
        int height = int(std::ceil(rectangle.height * m_y_scale * kRasterScale));
        if (width <= 0 || height <= 0) return false;
        m_raster = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        // The engine's context draws straight into the Cairo surface's memory, so it must use
        // Cairo's stride and the surface must outlive it. On failure the surface is destroyed
        // here, and EndRasterization must not be called.
        if (cairo_surface_status(m_raster) != CAIRO_STATUS_SUCCESS ||
            !ZtGContextCreateWithPixels(uint32_t(width), uint32_t(height),
                                        uint32_t(cairo_image_surface_get_stride(m_raster)),
                                        cairo_image_surface_get_data(m_raster), true, r_context)) {
            cairo_surface_destroy(m_raster);
            m_raster = nullptr;
            m_failed = true;
            return false;
        }
        // The scale comes from the rounded pixel size, so the rectangle fills the raster exactly:
        // 33 units at a scale of 0.3 need 39.6 pixels, get 40, and are drawn at 40/33. The
        // translation follows the scale and is therefore in card units; it brings the rectangle's
        // corner to pixel 0,0.
        ZtGContextScaleCTM(r_context, float(width) / rectangle.width, float(height) / rectangle.height);
        ZtGContextTranslateCTM(r_context, -float(rectangle.x), -float(rectangle.y));
        m_raster_context = r_context;
        m_raster_rectangle = rectangle;
        return true;
    }

    void EndRasterization(uint32_t) override
    {
        // The context goes first because it draws into the surface's pixels. Cairo must then be
        // told that they changed behind its back, or it may use stale contents.
        ZtGContextRelease(m_raster_context);
        m_raster_context = nullptr;
        cairo_surface_mark_dirty(m_raster);
        ZtPrinterRectangle area = Map(m_raster_rectangle);
        ZtPrinterRectangle clip = {std::fmax(area.left, m_page.left), std::fmax(area.top, m_page.top),
                                   std::fmin(area.right, m_page.right),
                                   std::fmin(area.bottom, m_page.bottom)};
        // An area wholly off the page is dropped without an error. Otherwise the image keeps its
        // full area and only the clip shrinks, so its scale is not affected.
        if (clip.right > clip.left && clip.bottom > clip.top && !m_target->DrawImage(m_raster, area, clip))
            m_failed = true;
        cairo_surface_destroy(m_raster);
        m_raster = nullptr;
    }

private:
    // The area a record covers when it is rasterised: a group with effects grows by them.
    static ZtRectangle AreaOf(const ZtMetaOp* op)
    {
        if (op->kind == kZtMetaOpGroup) {
            const ZtMetaGroupOp* group = static_cast<const ZtMetaGroupOp*>(op);
            if (group->effects != nullptr)
                return ZtBitmapEffectsComputeClip(group->effects, group->effect_rectangle, op->clip);
        }
        return op->clip;
    }

    // Rectangles, rectangles with curved corners and arcs; a shape drawn inside its rectangle first
    // shrinks by half its inset (an even inset raised by one).
    bool RenderShape(const ZtMetaRectangleOp* shape, const cairo_matrix_t& mapping,
                     const ZtPrinterRectangle& clip, const double* rgb, double half)
    {
        double inset = 0;
        // The division is between integers and drops the remainder: an inset of 1 gives 0, 2 and 3
        // give 1, and 4 gives 2.
        if (shape->inset != 0) inset = ((shape->inset % 2 == 0 ? shape->inset + 1 : shape->inset) / 2);
        double left = shape->rectangle.x + inset + half;
        double top = shape->rectangle.y + inset + half;
        // The half width is taken off both sides so that the stroke stays inside the rectangle.
        // For a width of 100 and a stroke of 3, the path starts 1.5 in and is 97 wide.
        double width = shape->rectangle.width - 2 * inset - 2 * half;
        double height = shape->rectangle.height - 2 * inset - 2 * half;
        // A shape too small for its inset and stroke draws nothing and still counts as success.
        if (width < 0 || height < 0) return true;
        bool filled = shape->stroke == nullptr;
        uint32_t kind = shape->kind;
        // The recorded value is halved before use, so 20 gives corners of radius 10. The drawing
        // code limits the radius further to half the width and half the height.
        double radius = shape->radius / 2.0;
        uint16_t start = shape->start, extent = shape->extent;
        bool segment = shape->segment;
        return m_target->DrawPath(
            [=](cairo_t* cr) {
                if (kind == kZtMetaOpRectangle) {
                    cairo_rectangle(cr, left, top, width, height);
                } else if (kind == kZtMetaOpRoundRectangle) {
                    double r = radius < width / 2 ? radius : width / 2;
                    if (r > height / 2) r = height / 2;
                    const double quarter = M_PI / 2;
                    cairo_new_sub_path(cr);
                    // Four quarter circles run clockwise from the top right corner. Cairo adds the
                    // straight side between one arc's end and the next arc's start, and closing
                    // the path adds the last one.
                    cairo_arc(cr, left + width - r, top + r, r, -quarter, 0);
                    cairo_arc(cr, left + width - r, top + height - r, r, 0, quarter);
                    cairo_arc(cr, left + r, top + height - r, r, quarter, 2 * quarter);
                    cairo_arc(cr, left + r, top + r, r, 2 * quarter, 3 * quarter);
                    cairo_close_path(cr);
                } else if (width > 0 && height > 0) {
                    // Angles run counter-clockwise from three o'clock on a page whose y grows down.
                    double from = -start * M_PI / 180, to = -(double(start) + extent) * M_PI / 180;
                    // The arc is built as a unit circle stretched to an ellipse. Restoring before
                    // the path is stroked keeps the path but not the stretch, so the line has the
                    // same thickness all round. A zero scale would put the context into an error
                    // state, hence the size test above.
                    cairo_save(cr);
                    cairo_translate(cr, left + width / 2, top + height / 2);
                    cairo_scale(cr, width / 2, height / 2);
                    // Fills and segments start at the centre and close back to it, which makes a
                    // wedge. A plain stroked arc stays open.
                    if (filled || segment) cairo_move_to(cr, 0, 0);
                    // With start 0 and extent 90 the angles are 0 and -90 degrees, so the arc runs
                    // from three o'clock up to twelve.
                    cairo_arc_negative(cr, 0, 0, 1, from, to);
                    if (filled || segment) cairo_close_path(cr);
                    cairo_restore(cr);
                }
            },
            mapping, clip, rgb, shape->stroke, false);
    }

    // The engine's path commands with their 24.8 fixed-point points.
    static void AppendPath(cairo_t* cr, const ZtMetaPathOp* path)
    {
        const int32_t* point = path->points;
        const int32_t* end = path->points + path->point_count * 2;
        // Hands out one point per call and refuses when fewer than two numbers are left. A command
        // list that asks for more points than were recorded then ends the path early, without
        // reading past the array.
        auto take = [&point, end](double& r_x, double& r_y) {
            if (point + 2 > end) return false;
            // The low eight bits are the fraction, so 384 becomes 1.5.
            r_x = point[0] / 256.0;
            r_y = point[1] / 256.0;
            point += 2;
            return true;
        };
        for (uint32_t index = 0; index < path->command_count; index += 1) {
            double x1, y1, x2, y2, x3, y3;
            switch (path->commands[index]) {
            case kZtPathCommandEnd:
                return;
            case kZtPathCommandMoveTo:
                if (!take(x1, y1)) return;
                cairo_move_to(cr, x1, y1);
                break;
            case kZtPathCommandLineTo:
                if (!take(x1, y1)) return;
                cairo_line_to(cr, x1, y1);
                break;
            case kZtPathCommandCubicTo:
                if (!take(x1, y1) || !take(x2, y2) || !take(x3, y3)) return;
                cairo_curve_to(cr, x1, y1, x2, y2, x3, y3);
                break;
            case kZtPathCommandQuadTo: {
                if (!take(x1, y1) || !take(x2, y2)) return;
                double x0 = x1, y0 = y1;
                cairo_get_current_point(cr, &x0, &y0);
                // Cairo has no quadratic curves, so the curve is raised to a cubic whose control
                // points lie two thirds of the way from either end to the quadratic's control
                // point. Along one axis, a curve from 0 to 6 with control 3 gets controls 2 and 4.
                cairo_curve_to(cr, x0 + 2.0 / 3 * (x1 - x0), y0 + 2.0 / 3 * (y1 - y0),
                               x2 + 2.0 / 3 * (x1 - x2), y2 + 2.0 / 3 * (y1 - y2), x2, y2);
                break;
            }
            // Commands not listed above close the current subpath and take no points.
            default:
                cairo_close_path(cr);
                break;
            }
        }
    }

    void RenderLink(const ZtMetaLinkOp* link)
    {
        char* target = nullptr;
        // A target that cannot be converted loses its link but does not fail the page: the error
        // is caught and m_failed stays as it is.
        if (!ZtStringConvertToCString(link->target, target)) {
            ZtErrorRef error;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
            return;
        }
        // Recorded links are passed as anchor names, not as URLs. The rectangle is mapped but not
        // clipped to the page.
        if (!m_target->MakeLink(Map(link->rectangle), target, kZtPrinterLinkAnchor)) m_failed = true;
        free(target);
    }

    // A record's clip on the page: mapped, within the page.
    ZtPrinterRectangle ClipOf(const ZtRectangle& clip) const
    {
        ZtPrinterRectangle area = Map(clip);
        return {std::fmax(area.left, m_page.left), std::fmax(area.top, m_page.top),
                std::fmin(area.right, m_page.right), std::fmin(area.bottom, m_page.bottom)};
    }

    // Uses the same scale and offset as the matrix in RenderOp, so rasters, clips and links line
    // up with the vector drawing.
    ZtPrinterRectangle Map(const ZtRectangle& rect) const
    {
        return {m_x_offset + m_x_scale * rect.x, m_y_offset + m_y_scale * rect.y,
                m_x_offset + m_x_scale * (rect.x + rect.width),
                m_y_offset + m_y_scale * (rect.y + rect.height)};
    }

    // Borrowed from the printer, which deletes it.
    ZtCustomPrintTarget* m_target;
    // Cleared at the start of Render; once set, it holds for the rest of that area.
    bool m_failed = false;
    double m_x_scale = 1, m_y_scale = 1, m_x_offset = 0, m_y_offset = 0;
    ZtPrinterRectangle m_page = {0, 0, 0, 0};
    ZtRectangle m_raster_rectangle = {0, 0, 0, 0};
    // Set only between BeginRasterization and EndRasterization, together with the raster context
    // and rectangle, so one rasterisation can be open at a time.
    cairo_surface_t* m_raster = nullptr;
    ZtGContextRef m_raster_context = nullptr;
};

// Turns the print job's calls into calls on the target. The methods that add to the document first
// ask State whether the job can go on, and then open a page if none is open, so pages start on
// first use. An area is bracketed by Begin, which hands out a recording context, and End, which
// draws and deletes it. The target is borrowed and outlives the device.
class ZtCustomPrinterDevice : public ZtPrinterDevice
{
public:
    ZtCustomPrinterDevice(ZtPrinter& printer, ZtCustomPrintTarget* target)
        : m_printer(printer), m_target(target)
    {
        ZtRectangle page = printer.GetPageRectangle();
        // The rectangle is turned into edges once, when the job begins, and serves as the outer
        // clip for all areas of the job.
        m_page = {double(page.x), double(page.y), double(page.x) + page.width, double(page.y) + page.height};
    }

    const char* GetError() override { return m_target->GetError(); }

    uint32_t Cancel() override
    {
        // The document closes at once. A context still open must go through End, which then only
        // deletes it.
        m_target->AbortDocument();
        m_cancelled = true;
        return kZtPrinterDeviceCancelled;
    }

    uint32_t Show() override
    {
        if (uint32_t state = State(); state != kZtPrinterDeviceDone) return state;
        // A page that had nothing drawn on it is opened here first, so it still comes out as a
        // blank page.
        if (!EnsurePage()) return kZtPrinterDeviceFailed;
        m_page_open = false;
        return m_target->EndPage() ? kZtPrinterDeviceDone : kZtPrinterDeviceFailed;
    }

    uint32_t Begin(const ZtPrinterRectangle& source, const ZtPrinterRectangle& destination,
                   ZtMetaContext*& r_context) override
    {
        r_context = nullptr;
        if (uint32_t state = State(); state != kZtPrinterDeviceDone) return state;
        if (!EnsurePage()) return kZtPrinterDeviceFailed;
        // The recorded area grows outward to whole units: a source from 10.4 to 20.2 records from
        // 10 with width 11. The exact source is kept for Render, so the widening does not alter
        // the scale.
        double left = std::floor(source.left), top = std::floor(source.top);
        ZtRectangle area = {int16_t(left), int16_t(top), uint16_t(std::ceil(source.right) - left),
                            uint16_t(std::ceil(source.bottom) - top)};
        r_context = new (std::nothrow) ZtCustomPrinterContext(area, m_target);
        if (r_context == nullptr) return kZtPrinterDeviceFailed;
        // Kept for End, which receives only the context. Begin and End must therefore pair up,
        // with no second Begin in between.
        m_source = source;
        m_destination = destination;
        return kZtPrinterDeviceDone;
    }

    uint32_t End(ZtMetaContext* context) override
    {
        bool done = true;
        // After a cancel the target has no document left to draw on, so rendering is skipped. The
        // context is deleted in either case.
        if (!m_cancelled)
            done = static_cast<ZtCustomPrinterContext*>(context)->Render(m_source, m_destination, m_page);
        delete context;
        if (uint32_t state = State(); state != kZtPrinterDeviceDone) return state;
        return done ? kZtPrinterDeviceDone : kZtPrinterDeviceFailed;
    }

    uint32_t MakeAnchor(const char* name, double x, double y) override
    {
        if (uint32_t state = State(); state != kZtPrinterDeviceDone) return state;
        // The anchor belongs to the page Cairo is on, so that page has to be open first. The short
        // circuit keeps the anchor from being written if opening fails.
        if (!EnsurePage() || !m_target->MakeAnchor(x, y, name)) return kZtPrinterDeviceFailed;
        return kZtPrinterDeviceDone;
    }

    uint32_t MakeLink(const char* target, const ZtPrinterRectangle& area, uint32_t type) override
    {
        if (uint32_t state = State(); state != kZtPrinterDeviceDone) return state;
        if (!EnsurePage() || !m_target->MakeLink(area, target, type)) return kZtPrinterDeviceFailed;
        return kZtPrinterDeviceDone;
    }

    uint32_t MakeBookmark(const char* title, double x, double y, uint32_t depth, bool closed) override
    {
        if (uint32_t state = State(); state != kZtPrinterDeviceDone) return state;
        // Opening the page first also advances the target's page count, which the bookmark's link
        // takes its number from.
        if (!EnsurePage() || !m_target->MakeBookmark(x, y, title, depth, closed))
            return kZtPrinterDeviceFailed;
        return kZtPrinterDeviceDone;
    }

    bool IsCancelled() const { return m_cancelled; }
    bool IsPageOpen() const { return m_page_open; }
    void ClosePage() { m_page_open = false; }

private:
    uint32_t State() const
    {
        // A cancel outranks an error, so a job stopped by the user reports the cancel even if the
        // target also holds an error text.
        if (m_cancelled) return kZtPrinterDeviceCancelled;
        if (m_target->GetError() != nullptr) return kZtPrinterDeviceFailed;
        return kZtPrinterDeviceDone;
    }

    // Pages take the current printer's size, exchanged for the landscape orientations.
    bool EnsurePage()
    {
        if (m_page_open) return true;
        // Size and orientation are read afresh for each page, so a change between pages takes
        // effect on the next one. A page of 595 by 842 becomes 842 by 595 in landscape.
        double width = m_printer.GetPageWidth(), height = m_printer.GetPageHeight();
        int32_t orientation = m_printer.GetOrientation();
        if (orientation == 2 || orientation == 3) std::swap(width, height);
        if (!m_target->BeginPage(width, height)) return false;
        m_page_open = true;
        return true;
    }

    ZtPrinter& m_printer;
    ZtCustomPrintTarget* m_target;
    bool m_cancelled = false;
    // True from the first use of a page until Show ends it. EndJob reads it to finish a page that
    // was never shown.
    bool m_page_open = false;
    ZtPrinterRectangle m_page;
    ZtPrinterRectangle m_source = {0, 0, 0, 0};
    ZtPrinterRectangle m_destination = {0, 0, 0, 0};
};

// The options as parallel key and value texts; false when a value is neither a string nor a name.
bool OptionTexts(ZtArrayRef options, uint32_t& r_count, char**& r_keys, char**& r_values)
{
    // The outputs are set before anything can fail, so the caller can pass them to FreeTexts
    // whatever the result. A missing or empty array succeeds with null lists.
    r_count = 0;
    r_keys = r_values = nullptr;
    uint32_t total = options != nullptr ? ZtArrayGetCount(options) : 0;
    if (total == 0) return true;
    // Zeroed memory matters here: entries not yet converted are null and can be freed like the
    // others.
    r_keys = static_cast<char**>(calloc(total, sizeof(char*)));
    r_values = static_cast<char**>(calloc(total, sizeof(char*)));
    if (r_keys == nullptr || r_values == nullptr) return false;
    uint32_t cursor = 0;
    ZtNameRef key;
    ZtValueRef value;
    while (r_count < total && ZtArrayIterate(options, cursor, key, value)) {
        ZtValueTypeCode code = ZtValueGetTypeCode(value);
        ZtStringRef text = code == kZtValueTypeCodeString ? static_cast<ZtStringRef>(value)
                           : code == kZtValueTypeCodeName ? ZtNameGetString(static_cast<ZtNameRef>(value))
                                                          : nullptr;
        if (text == nullptr) return false;
        if (!ZtStringConvertToCString(ZtNameGetString(key), r_keys[r_count]) ||
            !ZtStringConvertToCString(text, r_values[r_count])) {
            // The entry is counted before failing because its key may already be converted.
            // Without this FreeTexts would pass over it and leak the key.
            r_count += 1;
            ZtErrorRef error;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
            return false;
        }
        r_count += 1;
    }
    // The loop also ends when iteration fails, so that case is told apart from a normal end here.
    if (cursor == kZtArrayIterateFailed) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        return false;
    }
    return true;
}

void FreeTexts(uint32_t count, char** keys, char** values)
{
    // Either array can be null when only one of the two allocations succeeded, so they are tested
    // separately.
    for (uint32_t index = 0; index < count; index += 1) {
        if (keys != nullptr) free(keys[index]);
        if (values != nullptr) free(values[index]);
    }
    free(keys);
    free(values);
}

} // namespace

// Keeps its own references to the format and the options, and takes ownership of the target.
ZtCustomPrinter::ZtCustomPrinter(ZtStringRef format, ZtCustomPrintTarget* target, ZtArrayRef options)
    : m_format(static_cast<ZtStringRef>(ZtValueRetain(format))), m_target(target),
      m_options(options != nullptr ? static_cast<ZtArrayRef>(ZtValueRetain(options)) : nullptr)
{}

ZtCustomPrinter::~ZtCustomPrinter()
{
    // Deleting the target closes a document that is still open.
    delete m_target;
    ZtValueRelease(m_format);
    ZtValueRelease(m_options);
}

bool ZtCustomPrinter::ResetSettings(ZtStringRef name)
{
    // There are no stored settings to reset; the call only confirms that the name is this
    // printer's format, whatever its case.
    return ZtStringIsEqualTo(name, m_format, kZtStringOptionCompareCaselessNormalized);
}

bool ZtCustomPrinter::LoadSettings(ZtDataRef settings)
{
    // Accepts only missing or empty settings, which matches the empty data that SaveSettings
    // produces.
    return settings == nullptr || ZtDataIsEmpty(settings);
}

bool ZtCustomPrinter::GetDeviceName(ZtStringRef& r_name)
{
    // The format name doubles as the device name.
    return ZtStringCopy(m_format, r_name);
}

bool ZtCustomPrinter::SaveSettings(ZtDataRef& r_settings)
{
    return ZtDataCreateWithBytes(nullptr, 0, r_settings);
}

uint32_t ZtCustomPrinter::BeginJob(const char* title, ZtPrinterDevice*& r_device)
{
    (void)title;
    r_device = nullptr;
    ZtCustomPrinterDevice* device = new (std::nothrow) ZtCustomPrinterDevice(*this, m_target);
    if (device == nullptr) return kZtPrinterDeviceFailed;
    uint32_t count = 0;
    char** keys = nullptr;
    char** values = nullptr;
    // The options are converted first, so one that cannot be used fails the job before the output
    // file is created.
    bool started = OptionTexts(m_options, count, keys, values) &&
                   m_target->BeginDocument(GetDeviceOutputPath(), count, keys, values);
    // Runs on success and failure alike. The texts are not needed after BeginDocument, which
    // passes converted copies to Cairo.
    FreeTexts(count, keys, values);
    if (!started) {
        delete device;
        return kZtPrinterDeviceFailed;
    }
    // The caller holds the device until it gives it to EndJob, which deletes it.
    r_device = device;
    return kZtPrinterDeviceDone;
}

uint32_t ZtCustomPrinter::EndJob(ZtPrinterDevice* base)
{
    ZtCustomPrinterDevice* device = static_cast<ZtCustomPrinterDevice*>(base);
    uint32_t result = kZtPrinterDeviceDone;
    // The tests run in order and stop at the first that applies: a cancelled or failed job is not
    // finished, and a page still open is ended before the document is.
    if (device->IsCancelled())
        result = kZtPrinterDeviceCancelled;
    else if (m_target->GetError() != nullptr)
        result = kZtPrinterDeviceFailed;
    else if (device->IsPageOpen() && !m_target->EndPage())
        result = kZtPrinterDeviceFailed;
    else if (!m_target->EndDocument())
        result = kZtPrinterDeviceFailed;
    // Closes what an unsuccessful job left open. If EndDocument has already closed the document,
    // this finds null pointers and does no harm.
    if (result != kZtPrinterDeviceDone) m_target->AbortDocument();
    delete device;
    return result;
}

bool ZtCustomPrinterCreateForDestination(ZtStringRef format, ZtStringRef file, ZtArrayRef options,
                                         ZtCustomPrinter*& r_printer)
{
    // The result is set only once the printer is fully prepared, so on failure the caller sees
    // null.
    r_printer = nullptr;
    ZtCustomPrintTarget* target = nullptr;
    ZtStringRef native = nullptr;
    char* path = nullptr;
    bool made = false;
    if (ZtStringIsEqualToCString(format, "pdf", kZtStringOptionCompareCaselessNormalized) &&
        (target = ZtCustomPrinterCreate())) {
        ZtCustomPrinter* printer = new (std::nothrow) ZtCustomPrinter(format, target, options);
        if (printer != nullptr) {
            // The printer now owns the target. Clearing the local pointer keeps the delete near
            // the end from destroying it a second time.
            target = nullptr;
            printer->InitializeDefaults();
            if (ZtSystemPathToNative(file, native) && ZtStringConvertToUTF8String(native, path) &&
                printer->SetDeviceOutput(kZtPrinterOutputFile, path)) {
                // The layout is copied before the page rectangle is computed, because the
                // rectangle is meant to reflect the copied settings.
                if (g_currentPrinter != nullptr) printer->CopyLayoutSettings(*g_currentPrinter);
                printer->SetPageRectangle(printer->GetScaledPageRectangle());
                r_printer = printer;
                made = true;
            } else {
                delete printer;
            }
        }
    }
    // Only does something when the target was made but the printer was not.
    delete target;
    free(path);
    if (native != nullptr) ZtValueRelease(native);
    // An unknown format, lack of memory and an unusable path all end in the same script error. A
    // pending engine error is caught first, so only that one is reported.
    if (!made) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        ZtExecErrors.AddAtPosition(kErrorDestinationUnavailable, 0, 0);
    }
    return made;
}
