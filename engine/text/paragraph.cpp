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
    DeleteBlocks();
    if (m_text != nullptr) ZtValueRelease(m_text);
}

void ZtParagraph::DeleteBlocks()
{
    while (m_blocks != nullptr)
        delete m_blocks->Remove(m_blocks);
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
    ZtBlock* block = m_blocks;
    do {
        if (index < block->GetIndex() + block->GetSize()) return block;
        ZtBlock* next = static_cast<ZtBlock*>(block->Next());
        if (next == m_blocks) return block;
        block = next;
    } while (true);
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
        if (block->HasSameAttributes(*next)) {
            block->SetSpan(block->GetIndex(), block->GetSize() + next->GetSize());
            delete next->Remove(m_blocks);
        } else {
            block = next;
        }
    }
}

bool ZtParagraph::SetFlaggedInRange(uint32_t start, uint32_t finish, bool flagged)
{
    uint32_t length = ZtStringGetLength(GetText());
    if (finish > length) finish = length;
    if (start >= finish) return true;
    ZtBlock* block = SplitAt(start);
    if (block == nullptr || (finish < length && SplitAt(finish) == nullptr)) return false;
    // SplitAt(finish) may have split the first run of the range again: its head stays `block`.
    while (block->GetIndex() < finish) {
        block->SetFlagged(flagged);
        ZtBlock* next = static_cast<ZtBlock*>(block->Next());
        if (next == m_blocks) break;
        block = next;
    }
    return true;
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
      m_metadata(RetainOrNull(source.m_metadata)), m_text_size(source.m_text_size),
      m_text_style(source.m_text_style), m_text_shift(source.m_text_shift), m_has_shift(source.m_has_shift)
{}

ZtBlock::~ZtBlock()
{
    ZtValueRelease(m_font);
    ZtValueRelease(m_link_text);
    ZtValueRelease(m_metadata);
}

bool ZtBlock::HasSameAttributes(const ZtBlock& other) const
{
    // References are interned or shared: the same attribute is the same reference.
    return m_flags == other.m_flags && m_font == other.m_font && m_link_text == other.m_link_text &&
           m_metadata == other.m_metadata && m_text_size == other.m_text_size &&
           m_text_style == other.m_text_style && m_has_shift == other.m_has_shift &&
           m_text_shift == other.m_text_shift;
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
