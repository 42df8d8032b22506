// Paragraphs of field text: each holds its text and a ring of blocks (runs of text sharing one
// style) and takes, in field-wide indexes, the length of its text plus one position for the break
// that ends it. This holds the part that field-wide index arithmetic uses; the field and text engine
// completes it with layout, styles and editing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>

#include "engine/core/colour.h"
#include "engine/core/geometry_types.h"
#include "engine/core/ring.h"
#include "foundation/include/zt_foundation.h"

class ZtExecContext;
class ZtField;
class ZtImage;
class ZtLine;
class ZtParagraph;
class ZtSegment;
class ZtDrawingContext;
class ZtSystemFileHandle;
struct ZtFieldCharacterStyle;
struct ZtFieldParagraphStyle;
struct ZtFont;

// The character classes the text engine breaks, measures and searches by.
// The Unicode white-space property.
inline bool ZtTextIsWhiteSpace(ZtCodepoint codepoint)
{
    return ZtUnicodeIsWhitespace(codepoint);
}
// A vertical tab or U+2028: ends a line inside a paragraph and is neither measured nor drawn.
inline bool ZtTextIsLineSeparator(ZtCodepoint codepoint)
{
    return codepoint == 11 || codepoint == 0x2028;
}
// A line feed or U+2029: ends a paragraph.
inline bool ZtTextIsParagraphSeparator(ZtCodepoint codepoint)
{
    return codepoint == 10 || codepoint == 0x2029;
}
// The Unicode punctuation categories.
inline bool ZtTextIsPunctuation(ZtCodepoint codepoint)
{
    return ZtUnicodeIsPunctuation(codepoint);
}

