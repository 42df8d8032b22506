// Test doubles for fields.

#include "tests/support/field_double.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "tests/support/script_test_doubles.h"

uint32_t ZtTestParagraph::GetHeight()
{
    uint32_t height = 0;
    for (const Line& line : lines)
        height += line.height;
    return height;
}

// With lines of 5 and 4 characters, 10 and 12 high, index 4 gives 0 and index 5 gives 10. The loop
// stops short of the last line, so an index past the end belongs to that line, and a paragraph
// without lines gives 0.
int32_t ZtTestParagraph::GetLineTopAt(uint32_t index)
{
    int32_t top = 0;
    uint32_t line_start = 0;
    for (size_t i = 0; i + 1 < lines.size(); i++) {
        if (index < line_start + lines[i].characters) break;
        line_start += lines[i].characters;
        top += int32_t(lines[i].height);
    }
    return top;
}

// Widens the caller's left and right and adds to its height, so the caller seeds all three and can
// measure several paragraphs into them. The height counts every line from the paragraph's top to
// the one where the range ends, including lines above `start`. With lines of 5 and 4 characters,
// 10 and 12 high, the range 2 to 7 spans 14 to 35 on the first line and 0 to 14 on the second:
// left 0, right 35, height 22.
bool ZtTestParagraph::MeasureRange(uint32_t start, uint32_t finish, double& x_left, double& x_right,
                                   int32_t& x_height)
{
    if (lines.empty()) return false;
    uint32_t line_start = 0;
    for (size_t i = 0; i < lines.size(); i++) {
        uint32_t line_end = line_start + lines[i].characters;
        bool last = i + 1 == lines.size();
        x_height += int32_t(lines[i].height);
        // The last line also takes a start at or past its end, so a caret after the final
        // character still gets a position.
        if (finish >= line_start && (start < line_end || last)) {
            uint32_t from = start > line_start ? start : line_start;
            uint32_t to = finish < line_end ? finish : line_end;
            // An empty range has `to` no greater than `from`, and then left and right both use
            // `from`, giving zero width.
            x_left = std::min(x_left, double(kCharacterWidth) * (from - line_start));
            x_right = std::max(x_right,
                               double(kCharacterWidth) * (to > from ? to - line_start : from - line_start));
        }
        // A range that ends exactly on a line's end stops there, so the next line's height is not
        // added.
        if (finish <= line_end || last) break;
        line_start = line_end;
    }
    return true;
}

bool ZtTestParagraph::FitLinesOnPage(uint16_t fixed_line_height, int32_t& x_remaining, uint32_t& x_resume_line,
                                     uint32_t& x_characters)
{
    for (; x_resume_line < lines.size(); x_resume_line++) {
        // A fixed line height other than 0 replaces every line's own height.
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
    // Comes last, when the new paragraph is in the list with its text and run in place.
    ParagraphsChanged();
    return paragraph;
}

// A run over "cd" that is flagged after a plain "ab" reads "ab[cd]". Flagged runs next to each
// other keep separate brackets, so the split between runs stays visible.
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
            // Runs form a ring, as paragraphs do: Next on the last one leads back to the first,
            // and without this test the loop would not end.
            if (block == blocks) break;
        }
        paragraph = static_cast<ZtParagraph*>(paragraph->Next());
        if (paragraph == first) break;
    }
    return out;
}

// Lays nothing out: a test sets the width and height beforehand, and they are handed on as the
// result.
void ZtTestField::Recompute(bool force)
{
    recomputes++;
    if (force) forced_recomputes++;
    SetLayoutExtent(laid_out_width, laid_out_height, GetFixedLineHeight());
}

// Two runs over eight characters may read "0+5,5+3". An empty field gives an empty string, and a
// number past the last paragraph goes on round the ring to the first.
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

