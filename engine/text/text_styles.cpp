// Paragraph and run attributes as plain values: filled from paragraphs and runs, applied back to
// them, and the field's defaults that the effective forms start from.

#include "engine/text/text_styles.h"

#include <algorithm>
#include <cstdlib>

#include "engine/script/exec_context.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"

namespace {

// The paragraph attributes that sit in the shared attribute array, with their presence bits.
struct AttributeBit
{
    ZtParagraph::ZtParagraphAttribute which;
    uint32_t bit;
};
constexpr AttributeBit kIndentBits[] = {
    {ZtParagraph::kFirstIndent, kZtParagraphStyleFirstIndent},
    {ZtParagraph::kLeftIndent, kZtParagraphStyleLeftIndent},
    {ZtParagraph::kRightIndent, kZtParagraphStyleRightIndent},
    {ZtParagraph::kSpaceAbove, kZtParagraphStyleSpaceAbove},
    {ZtParagraph::kSpaceBelow, kZtParagraphStyleSpaceBelow},
};

int16_t* IndentField(ZtFieldParagraphStyle& style, ZtParagraph::ZtParagraphAttribute which)
{
    switch (which) {
    case ZtParagraph::kFirstIndent:
        return &style.first_indent;
    case ZtParagraph::kLeftIndent:
        return &style.left_indent;
    case ZtParagraph::kRightIndent:
        return &style.right_indent;
    case ZtParagraph::kSpaceAbove:
        return &style.space_above;
    default:
        return &style.space_below;
    }
}

struct SwitchBit
{
    ZtParagraph::ZtParagraphSwitch which;
    uint32_t presence;
    uint8_t grid;
};
constexpr SwitchBit kSwitchBits[] = {
    {ZtParagraph::kHGrid, kZtParagraphStyleHGrid, kZtParagraphGridHGrid},
    {ZtParagraph::kVGrid, kZtParagraphStyleVGrid, kZtParagraphGridVGrid},
    {ZtParagraph::kDontWrap, kZtParagraphStyleDontWrap, kZtParagraphGridDontWrap},
};

uint32_t PackColor(const ZtColor& color)
{
    return 0xff000000u | uint32_t(color.red >> 8) << 16 | uint32_t(color.green >> 8) << 8 | (color.blue >> 8);
}

ZtColor UnpackColor(uint32_t packed)
{
    return ZtColor{uint16_t(((packed >> 16) & 0xff) * 257), uint16_t(((packed >> 8) & 0xff) * 257),
                   uint16_t((packed & 0xff) * 257)};
}

bool InternOrNull(ZtStringRef text, ZtStringRef& r_unique)
{
    r_unique = nullptr;
    if (text == nullptr || ZtStringGetLength(text) == 0) return true;
    ZtValueRef unique = nullptr;
    if (!ZtValueInter(text, unique)) return false;
    r_unique = static_cast<ZtStringRef>(unique);
    return true;
}

} // namespace

bool ZtFieldCharacterStyle::operator==(const ZtFieldCharacterStyle& other) const
{
    return presence == other.presence && text_color == other.text_color &&
           background_color == other.background_color && link_text == other.link_text &&
           image_source == other.image_source && metadata == other.metadata && text_font == other.text_font &&
           text_style == other.text_style && text_size == other.text_size && text_shift == other.text_shift;
}

void ZtParagraph::ExportStyle(ZtFieldParagraphStyle& x_style) const
{
    if (GetTextAlign() >= 0) {
        x_style.presence |= kZtParagraphStyleTextAlign;
        x_style.SetTextAlign(uint32_t(GetTextAlign()));
    }
    if (GetListStyle() != 0) {
        x_style.presence |= kZtParagraphStyleList;
        x_style.SetList(GetListStyle(), GetListDepth());
    }
    for (const AttributeBit& a : kIndentBits) {
        const int16_t* value = GetAttribute(a.which);
        if (value == nullptr) continue;
        x_style.presence |= a.bit;
        *IndentField(x_style, a.which) = *value;
    }
    if (const int16_t* indent = GetAttribute(ZtParagraph::kListIndent)) {
        x_style.presence |= kZtParagraphStyleListIndent;
        x_style.list_indent = uint16_t(std::abs(*indent));
    }
    if (const int16_t* index = GetAttribute(ZtParagraph::kListIndex)) {
        x_style.presence |= kZtParagraphStyleListIndex;
        x_style.list_index = uint16_t(*index);
    }
    if (const int16_t* width = GetAttribute(ZtParagraph::kBorderWidth)) {
        x_style.presence |= kZtParagraphStyleBorderWidth;
        x_style.border_width = uint8_t(*width);
    }
    if (const int16_t* padding = GetAttribute(ZtParagraph::kPadding)) {
        x_style.presence |= kZtParagraphStylePadding;
        x_style.padding = uint8_t(*padding);
    }
    if (GetTabCount() != 0) {
        x_style.presence |= kZtParagraphStyleTabStops;
        x_style.tab_count = GetTabCount();
        x_style.tabs = GetTabs();
    }
    if (const uint32_t* color = GetColor(ZtParagraph::kBackgroundColor)) {
        x_style.presence |= kZtParagraphStyleBackgroundColor;
        x_style.background_color = *color;
    }
    if (const uint32_t* color = GetColor(ZtParagraph::kBorderColor)) {
        x_style.presence |= kZtParagraphStyleBorderColor;
        x_style.border_color = *color;
    }
    for (const SwitchBit& s : kSwitchBits) {
        const bool* on = GetSwitch(s.which);
        if (on == nullptr) continue;
        x_style.presence |= s.presence;
        x_style.grid = *on ? (x_style.grid | s.grid) : (x_style.grid & ~s.grid);
    }
    if (GetMetadata() != nullptr) {
        x_style.presence |= kZtParagraphStyleMetadata;
        x_style.metadata = static_cast<ZtStringRef>(GetMetadata());
    }
    if (IsHidden()) x_style.grid |= kZtParagraphGridHidden;
}

