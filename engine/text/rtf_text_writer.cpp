// The RTF text writer: field text as RTF with font, colour and list tables, written in two walks
// of the same range: the first collects the tables, the second writes the document. It always
// writes effective values, so every run carries its font, size and colour.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/script/exec_context.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"
#include "engine/text/text_export.h"

namespace {

// Turns a range of field paragraphs into one RTF string by running the same export walk twice over
// a single RtfWriter. The first walk gathers fonts, colours and list signatures and notes the list
// number of each paragraph; the second appends to m_out and refers to those entries by position.
// FinishCollecting must run between the walks, or a list still open at the end of the range is
// missing from the tables, and Finish must run last to close the outer brace. Runs pass through a
// stack of open groups, and each is written as its difference from the innermost group.
constexpr uint32_t kListStyleSkip = 9;
// Levels count from zero, so a list has at most nine. Level 8 keeps its style in bits 28 to 30,
// the last three-bit slot that fits in a 32-bit signature; raising this limit needs a wider type.
constexpr uint32_t kMaxListLevel = 8;

// ---- List signatures: bits 0-3 the number of levels, then three bits per level from bit 4 up
// holding the level's list style less one.

uint32_t SignatureLevels(uint32_t signature)
{
    return signature & 0xf;
}

// A level that was never set has zero bits and therefore reads as style 1. This happens when a
// list goes straight from level 0 to level 2: level 1 still gets a valid entry in the table.
uint32_t SignatureStyle(uint32_t signature, uint32_t level)
{
    return ((signature >> (4 + 3 * level)) & 0x7) + 1;
}

// Styles 1 to 8 fit the three bits; the old bits are cleared first because the new ones are merged
// with an or. The level count in the low four bits is left for the caller to set.
uint32_t WithLevelStyle(uint32_t signature, uint32_t level, uint32_t style)
{
    const uint32_t shift = 4 + 3 * level;
    return (signature & ~(0x7u << shift)) | (((style - 1) & 0x7) << shift);
}

// Enters a list paragraph of `style` at `level` into the signature; true when the list it
// belonged to ended here (the old signature is then complete).
bool UpdateSignature(uint32_t& x_signature, uint32_t style, uint32_t level)
{
    // A paragraph of the skip style neither ends the current list nor adds a level to it, so the
    // list can go on after it with the same number.
    if (style == kListStyleSkip) return false;
    // A paragraph outside any list ends the open one. The level is not read here, so it does not
    // matter that the caller's depth less one may have wrapped around.
    if (style == 0) {
        const bool ended = x_signature != 0;
        x_signature = 0;
        return ended;
    }
    level = std::min(level, kMaxListLevel);
    bool ended = false;
    if (level < SignatureLevels(x_signature) && SignatureStyle(x_signature, level) != style) {
        // Another style at a level the list has starts a new list, whose first level this
        // paragraph is, so that the list it names exists.
        ended = true;
        x_signature = 0;
    }
    // Raises the level count and keeps the styles already stored. Style 4 at level 0 turns 0 into
    // 0x31 (one level, 3 in bits 4 to 6); style 2 at level 1 then gives 0x32 with 1 in bits 7 to
    // 9, which is 0xB2. A return to a level with the same style changes nothing.
    if (SignatureLevels(x_signature) < level + 1)
        x_signature = WithLevelStyle((x_signature & ~0xfu) | (level + 1), level, style);
    return ended;
}

// One character format: what the flags, indexes and strings of the runs written so far set.
enum : uint8_t
{
    kItalic = 0x01,
    kBold = 0x02,
    kStrikeout = 0x04,
    kUnderline = 0x08,
    kShiftedDown = 0x10,
    kShiftedUp = 0x20,
    // Has no control word of its own in WriteFormatting; Run uses it to choose between the two
    // kinds of link field.
    kLinkStyle = 0x40,
};

// Font, colours and size are held as the numbers the document uses, so two formats can be compared
// without going back to the field's own style.
struct FormatState
{
    uint8_t flags = 0;
    // Table positions start at 0, so -1 differs from any real value. The first run therefore
    // writes its font, size and colour in full.
    int32_t font = -1;
    int32_t size = -1;
    int32_t color = -1;
    int32_t background = -1;
    ZtStringRef link = nullptr;     // borrowed from the run for the walk
    ZtStringRef metadata = nullptr; // borrowed from the run for the walk
};

// What a group was opened for; closing it writes one brace for a background colour and two for a
// field.
enum GroupKind : uint8_t
{
    kBaseGroup,
    kLinkGroup,
    kMetadataGroup,
    kBackgroundGroup,
};

// Null equals only null: an empty string is a different value and opens a field of its own. The
// exact comparison also keeps apart links that differ only in case.
bool SameText(ZtStringRef a, ZtStringRef b)
{
    if (a == nullptr || b == nullptr) return a == b;
    return ZtStringIsEqualTo(a, b, kZtStringOptionCompareExact);
}

// One object must serve both walks. The tables are complete before the second walk starts and do
// not change during it, so the positions written into the text stay in step with those in the
// header.
class RtfWriter
{
public:
    static bool CollectEvent(void* context, ZtFieldExportEvent event, ZtFieldExportData& data)
    {
        static_cast<RtfWriter*>(context)->Collect(event, data);
        return true;
    }

