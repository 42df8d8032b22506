// The recording context of printing: cards draw into it as they draw on screen, every call becomes
// a record of a display list, and the device replays the list onto the page, drawing itself what it
// can and rasterising the rest together with what lies beneath it.
#pragma once

#include <cstdint>

#include "engine/graphics/render/drawing_context.h"

struct ZtMetaStrokeRecord
{
    uint16_t style;
    uint16_t width;
    int16_t cap;
    int16_t join;
    uint8_t* dashes;
    uint16_t dash_count;
    uint16_t dash_offset;
    double miter_limit;
};

struct ZtMetaFillRecord
{
    int16_t style;
    ZtColor colour;
    ZtPattern* pattern; // retained
    int16_t x, y;
    const ZtGradientFill* gradient;
    ZtMetaFillRecord* next;
};

enum : uint32_t
{
    kZtMetaOpLine = 1,
    kZtMetaOpPolyline = 2,
    kZtMetaOpText = 3,
    kZtMetaOpRectangle = 4,
    kZtMetaOpRoundRectangle = 5,
    kZtMetaOpArc = 6,
    kZtMetaOpImage = 7,
    kZtMetaOpPicture = 8,
    kZtMetaOpTheme = 10,
    kZtMetaOpGroup = 11,
    kZtMetaOpLink = 12,
    kZtMetaOpPath = 13,
};

// The head of every record; `stroke` is set for outlines, `fill` for outlines and filled shapes.
struct ZtMetaOp
{
    uint32_t kind;
    ZtMetaOp* next;
    ZtMetaOp* previous;
    ZtRectangle clip;
    ZtMetaStrokeRecord* stroke;
    ZtMetaFillRecord* fill;
};

struct ZtMetaLineOp : ZtMetaOp
{
    int16_t x1, y1, x2, y2;
};

struct ZtMetaPolylineOp : ZtMetaOp
{
    ZtPoint* points;
    uint16_t count;
    bool closed;
};

struct ZtMetaTextOp : ZtMetaOp
{
    ZtMetaFillRecord* background;
    ZtFont* font;
    float x;
    int16_t y;
    ZtStringRef text; // retained
    bool image;
    uint32_t breaking;
    uint32_t direction;
    ZtMetaTextOp* next_text;
};

struct ZtMetaRectangleOp : ZtMetaOp
{
    ZtRectangle rectangle;
    uint16_t radius;
    uint16_t start, extent; // arcs
    bool segment;
    uint16_t inset;
};

struct ZtMetaImageOp : ZtMetaOp
{
    ZtImageDescriptor description; // its image retained, its encoded bytes not kept
    int16_t sx, sy;
    uint16_t width, height;
    int16_t dx, dy;
    ZtMetaImageOp* next_image;
};

struct ZtMetaPictureOp : ZtMetaOp
{
    const void* data;
    uint32_t length;
    ZtRectangle bounds;
    ZtRectangle picture_clip;
};

struct ZtMetaGroupOp : ZtMetaOp
{
    ZtMetaOp* first;
    ZtMetaOp* last;
    uint8_t opacity;
    ZtInk function;
    const ZtBitmapEffects* effects;
    ZtRectangle effect_rectangle;
};

struct ZtMetaLinkOp : ZtMetaOp
{
    ZtStringRef target; // retained
    ZtRectangle rectangle;
    ZtMetaLinkOp* next_link;
};

struct ZtMetaPathOp : ZtMetaOp
{
    uint32_t command_count;
    uint8_t* commands;
    uint32_t point_count;
    int32_t* points;
    bool even_odd;
};

class ZtMetaContext : public ZtDrawingContext
{
public:
    // Records what is drawn inside `rectangle`.
    explicit ZtMetaContext(const ZtRectangle& rectangle);
    ~ZtMetaContext() override;
    ZtMetaContext(const ZtMetaContext&) = delete;
    ZtMetaContext& operator=(const ZtMetaContext&) = delete;

    // ---- What each device implements.
    virtual bool CanRenderOp(const ZtMetaOp* op) = 0;
    virtual void RenderOp(const ZtMetaOp* op) = 0;
    // A graphics-layer context over a raster for `rectangle`, kept by the device; the caller replays
    // into it, then EndRasterization places the raster and releases the context.
    virtual bool BeginRasterization(const ZtRectangle& rectangle, ZtGContextRef& r_context) = 0;
    virtual void EndRasterization(uint32_t spare_state) = 0;

    // Replays the whole list onto the device: records the device can draw go to RenderOp, every
    // other one is rasterised with what lies beneath it.
    void Replay();
    // Draws `op` (a group with its children) onto `target`, limited to `region`; true when `op` or a
    // child is `stop`.
    static bool ReplayOp(ZtDrawingContext* target, const ZtMetaOp* op, const ZtMetaOp* stop,
                         const ZtRectangle& region);
    // Replays every record onto `target`, limited to `region`.
    void ReplayAll(ZtDrawingContext* target, const ZtRectangle& region);
    const ZtMetaGroupOp* GetRoot() const { return m_root; }

