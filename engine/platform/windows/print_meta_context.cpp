// The recording context of printing: records, state records, groups and replay.

#include "engine/platform/windows/print_meta_context.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/controls/path.h"
#include "engine/core/geometry.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/graphics/image/pattern.h"
#include "engine/graphics/render/bitmap_effects.h"
#include "engine/graphics/render/graphics_context.h"

namespace {

const ZtColor kBlack = {0, 0, 0};
const ZtColor kWhite = {0xFFFF, 0xFFFF, 0xFFFF};
const ZtColor kGray = {0x8080, 0x8080, 0x8080};

bool IsEmpty(const ZtRectangle& rect)
{
    return rect.width == 0 || rect.height == 0;
}

bool SameColour(const ZtColor& a, const ZtColor& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Applies a record's stroke and fill state to a context before it draws the record.
void ApplyState(ZtDrawingContext* target, const ZtMetaOp* op)
{
    if (op->stroke != nullptr) {
        const ZtMetaStrokeRecord* stroke = op->stroke;
        if (stroke->dash_count > 0)
            target->SetDashes(stroke->dash_offset, stroke->dashes, stroke->dash_count);
        target->SetLineAttributes(stroke->width, stroke->style, stroke->cap, stroke->join);
        target->SetMiterLimit(stroke->miter_limit);
    }
    bool gradient = false;
    if (op->fill != nullptr) {
        const ZtMetaFillRecord* fill = op->fill;
        target->SetForeground(&fill->colour);
        target->SetFillStyle(fill->style, fill->pattern, fill->x, fill->y);
        if (fill->gradient != nullptr) {
            target->SetGradientFill(fill->gradient);
            gradient = true;
        }
    }
    target->SetQuality(gradient ? uint32_t(kZtQualityAntialiased) : 0u);
}

} // namespace

ZtMetaContext::ZtMetaContext(const ZtRectangle& rectangle) : m_clip(rectangle)
{
    Begin(true);
    if (m_layers != nullptr) m_root = m_layers->group;
}

ZtMetaContext::~ZtMetaContext()
{
    for (ZtMetaImageOp* image = m_images; image != nullptr; image = image->next_image)
        ZtGImageRelease(image->description.image);
    for (ZtMetaFillRecord* fill = m_fills; fill != nullptr; fill = fill->next)
        ZtPatternRelease(fill->pattern);
    for (ZtMetaFillRecord* fill = m_backgrounds; fill != nullptr; fill = fill->next)
        ZtPatternRelease(fill->pattern);
    for (ZtMetaTextOp* text = m_texts; text != nullptr; text = text->next_text)
        ZtValueRelease(text->text);
    for (ZtMetaLinkOp* link = m_links; link != nullptr; link = link->next_link)
        ZtValueRelease(link->target);
    free(m_clips);
    while (m_arena != nullptr) {
        ZtMetaArena* previous = m_arena->previous;
        free(m_arena);
        m_arena = previous;
    }
}

// Records come from 4 KB blocks that are only freed with the context.
void* ZtMetaContext::Allocate(uint32_t size)
{
    size = (size + 7) & ~7u;
    if (m_arena == nullptr || m_arena->left < size) {
        uint32_t block_size = (size + uint32_t(sizeof(ZtMetaArena)) + 4095) & ~4095u;
        ZtMetaArena* block = static_cast<ZtMetaArena*>(malloc(block_size));
        if (block == nullptr) return nullptr;
        block->previous = m_arena;
        block->next_free = reinterpret_cast<uint8_t*>(block) + sizeof(ZtMetaArena);
        block->left = block_size - uint32_t(sizeof(ZtMetaArena));
        m_arena = block;
    }
    void* bytes = m_arena->next_free;
    m_arena->next_free += size;
    m_arena->left -= size;
    memset(bytes, 0, size);
    return bytes;
}

ZtMetaStrokeRecord* ZtMetaContext::StrokeForChange()
{
    if (m_stroke == nullptr || m_stroke_in_use) {
        void* bytes = Allocate(sizeof(ZtMetaStrokeRecord));
        if (bytes == nullptr) return nullptr;
        ZtMetaStrokeRecord* stroke =
            new (bytes) ZtMetaStrokeRecord{0, 0, kZtCapButt, kZtJoinBevel, nullptr, 0, 0, 10.0};
        m_stroke = stroke;
        m_stroke_in_use = false;
    }
    return m_stroke;
}

ZtMetaFillRecord* ZtMetaContext::FillForChange(bool background)
{
    ZtMetaFillRecord*& current = background ? m_background : m_fill;
    bool& in_use = background ? m_background_in_use : m_fill_in_use;
    if (current == nullptr || in_use) {
        void* bytes = Allocate(sizeof(ZtMetaFillRecord));
        if (bytes == nullptr) return nullptr;
        ZtMetaFillRecord*& list = background ? m_backgrounds : m_fills;
        ZtMetaFillRecord* fill = new (bytes) ZtMetaFillRecord{
            kZtFillStyleSolid, background ? *GetWhite() : *GetBlack(), nullptr, 0, 0, nullptr, list};
        list = fill;
        current = fill;
        in_use = false;
    }
    return current;
}

template <typename T> T* ZtMetaContext::NewOp(uint32_t kind, bool stroked, bool filled)
{
    if (stroked) {
        if (m_stroke == nullptr && StrokeForChange() == nullptr) return nullptr;
        filled = true;
    }
    if (filled && m_fill == nullptr && FillForChange(false) == nullptr) return nullptr;
    void* bytes = Allocate(sizeof(T));
    if (bytes == nullptr) return nullptr;
    T* op = new (bytes) T();
    op->kind = kind;
    op->clip = m_clip;
    if (stroked) {
        op->stroke = m_stroke;
        m_stroke_in_use = true;
    }
    if (filled) {
        op->fill = m_fill;
        m_fill_in_use = true;
    }
    return op;
}

void ZtMetaContext::Append(ZtMetaOp* op)
{
    if (m_layers == nullptr) return;
    ZtMetaGroupOp* group = m_layers->group;
    op->previous = group->last;
    if (group->last != nullptr)
        group->last->next = op;
    else
        group->first = op;
    group->last = op;
}

void ZtMetaContext::OpenGroup(bool force, const ZtBitmapEffects* effects, const ZtRectangle* rect)
{
    bool plain_group = m_layers == nullptr || m_layers->group->effects == nullptr;
    if (!force && m_layers != nullptr && m_opacity == 255 &&
        (m_function == kZtInkSrcCopy || m_function == kZtInkBlendSrcOver) && plain_group) {
        m_layers->merge_count += 1;
        return;
    }
    ZtMetaGroupOp* group = NewOp<ZtMetaGroupOp>(kZtMetaOpGroup, false, false);
    void* bytes = group != nullptr ? Allocate(sizeof(ZtMetaLayer)) : nullptr;
    if (bytes == nullptr) {
        if (m_layers != nullptr) m_layers->merge_count += 1;
        return;
    }
    group->opacity = m_opacity;
    group->function = m_function;
    group->effects = effects;
    if (rect != nullptr) group->effect_rectangle = *rect;
    if (m_layers != nullptr) Append(group);
    m_layers = new (bytes) ZtMetaLayer{m_layers, 0, group};
}

void ZtMetaContext::Begin(bool group)
{
    OpenGroup(group, nullptr, nullptr);
}

bool ZtMetaContext::BeginWithEffects(const ZtBitmapEffects* effects, const ZtRectangle& rect)
{
    ZtRectangle clip = ZtBitmapEffectsComputeClip(effects, rect, m_clip);
    if (IsEmpty(clip)) return false;
    ZtMetaLayer* before = m_layers;
    OpenGroup(true, effects, &rect);
    if (m_layers != before) m_clip = clip;
    return true;
}

void ZtMetaContext::End()
{
    if (m_layers == nullptr) return;
    if (m_layers->merge_count > 0) {
        m_layers->merge_count -= 1;
        return;
    }
    // The root group stays: it holds the whole list.
    if (m_layers->previous == nullptr) return;
    m_layers = m_layers->previous;
}

uint32_t ZtMetaContext::GetType()
{
    return kZtDrawingContextTypePrinter;
}

bool ZtMetaContext::TestCapability(uint32_t)
{
    return false;
}

void ZtMetaContext::Flush() {}

void ZtMetaContext::Save()
{
    if (m_clip_count == m_clip_capacity) {
        uint32_t capacity = m_clip_capacity == 0 ? 8 : m_clip_capacity * 2;
        void* grown = realloc(m_clips, capacity * sizeof(ZtRectangle));
        if (grown == nullptr) return;
        m_clips = static_cast<ZtRectangle*>(grown);
        m_clip_capacity = capacity;
    }
    m_clips[m_clip_count++] = m_clip;
}

void ZtMetaContext::Restore()
{
    if (m_clip_count > 0) m_clip = m_clips[--m_clip_count];
}

void ZtMetaContext::ClipToRect(const ZtRectangle& rect)
{
    m_clip = ZtUtilRectIntersect(m_clip, rect);
}

void ZtMetaContext::SetClip(const ZtRectangle& rect)
{
    m_clip = rect;
}

ZtRectangle ZtMetaContext::GetClip()
{
    return m_clip;
}

void ZtMetaContext::ClearClip()
{
    if (m_layers != nullptr) m_clip = m_layers->group->clip;
}

void ZtMetaContext::SetOrigin(int16_t, int16_t) {}
void ZtMetaContext::ClearOrigin() {}
void ZtMetaContext::SetQuality(uint32_t) {}

void ZtMetaContext::SetFunction(ZtInk ink)
{
    m_function = ink;
}

ZtInk ZtMetaContext::GetFunction()
{
    return m_function;
}

void ZtMetaContext::SetOpacity(uint8_t opacity)
{
    m_opacity = opacity;
}

uint8_t ZtMetaContext::GetOpacity()
{
    return m_opacity;
}

void ZtMetaContext::SetForeground(const ZtColor* colour)
{
    if (m_fill != nullptr && SameColour(m_fill->colour, *colour)) return;
    ZtMetaFillRecord* fill = FillForChange(false);
    if (fill != nullptr) fill->colour = *colour;
}

void ZtMetaContext::SetBackground(const ZtColor* colour)
{
    if (m_background != nullptr && SameColour(m_background->colour, *colour)) return;
    ZtMetaFillRecord* fill = FillForChange(true);
    if (fill != nullptr) fill->colour = *colour;
}

void ZtMetaContext::SetDashes(uint16_t offset, const uint8_t* lengths, uint16_t count)
{
    if (m_stroke != nullptr && m_stroke->dash_offset == offset && m_stroke->dash_count == count &&
        (count == 0 || memcmp(m_stroke->dashes, lengths, count) == 0))
        return;
    uint8_t* copy = nullptr;
    if (count > 0) {
        copy = static_cast<uint8_t*>(Allocate(count));
        if (copy == nullptr) return;
        memcpy(copy, lengths, count);
    }
    ZtMetaStrokeRecord* stroke = StrokeForChange();
    if (stroke == nullptr) return;
    stroke->dash_offset = offset;
    stroke->dash_count = count;
    stroke->dashes = copy;
}

void ZtMetaContext::SetFillStyle(int16_t style, ZtPattern* pattern, int16_t x, int16_t y)
{
    if (style == kZtFillStylePattern && pattern == nullptr) {
        style = kZtFillStyleSolid;
        x = y = 0;
    }
    if (m_fill != nullptr && m_fill->style == style && m_fill->pattern == pattern && m_fill->x == x &&
        m_fill->y == y)
        return;
    ZtMetaFillRecord* fill = FillForChange(false);
    if (fill == nullptr) return;
    ZtPatternRelease(fill->pattern);
    fill->style = style;
    fill->pattern = pattern != nullptr ? ZtPatternRetain(pattern) : nullptr;
    fill->x = x;
    fill->y = y;
}

void ZtMetaContext::GetFillStyle(int16_t& r_style, ZtPattern*& r_pattern, int16_t& r_x, int16_t& r_y)
{
    if (m_fill == nullptr) {
        r_style = kZtFillStyleSolid;
        r_pattern = nullptr;
        r_x = r_y = 0;
        return;
    }
    r_style = m_fill->style;
    r_pattern = m_fill->pattern;
    r_x = m_fill->x;
    r_y = m_fill->y;
}

void ZtMetaContext::SetLineAttributes(uint16_t width, uint16_t style, int16_t cap, int16_t join)
{
    if (m_stroke != nullptr && m_stroke->width == width && m_stroke->style == style && m_stroke->cap == cap &&
        m_stroke->join == join)
        return;
    ZtMetaStrokeRecord* stroke = StrokeForChange();
    if (stroke == nullptr) return;
    stroke->width = width;
    stroke->style = style;
    stroke->cap = cap;
    stroke->join = join;
}

void ZtMetaContext::GetLineAttributes(uint16_t& r_width, uint16_t& r_style, int16_t& r_cap, int16_t& r_join)
{
    if (m_stroke == nullptr) {
        r_width = 0;
        r_style = 0;
        r_cap = kZtCapButt;
        r_join = kZtJoinBevel;
        return;
    }
    r_width = m_stroke->width;
    r_style = m_stroke->style;
    r_cap = m_stroke->cap;
    r_join = m_stroke->join;
}

void ZtMetaContext::SetMiterLimit(double limit)
{
    if (m_stroke != nullptr && m_stroke->miter_limit == limit) return;
    ZtMetaStrokeRecord* stroke = StrokeForChange();
    if (stroke != nullptr) stroke->miter_limit = limit;
}

double ZtMetaContext::GetMiterLimit()
{
    return m_stroke != nullptr ? m_stroke->miter_limit : 0;
}

void ZtMetaContext::SetGradientFill(const ZtGradientFill* gradient)
{
    if (m_fill != nullptr && m_fill->gradient == gradient) return;
    ZtMetaFillRecord* fill = FillForChange(false);
    if (fill != nullptr) fill->gradient = gradient;
}

void ZtMetaContext::DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    ZtMetaLineOp* op = NewOp<ZtMetaLineOp>(kZtMetaOpLine, true, true);
    if (op == nullptr) return;
    op->x1 = x1;
    op->y1 = y1;
    op->x2 = x2;
    op->y2 = y2;
    Append(op);
}

