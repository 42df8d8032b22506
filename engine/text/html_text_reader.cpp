// The HTML text reader: a forgiving scanner (not a conforming parser) that turns the field's HTML
// dialect, and the common forms of other HTML, into a ring of paragraphs. It knows a fixed set of
// tags and attributes, keeps a stack of character styles and the state of nested lists. Nothing in
// the input is an error: what it does not know it skips or keeps as text.

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/screen.h"
#include "engine/script/exec_context.h"
#include "engine/text/field.h"
#include "engine/text/html_entities.h"
#include "engine/text/paragraph.h"
#include "engine/text/text_styles.h"

namespace {

// The values are indexes into kTagNames, and their order carries meaning. Values up to kDd end a
// paragraph, kH1 to kDd also open a block style, kB to kSpan are all inline, and stack entries
// below kFirstInlineTag act as blocks. A new tag must be placed with these range tests in mind.
enum Tag : uint32_t
{
    kNoTag = 0,
    kP = 1,
    kLi = 2,
    kH1 = 3,
    kH6 = 8,
    kBlockquote = 9,
    kDt = 10,
    kDd = 11,
    kBr = 12,
    kHr = 13,
    kOl = 14,
    kUl = 15,
    kPre = 16,
    kA = 18,
    kImg = 19,
    kFont = 20,
    kB = 21,
    kI = 22,
    kU = 23,
    kStrike = 24,
    kCondensed = 25,
    kExpanded = 26,
    kBox = 27,
    kThreeDBox = 28,
    kSub = 29,
    kSup = 30,
    kSpan = 31,
    kMeta = 34,
    kEm = 43,
    kStrong = 45,
    kFirstInlineTag = 17,
};

// Indexed by tag number. The empty names fill unused numbers and are skipped by the lookup in
// ReadTag. Names such as "title", "table" or "tt" have no effect in Apply, but being known they
// still count as a start tag, so a line break right after one is swallowed.
const char* const kTagNames[] = {
    "",        "p",     "li",      "h1",        "h2",      "h3",     "h4",      "h5",     "h6",      "blockquote", "dt",
    "dd",      "br",    "hr",      "ol",        "ul",      "pre",    "",        "a",      "img",     "font",       "b",
    "i",       "u",     "strike",  "condensed", "expanded", "box",   "threedbox", "sub",  "sup",     "span",       "title",
    "head",    "meta",  "html",    "body",      "address", "big",    "caption", "cite",   "code",    "def",        "em",
    "small",   "strong", "var",    "table",     "td",      "th",     "tr",      "tt",
};

// Attribute::which is an index into this table. The code compares the names rather than fixed
// numbers, so entries can be added or moved, but a name missing here is dropped in ReadTag and
// never reaches the tag code.
const char* const kAttributeNames[] = {
    "shift",     "face",       "size",       "color",      "bgcolor",  "href",        "name",     "metadata",
    "align",     "firstindent", "listindent", "leftindent", "rightindent", "spaceabove", "spacebelow", "tabstops",
    "borderwidth", "bordercolor", "padding",  "hgrid",      "nohgrid",  "vgrid",       "novgrid",  "wrap",
    "nowrap",    "hidden",     "src",        "char",       "type",     "value",       "start",    "charset",
    "content",
};

// The index is the list style number stored in a paragraph: "disc" is 1 and "1" is 4, the defaults
// OpenList gives to "ul" and "ol". Matching is case-sensitive, since "a" and "A", like "i" and
// "I", are different styles.
const char* const kListTypeNames[] = {"", "disc", "circle", "square", "1", "a", "A", "i", "I"};
// Text sizes for a signed "size", indexed by the number plus 4: "+1" picks entry 5, which is 17,
// and "-1" picks entry 3, which is 12.
const uint16_t kRelativeSizes[] = {14, 8, 10, 12, 14, 17, 20, 25};

bool SameCaseless(const char* a, const std::string& b)
{
    // Equal lengths are required first, so the loop can't run past the end of `a`, and a prefix is
    // no match. The casts to uint8_t keep bytes from 0x80 up within what tolower accepts.
    if (std::strlen(a) != b.size()) return false;
    for (size_t i = 0; i < b.size(); i++)
        if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i]))) return false;
    return true;
}

bool IsSpace(uint8_t byte)
{
    return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n';
}

// `which` is an index into kAttributeNames. `value` is already decoded to UTF-8 with its
// references resolved, and is empty for an attribute written without "=".
struct Attribute
{
    uint32_t which;
    std::string value;
};

// A decimal number of an attribute, with an optional sign.
bool ParseNumber(const std::string& text, int32_t& r_number, char* r_sign = nullptr)
{
    // Only leading spaces are skipped, and reading stops at the first non-digit, so "12px" gives
    // 12. On failure neither output is written, which lets callers preset a default and ignore the
    // return value.
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        i++;
    char sign = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) sign = text[i++];
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    // Capping at 0x7fffffff after each digit keeps the 64-bit sum from overflowing however long
    // the number is, and the negated cap still fits 32 bits.
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), 0x7fffffff);
    r_number = int32_t(sign == '-' ? -value : value);
    if (r_sign != nullptr) *r_sign = sign;
    return true;
}

// A character style entry of the stack; it holds its references.
struct StyleEntry
{
    uint32_t tag;
    ZtFieldCharacterStyle style;
};

// Copying a style struct copies its four references without counting them, so a copy that will
// later go through ReleaseStyle must be retained first. A reference added to the style has to be
// listed both here and in ReleaseStyle.
void RetainStyle(ZtFieldCharacterStyle& style)
{
    for (ZtValueRef value : {ZtValueRef(style.link_text), ZtValueRef(style.image_source), ZtValueRef(style.metadata),
                             ZtValueRef(style.text_font)})
        if (value != nullptr) ZtValueRetain(value);
}

void ReleaseStyle(ZtFieldCharacterStyle& style)
{
    for (ZtValueRef value : {ZtValueRef(style.link_text), ZtValueRef(style.image_source), ZtValueRef(style.metadata),
                             ZtValueRef(style.text_font)})
        ZtValueRelease(value);
    // Clearing the whole style drops the released pointers along with the presence bits, so the
    // struct can be refilled or released again without touching the old values.
    style = {};
}

// Replaces a reference of the style with a new one (taken over).
template <typename T> void Replace(T& x_slot, T value)
{
    // The slot must own its old value, and `value` must carry a reference of its own, which the
    // slot now holds. The caller must not release it afterwards.
    ZtValueRelease(x_slot);
    x_slot = value;
}

// Holds the whole state of one read and is used for a single Read call. The input bytes are
// borrowed and must stay valid while Read runs; the ring, the stacked styles, the pending style
// and the paragraph metadata belong to the reader.
class HtmlReader
{
public:
    HtmlReader(const uint8_t* bytes, size_t length, bool utf8) : m_in(bytes), m_length(length), m_utf8(utf8) {}
    ~HtmlReader()
    {
        for (StyleEntry& entry : m_stack)
            ReleaseStyle(entry.style);
        ReleaseStyle(m_pending_style);
        ZtValueRelease(m_paragraph_metadata);
        // Read clears m_ring when it hands the ring over, so this loop frees paragraphs only after
        // a read that failed partway.
        while (m_ring != nullptr)
            delete m_ring->Remove(m_ring);
    }

