// The laid-out form of a paragraph: lines that hold its blocks and segments, the stretches of a
// line between tabs, each placed at a tab stop with its tab alignment. Lines and segments live from
// one layout of their paragraph to the next change of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "engine/core/ring.h"
#include "foundation/include/zt_foundation.h"

class ZtBlock;
class ZtDrawingContext;
class ZtLine;
class ZtParagraph;
struct ZtFont;

// How layout measures text. The engine measures through the fonts of the graphics layer; a test can
// put a measurer of fixed metrics in its place.
struct ZtTextMeasurer
{
    // The advance of [start, start + length) of `text` in `font`.
    float (*measure)(ZtFont* font, ZtStringRef text, uint32_t start, uint32_t length);
    float (*ascent)(ZtFont* font);
    float (*descent)(ZtFont* font);
    float (*leading)(ZtFont* font);
};
// Installs `measurer` (null: the graphics layer's) and answers the one it replaces.
const ZtTextMeasurer* ZtTextSetMeasurer(const ZtTextMeasurer* measurer);
const ZtTextMeasurer& ZtTextGetMeasurer();

// Whether a line may break between the code points `previous` and `current`: before a run of white
// space, and between characters of the scripts written without spaces unless one of them forbids it.
bool ZtTextCanBreakBetween(ZtCodepoint current, ZtCodepoint previous);

// Tab alignments of segments.
enum : uint8_t
{
    kZtTabAlignLeft = 0,
    kZtTabAlignCenter = 1,
    kZtTabAlignRight = 2,
    kZtTabAlignJustify = 3,
};

class ZtSegment : public ZtDLList
{
public:
    explicit ZtSegment(ZtLine* line) : m_line(line) {}
    // A segment of the same line, alignment and padding, without blocks.
    ZtSegment(const ZtSegment& source);
    ZtSegment& operator=(const ZtSegment&) = delete;
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* segment) noexcept;

    ZtLine* GetLine() const { return m_line; }
    void SetLine(ZtLine* line) { m_line = line; }
    ZtBlock* GetFirstBlock() const { return m_first_block; }
    ZtBlock* GetLastBlock() const { return m_last_block; }
    ZtBlock* GetFirstVisualBlock() const { return m_first_visual; }
    ZtBlock* GetLastVisualBlock() const { return m_last_visual; }
    // Takes the blocks from `first` to `last` and points them at this segment; the width is measured
    // again when next asked.
    void SetBlocks(ZtBlock* first, ZtBlock* last);
    int16_t GetLeft() const { return m_left; }
    int16_t GetRight() const { return m_right; }
    void SetExtent(int16_t left, int16_t right)
    {
        m_left = left;
        m_right = right;
    }
    uint16_t GetPadding() const { return m_padding; }
    void SetPadding(uint16_t padding) { m_padding = padding; }
    uint8_t GetAlignment() const { return m_alignment; }
    void SetAlignment(uint8_t alignment) { m_alignment = alignment; }

    // The sum of the widths of its runs (cached).
    float GetWidth();
    void ClearWidth() { m_width = 0; }
    // Fits the segment into `available`: null when no break is needed, else the new line that takes
    // the text after the break (null also when memory runs out; the line then ends here).
    ZtLine* Fit(float available, bool& r_out_of_memory);
    // The x of the content's left and right ends, from the line's origin.
    float GetContentStart();
    float GetContentEnd();
    // Orders the runs visually, gives each its x, and adds their metrics to the line.
    void ResolveVisualOrder();
    // Whether the segment's text ends with a tab.
    bool EndsWithTab() const;
    // Draws the runs from the content start (line origin `x`) on `baseline`, the selected text
    // [selection_start, selection_end) in the selection's colour, and the dashed line under flagged
    // runs (paragraph_draw.cpp).
    void Draw(ZtDrawingContext* context, int32_t x, int32_t baseline, uint32_t selection_start,
              uint32_t selection_end, uint16_t style);