void ZtMetaContext::DrawLines(const ZtPoint* points, uint16_t count, bool closed)
{
    ZtPoint* copy = static_cast<ZtPoint*>(Allocate(uint32_t(count) * sizeof(ZtPoint)));
    if (copy == nullptr && count > 0) return;
    ZtMetaPolylineOp* op = NewOp<ZtMetaPolylineOp>(kZtMetaOpPolyline, true, true);
    if (op == nullptr) return;
    if (count > 0) memcpy(copy, points, count * sizeof(ZtPoint));
    op->points = copy;
    op->count = count;
    op->closed = closed;
    Append(op);
}

void ZtMetaContext::DrawSegments(const int16_t* segments, uint16_t count)
{
    for (uint16_t index = 0; index < count; index += 1) {
        const int16_t* segment = segments + index * 4;
        DrawLine(segment[0], segment[1], segment[2], segment[3]);
    }
}

void ZtMetaContext::AddText(float x, int16_t y, ZtStringRef text, ZtFont* font, bool image, uint32_t breaking,
                            uint32_t direction)
{
    ZtMetaTextOp* op = NewOp<ZtMetaTextOp>(kZtMetaOpText, false, true);
    if (op == nullptr) {
        ZtValueRelease(text);
        return;
    }
    if (m_background != nullptr) {
        op->background = m_background;
        m_background_in_use = true;
    }
    op->font = font;
    op->x = x;
    op->y = y;
    op->text = text;
    op->image = image;
    op->breaking = breaking;
    op->direction = direction;
    op->next_text = m_texts;
    m_texts = op;
    Append(op);
}