    // The ring (for the caller), or null with the out-of-memory error pending.
    bool Read(ZtParagraph*& r_ring)
    {
        // The base entry, with no style set, is never popped: the popping loops all stop at one
        // remaining entry. That is what makes Top valid at all times.
        m_stack.push_back(StyleEntry{kNoTag, {}});
        // Remembers how the input began, because a "meta" tag can change m_utf8 later.
        m_native_input = !m_utf8;
        // Every step moves m_at forward by at least one byte, whatever the input, so the loop
        // ends.
        for (m_at = 0; m_ok && m_at < m_length;)
            Step();
        m_ok = m_ok && Flush();
        // Input that yields no paragraph, such as an empty text or nothing but unknown tags, still
        // gives a ring with one empty paragraph. Callers never receive a null ring on success.
        if (m_ok && m_ring == nullptr) m_ok = NewParagraph() != nullptr;
        if (!m_ok) return false;
        r_ring = m_ring;
        // Giving up the pointer keeps the destructor from freeing the caller's ring.
        m_ring = nullptr;
        return true;
    }

    // Only data input can turn UTF-8 reading on and off by a "meta" tag.
    bool m_meta_switches = false;

private:
    // ---- Scanning.

    bool StartsMarkup(size_t at) const
    {
        // In "a < b" the space after the bracket makes it plain text, and so does a "<" or "&"
        // that is the last byte. `at` must lie inside the input.
        return (m_in[at] == '<' || m_in[at] == '&') && at + 1 < m_length && m_in[at + 1] != ' ';
    }

    // Handles one piece of input at m_at: a tag, a reference, a run of line breaks, or the text up
    // to the next of these. Each branch moves m_at past what it used.
    void Step()
    {
        const uint8_t byte = m_in[m_at];
        if (byte == '<' && StartsMarkup(m_at)) {
            ReadTag();
            return;
        }
        if (byte == '&' && StartsMarkup(m_at)) {
            ReadReference();
            return;
        }
        if (byte == '\r' || byte == '\n') {
            ReadBreaks();
            return;
        }
        size_t end = m_at;
        while (end < m_length && m_in[end] != '\r' && m_in[end] != '\n' && !StartsMarkup(end))
            end++;
        if (end == m_at) end++;
        AddBytes(m_at, end);
        m_at = end;
        // AddUnit clears this too, but not for text it drops outside a list item, so it is cleared
        // here for such text as well.
        m_after_start_tag = false;
    }

    // In UTF-8 mode the bytes from 0x80 up are decoded as sequences; everything else goes through
    // AddNativeByte. DecodeUtf8 gets only the bytes left before `to`, so a sequence can't reach
    // into the markup that follows.
    void AddBytes(size_t from, size_t to)
    {
        for (size_t i = from; m_ok && i < to;) {
            const uint8_t byte = m_in[i];
            if (!m_utf8 || byte < 0x80) {
                AddNativeByte(byte);
                i++;
                continue;
            }
            uint32_t codepoint = 0;
            i += DecodeUtf8(m_in + i, to - i, codepoint);
            AddCharacter(codepoint);
        }
    }

    // The character of the UTF-8 sequence at `in` (U+FFFD for a byte that starts none, which then
    // stands alone), and how many bytes it takes.
    static uint32_t DecodeUtf8(const uint8_t* in, size_t length, uint32_t& r_codepoint)
    {
        const uint8_t byte = in[0];
        // The first byte gives the length. The bytes E2 82 AC make a count of 3 and build 2, then
        // 0x82, then 0x20AC. A continuation byte in first place gives a count of 1, which is
        // treated as invalid.
        uint32_t count = byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : byte >= 0xc0 ? 2 : 1;
        uint32_t codepoint = count == 4 ? byte & 0x07 : count == 3 ? byte & 0x0f : byte & 0x1f;
        // Testing the count against `length` before the loop keeps a sequence cut off at the end
        // of the text from being read past its end.
        bool valid = count > 1 && count <= length;
        for (uint32_t k = 1; valid && k < count; k++) {
            if ((in[k] & 0xc0) != 0x80) valid = false;
            codepoint = (codepoint << 6) | (in[k] & 0x3f);
        }
        if (!valid || codepoint > 0x10ffff) {
            r_codepoint = 0xfffd;
            // Only the first byte is used up, so the bytes after it are looked at afresh and a
            // good character following a broken one is kept.
            return 1;
        }
        r_codepoint = codepoint;
        return count;
    }

    // A line break, a carriage return and line feed pair counting as one.
    void ReadBreaks()
    {
        // Counts line ends rather than bytes: "\r\n\n" counts as two.
        uint32_t breaks = 0;
        while (m_at < m_length && (m_in[m_at] == '\r' || m_in[m_at] == '\n')) {
            if (m_in[m_at] == '\r' && m_at + 1 < m_length && m_in[m_at + 1] == '\n') m_at++;
            m_at++;
            breaks++;
        }
        const bool before_end_tag = m_at + 1 < m_length && m_in[m_at] == '<' && m_in[m_at + 1] == '/';
        // Breaks next to markup are layout of the source, not text: those right after a start tag,
        // right before an end tag, or at the end of the input add nothing, even in preformatted
        // text.
        if (m_after_start_tag || before_end_tag || m_at >= m_length) return;
        if (!m_preformatted) {
            // Outside preformatted text a run of breaks becomes one space, and only when text is
            // waiting. That avoids a space at the start of a fresh paragraph.
            if (HasPendingText()) AddCharacter(' ');
            return;
        }
        // In preformatted text each break starts a paragraph, so "a", two breaks and "b" give
        // three paragraphs with an empty one between. The pending text is flushed first because
        // Flush appends to the last paragraph. The stack then goes back to its base entry, so
        // styles do not carry over the break.
        for (uint32_t i = 0; m_ok && i < breaks; i++) {
            if (ParagraphOpen() || HasPendingText()) {
                m_ok = Flush();
                while (m_stack.size() > 1)
                    Pop();
            }
            m_ok = m_ok && StartParagraph(nullptr);
        }
    }

    void ReadReference()
    {
        // "&", at most 16 characters and ";".
        size_t end = m_at + 1;
        while (end < m_length && end - m_at <= 16 && m_in[end] != ';')
            end++;
        uint32_t codepoint = 0;
        // The test on `end` ensures a body of at least one character, which Decode relies on when
        // it looks at body[0]. If the reference is not understood, only the "&" is taken as text
        // and the scan goes on right after it, so "&foo;" comes out unchanged.
        if (end < m_length && m_in[end] == ';' && end > m_at + 1 &&
            Decode(std::string(reinterpret_cast<const char*>(m_in + m_at + 1), end - m_at - 1), codepoint)) {
            AddCharacter(codepoint);
            m_at = end + 1;
        } else {
            AddNativeByte('&');
            m_at++;
        }
        m_after_start_tag = false;
    }