    static bool WriteEvent(void* context, ZtFieldExportEvent event, ZtFieldExportData& data)
    {
        RtfWriter& writer = *static_cast<RtfWriter*>(context);
        switch (event) {
        case kZtFieldExportBeginParagraph:
            writer.BeginParagraph(data);
            break;
        case kZtFieldExportNativeRun:
        case kZtFieldExportUnicodeRun:
            writer.Run(data, event == kZtFieldExportNativeRun);
            break;
        case kZtFieldExportEndParagraph:
            // Fields and background groups are closed before the paragraph ends, so none of them
            // spans the \par that the next paragraph writes first.
            writer.CloseGroups();
            // A reader takes a paragraph end at the end of the text for the end of the last
            // paragraph, not for an empty one after it: an empty last paragraph ends itself.
            if (data.is_last_paragraph && !writer.m_paragraph_has_text) writer.m_out += "\\par ";
            // The line feed only makes the output easier to read; RTF ignores a bare one, and \par
            // is the real separator.
            if (!data.is_last_paragraph) writer.m_out += '\n';
            break;
        case kZtFieldExportLineBreak:
            break;
        }
        return true;
    }

    // UpdateSignature reports a list when something ends it, and the end of the range does not.
    // Without this step the last list would have a number but no definition.
    void FinishCollecting()
    {
        if (m_signature != 0) m_lists.push_back(m_signature);
    }

    // Ends the document; a walk that sent no paragraph still gives a whole (empty) document.
    void Finish()
    {
        if (m_out.empty()) m_out += "{\\rtf1\\ansi ";
        // Closes the group opened by the \rtf1 header; Format, Run and the other helpers leave it
        // open until here.
        m_out += "\n}";
    }

    const std::string& Output() const { return m_out; }

private:
    // ---- The first walk: the tables.

    void AddColor(uint32_t color)
    {
        if (std::find(m_colors.begin(), m_colors.end(), color) == m_colors.end()) m_colors.push_back(color);
    }

    void AddFont(ZtNameRef font)
    {
        // Names are compared by reference, not by text. A null font is left out of the table.
        if (font != nullptr && std::find(m_fonts.begin(), m_fonts.end(), font) == m_fonts.end())
            m_fonts.push_back(font);
    }