namespace {

// Appends " name value" to `x_text`.
void AddAttribute(std::string& x_text, const char* name, const std::string& value)
{
    x_text += ' ';
    x_text += name;
    x_text += ' ';
    x_text += value;
}

// The text between the enclosing characters, without its leading space; nothing when empty.
void AddGroup(std::string& x_out, char open, const std::string& attributes, char close)
{
    if (attributes.empty()) return;
    x_out += open;
    // Starts at 1 to skip the space AddAttribute puts first: " align 1 list 2/1" becomes "(align 1
    // list 2/1)".
    x_out.append(attributes, 1, std::string::npos);
    x_out += close;
}

} // namespace

// Attributes appear in the fixed order of the tests below, so an expectation must list them in
// that order, as in "(align 1)Hello[style 2 size 12]".
std::string ZtTestDescribeParagraphs(ZtParagraph* ring)
{
    std::string out;
    for (ZtParagraph* paragraph = ring; paragraph != nullptr;) {
        if (paragraph != ring) out += '|';
        std::string attributes;
        if (paragraph->GetTextAlign() >= 0) AddAttribute(attributes, "align", std::to_string(paragraph->GetTextAlign()));
        if (paragraph->GetListStyle() != 0) {
            std::string list = std::to_string(paragraph->GetListStyle());
            list += '/';
            list += std::to_string(paragraph->GetListDepth());
            AddAttribute(attributes, "list", list);
        }
        // Asked through a pointer, so a value of 0 that is set is still written.
        if (const int16_t* index = paragraph->GetAttribute(ZtParagraph::kListIndex))
            AddAttribute(attributes, "index", std::to_string(*index));
        if (const int16_t* above = paragraph->GetAttribute(ZtParagraph::kSpaceAbove))
            AddAttribute(attributes, "above", std::to_string(*above));
        // Only the first tab stop is written; lists that differ later read the same.
        if (paragraph->GetTabCount() != 0) AddAttribute(attributes, "tabs", std::to_string(paragraph->GetTabs()[0]));
        if (paragraph->GetMetadata() != nullptr)
            AddAttribute(attributes, "meta", ZtTestUtf8(static_cast<ZtStringRef>(paragraph->GetMetadata())));
        AddGroup(out, '(', attributes, ')');
        ZtStringRef text = paragraph->GetText();
        ZtBlock* blocks = paragraph->GetBlocks();
        for (ZtBlock* block = blocks; block != nullptr;) {
            for (uint32_t i = block->GetIndex(); i < block->GetIndex() + block->GetSize(); i++)
                out += char(ZtStringGetCharAtIndex(text, i));
            std::string style;
            if (block->GetFont() != nullptr) AddAttribute(style, "font", ZtTestUtf8(ZtNameGetString(block->GetFont())));
            if (block->GetTextStyle() != 0) AddAttribute(style, "style", std::to_string(block->GetTextStyle()));
            if (block->GetTextSize() != 0) AddAttribute(style, "size", std::to_string(block->GetTextSize()));
            if (block->GetLinkText() != nullptr) AddAttribute(style, "link", ZtTestUtf8(block->GetLinkText()));
            if (block->GetMetadata() != nullptr)
                AddAttribute(style, "meta", ZtTestUtf8(static_cast<ZtStringRef>(block->GetMetadata())));
            ZtColor color;
            // GetColor's answer decides, not the value, so a black that is set reads "color
            // 0,0,0". Channels are cut from 16 to 8 bits: 0x8080 gives 128.
            if (block->GetColor(ZtBlock::kForeColor, color)) {
                std::string channels = std::to_string(color.red >> 8);
                for (uint16_t channel : {color.green, color.blue}) {
                    channels += ',';
                    channels += std::to_string(channel >> 8);
                }
                AddAttribute(style, "color", channels);
            }
            AddGroup(out, '[', style, ']');
            block = static_cast<ZtBlock*>(block->Next());
            if (block == blocks) break;
        }
        paragraph = static_cast<ZtParagraph*>(paragraph->Next());
        if (paragraph == ring) break;
    }
    return out;
}