    // Takes the body without "&" and ";", which must not be empty. "#65" and "#x41" both give 65;
    // other bodies are looked up by name. False means the caller should keep the characters as
    // text.
    static bool Decode(const std::string& body, uint32_t& r_codepoint)
    {
        if (body[0] == '#') {
            const bool hex = body.size() > 1 && body[1] == 'x';
            size_t i = hex ? 2 : 1;
            if (i >= body.size()) return false;
            uint32_t value = 0;
            for (; i < body.size(); i++) {
                const char c = body[i];
                uint32_t digit;
                if (c >= '0' && c <= '9')
                    digit = uint32_t(c - '0');
                else if (hex && c >= 'a' && c <= 'f')
                    digit = uint32_t(c - 'a' + 10);
                else if (hex && c >= 'A' && c <= 'F')
                    digit = uint32_t(c - 'A' + 10);
                else
                    return false;
                // The cap sits one above the last valid code point. A long number stays there
                // instead of wrapping round to a small valid one, and the test after the loop
                // rejects it.
                value = std::min<uint32_t>(value * (hex ? 16 : 10) + digit, 0x110000);
            }
            if (value > 0x10ffff) return false;
            // The numbers of the C1 controls stand for the characters those bytes have natively.
            r_codepoint = value >= 128 && value <= 159 ? ZtUnicodeWindows1252ToCodepoint(ZtNativeChar(value)) : value;
            return true;
        }
        return ZtHtmlEntityLookup(body.data(), body.size(), r_codepoint);
    }

    // Appends the UTF-8 form of a character.
    static void AppendUtf8(std::string& x_out, uint32_t codepoint)
    {
        // A surrogate code point is no character of its own.
        if (codepoint >= 0xd800 && codepoint <= 0xdfff) codepoint = 0xfffd;
        // The length of the form follows from the size of the code point: 0xE9 is below 0x800 and
        // becomes the two bytes C3 A9.
        if (codepoint < 0x80) {
            x_out += char(codepoint);
        } else if (codepoint < 0x800) {
            x_out += char(0xc0 | (codepoint >> 6));
            x_out += char(0x80 | (codepoint & 0x3f));
        } else if (codepoint < 0x10000) {
            x_out += char(0xe0 | (codepoint >> 12));
            x_out += char(0x80 | ((codepoint >> 6) & 0x3f));
            x_out += char(0x80 | (codepoint & 0x3f));
        } else {
            x_out += char(0xf0 | (codepoint >> 18));
            x_out += char(0x80 | ((codepoint >> 12) & 0x3f));
            x_out += char(0x80 | ((codepoint >> 6) & 0x3f));
            x_out += char(0x80 | (codepoint & 0x3f));
        }
    }

    // The attribute value decoded to UTF-8, references included, so that every character of a
    // link text, a face or a metadata value comes through; in native input its bytes are the
    // native characters they stand for.
    static std::string DecodeValue(const std::string& raw, bool utf8)
    {
        std::string out;
        for (size_t i = 0; i < raw.size(); i++) {
            // Only the 17 characters after an ampersand can end its reference: a long value (an
            // inline image's data) is not searched to its end again and again.
            const size_t found =
                raw[i] == '&' ? std::string_view(raw).substr(i, 18).find(';') : std::string::npos;
            // `found` counts from the ampersand, because the search ran on a piece starting there,
            // so `i` is added back. The 18 bytes searched allow a body of 16 characters, the same
            // limit as in ReadReference.
            const size_t end = found == std::string::npos ? found : i + found;
            uint32_t codepoint = 0;
            if (end != std::string::npos && end > i + 1 &&
                Decode(raw.substr(i + 1, end - i - 1), codepoint)) {
                AppendUtf8(out, codepoint);
                // Leaves `i` on the semicolon, and the loop's own step moves past it. The UTF-8
                // branch below subtracts one from the byte count for the same reason.
                i = end;
                continue;
            }
            if (utf8 && uint8_t(raw[i]) >= 0x80) {
                i += DecodeUtf8(reinterpret_cast<const uint8_t*>(raw.data()) + i, raw.size() - i, codepoint) -
                     1;
                AppendUtf8(out, codepoint);
                continue;
            }
            AppendUtf8(out, uint8_t(raw[i]) >= 0x80 ? ZtUnicodeWindows1252ToCodepoint(ZtNativeChar(raw[i]))
                                                    : uint8_t(raw[i]));
        }
        return out;
    }

    // Expects m_at on a "<". Collects the name and the known attributes, moves m_at past the
    // closing bracket, then lets Apply act. A comment or declaration has no alphanumeric name
    // right after the bracket, so it matches no tag and is skipped up to the bracket that closes
    // it.
    void ReadTag()
    {
        size_t at = m_at + 1;
        const bool end_tag = at < m_length && m_in[at] == '/';
        if (end_tag) at++;
        std::string name;
        while (at < m_length && (std::isalnum(m_in[at]) != 0))
            name += char(m_in[at++]);
        std::vector<Attribute> attributes;
        // Attributes up to the closing angle bracket.
        while (at < m_length && m_in[at] != '>') {
            // Skipping "/" here lets "<br/>" and "<br />" read like "<br>".
            if (IsSpace(m_in[at]) || m_in[at] == '/') {
                at++;
                continue;
            }
            // Each round uses at least one byte: when the name is empty the current byte must be
            // "=", and the branch for values takes it. Without that the loop could stall.
            std::string attribute;
            while (at < m_length && !IsSpace(m_in[at]) && m_in[at] != '=' && m_in[at] != '>')
                attribute += char(m_in[at++]);
            while (at < m_length && IsSpace(m_in[at]))
                at++;
            std::string value;
            if (at < m_length && m_in[at] == '=') {
                at++;
                while (at < m_length && IsSpace(m_in[at]))
                    at++;
                // Inside quotes a ">" is part of the value. A quote that is never closed runs to
                // the end of the input, and the tag is then dropped as unfinished.
                if (at < m_length && (m_in[at] == '"' || m_in[at] == '\'')) {
                    const uint8_t quote = m_in[at++];
                    while (at < m_length && m_in[at] != quote)
                        value += char(m_in[at++]);
                    if (at < m_length) at++;
                } else {
                    while (at < m_length && !IsSpace(m_in[at]) && m_in[at] != '>')
                        value += char(m_in[at++]);
                }
            }
            // A value without a name (its "=" and value already read) is dropped.
            if (attribute.empty()) continue;
            // Unknown attributes are dropped, while repeated ones are all kept in source order, so
            // code that walks the list lets the last one win, as Find does.
            for (uint32_t i = 0; i < std::size(kAttributeNames); i++)
                if (SameCaseless(kAttributeNames[i], attribute))
                    attributes.push_back({i, DecodeValue(value, m_utf8)});
        }
        if (at >= m_length) {
            // A tag without its closing bracket is skipped with the rest of the input.
            m_at = m_length;
            return;
        }
        m_at = at + 1;
        uint32_t tag = kNoTag;
        for (uint32_t i = 1; i < std::size(kTagNames) && tag == kNoTag; i++)
            if (kTagNames[i][0] != 0 && SameCaseless(kTagNames[i], name)) tag = i;
        // An unknown tag vanishes without a trace: the text around it is kept, and
        // m_after_start_tag stays as it was.
        if (tag == kNoTag) return;
        m_after_start_tag = !end_tag;
        Apply(tag, end_tag, attributes);
    }

