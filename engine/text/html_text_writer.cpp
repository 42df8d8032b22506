// The HTML text writer: field text as the field's HTML dialect, written from the export walker.
// Paragraphs become "p" elements carrying their attributes, lists "ol" and "ul" elements with "li"
// items, and character styles nested inline elements opened and closed in one fixed order. Every
// character outside printable ASCII is written as a character reference, so the result is ASCII.

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "engine/script/exec_context.h"
#include "engine/text/field.h"
#include "engine/text/html_entities.h"
#include "engine/text/paragraph.h"
#include "engine/text/text_export.h"

namespace {

// The inline tags in the writer's order, which decides both opening and closing.
enum InlineTag : uint32_t
{
    kLink,
    kSpan,
    kItalic,
    kBold,
    kStrike,
    kUnderline,
    kSup,
    kSub,
    kCondensed,
    kExpanded,
    kThreeDBox,
    kBox,
    kFont,
    kInlineTagCount,
};

const char* const kInlineNames[kInlineTagCount] = {
    "a", "span", "i", "b", "strike", "u", "sup", "sub", "condensed", "expanded", "threedbox", "box", "font"};

const char* const kAlignNames[] = {"left", "center", "right", "justify"};
// The "type" attribute of a list level for each list style.
const char* const kListTypeNames[] = {"", "disc", "circle", "square", "1", "a", "A", "i", "I", ""};

constexpr uint32_t kListStyleSkip = 9;

// The text style bits the inline tags stand for.
enum : uint16_t
{
    kStyleWeightMask = 0xf,
    kStyleBoldWeight = 7,
    kStyleWidthShift = 4,
    kStyleCondensedWidth = 3,
    kStyleExpandedWidth = 7,
    kStyleItalic = 0x100,
    kStyleOblique = 0x200,
    kStyleBox = 0x400,
    kStyleThreeDBox = 0x800,
    kStyleUnderline = 0x1000,
    kStyleStrikeout = 0x2000,
    kStyleLink = 0x4000,
};

// What an inline tag was opened with; the references are borrowed from the runs for the walk.
struct TagState
{
    bool active = false;
    ZtStringRef text = nullptr; // link text of "a", metadata of "span"
    bool href = false;
    int16_t shift = 0;
    ZtNameRef face = nullptr;
    bool has_size = false;
    uint16_t size = 0;
    bool has_color = false;
    uint32_t color = 0;
    bool has_background = false;
    uint32_t background = 0;
};

bool SameText(ZtStringRef a, ZtStringRef b)
{
    if (a == nullptr || b == nullptr) return a == b;
    return ZtStringIsEqualTo(a, b, kZtStringOptionCompareExact);
}

bool SameState(const TagState& a, const TagState& b)
{
    return a.active == b.active && SameText(a.text, b.text) && a.href == b.href && a.shift == b.shift &&
           a.face == b.face && a.has_size == b.has_size && a.size == b.size && a.has_color == b.has_color &&
           a.color == b.color && a.has_background == b.has_background && a.background == b.background;
}

// A list level is written as "ul" for the bullet styles and for a level that a "skip" paragraph
// opened, else as "ol".
bool IsBulletLevel(uint32_t style)
{
    return style < 4 || style == kListStyleSkip;
}

class HtmlWriter
{
public:
    explicit HtmlWriter(bool effective) : m_effective(effective) {}

    static bool Event(void* context, ZtFieldExportEvent event, ZtFieldExportData& data)
    {
        HtmlWriter& writer = *static_cast<HtmlWriter*>(context);
        switch (event) {
        case kZtFieldExportBeginParagraph:
            writer.BeginParagraph(data);
            break;
        case kZtFieldExportNativeRun:
        case kZtFieldExportUnicodeRun:
            writer.Run(data);
            break;
        case kZtFieldExportEndParagraph:
            writer.EndParagraph(data);
            break;
        case kZtFieldExportLineBreak:
            break;
        }
        return true;
    }

    const std::string& Output() const { return m_out; }

private:
    void Format(const char* format, int value)
    {
        char text[32];
        std::snprintf(text, sizeof text, format, value);
        m_out += text;
    }

    void Color(const char* attribute, uint32_t packed)
    {
        char text[48];
        std::snprintf(text, sizeof text, " %s=\"#%2.2X%2.2X%2.2X\"", attribute, (packed >> 16) & 0xff,
                      (packed >> 8) & 0xff, packed & 0xff);
        m_out += text;
    }

