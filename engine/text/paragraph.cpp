// Paragraphs: their text, their blocks and their length in field-wide indexes.

#include "engine/text/paragraph.h"

void* ZtBlock::operator new(size_t size, const std::nothrow_t&) noexcept
{
    void* block;
    if (!ZtMemoryNew(size, block)) return nullptr;
    return block;
}

void ZtBlock::operator delete(void* block) noexcept
{
    ZtMemoryDelete(block);
}

ZtParagraph::~ZtParagraph()
{
    if (m_tabs != nullptr) ZtMemoryDeleteArray(m_tabs);
    if (m_alignments != nullptr) ZtMemoryDeleteArray(m_alignments);
    ZtValueRelease(m_metadata);
    DeleteBlocks();
    if (m_text != nullptr) ZtValueRelease(m_text);
}

void ZtParagraph::DeleteBlocks()
{
    m_cursor = nullptr;
    while (m_blocks != nullptr)
        delete m_blocks->Remove(m_blocks);
}

void ZtParagraph::MergeIntoPrevious(ZtBlock* block)
{
    ZtBlock* previous = static_cast<ZtBlock*>(block->Previous());
    previous->SetSpan(previous->GetIndex(), previous->GetSize() + block->GetSize());
    if (m_cursor == block) m_cursor = previous;
    delete block->Remove(m_blocks);
}

bool ZtParagraph::SetText(ZtStringRef text)
{
    ZtStringRef copy;
    if (!ZtStringMutableCopy(text, copy)) return false;
    if (m_text != nullptr) ZtValueRelease(m_text);
    m_text = copy;
    return true;
}

ZtStringRef ZtParagraph::GetText()
{
    return m_text != nullptr ? m_text : kZtEmptyString;
}

bool ZtParagraph::ResetBlocks()
{
    DeleteBlocks();
    m_needs_layout = true;
    ZtBlock* block = new (std::nothrow) ZtBlock(this, 0, ZtStringGetLength(GetText()));
    if (block == nullptr) return false;
    block->AppendTo(m_blocks);
    return true;
}

uint32_t ZtParagraph::GetTextLengthWithBreak(bool as_characters)
{
    // The length does not depend on the blocks: a paragraph that cannot make its block still counts.
    if (m_blocks == nullptr && !ResetBlocks()) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
    }
    ZtStringRef text = GetText();
    uint32_t length = ZtStringGetLength(text);
    if (!as_characters) return length + 1;
    ZtRange characters = {0, length};
    if (!ZtStringUnmapIndices(text, kZtStringUnitCharacter, ZtRange{0, length}, characters))
        characters.length = length;
    return characters.length + 1;
}

ZtBlock* ZtParagraph::FindBlockForIndex(uint32_t index)
{
    if (m_blocks == nullptr && !ResetBlocks()) return nullptr;
    // Runs are in index order from the first, which begins at 0: walk back from the cursor while
    // the run begins after the index, then on while it ends at or before it.
    ZtBlock* block = m_cursor != nullptr ? m_cursor : m_blocks;
    if (index < block->GetIndex() / 2) block = m_blocks;
    while (block != m_blocks && index < block->GetIndex())
        block = static_cast<ZtBlock*>(block->Previous());
    while (index >= block->GetIndex() + block->GetSize()) {
        ZtBlock* next = static_cast<ZtBlock*>(block->Next());
        if (next == m_blocks) break;
        block = next;
    }
    m_cursor = block;
    return block;
}

ZtBlock* ZtParagraph::SplitAt(uint32_t index)
{
    ZtBlock* block = FindBlockForIndex(index);
    if (block == nullptr) return nullptr;
    uint32_t end = block->GetIndex() + block->GetSize();
    if (index <= block->GetIndex() || index >= end) return block;
    ZtBlock* tail = new (std::nothrow) ZtBlock(*block);
    if (tail == nullptr) return nullptr;
    block->SetSpan(block->GetIndex(), index - block->GetIndex());
    tail->SetSpan(index, end - index);
    block->Append(tail);
    m_needs_layout = true;
    return tail;
}