    // Returns the last attribute of that name, or null when there is none. The pointer leads into
    // the caller's vector and is valid only as long as that is unchanged.
    const std::string* Find(const std::vector<Attribute>& attributes, const char* name) const
    {
        const std::string* found = nullptr;
        for (const Attribute& attribute : attributes)
            if (std::strcmp(kAttributeNames[attribute.which], name) == 0) found = &attribute.value;
        return found;
    }

    // ---- Tags.

    void Apply(uint32_t tag, bool end_tag, const std::vector<Attribute>& attributes)
    {
        // Must come before the switch: the waiting text belongs to the paragraph, item and list
        // level in force before this tag, and the cases below change all three. Start and end tags
        // both end the paragraph; "br", "hr" and "pre" do not.
        if (tag <= kDd || tag == kOl || tag == kUl) m_ok = EndParagraph();
        if (!m_ok) return;
        switch (tag) {
        case kP:
            // A "p" inside a list but outside its items is ignored, just as text there is dropped.
            // "</p>" needs nothing more than the EndParagraph above.
            if (!end_tag && !(InList() && !m_in_item)) {
                ZtFieldParagraphStyle style = {};
                m_ok = ReadParagraphStyle(attributes, style) && StartParagraph(&style);
            }
            return;
        case kLi:
            // Starts the item's state afresh: no number of its own, and no paragraph yet, so the
            // next paragraph gets the label. No paragraph is made here; the item's text or a tag
            // inside it starts one.
            m_in_item = !end_tag;
            m_item_value = 0;
            m_item_paragraphs = 0;
            if (!end_tag) {
                int32_t value = 0;
                const std::string* text = Find(attributes, "value");
                if (text != nullptr && ParseNumber(*text, value)) m_item_value = value;
            }
            return;
        case kBr:
        case kHr:
            if (!end_tag) BreakLine();
            return;
        case kOl:
        case kUl:
            if (end_tag)
                CloseLists(tag);
            else
                OpenList(tag, attributes);
            return;
        case kPre:
            if (!end_tag) {
                m_preformatted = true;
                // The entry carries the unchanged style and serves as a marker: "</pre>" pops back
                // through it, taking along inline styles left open inside.
                Push(tag, Top());
            } else {
                m_preformatted = false;
                PopInline(kPre);
            }
            return;
        case kImg:
            if (!end_tag) AddImage(attributes);
            return;
        case kMeta:
            if (!end_tag && m_meta_switches) {
                // A start tag sets the mode either way: content="text/html; charset=UTF-8" turns
                // UTF-8 on, and a "meta" without "utf-8" in these attributes turns it off. Only
                // bytes after the tag are affected.
                bool utf8 = false;
                for (const Attribute& attribute : attributes) {
                    if (std::strcmp(kAttributeNames[attribute.which], "charset") != 0 &&
                        std::strcmp(kAttributeNames[attribute.which], "content") != 0)
                        continue;
                    std::string lower = attribute.value;
                    for (char& c : lower)
                        c = char(std::tolower(uint8_t(c)));
                    if (lower.find("utf-8") != std::string::npos) utf8 = true;
                }
                m_utf8 = utf8;
            }
            return;
        default:
            break;
        }
        if (tag >= kH1 && tag <= kDd) {
            if (end_tag) {
                // The paragraph is already closed, so what is left is to drop the block's style
                // and everything stacked above it.
                PopThrough(tag);
                return;
            }
            m_ok = StartParagraph(nullptr);
            // This copy is not retained because only plain fields change and Push retains its own
            // copy. The inline branch further down replaces references, so it has to own them
            // first.
            ZtFieldCharacterStyle style = Top();
            if (tag <= kH6) {
                // Sizes for "h1" to "h6", so "h3" gets 18. All six are bold, and "h5" also gets
                // the 0x100 bit that "i" sets.
                static const uint16_t kSizes[] = {34, 24, 18, 14, 12, 10};
                SetBold(style);
                if (tag == kH1 + 4) style.text_style |= 0x100;
                style.presence |= kZtCharacterStyleTextSize;
                style.text_size = kSizes[tag - kH1];
            }
            Push(tag, style);
            return;
        }
        // Known tags outside this set leave the style stack alone, and their contents are read as
        // ordinary text.
        const bool inline_tag = tag == kA || tag == kFont || (tag >= kB && tag <= kSpan) || tag == kEm || tag == kStrong;
        if (!inline_tag) return;
        if (end_tag) {
            PopInline(tag);
            return;
        }
        ZtFieldCharacterStyle style = Top();
        // ChangeStyle releases the references it replaces. Without this retain it would release
        // those still held by the entry on the stack.
        RetainStyle(style);
        m_ok = ChangeStyle(tag, attributes, style);
        // Pushed and released even when ChangeStyle failed, so the reference counts stay balanced
        // until the destructor runs.
        Push(tag, style);
        ReleaseStyle(style);
    }

    // Keeps the bits in `keep`, then sets those in `add`. A style without text style bits starts
    // from 0x55, weight 5 and width 5, so bold on plain text gives 0x57. Bits set by an outer tag
    // survive, which is how nested styles combine.
    static void SetStyleBits(ZtFieldCharacterStyle& x_style, uint16_t keep, uint16_t add)
    {
        if ((x_style.presence & kZtCharacterStyleTextStyle) == 0) x_style.text_style = 0x55;
        x_style.presence |= kZtCharacterStyleTextStyle;
        x_style.text_style = uint16_t((x_style.text_style & keep) | add);
    }

    // Bold is the weight 7 in the low four bits; the width above them stays (a bold run inside a
    // condensed one stays condensed).
    static void SetBold(ZtFieldCharacterStyle& x_style) { SetStyleBits(x_style, 0xfff0, 0x07); }

    // Returns false only when the string can't be made. An unknown colour returns true and leaves
    // r_packed alone; callers preset it to 0 and read 0 as "no colour". A parsed colour can't be
    // 0, because the top byte is set to 0xff.
    static bool Color(const std::string& text, uint32_t& r_packed)
    {
        ZtStringRef string = nullptr;
        if (!MakeString(text, string)) return false;
        ZtColor color;
        const bool parsed = ZtScreen::ParseColorWithName(string, color, nullptr);
        ZtValueRelease(string);
        if (!parsed) return true;
        // Takes the high byte of each component: red 0xffff, green 0x8000 and blue 0 pack to
        // 0xffff8000.
        r_packed = 0xff000000u | uint32_t(color.red >> 8) << 16 | uint32_t(color.green >> 8) << 8 | (color.blue >> 8);
        return true;
    }

