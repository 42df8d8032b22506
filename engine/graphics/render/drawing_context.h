// The drawing context interface: the one abstract surface through which every card, group, control,
// field, widget, layer callback, visual effect, snapshot and printout draws, in the engine's classic
// vocabulary of 16-bit rectangles and points, inks, fill styles, 8-bit opacity and dash bytes. The
// graphics context implements it over a graphics-layer context, the printing code by recording.
#pragma once

#include <cstdint>

#include "engine/core/colour.h"
#include "engine/core/geometry_types.h"
#include "engine/graphics/layer/context.h"
#include "foundation/include/zt_value.h"

struct ZtBitmapEffects;
struct ZtFont;
struct ZtGradientFill;
struct ZtPath;
struct ZtPattern;
struct ZtThemeWidgetInfo;

// An object's ink: 0-25 the legacy raster-operation inks, 26-49 the blend inks.
typedef uint8_t ZtInk;

enum : ZtInk
{
    kZtInkClear = 0,
    kZtInkSrcCopy = 3,
    kZtInkSrcBic = 16,
    kZtInkNotSrcBic = 17,
    kZtInkBlendClear = 26,
    kZtInkBlendSrcOver = 29,
    kZtInkBlendSoftLight = 47,
    kZtInkBlendExclusion = 49,
};

// What GetType answers.
enum : uint32_t
{
    kZtDrawingContextTypeRaster = 0,    // on screen or into a bitmap
    kZtDrawingContextTypeOffscreen = 1, // an object snapshot
    kZtDrawingContextTypePrinter = 2,   // recording for a printer
};

enum : uint32_t
{
    kZtQualityAntialiased = 1, // any other quality draws without antialiasing
};

enum : int16_t
{
    kZtFillStyleSolid = 0,
    kZtFillStylePattern = 1, // the pattern's image tiled from the pattern origin; solid without one
    kZtFillStyleStippled = 2,
    kZtFillStyleOpaqueStippled = 3,
};

enum : uint16_t
{
    kZtLineStyleSolid = 0,
    kZtLineStyleDashed = 1, // other styles leave the dashing as it is
};

// Caps and joins of SetLineAttributes; a cap of 0 and a join above 2 leave them as they are.
enum : int16_t
{
    kZtCapButt = 1,
    kZtCapRound = 2,
    kZtCapSquare = 3,
    kZtCapFlagMask = 4 | 8, // flag bits that callers pass with the cap; they are cleared before use
    kZtJoinRound = 0,
    kZtJoinMiter = 1,
    kZtJoinBevel = 2,
};

enum : uint8_t
{
    kZtImageDescriptorHasTransform = 1 << 0,
    kZtImageDescriptorHasCentre = 1 << 1,
};

// Kinds of encoded data a descriptor may carry beside its pixels.
enum : uint32_t
{
    kZtImageDataNone = 0,
    kZtImageDataPNG = 1,
    kZtImageDataGIF = 2,
    kZtImageDataJPEG = 3,
};

// One image for DrawImage, filled by the caller; a recording context copies it whole.
struct ZtImageDescriptor
{
    uint8_t flags;
    ZtGAffineTransform transform; // acts about the image origin (kZtImageDescriptorHasTransform)
    ZtGRectangle centre;          // nine-slice centre in image pixels (kZtImageDescriptorHasCentre)
    uint32_t filter;              // ZtGImageFilter
    float x_scale;                // image pixels per drawn pixel (density); 0 means 1
    float y_scale;
    ZtGImageRef image; // borrowed for the call
    // The representation's encoded bytes, for contexts that can embed them; screens ignore them.
    uint32_t data_kind;
    const void* data;
    uint32_t data_size;
};

class ZtDrawingContext
{
public:
    virtual ~ZtDrawingContext() = default;

    // Layers, composited at End with the ink and opacity current when they began; `group` asks for a
    // real layer even where ink and opacity would not need one.
    virtual void Begin(bool group) = 0;
    // A layer for a shape drawn inside `rect`, composited through the effects.
    virtual bool BeginWithEffects(const ZtBitmapEffects* effects, const ZtRectangle& rect) = 0;
    virtual void End() = 0;

    virtual uint32_t GetType() = 0;
    virtual bool TestCapability(uint32_t capability) = 0;
    virtual void Flush() = 0;

    virtual void Save() = 0;
    virtual void Restore() = 0;

    virtual void ClipToRect(const ZtRectangle& rect) = 0;
    virtual void SetClip(const ZtRectangle& rect) = 0;
    virtual ZtRectangle GetClip() = 0;
    virtual void ClearClip() = 0;
    virtual void SetOrigin(int16_t x, int16_t y) = 0;
    virtual void ClearOrigin() = 0;
    virtual void SetQuality(uint32_t quality) = 0;

