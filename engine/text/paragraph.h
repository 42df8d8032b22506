// Paragraphs of field text: each holds its text and a ring of blocks (runs of text sharing one
// style) and takes, in field-wide indexes, the length of its text plus one position for the break
// that ends it. This holds the part that field-wide index arithmetic uses; the field and text engine
// completes it with layout, styles and editing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "engine/core/ring.h"
#include "foundation/include/zt_foundation.h"

class ZtParagraph;

// A run of the paragraph's text, from `index` for `size` code units, with one style.
class ZtBlock : public ZtDLList
{
public:
    ZtBlock(ZtParagraph* paragraph, uint32_t index, uint32_t size)
        : m_paragraph(paragraph), m_index(index), m_size(size)
    {}
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block) noexcept;

    ZtParagraph* GetParagraph() const { return m_paragraph; }
    uint32_t GetIndex() const { return m_index; }
    uint32_t GetSize() const { return m_size; }

private:
    ZtParagraph* m_paragraph;
    uint32_t m_index;
    uint32_t m_size;
};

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

    // The span of the paragraph in field-wide indexes: its text's length plus one for its break, in
    // UTF-16 code units or, with `as_characters`, in characters (grapheme clusters). A paragraph
    // without blocks first gets its default block.
    uint32_t GetTextLengthWithBreak(bool as_characters);

private:
    void DeleteBlocks();

    ZtStringRef m_text = nullptr;
    ZtBlock* m_blocks = nullptr;
    bool m_needs_layout = false;
};
