// The RTF text reader and the field's import of RTF text.

#include "engine/text/rtf_text_reader.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/script/exec_context.h"
#include "engine/system/system.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"
#include "engine/text/text_styles.h"

namespace {

// Code pages as the system's conversion numbers them: Windows code page N is N + 65536.
enum : uint32_t
{
    // Code page N is stored as N + 65536, so 1252 becomes 66788 and 437 becomes 65973. Mac Roman
    // lies below 65536 and is outside that scheme, so it can't be built from a page number.
    kWindows1252 = 66788,
    kMacRoman = 1024,
    kCodePage437 = 65973,
    kCodePage850 = 66386,
};

// Turns a font's charset number into a code page in the system's numbering: charset 204 gives 1251
// + 65536 = 66787. Charset 1 means the document's own page. A result of 0 means the charset is
// unknown; the caller must replace it, because 0 in a Group already means "use the document's".
uint32_t CodePageOfCharset(int32_t charset, uint32_t document)
{
    struct Entry
    {
        int32_t charset;
        uint32_t code_page;
    };
    static const Entry kCharsets[] = {
        {0, 1252}, {77, 0}, {128, 932}, {129, 949}, {130, 1361}, {134, 936}, {136, 950}, {161, 1253}, {162, 1254},
        {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251}, {222, 874}, {238, 1250}, {254, 437},
    };
    if (charset == 1) return document;
    if (charset == 2) return 6;
    if (charset == 77) return kMacRoman;
    for (const Entry& entry : kCharsets)
        if (entry.charset == charset) return entry.code_page + 65536;
    return 0;
}

// Decides what becomes of text and control words in a group. A new group inherits it from the
// enclosing one, so groups nested in a table or an instruction still feed the same place.
enum Destination : uint8_t
{
    kNormal,
    kSkipped,
    kFontTable,
    kColorTable,
    kOldNumbering,
    kNumberingText,
    kListTable,
    kLevelText,
    kListOverrideTable,
    kListText,
    kFieldInstruction,
};

// Character format bits held in Group::flags. FormatOf turns them into the style and shift of a
// run, so these values don't leave the reader.
enum : uint32_t
{
    kItalic = 0x01,
    kBold = 0x02,
    kUnderline = 0x04,
    kRaised = 0x08,
    kLowered = 0x10,
    kStrikeout = 0x20,
    kLinkStyle = 0x40,
};

// List styles as they are passed to the sink. 0 is left free to mean "no list" or, in a list
// table, "not decided yet".
enum : uint8_t
{
    kDisc = 1,
    kCircle = 2,
    kSquare = 3,
    kDecimal = 4,
    kLowerLatin = 5,
    kUpperLatin = 6,
    kLowerRoman = 7,
    kUpperRoman = 8,
    kSkip = 9,
};

// The state that braces save and restore. An opening brace pushes a copy of the current group and
// a closing brace pops it, so a property set inside a group ends with it unless CloseGroup hands
// it outward.
struct Group
{
    Destination destination = kNormal;
    uint32_t code_page = 0; // 0: the document's
    int32_t skip_count = 1;
    bool has_font = false;
    std::string font_name;
    uint32_t flags = 0;
    int32_t font_size = 0;
    // Colours are 0x00BBGGRR, with -1 for no colour given, since 0 is a real colour (black).
    int32_t text_color = -1;
    int32_t background_color = -1;
    int32_t list_level = 0;
    // The number given by \ls. EmitParagraph looks it up among the overrides to find the list, and
    // list_level then picks the style within it.
    int32_t list_override = 0;
    // Set when an old-style numbering group or a blank list text closes. Once a list table has
    // been read, kSkip is the one value here that still counts.
    uint8_t list_style = 0;
    uint32_t alignment = 0;
    // Measures are kept in twips, as the input gives them, and are divided by 20 only when the
    // paragraph is emitted.
    int32_t border_width = 0, padding = 0, first_indent = 0, left_indent = 0, right_indent = 0;
    int32_t space_before = 0, space_after = 0;
    int32_t paragraph_color = -1, border_color = -1;
    std::string run_metadata, paragraph_metadata;
    std::string link_text;

    // Tells CloseGroup whether text still pending may be carried over into the outer group. A new
    // paragraph property must be added here too, or pending text could open its paragraph with the
    // outer group's value.
    bool SameParagraphFormat(const Group& other) const
    {
        return list_level == other.list_level && list_override == other.list_override &&
               list_style == other.list_style && alignment == other.alignment &&
               border_width == other.border_width && padding == other.padding &&
               first_indent == other.first_indent && left_indent == other.left_indent &&
               right_indent == other.right_indent && space_before == other.space_before &&
               space_after == other.space_after && paragraph_color == other.paragraph_color &&
               border_color == other.border_color && paragraph_metadata == other.paragraph_metadata;
    }
};

// The format of a run as it is emitted.
struct Format
{
    int32_t text_color = -1;
    int32_t background_color = -1;
    bool has_font = false;
    std::string font_name;
    // 0 means no size was given, and the sink then leaves the size out of the run's style.
    uint16_t size = 0;
    uint16_t style = 85;
    int16_t shift = 0;
    std::string link_text;
    std::string metadata;

    // Text is gathered into one run while this holds, so a field left out of the comparison would
    // let differently formatted text merge into a single run.
    bool operator==(const Format& other) const
    {
        return text_color == other.text_color && background_color == other.background_color &&
               has_font == other.has_font && font_name == other.font_name && size == other.size &&
               style == other.style && shift == other.shift && link_text == other.link_text &&
               metadata == other.metadata;
    }
};

// One font of the font table. The name grows byte by byte until a semicolon ends the entry.
struct FontEntry
{
    int32_t number;
    int32_t charset;
    std::string name;
};

// One list of the list table. styles is indexed by level from 0 to 8, and 0 marks a level whose
// style is not settled.
struct ListEntry
{
    int32_t id = 0;
    uint8_t styles[9] = {};
};

// Links the number a paragraph gives with \ls to the id of a list in the list table.
struct OverrideEntry
{
    int32_t number = 0;
    int32_t list_id = 0;
};

// Reads RTF in one pass. Token splits the input and passes control words to ControlWord and
// characters to TextByte or TextUnit, depending on whether they arrive as bytes or as UTF-16
// units. Text collects until its format or paragraph ends; EmitText then sends it to the sink,
// preceded by its paragraph record if that is still due. The state is not reset, so one object
// serves one Read.
class RtfReader
{
public:
    RtfReader(const uint8_t* in, size_t length, ZtRtfSink sink, void* context)
        : m_in(in), m_length(length), m_sink(sink), m_context(context)
    {}