// A run of the paragraph's text, from `index` for `size` code units, with one style.
class ZtBlock : public ZtDLList
{
public:
    ZtBlock(ZtParagraph* paragraph, uint32_t index, uint32_t size)
        : m_paragraph(paragraph), m_index(index), m_size(size)
    {}
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block) noexcept;

    // A copy of the run's span and attributes, in no list.
    ZtBlock(const ZtBlock& source);
    ZtBlock& operator=(const ZtBlock&) = delete;
    ~ZtBlock() override;

    ZtParagraph* GetParagraph() const { return m_paragraph; }
    uint32_t GetIndex() const { return m_index; }
    uint32_t GetSize() const { return m_size; }
    void GetRange(uint32_t& r_index, uint32_t& r_size) const
    {
        r_index = m_index;
        r_size = m_size;
    }
    // Places the run on its paragraph's text. An image run that becomes empty turns back into a
    // plain run: it drops every attribute, not only its image.
    void SetRange(uint32_t index, uint32_t size);
    // Moves the run's start and changes its length by the deltas, as SetRange does.
    void MoveRange(int32_t delta_index, int32_t delta_size);
    // The code point at `offset` from the run's start (both units of a surrogate pair joined).
    ZtCodepoint GetCodepointAt(uint32_t offset) const;

    // The run's flagged mark (spelling and the like), its visited link mark and the mark of a link
    // the mouse is down on. None of them is stored.
    enum : uint32_t
    {
        kFlagged = 0x1,
        kVisited = 0x2,
        kLinkPressed = 0x4,
    };
    bool GetFlagged() const { return (m_flags & kFlagged) != 0; }
    void SetFlagged(bool on) { m_flags = on ? (m_flags | kFlagged) : (m_flags & ~kFlagged); }
    bool GetVisited() const { return (m_flags & kVisited) != 0; }
    void SetVisited(bool on) { m_flags = on ? (m_flags | kVisited) : (m_flags & ~kVisited); }
    bool GetLinkPressed() const { return (m_flags & kLinkPressed) != 0; }
    void SetLinkPressed(bool on) { m_flags = on ? (m_flags | kLinkPressed) : (m_flags & ~kLinkPressed); }
    // Drops every attribute of the run's own (font, size, style, shift, colours, link text, image
    // source and metadata); its marks and bidi level stay.
    void ClearAttributes();
    // Whether two neighbouring runs can become one (never image runs).
    bool HasSameAttributes(const ZtBlock& other) const;
    // Merges the run's own attributes into `x_style`, setting their presence bits (text_styles.cpp).
    void ExportStyle(ZtFieldCharacterStyle& x_style) const;
    // Gives the run every attribute `style` has. False with the out-of-memory error pending when a
    // string cannot be interned (the attributes before it are set).
    bool ImportStyle(const ZtFieldCharacterStyle& style);

    // The run's own attributes; unset ones fall back to the field's. The font name, link text and
    // metadata are references the run holds (null: unset); a size or style of 0 is unset.
    ZtNameRef GetFont() const { return m_font; }
    void SetFont(ZtNameRef font);
    uint16_t GetTextSize() const { return m_text_size; }
    void SetTextSize(uint16_t size) { m_text_size = size; }
    uint16_t GetTextStyle() const { return m_text_style; }
    void SetTextStyle(uint16_t style) { m_text_style = style; }
    const int16_t* GetTextShift() const { return m_has_shift ? &m_text_shift : nullptr; }
    void SetTextShift(const int16_t* shift)
    {
        m_has_shift = shift != nullptr;
        m_text_shift = shift != nullptr ? *shift : 0;
    }
    ZtStringRef GetLinkText() const { return m_link_text; }
    void SetLinkText(ZtStringRef link);
    ZtValueRef GetMetadata() const { return m_metadata; }
    void SetMetadata(ZtValueRef metadata);
    // The source of the image the run shows in place of its text (an interned string; null: none).
    ZtStringRef GetImageSource() const { return m_image_source; }
    void SetImageSource(ZtStringRef source);
    // The run's text and background colours (false: unset), with the name they were given by (null
    // when given by number).
    enum ZtBlockColor : uint32_t
    {
        kForeColor,
        kBackColor,
    };
    bool GetColor(ZtBlockColor which, ZtColor& r_color, ZtStringRef* r_name = nullptr) const;
    // Null unsets; the name is kept (retained) when there is one.
    void SetColor(ZtBlockColor which, const ZtColor* color, ZtStringRef name);

    // The image control an image run shows: for a source that is a whole number the image of that
    // id as the field finds it, else the image of that name in the field's stack. Looked up at
    // each use, so that a run never holds on to an image that has gone; null for other runs, runs
    // of a paragraph without a field, and sources that name no image (such a run is measured and
    // drawn as text).
    ZtImage* ResolveImage() const;
    // Whether the run shows `image` (it holds no reference of its own for `forget` to drop); the
    // run is measured again when it does.
    bool ImageChanged(ZtImage* image, bool forget);

    // ---- Layout (paragraph_layout.cpp). A run belongs to one segment of its paragraph's last
    // layout, at x from the segment's content start.
    ZtSegment* GetSegment() const { return m_segment; }
    void SetSegment(ZtSegment* segment) { m_segment = segment; }
    float GetX() const { return m_x; }
    void SetX(float x) { m_x = x; }
    uint32_t GetVisualIndex() const { return m_visual_index; }
    void SetVisualIndex(uint32_t index) { m_visual_index = index; }
    // The run's embedding level from its paragraph's bidi resolution; odd levels run right to left.
    uint8_t GetBidiLevel() const { return m_bidi_level; }
    void SetBidiLevel(uint8_t level) { m_bidi_level = level; }
    bool IsRightToLeft() const { return (m_bidi_level & 1) != 0; }
    // Step `x_index` one character back (forward), a surrogate pair as one, and give the non-empty
    // run, from this one on, that holds the character at the new index; null at the paragraph's
    // start (end), where no character lies that way.
    ZtBlock* PrevNonEmptyPosition(uint32_t& x_index);
    ZtBlock* NextNonEmptyPosition(uint32_t& x_index);
    // The non-empty run right (left) of this one in the visual order of its segment; past the
    // segment's visual end the first (last) visual run of the next (previous) segment; null at the
    // ends of the paragraph's layout or without one.
    ZtBlock* GetVisualNext();
    ZtBlock* GetVisualPrev();
    // The font the run is measured and drawn in, held by the run; resolved on first use and again
    // whenever the field's font or the run's own font attributes changed since. Null without a field
    // font.
    ZtFont* GetLayoutFont();
    // Makes the run's font from the field's font: that font itself (one more use) when the run sets
    // no font name, size or style of its own, else the font of the field's font attributes with the
    // run's own ones in their place, keeping the field font's fallback flag. Memory that runs out
    // leaves the run in the field's font.
    void ResolveFont(ZtFont* field_font);
    // Resolves the run's font again: true when it is another font than before, and the run is then
    // measured afresh.
    bool RecomputeFont(ZtFont* field_font);
    float GetAscent();
    float GetDescent();
    float GetLeading();
    // The width of the run's text, leaving out a line separator that ends it and then a tab (cached).
    float GetWidth();
    void ClearWidthCache() { m_width = -1; }
    // The width of [start, start + length) of the paragraph's text in the run's font.
    float MeasureText(uint32_t start, uint32_t length);
    // The x of `index` inside the run's segment (the run's x plus the text before it).
    float GetXOfIndex(uint32_t index);
    // The index under `x` (from the run's left); see ZtLine::GetIndexAtX.
    uint32_t GetIndexAtX(float x, bool leading_edge, bool is_last_block, bool affinity);
    // How much of the run fits into `available` from `x`: true when all of it; `r_fitted` when at
    // least one piece did, `r_break` the last break position found (the run's start when none).
    bool FitWidth(float x, float available, uint32_t& r_break, bool& r_fitted);
    // The index after a vertical tab in the run, true when there is one.
    bool FindForcedBreak(uint32_t& r_index);
    // Draws the run at `x` on `baseline` in `style` when it sets none of its own (paragraph_draw.cpp).
    // The part [selection_start, selection_end) of the run that is selected is drawn in the
    // selection's text colour (equal: nothing selected). `box_edges` says whether the run's box
    // starts and ends with it or goes on into a neighbour with the same box.
    enum : uint8_t
    {
        kZtBoxEdgeStart = 0x1,
        kZtBoxEdgeEnd = 0x2,
    };
    void Draw(ZtDrawingContext* context, float x, int32_t baseline, uint32_t selection_start, uint32_t selection_end,
              uint16_t style, uint8_t box_edges = kZtBoxEdgeStart | kZtBoxEdgeEnd);

    // ---- The stored form: the run's record (tag 13, or 27 with a length prefix when it carries
    // metadata). Save writes the tag and the record at `version` for a run of a paragraph whose
    // text is native or not; Load reads it after its tag, leaving the span as the file gives it
    // (the paragraph places it on its text). 0, or the failing step's status.
    uint32_t Save(ZtSystemFileHandle* handle, uint32_t version, bool native_text);
    uint32_t Load(ZtSystemFileHandle* handle, uint32_t version, bool extended);
    // Whether the run read by Load covers UTF-16 code units (the stored text-encoding mark).
    bool LoadedAsUnicode() const { return m_loaded_unicode; }