void ZtParagraph::CompactBlocks()
{
    if (m_blocks == nullptr) return;
    ZtBlock* block = m_blocks;
    while (true) {
        ZtBlock* next = static_cast<ZtBlock*>(block->Next());
        if (next == m_blocks) break;
        if (block->HasSameAttributes(*next))
            MergeIntoPrevious(next);
        else
            block = next;
    }
}

bool ZtParagraph::SetRunsInRange(uint32_t start, uint32_t finish, void (*set)(ZtBlock& block, void* closure),
                                 void* closure)
{
    uint32_t length = ZtStringGetLength(GetText());
    if (finish > length) finish = length;
    if (start >= finish) return true;
    ZtBlock* block = SplitAt(start);
    if (block == nullptr || (finish < length && SplitAt(finish) == nullptr)) return false;
    // SplitAt(finish) may have split the first run of the range again: its head stays `block`.
    ZtBlock* before = block != m_blocks ? static_cast<ZtBlock*>(block->Previous()) : block;
    ZtBlock* last = block;
    while (block->GetIndex() < finish) {
        set(*block, closure);
        last = block;
        ZtBlock* next = static_cast<ZtBlock*>(block->Next());
        if (next == m_blocks) break;
        block = next;
    }
    // Merge from the run before the range through the run after it: only these can have become
    // equal to a neighbour.
    ZtBlock* after = static_cast<ZtBlock*>(last->Next());
    ZtBlock* stop = after != m_blocks ? static_cast<ZtBlock*>(after->Next()) : m_blocks;
    for (block = before;;) {
        ZtBlock* next = static_cast<ZtBlock*>(block->Next());
        if (next == m_blocks || next == stop) break;
        if (block->HasSameAttributes(*next))
            MergeIntoPrevious(next);
        else
            block = next;
    }
    m_cursor = block;
    return true;
}

bool ZtParagraph::SetFlaggedInRange(uint32_t start, uint32_t finish, bool flagged)
{
    return SetRunAttributeInRange(start, finish, [flagged](ZtBlock& block) { block.SetFlagged(flagged); });
}

uint32_t ZtParagraph::GetHeight()
{
    return 0;
}

bool ZtParagraph::FitLinesOnPage(uint16_t, int32_t&, uint32_t&, uint32_t& x_characters)
{
    x_characters += ZtStringGetLength(GetText());
    return true;
}

namespace {

template <typename T> T* RetainOrNull(T* value)
{
    return value != nullptr ? ZtRetain(value) : nullptr;
}

} // namespace

ZtBlock::ZtBlock(const ZtBlock& source)
    : ZtDLList(), m_paragraph(source.m_paragraph), m_index(source.m_index), m_size(source.m_size),
      m_flags(source.m_flags), m_font(RetainOrNull(source.m_font)), m_link_text(RetainOrNull(source.m_link_text)),
      m_metadata(RetainOrNull(source.m_metadata)), m_image_source(RetainOrNull(source.m_image_source)),
      m_color_names{RetainOrNull(source.m_color_names[0]), RetainOrNull(source.m_color_names[1])},
      m_colors{source.m_colors[0], source.m_colors[1]}, m_has_color{source.m_has_color[0], source.m_has_color[1]},
      m_text_size(source.m_text_size), m_text_style(source.m_text_style), m_text_shift(source.m_text_shift),
      m_has_shift(source.m_has_shift)
{}

ZtBlock::~ZtBlock()
{
    ZtValueRelease(m_font);
    ZtValueRelease(m_link_text);
    ZtValueRelease(m_metadata);
    ZtValueRelease(m_image_source);
    ZtValueRelease(m_color_names[0]);
    ZtValueRelease(m_color_names[1]);
}