private:
    ZtLine* m_line;
    ZtBlock* m_first_block = nullptr;
    ZtBlock* m_last_block = nullptr;
    ZtBlock* m_first_visual = nullptr;
    ZtBlock* m_last_visual = nullptr;
    int16_t m_left = 0;
    int16_t m_right = 0;
    float m_width = 0;
    uint16_t m_padding = 0;
    uint8_t m_alignment = kZtTabAlignLeft;
};

class ZtLine : public ZtDLList
{
public:
    explicit ZtLine(ZtParagraph* paragraph) : m_paragraph(paragraph) {}
    // Every field but the ring links.
    ZtLine(const ZtLine& source);
    ZtLine& operator=(const ZtLine&) = delete;
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* line) noexcept;

    ZtParagraph* GetParagraph() const { return m_paragraph; }
    ZtBlock* GetFirstBlock() const { return m_first_block; }
    ZtBlock* GetLastBlock() const { return m_last_block; }
    ZtSegment* GetFirstSegment() const { return m_first_segment; }
    ZtSegment* GetLastSegment() const { return m_last_segment; }

    // Takes every block from `first` to the paragraph's last and cuts them into segments; unless
    // `defer_order`, the segments are ordered visually at once. False when memory runs out.
    bool Build(ZtBlock* first, bool defer_order);
    bool SplitIntoSegments();
    // Places the segments at their tab stops and, with `wrap`, breaks the line to `width`: the new
    // line after the break, or null.
    ZtLine* Fit(bool wrap, float width, bool& r_out_of_memory);
    // Makes this line (a copy of the line it continues) start at `segment`, ending at `last`.
    void ContinueFrom(ZtSegment* segment, ZtSegment* last);
    // The left edge of segment `number` for a line that has reached `x`.
    int32_t GetTabStop(uint32_t number, int32_t x) const;
    uint8_t GetTabAlignment(uint32_t number) const;
    void AccumulateMetrics(ZtBlock* block);
    // The line's text: its first block's index and the length up to its last block's end.
    void GetRange(uint32_t& r_start, uint32_t& r_length) const;
    // The x of `index` from the line's origin; with `prefer_following` an index between two blocks
    // belongs to the following one.
    float GetXOfIndex(uint32_t index, bool prefer_following);
    // The index under `x` (from the line's origin).
    uint32_t GetIndexAtX(float x, bool leading_edge, bool affinity);
    // The width rounded up.
    int32_t GetWidth() const;
    float GetWidthFloat() const { return m_width; }
    void SetWidth(float width) { m_width = width; }
    float GetHeight() const { return m_ascent + m_descent + m_leading; }
    float GetAscent() const { return m_ascent; }
    float GetDescent() const { return m_descent; }
    float GetLeading() const { return m_leading; }
    int16_t GetAlignmentOffset() const { return m_alignment_offset; }
    void MarkForRedraw() { m_redraw_width = m_width > 1 ? m_width : 1; }
    void ClearRedraw() { m_redraw_width = 0; }
    float GetRedrawWidth() const { return m_redraw_width; }
    void TakeRedrawWidth(const ZtLine& old) { m_redraw_width = m_width > old.m_width ? m_width : old.m_width; }
    // Each segment draws at the line's origin `x` (paragraph_draw.cpp).
    void Draw(ZtDrawingContext* context, int32_t x, int32_t baseline, uint32_t selection_start,
              uint32_t selection_end, uint16_t style);

private:
    friend class ZtSegment;

    ZtParagraph* m_paragraph;
    ZtBlock* m_first_block = nullptr;
    ZtBlock* m_last_block = nullptr;
    ZtSegment* m_first_segment = nullptr;
    ZtSegment* m_last_segment = nullptr;
    float m_width = 0;
    float m_redraw_width = 0;
    float m_ascent = 0;
    float m_descent = 0;
    float m_leading = 0;
    int16_t m_alignment_offset = 0;
};