bool ZtParagraph::ImportStyle(const ZtFieldParagraphStyle& style)
{
    const uint32_t has = style.presence;
    // What can fail is made first (the style may borrow the very tab stops and metadata that the
    // paragraph is about to drop).
    uint16_t* tabs = nullptr;
    const bool with_tabs = (has & kZtParagraphStyleTabStops) != 0 && style.tab_count != 0;
    if (with_tabs) {
        if (!ZtMemoryNewArray(style.tab_count, tabs)) return false;
        std::copy(style.tabs, style.tabs + style.tab_count, tabs);
    }
    ZtStringRef metadata = nullptr;
    if ((has & kZtParagraphStyleMetadata) != 0 && !InternOrNull(style.metadata, metadata)) {
        if (tabs != nullptr) ZtMemoryDeleteArray(tabs);
        return false;
    }
    FreeAttributes();
    if (with_tabs) SetTabs(tabs, style.tab_count);
    SetMetadata(metadata);
    ZtValueRelease(metadata);
    if ((has & kZtParagraphStyleTextAlign) != 0) SetTextAlign(int32_t(style.GetTextAlign()));
    if ((has & kZtParagraphStyleList) != 0 && style.GetListStyle() != 0)
        SetList(uint8_t(style.GetListStyle()), uint8_t(style.GetListDepth()));
    for (const AttributeBit& a : kIndentBits) {
        if ((has & a.bit) == 0) continue;
        int16_t value = *IndentField(const_cast<ZtFieldParagraphStyle&>(style), a.which);
        SetAttribute(a.which, &value);
    }
    if ((has & kZtParagraphStyleListIndent) != 0) {
        int16_t indent = int16_t(style.list_indent);
        SetAttribute(kListIndent, &indent);
    }
    if ((has & kZtParagraphStyleListIndex) != 0 && style.list_index != 0) {
        int16_t index = int16_t(style.list_index);
        SetAttribute(kListIndex, &index);
    }
    if ((has & kZtParagraphStyleBorderWidth) != 0) {
        int16_t width = style.border_width;
        SetAttribute(kBorderWidth, &width);
    }
    if ((has & kZtParagraphStylePadding) != 0) {
        int16_t padding = style.padding;
        SetAttribute(kPadding, &padding);
    }
    if ((has & kZtParagraphStyleBackgroundColor) != 0) SetColor(kBackgroundColor, &style.background_color);
    if ((has & kZtParagraphStyleBorderColor) != 0) SetColor(kBorderColor, &style.border_color);
    for (const SwitchBit& s : kSwitchBits) {
        if ((has & s.presence) == 0) continue;
        bool on = (style.grid & s.grid) != 0;
        SetSwitch(s.which, &on);
    }
    SetHidden((style.grid & kZtParagraphGridHidden) != 0);
    MarkForLayout();
    return true;
}

void ZtFieldGetEffectiveParagraphStyle(ZtField& field, ZtFieldParagraphStyle& r_style)
{
    r_style = ZtFieldParagraphStyle{};
    const uint32_t flags = field.GetFlags();
    r_style.SetTextAlign((flags & kZtFieldFlagAlignMask) >> 9);
    if ((flags & kZtFieldFlagVGrid) != 0) r_style.grid |= kZtParagraphGridVGrid;
    if ((flags & kZtFieldFlagHGrid) != 0) r_style.grid |= kZtParagraphGridHGrid;
    if ((flags & kZtFieldFlagDontWrap) != 0) r_style.grid |= kZtParagraphGridDontWrap;
    r_style.first_indent = field.GetFirstIndent();
    r_style.tab_count = field.GetTabCount();
    r_style.tabs = field.GetTabs();
    uint32_t border = field.GetEffectiveColorValue(kZtColorSlotBorder);
    r_style.border_color = border != 0 ? (0xff000000u | border) : 0;
}

