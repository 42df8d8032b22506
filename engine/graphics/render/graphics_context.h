// The graphics context: the drawing context over a graphics-layer context, translating inks, fill
// and line styles, the classic shapes with their half-pixel and inset rules, command paths, images
// with density and nine-slice centres into graphics-layer calls. The offscreen context is the same
// drawing for object snapshots.
#pragma once

#include <cstdint>

#include "engine/graphics/render/drawing_context.h"

class ZtGraphicsContext : public ZtDrawingContext
{
public:
    // Over a new width × height raster, with or without alpha; its pixels are not cleared.
    ZtGraphicsContext(uint32_t width, uint32_t height, bool has_alpha);
    // Over the caller's 32-bit pixels, which the caller keeps alive.
    ZtGraphicsContext(uint32_t width, uint32_t height, uint32_t stride, void* pixels, bool has_alpha);
    // Over an existing context, which is retained.
    explicit ZtGraphicsContext(ZtGContextRef context);
    ~ZtGraphicsContext() override;

    // The wrapped context, without a reference; nil when none could be made.
    ZtGContextRef GetGContext() const { return m_gcontext; }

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

protected:
    // Releases the pattern, the context and the dashes; safe to run twice.
    void Finalize();

private:
    ZtGraphicsContext(const ZtGraphicsContext&) = delete;
    ZtGraphicsContext& operator=(const ZtGraphicsContext&) = delete;

    void Initialize(ZtGContextRef context);
    // The rectangle as floats, each side moved in by the stroke or fill inset.
    ZtGRectangle InsetForStroke(const ZtRectangle& rect, bool inside) const;
    ZtGRectangle InsetForFill(const ZtRectangle& rect, bool inside) const;
    void InstallDashes();

    ZtGContextRef m_gcontext = nullptr;
    ZtColor m_background = {0, 0, 0};
    ZtInk m_ink = kZtInkSrcCopy;
    uint8_t m_opacity = 255;
    int16_t m_pattern_x = 0, m_pattern_y = 0;
    ZtPattern* m_pattern = nullptr;
    int16_t m_fill_style = kZtFillStyleSolid;
    uint16_t m_line_width = 0;
    uint16_t m_line_style = kZtLineStyleSolid;
    int16_t m_cap = kZtCapButt;
    int16_t m_join = kZtJoinBevel;
    double m_miter_limit = 0;
    float m_dash_offset = 0;
    float* m_dash_lengths = nullptr;
    uint32_t m_dash_count = 0;
    bool m_force_antialias = false;
};

// An object snapshot's context: a graphics context that answers type 1.
class ZtOffscreenContext : public ZtGraphicsContext
{
public:
    using ZtGraphicsContext::ZtGraphicsContext;
    ~ZtOffscreenContext() override;

    uint32_t GetType() override;
};

// The layer blend mode that draws with the ink: legacy raster inks on the layer's ink modes, blend
// inks on the matching compositing modes, anything unknown as source over.
ZtGBlendMode ZtGraphicsContextInkToBlendMode(ZtInk ink);

// A new path of the graphics layer with the commands and fixed-point points of `path`; false when
// memory runs out.
bool ZtPathToGPath(const ZtPath* path, ZtGPathRef& r_path);