void ZtMetaContext::DrawText(float x, int16_t y, ZtStringRef text, ZtFont* font, bool image,
                             uint32_t breaking, uint32_t direction)
{
    if (text == nullptr || ZtStringIsEmpty(text)) return;
    AddText(x, y, static_cast<ZtStringRef>(ZtValueRetain(text)), font, image, breaking, direction);
}

void ZtMetaContext::DrawTextSubstring(float x, int16_t y, ZtStringRef text, uint32_t start, uint32_t length,
                                      ZtFont* font, bool image, uint32_t breaking, uint32_t direction)
{
    if (text == nullptr || length == 0) return;
    ZtStringRef part = nullptr;
    if (!ZtStringCopySubstring(text, ZtRange{start, length}, part)) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        return;
    }
    AddText(x, y, part, font, image, breaking, direction);
}

void ZtMetaContext::AddRectangle(uint32_t kind, const ZtRectangle& rect, bool stroked, uint16_t radius,
                                 uint16_t start, uint16_t extent, bool segment, bool inside)
{
    ZtMetaRectangleOp* op = NewOp<ZtMetaRectangleOp>(kind, stroked, true);
    if (op == nullptr) return;
    op->rectangle = rect;
    op->radius = radius;
    op->start = start;
    op->extent = extent;
    op->segment = segment;
    // The inset keeps the inside flag: the stroke width when drawn inside, else 0.
    op->inset = inside ? (m_stroke != nullptr && m_stroke->width > 0 ? m_stroke->width : 1) : 0;
    Append(op);
}