    // One character: printable ASCII as itself (in attribute mode the double quote, in text mode
    // the markup characters as references; the ampersand in both, since the reader decodes the
    // references of either), named references where HTML 4.01 has a name, decimal ones otherwise.
    void Character(uint32_t codepoint, bool attribute)
    {
        if (attribute && codepoint == '"') {
            m_out += "&quot;";
        } else if (codepoint == '&') {
            m_out += "&amp;";
        } else if (!attribute && codepoint == '<') {
            m_out += "&lt;";
        } else if (!attribute && codepoint == '>') {
            m_out += "&gt;";
        } else if (codepoint >= 32 && codepoint <= 126) {
            m_out += char(codepoint);
        } else if (const char* name = ZtHtmlEntityName(codepoint)) {
            m_out += '&';
            m_out += name;
            m_out += ';';
        } else {
            Format("&#%d;", int(codepoint));
        }
    }

    // The units [start, start + length) of `text`, a valid surrogate pair as one character. The
    // string gives every unit as UTF-16, a native text's bytes already as the characters they
    // stand for.
    void Escaped(ZtStringRef text, uint32_t start, uint32_t length, bool attribute)
    {
        if (text == nullptr) return;
        const uint32_t end = std::min(start + length, ZtStringGetLength(text));
        for (uint32_t i = start; i < end; i++) {
            uint32_t unit = ZtStringGetCharAtIndex(text, i);
            if (unit >= 0xd800 && unit <= 0xdbff && i + 1 < end) {
                const uint32_t low = ZtStringGetCharAtIndex(text, i + 1);
                if (low >= 0xdc00 && low <= 0xdfff) {
                    unit = 0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00);
                    i++;
                }
            }
            Character(unit, attribute);
        }
    }

    void Escaped(ZtStringRef text, bool attribute)
    {
        if (text != nullptr) Escaped(text, 0, ZtStringGetLength(text), attribute);
    }

    void CloseLevel()
    {
        m_depth--;
        m_out += IsBulletLevel(m_levels[m_depth]) ? "</ul>" : "</ol>";
    }

    void BeginParagraph(const ZtFieldExportData& data)
    {
        const ZtFieldParagraphStyle& style = data.paragraph_style;
        const uint32_t has = style.presence;
        uint32_t list_style = 0, depth = 0, value = 0;
        if ((has & kZtParagraphStyleList) != 0 && style.GetListStyle() != 0) {
            list_style = style.GetListStyle();
            depth = style.GetListDepth();
            value = (has & kZtParagraphStyleListIndex) != 0 ? style.list_index : 0;
        }

        // The item before ends unless this paragraph continues it; deeper levels close.
        if (m_depth > 0 && !(depth == m_depth && list_style == kListStyleSkip)) m_out += "</li>\n";
        while (m_depth > depth)
            CloseLevel();
        bool opened = false;
        if (depth > 0) {
            if (depth == m_depth && list_style != kListStyleSkip && m_levels[m_depth - 1] != list_style)
                CloseLevel();
            while (m_depth < depth) {
                if (list_style == kListStyleSkip) {
                    m_out += "<ul>\n";
                } else {
                    m_out += IsBulletLevel(list_style) ? "<ul type=\"" : "<ol type=\"";
                    m_out += kListTypeNames[list_style];
                    m_out += "\">\n";
                }
                m_levels[m_depth++] = uint8_t(list_style);
                opened = true;
            }
            // A "skip" paragraph continues the item before it; one that opens a level begins an
            // item of its own, since text outside every item of a list is not read back.
            if (list_style != kListStyleSkip || opened) {
                if (value != 0)
                    Format("<li value=\"%d\">", int(value));
                else
                    m_out += "<li>\n";
            }
        }

        if (!m_effective && !data.has_paragraph_style) {
            m_out += "<p>";
            return;
        }
        auto written = [&](uint32_t bit) { return (has & bit) != 0 || m_effective; };
        m_out += "<p";
        if ((has & kZtParagraphStyleMetadata) != 0) {
            m_out += " metadata=\"";
            Escaped(style.metadata, true);
            m_out += '"';
        }
        if (written(kZtParagraphStyleTextAlign)) {
            m_out += " align=\"";
            m_out += kAlignNames[style.GetTextAlign()];
            m_out += '"';
        }
        if ((has & kZtParagraphStyleListIndent) != 0)
            Format(" listindent=\"%d\"", style.list_indent);
        else if (written(kZtParagraphStyleFirstIndent))
            Format(" firstindent=\"%d\"", style.first_indent);
        if (written(kZtParagraphStyleLeftIndent)) Format(" leftindent=\"%d\"", style.left_indent);
        if (written(kZtParagraphStyleRightIndent)) Format(" rightindent=\"%d\"", style.right_indent);
        if (written(kZtParagraphStyleSpaceAbove)) Format(" spaceabove=\"%d\"", style.space_above);
        if (written(kZtParagraphStyleSpaceBelow)) Format(" spacebelow=\"%d\"", style.space_below);
        if (written(kZtParagraphStyleTabStops)) {
            m_out += " tabstops=\"";
            for (uint32_t i = 0; i < style.tab_count; i++)
                Format(i == 0 ? "%d" : ",%d", style.tabs[i]);
            m_out += '"';
        }
        if ((has & kZtParagraphStyleBackgroundColor) != 0) Color("bgcolor", style.background_color);
        if (written(kZtParagraphStyleBorderWidth)) Format(" borderwidth=\"%d\"", style.border_width);
        if (written(kZtParagraphStyleBorderColor)) Color("bordercolor", style.border_color);
        if (written(kZtParagraphStylePadding)) Format(" padding=\"%d\"", style.padding);
        if (written(kZtParagraphStyleHGrid))
            m_out += (style.grid & kZtParagraphGridHGrid) != 0 ? " hgrid" : " nohgrid";
        if (written(kZtParagraphStyleVGrid))
            m_out += (style.grid & kZtParagraphGridVGrid) != 0 ? " vgrid" : " novgrid";
        if (written(kZtParagraphStyleDontWrap))
            m_out += (style.grid & kZtParagraphGridDontWrap) != 0 ? " nowrap" : " wrap";
        if ((style.grid & kZtParagraphGridHidden) != 0) m_out += " hidden";
        m_out += '>';
    }