namespace {

bool SameColor(bool has_left, const ZtColor& left, ZtStringRef left_name, bool has_right, const ZtColor& right,
               ZtStringRef right_name)
{
    if (has_left != has_right) return false;
    if (!has_left) return true;
    if ((left_name == nullptr) != (right_name == nullptr)) return false;
    if (left_name != nullptr && !ZtStringIsEqualTo(left_name, right_name, kZtStringOptionCompareExact)) return false;
    return left.red == right.red && left.green == right.green && left.blue == right.blue;
}

} // namespace

bool ZtBlock::HasSameAttributes(const ZtBlock& other) const
{
    // References are interned or shared: the same attribute is the same reference.
    return m_flags == other.m_flags && m_font == other.m_font && m_link_text == other.m_link_text &&
           m_metadata == other.m_metadata && m_image_source == other.m_image_source &&
           m_text_size == other.m_text_size && m_text_style == other.m_text_style &&
           m_has_shift == other.m_has_shift && m_text_shift == other.m_text_shift &&
           SameColor(m_has_color[0], m_colors[0], m_color_names[0], other.m_has_color[0], other.m_colors[0],
                     other.m_color_names[0]) &&
           SameColor(m_has_color[1], m_colors[1], m_color_names[1], other.m_has_color[1], other.m_colors[1],
                     other.m_color_names[1]);
}

void ZtBlock::SetImageSource(ZtStringRef source)
{
    ZtStringRef old = m_image_source;
    m_image_source = RetainOrNull(source);
    ZtValueRelease(old);
}

bool ZtBlock::GetColor(ZtBlockColor which, ZtColor& r_color, ZtStringRef* r_name) const
{
    if (r_name != nullptr) *r_name = m_has_color[which] ? m_color_names[which] : nullptr;
    r_color = m_colors[which];
    return m_has_color[which];
}

void ZtBlock::SetColor(ZtBlockColor which, const ZtColor* color, ZtStringRef name)
{
    ZtStringRef old = m_color_names[which];
    m_has_color[which] = color != nullptr;
    m_colors[which] = color != nullptr ? *color : ZtColor{0, 0, 0};
    m_color_names[which] = color != nullptr ? RetainOrNull(name) : nullptr;
    ZtValueRelease(old);
}

void ZtBlock::SetFont(ZtNameRef font)
{
    ZtNameRef old = m_font;
    m_font = RetainOrNull(font);
    ZtValueRelease(old);
}

void ZtBlock::SetLinkText(ZtStringRef link)
{
    ZtStringRef old = m_link_text;
    m_link_text = RetainOrNull(link);
    ZtValueRelease(old);
}

void ZtBlock::SetMetadata(ZtValueRef metadata)
{
    ZtValueRef old = m_metadata;
    m_metadata = RetainOrNull(metadata);
    ZtValueRelease(old);
}

bool ZtParagraph::Layout(ZtField*)
{
    m_needs_layout = false;
    return false;
}

void ZtParagraph::SetTabs(uint16_t* tabs, uint16_t count)
{
    if (m_tabs != nullptr) ZtMemoryDeleteArray(m_tabs);
    if (count == 0 && tabs != nullptr) ZtMemoryDeleteArray(tabs);
    m_tabs = count != 0 ? tabs : nullptr;
    m_tab_count = count != 0 ? count : 0;
}

void ZtParagraph::SetMetadata(ZtValueRef metadata)
{
    ZtValueRef old = m_metadata;
    m_metadata = RetainOrNull(metadata);
    ZtValueRelease(old);
}

void ZtParagraph::SetTabAlignments(int32_t* alignments, uint16_t count)
{
    if (m_alignments != nullptr) ZtMemoryDeleteArray(m_alignments);
    if (count == 0 && alignments != nullptr) ZtMemoryDeleteArray(alignments);
    m_alignments = count != 0 ? alignments : nullptr;
    m_alignment_count = count;
}