    void Collect(ZtFieldExportEvent event, const ZtFieldExportData& data)
    {
        if (event == kZtFieldExportBeginParagraph) {
            const ZtFieldParagraphStyle& style = data.paragraph_style;
            // The border colour is collected even when the border has no width, which may leave an
            // unused table entry but does no harm to the positions of the others.
            AddColor(style.border_color);
            if ((style.presence & kZtParagraphStyleBackgroundColor) != 0) AddColor(style.background_color);
            const uint32_t list_style = ListStyle(style);
            // The signature is copied first because UpdateSignature overwrites it, and the
            // finished list is the old value.
            const uint32_t old = m_signature;
            if (UpdateSignature(m_signature, list_style, style.GetListDepth() - 1)) m_lists.push_back(old);
            // The open list is not in m_lists yet, so its number is one past those finished: the
            // first list is 1 while the vector is empty, and after it is stored the next is 2.
            // Zero marks a paragraph without a list, and the entry is pushed in either case so
            // that m_paragraph can index the vector.
            m_list_numbers.push_back(list_style == 0 ? 0 : uint32_t(m_lists.size()) + 1);
        } else if (event == kZtFieldExportNativeRun || event == kZtFieldExportUnicodeRun) {
            const ZtFieldCharacterStyle& style = data.character_style;
            AddFont(style.text_font);
            AddColor(style.text_color);
            if ((style.presence & kZtCharacterStyleBackgroundColor) != 0) AddColor(style.background_color);
        }
    }

    static uint32_t ListStyle(const ZtFieldParagraphStyle& style)
    {
        return (style.presence & kZtParagraphStyleList) != 0 ? style.GetListStyle() : 0;
    }

    // Returns a position counted from zero. Callers add one, because the colour table starts with
    // an empty entry for the default colour. A colour that was not collected falls back to the
    // first one.
    int32_t ColorIndex(uint32_t color) const
    {
        auto found = std::find(m_colors.begin(), m_colors.end(), color);
        return found != m_colors.end() ? int32_t(found - m_colors.begin()) : 0;
    }

    int32_t FontIndex(ZtNameRef font) const
    {
        auto found = std::find(m_fonts.begin(), m_fonts.end(), font);
        return found != m_fonts.end() ? int32_t(found - m_fonts.begin()) : 0;
    }

    // ---- The second walk: the document.

    void Format(const char* format, int value)
    {
        char text[256];
        std::snprintf(text, sizeof text, format, value);
        m_out += text;
    }

    void Format(const char* format, int first, int second)
    {
        char text[256];
        std::snprintf(text, sizeof text, format, first, second);
        m_out += text;
    }

    // A name or link written in native characters ("?" for those without one); a backslash or a
    // brace is escaped, or it would end the group it stands in and the rest would not read back.
    void Plain(ZtStringRef text)
    {
        if (text == nullptr) return;
        const uint32_t length = ZtStringGetLength(text);
        for (uint32_t i = 0; i < length; i++) {
            const char native = char(ZtStringGetNativeCharAtIndex(text, i));
            if (native == '\\' || native == '{' || native == '}') m_out += '\\';
            m_out += native;
        }
    }

    FormatState Fill(const ZtFieldCharacterStyle& style) const
    {
        FormatState state;
        const uint16_t bits = style.text_style;
        if ((bits & 0x300) != 0) state.flags |= kItalic;
        // Bold is one exact value of the low four bits, not a bit of its own; other weights come
        // out as plain text.
        if ((bits & 0xf) == 7) state.flags |= kBold;
        if ((bits & 0x2000) != 0) state.flags |= kStrikeout;
        if ((bits & 0x1000) != 0) state.flags |= kUnderline;
        if ((bits & 0x4000) != 0) state.flags |= kLinkStyle;
        if (style.text_shift > 0) state.flags |= kShiftedDown;
        if (style.text_shift < 0) state.flags |= kShiftedUp;
        state.font = FontIndex(style.text_font);
        // RTF sizes are half points, so 16 pixels become 24, which is 12 points. The division
        // drops fractions: 15 pixels give 22.
        state.size = style.text_size * 24 / 16;
        state.color = ColorIndex(style.text_color);
        state.background = (style.presence & kZtCharacterStyleBackgroundColor) != 0
                               ? ColorIndex(style.background_color)
                               : -1;
        if ((style.presence & kZtCharacterStyleLinkText) != 0) state.link = style.link_text;
        if ((style.presence & kZtCharacterStyleMetadata) != 0) state.metadata = style.metadata;
        return state;
    }