    // The string of a decoded attribute value (UTF-8).
    static bool MakeString(const std::string& text, ZtStringRef& r_string)
    {
        return ZtStringCreateWithBytes(text.data(), uint32_t(text.size()), kZtStringEncodingUTF8, false,
                                       r_string);
    }

    // Applies one inline tag to a style that must own its references. False means a value could
    // not be created; attribute values that make no sense are skipped and leave the style as it
    // was.
    bool ChangeStyle(uint32_t tag, const std::vector<Attribute>& attributes, ZtFieldCharacterStyle& x_style)
    {
        switch (tag) {
        case kA: {
            const std::string* href = nullptr;
            const std::string* target = nullptr;
            for (const Attribute& attribute : attributes) {
                const char* name = kAttributeNames[attribute.which];
                // The later of "href" and "name" supplies the link text. The 0x4000 bit is set
                // when there is an "href" or neither of them, so a lone "name" stores its text
                // without that bit.
                if (std::strcmp(name, "href") == 0) href = target = &attribute.value;
                if (std::strcmp(name, "name") == 0) target = &attribute.value;
            }
            if (target != nullptr) {
                ZtStringRef link = nullptr;
                if (!MakeString(*target, link)) return false;
                Replace(x_style.link_text, link);
                x_style.presence |= kZtCharacterStyleLinkText;
            }
            if (href != nullptr || target == nullptr) SetStyleBits(x_style, 0xffff, 0x4000);
            return true;
        }
        case kFont:
            for (const Attribute& attribute : attributes) {
                const char* name = kAttributeNames[attribute.which];
                if (std::strcmp(name, "face") == 0) {
                    ZtStringRef face = nullptr;
                    ZtNameRef font = nullptr;
                    bool made = MakeString(attribute.value, face) && ZtNameCreate(face, font);
                    ZtValueRelease(face);
                    if (!made) return false;
                    Replace(x_style.text_font, font);
                    x_style.presence |= kZtCharacterStyleTextFont;
                } else if (std::strcmp(name, "size") == 0) {
                    int32_t n = 0;
                    char sign = 0;
                    // Zero, signed or not, changes nothing. The sign decides the meaning: "5" is a
                    // size of 5, while "+2" goes through the table and gives 20.
                    if (!ParseNumber(attribute.value, n, &sign) || n == 0) continue;
                    int64_t size = n;
                    if (sign != 0) {
                        const int64_t index = int64_t(n) + 4;
                        size = index >= 0 && index <= 7 ? kRelativeSizes[index] : index;
                    }
                    if (size <= 0) continue;
                    x_style.presence |= kZtCharacterStyleTextSize;
                    x_style.text_size = uint16_t(std::min<int64_t>(size, 65535));
                } else if (std::strcmp(name, "color") == 0 || std::strcmp(name, "bgcolor") == 0) {
                    // Only "color" and "bgcolor" get here, so the first letter is enough to tell
                    // them apart.
                    const bool text_color = name[0] == 'c';
                    uint32_t packed = 0;
                    if (!Color(attribute.value, packed)) return false;
                    if (packed == 0) continue;
                    (text_color ? x_style.text_color : x_style.background_color) = packed;
                    x_style.presence |= text_color ? kZtCharacterStyleTextColor : kZtCharacterStyleBackgroundColor;
                }
            }
            return true;
        case kB:
        case kStrong:
            SetBold(x_style);
            return true;
        case kI:
        case kEm:
            SetStyleBits(x_style, 0xffff, 0x100);
            return true;
        case kU:
            SetStyleBits(x_style, 0xffff, 0x1000);
            return true;
        case kStrike:
            SetStyleBits(x_style, 0xffff, 0x2000);
            return true;
        case kCondensed:
            // The masks rewrite only the width bits above the weight: 0x55 becomes 0x35 here and
            // 0x75 for "expanded". Either tag therefore overrides the other when nested, and the
            // weight stays.
            SetStyleBits(x_style, 0xff3f, 0x30);
            return true;
        case kExpanded:
            SetStyleBits(x_style, 0xff7f, 0x70);
            return true;
        case kBox:
            SetStyleBits(x_style, 0xffff, 0x400);
            return true;
        case kThreeDBox:
            SetStyleBits(x_style, 0xffff, 0x800);
            return true;
        case kSub:
        case kSup: {
            // The default stands when "shift" is missing or not a number, because ParseNumber
            // leaves its output untouched on failure.
            int32_t shift = tag == kSub ? 4 : -4;
            const std::string* text = Find(attributes, "shift");
            if (text != nullptr) ParseNumber(*text, shift);
            x_style.presence |= kZtCharacterStyleTextShift;
            x_style.text_shift = int16_t(std::clamp(shift, -32768, 32767));
            return true;
        }
        case kSpan: {
            const std::string* text = Find(attributes, "metadata");
            // A "span" without metadata still gets an entry of its own on the stack, so its end
            // tag pops that one and not an outer "span".
            if (text == nullptr) return true;
            ZtStringRef metadata = nullptr;
            if (!MakeString(*text, metadata)) return false;
            Replace(x_style.metadata, metadata);
            x_style.presence |= kZtCharacterStyleMetadata;
            return true;
        }
        default:
            return true;
        }
    }

