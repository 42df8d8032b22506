// The script scanner.

#include "engine/script/scanner.h"

#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "foundation/include/zt_unicode.h"

namespace {

// Classes of the code points 0-255. Entries of 0 and code points above 255 are looked up in the
// second table below.
constexpr uint8_t ClassOfByte(uint32_t c)
{
    // The tests run from special to general: tab, line feed and carriage return must be picked out
    // before the c < 32 test, which makes every remaining control character a word character.
    if (c == 0) return kZtTokenClassEndOfScript;
    if (c == 9 || c == 32 || c == 160) return kZtTokenClassSpace;
    if (c == 10 || c == 13) return kZtTokenClassEndOfLine;
    if (c < 32 || c == 127) return kZtTokenClassIdentifier;
    if (c >= 128 && c < 160) return kZtTokenClassOther;
    // Has to come before the c > 160 block, whose default would turn both of these into word
    // characters.
    if (c == 168 || c == 172) return kZtTokenClassContinuation;
    if (c > 160) {
        switch (c) {
        // Codes listed here get no final answer from the byte table. Next asks the Unicode
        // properties about them, so 208, a letter, still starts a word, while 215, the
        // multiplication sign, stays a one-character token.
        case 164:
        case 166:
        case 173:
        case 178:
        case 179:
        case 185:
        case 188:
        case 189:
        case 190:
        case 208:
        case 215:
        case 221:
        case 222:
        case 240:
        case 253:
        case 254:
            return kZtTokenClassOther;
        default:
            return kZtTokenClassIdentifier;
        }
    }
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return kZtTokenClassIdentifier;
    if (c >= '0' && c <= '9') return kZtTokenClassNumber;
    switch (c) {
    case '#':
        return kZtTokenClassComment;
    case '!':
    case '%':
    case '&':
    case '*':
    case '+':
    case '/':
    case ':':
    case '<':
    case '=':
    case '>':
    case '^':
    case '|':
    case '~':
        return kZtTokenClassOperator;
    // Kept apart from the operators so that a run of operator characters stops before it: "*-"
    // scans as "*" and then "-".
    case '-':
        return kZtTokenClassMinus;
    // A period counts as a digit, so ".5" starts a number. It also continues a word: "a.b" is one
    // identifier token.
    case '.':
        return kZtTokenClassNumber;
    case '(':
        return kZtTokenClassLeftParen;
    case ')':
        return kZtTokenClassRightParen;
    case '[':
    case '{':
        return kZtTokenClassLeftBracket;
    case ']':
    case '}':
        return kZtTokenClassRightBracket;
    case ',':
        return kZtTokenClassComma;
    case ';':
        return kZtTokenClassSemicolon;
    case '$':
    case '\'':
    case '@':
    case '_':
    case '`':
        return kZtTokenClassIdentifier;
    case '\\':
        return kZtTokenClassContinuation;
    case '"':
        return kZtTokenClassString;
    case '?':
        return kZtTokenClassQuestion;
    default:
        return kZtTokenClassOther;
    }
}

struct ByteClassTable
{
    uint8_t classes[256];
    constexpr ByteClassTable() : classes()
    {
        for (uint32_t c = 0; c < 256; c++)
            classes[c] = ClassOfByte(c);
    }
};
// Built at compile time, so classifying a byte costs one array read while scanning.
constexpr ByteClassTable kByteClasses;

struct WideClass
{
    // Must ascend through the table without duplicates, as GetCharClass halves the range by
    // comparing this value.
    uint32_t codepoint;
    uint32_t token_class;
};

// Typographic characters that scripts written with other character sets carry: word characters,
// and the three comparison signs as operators. Sorted for the binary search.
constexpr WideClass kWideClasses[] = {
    {0x0131, 15}, {0x0152, 15}, {0x0153, 15}, {0x0178, 15}, {0x0192, 15}, {0x02C6, 15}, {0x02C7, 15},
    {0x02D8, 15}, {0x02D9, 15}, {0x02DA, 15}, {0x02DB, 15}, {0x02DC, 15}, {0x02DD, 15}, {0x03A9, 15},
    {0x03C0, 15}, {0x2013, 15}, {0x2014, 15}, {0x2018, 15}, {0x2019, 15}, {0x201A, 15}, {0x201C, 15},
    {0x201D, 15}, {0x201E, 15}, {0x2020, 15}, {0x2021, 15}, {0x2022, 15}, {0x2026, 15}, {0x2030, 15},
    {0x2039, 15}, {0x203A, 15}, {0x2044, 15}, {0x20AC, 15}, {0x2122, 15}, {0x2202, 15}, {0x2206, 15},
    {0x220F, 15}, {0x2211, 15}, {0x221A, 15}, {0x221E, 15}, {0x222B, 15}, {0x2248, 15}, {0x2260, 6},
    {0x2264, 6},  {0x2265, 6},  {0x25CA, 15}, {0xF8FF, 15}, {0xFB01, 15}, {0xFB02, 15},
};
// Catches an entry lost or added by accident. The search takes its bounds from the array size, so
// a deliberate addition needs a change just here and in sorted position.
static_assert(sizeof(kWideClasses) / sizeof(kWideClasses[0]) == 48);

// Letters beyond the class table start and continue words by their Unicode identifier properties.
// The property numbers of ID_Start and ID_Continue.
constexpr uint32_t kIdStartProperty = 16;
constexpr uint32_t kIdContinueProperty = 15;

bool IsIdentifierStart(ZtCodepoint c)
{
    return ZtUnicodeHasProperty(c, kIdStartProperty);
}

bool IsIdentifierPart(ZtCodepoint c)
{
    return ZtUnicodeHasProperty(c, kIdContinueProperty);
}

// Accepts x and a to f in either case, for numbers such as 0xFF. Next tests for "e" before calling
// this, because that letter may also bring a sign with it.
bool IsHexLetterOrExponent(ZtCodepoint c)
{
    if (c >= 128) return false;
    ZtCodepoint lower = (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return lower == 'x' || (lower >= 'a' && lower <= 'f');
}

} // namespace

// Looks in the byte table first and falls back to the binary search. Every wide entry lies above
// 255, so a byte marked as other comes back as other. Callers that care about letters outside both
// tables must test the identifier properties themselves, as Next does.
ZtTokenClass ZtScanner::GetCharClass(ZtCodepoint codepoint)
{
    if (codepoint < 256 && kByteClasses.classes[codepoint] != kZtTokenClassOther)
        return ZtTokenClass(kByteClasses.classes[codepoint]);
    // The range is half-open, [low, high). With 48 entries the loop ends after at most six probes,
    // and an absent code point leaves low equal to high.
    uint32_t low = 0, high = sizeof(kWideClasses) / sizeof(kWideClasses[0]);
    while (low < high) {
        uint32_t middle = (low + high) / 2;
        if (kWideClasses[middle].codepoint == codepoint)
            return ZtTokenClass(kWideClasses[middle].token_class);
        if (kWideClasses[middle].codepoint < codepoint)
            low = middle + 1;
        else
            high = middle;
    }
    return kZtTokenClassOther;
}

// ---- Construction.

void ZtScanner::Init(ZtStringRef text, uint16_t line, uint16_t column)
{
    // Set before anything can fail, so the position is valid for the empty script as well.
    m_line = line;
    m_column = column;
    uint32_t length = text != nullptr ? ZtStringGetLength(text) : 0;
    ZtChar* chars = nullptr;
    // The bound keeps the byte count of the text plus its terminator within 32 bits: the longest
    // accepted length, 2147483645, needs 4294967292 bytes at two bytes a unit.
    if (length < UINT32_MAX / 2 - 1 && ZtMemoryAllocateTyped((size_t(length) + 1) * sizeof(ZtChar), chars)) {
        if (length != 0) ZtStringGetChars(text, ZtRangeMake(0, length), chars);
        chars[length] = 0;
        // On success the data object owns the buffer; on failure it is still ours and has to be
        // freed here.
        if (!ZtDataCreateWithBytesAndRelease(chars, (length + 1) * sizeof(ZtChar), m_text)) {
            ZtMemoryDeallocate(chars);
            m_text = nullptr;
        }
    }
    if (m_text == nullptr) {
        // Out of memory: an empty script, so that every caller sees its end at once.
        static const ZtChar kEmpty[1] = {0};
        m_chars = kEmpty;
        m_end = 0;
        return;
    }
    m_chars = reinterpret_cast<const ZtChar*>(ZtDataGetBytePtr(m_text));
    // A zero unit ends the script, as the terminating one does.
    m_end = 0;
    // Text behind an embedded zero unit is therefore never scanned, even though it remains in
    // m_text.
    while (m_end < length && m_chars[m_end] != 0)
        m_end++;
    ReadCodepoint();
}

ZtScanner::ZtScanner(ZtStringRef text)
{
    Init(text, 0, 0);
}

ZtScanner::ZtScanner(ZtExecContext& context, ZtStringRef text)
    : m_object(context.GetObject()), m_handler_list(context.GetHandlerList()), m_handler(context.GetHandler())
{
    Init(text, 0, 0);
}

ZtScanner::ZtScanner(ZtObject* object, ZtHandlerList* handler_list, ZtStringRef text)
    : m_object(object), m_handler_list(handler_list)
{
    Init(text, 1, 1);
}

// Shares the text by retaining it, which keeps m_chars valid in both scanners. The token name is
// not carried over: GetTokenName builds it again from the copied token position and length.
ZtScanner::ZtScanner(const ZtScanner& other)
    : m_object(other.m_object), m_handler_list(other.m_handler_list), m_handler(other.m_handler),
      m_text(other.m_text != nullptr ? ZtRetain(other.m_text) : nullptr), m_chars(other.m_chars),
      m_current(other.m_current), m_token_start(other.m_token_start),
      m_previous_token_start(other.m_previous_token_start), m_end(other.m_end),
      m_token_text(other.m_token_text), m_token_length(other.m_token_length), m_line(other.m_line),
      m_column(other.m_column), m_codepoint(other.m_codepoint), m_width(other.m_width),
      m_markup(other.m_markup), m_in_block(other.m_in_block), m_last_in_block(other.m_last_in_block),
      m_escapes(other.m_escapes)
{}

// Takes its own references to the text and the token name. Since position, line, column and block
// state all come along, assigning a saved copy back rewinds a scanner completely.
ZtScanner& ZtScanner::operator=(const ZtScanner& other)
{
    if (this == &other) return *this;
    if (other.m_text != nullptr) ZtRetain(other.m_text);
    if (other.m_token_name != nullptr) ZtRetain(other.m_token_name);
    ZtValueRelease(m_text);
    ZtValueRelease(m_token_name);
    m_text = other.m_text;
    m_chars = other.m_chars;
    m_token_name = other.m_token_name;
    m_codepoint = other.m_codepoint;
    m_width = other.m_width;
    m_object = other.m_object;
    m_handler_list = other.m_handler_list;
    m_handler = other.m_handler;
    m_current = other.m_current;
    m_token_start = other.m_token_start;
    m_previous_token_start = other.m_previous_token_start;
    m_end = other.m_end;
    m_token_text = other.m_token_text;
    m_token_length = other.m_token_length;
    m_line = other.m_line;
    m_column = other.m_column;
    m_last_class = other.m_last_class;
    m_markup = other.m_markup;
    m_in_block = other.m_in_block;
    m_last_in_block = other.m_last_in_block;
    m_escapes = other.m_escapes;
    return *this;
}

ZtScanner::~ZtScanner()
{
    ZtValueRelease(m_token_name);
    ZtValueRelease(m_text);
}

// ---- Character access.

void ZtScanner::ReadCodepoint()
{
    // At the end the code point reads as 0, whose class is end of script, so class tests fail
    // there without a separate bounds check.
    if (m_current >= m_end) {
        m_codepoint = 0;
        m_width = 1;
        return;
    }
    ZtChar unit = m_chars[m_current];
    // A high surrogate is joined with the low one after it: D83D DE00 gives 0x10000 + 0xF400 +
    // 0x200 = 0x1F600, width 2. An unpaired surrogate, or a high one as the last unit, is returned
    // as it stands with width 1.
    if (unit >= 0xD800 && unit <= 0xDBFF && m_current + 1 < m_end) {
        ZtChar low = m_chars[m_current + 1];
        if (low >= 0xDC00 && low <= 0xDFFF) {
            m_codepoint = 0x10000 + ((ZtCodepoint(unit) & 0x3FF) << 10) + (low & 0x3FF);
            m_width = 2;
            return;
        }
    }
    m_codepoint = unit;
    m_width = 1;
}

// Moves one code point, but the column grows by units, so a surrogate pair adds 2. Backup depends
// on this when it subtracts a distance in units from the column. Line ends are not counted here;
// code that may cross one goes through SkipLineEnd.
void ZtScanner::Step()
{
    if (m_current >= m_end) return;
    m_current += m_width;
    m_column = uint16_t(m_column + m_width);
    ReadCodepoint();
}

void ZtScanner::Advance(uint32_t count)
{
    while (count-- > 0 && m_current < m_end)
        Step();
}

// Steps a temporary copy, so this scanner's position and token stay untouched. The result is 0
// when count reaches or passes the end; a count of 0 gives the current character.
ZtCodepoint ZtScanner::PeekAhead(uint32_t count) const
{
    ZtScanner probe(*this);
    probe.Advance(count);
    return probe.m_current < probe.m_end ? probe.m_codepoint : 0;
}

ZtCodepoint ZtScanner::PeekNext() const
{
    return PeekAhead(1);
}

// Takes a position in units, not code points, and clamps it to the end. The line, the column and
// the token marks keep their values.
void ZtScanner::Seek(uint32_t position)
{
    m_current = position < m_end ? position : m_end;
    ReadCodepoint();
}

void ZtScanner::SkipLineEnd()
{
    // A carriage return followed by a line feed is one line end; counting them separately would
    // put every later line number off by one.
    if (UnitAt(m_current) == 13 && UnitAt(m_current + 1) == 10)
        m_current += 2;
    else if (m_current < m_end)
        m_current += 1;
    m_line++;
    m_column = 1;
    ReadCodepoint();
}

// Derives the column of the previous token from the distance back to it: at column 12 and position
// 11 with that token at 4, the result is 12 - 7 = 5. If a line end lies between, the difference
// can fall to zero or below, and 1 is returned.
uint16_t ZtScanner::GetRecordColumn() const
{
    int32_t column = int32_t(m_column) - int32_t(m_current - m_previous_token_start);
    return column > 0 ? uint16_t(column) : 1;
}

// ---- Tokens.

void ZtScanner::ClearToken()
{
    m_token_length = 0;
    if (m_token_name != nullptr) {
        ZtValueRelease(m_token_name);
        m_token_name = nullptr;
    }
}

// Creates the name on first request and keeps it. The scanner owns the reference, and the next
// ClearToken, through Next or Backup, releases it, so a caller that needs it longer must retain
// it. Null means that creation failed.
ZtNameRef ZtScanner::GetTokenName()
{
    if (m_token_name == nullptr) {
        ZtNameRef name;
        if (!ZtNameCreateWithChars(m_chars + m_token_text, m_token_length, name)) return nullptr;
        m_token_name = name;
    }
    return m_token_name;
}

ZtStringRef ZtScanner::GetTokenString()
{
    ZtNameRef name = GetTokenName();
    return name != nullptr ? ZtNameGetString(name) : nullptr;
}

// Compares without regard to case in the native character set and creates no name. A character
// with no native equivalent makes the match fail.
bool ZtScanner::TokenIs(const char* text) const
{
    uint32_t i = 0;
    for (; text[i] != 0; i++) {
        if (i >= m_token_length) return false;
        ZtChar unit = m_chars[m_token_text + i];
        ZtNativeChar native;
        if (!ZtUnicodeCharMapToNative(unit, native)) return false;
        if (ZtNativeCharFoldByTable(native) != ZtNativeCharFoldByTable(ZtNativeChar(text[i]))) return false;
    }
    // Rejects a token that merely begins with the text: "then" against "the" leaves i at 3 with a
    // length of 4.
    return i == m_token_length;
}

// Skips blanks, comments and continuations before a token.
uint32_t ZtScanner::SkipSpace()
{
    for (;;) {
        if (m_current >= m_end) return kZtParseStatusEndOfScript;
        ZtTokenClass token_class = GetCharClass(m_codepoint);
        // A semicolon ends a statement as a line end does. The scanner stays on the terminator,
        // and SkipEndOfLine is what moves past it.
        if (token_class == kZtTokenClassEndOfLine || token_class == kZtTokenClassSemicolon)
            return kZtParseStatusEndOfLine;
        if (token_class == kZtTokenClassSpace) {
            Step();
            continue;
        }
        ZtChar unit = m_chars[m_current];
        // A comment stops in front of its line end, which then still ends the statement. A single
        // "-" or "/" is not caught here and becomes a token.
        if (unit == '#' || IsAt(m_current, '-', '-') || IsAt(m_current, '/', '/')) {
            while (m_current < m_end && !IsLineEndUnit(m_chars[m_current]))
                Step();
            return m_current >= m_end ? kZtParseStatusEndOfScript : kZtParseStatusEndOfLine;
        }
        if (IsAt(m_current, '/', '*')) {
            uint32_t start = m_current;
            uint16_t line = m_line, column = m_column;
            Step();
            Step();
            for (;;) {
                if (m_current >= m_end) {
                    // Going back to the opening lets Next report the error where the comment
                    // starts instead of at the end of the script.
                    m_current = start;
                    m_line = line;
                    m_column = column;
                    ReadCodepoint();
                    return kZtParseStatusError;
                }
                if (IsAt(m_current, '*', '/')) {
                    Step();
                    Step();
                    break;
                }
                if (IsLineEndUnit(m_chars[m_current]))
                    SkipLineEnd();
                else
                    Step();
            }
            continue;
        }
        if (token_class == kZtTokenClassContinuation) {
            // Everything behind the continuation character up to the line end is dropped, and the
            // next line carries on the same statement.
            while (m_current < m_end && !IsLineEndUnit(m_chars[m_current]))
                Step();
            if (m_current >= m_end) return kZtParseStatusEndOfScript;
            SkipLineEnd();
            continue;
        }
        if (m_markup != 0 && IsAt(m_current, '?', '>')) return kZtParseStatusEndOfLine;
        return kZtParseStatusNormal;
    }
}

// The opening markers of a script block: "<?" and one of three words.
bool ZtScanner::IsMarkupOpening(uint32_t position, uint32_t& r_length) const
{
    if (!IsAt(position, '<', '?')) return false;
    static const char* const kWords[] = {"dek", "yq", "tarvenix"};
    for (const char* word : kWords) {
        uint32_t i = 0;
        // Compares exact units, so case matters. On a match r_length covers the marker and the
        // word: 2 + 3 = 5 for "<?dek". It is left alone when nothing matches.
        while (word[i] != 0 && UnitAt(position + 2 + i) == ZtChar(word[i]))
            i++;
        if (word[i] == 0) {
            r_length = 2 + i;
            return true;
        }
    }
    return false;
}

// Outside a script block, collects literal text up to the next opening marker. True when that gave
// a markup-text token.
bool ZtScanner::ScanMarkup()
{
    if (m_in_block != 0) {
        m_last_in_block = 1;
        return false;
    }
    // A closing marker still standing here belongs to the block before and is not part of the
    // text. At the very start of a script there is no such block, so it is kept as text.
    if (IsAt(m_current, '?', '>') && !(m_line == 1 && m_column == 1)) {
        m_current += 2;
        if (UnitAt(m_current) == 10) {
            m_current++;
            if (UnitAt(m_current) == 13) m_current++;
            m_line++;
            m_column = 1;
        } else {
            m_column = uint16_t(m_column + 2);
        }
        ReadCodepoint();
    }
    // The scan below ends behind the next opening marker, hence inside a block. m_last_in_block
    // remembers that it began outside, which Backup needs to restore the state.
    m_in_block = 1;
    m_last_in_block = 0;
    uint32_t start = m_current;
    uint32_t marker_length = 0;
    bool in_comment = false;
    while (m_current < m_end) {
        // An opening marker inside an HTML comment is ordinary text; the comment must close before
        // a block can begin.
        if (!in_comment && IsMarkupOpening(m_current, marker_length)) break;
        if (!in_comment && IsAt(m_current, '<', '!') && IsAt(m_current + 2, '-', '-')) {
            in_comment = true;
            m_current += 4;
            m_column = uint16_t(m_column + 4);
            continue;
        }
        if (in_comment && IsAt(m_current, '-', '-') && UnitAt(m_current + 2) == '>') {
            in_comment = false;
            m_current += 3;
            m_column = uint16_t(m_column + 3);
            continue;
        }
        // In a carriage return and line feed pair the first is passed as an ordinary character and
        // the second counts the line.
        if (m_chars[m_current] == 10 || (m_chars[m_current] == 13 && UnitAt(m_current + 1) != 10)) {
            m_current++;
            m_line++;
            m_column = 1;
        } else {
            m_current++;
            m_column++;
        }
    }
    uint32_t text_end = m_current;
    if (m_current < m_end) {
        m_current += marker_length;
        m_column = uint16_t(m_column + marker_length);
    }
    ReadCodepoint();
    // With no text before the marker there is no markup token, and Next goes straight on to the
    // first token of the block in the same call.
    if (text_end == start) return false;
    // After Backup the scanner stands on m_token_start already. Leaving the marks alone when the
    // same token is read again keeps the previous one reachable.
    if (m_token_start != start) {
        m_previous_token_start = m_token_start;
        m_token_start = start;
    }
    m_token_text = start;
    m_token_length = text_end - start;
    m_last_class = kZtTokenClassMarkup;
    return true;
}

// Returns the next token and sets r_class just for the normal status. At a line end, "?>" or
// semicolon it does not advance, so calling it again gives the same status until SkipEndOfLine is
// called.
uint32_t ZtScanner::Next(ZtTokenClass& r_class)
{
    ClearToken();
    if (m_markup != 0 && ScanMarkup()) {
        r_class = kZtTokenClassMarkup;
        return kZtParseStatusNormal;
    }
    uint32_t status = SkipSpace();
    if (status != kZtParseStatusNormal) {
        m_token_text = m_current;
        if (status == kZtParseStatusError) {
            // The "/*" that has no end: the scanner stands on it again.
            ZtParseErrors.AddAtPosition(267, m_line, m_column);
        }
        return status;
    }

    ZtTokenClass token_class = GetCharClass(m_codepoint);
    // Letters outside both tables, such as a Greek alpha, become word characters here.
    if (token_class == kZtTokenClassOther && IsIdentifierStart(m_codepoint))
        token_class = kZtTokenClassIdentifier;
    if (token_class == kZtTokenClassQuestion) token_class = kZtTokenClassIdentifier;

    if (m_token_start != m_current) {
        m_previous_token_start = m_token_start;
        m_token_start = m_current;
    }
    uint32_t start = m_current;
    // Saved because stepping through a string literal moves m_column, while an unclosed one is
    // reported at its opening quote.
    uint16_t start_column = m_column;
    m_token_text = m_current;

    switch (token_class) {
    case kZtTokenClassOperator:
        while (m_current < m_end && GetCharClass(m_codepoint) == kZtTokenClassOperator)
            Step();
        break;
    // Gathers whatever could belong to a number without checking its form: "1.5e-3" and "0xFF" are
    // each one token, and so is "1..2".
    case kZtTokenClassNumber:
        while (m_current < m_end) {
            ZtCodepoint c = m_codepoint;
            if (GetCharClass(c) == kZtTokenClassNumber) {
                Step();
            } else if (c == 'e' || c == 'E') {
                // A sign is taken only directly after the "e"; elsewhere "1-3" splits into three
                // tokens.
                Step();
                if (m_current < m_end && (m_codepoint == '+' || m_codepoint == '-')) Step();
            } else if (IsHexLetterOrExponent(c)) {
                Step();
            } else {
                break;
            }
        }
        break;
    case kZtTokenClassIdentifier:
        // Read as a token of its own, since "#" is in the comment class and the word loop would
        // stop in front of it.
        if (m_codepoint == '$' && UnitAt(m_current + 1) == '#') {
            Step();
            Step();
            break;
        }
        Step();
        while (m_current < m_end) {
            ZtTokenClass c = GetCharClass(m_codepoint);
            if (c == kZtTokenClassIdentifier || c == kZtTokenClassNumber ||
                (c == kZtTokenClassOther && IsIdentifierPart(m_codepoint))) {
                Step();
            } else if (c == kZtTokenClassQuestion && !(m_markup != 0 && UnitAt(m_current + 1) == '>')) {
                Step();
            } else {
                break;
            }
        }
        break;
    case kZtTokenClassString: {
        Step();
        // The token text excludes the quotes, whereas m_token_start stays on the opening one, so
        // Backup returns to the whole literal. Escapes remain in the text undecoded.
        m_token_text = m_current;
        while (m_current < m_end && m_chars[m_current] != '"' && !IsLineEndUnit(m_chars[m_current])) {
            // An escaping backslash keeps the character after it in the literal, a quote included; a
            // line end still ends the literal.
            if (m_escapes != 0 && m_chars[m_current] == '\\' && m_current + 1 < m_end &&
                !IsLineEndUnit(m_chars[m_current + 1]))
                Step();
            Step();
        }
        m_token_length = m_current - m_token_text;
        if (m_current >= m_end || m_chars[m_current] != '"') {
            // Reported at the opening quote, with the text that follows it on its line as the hint.
            ZtStringRef hint = nullptr;
            ZtStringCreateWithChars(m_chars + m_token_text, m_token_length, hint);
            ZtParseErrors.Add(268, m_line, start_column, hint);
            ZtValueRelease(hint);
            m_last_class = kZtTokenClassString;
            return kZtParseStatusError;
        }
        Step();
        m_last_class = kZtTokenClassString;
        r_class = kZtTokenClassString;
        return kZtParseStatusNormal;
    }
    // Brackets, commas, minus signs and unclassified characters are tokens of one code point each.
    default:
        Step();
        break;
    }
    m_token_length = m_current - start;
    m_last_class = token_class;
    r_class = token_class;
    return kZtParseStatusNormal;
}

// Runs on over empty lines and statement ends to the next real token. Errors are passed through,
// and the end of the script leaves an empty token at the current position.
uint32_t ZtScanner::NextSkippingLineEnds(ZtTokenClass& r_class)
{
    for (;;) {
        uint32_t status = Next(r_class);
        if (status != kZtParseStatusEndOfLine) return status;
        if (SkipEndOfLine() == kZtParseStatusEndOfScript) {
            ClearToken();
            m_token_text = m_current;
            return kZtParseStatusEndOfScript;
        }
    }
}

// Discards the rest of the statement, including tokens not yet read, and stops behind its
// terminator. Quotes are tracked so that in "a;b" the semicolon does not count, but a line end
// stops the skip even inside quotes.
uint32_t ZtScanner::SkipEndOfLine()
{
    bool in_quotes = false;
    for (;;) {
        if (m_current >= m_end) return kZtParseStatusEndOfScript;
        ZtChar unit = m_chars[m_current];
        if (IsLineEndUnit(unit)) {
            SkipLineEnd();
            m_token_start = m_current;
            return kZtParseStatusNormal;
        }
        if (unit == ';' && !in_quotes) {
            Step();
            return kZtParseStatusNormal;
        }
        if (m_markup != 0 && m_in_block != 0 && IsAt(m_current, '?', '>')) {
            // Leaving the block here makes the following Next collect literal text again.
            m_in_block = 0;
            m_current += 2;
            if (UnitAt(m_current) == 10) {
                m_current++;
                if (UnitAt(m_current) == 13) m_current++;
                m_line++;
                m_column = 1;
            } else {
                m_column = uint16_t(m_column + 2);
            }
            ReadCodepoint();
            return kZtParseStatusNormal;
        }
        if (unit == '"') in_quotes = !in_quotes;
        Step();
    }
}

// Returns to the start of the current token or, when already there, to the one before. Just two
// starts are remembered, so a third call in a row does not move any further. The line number is
// not changed.
void ZtScanner::Backup()
{
    uint32_t target = m_current != m_token_start ? m_token_start : m_previous_token_start;
    if (target < m_current) {
        uint32_t moved = m_current - target;
        // A token before a line end cannot be backed into with a column: the column stops at 0.
        m_column = moved < m_column ? uint16_t(m_column - moved) : 0;
    }
    m_current = target;
    m_token_start = target;
    ReadCodepoint();
    ClearToken();
    m_token_text = m_current;
    // Reading a markup token leaves m_in_block at 1. Without restoring it, the next read would
    // scan the literal text as code.
    if (m_markup != 0) m_in_block = m_last_in_block;
}