    // The control words that take `reference` to `state`.
    void WriteFormatting(const FormatState& state, const FormatState& reference)
    {
        // The exclusive or leaves the flags that differ; each of them is then switched on or off
        // according to the new state.
        const uint8_t changed = state.flags ^ reference.flags;
        if ((changed & kItalic) != 0) m_out += (state.flags & kItalic) != 0 ? "\\i " : "\\i0 ";
        if ((changed & kBold) != 0) m_out += (state.flags & kBold) != 0 ? "\\b " : "\\b0 ";
        if ((changed & kStrikeout) != 0)
            m_out += (state.flags & kStrikeout) != 0 ? "\\strike " : "\\strike0 ";
        if ((changed & kUnderline) != 0) m_out += (state.flags & kUnderline) != 0 ? "\\ul " : "\\ul0 ";
        // Both shift flags are tested together since sub, super and neither replace one another:
        // going from super to sub needs one word, not two.
        if ((changed & (kShiftedDown | kShiftedUp)) != 0)
            m_out += (state.flags & kShiftedDown) != 0 ? "\\sub "
                     : (state.flags & kShiftedUp) != 0 ? "\\super "
                                                       : "\\nosupersub ";
        if (state.font != reference.font) Format("\\f%d ", state.font);
        if (state.size != reference.size) Format("\\fs%d ", state.size);
        if (state.color != reference.color) Format("\\cf%d ", state.color + 1);
        // There is no word here for removing a background. It ends when its group is closed, which
        // Run does before it writes a run with another background or none.
        if (state.background != reference.background && state.background != -1)
            Format("\\cb%d\\chcbpat%d ", state.background + 1, state.background + 1);
    }

    void Header(const ZtFieldExportData& data)
    {
        m_out += "{\\rtf1\\ansi ";
        if (!m_fonts.empty()) {
            m_out += "{\\fonttbl";
            for (size_t i = 0; i < m_fonts.size(); i++) {
                // Fonts are numbered by their place in m_fonts, the same number that FontIndex
                // later gives for \f.
                Format("{\\f%d\\fnil \\fcharset0 ", int(i));
                Plain(ZtNameGetString(m_fonts[i]));
                m_out += ";}";
            }
            m_out += "}\n";
        }
        if (!m_colors.empty()) {
            // The lone semicolon is the default colour at index 0, so the first collected colour
            // is number 1.
            m_out += "{\\colortbl;";
            for (uint32_t color : m_colors) {
                char text[64];
                std::snprintf(text, sizeof text, "\\red%u\\green%u\\blue%u;", (color >> 16) & 0xff,
                              (color >> 8) & 0xff, color & 0xff);
                m_out += text;
            }
            m_out += "}\n";
        }
        // A document without lists stops here, and m_default keeps its unset values; paragraphs
        // read it only when they have a list number.
        if (m_lists.empty()) return;
        // The list levels take the field's own character defaults, which the first paragraph
        // carries.
        m_default = Fill(data.character_style);
        m_out += "{\\*\\listtable";
        static const char* const kBulletNames[] = {"disc", "circle", "square"};
        static const int kBulletCodes[] = {8226, 9702, 9642};
        // The level number formats of the numbered styles: decimal, lower and upper latin, lower
        // and upper roman.
        static const int kNumberFormats[] = {0, 4, 3, 2, 1};
        for (size_t n = 0; n < m_lists.size(); n++) {
            m_out += "{\\list\n";
            const uint32_t signature = m_lists[n];
            for (uint32_t j = 0; j < SignatureLevels(signature); j++) {
                const uint32_t style = SignatureStyle(signature, j);
                if (style <= 3) {
                    m_out += "{\\listlevel\\levelnfc23\\leveljc0\\levelstartat1\\levelfollow0{\\*"
                             "\\levelmarker \\{";
                    m_out += kBulletNames[style - 1];
                    Format("\\}}{\\leveltext\\'01\\u%d.;}{\\levelnumbers;}", kBulletCodes[style - 1]);
                } else {
                    // The label is two characters long: a placeholder holding the level index,
                    // then a dot. \levelnumbers says that the placeholder is the first character.
                    // The index is at most 8, so the single digit after the zero is enough.
                    Format("{\\listlevel\\levelnfc%d\\leveljc0\\levelstartat1\\levelfollow0{\\leveltext\\'"
                           "02\\'0%d.;}"
                           "{\\levelnumbers\\'01;}",
                           kNumberFormats[std::min<uint32_t>(style, 8) - 4], int(j));
                }
                // The base group has nothing set yet, so this writes the default font, size and
                // colour in full for the level.
                WriteFormatting(m_default, m_groups[0].state);
                m_out += "}\n";
            }
            // List ids count from 1 to match m_list_numbers, where 0 means no list.
            Format("\\listid%d}\n", int(n + 1));
        }
        m_out += "}\n{\\*\\listoverridetable";
        for (size_t n = 0; n < m_lists.size(); n++)
            Format("{\\listoverride\\listid%d\\listoverridecount0\\ls%d}\n", int(n + 1), int(n + 1));
        m_out += "}\n";
    }