private:
    friend class ZtParagraph;
    void ReleaseLayoutFont();

    ZtSegment* m_segment = nullptr;
    float m_x = 0;
    float m_width = -1;
    uint32_t m_visual_index = 0;
    uint8_t m_bidi_level = 0;
    ZtFont* m_layout_font = nullptr;
    // What the layout font was made from: the field's font and the run's own attributes.
    ZtFont* m_layout_base = nullptr;
    ZtNameRef m_layout_name = nullptr;
    uint16_t m_layout_size = 0;
    uint16_t m_layout_style = 0;

    ZtParagraph* m_paragraph;
    uint32_t m_index;
    uint32_t m_size;
    uint32_t m_flags = 0;
    ZtNameRef m_font = nullptr;
    ZtStringRef m_link_text = nullptr;
    ZtValueRef m_metadata = nullptr;
    ZtStringRef m_image_source = nullptr;
    ZtStringRef m_color_names[2] = {nullptr, nullptr};
    ZtColor m_colors[2] = {};
    bool m_has_color[2] = {false, false};
    uint16_t m_text_size = 0;
    uint16_t m_text_style = 0;
    int16_t m_text_shift = 0;
    bool m_has_shift = false;
    bool m_loaded_unicode = false;
};

// The font the runs of the text being written inherit where they set none (the field's own or
// inherited font): runs are stored by the index of their effective font in the font table. The
// field record sets it before it writes its text; the name is borrowed for the write.
void ZtTextRecordsSetInheritedFont(ZtNameRef name, uint16_t size, uint16_t style);

class ZtParagraph : public ZtDLList
{
public:
    // An empty paragraph without blocks.
    ZtParagraph() = default;
    ~ZtParagraph() override;
    ZtParagraph(const ZtParagraph&) = delete;
    ZtParagraph& operator=(const ZtParagraph&) = delete;

    // Replaces the text with a mutable copy of `text`; the blocks stay as they are. False with the
    // out-of-memory error pending when the copy cannot be made.
    bool SetText(ZtStringRef text);
    // The paragraph's text (borrowed; mutable, the empty string until text is set or made).
    ZtStringRef GetText();
    // The code point at code unit `index` of the text: a high surrogate followed by a low one is
    // read as the pair's code point; 0 past the end.
    ZtCodepoint GetCodepointAtIndex(uint32_t index);

    ZtBlock* GetBlocks() const { return m_blocks; }
    // Replaces the blocks by one default block over the whole text and marks the paragraph for new
    // layout; the text does not change. False with the out-of-memory error pending when the block
    // cannot be made (the paragraph then has no blocks).
    bool ResetBlocks();
    bool NeedsLayout() const { return m_needs_layout; }

    // The hilite mark of a list field's paragraph: the paragraph is wholly selected.
    bool GetHilite() const { return (m_selection_edges & 3) == 3; }
    void SetHilite(bool on) { SetSelectAll(on); }
    // Whether the text is kept as native single-byte text (else as UTF-16).
    bool IsNativeText() { return ZtStringIsNative(GetText()); }

