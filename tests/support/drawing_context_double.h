// A drawing context that draws nothing and records the calls that say what was drawn where: the
// fills and outlines with their rectangles, the ink, opacity and foreground changes, and a mark for
// each object that drew itself through it. Objects under test draw into it until the engine's own
// drawing lands behind the same interface.
#pragma once

#include <string>
#include <vector>

#include "engine/graphics/render/drawing_context.h"

// Clip, ink and opacity are kept as last set and read back by their getters, so drawing code that
// notes a value, changes it and puts it back finds what it expects. The overrides with empty
// bodies add nothing to the log, so an expectation on the whole log lists only the calls that go
// through Record.
class ZtTestDrawingContext : public ZtDrawingContext
{
public:
    // Strings in call order. Nothing here empties the list, so a test that draws twice clears it
    // in between or sees both passes.
    std::vector<std::string> calls;

    // The numbers are x, y, width and height, not corners: "fill" with {10, 20, 30, 40} gives
    // "fill 10,20,30,40".
    static std::string Rect(const char* name, const ZtRectangle& r)
    {
        return std::string(name) + " " + std::to_string(r.x) + "," + std::to_string(r.y) + "," +
               std::to_string(r.width) + "," + std::to_string(r.height);
    }
    void Record(std::string call) { calls.push_back(std::move(call)); }