    // Relies on the first walk having seen the same paragraphs in the same order, as m_paragraph
    // picks the list number by count.
    void BeginParagraph(const ZtFieldExportData& data)
    {
        m_paragraph_has_text = false;
        if (data.is_first_paragraph)
            Header(data);
        else
            m_out += "\\par ";
        // Paragraph properties carry over in RTF until \pard resets them. That is why the code
        // below can leave out zero values.
        m_out += "\\pard ";
        const ZtFieldParagraphStyle& style = data.paragraph_style;
        const uint32_t has = style.presence;
        if ((has & kZtParagraphStyleBackgroundColor) != 0)
            Format("\\cbpat%d ", ColorIndex(style.background_color) + 1);
        if (style.border_width != 0) {
            char text[96];
            std::snprintf(text, sizeof text, "\\box\\brdrw%d\\brdrcf%d\\brdsp%d ", style.border_width * 20,
                          ColorIndex(style.border_color) + 1, style.padding * 20);
            m_out += text;
        }
        const uint32_t list_style = ListStyle(style);
        const uint32_t depth = list_style != 0 ? style.GetListDepth() : 0;
        int32_t first = style.first_indent;
        int32_t left = style.left_indent;
        if (list_style != 0) {
            if ((has & kZtParagraphStyleListIndent) != 0) {
                // The first line hangs to the left to make room for the label, and the text moves
                // in once per depth. With a list indent of 20, depth 2 and no left indent, this
                // gives -20 and 40, written as \fi-400 and \li800.
                first = -std::abs(int32_t(style.list_indent));
                left += int32_t(style.list_indent) * int32_t(depth);
            } else {
                first = -std::abs(first);
            }
        }
        if (first != 0) Format("\\fi%d ", first * 20);
        if (left != 0) Format("\\li%d ", left * 20);
        if (style.right_indent != 0) Format("\\ri%d ", style.right_indent * 20);
        const uint32_t number = m_paragraph < m_list_numbers.size() ? m_list_numbers[m_paragraph] : 0;
        if (number != 0) {
            Format("\\tx%d", -first * 20);
            // The \listtext group holds a ready label for readers that do not know the list
            // tables; readers that do know them skip it.
            Format("\\ls%d\\ilvl%d{\\listtext\\tab", int(number), int(std::min(depth - 1, kMaxListLevel)));
            // The formatting stays inside the \listtext braces, so the state of the open group is
            // not updated and the first run still compares against the right values.
            WriteFormatting(m_default, m_groups.back().state);
            static const int kBulletCodes[] = {8226, 9702, 9642};
            std::string label;
            if (list_style <= 3) {
                Format("\\u%d.\\tab}", kBulletCodes[list_style - 1]);
            } else if (list_style == kListStyleSkip) {
                m_out += "\\tab}";
            } else {
                ZtListFormatLabel(list_style, data.list_number, label);
                // The space ends the preceding control word; without it the label's digits or
                // letters would be read as part of that word.
                m_out += ' ';
                m_out += label;
                m_out += "\\tab}";
            }
        }
        if (style.GetTextAlign() == 1) m_out += "\\qc ";
        if (style.GetTextAlign() == 2) m_out += "\\qr ";
        if (style.space_above != 0) Format("\\sb%d ", style.space_above * 20);
        if (style.space_below != 0) Format("\\sa%d ", style.space_below * 20);
        m_paragraph++;
    }