    virtual void SetFunction(ZtInk ink) = 0;
    virtual ZtInk GetFunction() = 0;
    virtual void SetOpacity(uint8_t opacity) = 0;
    virtual uint8_t GetOpacity() = 0;
    virtual void SetForeground(const ZtColor* colour) = 0;
    virtual void SetBackground(const ZtColor* colour) = 0;
    virtual void SetDashes(uint16_t offset, const uint8_t* lengths, uint16_t count) = 0;
    virtual void SetFillStyle(int16_t style, ZtPattern* pattern, int16_t x, int16_t y) = 0;
    virtual void GetFillStyle(int16_t& r_style, ZtPattern*& r_pattern, int16_t& r_x, int16_t& r_y) = 0;
    virtual void SetLineAttributes(uint16_t width, uint16_t style, int16_t cap, int16_t join) = 0;
    virtual void GetLineAttributes(uint16_t& r_width, uint16_t& r_style, int16_t& r_cap, int16_t& r_join) = 0;
    virtual void SetMiterLimit(double limit) = 0;
    virtual double GetMiterLimit() = 0;
    virtual void SetGradientFill(const ZtGradientFill* gradient) = 0;

    virtual void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) = 0;
    virtual void DrawLines(const ZtPoint* points, uint16_t count, bool closed) = 0;
    // `segments` holds `count` quadruples x1, y1, x2, y2.
    virtual void DrawSegments(const int16_t* segments, uint16_t count) = 0;
    virtual void DrawText(float x, int16_t y, ZtStringRef text, ZtFont* font, bool image, uint32_t breaking,
                          uint32_t direction) = 0;
    virtual void DrawTextSubstring(float x, int16_t y, ZtStringRef text, uint32_t start, uint32_t length,
                                   ZtFont* font, bool image, uint32_t breaking, uint32_t direction) = 0;
    virtual void DrawRect(const ZtRectangle& rect, bool inside) = 0;
    virtual void FillRect(const ZtRectangle& rect, bool inside) = 0;
    virtual void FillRects(const ZtRectangle* rects, uint16_t count) = 0;
    virtual void FillPolygon(const ZtPoint* points, uint16_t count) = 0;
    virtual void DrawRoundRect(const ZtRectangle& rect, uint16_t radius, bool inside) = 0;
    virtual void FillRoundRect(const ZtRectangle& rect, uint16_t radius, bool inside) = 0;
    // Angles in degrees counter-clockwise from 3 o'clock.
    virtual void DrawArc(const ZtRectangle& rect, uint16_t start, uint16_t extent, bool inside) = 0;
    virtual void DrawSegment(const ZtRectangle& rect, uint16_t start, uint16_t extent, bool inside) = 0;
    virtual void FillArc(const ZtRectangle& rect, uint16_t start, uint16_t extent, bool inside) = 0;
    virtual void DrawPath(const ZtPath* path) = 0;
    virtual void FillPath(const ZtPath* path, bool even_odd) = 0;
    // Recorded metafile data; `copy` asks the receiver to keep its own copy of the bytes.
    virtual void DrawPicture(const void* bytes, uint32_t length, bool copy, const ZtRectangle& bounds,
                             const ZtRectangle& clip) = 0;
    // Reserved: 21 words that no context uses.
    virtual void PlatformHook47(const uint32_t* words) = 0;
    // Draws (sx, sy, width, height) of the image so that (sx, sy) lands on (dx, dy).
    virtual void DrawImage(const ZtImageDescriptor* image, int16_t sx, int16_t sy, uint16_t width,
                           uint16_t height, int16_t dx, int16_t dy) = 0;
    // Marks a hyperlink area for printers.
    virtual void DrawLink(ZtStringRef link, const ZtRectangle& rect) = 0;
    // Reserved: the stack snapshot passes the window-shape object; no context uses it.
    virtual void PlatformHook50(void* object, uint16_t first, uint16_t second) = 0;
    virtual bool DrawTheme(uint32_t kind, const ZtThemeWidgetInfo* info) = 0;

    // Direct access to the graphics-layer context between Lock and Unlock.
    virtual bool LockGContext(ZtGContextRef& r_context) = 0;
    virtual void UnlockGContext(ZtGContextRef context) = 0;

    // A word that replayers of recorded groups save and restore; 0 in the engine's contexts.
    virtual uint32_t GetSpareState54() = 0;
    virtual void SetSpareState55(uint32_t state) = 0;

    virtual uint32_t GetDepth() = 0;
    // The screen's colour entries.
    virtual const ZtColor* GetBlack() = 0;
    virtual const ZtColor* GetWhite() = 0;
    virtual const ZtColor* GetGray() = 0;
    virtual const ZtColor* GetBackground() = 0;
};