void ZtMetaContext::DrawRect(const ZtRectangle& rect, bool inside)
{
    AddRectangle(kZtMetaOpRectangle, rect, true, 0, 0, 0, false, inside);
}

void ZtMetaContext::FillRect(const ZtRectangle& rect, bool inside)
{
    AddRectangle(kZtMetaOpRectangle, rect, false, 0, 0, 0, false, inside);
}

void ZtMetaContext::FillRects(const ZtRectangle* rects, uint16_t count)
{
    for (uint16_t index = 0; index < count; index += 1)
        AddRectangle(kZtMetaOpRectangle, rects[index], false, 0, 0, 0, false, false);
}

void ZtMetaContext::FillPolygon(const ZtPoint* points, uint16_t count)
{
    ZtPoint* copy = static_cast<ZtPoint*>(Allocate(uint32_t(count) * sizeof(ZtPoint)));
    if (copy == nullptr && count > 0) return;
    ZtMetaPolylineOp* op = NewOp<ZtMetaPolylineOp>(kZtMetaOpPolyline, false, true);
    if (op == nullptr) return;
    if (count > 0) memcpy(copy, points, count * sizeof(ZtPoint));
    op->points = copy;
    op->count = count;
    op->closed = true;
    Append(op);
}

void ZtMetaContext::DrawRoundRect(const ZtRectangle& rect, uint16_t radius, bool inside)
{
    AddRectangle(kZtMetaOpRoundRectangle, rect, true, radius, 0, 0, false, inside);
}