    void CloseGroups()
    {
        // Stops at the base group, which is never popped, so m_groups.back() is valid everywhere.
        // Groups are closed from the inside out.
        while (m_groups.size() > 1) {
            m_out += m_groups.back().kind == kBackgroundGroup ? "}" : "}}";
            m_groups.pop_back();
        }
    }

    void OpenGroup(GroupKind kind)
    {
        if (kind == kBackgroundGroup) m_out += '{';
        // The new entry starts as a copy of the enclosing state, just as an RTF group inherits its
        // formatting; popping it brings the outer state back, as the closing brace does for a
        // reader.
        m_groups.push_back(Group{kind, m_groups.back().state});
    }

    void Run(const ZtFieldExportData& data, bool native)
    {
        FormatState state = Fill(data.character_style);
        const FormatState* current = &m_groups.back().state;
        // A change in any of the three closes all groups, even if the others stay the same; those
        // are opened again below. This keeps one nesting order: link outside, metadata inside it,
        // background innermost.
        if (!SameText(state.link, current->link) || !SameText(state.metadata, current->metadata) ||
            state.background != current->background)
            CloseGroups();
        // Fetched again because closing groups may have removed the entry the pointer referred to.
        // Opening a group can move the vector, so the code after that goes through m_groups.back()
        // instead.
        current = &m_groups.back().state;
        if (!SameText(state.link, current->link) && state.link != nullptr) {
            m_out += (state.flags & kLinkStyle) != 0 ? "{\\field{\\*\\fldinst HYPERLINK \""
                                                     : "{\\field{\\*\\fldinst YQANCHOR \"";
            Plain(state.link);
            // Two braces remain open after this, the field and its result, which is why
            // CloseGroups writes two for this kind.
            m_out += "\"}{\\fldrslt ";
            OpenGroup(kLinkGroup);
            m_groups.back().state.link = state.link;
        }
        if (!SameText(state.metadata, m_groups.back().state.metadata) && state.metadata != nullptr) {
            m_out += "{\\field{\\*\\fldinst YQMETADATA \"";
            Plain(state.metadata);
            m_out += "\"}{\\fldrslt ";
            OpenGroup(kMetadataGroup);
            m_groups.back().state.metadata = state.metadata;
        }
        // The background group starts from the state around it, so that the formatting below
        // writes the colour inside it.
        if (state.background != m_groups.back().state.background && state.background != -1)
            OpenGroup(kBackgroundGroup);
        WriteFormatting(state, m_groups.back().state);
        // Records what has now been written, so a following run of the same format adds no control
        // words.
        m_groups.back().state = state;
        // A run without characters still writes its formatting but does not count as text, so an
        // empty last paragraph gets its closing \par.
        if (data.length > 0) m_paragraph_has_text = true;
        if (native)
            NativeText(data);
        else
            UnicodeText(data);
    }

    void Byte(uint8_t byte)
    {
        // Character 11 is the line break within a paragraph. Other control bytes, those above 127,
        // the backslash and the braces take the hexadecimal form, so a backslash becomes \'5C.
        if (byte == 11) {
            m_out += "\\line ";
        } else if (byte >= 32 && byte <= 127 && byte != '\\' && byte != '{' && byte != '}') {
            m_out += char(byte);
        } else {
            char text[8];
            std::snprintf(text, sizeof text, "\\'%02X", byte);
            m_out += text;
        }
    }

    void NativeText(const ZtFieldExportData& data)
    {
        const uint32_t end = uint32_t(data.start + data.length);
        for (uint32_t i = uint32_t(data.start); i < end; i++)
            Byte(uint8_t(ZtStringGetCharAtIndex(data.text, i)));
    }

    static bool IsCombiningMark(uint32_t unit)
    {
        return (unit >= 0x300 && unit <= 0x36f) || (unit >= 0x1ab0 && unit <= 0x1aff) ||
               (unit >= 0x1dc0 && unit <= 0x1dff) || (unit >= 0x20d0 && unit <= 0x20ff) ||
               (unit >= 0xfe20 && unit <= 0xfe2f);
    }