    bool Read()
    {
        // The base group makes Current() valid from the first token on, and CloseGroup refuses to
        // remove it.
        m_groups.emplace_back();
        while (m_at < m_length) {
            // Token either moves m_at forward or fails, so the loop ends. A failure stops at once,
            // and text still pending is not emitted.
            if (!Token()) return false;
        }
        // Groups left open at the end are accepted. A paragraph end with nothing after it adds no
        // empty paragraph, because EmitText sends nothing without text: "a\par" gives one
        // paragraph.
        return m_sink_ok && EmitText();
    }

private:
    Group& Current() { return m_groups.back(); }

    // ---- Tokens.

    bool Token()
    {
        const uint8_t byte = m_in[m_at];
        // Bare line breaks only lay out the RTF source. They are dropped before Skip is asked, so
        // they don't use up a fallback character's place.
        if (byte == '\r' || byte == '\n') {
            m_at++;
            return true;
        }
        if (byte == '{') {
            m_at++;
            // A brace ends the dropping of fallback characters, so a count larger than the
            // characters present can't eat into the next group.
            m_skipping = 0;
            m_groups.push_back(Current());
            return true;
        }
        if (byte == '}') {
            m_at++;
            m_skipping = 0;
            return CloseGroup();
        }
        if (byte != '\\') {
            // The position moves before Skip is asked, so a dropped token is still consumed.
            m_at++;
            if (Skip()) return true;
            return TextByte(byte);
        }
        // A backslash.
        if (m_at + 1 >= m_length) return false;
        const uint8_t next = m_in[m_at + 1];
        if (next == '{' || next == '}' || next == '\\') {
            m_at += 2;
            if (Skip()) return true;
            return TextByte(next);
        }
        // A byte as two hex digits: \'e9 gives 14 * 16 + 9 = 233. All four characters must be
        // present, hence the test of m_at + 3 before any digit is read.
        if (next == '\'') {
            if (m_at + 3 >= m_length) return false;
            const int high = HexDigit(m_in[m_at + 2]);
            const int low = HexDigit(m_in[m_at + 3]);
            if (high < 0 || low < 0) return false;
            m_at += 4;
            if (Skip()) return true;
            return TextByte(uint8_t(high * 16 + low));
        }
        // A backslash and one character that is not a letter. It takes no parameter and no closing
        // space, so a space after it is text.
        if (!IsLetter(next)) {
            // A control symbol.
            m_at += 2;
            const char symbol[2] = {char(next), 0};
            if (Skip()) return true;
            return ControlWord(symbol, false, 0);
        }
        size_t at = m_at + 1;
        std::string word;
        while (at < m_length && IsLetter(m_in[at])) {
            word += char(m_in[at++]);
            // Words of up to 31 letters are accepted; the 32nd makes the input broken, which
            // bounds the string.
            if (word.size() >= 32) return false;
        }
        bool has_parameter = false;
        int64_t parameter = 0;
        if (at < m_length && (m_in[at] == '-' || IsDigit(m_in[at]))) {
            const size_t start = at;
            const bool negative = m_in[at] == '-';
            if (negative) at++;
            while (at < m_length && IsDigit(m_in[at])) {
                // The value is held at 2^40 while the digits go on, so the multiplication by 10
                // can't overflow 64 bits. The clamp below then brings it into 32 bits.
                parameter = std::min<int64_t>(parameter * 10 + (m_in[at] - '0'), int64_t(1) << 40);
                at++;
            }
            if (at - start > 19) return false;
            // A minus sign without digits is consumed but gives no parameter. The sign is counted
            // in at - start, hence the comparison with 1.
            has_parameter = at - start > (negative ? 1u : 0u);
            if (negative) parameter = -parameter;
        }
        // One space closes a control word and belongs to it; a second one is text. "\b  x"
        // therefore gives " x".
        if (at < m_length && m_in[at] == ' ') at++;
        m_at = at;
        const int32_t value = int32_t(std::clamp<int64_t>(parameter, INT32_MIN, INT32_MAX));
        if (word == "bin") {
            // The next bytes are text whatever they are; they count as one skipped token. A
            // negative count is no count of bytes: the input is broken.
            if (has_parameter && parameter < 0) return false;
            // A count past the end of the input is cut to the bytes that remain.
            const size_t count = has_parameter && value > 0 ? std::min<size_t>(size_t(value), m_length - m_at) : 0;
            const size_t from = m_at;
            // The position jumps over the data first, so braces and backslashes inside it are not
            // parsed as RTF, even when the block is dropped.
            m_at += count;
            if (Skip()) return true;
            for (size_t i = from; i < from + count; i++)
                if (!TextByte(m_in[i])) return false;
            return true;
        }
        // A control word counts as one dropped token and then has no effect. It was still parsed
        // in full, since its length must be known to step over it.
        if (Skip()) return true;
        return ControlWord(word.c_str(), has_parameter, value);
    }