bool ZtBlockHasAttributes(const ZtBlock& block)
{
    ZtColor color;
    return block.GetFont() != nullptr || block.GetTextSize() != 0 || block.GetTextStyle() != 0 ||
           block.GetTextShift() != nullptr || block.GetLinkText() != nullptr || block.GetMetadata() != nullptr ||
           block.GetImageSource() != nullptr || block.GetColor(ZtBlock::kForeColor, color) ||
           block.GetColor(ZtBlock::kBackColor, color);
}

void ZtBlock::ExportStyle(ZtFieldCharacterStyle& x_style) const
{
    ZtColor color;
    if (GetColor(ZtBlock::kForeColor, color)) {
        x_style.presence |= kZtCharacterStyleTextColor;
        x_style.text_color = PackColor(color);
    }
    if (GetColor(ZtBlock::kBackColor, color)) {
        x_style.presence |= kZtCharacterStyleBackgroundColor;
        x_style.background_color = PackColor(color);
    }
    if (GetLinkText() != nullptr) {
        x_style.presence |= kZtCharacterStyleLinkText;
        x_style.link_text = GetLinkText();
    }
    if (GetImageSource() != nullptr) {
        x_style.presence |= kZtCharacterStyleImageSource;
        x_style.image_source = GetImageSource();
    }
    if (GetMetadata() != nullptr) {
        x_style.presence |= kZtCharacterStyleMetadata;
        x_style.metadata = static_cast<ZtStringRef>(GetMetadata());
    }
    if (GetFont() != nullptr) {
        x_style.presence |= kZtCharacterStyleTextFont;
        x_style.text_font = GetFont();
    }
    if (GetTextStyle() != 0) {
        x_style.presence |= kZtCharacterStyleTextStyle;
        x_style.text_style = GetTextStyle();
    }
    if (GetTextSize() != 0) {
        x_style.presence |= kZtCharacterStyleTextSize;
        x_style.text_size = GetTextSize();
    }
    if (const int16_t* shift = GetTextShift()) {
        x_style.presence |= kZtCharacterStyleTextShift;
        x_style.text_shift = *shift;
    }
}

bool ZtBlock::ImportStyle(const ZtFieldCharacterStyle& style)
{
    const uint32_t has = style.presence;
    if ((has & kZtCharacterStyleTextColor) != 0) {
        ZtColor color = UnpackColor(style.text_color);
        SetColor(kForeColor, &color, nullptr);
    }
    if ((has & kZtCharacterStyleBackgroundColor) != 0) {
        ZtColor color = UnpackColor(style.background_color);
        SetColor(kBackColor, &color, nullptr);
    }
    if ((has & kZtCharacterStyleTextShift) != 0) SetTextShift(&style.text_shift);
    if ((has & kZtCharacterStyleTextFont) != 0) SetFont(style.text_font);
    if ((has & kZtCharacterStyleTextSize) != 0) SetTextSize(style.text_size);
    if ((has & kZtCharacterStyleTextStyle) != 0) SetTextStyle(style.text_style);
    struct Interned
    {
        uint32_t bit;
        ZtStringRef text;
        void (*set)(ZtBlock&, ZtStringRef);
    };
    const Interned kInterned[] = {
        {kZtCharacterStyleLinkText, style.link_text, [](ZtBlock& b, ZtStringRef s) { b.SetLinkText(s); }},
        {kZtCharacterStyleImageSource, style.image_source, [](ZtBlock& b, ZtStringRef s) { b.SetImageSource(s); }},
        {kZtCharacterStyleMetadata, style.metadata, [](ZtBlock& b, ZtStringRef s) { b.SetMetadata(s); }},
    };
    for (const Interned& entry : kInterned) {
        if ((has & entry.bit) == 0) continue;
        ZtStringRef unique = nullptr;
        if (!InternOrNull(entry.text, unique)) return false;
        entry.set(*this, unique);
        ZtValueRelease(unique);
    }
    return true;
}

void ZtFieldGetEffectiveCharacterStyle(ZtField& field, ZtFieldCharacterStyle& r_style, ZtNameRef& r_font)
{
    r_style = ZtFieldCharacterStyle{};
    uint32_t fore = field.GetEffectiveColorValue(kZtColorSlotFore);
    r_style.text_color = fore != 0 ? (0xff000000u | fore) : 0;
    ZtExecContext context;
    ZtStringRef font = nullptr;
    field.GetEffectiveTextFont(context, font);
    r_font = nullptr;
    if (font != nullptr && !ZtNameCreate(font, r_font)) {
        // Without memory for the name the runs are written without a font.
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        r_font = nullptr;
    }
    ZtValueRelease(font);
    r_style.text_font = r_font;
    r_style.text_size = field.GetEffectiveTextSize();
    r_style.text_style = field.GetEffectiveTextStyle();
}