    static bool NativeByte(uint32_t codepoint, uint8_t& r_byte)
    {
        ZtNativeChar native = 0;
        // Accepts a value up to 255 as its own byte only if Windows-1252 maps that byte back to
        // the same character; other characters go through the lookup.
        if (codepoint <= 0xff && ZtUnicodeWindows1252ToCodepoint(ZtNativeChar(codepoint)) == codepoint) {
            native = ZtNativeChar(codepoint);
        } else if (!ZtUnicodeLookupWindows1252(ZtCodepoint(codepoint), native)) {
            return false;
        }
        r_byte = native;
        return true;
    }

    // Each character (with its combining marks) that has one native byte is written as that byte;
    // any other is written unit by unit as unicode control words.
    void UnicodeText(const ZtFieldExportData& data)
    {
        const uint32_t end = uint32_t(data.start + data.length);
        for (uint32_t i = uint32_t(data.start); i < end;) {
            // Takes in the marks that follow, so a base letter and its accents are converted
            // together or not at all.
            uint32_t next = i + 1;
            while (next < end && IsCombiningMark(ZtStringGetCharAtIndex(data.text, next)))
                next++;
            const ZtChar unit = ZtStringGetCharAtIndex(data.text, i);
            uint8_t byte = 0;
            bool converted = false;
            if (next == i + 1)
                converted = NativeByte(unit, byte);
            else if (next == i + 2 && unit >= 65 && unit <= 122 &&
                     ZtStringGetCharAtIndex(data.text, i + 1) <= 0x327) {
                ZtNativeChar composed = 0;
                converted =
                    ZtUnicodeComposeWindows1252(unit, ZtStringGetCharAtIndex(data.text, i + 1), composed);
                byte = composed;
            }
            if (converted) {
                Byte(byte);
            } else {
                for (uint32_t k = i; k < next; k++)
                    Format("\\u%d?", int(ZtStringGetCharAtIndex(data.text, k)));
            }
            i = next;
        }
    }

    struct Group
    {
        GroupKind kind;
        FormatState state;
    };

    std::string m_out;
    std::vector<ZtNameRef> m_fonts; // borrowed from the runs and the field for the walks
    std::vector<uint32_t> m_colors;
    std::vector<uint32_t> m_lists;
    std::vector<uint32_t> m_list_numbers;
    uint32_t m_signature = 0;
    uint32_t m_paragraph = 0;
    bool m_paragraph_has_text = false;
    // Holds the base group from the start, with nothing set, and has at least this one entry for
    // the life of the writer.
    std::vector<Group> m_groups = {Group{kBaseGroup, FormatState{}}};
    FormatState m_default;
};

} // namespace

bool ZtField::ExportRtfFromParagraphs(ZtParagraph* ring, uint32_t start, uint32_t finish, ZtStringRef& r_rtf)
{
    // Cleared first, so the caller finds null if either walk fails.
    r_rtf = nullptr;
    const uint32_t flags = kZtFieldExportParagraphs | kZtFieldExportRuns | kZtFieldExportParagraphStyles |
                           kZtFieldExportCharacterStyles | kZtFieldExportEffective;
    RtfWriter writer;
    if (!ExportWalk(flags, ring, start, finish, RtfWriter::CollectEvent, &writer)) return false;
    writer.FinishCollecting();
    // Both walks use the same range and base flags, which keeps paragraphs and table positions
    // aligned. Numbering is added only here, as the first walk does not read list_number.
    if (!ExportWalk(flags | kZtFieldExportNumbering, ring, start, finish, RtfWriter::WriteEvent, &writer))
        return false;
    writer.Finish();
    const std::string& rtf = writer.Output();
    return ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(rtf.data()),
                                         uint32_t(rtf.size()), r_rtf);
}

bool ZtField::ExportRtf(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish, ZtStringRef& r_rtf)
{
    // A field with shared text keeps its paragraphs under card 0, so the card asked for is ignored
    // in that case.
    const uint32_t card = (GetFlags() & kZtFieldFlagSharedText) != 0 ? 0 : card_id;
    return ExportRtfFromParagraphs(GetParagraphsForCard(card), start, finish, r_rtf);
}