    // The run holding `index` (the last run for the end of the text); null without runs.
    ZtBlock* FindBlockForIndex(uint32_t index);
    // Makes a run begin at `index` (inside the text), splitting the run that holds it; the run
    // that begins there, or null when memory runs out.
    ZtBlock* SplitAt(uint32_t index);
    // Merges neighbouring runs whose attributes are equal.
    void CompactBlocks();
    // The field stops showing the paragraph: equal runs merge, the lines go, the text selection goes
    // (a list line's hilite stays) and every run lets go of its font. Showing it again lays it out
    // afresh.
    void Close();
    // Tells the runs that an image control changed (or, with `forget`, is going away): true when
    // any run shows it; the paragraph is then laid out again.
    bool NotifyImageChanged(ZtImage* image, bool forget);
    // Unlinks and deletes the empty runs from `from` (the first run when null) to the end of the
    // ring; a paragraph with one run keeps it.
    void RemoveEmptyBlocks(ZtBlock* from);
    // The first (last) run of the link that `block` belongs to: the neighbours, back (on) from it,
    // that have the link style and the same link text as it.
    ZtBlock* FindLinkRunStart(ZtBlock* block);
    ZtBlock* FindLinkRunEnd(ZtBlock* block);
    // Gives every run the embedding level of its text under the field's text direction ("auto":
    // the first strong character's), cutting runs where the level changes. Memory that runs out
    // leaves the levels resolved so far.
    void ResolveBidiLevels();
    // Gives the runs over [start, end) `level`, cutting the runs across either edge; false when
    // memory runs out.
    bool SetBidiLevelOverRange(uint32_t start, uint32_t end, uint8_t level);
    // Calls `set` on each run of the text [start, finish) (clamped to the text), first splitting
    // the runs that hold the two edges, then merges equal neighbours from the run before the range
    // to the run after it; runs elsewhere are not visited. False when memory runs out (the runs
    // set so far stay set); an empty range sets nothing.
    template <typename Set> bool SetRunAttributeInRange(uint32_t start, uint32_t finish, Set&& set)
    {
        using Callable = std::remove_reference_t<Set>;
        return SetRunsInRange(
            start, finish, [](ZtBlock& block, void* closure) { (*static_cast<Callable*>(closure))(block); },
            const_cast<void*>(static_cast<const void*>(&set)));
    }
    bool SetRunsInRange(uint32_t start, uint32_t finish, void (*set)(ZtBlock& block, void* closure),
                        void* closure);
    // ---- Editing the text; runs follow it. Each answers false with the out-of-memory error
    // pending when memory runs out.
    // How a deletion leaves the runs at its start: plainly, or with an empty run there for the
    // next typed text to take, one without attributes or (when the range began with a run) one
    // with the attributes of that run.
    enum ZtDeleteMode : uint8_t
    {
        kZtDeleteLeavingPlainRun = 0,
        kZtDeletePlain = 1,
        kZtDeleteLeavingStyledRun = 2,
    };
    // Removes the text [start, finish) (clamped); runs inside it go, runs across it shrink, and at
    // least one (empty) run stays; `mode` may leave an empty run at `start`.
    bool DeleteText(uint32_t start, uint32_t finish, ZtDeleteMode mode = kZtDeletePlain);
    // Inserts `text` (no breaks) at `index` (clamped), into the run that ends there (the first run
    // at the start of the text).
    bool InsertText(uint32_t index, ZtStringRef text);
    // Cuts the paragraph at `index`: a new paragraph, with the same paragraph attributes and not
    // in any list, takes the text and runs from `index` on. Null when memory runs out.
    ZtParagraph* SplitParagraphAt(uint32_t index);
    // Cuts the paragraph at its caret; the caret goes to the start of both parts. Null when memory
    // runs out.
    ZtParagraph* SplitAtCaret();
    // Types `text` at the caret, each line feed or U+2029 in it cutting the paragraph there (vertical
    // tabs and U+2028 stay in the text); the caret ends after the text in the last paragraph, which
    // holds the selection as a caret there, and `r_split` tells whether a cut was made. False when
    // memory runs out (what was inserted so far stays).
    bool InsertTextWithBreaks(ZtStringRef text, bool& r_split);
    // A copy of the paragraph's text, runs, attributes and marks, in no ring; null when memory runs
    // out.
    ZtParagraph* Clone();
    // Trades text, runs, attributes and marks with `other`; each keeps its place in its ring. An
    // edit is made on a clone and traded in only when it succeeded, so that a failed edit leaves
    // the paragraph as it was.
    void SwapContent(ZtParagraph& other);
    // Appends the next paragraph of the ring's text and runs to this one and deletes it; `head` is
    // the ring (it moves when the deleted paragraph was its head). An empty paragraph first takes
    // the next one's paragraph attributes unless `keep_attributes`. Nothing when this is the last.
    bool JoinNext(ZtParagraph*& x_head, bool keep_attributes);

    // ---- The stored form: the paragraph's record in stack files and object streams (tag 12, or
    // 26 when it carries its attribute record). Save writes the whole record at `version`; Load
    // reads it after its tag. 0, or the failing step's status.
    uint32_t Save(ZtSystemFileHandle* handle, uint32_t version);
    uint32_t Load(ZtSystemFileHandle* handle, uint32_t version, bool has_attributes);
    // Whether the paragraph has any attribute of its own (it is then stored with its attribute
    // record from version 5500 on).
    bool HasAttributes() const;
    // The attribute record: its compact length, then the flagged attributes. GetAttributesSize is
    // the length the record gives (the bytes after the compact length).
    uint32_t SaveAttributes(ZtSystemFileHandle* handle, uint32_t version);
    uint32_t LoadAttributes(ZtSystemFileHandle* handle, uint32_t version);
    uint32_t GetAttributesSize(uint32_t version);

    // Appends `text` (no breaks) at the end of the paragraph as a run of its own with no attributes,
    // dropping empty runs at the end; the new run, or null when memory runs out (nothing changes).
    ZtBlock* AppendRun(ZtStringRef text);

    // Sets or clears the flagged mark of the text [start, finish), splitting runs at the edges.
    // False when memory runs out (what was marked stays marked).
    bool SetFlaggedInRange(uint32_t start, uint32_t finish, bool flagged);

    // ---- Layout (paragraph_layout.cpp): lines and segments for the owner's wrap width, and the
    // geometry every caller of the field asks of them. A paragraph without an owner, or whose owner
    // has no font, lays out with empty metrics.
    ZtField* GetOwner() const { return m_owner; }
    void SetOwner(ZtField* owner) { m_owner = owner; }
    // Has every run resolve its font again from the field's font: true when any run's font changed,
    // and the paragraph is then marked for layout.
    bool RecomputeFonts(ZtFont* field_font);
    // Lays out when marked for layout or `force`; with `count_lines`, true when the number of lines
    // changed (a first layout counts as a change).
    virtual bool Layout(bool force, bool count_lines);
    void LayoutLines();
    void LayoutUnwrapped();
    // Drops every line and segment and marks the paragraph for layout.
    void ClearLines();
    ZtLine* GetLines() const { return m_lines; }
    ZtSegment* GetFirstSegment() const { return m_segments; }
    // Links a segment at the end of the paragraph's ring of segments, or after `after`.
    void AddSegment(ZtSegment* segment, ZtSegment* after);
    // The caret and the direction it last moved in (1 forward, 0 backward), which decides which of
    // two neighbouring positions an index between runs denotes.
    uint32_t GetCaret() const { return m_caret; }
    void SetCaret(uint32_t caret) { m_caret = caret; }
    uint8_t GetCaretAffinity() const { return m_caret_affinity; }
    void SetCaretAffinity(uint8_t affinity) { m_caret_affinity = affinity; }