    // Fills in only what the attributes name and marks it in `presence`. The tab stops and
    // metadata in r_style point at members of the reader, so the style must be imported before
    // another "p" is read. False means that memory ran out.
    bool ReadParagraphStyle(const std::vector<Attribute>& attributes, ZtFieldParagraphStyle& r_style)
    {
        static const char* const kAligns[] = {"left", "center", "right", "justify"};
        for (const Attribute& attribute : attributes) {
            const std::string name = kAttributeNames[attribute.which];
            const std::string& value = attribute.value;
            int32_t number = 0;
            // A number attribute without a usable number fails its branch and falls through to the
            // switch table at the end, where its name matches nothing, so it is ignored.
            const bool numeric = ParseNumber(value, number);
            // Limits the number to a 16-bit field: 40000 becomes 32767, and with a lower bound of
            // 0 a spacing of -5 becomes 0.
            auto clamp16 = [&](int32_t low) { return int16_t(std::clamp(number, low, 32767)); };
            if (name == "align") {
                for (uint32_t i = 0; i < 4; i++)
                    if (SameCaseless(kAligns[i], value)) {
                        r_style.presence |= kZtParagraphStyleTextAlign;
                        r_style.SetTextAlign(i);
                    }
            } else if (name == "firstindent" && numeric) {
                r_style.presence |= kZtParagraphStyleFirstIndent;
                r_style.first_indent = clamp16(-32768);
            } else if (name == "listindent" && numeric) {
                r_style.presence |= kZtParagraphStyleListIndent;
                r_style.list_indent = uint16_t(clamp16(-32768));
            } else if (name == "leftindent" && numeric) {
                r_style.presence |= kZtParagraphStyleLeftIndent;
                r_style.left_indent = clamp16(-32768);
            } else if (name == "rightindent" && numeric) {
                r_style.presence |= kZtParagraphStyleRightIndent;
                r_style.right_indent = clamp16(-32768);
            } else if (name == "spaceabove" && numeric) {
                r_style.presence |= kZtParagraphStyleSpaceAbove;
                r_style.space_above = clamp16(0);
            } else if (name == "spacebelow" && numeric) {
                r_style.presence |= kZtParagraphStyleSpaceBelow;
                r_style.space_below = clamp16(0);
            } else if (name == "borderwidth" && numeric) {
                r_style.presence |= kZtParagraphStyleBorderWidth;
                r_style.border_width = uint8_t(number);
            } else if (name == "padding" && numeric) {
                r_style.presence |= kZtParagraphStylePadding;
                r_style.padding = uint8_t(number);
            } else if (name == "tabstops") {
                m_tabs.clear();
                ZtStringRef list = nullptr;
                if (!MakeString(value, list)) return false;
                uint16_t* stops = nullptr;
                uint16_t count = 0;
                // A bad list leaves the paragraph without tabs; only running out of memory fails.
                ZtExecContext conversion;
                bool parsed = ZtFieldParseTabList(conversion, false, list, stops, count);
                ZtValueRelease(list);
                if (!parsed && ZtErrorIsPending()) return false;
                // The stops are copied into a member because r_style.tabs has to outlive this
                // call, while the parsed array is freed right below.
                m_tabs.assign(stops, stops + count);
                if (stops != nullptr) ZtMemoryDeleteArray(stops);
                if (!m_tabs.empty()) {
                    r_style.presence |= kZtParagraphStyleTabStops;
                    r_style.tab_count = uint16_t(m_tabs.size());
                    r_style.tabs = m_tabs.data();
                }
            } else if (name == "bgcolor" || name == "bordercolor") {
                uint32_t packed = 0;
                if (!Color(value, packed)) return false;
                if (packed == 0) continue;
                const bool background = name == "bgcolor";
                (background ? r_style.background_color : r_style.border_color) = packed;
                r_style.presence |= background ? kZtParagraphStyleBackgroundColor : kZtParagraphStyleBorderColor;
            } else if (name == "metadata") {
                ZtStringRef metadata = nullptr;
                if (!MakeString(value, metadata)) return false;
                // The reader keeps the reference, and the style only borrows it. It lasts until
                // the next paragraph metadata replaces it or the reader is destroyed.
                Replace(m_paragraph_metadata, metadata);
                r_style.presence |= kZtParagraphStyleMetadata;
                r_style.metadata = m_paragraph_metadata;
            } else if (name == "hidden") {
                r_style.grid |= kZtParagraphGridHidden;
            } else {
                struct Switch
                {
                    const char* on;
                    const char* off;
                    uint32_t presence;
                    uint8_t bit;
                    bool on_means_set;
                };
                const Switch kSwitches[] = {
                    {"hgrid", "nohgrid", kZtParagraphStyleHGrid, kZtParagraphGridHGrid, true},
                    {"vgrid", "novgrid", kZtParagraphStyleVGrid, kZtParagraphGridVGrid, true},
                    {"nowrap", "wrap", kZtParagraphStyleDontWrap, kZtParagraphGridDontWrap, true},
                };
                // Both names of a pair mark the setting as present, so "nohgrid" records an
                // explicit off rather than nothing. When both are given, the later one wins.
                for (const Switch& s : kSwitches) {
                    if (name != s.on && name != s.off) continue;
                    r_style.presence |= s.presence;
                    r_style.grid = name == s.on ? (r_style.grid | s.bit) : (r_style.grid & ~s.bit);
                }
            }
        }
        return true;
    }

    // ---- Lists.

    bool InList() const { return m_depth > 0; }

    void OpenList(uint32_t tag, const std::vector<Attribute>& attributes)
    {
        // Until the first "li" the reader is in the list but in no item, so text between "<ul>"
        // and "<li>" is dropped by AddUnit.
        m_in_item = false;
        // m_levels has room for 16 levels; a deeper list opens no level of its own.
        if (m_depth >= 16) return;
        uint8_t style = tag == kOl ? 4 : 1;
        if (const std::string* type = Find(attributes, "type")) {
            // A "type" that matches no name leaves style 0 rather than the default of the tag.
            style = 0;
            for (uint32_t i = 1; i < std::size(kListTypeNames); i++)
                if (*type == kListTypeNames[i]) style = uint8_t(i);
        }
        int32_t start = 0;
        if (const std::string* text = Find(attributes, "start")) ParseNumber(*text, start);
        m_levels[m_depth] = Level{tag, style, start};
        m_depth++;
    }

    void CloseLists(uint32_t tag)
    {
        m_in_item = false;
        uint32_t depth = m_depth;
        // Looks for the innermost open list of this kind and closes it together with any lists
        // inside it. With a "ul" open inside an "ol", "</ol>" closes both. When no level matches,
        // the levels stay as they are.
        while (depth > 0 && m_levels[depth - 1].tag != tag)
            depth--;
        if (depth == 0) return;
        m_depth = depth - 1;
        // A nested list ends inside the item that holds it: what follows continues that item
        // (without a label of its own) instead of being dropped as text outside every item.
        if (m_depth > 0) {
            m_in_item = true;
            m_item_value = 0;
            m_item_paragraphs = 1;
        }
    }

    // ---- Paragraphs.

    ZtParagraph* NewParagraph()
    {
        // The paragraph joins the ring only once its blocks are set up, so the ring never holds a
        // half-built one. Null means the allocation or the setup failed.
        ZtParagraph* paragraph = new (std::nothrow) ZtParagraph;
        if (paragraph == nullptr) return nullptr;
        if (!paragraph->ResetBlocks()) {
            delete paragraph;
            return nullptr;
        }
        paragraph->AppendTo(m_ring);
        return paragraph;
    }

    // The ring is circular and m_ring is its first paragraph, so the one before it is the last.
    ZtParagraph* Last() const { return m_ring != nullptr ? static_cast<ZtParagraph*>(m_ring->Previous()) : nullptr; }

    bool ParagraphOpen() const { return m_ring != nullptr && !m_new_paragraph_pending; }