void ZtMetaContext::FillRoundRect(const ZtRectangle& rect, uint16_t radius, bool inside)
{
    AddRectangle(kZtMetaOpRoundRectangle, rect, false, radius, 0, 0, false, inside);
}

void ZtMetaContext::DrawArc(const ZtRectangle& rect, uint16_t start, uint16_t extent, bool inside)
{
    AddRectangle(kZtMetaOpArc, rect, true, 0, start, extent, false, inside);
}

void ZtMetaContext::DrawSegment(const ZtRectangle& rect, uint16_t start, uint16_t extent, bool inside)
{
    AddRectangle(kZtMetaOpArc, rect, true, 0, start, extent, true, inside);
}

void ZtMetaContext::FillArc(const ZtRectangle& rect, uint16_t start, uint16_t extent, bool inside)
{
    AddRectangle(kZtMetaOpArc, rect, false, 0, start, extent, false, inside);
}

namespace {

void CopyPath(const ZtPath* path, uint32_t& r_command_count, uint32_t& r_point_count)
{
    ZtPath::CountPoints(path, r_command_count, r_point_count);
}

} // namespace

void ZtMetaContext::DrawPath(const ZtPath* path)
{
    uint32_t commands = 0, points = 0;
    CopyPath(path, commands, points);
    uint8_t* command_copy = static_cast<uint8_t*>(Allocate(commands));
    int32_t* point_copy = static_cast<int32_t*>(Allocate(points * 2 * sizeof(int32_t)));
    if ((command_copy == nullptr && commands > 0) || (point_copy == nullptr && points > 0)) return;
    ZtMetaPathOp* op = NewOp<ZtMetaPathOp>(kZtMetaOpPath, true, true);
    if (op == nullptr) return;
    memcpy(command_copy, path->commands, commands);
    if (points > 0) memcpy(point_copy, path->coordinates, points * 2 * sizeof(int32_t));
    op->command_count = commands;
    op->commands = command_copy;
    op->point_count = points;
    op->points = point_copy;
    Append(op);
}