    // The height of the paragraph's lines and spacing, each line `fixed_line_height` high when that
    // is not 0; 0 when hidden. The one-argument-less form uses the owner's fixed line height.
    virtual uint32_t GetHeight();
    uint32_t GetHeightFor(uint16_t fixed_line_height);
    // The widest line's extent with the indents and offsets; with the largest ascent (with
    // leading) and descent of its lines, each rounded up.
    uint32_t GetWidth();
    void GetLineMetrics(uint32_t& r_width, uint32_t& r_ascent, uint32_t& r_descent);
    // The geometry of the text box inside the field's text area.
    void GetWrapWidths(int32_t& r_first, int32_t& r_other);
    int32_t GetLeftOffset();
    int32_t GetRightOffset();
    // The x of `line` from the text box for an available width.
    int32_t GetLineOffset(int32_t available, ZtLine* line);
    int32_t GetTopSpacing();
    int32_t GetBottomSpacing();
    // A row of fixed width in column mode (the last stop minus 1 when the last two stops are
    // equal), else 0.
    int32_t GetRowWidth();

    // ---- Hit tests, in pixels from the paragraph's top-left.
    ZtLine* GetLineForIndex(uint32_t index);
    void GetLineRangeForIndex(uint32_t index, uint32_t& r_start, uint32_t& r_end);
    int32_t GetLineBottomForIndex(uint32_t index, uint16_t fixed_line_height);
    int32_t GetLineHeightForIndex(uint32_t index, uint16_t fixed_line_height);
    // Finds the line at the remaining height `x_y` from `x_line` on (the first line when null):
    // false with that line and what is left of the height, true with no line when the paragraph
    // ends first (the height less the paragraph's); the counting form adds the length of each line
    // passed to `x_count`.
    bool GetLineAtY(uint16_t fixed_line_height, uint16_t& x_y, ZtLine*& x_line);
    bool GetLineAtYCounting(uint16_t fixed_line_height, uint16_t& x_y, ZtLine*& x_line, uint32_t& x_count);
    // The caret's rectangle at `index` (the caret when negative), 1 wide; `with_spacing` stretches
    // the first and last line's over the spacing above and below.
    ZtRectangle GetCaretRect(int32_t index, uint16_t fixed_line_height, bool with_spacing);
    // One of the two carets at a boundary between runs of opposite directions: the caret's
    // rectangle at `index` with line heights rounded down, at the index's leading edge (the start of
    // the character after it) as the upper half of the rectangle, or at its trailing edge (the end
    // of the character before it) as the lower half.
    ZtRectangle GetSplitCaretRect(int32_t index, uint16_t fixed_line_height, bool with_spacing, bool leading);
    // Whether `index` (the caret when negative) lies between characters of opposite directions,
    // where the caret shows at both of the index's visual positions.
    bool HasSplitCaret(int32_t index);
    // The top of the line holding `index` and the index's x.
    void GetPointOfIndex(uint32_t index, uint16_t fixed_line_height, int32_t& r_x, int32_t& r_y);
    // The x of a line from the paragraph's left: its left offset and line offset.
    int32_t GetLineX(ZtLine* line);
    // The x of an index as the range extent counts it: the line's x plus the index's.
    float GetLineXOfIndex(ZtLine* line, uint32_t index);
    // Widens [x_left, x_right] by the extent of [x_start, x_end) over the lines it covers, then
    // makes both indexes relative to the next paragraph.
    void GetRangeExtent(int32_t& x_start, int32_t& x_end, float& x_left, float& x_right);
    // The area to repaint after an edit, from the lines marked for redraw.
    ZtRectangle GetRedrawRect(uint16_t fixed_line_height);
    void MarkLinesForRedraw(uint32_t start, uint32_t end);
    void ClearRedrawWidths();

    // The answers paging and the range measures read: places lines on a page from `x_resume_line`
    // while they fit in `x_remaining` (the spacing above first, the spacing below last), adding
    // the characters of the lines placed to `x_characters`; true when the paragraph was finished,
    // else `x_resume_line` is the line to go on from on the next page.
    virtual bool FitLinesOnPage(uint16_t fixed_line_height, int32_t& x_remaining, uint32_t& x_resume_line,
                                uint32_t& x_characters);
    // The top of the line holding `index` within the paragraph (0 without laid-out lines).
    virtual int32_t GetLineTopAt(uint32_t index);
    // Widens [x_left, x_right] by the horizontal extent of the text [start, finish) over the lines
    // it covers, and adds to x_height the height from the paragraph's top through the line holding
    // finish; false when no line is reached (a paragraph without laid-out lines).
    virtual bool MeasureRange(uint32_t start, uint32_t finish, double& x_left, double& x_right,
                              int32_t& x_height);
    bool IsHidden() const { return m_hidden; }
    void SetHidden(bool hidden) { m_hidden = hidden; }