    // Adds a paragraph to the ring and, inside a list, works out its list style and number. If
    // importing the style fails, the paragraph is already in the ring and is freed with it.
    bool StartParagraph(const ZtFieldParagraphStyle* given)
    {
        ZtFieldParagraphStyle style = given != nullptr ? *given : ZtFieldParagraphStyle{};
        if (InList()) {
            Level& level = m_levels[m_depth - 1];
            style.presence |= kZtParagraphStyleList;
            // The first paragraph of an item takes the level's style; later ones take 9, which
            // shows no label. The depth is counted from 1.
            style.SetList(m_in_item && m_item_paragraphs > 0 ? 9 : level.style, m_depth);
            // The item's own "value" comes before the list's "start". The start number is used
            // once and then cleared: with start="5" the first item gets index 5, and the next gets
            // no index at all.
            int32_t index = m_in_item && m_item_value != 0 ? m_item_value : level.start;
            if (!(m_in_item && m_item_value != 0)) level.start = 0;
            if (index > 0) {
                style.presence |= kZtParagraphStyleListIndex;
                style.list_index = uint16_t(std::min(index, 65535));
            }
            m_item_paragraphs++;
        }
        ZtParagraph* paragraph = NewParagraph();
        if (paragraph == nullptr || !paragraph->ImportStyle(style)) return false;
        m_new_paragraph_pending = false;
        return true;
    }

    // Does nothing when no paragraph is open and no text waits, so "</p><p>" leaves no empty
    // paragraph between the two.
    bool EndParagraph()
    {
        if (!ParagraphOpen() && !HasPendingText()) return true;
        if (!Flush()) return false;
        // Inline styles left open do not carry into the next paragraph. The loop stops at a block
        // entry, such as a heading's, which stays until its end tag.
        while (m_stack.size() > 1 && m_stack.back().tag >= kFirstInlineTag)
            Pop();
        // Set only after the flush, since Flush would otherwise put the old paragraph's text into
        // a new one. The next paragraph is then started only when something needs it.
        m_new_paragraph_pending = true;
        return true;
    }

    // Starts a paragraph that looks like the one before it. The style stack is not touched, so an
    // open "b" or "font" goes on after the break.
    void BreakLine()
    {
        m_ok = Flush();
        // Taken after the flush, which may itself have started the paragraph, and before
        // StartParagraph makes a new last one. It is null when the break comes before any
        // paragraph.
        ZtParagraph* before = Last();
        m_ok = m_ok && StartParagraph(nullptr);
        if (!m_ok || before == nullptr) return;
        ZtParagraph* paragraph = Last();
        m_ok = paragraph->CopyAttributesFrom(*before);
        // The copied attributes would repeat the item's label and number, so the list style is
        // changed to 9 and the index removed.
        if (before->GetListStyle() != 0) paragraph->SetList(9, before->GetListDepth());
        paragraph->SetAttribute(ZtParagraph::kListIndex, nullptr);
    }

    // Puts one character in a run of its own: a style with the image source goes on the stack just
    // long enough to add that character. Without "src" the character takes the current style, and
    // without "char" it is a space.
    void AddImage(const std::vector<Attribute>& attributes)
    {
        ZtFieldCharacterStyle style = Top();
        RetainStyle(style);
        if (const std::string* source = Find(attributes, "src")) {
            ZtStringRef text = nullptr;
            m_ok = MakeString(*source, text);
            Replace(style.image_source, text);
            style.presence |= kZtCharacterStyleImageSource;
        }
        Push(kImg, style);
        ReleaseStyle(style);
        // The image stands for the first character of "char".
        const std::string* character = Find(attributes, "char");
        uint32_t shown = ' ';
        if (character != nullptr && !character->empty()) {
            // The value is UTF-8, so a first byte from 0x80 up needs the whole sequence decoded; a
            // smaller one is the character itself.
            shown = uint8_t((*character)[0]);
            if (shown >= 0x80)
                DecodeUtf8(reinterpret_cast<const uint8_t*>(character->data()), character->size(), shown);
        }
        AddCharacter(shown);
        Pop();
        m_after_start_tag = false;
    }

    // ---- The style stack.

    const ZtFieldCharacterStyle& Top() const { return m_stack.back().style; }

    void Push(uint32_t tag, const ZtFieldCharacterStyle& style)
    {
        // The style is copied before push_back, because callers pass Top(), a reference into
        // m_stack that would dangle if the vector grew. The copy is then retained on behalf of the
        // stack.
        StyleEntry entry = {tag, style};
        RetainStyle(entry.style);
        m_stack.push_back(entry);
    }

    void Pop()
    {
        ReleaseStyle(m_stack.back().style);
        m_stack.pop_back();
    }

    // Pops inline entries through the nearest of `tag`, stopping at a block entry.
    void PopInline(uint32_t tag)
    {
        // Nothing is popped until a match is found, so a stray end tag is harmless. With "b" and
        // then "i" open, "</b>" removes both. The match is tested before the block check, which is
        // what lets "</pre>" find its own entry.
        for (size_t i = m_stack.size(); i > 1; i--) {
            const uint32_t entry = m_stack[i - 1].tag;
            if (entry == tag) {
                while (m_stack.size() >= i)
                    Pop();
                return;
            }
            if (entry < kFirstInlineTag) return;
        }
    }

    void PopThrough(uint32_t tag)
    {
        // Unlike PopInline this search passes over other block entries, so a block's end tag also
        // closes blocks left open inside it. Without a match nothing changes.
        for (size_t i = m_stack.size(); i > 1; i--)
            if (m_stack[i - 1].tag == tag) {
                while (m_stack.size() >= i)
                    Pop();
                return;
            }
    }

    // ---- Pending text.

    bool HasPendingText() const { return !m_pending_native.empty() || !m_pending_unicode.empty(); }

    void AddNativeByte(uint8_t byte)
    {
        // Native bytes skip the mapping in AddCharacter, which takes code points: byte 0x80 here
        // is already the native character, not U+0080.
        if (!m_native_input || m_utf8) {
            AddCharacter(byte);
            return;
        }
        // Native input: the byte is a native character.
        AddUnit(true, byte);
    }

    // Prefers the native form, so text stays in one run where it can. ASCII and 160 to 255 have
    // the same numbers there; others are looked up, as U+20AC, which becomes 0x80. What has no
    // native form is added as UTF-16.
    void AddCharacter(uint32_t codepoint)
    {
        ZtNativeChar native;
        if (codepoint < 128 || (codepoint >= 160 && codepoint <= 255)) {
            AddUnit(true, uint16_t(codepoint));
        } else if (ZtUnicodeLookupWindows1252(codepoint, native)) {
            AddUnit(true, native);
        } else if (codepoint > 0xffff) {
            // A code point above 0xFFFF becomes a surrogate pair: U+1F600 less 0x10000 is 0xF600,
            // which gives D83D and DE00.
            AddUnit(false, uint16_t(0xd800 + ((codepoint - 0x10000) >> 10)));
            AddUnit(false, uint16_t(0xdc00 + ((codepoint - 0x10000) & 0x3ff)));
        } else {
            AddUnit(false, uint16_t(codepoint));
        }
    }