void ZtMetaContext::FillPath(const ZtPath* path, bool even_odd)
{
    uint32_t commands = 0, points = 0;
    CopyPath(path, commands, points);
    uint8_t* command_copy = static_cast<uint8_t*>(Allocate(commands));
    int32_t* point_copy = static_cast<int32_t*>(Allocate(points * 2 * sizeof(int32_t)));
    if ((command_copy == nullptr && commands > 0) || (point_copy == nullptr && points > 0)) return;
    ZtMetaPathOp* op = NewOp<ZtMetaPathOp>(kZtMetaOpPath, false, true);
    if (op == nullptr) return;
    memcpy(command_copy, path->commands, commands);
    if (points > 0) memcpy(point_copy, path->coordinates, points * 2 * sizeof(int32_t));
    op->command_count = commands;
    op->commands = command_copy;
    op->point_count = points;
    op->points = point_copy;
    op->even_odd = even_odd;
    Append(op);
}

void ZtMetaContext::DrawPicture(const void* bytes, uint32_t length, bool copy, const ZtRectangle& bounds,
                                const ZtRectangle& clip)
{
    const void* data = bytes;
    if (copy && length > 0) {
        void* kept = Allocate(length);
        if (kept == nullptr) return;
        memcpy(kept, bytes, length);
        data = kept;
    }
    ZtMetaPictureOp* op = NewOp<ZtMetaPictureOp>(kZtMetaOpPicture, false, false);
    if (op == nullptr) return;
    op->data = data;
    op->length = length;
    op->bounds = bounds;
    op->picture_clip = clip;
    Append(op);
}

void ZtMetaContext::PlatformHook47(const uint32_t*) {}

void ZtMetaContext::DrawImage(const ZtImageDescriptor* image, int16_t sx, int16_t sy, uint16_t width,
                              uint16_t height, int16_t dx, int16_t dy)
{
    if (image == nullptr || image->image == nullptr) return;
    bool wrap = m_function != kZtInkSrcCopy || m_opacity != 255 || !ZtGImageIsOpaque(image->image);
    if (wrap) Begin(true);
    ZtRectangle saved = m_clip;
    m_clip = ZtUtilRectIntersect(m_clip, ZtRectangle{dx, dy, width, height});
    ZtMetaImageOp* op = NewOp<ZtMetaImageOp>(kZtMetaOpImage, false, false);
    if (op != nullptr) {
        op->description = *image;
        op->description.image = ZtGImageRetain(image->image);
        op->description.data_kind = kZtImageDataNone;
        op->description.data = nullptr;
        op->description.data_size = 0;
        // JPEG bytes are kept with the record (they are only lent for the call), for printers that
        // take them as they are; other encodings are not used by any device.
        if (image->data_kind == kZtImageDataJPEG && image->data != nullptr && image->data_size > 0) {
            void* kept = Allocate(image->data_size);
            if (kept != nullptr) {
                memcpy(kept, image->data, image->data_size);
                op->description.data_kind = kZtImageDataJPEG;
                op->description.data = kept;
                op->description.data_size = image->data_size;
            }
        }
        op->sx = sx;
        op->sy = sy;
        op->width = width;
        op->height = height;
        op->dx = dx;
        op->dy = dy;
        op->next_image = m_images;
        m_images = op;
        Append(op);
    }
    m_clip = saved;
    if (wrap) End();
}

