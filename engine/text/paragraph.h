// Paragraphs of field text: each holds its text and a ring of blocks (runs of text sharing one
// style) and takes, in field-wide indexes, the length of its text plus one position for the break
// that ends it. This holds the part that field-wide index arithmetic uses; the field and text engine
// completes it with layout, styles and editing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

#include "engine/core/colour.h"
#include "engine/core/ring.h"
#include "foundation/include/zt_foundation.h"

class ZtField;
class ZtParagraph;
class ZtSystemFileHandle;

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
    void SetSpan(uint32_t index, uint32_t size)
    {
        m_index = index;
        m_size = size;
    }

    // The run's flagged mark (spelling and the like) and its visited link mark.
    enum : uint32_t
    {
        kFlagged = 0x1,
        kVisited = 0x2,
    };
    bool GetFlagged() const { return (m_flags & kFlagged) != 0; }
    void SetFlagged(bool on) { m_flags = on ? (m_flags | kFlagged) : (m_flags & ~kFlagged); }
    bool GetVisited() const { return (m_flags & kVisited) != 0; }
    void SetVisited(bool on) { m_flags = on ? (m_flags | kVisited) : (m_flags & ~kVisited); }
    // Whether two neighbouring runs can become one.
    bool HasSameAttributes(const ZtBlock& other) const;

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

    ZtBlock* GetBlocks() const { return m_blocks; }
    // Replaces the blocks by one default block over the whole text and marks the paragraph for new
    // layout; the text does not change. False with the out-of-memory error pending when the block
    // cannot be made (the paragraph then has no blocks).
    bool ResetBlocks();
    bool NeedsLayout() const { return m_needs_layout; }

    // The hilite mark of a list field's paragraph.
    bool GetHilite() const { return m_hilite; }
    void SetHilite(bool on) { m_hilite = on; }
    // Whether the text is kept as native single-byte text (else as UTF-16).
    bool IsNativeText() { return ZtStringIsNative(GetText()); }

    // The run holding `index` (the last run for the end of the text); null without runs.
    ZtBlock* FindBlockForIndex(uint32_t index);
    // Makes a run begin at `index` (inside the text), splitting the run that holds it; the run
    // that begins there, or null when memory runs out.
    ZtBlock* SplitAt(uint32_t index);
    // Merges neighbouring runs whose attributes are equal.
    void CompactBlocks();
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
    // Removes the text [start, finish) (clamped); runs inside it go, runs across it shrink, and at
    // least one (empty) run stays.
    bool DeleteText(uint32_t start, uint32_t finish);
    // Inserts `text` (no breaks) at `index` (clamped), into the run that ends there (the first run
    // at the start of the text).
    bool InsertText(uint32_t index, ZtStringRef text);
    // Cuts the paragraph at `index`: a new paragraph, with the same paragraph attributes and not
    // in any list, takes the text and runs from `index` on. Null when memory runs out.
    ZtParagraph* SplitParagraphAt(uint32_t index);
    // A copy of the paragraph's text, runs, attributes and marks, in no ring; null when memory runs
    // out.
    ZtParagraph* Clone();
    // Trades text, runs, attributes and marks with `other`; each keeps its place in its ring. An
    // edit is made on a clone and traded in only when it succeeded, so that a failed edit leaves
    // the paragraph as it was.
    void SwapContent(ZtParagraph& other);
    // Appends the next paragraph of the ring's text and runs to this one and deletes it; `head` is
    // the ring (it moves when the deleted paragraph was its head). Nothing when this is the last.
    bool JoinNext(ZtParagraph*& x_head);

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

    // ---- Layout results that paging reads (the text engine lays paragraphs out; a paragraph
    // without laid-out lines takes no height).
    // The height of the paragraph's lines and spacing.
    virtual uint32_t GetHeight();
    // Places lines on a page from `x_resume_line` while they fit in `x_remaining` (the spacing
    // above first, the spacing below last), adding the characters of the lines placed to
    // `x_characters`; true when the paragraph was finished, else `x_resume_line` is the line to
    // go on from on the next page.
    virtual bool FitLinesOnPage(uint16_t fixed_line_height, int32_t& x_remaining, uint32_t& x_resume_line,
                                uint32_t& x_characters);
    // The top of the line holding `index` within the paragraph (0 without laid-out lines).
    virtual int32_t GetLineTopAt(uint32_t index);
    // Widens [x_left, x_right] by the horizontal extent of the text [start, finish) over the lines
    // it covers, and adds to x_height the heights of the paragraph's lines from its first through
    // the one holding finish; false when no line is reached (a paragraph without laid-out lines).
    virtual bool MeasureRange(uint32_t start, uint32_t finish, double& x_left, double& x_right,
                              int32_t& x_height);
    bool IsHidden() const { return m_hidden; }
    void SetHidden(bool hidden) { m_hidden = hidden; }
    // Lays the paragraph out again in `field`; true when its lines changed (a paragraph without a
    // layout engine has none to change).
    virtual bool Layout(ZtField* field);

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
    // Merges `block` into the run before it (which must have equal attributes) and deletes it.
    void MergeIntoPrevious(ZtBlock* block);

    ZtStringRef m_text = nullptr;
    ZtBlock* m_blocks = nullptr;
    // The run the last look-up found: look-ups start there, so that walking a paragraph's runs
    // in order (setting a style word by word) does not go back to the first run each time.
    ZtBlock* m_cursor = nullptr;
    bool m_needs_layout = false;
    bool m_hilite = false;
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