    void Begin(bool) override {}
    bool BeginWithEffects(const ZtBitmapEffects*, const ZtRectangle&) override { return false; }
    void End() override {}
    uint32_t GetType() override { return type; }
    bool TestCapability(uint32_t) override { return false; }
    void Flush() override {}
    void Save() override {}
    // Save and Restore keep no stack: an opacity set to 128 between them is still 128 afterwards.
    void Restore() override {}
    void ClipToRect(const ZtRectangle&) override {}
    // The clip is only remembered for GetClip. It cuts nothing off, so a fill outside it is still
    // recorded with its full rectangle.
    void SetClip(const ZtRectangle& rect) override { m_clip = rect; }
    ZtRectangle GetClip() override { return m_clip; }
    void ClearClip() override {}
    void SetOrigin(int16_t, int16_t) override {}
    void ClearOrigin() override {}
    void SetQuality(uint32_t) override {}
    // Recorded even when the ink is the one already set, so repeated calls show up as repeated
    // entries.
    void SetFunction(ZtInk ink) override
    {
        m_ink = ink;
        Record("ink " + std::to_string(ink));
    }
    ZtInk GetFunction() override { return m_ink; }
    void SetOpacity(uint8_t opacity) override
    {
        m_opacity = opacity;
        // to_string takes the byte as a number, so full opacity reads "opacity 255".
        Record("opacity " + std::to_string(opacity));
    }
    uint8_t GetOpacity() override { return m_opacity; }
    // The colour is read at once and must not be null. Channels are written in their 16-bit range,
    // so white is "foreground 65535,65535,65535".
    void SetForeground(const ZtColor* colour) override
    {
        Record("foreground " + std::to_string(colour->red) + "," + std::to_string(colour->green) + "," +
               std::to_string(colour->blue));
    }
    void SetBackground(const ZtColor*) override {}
    void SetDashes(uint16_t, const uint8_t*, uint16_t) override {}
    void SetFillStyle(int16_t, ZtPattern*, int16_t, int16_t) override {}
    // The same plain answer whatever SetFillStyle was given, so the outputs are always set.
    void GetFillStyle(int16_t& r_style, ZtPattern*& r_pattern, int16_t& r_x, int16_t& r_y) override
    {
        r_style = 0, r_pattern = nullptr, r_x = r_y = 0;
    }
    void SetLineAttributes(uint16_t, uint16_t, int16_t, int16_t) override {}
    void GetLineAttributes(uint16_t& r_width, uint16_t& r_style, int16_t& r_cap, int16_t& r_join) override
    {
        r_width = 1, r_style = 0, r_cap = r_join = 0;
    }
    void SetMiterLimit(double) override {}
    double GetMiterLimit() override { return 10; }
    void SetGradientFill(const ZtGradientFill*) override {}
    // Lines, like the polygons, arcs, paths and images below, leave only their kind: a test can
    // count them and check their order, but not where they went.
    void DrawLine(int16_t, int16_t, int16_t, int16_t) override { Record("line"); }
    void DrawLines(const ZtPoint*, uint16_t, bool) override { Record("lines"); }
    void DrawSegments(const int16_t*, uint16_t) override { Record("segments"); }
    // Whole strings and substrings both leave "text", so the log does not tell which of the two
    // calls was made.
    void DrawText(float, int16_t, ZtStringRef, ZtFont*, bool, uint32_t, uint32_t) override { Record("text"); }
    void DrawTextSubstring(float, int16_t, ZtStringRef, uint32_t, uint32_t, ZtFont*, bool, uint32_t,
                           uint32_t) override
    {
        Record("text");
    }
    void DrawRect(const ZtRectangle& rect, bool) override { Record(Rect("outline", rect)); }
    void FillRect(const ZtRectangle& rect, bool) override { Record(Rect("fill", rect)); }
    void FillRects(const ZtRectangle*, uint16_t) override { Record("fills"); }
    void FillPolygon(const ZtPoint*, uint16_t) override { Record("polygon"); }
    // The corner radius is dropped; only the rectangle is compared.
    void DrawRoundRect(const ZtRectangle& rect, uint16_t, bool) override { Record(Rect("round", rect)); }
    void FillRoundRect(const ZtRectangle& rect, uint16_t, bool) override { Record(Rect("fill round", rect)); }
    void DrawArc(const ZtRectangle&, uint16_t, uint16_t, bool) override { Record("arc"); }
    void DrawSegment(const ZtRectangle&, uint16_t, uint16_t, bool) override { Record("segment"); }
    void FillArc(const ZtRectangle&, uint16_t, uint16_t, bool) override { Record("fill arc"); }
    void DrawPath(const ZtPath*) override { Record("path"); }
    void FillPath(const ZtPath*, bool) override { Record("fill path"); }
    void DrawPicture(const void*, uint32_t, bool, const ZtRectangle&, const ZtRectangle&) override
    {
        Record("picture");
    }
    void PlatformHook47(const uint32_t*) override {}
    void DrawImage(const ZtImageDescriptor*, int16_t, int16_t, uint16_t, uint16_t, int16_t, int16_t) override
    {
        Record("image");
    }
    void DrawLink(ZtStringRef, const ZtRectangle&) override {}
    void PlatformHook50(void*, uint16_t, uint16_t) override {}
    bool DrawTheme(uint32_t, const ZtThemeWidgetInfo*) override { return false; }
    bool LockGContext(ZtGContextRef&) override { return false; }
    void UnlockGContext(ZtGContextRef) override {}
    uint32_t GetSpareState54() override { return 0; }
    void SetSpareState55(uint32_t) override {}
    uint32_t GetDepth() override { return 32; }
    // The colours point into this context, so they are valid only as long as it lives.
    const ZtColor* GetBlack() override { return &m_black; }
    const ZtColor* GetWhite() override { return &m_white; }
    const ZtColor* GetGray() override { return &m_gray; }
    // White whatever SetBackground was given.
    const ZtColor* GetBackground() override { return &m_white; }

    // What GetType answers (2 for a context the border is not drawn on).
    uint32_t type = 0;

private:
    ZtRectangle m_clip = {0, 0, 0, 0};
    ZtInk m_ink = 3;
    uint8_t m_opacity = 255;
    ZtColor m_black = {0, 0, 0};
    ZtColor m_white = {0xFFFF, 0xFFFF, 0xFFFF};
    ZtColor m_gray = {0x8080, 0x8080, 0x8080};
};