    // The inline tags a run wants, with the values each is opened with.
    void Wanted(const ZtFieldExportData& data, TagState (&r_want)[kInlineTagCount]) const
    {
        if (!m_effective && !data.has_character_style) return;
        const ZtFieldCharacterStyle& style = data.character_style;
        const uint32_t has = style.presence;
        const bool styled = m_effective || (has & kZtCharacterStyleTextStyle) != 0;
        const uint16_t bits = styled ? style.text_style : 0;
        const uint32_t width = (bits >> kStyleWidthShift) & 0xf;
        r_want[kItalic].active = (bits & (kStyleItalic | kStyleOblique)) != 0;
        r_want[kBold].active = (bits & kStyleWeightMask) == kStyleBoldWeight;
        r_want[kStrike].active = (bits & kStyleStrikeout) != 0;
        r_want[kUnderline].active = (bits & kStyleUnderline) != 0;
        r_want[kBox].active = (bits & kStyleBox) != 0;
        r_want[kThreeDBox].active = (bits & kStyleThreeDBox) != 0;
        r_want[kCondensed].active = styled && width == kStyleCondensedWidth;
        r_want[kExpanded].active = styled && width == kStyleExpandedWidth;
        if (m_effective || (has & kZtCharacterStyleTextShift) != 0) {
            TagState& shift = r_want[style.text_shift < 0 ? kSup : kSub];
            shift.active = true;
            shift.shift = style.text_shift;
        }
        TagState& font = r_want[kFont];
        font.has_color = m_effective || (has & kZtCharacterStyleTextColor) != 0;
        font.color = font.has_color ? style.text_color & 0xffffff : 0;
        font.has_background = (has & kZtCharacterStyleBackgroundColor) != 0;
        font.background = font.has_background ? style.background_color & 0xffffff : 0;
        if (m_effective || (has & kZtCharacterStyleTextFont) != 0) font.face = style.text_font;
        font.has_size = m_effective || (has & kZtCharacterStyleTextSize) != 0;
        font.size = font.has_size ? style.text_size : 0;
        font.active = font.has_color || font.has_background || font.face != nullptr || font.has_size;
        const bool linked = (bits & kStyleLink) != 0;
        if ((has & kZtCharacterStyleLinkText) != 0 || linked) {
            r_want[kLink].active = true;
            r_want[kLink].text = (has & kZtCharacterStyleLinkText) != 0 ? style.link_text : nullptr;
            r_want[kLink].href = linked;
        }
        if ((has & kZtCharacterStyleMetadata) != 0) {
            r_want[kSpan].active = true;
            r_want[kSpan].text = style.metadata;
        }
    }

    // Closes the open tags down to and including `tag`.
    void CloseDownTo(uint32_t tag)
    {
        while (m_open_count > 0) {
            const uint32_t top = m_open[--m_open_count];
            m_out += "</";
            m_out += kInlineNames[top];
            m_out += '>';
            m_current[top] = TagState{};
            if (top == tag) break;
        }
    }