    // List text of spaces and tabs only labels a paragraph that continues a list item.
    static bool IsBlank(uint16_t unit) { return unit == ' ' || unit == '\t'; }
    // Plain ASCII ranges, so neither the locale nor bytes above 127 can change how the input is
    // split.
    static bool IsLetter(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
    static int HexDigit(uint8_t c)
    {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Whether this token is one of those dropped after a Unicode character.
    bool Skip()
    {
        if (m_skipping <= 0) return false;
        m_skipping--;
        return true;
    }

    // ---- Groups.

    bool CloseGroup()
    {
        // The base group is never popped: a closing brace without an opening one is broken input.
        if (m_groups.size() <= 1) return false;
        Group closed = m_groups.back();
        Group& outer = m_groups[m_groups.size() - 2];
        // This must come before the pop, because EmitParagraph reads the paragraph format from the
        // current group. In "{\qc Hi}\par" the alignments differ, so "Hi" goes out while the
        // centred group is still current. With equal formats the text may wait and join what
        // follows.
        if (!closed.SameParagraphFormat(outer) && !EmitText()) return false;
        m_groups.pop_back();
        Group& enclosing = Current();
        switch (closed.destination) {
        case kOldNumbering:
            // Nested groups inherit the destination, so the result is handed on only when the
            // outermost group of the numbering closes. The list text and field instruction cases
            // below test for the same reason.
            if (enclosing.destination != kOldNumbering) {
                enclosing.list_style = m_old_style;
                enclosing.list_level = m_old_level;
            }
            break;
        case kListText:
            // The label held only blanks, so the paragraph gets kSkip, which EmitParagraph does
            // not replace with a style from the list tables.
            if (enclosing.destination != kListText && m_list_text_blank) enclosing.list_style = kSkip;
            break;
        case kFieldInstruction:
            if (enclosing.destination != kFieldInstruction) Interpret(enclosing);
            break;
        default:
            break;
        }
        return true;
    }

    // A field instruction: a keyword and a quoted argument.
    void Interpret(Group& enclosing)
    {
        // The result goes to the group around the instruction. The field's visible text normally
        // sits in a later group of that same group, so it inherits the link, which ends when the
        // enclosing group closes.
        const std::string& text = m_instruction;
        size_t at = 0;
        while (at < text.size() && text[at] == ' ')
            at++;
        // The keyword must be followed by a space; an instruction of a single word has no effect.
        // In HYPERLINK "a" the keyword ends at the space and the argument is a.
        size_t end = text.find(' ', at);
        if (end == std::string::npos) {
            m_instruction.clear();
            return;
        }
        std::string keyword = text.substr(at, end - at);
        // The cast to uint8_t is needed because toupper is undefined for negative values other
        // than EOF, and a char above 127 may be negative.
        for (char& c : keyword)
            c = char(std::toupper(uint8_t(c)));
        size_t open = text.find('"', end);
        size_t close = open == std::string::npos ? std::string::npos : text.find('"', open + 1);
        if (close != std::string::npos) {
            const std::string argument = text.substr(open + 1, close - open - 1);
            if (keyword == "HYPERLINK") {
                // Both keywords set the link text, but only this one adds the link style; an
                // anchor keeps the look of its text.
                enclosing.link_text = argument;
                enclosing.flags |= kLinkStyle;
            } else if (keyword == "YQANCHOR") {
                enclosing.link_text = argument;
            } else if (keyword == "YQMETADATA") {
                enclosing.run_metadata = argument;
            } else if (keyword == "YQLINEMETADATA") {
                enclosing.paragraph_metadata = argument;
            }
        }
        m_instruction.clear();
    }

    // ---- Control words.

    bool ControlWord(const char* word, bool has_parameter, int32_t parameter)
    {
        // The reference stays valid for the whole call, since groups are pushed and popped only
        // from Token.
        Group& group = Current();
        const std::string w = word;
        const Destination destination = group.destination;
        // A toggle word without a parameter, or with one other than 0, switches on: \b and \b1
        // start bold, \b0 ends it.
        const bool on = !has_parameter || parameter != 0;
        // Destinations that open from anywhere, a skipped group included.
        if (w == "listtable") {
            // From here on list styles come from the list tables, and old-style numbering is no
            // longer read.
            m_lists_read = true;
            return Open(kListTable);
        }
        if (w == "listoverridetable") return Open(kListOverrideTable);
        if (w == "pn") {
            // The \* before \pn has already set the group to kSkipped, and this turns it into a
            // numbering group. With a list table present it stays skipped, so the two descriptions
            // of the same list don't compete.
            if (destination == kSkipped && !m_lists_read) {
                group.destination = kOldNumbering;
                m_old_style = 0;
                m_old_level = 0;
            }
            return true;
        }
        if (w == "fldinst") {
            m_instruction.clear();
            return Open(kFieldInstruction);
        }
        switch (destination) {
        case kSkipped:
            return true;
        case kFontTable:
            if (w == "f") {
                // Opens an entry that the semicolon in TextByte closes. m_font_open also guards
                // each use of m_fonts.back(), so bytes or a charset before the first \f are
                // ignored.
                m_fonts.push_back(FontEntry{parameter, 0, {}});
                m_font_open = true;
            } else if (w == "fcharset" && m_font_open) {
                m_fonts.back().charset = parameter;
            } else if (w == "*" || w == "fname") {
                // The group holds some extra data of the font. Skipping it keeps its bytes out of
                // the name, and its closing brace returns to the font table.
                if (w == "*") group.destination = kSkipped;
            } else if (w == "u") {
                // A character of the name; its fallback characters are skipped as in text.
                if (m_font_open)
                    m_fonts.back().name += char(ZtUnicodeCharMapToNativeLossy(ZtChar(parameter)));
                m_skipping = group.skip_count;
            }
            return true;
        case kColorTable:
            if (w == "red" || w == "green" || w == "blue") {
                const int shift = w == "red" ? 0 : w == "green" ? 8 : 16;
                // The first component starts from 0, later ones replace just their own byte. Red
                // is the lowest byte: \red255\green128\blue0 gives 0x0080ff.
                m_color = (m_color_given ? m_color : 0) & ~(0xff << shift);
                m_color |= (parameter & 0xff) << shift;
                m_color_given = true;
            }
            return true;
        case kListTable:
        case kLevelText:
            if (w == "list") {
                m_lists.emplace_back();
                // Levels count from 1 once \listlevel is met, so 0 means that none has begun in
                // this list.
                m_level = 0;
            } else if (w == "listid" && !m_lists.empty()) {
                m_lists.back().id = parameter;
            } else if (w == "listlevel") {
                m_level++;
            } else if (w == "levelnfc" && !m_lists.empty()) {
                // A number format not listed leaves the level at 0, which lets LevelCharacter pick
                // a bullet from the level's text.
                uint8_t style = 0;
                switch (parameter) {
                case 0:
                case 22:
                    style = kDecimal;
                    break;
                case 1:
                    style = kUpperRoman;
                    break;
                case 2:
                    style = kLowerRoman;
                    break;
                case 3:
                    style = kUpperLatin;
                    break;
                case 4:
                    style = kLowerLatin;
                    break;
                default:
                    break;
                }
                // A format given before any \listlevel counts for level 1. Levels past 9 have no
                // place in styles and are ignored.
                const int32_t level = std::max(m_level, 1);
                if (level <= 9 && style != 0) m_lists.back().styles[level - 1] = style;
            } else if (w == "leveltext") {
                group.destination = kLevelText;
            } else if (w == "u" && destination == kLevelText) {
                LevelCharacter(uint16_t(parameter));
                m_skipping = group.skip_count;
            }
            return true;
        case kListOverrideTable:
            if (w == "listoverride") {
                m_overrides.emplace_back();
            } else if (w == "listid" && !m_overrides.empty()) {
                m_overrides.back().list_id = parameter;
            } else if (w == "ls" && !m_overrides.empty()) {
                m_overrides.back().number = parameter;
            }
            return true;
        case kOldNumbering:
        case kNumberingText:
            if (w == "pnlvl") {
                // Levels are written from 1 to 9 and kept from 0: \pnlvl3 stores 2, and numbers
                // out of range go to the nearest end.
                m_old_level = std::clamp(parameter, 1, 9) - 1;
            } else if (w == "pnlvlblt") {
                m_old_style = kDisc;
                m_old_level = 0;
            } else if (w == "pnlvlbody") {
                m_old_style = kDecimal;
                m_old_level = 0;
            } else if (w == "pndec") {
                m_old_style = kDecimal;
            } else if (w == "pnlcltr") {
                m_old_style = kLowerLatin;
            } else if (w == "pnucltr") {
                m_old_style = kUpperLatin;
            } else if (w == "pnlcrm") {
                m_old_style = kLowerRoman;
            } else if (w == "pnucrm") {
                m_old_style = kUpperRoman;
            } else if (w == "pntxtb") {
                // The text before the number chooses the bullet, by its first character. The text
                // after the number, opened by \pntxta, is skipped.
                group.destination = kNumberingText;
                m_numbering_text_seen = false;
            } else if (w == "pntxta") {
                group.destination = kSkipped;
            } else if (w == "u" && destination == kNumberingText) {
                NumberingCharacter(uint16_t(parameter));
                m_skipping = group.skip_count;
            }
            return true;
        case kListText:
        case kFieldInstruction:
        case kNormal:
            break;
        }
        // \* marks a destination that a reader may ignore, so the group is skipped at once. The
        // words tested at the top of this method can still open it, which is how "\*\fldinst" gets
        // through.
        if (w == "*" || w == "header" || w == "stylesheet" || w == "info" || w == "object" || w == "pict" ||
            w == "pntext") {
            group.destination = kSkipped;
            return true;
        }
        if (w == "fonttbl") return Open(kFontTable);
        if (w == "colortbl") {
            m_color_given = false;
            m_color = 0;
            return Open(kColorTable);
        }
        if (w == "listtext") {
            // Assumed blank until TextByte or TextUnit meets something other than a space or tab.
            m_list_text_blank = true;
            return Open(kListText);
        }
        if (w == "\n" || w == "par" || w == "line" || w == "row") {
            // \cell leaves a tab waiting for the next cell. A row's last cell has none, so the tab
            // is dropped: "a\cell b\cell\row" gives "a", a tab and "b".
            if (w == "row") m_pending_tab = false;
            return EndParagraph();
        }
        // Resets the paragraph format but keeps the paragraph metadata, which a field instruction
        // set and not a paragraph word. The character format is untouched.
        if (w == "pard") {
            const std::string metadata = group.paragraph_metadata;
            group.list_style = 0;
            group.list_level = 0;
            group.list_override = 0;
            group.border_width = group.padding = group.first_indent = group.left_indent = group.right_indent = 0;
            group.space_before = group.space_after = 0;
            group.paragraph_color = group.border_color = -1;
            group.alignment = 0;
            group.paragraph_metadata = metadata;
            return true;
        }
        // Resets font, size and flags. Colours, link text, metadata and the code page stay as they
        // are.
        if (w == "plain") {
            group.has_font = false;
            group.font_name.clear();
            group.flags = 0;
            group.font_size = 0;
            return true;
        }
        struct Flag
        {
            const char* word;
            uint32_t bit;
        };
        static const Flag kFlags[] = {{"b", kBold},       {"i", kItalic},    {"ul", kUnderline}, {"strike", kStrikeout},
                                      {"up", kRaised},    {"super", kRaised}, {"dn", kLowered},  {"sub", kLowered}};
        for (const Flag& flag : kFlags)
            if (w == flag.word) {
                group.flags = on ? (group.flags | flag.bit) : (group.flags & ~flag.bit);
                return true;
            }
        if (w == "ulnone") {
            group.flags &= ~kUnderline;
        } else if (w == "nosupersub") {
            group.flags &= ~(kRaised | kLowered);
        } else if (w == "f") {
            // Cleared first, so a number missing from the font table leaves no font and the
            // document's code page. If a number occurs twice, the later entry wins.
            group.has_font = false;
            group.font_name.clear();
            group.code_page = 0;
            for (const FontEntry& font : m_fonts)
                if (font.number == parameter) {
                    group.has_font = true;
                    group.font_name = font.name;
                    group.code_page = CodePageOfCharset(font.charset, m_document_code_page);
                    // 0 would fall back to the document's code page and decode the bytes wrongly;
                    // this value makes ConvertPendingBytes drop them.
                    if (group.code_page == 0) group.code_page = kNoConversion;
                }
        } else if (w == "fs") {
            group.font_size = parameter;
        } else if (w == "cf") {
            group.text_color = ColorAt(parameter);
        } else if (w == "cb" || w == "chcbpat" || w == "highlight") {
            group.background_color = ColorAt(parameter);
        } else if (w == "ansi") {
            m_document_code_page = kWindows1252;
        } else if (w == "mac") {
            m_document_code_page = kMacRoman;
        } else if (w == "pc") {
            m_document_code_page = kCodePage437;
        } else if (w == "pca") {
            m_document_code_page = kCodePage850;
        } else if (w == "ansicpg") {
            // Uses the N + 65536 numbering, so \ansicpg1251 gives 66787. It takes effect in groups
            // whose own code page is 0.
            if (parameter > 0) m_document_code_page = uint32_t(parameter) + 65536;
        } else if (w == "uc") {
            group.skip_count = std::max(parameter, 0);
        } else if (w == "u") {
            const uint16_t unit = uint16_t(parameter);
            const int32_t skip = group.skip_count;
            bool ok = unit == 0x2028 || unit == 0x2029 ? EndParagraph() : TextUnit(unit);
            // Set after the character is handled, so the count applies to the tokens that follow
            // it.
            m_skipping = skip;
            return ok;
        } else if (w == "tab") {
            return TextUnit('\t');
        } else if (w == "bullet" || w == "lquote" || w == "rquote" || w == "ldblquote" || w == "rdblquote") {
            const uint16_t unit = w == "bullet" ? 0x2022 : w == "lquote" ? 0x2018 : w == "rquote" ? 0x2019
                                                        : w == "ldblquote" ? 0x201c : 0x201d;
            return TextUnit(unit);
        } else if (w == "cell") {
            // A tab still waiting here means the previous cell ended with no text since, so it is
            // written now. An empty cell thus keeps its place: "a\cell\cell b" has two tabs.
            if (m_pending_tab && !TextUnit('\t')) return false;
            m_pending_tab = true;
        } else if (w == "ls") {
            group.list_override = parameter;
        } else if (w == "ilvl") {
            // A level out of range is ignored and the former one stays, which keeps list_level
            // within 0 to 8.
            if (parameter >= 0 && parameter <= 8) group.list_level = parameter;
        } else if (w == "cbpat") {
            group.paragraph_color = ColorAt(parameter);
        } else if (w == "brdrw") {
            group.border_width = parameter;
        } else if (w == "brdrcf") {
            group.border_color = ColorAt(parameter);
        } else if (w == "brdsp") {
            group.padding = parameter;
        } else if (w == "fi") {
            group.first_indent = parameter;
        } else if (w == "li") {
            group.left_indent = parameter;
        } else if (w == "ri") {
            group.right_indent = parameter;
        } else if (w == "sb") {
            group.space_before = parameter;
        } else if (w == "sa") {
            group.space_after = parameter;
        } else if (w == "ql" || w == "qc" || w == "qr") {
            group.alignment = w == "ql" ? 0 : w == "qc" ? 1 : 2;
        }
        // Unknown words are no error; they are passed over and the text around them is kept.
        return true;
    }

    // Changes the current group alone, so the closing brace brings the former destination back.
    bool Open(Destination destination)
    {
        Current().destination = destination;
        return true;
    }

    // An index outside the table gives -1, "no colour", as does an empty entry. In
    // "\colortbl;\red255;" index 0 is empty and index 1 is red.
    int32_t ColorAt(int32_t index) const
    {
        return index >= 0 && size_t(index) < m_colors.size() ? m_colors[size_t(index)] : -1;
    }

    // The first usable character settles the level. Control codes below 32 and the closing
    // semicolon are passed over, and a level that already has a number format keeps it.
    void LevelCharacter(uint16_t unit)
    {
        if (unit < 32 || unit == ';' || m_lists.empty()) return;
        const int32_t level = std::max(m_level, 1);
        if (level > 9 || m_lists.back().styles[level - 1] != 0) return;
        m_lists.back().styles[level - 1] = unit == 0x25aa ? kSquare : unit == 0x25e6 ? kCircle : kDisc;
    }

    // Only the first character counts; a character that is neither of the two special bullets
    // gives a disc.
    void NumberingCharacter(uint16_t unit)
    {
        if (m_numbering_text_seen) return;
        m_numbering_text_seen = true;
        m_old_style = unit == 0x25aa ? kSquare : unit == 0x25e6 ? kCircle : kDisc;
    }

    // ---- Text.

    // A byte in the current destination.
    bool TextByte(uint8_t byte)
    {
        Group& group = Current();
        switch (group.destination) {
        case kSkipped:
            return true;
        case kFontTable:
            if (!m_font_open) return true;
            if (byte == ';') {
                m_font_open = false;
            } else {
                m_fonts.back().name += char(byte);
            }
            return true;
        case kColorTable:
            if (byte == ';') {
                // An entry without components is stored as -1, so later colours keep their index.
                m_colors.push_back(m_color_given ? m_color : -1);
                m_color = 0;
                m_color_given = false;
            }
            return true;
        case kLevelText:
            LevelCharacter(ByteUnit(byte));
            return true;
        case kNumberingText:
            NumberingCharacter(ByteUnit(byte));
            return true;
        case kListText:
            if (!IsBlank(byte)) m_list_text_blank = false;
            return true;
        case kFieldInstruction:
            m_instruction += char(byte);
            return true;
        case kListTable:
        case kListOverrideTable:
        case kOldNumbering:
            return true;
        case kNormal:
            break;
        }
        // Must come first: it may emit the pending text under the old format, before this byte
        // joins the new one.
        if (!BeforeText()) return false;
        const uint32_t code_page = CodePage();
        // Pending bytes share one code page, so the earlier ones are converted before a byte of
        // another page is added.
        if (!m_pending_bytes.empty() && code_page != m_pending_code_page && !ConvertPendingBytes()) return false;
        m_pending_code_page = code_page;
        // Bytes wait instead of being converted singly, because in pages such as 932 one character
        // can take two bytes, each written as its own \'hh.
        m_pending_bytes += char(byte);
        return true;
    }

    // The character a single byte stands for in the current code page (for list labels).
    uint16_t ByteUnit(uint8_t byte)
    {
        ZtChar unit = byte;
        uint32_t capacity = sizeof unit, produced = 0;
        // The capacity and the produced length are in bytes. If the conversion fails or yields
        // nothing, the byte's own value serves as the character.
        if (!ZtSystemConvertCodePageToUnicode(CodePage(), &byte, 1, &unit, capacity, produced) || produced == 0)
            return byte;
        return unit;
    }

    uint32_t CodePage() { return Current().code_page != 0 ? Current().code_page : m_document_code_page; }

    // A UTF-16 unit of text in the current destination.
    bool TextUnit(uint16_t unit)
    {
        Group& group = Current();
        switch (group.destination) {
        case kLevelText:
            LevelCharacter(unit);
            return true;
        case kNumberingText:
            NumberingCharacter(unit);
            return true;
        case kListText:
            if (!IsBlank(unit)) m_list_text_blank = false;
            return true;
        case kFieldInstruction:
            // The instruction is kept as single bytes, so a unit beyond ASCII becomes a question
            // mark.
            m_instruction += unit < 128 ? char(unit) : '?';
            return true;
        case kNormal:
            break;
        default:
            return true;
        }
        // Bytes read earlier are converted first, or they would land after this unit in the text.
        if (!BeforeText() || !ConvertPendingBytes()) return false;
        m_pending_text += char16_t(unit);
        return true;
    }

    // The pending tab first, and the pending text emitted when the format changes.
    bool BeforeText()
    {
        if (m_pending_tab) {
            // Cleared before the call, because TextUnit comes back into this method and would
            // otherwise recurse without end.
            m_pending_tab = false;
            if (!TextUnit('\t')) return false;
        }
        Format format = FormatOf(Current());
        if (format == m_format) return true;
        // The pending text was written under m_format, so it must go out before m_format takes the
        // new value.
        if (HasPendingText() && !EmitText()) return false;
        m_format = format;
        return true;
    }

    static Format FormatOf(const Group& group)
    {
        Format format;
        format.style = 85;
        // Italic assigns the whole value, so it has to precede the bits that are or-ed in. Bold
        // italic gives 0x155 | 0x57 = 0x157.
        if ((group.flags & kItalic) != 0) format.style = 341;
        if ((group.flags & kBold) != 0) format.style |= 0x57;
        if ((group.flags & kUnderline) != 0) format.style |= 0x1000;
        if ((group.flags & kStrikeout) != 0) format.style |= 0x2000;
        if ((group.flags & kLinkStyle) != 0) format.style |= 0x4000;
        // Raised wins if both bits are set. A raised run has the negative shift.
        format.shift = (group.flags & kRaised) != 0 ? -4 : (group.flags & kLowered) != 0 ? 4 : 0;
        if (group.font_size != 0)
            format.size = uint16_t(std::clamp<int64_t>(int64_t(group.font_size) * 96 / 144, 0, 65535));
        format.text_color = group.text_color;
        format.background_color = group.background_color;
        format.has_font = group.has_font;
        format.font_name = group.font_name;
        format.link_text = group.link_text;
        format.metadata = group.run_metadata;
        return format;
    }

    bool HasPendingText() const { return !m_pending_bytes.empty() || !m_pending_text.empty(); }

    bool ConvertPendingBytes()
    {
        // Moves the pending bytes to the end of the pending text. They are cleared even if the
        // conversion gives nothing, and the result is true either way, so undecodable text doesn't
        // stop the reading.
        if (m_pending_bytes.empty()) return true;
        // A font whose charset has no code page converts to nothing.
        if (m_pending_code_page != kNoConversion) {
            std::vector<ZtChar> units(m_pending_bytes.size() * 2 + 2);
            uint32_t capacity = uint32_t(units.size() * sizeof(ZtChar)), produced = 0;
            if (ZtSystemConvertCodePageToUnicode(m_pending_code_page, m_pending_bytes.data(),
                                                 uint32_t(m_pending_bytes.size()), units.data(), capacity, produced))
                m_pending_text.append(reinterpret_cast<const char16_t*>(units.data()), produced / sizeof(ZtChar));
        }
        m_pending_bytes.clear();
        return true;
    }

    bool EmitText()
    {
        if (!ConvertPendingBytes()) return false;
        // Without text neither a run nor a paragraph is sent. A paragraph's record thus waits for
        // its first text or for EndParagraph.
        if (m_pending_text.empty()) return true;
        if (m_paragraph_pending && !EmitParagraph()) return false;
        ZtStringRef link = nullptr, metadata = nullptr;
        bool ok = MakeString(m_format.link_text, link) && MakeString(m_format.metadata, metadata);
        if (ok) {
            // The run borrows its font name, text and strings: they are cleared or released just
            // below, so the sink must copy or retain what it keeps beyond the call.
            const ZtRtfRun run = {m_format.text_color,
                                  m_format.background_color,
                                  m_format.has_font ? m_format.font_name.c_str() : nullptr,
                                  m_format.size,
                                  m_format.style,
                                  m_format.shift,
                                  link,
                                  metadata,
                                  reinterpret_cast<const ZtChar*>(m_pending_text.data()),
                                  uint32_t(m_pending_text.size())};
            ok = m_sink(m_context, nullptr, &run);
        }
        ZtValueRelease(link);
        ZtValueRelease(metadata);
        m_pending_text.clear();
        // A refusal is remembered here as well as returned, and Read tests it once more before the
        // last flush.
        m_sink_ok = ok;
        return ok;
    }

    static bool MakeString(const std::string& text, ZtStringRef& r_string)
    {
        // An empty text gives null with success; the sink takes null to mean that the property is
        // absent.
        r_string = nullptr;
        if (text.empty()) return true;
        return ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(text.data()), uint32_t(text.size()),
                                             r_string);
    }

    // Sends the record that opens a paragraph, before its runs. The format is the current group's
    // at this moment, which is when the first text goes out and not when the paragraph ends.
    bool EmitParagraph()
    {
        m_paragraph_pending = false;
        const Group& group = Current();
        // Levels are kept from 0, while the depth sent to the sink starts at 1.
        uint32_t style = group.list_style, depth = uint32_t(group.list_level) + 1;
        if (m_lists_read && group.list_style != kSkip) {
            // With list tables the style comes from them alone: \ls picks the first override of
            // that number, its list id picks the list, and the level picks the style. A missing
            // link in that chain leaves 0, no list.
            style = 0;
            for (const OverrideEntry& entry : m_overrides) {
                if (entry.number != group.list_override) continue;
                for (const ListEntry& list : m_lists)
                    if (list.id == entry.list_id) style = list.styles[std::clamp(group.list_level + 1, 1, 9) - 1];
                break;
            }
        }
        ZtStringRef metadata = nullptr;
        if (!MakeString(group.paragraph_metadata, metadata)) return m_sink_ok = false;
        // 20 twips make a point, and the division drops the remainder: \li720 gives 36, while
        // \brdrw15 gives 0 and so no border.
        const ZtRtfParagraph paragraph = {group.alignment,
                                          style,
                                          depth,
                                          group.border_width / 20,
                                          group.padding / 20,
                                          group.first_indent / 20,
                                          group.left_indent / 20,
                                          group.right_indent / 20,
                                          group.space_before / 20,
                                          group.space_after / 20,
                                          group.paragraph_color,
                                          group.border_color,
                                          metadata};
        const bool ok = m_sink(m_context, &paragraph, nullptr);
        ZtValueRelease(metadata);
        return m_sink_ok = ok;
    }

    bool EndParagraph()
    {
        if (!EmitText()) return false;
        // No text came since the last paragraph end, so the paragraph is empty and is sent here.
        // "a\par\par b" therefore gives three paragraphs, the middle one empty.
        if (m_paragraph_pending && !EmitParagraph()) return false;
        m_paragraph_pending = true;
        return true;
    }

    // The code page of a font whose charset gives none.
    static constexpr uint32_t kNoConversion = 0xffffffffu;

    const uint8_t* m_in;
    size_t m_length;
    size_t m_at = 0;
    ZtRtfSink m_sink;
    void* m_context;
    bool m_sink_ok = true;
    // Not empty once Read has begun; the last element is the current group.
    std::vector<Group> m_groups;
    int32_t m_skipping = 0;
    uint32_t m_document_code_page = kWindows1252;
    // Text not yet converted, all in m_pending_code_page. It follows m_pending_text in reading
    // order.
    std::string m_pending_bytes;
    uint32_t m_pending_code_page = kWindows1252;
    // Converted text not yet sent, all of it in the format m_format.
    std::u16string m_pending_text;
    std::vector<FontEntry> m_fonts;
    bool m_font_open = false;
    std::vector<int32_t> m_colors;
    int32_t m_color = 0;
    // Tells an empty colour entry from black, since m_color is 0 for both.
    bool m_color_given = false;
    std::vector<ListEntry> m_lists;
    int32_t m_level = 0;
    bool m_lists_read = false;
    std::vector<OverrideEntry> m_overrides;
    // Style and level gathered while a \pn group is open; CloseGroup copies them to the enclosing
    // group.
    uint8_t m_old_style = 0;
    int32_t m_old_level = 0;
    bool m_numbering_text_seen = false;
    bool m_list_text_blank = true;
    bool m_pending_tab = false;
    // True when the next text needs a paragraph record first. It starts true so that the first
    // text opens a paragraph.
    bool m_paragraph_pending = true;
    Format m_format;
    std::string m_instruction;
};

// ---- The field's sink: paragraphs and runs into a ring.

struct ZtFieldRtfSink
{
    // The first paragraph of a circular list, or null when the list is empty. Its Previous() is
    // therefore the last paragraph, where runs are added.
    ZtParagraph* ring = nullptr;
};

// Swaps red and blue and makes the colour opaque: 0x0080ff becomes 0xffff8000. -1 must be ruled
// out by the caller, or it would turn into white.
uint32_t PackColor(int32_t bgr)
{
    const uint32_t value = uint32_t(bgr);
    return 0xff000000u | (value & 0xff) << 16 | (value & 0xff00) | ((value >> 16) & 0xff);
}

// Receives either a paragraph record or a run, with the other pointer null. A run goes into the
// paragraph most recently opened; returning false stops the reader.
bool SinkRecord(void* context, const ZtRtfParagraph* record, const ZtRtfRun* run)
{
    ZtFieldRtfSink& sink = *static_cast<ZtFieldRtfSink*>(context);
    if (record != nullptr) {
        ZtParagraph* last = sink.ring != nullptr ? static_cast<ZtParagraph*>(sink.ring->Previous()) : nullptr;
        // The former last paragraph gets no more runs, so its blocks can be compacted now.
        // ImportRtf does this for the final one.
        if (last != nullptr) last->CompactBlocks();
        ZtParagraph* paragraph = new (std::nothrow) ZtParagraph;
        if (paragraph == nullptr) return false;
        // Linked into the ring before its blocks are set up, so after a failure it is deleted
        // together with the ring.
        paragraph->AppendTo(sink.ring);
        if (!paragraph->ResetBlocks()) return false;
        ZtFieldParagraphStyle style = {};
        auto set16 = [&](int32_t value, uint32_t bit, int16_t& r_field) {
            // Zero counts as not given: the presence bit stays clear, and the style says nothing
            // about that property.
            if (value == 0) return;
            style.presence |= bit;
            r_field = int16_t(std::clamp(value, -32768, 32767));
        };
        if (record->alignment != 0) {
            style.presence |= kZtParagraphStyleTextAlign;
            style.SetTextAlign(record->alignment);
        }
        if (record->border_width != 0) {
            style.presence |= kZtParagraphStyleBorderWidth;
            style.border_width = uint8_t(record->border_width);
        }
        if (record->padding != 0) {
            style.presence |= kZtParagraphStylePadding;
            style.padding = uint8_t(record->padding);
        }
        set16(record->first_indent, kZtParagraphStyleFirstIndent, style.first_indent);
        set16(record->left_indent, kZtParagraphStyleLeftIndent, style.left_indent);
        set16(record->right_indent, kZtParagraphStyleRightIndent, style.right_indent);
        // Negative spacing is raised to 0 and so left out of the style.
        set16(std::max(record->space_above, 0), kZtParagraphStyleSpaceAbove, style.space_above);
        set16(std::max(record->space_below, 0), kZtParagraphStyleSpaceBelow, style.space_below);
        if (record->background_color != -1) {
            style.presence |= kZtParagraphStyleBackgroundColor;
            style.background_color = PackColor(record->background_color);
        }
        if (record->border_color != -1) {
            style.presence |= kZtParagraphStyleBorderColor;
            style.border_color = PackColor(record->border_color);
        }
        if (record->metadata != nullptr) {
            style.presence |= kZtParagraphStyleMetadata;
            style.metadata = record->metadata;
        }
        if (record->list_style != 0) {
            style.presence |= kZtParagraphStyleList;
            // The depth is kept within 1 to 16 whatever the record says.
            style.SetList(record->list_style, std::clamp<uint32_t>(record->list_depth, 1, 16));
        }
        return paragraph->ImportStyle(style);
    }
    if (sink.ring == nullptr) return true;
    ZtParagraph* last = static_cast<ZtParagraph*>(sink.ring->Previous());
    ZtStringRef text = nullptr;
    if (!ZtStringCreateWithChars(run->text, run->length, text)) return false;
    ZtBlock* block = last->AppendRun(text);
    ZtValueRelease(text);
    if (block == nullptr) return false;
    ZtFieldCharacterStyle style = {};
    if (run->text_color != -1) {
        style.presence |= kZtCharacterStyleTextColor;
        style.text_color = PackColor(run->text_color);
    }
    if (run->background_color != -1) {
        style.presence |= kZtCharacterStyleBackgroundColor;
        style.background_color = PackColor(run->background_color);
    }
    if (run->text_shift != 0) {
        style.presence |= kZtCharacterStyleTextShift;
        style.text_shift = run->text_shift;
    }
    if (run->link_text != nullptr) {
        style.presence |= kZtCharacterStyleLinkText;
        style.link_text = run->link_text;
    }
    if (run->metadata != nullptr) {
        style.presence |= kZtCharacterStyleMetadata;
        style.metadata = run->metadata;
    }
    if (run->text_size != 0) {
        style.presence |= kZtCharacterStyleTextSize;
        style.text_size = run->text_size;
    }
    // Always present, unlike the properties above: a plain run must state its style as well.
    style.presence |= kZtCharacterStyleTextStyle;
    style.text_style = run->text_style;
    ZtNameRef font = nullptr;
    if (run->font_name != nullptr && run->font_name[0] != 0) {
        ZtStringRef name = nullptr;
        bool made = ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(run->font_name),
                                                  uint32_t(std::strlen(run->font_name)), name) &&
                    ZtNameCreate(name, font);
        // Released before the result is looked at, so the string isn't leaked when creating the
        // name fails.
        ZtValueRelease(name);
        if (!made) return false;
        style.presence |= kZtCharacterStyleTextFont;
        style.text_font = font;
    }
    const bool ok = block->ImportStyle(style);
    ZtValueRelease(font);
    return ok;
}

} // namespace