    // ---- Selection and caret (paragraph_selection.cpp). The paragraph's part of the field's
    // selection: [start, end) inside it (0x7fffffff in both: none here), the fixed end of a
    // selection being extended, and whether the selection runs from before its start and through
    // its end and break.
    enum : uint32_t
    {
        kNoSelection = 0x7fffffff,
    };
    bool HasSelection() const
    {
        return m_selection_start != m_selection_end || (m_selection_edges & 3) != 0;
    }
    bool IsSelectedAtEdge() const { return (m_selection_edges & 3) != 0; }
    bool IsSelectedFromStart() const { return (m_selection_edges & 1) != 0; }
    bool IsSelectedThroughEnd() const { return (m_selection_edges & 2) != 0; }
    uint32_t GetSelectionOrigin() const { return m_selection_origin; }
    // (0, length) when wholly selected, the range when there is one, else (caret, caret).
    void GetSelectionRange(uint32_t& r_start, uint32_t& r_end);
    void SetSelection(uint32_t start, uint32_t end, bool from_start, bool to_end);
    void SwapOrigin();
    void SetSelectAll(bool on);
    // Removes the selected text (the caret goes to its start) and the selection; false when memory
    // runs out (the text stays).
    bool DeleteSelection();
    // Moves the caret by a movement code (24 back a character, 26 back a word, 27 and 41 to the
    // start, 29 forward a character, 31 forward a word, 32 and 45 to the end, 40 and 44 to the
    // paragraph's ends; 23, 25, 28 and 30 the visual forms): 0 after a move, else the code the
    // field continues with in the neighbouring paragraph.
    uint32_t MoveCaret(uint32_t code, bool no_visual);
    uint32_t MoveCaretVisually(uint32_t code);
    // Deletes by a unit (1 back a character, 2 back a code point of a decomposed character, 3 back
    // a word, 4 forward a character, 5 forward a word, 6 back to the line's start, 9 forward to the
    // paragraph's end): -1 when a backward unit is at the start, 1 when a forward one is at the
    // end, else 0 with the deleted text as a new paragraph for the caller (null when memory ran
    // out making it; the text is deleted all the same).
    int32_t DeleteByUnit(uint32_t unit, ZtParagraph*& r_deleted);
    // Replaces the character (grapheme cluster) before `x_caret` by its canonical decomposition;
    // the run holding it takes the added code points, and the caret (given and the paragraph's)
    // moves past them. False when memory runs out (nothing changes).
    bool DecomposeCharacterBefore(uint32_t& x_caret);
    // The index range under a point (from the paragraph's top-left): the character there, or with
    // `word` the word (a link's whole run, an empty range on white space); answers the line's end
    // (or its width when left of it) for points beside a line.
    int32_t GetIndexAtPoint(int32_t x, int32_t y, uint16_t fixed_line_height, bool word, bool leading_edge,
                            uint32_t& r_start, uint32_t& r_end);
    // Turns a click or drag at (x, y) from the paragraph's top-left into a caret or a range: by
    // character, by word (`word`) or whole paragraphs (`whole`), extending from the origin with
    // `extend`; `direction` is the drag's (negative upward); `first` and `last` say whether this is
    // the field's first or last paragraph, `reset` drops a selection a plain click leaves. -1 when
    // the point lies above the paragraph, 1 below it (the field goes on with the neighbour), 0 when
    // it was handled here.
    int32_t SelectAtPoint(int32_t x, int32_t y, uint16_t fixed_line_height, bool extend, bool word, bool whole,
                          int32_t direction, bool first, bool last, bool reset);
    // Steps through the text by grapheme clusters and by words (runs of word characters, of white
    // space, and single other characters).
    uint32_t PrevCharIndex(uint32_t index);
    uint32_t NextCharIndex(uint32_t index);
    // Steps by code points: over both units of a surrogate pair, never past the text's ends.
    uint32_t PrevCodepointIndex(uint32_t index);
    uint32_t NextCodepointIndex(uint32_t index);
    // Word boundaries of the basic locale ("en_US"), as keys and chunks move by them.
    uint32_t PrevWordBoundary(uint32_t index);
    uint32_t NextWordBoundary(uint32_t index);
    // Word boundaries of the user's locale, as a click on a word selects it.
    uint32_t PrevWordBoundaryInLocale(uint32_t index);
    uint32_t NextWordBoundaryInLocale(uint32_t index);

    // ---- Drawing (paragraph_draw.cpp).
    // The ranges a paragraph marks as it draws, in its own code units (start equal to end: none):
    // the found text, the input method's composition, and the clause being converted inside the
    // composition (counted from its start).
    struct ZtDrawRanges
    {
        uint32_t found_start, found_end;
        uint32_t composition_start, composition_end;
        uint32_t clause_start, clause_end;
    };
    // Draws the paragraph whose box starts at (x, y): its background, lines, list label, the box
    // around the found text, the composition's underline, borders and grid lines. With a fixed
    // line height the field passes the ascent and descent every line takes (both 0 else); `style`
    // is the field's text style, which runs without their own inherit.
    void Draw(ZtDrawingContext* context, int32_t x, int32_t y, uint16_t fixed_ascent, uint16_t fixed_descent,
              const ZtDrawRanges& ranges, int32_t wrap_width, int32_t height, uint16_t style);
    // The content box (inside spacing, padding and border) and the border box of the paragraph at
    // (x, y) for the field's wrap width and the paragraph's width and height.
    void GetBoxes(int32_t x, int32_t y, int32_t wrap_width, int32_t width, int32_t height, ZtRectangle& r_border,
                  ZtRectangle& r_content);
    void AdjustBoxesForRow(ZtRectangle& x_content, ZtRectangle& x_border);
    void DrawFoundBox(ZtDrawingContext* context, ZtLine* line, int32_t line_x, int32_t top, int32_t height,
                      uint32_t start, uint32_t end);
    // The underline of the composition [start, end) on one line: thin and gray under all of it,
    // thick and black under the clause being converted.
    void DrawComposition(ZtDrawingContext* context, ZtLine* line, int32_t line_x, int32_t top, int32_t height,
                         uint32_t start, uint32_t end, uint32_t clause_start, uint32_t clause_end);
    // The selection band of one line: from the selection's start to its end, reaching to the box's
    // edges where the selection goes on into the paragraph before or after.
    void DrawLineSelection(ZtDrawingContext* context, ZtLine* line, int32_t line_x, int32_t top, int32_t height,
                           int32_t box_left, int32_t box_width);
    // The bullet or number of a list paragraph, left of its first line.
    void DrawListLabel(ZtDrawingContext* context, int32_t line_x, int32_t baseline);
    // The number of a list paragraph: its own list index, else its place after the paragraphs of
    // the same style and depth before it (deeper ones and skipped ones at its depth pass over; any
    // other ends the count, one with its own index continuing from that index).
    uint32_t ComputeListNumber();