    void Open(uint32_t tag, const TagState& state)
    {
        switch (tag) {
        case kLink:
            if (state.text != nullptr) {
                m_out += state.href ? "<a href=\"" : "<a name=\"";
                Escaped(state.text, true);
                m_out += "\">";
            } else {
                m_out += "<a>";
            }
            break;
        case kSpan:
            m_out += "<span metadata=\"";
            Escaped(state.text, true);
            m_out += "\">";
            break;
        case kSup:
        case kSub:
            m_out += '<';
            m_out += kInlineNames[tag];
            Format(" shift=\"%d\">", state.shift);
            break;
        case kFont:
            m_out += "<font";
            if (state.face != nullptr) {
                // The face is escaped like any attribute: a quote would end the attribute, and a
                // character outside ASCII has no place in the result.
                m_out += " face=\"";
                Escaped(ZtNameGetString(state.face), true);
                m_out += '"';
            }
            if (state.has_size) Format(" size=\"%d\"", state.size);
            if (state.has_color) Color("color", state.color);
            if (state.has_background) Color("bgcolor", state.background);
            m_out += '>';
            break;
        default:
            m_out += '<';
            m_out += kInlineNames[tag];
            m_out += '>';
            break;
        }
        m_current[tag] = state;
        m_open[m_open_count++] = uint8_t(tag);
    }

    void Run(const ZtFieldExportData& data)
    {
        TagState want[kInlineTagCount];
        Wanted(data, want);
        for (uint32_t tag = 0; tag < kInlineTagCount; tag++)
            if (m_current[tag].active && !SameState(want[tag], m_current[tag]))
                // A link or metadata span encloses everything opened after it.
                CloseDownTo(tag == kLink || tag == kSpan ? m_open[0] : tag);
        for (uint32_t tag = 0; tag < kInlineTagCount; tag++)
            if (want[tag].active && !SameState(want[tag], m_current[tag])) Open(tag, want[tag]);

        if ((data.character_style.presence & kZtCharacterStyleImageSource) != 0 &&
            data.character_style.image_source != nullptr) {
            // Each character of an image run is an image of its own: equal neighbouring images
            // arrive as one run, and an element stands for one character only.
            const uint32_t end = uint32_t(data.start + data.length);
            for (uint32_t i = uint32_t(data.start); i < end;) {
                const uint32_t unit = ZtStringGetCharAtIndex(data.text, i);
                const uint32_t count = unit >= 0xd800 && unit <= 0xdbff && i + 1 < end ? 2 : 1;
                m_out += "<img src=\"";
                Escaped(data.character_style.image_source, true);
                m_out += "\" char=\"";
                Escaped(data.text, i, count, true);
                m_out += "\">";
                i += count;
            }
        } else {
            Escaped(data.text, uint32_t(data.start), uint32_t(data.length), false);
        }
    }

    void EndParagraph(const ZtFieldExportData& data)
    {
        if (m_open_count > 0) CloseDownTo(m_open[0]);
        m_out += data.is_last_paragraph && m_depth == 0 ? "</p>" : "</p>\n";
        if (!data.is_last_paragraph || m_depth == 0) return;
        m_out += "</li>\n";
        while (m_depth > 0)
            CloseLevel();
    }

    bool m_effective;
    std::string m_out;
    uint32_t m_depth = 0;
    uint8_t m_levels[16] = {};
    TagState m_current[kInlineTagCount];
    uint8_t m_open[kInlineTagCount] = {};
    uint32_t m_open_count = 0;
};

} // namespace

bool ZtField::ExportHtmlFromParagraphs(ZtParagraph* ring, uint32_t start, uint32_t finish, bool effective,
                                       ZtDataRef& r_html)
{
    r_html = nullptr;
    uint32_t flags = kZtFieldExportParagraphs | kZtFieldExportRuns | kZtFieldExportParagraphStyles |
                     kZtFieldExportCharacterStyles;
    if (effective) flags |= kZtFieldExportEffective;
    HtmlWriter writer(effective);
    if (!ExportWalk(flags, ring, start, finish, HtmlWriter::Event, &writer)) return false;
    const std::string& html = writer.Output();
    return ZtDataCreateWithBytes(html.data(), uint32_t(html.size()), r_html);
}

bool ZtField::ExportHtml(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish, bool effective,
                         ZtDataRef& r_html)
{
    const uint32_t card = (GetFlags() & kZtFieldFlagSharedText) != 0 ? 0 : card_id;
    return ExportHtmlFromParagraphs(GetParagraphsForCard(card), start, finish, effective, r_html);
}
