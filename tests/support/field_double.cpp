// Test doubles for fields.

#include "tests/support/field_double.h"

uint32_t ZtTestParagraph::GetHeight()
{
    uint32_t height = 0;
    for (const Line& line : lines)
        height += line.height;
    return height;
}

bool ZtTestParagraph::FitLinesOnPage(uint16_t fixed_line_height, int32_t& x_remaining, uint32_t& x_resume_line,
                                     uint32_t& x_characters)
{
    for (; x_resume_line < lines.size(); x_resume_line++) {
        int32_t height = int32_t(fixed_line_height != 0 ? fixed_line_height : lines[x_resume_line].height);
        if (height > x_remaining) return false;
        x_remaining -= height;
        x_characters += lines[x_resume_line].characters;
    }
    return true;
}

ZtTestParagraph* ZtTestField::AddParagraph(const char* text)
{
    ZtTestParagraph* paragraph = new ZtTestParagraph;
    ZtStringRef string = nullptr;
    ZtStringCreateWithCString(text, string);
    paragraph->SetText(string);
    ZtValueRelease(string);
    paragraph->ResetBlocks();
    paragraph->AppendTo(m_paragraphs);
    ParagraphsChanged();
    return paragraph;
}

std::string ZtTestField::FlaggedText()
{
    std::string out;
    ZtParagraph* first = m_paragraphs;
    for (ZtParagraph* paragraph = first; paragraph != nullptr;) {
        if (paragraph != first) out += "|";
        ZtStringRef text = paragraph->GetText();
        ZtBlock* blocks = paragraph->GetBlocks();
        for (ZtBlock* block = blocks; block != nullptr;) {
            std::string piece;
            for (uint32_t i = block->GetIndex(); i < block->GetIndex() + block->GetSize(); i++)
                piece += char(ZtStringGetCharAtIndex(text, i));
            out += block->GetFlagged() ? "[" + piece + "]" : piece;
            block = static_cast<ZtBlock*>(block->Next());
            if (block == blocks) break;
        }
        paragraph = static_cast<ZtParagraph*>(paragraph->Next());
        if (paragraph == first) break;
    }
    return out;
}

void ZtTestField::Recompute(bool force)
{
    recomputes++;
    if (force) forced_recomputes++;
    SetLayoutExtent(laid_out_width, laid_out_height, GetFixedLineHeight());
}

std::string ZtTestField::Runs(uint32_t number)
{
    ZtParagraph* paragraph = m_paragraphs;
    for (uint32_t i = 1; i < number && paragraph != nullptr; i++)
        paragraph = static_cast<ZtParagraph*>(paragraph->Next());
    std::string out;
    ZtBlock* blocks = paragraph != nullptr ? paragraph->GetBlocks() : nullptr;
    for (ZtBlock* block = blocks; block != nullptr;) {
        if (!out.empty()) out += ",";
        out += std::to_string(block->GetIndex()) + "+" + std::to_string(block->GetSize());
        block = static_cast<ZtBlock*>(block->Next());
        if (block == blocks) break;
    }
    return out;
}