    void Begin(bool group) override;
    bool BeginWithEffects(const ZtBitmapEffects* effects, const ZtRectangle& rect) override;
    void End() override;
    uint32_t GetType() override;
    bool TestCapability(uint32_t capability) override;
    void Flush() override;
    void Save() override;
    void Restore() override;
    void ClipToRect(const ZtRectangle& rect) override;
    void SetClip(const ZtRectangle& rect) override;
    ZtRectangle GetClip() override;
    void ClearClip() override;
    void SetOrigin(int16_t x, int16_t y) override;
    void ClearOrigin() override;
    void SetQuality(uint32_t quality) override;
    void SetFunction(ZtInk ink) override;
    ZtInk GetFunction() override;
    void SetOpacity(uint8_t opacity) override;
    uint8_t GetOpacity() override;
    void SetForeground(const ZtColor* colour) override;
    void SetBackground(const ZtColor* colour) override;
    void SetDashes(uint16_t offset, const uint8_t* lengths, uint16_t count) override;
    void SetFillStyle(int16_t style, ZtPattern* pattern, int16_t x, int16_t y) override;
    void GetFillStyle(int16_t& r_style, ZtPattern*& r_pattern, int16_t& r_x, int16_t& r_y) override;
    void SetLineAttributes(uint16_t width, uint16_t style, int16_t cap, int16_t join) override;
    void GetLineAttributes(uint16_t& r_width, uint16_t& r_style, int16_t& r_cap, int16_t& r_join) override;
    void SetMiterLimit(double limit) override;
    double GetMiterLimit() override;
    void SetGradientFill(const ZtGradientFill* gradient) override;
    void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) override;
    void DrawLines(const ZtPoint* points, uint16_t count, bool closed) override;
    void DrawSegments(const int16_t* segments, uint16_t count) override;
    void DrawText(float x, int16_t y, ZtStringRef text, ZtFont* font, bool image, uint32_t breaking,
                  uint32_t direction) override;
    void DrawTextSubstring(float x, int16_t y, ZtStringRef text, uint32_t start, uint32_t length,
                           ZtFont* font, bool image, uint32_t breaking, uint32_t direction) override;
    void DrawRect(const ZtRectangle& rect, bool inside) override;
    void FillRect(const ZtRectangle& rect, bool inside) override;
    void FillRects(const ZtRectangle* rects, uint16_t count) override;
    void FillPolygon(const ZtPoint* points, uint16_t count) override;
    void DrawRoundRect(const ZtRectangle& rect, uint16_t radius, bool inside) override;
    void FillRoundRect(const ZtRectangle& rect, uint16_t radius, bool inside) override;
    void DrawArc(const ZtRectangle& rect, uint16_t start, uint16_t extent, bool inside) override;
    void DrawSegment(const ZtRectangle& rect, uint16_t start, uint16_t extent, bool inside) override;
    void FillArc(const ZtRectangle& rect, uint16_t start, uint16_t extent, bool inside) override;
    void DrawPath(const ZtPath* path) override;
    void FillPath(const ZtPath* path, bool even_odd) override;
    void DrawPicture(const void* bytes, uint32_t length, bool copy, const ZtRectangle& bounds,
                     const ZtRectangle& clip) override;
    void PlatformHook47(const uint32_t* words) override;
    void DrawImage(const ZtImageDescriptor* image, int16_t sx, int16_t sy, uint16_t width, uint16_t height,
                   int16_t dx, int16_t dy) override;
    void DrawLink(ZtStringRef link, const ZtRectangle& rect) override;
    void PlatformHook50(void* object, uint16_t first, uint16_t second) override;
    bool DrawTheme(uint32_t kind, const ZtThemeWidgetInfo* info) override;
    bool LockGContext(ZtGContextRef& r_context) override;
    void UnlockGContext(ZtGContextRef context) override;
    uint32_t GetSpareState54() override;
    void SetSpareState55(uint32_t state) override;
    uint32_t GetDepth() override;
    const ZtColor* GetBlack() override;
    const ZtColor* GetWhite() override;
    const ZtColor* GetGray() override;
    const ZtColor* GetBackground() override;

private:
    struct ZtMetaLayer
    {
        ZtMetaLayer* previous;
        uint32_t merge_count;
        ZtMetaGroupOp* group;
    };
    // One block of the record arena, chained to the blocks filled before it.
    struct ZtMetaArena
    {
        ZtMetaArena* previous;
        uint8_t* next_free;
        uint32_t left;
    };

    void* Allocate(uint32_t size);
    template <typename T> T* NewOp(uint32_t kind, bool stroked, bool filled);
    void Append(ZtMetaOp* op);
    ZtMetaStrokeRecord* StrokeForChange();
    ZtMetaFillRecord* FillForChange(bool background);
    void OpenGroup(bool force, const ZtBitmapEffects* effects, const ZtRectangle* rect);
    void AddRectangle(uint32_t kind, const ZtRectangle& rect, bool stroked, uint16_t radius, uint16_t start,
                      uint16_t extent, bool segment, bool inside);
    void AddText(float x, int16_t y, ZtStringRef text, ZtFont* font, bool image, uint32_t breaking,
                 uint32_t direction);

    ZtInk m_function = kZtInkSrcCopy;
    uint8_t m_opacity = 255;
    ZtRectangle m_clip;
    ZtMetaStrokeRecord* m_stroke = nullptr;
    ZtMetaFillRecord* m_fill = nullptr;
    ZtMetaFillRecord* m_background = nullptr;
    bool m_stroke_in_use = false;
    bool m_fill_in_use = false;
    bool m_background_in_use = false;
    ZtMetaImageOp* m_images = nullptr;
    ZtMetaFillRecord* m_fills = nullptr;
    ZtMetaFillRecord* m_backgrounds = nullptr;
    ZtMetaTextOp* m_texts = nullptr;
    ZtMetaLinkOp* m_links = nullptr;
    ZtMetaLayer* m_layers = nullptr;
    ZtMetaGroupOp* m_root = nullptr;
    ZtRectangle* m_clips = nullptr;
    uint32_t m_clip_capacity = 0;
    uint32_t m_clip_count = 0;
    ZtMetaArena* m_arena = nullptr;
    ZtRectangle m_lock_clip = {0, 0, 0, 0};
};