    // All text ends up here. Units gather while their kind and style stay the same; a change
    // flushes the run first, so at most one of the two buffers holds text.
    void AddUnit(bool native, uint16_t unit)
    {
        if (!m_ok) return;
        // Text inside a list but outside its items is dropped.
        if (InList() && !m_in_item) return;
        m_after_start_tag = false;
        const bool pending = HasPendingText();
        // An image always ends the run, even between equal styles; otherwise two identical images
        // in a row would merge into one run.
        if (pending && (m_pending_is_native != native || !(Top() == m_pending_style) ||
                        (m_pending_style.presence & kZtCharacterStyleImageSource) != 0 ||
                        (Top().presence & kZtCharacterStyleImageSource) != 0)) {
            m_ok = Flush();
            if (!m_ok) return;
        }
        if (!HasPendingText()) {
            // The waiting text keeps its own retained copy of the style, so popping the stack
            // before the flush does not change how that text looks.
            ReleaseStyle(m_pending_style);
            m_pending_style = Top();
            RetainStyle(m_pending_style);
            m_pending_is_native = native;
        }
        if (native)
            m_pending_native += char(unit);
        else
            m_pending_unicode += char16_t(unit);
    }

    // Turns the waiting text into one run of the last paragraph. Without waiting text it adds
    // nothing and only renews the pending style.
    bool Flush()
    {
        if (HasPendingText()) {
            // This is where a paragraph put off by EndParagraph, or the very first one, gets
            // started, at the moment there is text for it.
            if ((m_new_paragraph_pending || m_ring == nullptr) && !StartParagraph(nullptr)) return false;
            ZtStringRef text = nullptr;
            bool ok = m_pending_is_native
                          ? ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(m_pending_native.data()),
                                                          uint32_t(m_pending_native.size()), text)
                          : ZtStringCreateWithChars(m_pending_unicode.data(), uint32_t(m_pending_unicode.size()), text);
            ZtBlock* block = ok ? Last()->AppendRun(text) : nullptr;
            ZtValueRelease(text);
            if (block == nullptr || !block->ImportStyle(m_pending_style)) return false;
            m_pending_native.clear();
            m_pending_unicode.clear();
        }
        ReleaseStyle(m_pending_style);
        m_pending_style = Top();
        RetainStyle(m_pending_style);
        return true;
    }

    // One open list. `start` is the number still to be given to a paragraph, 0 once used or when
    // none was given; `style` is an index into kListTypeNames, 0 for an unknown type.
    struct Level
    {
        uint32_t tag;
        uint8_t style;
        int32_t start;
    };

    const uint8_t* m_in;
    size_t m_length;
    size_t m_at = 0;
    bool m_utf8;
    bool m_native_input = true;
    // Turns false when a step fails; the loop in Read then stops and the call fails as a whole.
    bool m_ok = true;
    ZtParagraph* m_ring = nullptr;
    std::vector<StyleEntry> m_stack;
    std::string m_pending_native;
    std::u16string m_pending_unicode;
    bool m_pending_is_native = true;
    ZtFieldCharacterStyle m_pending_style = {};
    // True before the first paragraph and after a paragraph has ended: the next text must start a
    // new one.
    bool m_new_paragraph_pending = true;
    bool m_preformatted = false;
    bool m_after_start_tag = false;
    Level m_levels[16] = {};
    uint32_t m_depth = 0;
    bool m_in_item = false;
    // The "value" of the current item, where 0 means none was given.
    int32_t m_item_value = 0;
    // Paragraphs started in the current item. Above 0, the next one is a continuation without a
    // label.
    uint32_t m_item_paragraphs = 0;
    std::vector<uint16_t> m_tabs;
    ZtStringRef m_paragraph_metadata = nullptr;
};

} // namespace

// Null and values of other types count as empty input and give one empty paragraph, not an error.
// r_ring stays null on failure, and on success the ring belongs to the caller.
bool ZtField::ImportHtml(ZtValueRef value, ZtParagraph*& r_ring)
{
    r_ring = nullptr;
    const uint8_t* bytes = nullptr;
    size_t length = 0;
    bool utf8 = false, from_data = false;
    ZtDataRef encoded = nullptr;
    ZtStringRef string = nullptr;
    switch (value != nullptr ? ZtValueGetTypeCode(value) : kZtValueTypeCodeNull) {
    case kZtValueTypeCodeName:
        string = ZtNameGetString(static_cast<ZtNameRef>(value));
        break;
    case kZtValueTypeCodeString:
        string = static_cast<ZtStringRef>(value);
        break;
    case kZtValueTypeCodeData:
        bytes = ZtDataGetBytePtr(static_cast<ZtDataRef>(value));
        length = ZtDataGetLength(static_cast<ZtDataRef>(value));
        from_data = true;
        break;
    default:
        break;
    }
    std::string native;
    if (string != nullptr && ZtStringIsNative(string)) {
        native.assign(reinterpret_cast<const char*>(ZtStringGetNativeCharPtr(string)), ZtStringGetLength(string));
        bytes = reinterpret_cast<const uint8_t*>(native.data());
        length = native.size();
        // A native string is handled like data, since its characters may be the raw bytes of a
        // UTF-8 page whose "meta" tag says so.
        from_data = true;
    } else if (string != nullptr) {
        // Other strings are encoded here, so the bytes are known to be UTF-8 and a "meta" tag must
        // not change how they are read.
        if (!ZtStringEncode(string, kZtStringEncodingUTF8, false, encoded)) return false;
        bytes = ZtDataGetBytePtr(encoded);
        length = ZtDataGetLength(encoded);
        utf8 = true;
    }
    static const uint8_t kNothing = 0;
    HtmlReader reader(bytes != nullptr ? bytes : &kNothing, bytes != nullptr ? length : 0, utf8);
    reader.m_meta_switches = from_data;
    const bool ok = reader.Read(r_ring);
    // Released only after Read, as the reader works directly on these bytes. Its destructor, which
    // runs later, does not look at the input.
    ZtValueRelease(encoded);
    return ok;
}

void ZtField::SetHtmlTextOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                 ZtValueRef html)
{
    // A set made while another is still taking in its text (and loading its images) would replace
    // text that is not there yet.
    if ((GetState() & kZtFieldStateTakingStyledText) != 0) {
        // The refusal is reported through the result, and the text stays as it is. The error
        // status is set only if even that message can't be stored.
        if (!context.SetTheResultToCString("can't set HTMLtext while images are loading"))
            context.SetStatus(kZtExecStatusError);
        return;
    }
    // Shared text is kept under card 0, whatever card the caller names.
    const uint32_t card = (GetFlags() & kZtFieldFlagSharedText) != 0 ? 0 : card_id;
    SetState(kZtFieldStateTakingStyledText, true);
    ZtParagraph* ring = nullptr;
    // The import is finished before the field is touched, so when it fails the old text remains.
    const bool ok = ImportHtml(html, ring) && SetParagraphsRange(ring, card, start, finish, false);
    // Cleared on success and failure alike; left set, it would make every later call be refused.
    SetState(kZtFieldStateTakingStyledText, false);
    if (!ok) context.SetStatus(kZtExecStatusError);
}

void ZtField::SetHtmlText(ZtExecContext& context, uint32_t card_id, ZtValueRef html)
{
    SetHtmlTextOfRange(context, card_id, kZtFieldWholeText, kZtFieldWholeText, html);
}