void ZtMetaContext::DrawLink(ZtStringRef link, const ZtRectangle& rect)
{
    if (link == nullptr) return;
    ZtMetaLinkOp* op = NewOp<ZtMetaLinkOp>(kZtMetaOpLink, false, false);
    if (op == nullptr) return;
    op->target = static_cast<ZtStringRef>(ZtValueRetain(link));
    op->rectangle = rect;
    op->next_link = m_links;
    m_links = op;
    Append(op);
}

void ZtMetaContext::PlatformHook50(void*, uint16_t, uint16_t) {}

// This build has no native theme to record; callers draw their own form instead.
bool ZtMetaContext::DrawTheme(uint32_t, const ZtThemeWidgetInfo*)
{
    return false;
}

bool ZtMetaContext::LockGContext(ZtGContextRef& r_context)
{
    if (IsEmpty(m_clip)) return false;
    if (!ZtGContextCreate(m_clip.width, m_clip.height, true, r_context)) return false;
    ZtGContextTranslateCTM(r_context, -float(m_clip.x), -float(m_clip.y));
    m_lock_clip = m_clip;
    return true;
}

void ZtMetaContext::UnlockGContext(ZtGContextRef context)
{
    m_clip = m_lock_clip;
    ZtGImageRef image = nullptr;
    bool made = ZtGContextCopyImage(context, image);
    ZtGContextRelease(context);
    if (!made) return;
    ZtImageDescriptor description = {};
    description.image = image;
    description.x_scale = 1;
    description.y_scale = 1;
    DrawImage(&description, 0, 0, m_clip.width, m_clip.height, m_clip.x, m_clip.y);
    ZtGImageRelease(image);
}

uint32_t ZtMetaContext::GetSpareState54()
{
    return 0;
}

void ZtMetaContext::SetSpareState55(uint32_t) {}

uint32_t ZtMetaContext::GetDepth()
{
    return 32;
}

const ZtColor* ZtMetaContext::GetBlack()
{
    return g_screen != nullptr ? &g_screen->black : &kBlack;
}

const ZtColor* ZtMetaContext::GetWhite()
{
    return g_screen != nullptr ? &g_screen->white : &kWhite;
}

const ZtColor* ZtMetaContext::GetGray()
{
    return g_screen != nullptr ? &g_screen->gray : &kGray;
}

const ZtColor* ZtMetaContext::GetBackground()
{
    return g_screen != nullptr ? &g_screen->background : &kWhite;
}

// ---- Replay.