// Returns false when the input is broken or the sink refuses a record. Records sent before that
// point stay with the sink.
bool ZtRtfRead(const uint8_t* bytes, size_t count, ZtRtfSink sink, void* context)
{
    RtfReader reader(bytes, count, sink, context);
    return reader.Read();
}

// Builds a ring of paragraphs from the RTF. r_ring is null on failure; on success it holds at
// least one paragraph and passes to the caller.
bool ZtField::ImportRtf(ZtStringRef rtf, ZtParagraph*& r_ring)
{
    r_ring = nullptr;
    // The text is read as native bytes; characters without a native form become "?".
    const uint32_t length = ZtStringGetLength(rtf);
    std::string bytes(length, '?');
    if (ZtStringIsNative(rtf)) {
        if (length != 0) std::memcpy(bytes.data(), ZtStringGetNativeCharPtr(rtf), length);
    } else {
        for (uint32_t i = 0; i < length; i++)
            bytes[i] = char(ZtUnicodeCharMapToNativeLossy(ZtStringGetCharAtIndex(rtf, i)));
    }
    ZtFieldRtfSink sink;
    // An empty paragraph put in first, so the ring is not null even when the input holds no text.
    ZtParagraph* first = new (std::nothrow) ZtParagraph;
    if (first == nullptr || !first->ResetBlocks()) {
        delete first;
        return false;
    }
    first->AppendTo(sink.ring);
    // The result is not tested: broken RTF still yields the paragraphs sent before the break. Only
    // a pending error discards the import.
    ZtRtfRead(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), SinkRecord, &sink);
    if (ZtErrorIsPending()) {
        // Remove updates the ring through its argument, so the loop ends when the last paragraph
        // is gone.
        while (sink.ring != nullptr)
            delete sink.ring->Remove(sink.ring);
        return false;
    }
    // The reader begins each paragraph it finds: the first, empty one stays only when it found none.
    if (sink.ring->Next() != sink.ring) delete sink.ring->Remove(sink.ring);
    static_cast<ZtParagraph*>(sink.ring->Previous())->CompactBlocks();
    r_ring = sink.ring;
    return true;
}

void ZtField::SetRtfTextOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                ZtStringRef rtf)
{
    // A field with shared text keeps it under card 0, whichever card the caller names.
    const uint32_t card = (GetFlags() & kZtFieldFlagSharedText) != 0 ? 0 : card_id;
    // The state covers both the import and the replacement, and is cleared on failure too, before
    // the error status is set.
    SetState(kZtFieldStateTakingStyledText, true);
    ZtParagraph* ring = nullptr;
    // The range is replaced only after the import succeeded, so a failed import leaves the field's
    // text as it was.
    const bool ok = ImportRtf(rtf, ring) && SetParagraphsRange(ring, card, start, finish, false);
    SetState(kZtFieldStateTakingStyledText, false);
    if (!ok) context.SetStatus(kZtExecStatusError);
}

void ZtField::SetRtfText(ZtExecContext& context, uint32_t card_id, ZtStringRef rtf)
{
    // Passing kZtFieldWholeText as both ends selects the whole text in place of a range.
    SetRtfTextOfRange(context, card_id, kZtFieldWholeText, kZtFieldWholeText, rtf);
}