    // ---- The attributes as they apply: the paragraph's own, else the field's.
    int32_t GetEffectiveTextAlign();
    bool IsListParagraph() const { return m_list_style != 0; }
    bool IsColumnMode();
    bool IsHGrid();
    bool IsNoWrap();
    int32_t GetEffectiveFirstIndent();
    int32_t GetAttributeOrZero(uint32_t which) const
    {
        const int16_t* value = GetAttribute(ZtParagraphAttribute(which));
        return value != nullptr ? *value : 0;
    }
    // The tab stops that apply: the paragraph's, the field's, or one stop of 8 spaces of the
    // field's font (64 without one).
    void GetEffectiveTabStops(const uint16_t*& r_stops, uint16_t& r_count, uint16_t& r_default);
    void GetEffectiveTabAlignments(const int32_t*& r_alignments, uint16_t& r_count);
    int32_t GetCellPadding();
    int32_t GetListIndentUnit();
    int32_t GetLabelIndent();
    bool IsRightToLeft();
    bool SharesTopBorder();
    bool SharesBottomBorder();
    // The widths of the top and bottom borders, grid lines included.
    int32_t GetTopBorder();
    int32_t GetBottomBorder();
    // Whether the paragraph heads (ends) the owner's shown text.
    bool IsFirstOfField();
    bool IsLastOfField();
    // The width of a space in the owner's font (0 without one).
    float GetSpaceWidth();

    // The paragraph's own attributes (null or -1: unset, the field's value applies). The list
    // indent takes the first indent's place: setting one unsets the other. The list index is kept
    // as the bits of an unsigned 16-bit number, the border width and padding as 8-bit numbers.
    enum ZtParagraphAttribute : uint32_t
    {
        kFirstIndent,
        kLeftIndent,
        kRightIndent,
        kSpaceAbove,
        kSpaceBelow,
        kListIndent,
        kListIndex,
        kBorderWidth,
        kPadding,
        kAttributeCount,
    };
    const int16_t* GetAttribute(ZtParagraphAttribute which) const
    {
        return (m_attribute_set & (1u << which)) != 0 ? &m_attributes[which] : nullptr;
    }
    void SetAttribute(ZtParagraphAttribute which, const int16_t* value)
    {
        m_attribute_set = value != nullptr ? (m_attribute_set | (1u << which)) : (m_attribute_set & ~(1u << which));
        m_attributes[which] = value != nullptr ? *value : 0;
        // The two indents share one place.
        if (value != nullptr && (which == kFirstIndent || which == kListIndent))
            SetAttribute(which == kFirstIndent ? kListIndent : kFirstIndent, nullptr);
    }
    // The list: a style of "Interface.ListStyle" (1 to 9; 0 no list) and a depth of 1 to 16 (0 with
    // no list). A style of 0 unsets both.
    uint8_t GetListStyle() const { return m_list_style; }
    uint8_t GetListDepth() const { return m_list_style != 0 ? m_list_depth : 0; }
    void SetList(uint8_t style, uint8_t depth)
    {
        m_list_style = style & 0xf;
        m_list_depth = m_list_style != 0 ? depth : 0;
    }
    // Sets the list style keeping the depth (a paragraph that was in no list starts at depth 1); 0
    // takes the paragraph out of its list.
    void SetListStyle(uint8_t style) { SetList(style, m_list_style != 0 ? m_list_depth : 1); }
    // Gives the paragraph its own list number; 0 removes it (it then counts on from those before).
    void SetListIndex(uint16_t number)
    {
        int16_t stored = int16_t(number);
        SetAttribute(kListIndex, number != 0 ? &stored : nullptr);
    }
    // The label of a numbered list paragraph (its number in its style, as native text); false for
    // bullets, "skip" and paragraphs in no list.
    bool GetListLabel(std::string& r_label);
    // Drops every paragraph attribute of its own: the field's apply again.
    void FreeAttributes();
    // Merges the paragraph's own attributes into `x_style` (setting their presence bits) and copies
    // its hidden bit (text_styles.cpp).
    void ExportStyle(ZtFieldParagraphStyle& x_style) const;
    // Replaces the paragraph's own attributes by those `style` has (its tab alignments go too): a
    // style with no presence bit leaves none. False with the out-of-memory error pending when the
    // tab stops or the metadata cannot be copied; the paragraph is then as it was.
    bool ImportStyle(const ZtFieldParagraphStyle& style);
    // Replaces the paragraph's own attributes by those the "style" array of a styled-text
    // paragraph gives (styled_text_array.cpp): keys of the wrong form are skipped, a bad alignment
    // or list style name (855) and a bad tab-stop text (204) go to the context's error list and
    // the rest applies. False with the out-of-memory error pending.
    bool ImportStyleArray(ZtExecContext& context, ZtArrayRef array);
    // The grid and wrap switches of the paragraph (null: unset, the field's apply).
    enum ZtParagraphSwitch : uint32_t
    {
        kHGrid,
        kVGrid,
        kDontWrap,
    };
    const bool* GetSwitch(ZtParagraphSwitch which) const
    {
        return (m_switch_set & (1u << which)) != 0 ? &m_switches[which] : nullptr;
    }
    void SetSwitch(ZtParagraphSwitch which, const bool* value)
    {
        m_switch_set = value != nullptr ? (m_switch_set | (1u << which)) : (m_switch_set & ~(1u << which));
        m_switches[which] = value != nullptr && *value;
    }
    // The background and border colours, packed 0xAARRGGBB with alpha 0xFF (null: unset).
    enum ZtParagraphColor : uint32_t
    {
        kBackgroundColor,
        kBorderColor,
    };
    const uint32_t* GetColor(ZtParagraphColor which) const
    {
        return (m_color_set & (1u << which)) != 0 ? &m_colors[which] : nullptr;
    }
    void SetColor(ZtParagraphColor which, const uint32_t* packed)
    {
        m_color_set = packed != nullptr ? (m_color_set | (1u << which)) : (m_color_set & ~(1u << which));
        m_colors[which] = packed != nullptr ? (*packed | 0xff000000u) : 0;
    }
    // The paragraph's metadata (an interned value the paragraph holds; null: none).
    ZtValueRef GetMetadata() const { return m_metadata; }
    void SetMetadata(ZtValueRef metadata);
    // The paragraph's own tab alignments (codes 0 to 3; none: the field's apply). SetTabAlignments
    // takes the array over (from ZtMemoryNewArray; null with a count of 0 unsets).
    uint16_t GetTabAlignmentCount() const { return m_alignment_count; }
    const int32_t* GetTabAlignments() const { return m_alignments; }
    void SetTabAlignments(int32_t* alignments, uint16_t count);
    // The alignment: 0 left, 1 center, 2 right, 3 justify; -1 unset.
    int32_t GetTextAlign() const { return m_text_align; }
    void SetTextAlign(int32_t align) { m_text_align = int8_t(align); }
    void MarkForLayout() { m_needs_layout = true; }
    // The paragraph's own tab stops (absolute, ascending; none: the field's apply). SetTabs takes
    // the array over (from ZtMemoryNewArray; null with a count of 0 unsets).
    uint16_t GetTabCount() const { return m_tab_count; }
    const uint16_t* GetTabs() const { return m_tabs; }
    void SetTabs(uint16_t* tabs, uint16_t count);