bool ZtMetaContext::ReplayOp(ZtDrawingContext* target, const ZtMetaOp* op, const ZtMetaOp* stop,
                             const ZtRectangle& region)
{
    ZtRectangle visible = ZtUtilRectIntersect(op->clip, region);
    if (IsEmpty(visible)) return op == stop;
    if (op->kind == kZtMetaOpGroup) {
        const ZtMetaGroupOp* group = static_cast<const ZtMetaGroupOp*>(op);
        target->SetOpacity(group->opacity);
        target->SetFunction(group->function);
        target->SetClip(visible);
        if (group->effects != nullptr) {
            if (!target->BeginWithEffects(group->effects, group->effect_rectangle)) return op == stop;
        } else {
            target->Begin(true);
        }
        target->SetOpacity(255);
        target->SetFunction(kZtInkSrcCopy);
        bool stopped = false;
        for (const ZtMetaOp* child = group->first; child != nullptr && !stopped; child = child->next)
            stopped = ReplayOp(target, child, stop, region);
        target->End();
        return stopped || op == stop;
    }
    ApplyState(target, op);
    target->SetClip(visible);
    bool stroked = op->stroke != nullptr;
    switch (op->kind) {
    case kZtMetaOpLine: {
        const ZtMetaLineOp* line = static_cast<const ZtMetaLineOp*>(op);
        target->DrawLine(line->x1, line->y1, line->x2, line->y2);
        break;
    }
    case kZtMetaOpPolyline: {
        const ZtMetaPolylineOp* lines = static_cast<const ZtMetaPolylineOp*>(op);
        if (stroked)
            target->DrawLines(lines->points, lines->count, lines->closed);
        else
            target->FillPolygon(lines->points, lines->count);
        break;
    }
    case kZtMetaOpText: {
        const ZtMetaTextOp* text = static_cast<const ZtMetaTextOp*>(op);
        if (text->background != nullptr) target->SetBackground(&text->background->colour);
        target->DrawText(text->x, text->y, text->text, text->font, text->image, text->breaking,
                         text->direction);
        break;
    }
    case kZtMetaOpRectangle:
    case kZtMetaOpRoundRectangle:
    case kZtMetaOpArc: {
        const ZtMetaRectangleOp* shape = static_cast<const ZtMetaRectangleOp*>(op);
        bool inside = shape->inset != 0;
        if (op->kind == kZtMetaOpRectangle) {
            if (stroked)
                target->DrawRect(shape->rectangle, inside);
            else
                target->FillRect(shape->rectangle, inside);
        } else if (op->kind == kZtMetaOpRoundRectangle) {
            if (stroked)
                target->DrawRoundRect(shape->rectangle, shape->radius, inside);
            else
                target->FillRoundRect(shape->rectangle, shape->radius, inside);
        } else if (!stroked) {
            target->FillArc(shape->rectangle, shape->start, shape->extent, inside);
        } else if (shape->segment) {
            target->DrawSegment(shape->rectangle, shape->start, shape->extent, inside);
        } else {
            target->DrawArc(shape->rectangle, shape->start, shape->extent, inside);
        }
        break;
    }
    case kZtMetaOpImage: {
        const ZtMetaImageOp* image = static_cast<const ZtMetaImageOp*>(op);
        target->DrawImage(&image->description, image->sx, image->sy, image->width, image->height, image->dx,
                          image->dy);
        break;
    }
    case kZtMetaOpPicture: {
        const ZtMetaPictureOp* picture = static_cast<const ZtMetaPictureOp*>(op);
        target->DrawPicture(picture->data, picture->length, false, picture->bounds, picture->picture_clip);
        break;
    }
    case kZtMetaOpPath: {
        const ZtMetaPathOp* recorded = static_cast<const ZtMetaPathOp*>(op);
        ZtPath* path = ZtPathCreateFromData(recorded->commands, recorded->command_count, recorded->points,
                                            recorded->point_count);
        if (path == nullptr) break;
        if (stroked)
            target->DrawPath(path);
        else
            target->FillPath(path, recorded->even_odd);
        ZtPathRelease(path);
        break;
    }
    default:
        break;
    }
    return op == stop;
}

void ZtMetaContext::ReplayAll(ZtDrawingContext* target, const ZtRectangle& region)
{
    if (m_root == nullptr) return;
    for (const ZtMetaOp* op = m_root->first; op != nullptr; op = op->next)
        ReplayOp(target, op, nullptr, region);
}

void ZtMetaContext::Replay()
{
    if (m_root == nullptr) return;
    for (const ZtMetaOp* op = m_root->first; op != nullptr; op = op->next) {
        if (CanRenderOp(op)) {
            RenderOp(op);
            continue;
        }
        ZtRectangle bounds = op->clip;
        if (op->kind == kZtMetaOpGroup) {
            const ZtMetaGroupOp* group = static_cast<const ZtMetaGroupOp*>(op);
            if (group->effects != nullptr)
                bounds = ZtBitmapEffectsComputeClip(group->effects, group->effect_rectangle, op->clip);
        }
        if (IsEmpty(bounds)) continue;
        ZtGContextRef raster = nullptr;
        if (!BeginRasterization(bounds, raster)) continue;
        uint32_t spare = 0;
        {
            ZtGraphicsContext context(raster);
            spare = context.GetSpareState54();
            context.SetSpareState55(0);
            context.SetFunction(kZtInkSrcCopy);
            context.SetOpacity(255);
            for (const ZtMetaOp* under = m_root->first; under != nullptr; under = under->next)
                if (ReplayOp(&context, under, op, bounds)) break;
        }
        EndRasterization(spare);
    }
}
