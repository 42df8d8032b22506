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