    // The span of the paragraph in field-wide indexes: its text's length plus one for its break, in
    // UTF-16 code units or, with `as_characters`, in characters (grapheme clusters). A paragraph
    // without blocks first gets its default block.
    uint32_t GetTextLengthWithBreak(bool as_characters);

private:
    void DeleteBlocks();
    // The paragraph's text as a mutable string, made when there is none; null when memory runs out.
    ZtStringRef MutableText();
public:
    // Copies the paragraph attributes of `source` (not its text, runs or marks); false with the
    // out-of-memory error pending when its tab stops or alignments cannot be copied.
    bool CopyAttributesFrom(const ZtParagraph& source);

private:
    // The line holding `at` and the caret's band on it (paragraph_layout.cpp).
    ZtLine* GetCaretBand(uint32_t at, uint16_t fixed_line_height, bool with_spacing, bool round_down,
                         int32_t& r_y, int32_t& r_height);
    // Merges `block` into the run before it (which must have equal attributes) and deletes it.
    void MergeIntoPrevious(ZtBlock* block);

    ZtStringRef m_text = nullptr;
    ZtBlock* m_blocks = nullptr;
    ZtField* m_owner = nullptr;
    ZtLine* m_lines = nullptr;
    ZtSegment* m_segments = nullptr;
    uint32_t m_caret = 0;
    uint8_t m_caret_affinity = 1;
    uint32_t m_selection_start = kNoSelection;
    uint32_t m_selection_end = kNoSelection;
    uint32_t m_selection_origin = kNoSelection;
    uint8_t m_selection_edges = 0;
    // The run the last look-up found: look-ups start there, so that walking a paragraph's runs
    // in order (setting a style word by word) does not go back to the first run each time.
    ZtBlock* m_cursor = nullptr;
    bool m_needs_layout = false;
    bool m_hidden = false;
    int8_t m_text_align = -1;
    uint16_t m_tab_count = 0;
    uint16_t* m_tabs = nullptr;
    uint32_t m_attribute_set = 0;
    int16_t m_attributes[kAttributeCount] = {};
    uint8_t m_list_style = 0;
    uint8_t m_list_depth = 0;
    uint8_t m_switch_set = 0;
    bool m_switches[3] = {false, false, false};
    uint8_t m_color_set = 0;
    uint32_t m_colors[2] = {0, 0};
    ZtValueRef m_metadata = nullptr;
    uint16_t m_alignment_count = 0;
    int32_t* m_alignments = nullptr;
};

