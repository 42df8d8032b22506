// Building a stack from a HyperCard stack's working record: cards in page order, backgrounds as
// shared background groups, buttons and fields with their text and hilites on each card, pictures
// as images, the resource fork's icons and cursors in groups of their own and its sounds as audio
// clips. Nothing of the file is kept.

#include "engine/objects/io/hypercard_import.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "engine/controls/audio_clip.h"
#include "engine/controls/button.h"
#include "engine/controls/image.h"
#include "engine/core/globals.h"
#include "engine/exec/legacy.h"
#include "engine/graphics/image/image_bitmap.h"
#include "engine/objects/card.h"
#include "engine/objects/group.h"
#include "engine/objects/io/hypercard_reader.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/text/field.h"

namespace {

bool Bit(const std::vector<uint8_t>& bits, uint32_t row_bytes, uint32_t x, uint32_t y)
{
    // Rows are row_bytes apart and the leftmost pixel is the highest bit: x 10 is byte 1 of the
    // row, mask 0x20. A position past the end of the data reads as clear, so short bitmaps need no
    // check by the caller.
    size_t at = size_t(y) * row_bytes + x / 8;
    return at < bits.size() && (bits[at] & (0x80 >> (x % 8))) != 0;
}

// The import goes on after a failed step, so the error that step left pending is taken and
// released here, before it can surface in later, unrelated work.
void DropPendingError()
{
    ZtErrorRef error = nullptr;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
}

// Mac Roman text (a name or a part's contents) as the engine's string: native characters, carriage
// returns made line feeds.
ZtStringRef ZtHyperCardConvertText(std::string text)
{
    // The text was passed by value, so it can be translated in place without touching the working
    // record.
    ZtIOMacRomanToNative(text.data(), uint32_t(text.size()));
    std::replace(text.begin(), text.end(), '\r', '\n');
    ZtStringRef string = nullptr;
    if (!ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(text.data()),
                                       uint32_t(text.size()), string)) {
        DropPendingError();
        // Retained, so callers release the result the same way whether or not the conversion
        // worked.
        return static_cast<ZtStringRef>(ZtRetain(kZtEmptyString));
    }
    return string;
}

// A script: as any text, once its operator characters have the engine's spellings (they are looked
// for in the Mac Roman bytes, before the translation).
ZtStringRef ZtHyperCardConvertScript(const std::string& text)
{
    std::string rewritten;
    for (char c : text) {
        // The cast matters: where char is signed, 0xAD would be negative and match none of the
        // cases.
        switch (uint8_t(c)) {
        case 0xAD:
            rewritten += "<>";
            break;
        case 0xB2:
            rewritten += "<=";
            break;
        case 0xB3:
            rewritten += ">=";
            break;
        // The Mac Roman not sign, which continues a line in HyperCard scripts, becomes a
        // backslash.
        case 0xC2:
            rewritten += '\\';
            break;
        default:
            rewritten += c;
        }
    }
    return ZtHyperCardConvertText(std::move(rewritten));
}

// When no name can be made the object keeps the one it had, and the import continues.
void Name(ZtObject* object, const std::string& name)
{
    ZtStringRef text = ZtHyperCardConvertText(name);
    ZtNameRef made = nullptr;
    if (ZtNameCreate(text, made)) {
        object->StoreName(made);
        ZtValueRelease(made);
    } else {
        DropPendingError();
    }
    ZtValueRelease(text);
}

void Script(ZtObject* object, const std::string& script)
{
    if (script.empty()) return;
    ZtStringRef text = ZtHyperCardConvertScript(script);
    object->SetScriptText(text);
    ZtValueRelease(text);
}

// A part's font, size and style: the font table's font of the part's font id; without one, when size
// or style are not 12 and plain, "helvetica".
void ApplyTextAttributes(const ZtHyperCardImporter& importer, ZtObject* object, const ZtHyperCardPart& part)
{
    const std::string* font = ZtHyperCardFontName(importer, part.font_id);
    uint16_t size = uint16_t(part.text_size > 0 ? part.text_size : 12);
    uint16_t style = ZtHyperCardTextStyle(part.text_style);
    // No font in the table together with 12 and plain means nothing to set, so the object gets no
    // text attributes of its own.
    if (font == nullptr && size == 12 && style == kZtHyperCardPlainStyle) return;
    ZtExecContext context;
    ZtStringRef name = ZtHyperCardConvertText(font != nullptr ? *font : std::string("helvetica"));
    object->SetTextFont(context, name);
    ZtValueRelease(name);
    object->SetTextSize(context, &size);
    object->SetTextStyle(context, &style);
}

// HyperCard's alignment: 1 centre, -1 right, else left.
void AlignText(ZtObject* object, int8_t align, uint32_t mask, uint32_t centre, uint32_t right)
{
    // All alignment bits are cleared first, so one left by the object's defaults cannot combine
    // with the new one. Left is the state with none set.
    object->ChangeFlags(mask, false);
    if (align == 1) object->ChangeFlags(centre, true);
    if (align == -1) object->ChangeFlags(right, true);
}

// The working record's conversion into one stack.
class Builder
{
public:
    Builder(ZtHyperCardImporter& importer, ZtStack* stack) : m_importer(importer), m_stack(stack) {}

    void Build();

private:
    // Counts up from the importer's counter, which ZtHyperCardBuildStack reads again after Build
    // to give the stack its id.
    uint32_t NewId() { return ++m_importer.id_counter; }
    // An icon of the file keeps its id; HyperCard's own icons have no image here and show the
    // engine's stand-in icon.
    uint32_t ZtHyperCardMapIcon(int32_t id) const
    {
        for (const ZtHyperCardPicture& icon : m_importer.icons)
            if (int32_t(icon.id) == id) return icon.id;
        return 330;
    }
    ZtGroup* ConvertBackground(ZtHyperCardLayer& background);
    void ConvertCard(ZtHyperCardLayer& card);
    ZtControl* ConvertPart(const ZtHyperCardPart& part);
    void AttachContent(ZtControl* control, const ZtHyperCardPart& part, const ZtHyperCardContent& content,
                       ZtCard* card);
    ZtImage* PictureImage(uint32_t id, bool visible);
    ZtGroup* ResourceGroup(const char* name, std::vector<ZtHyperCardPicture>& pictures, uint32_t step);

    ZtHyperCardImporter& m_importer;
    ZtStack* m_stack;
    // Each background's id with its group. An index here is the same index in m_background_parts,
    // which ConvertCard relies on.
    std::vector<std::pair<uint32_t, ZtGroup*>> m_groups;
    // The controls made for the parts of each background, in part order.
    std::vector<std::vector<std::pair<const ZtHyperCardPart*, ZtControl*>>> m_background_parts;
};

// Makes the image for a layer's bitmap id, where 0 means the layer has none. Marking the picture
// as used keeps Build from adding it a second time among the leftover pictures.
ZtImage* Builder::PictureImage(uint32_t id, bool visible)
{
    if (id == 0) return nullptr;
    for (ZtHyperCardPicture& picture : m_importer.pictures) {
        if (picture.id != id) continue;
        picture.used = true;
        // Set before MakeImage, which copies it into the image's visible flag.
        picture.visible = visible;
        return picture.MakeImage();
    }
    return nullptr;
}

// Makes a field for type 2 and a button for anything else. The control comes back with no owner
// and in no list; the caller places it. Null means it could not be allocated, and callers then
// skip the part.
ZtControl* Builder::ConvertPart(const ZtHyperCardPart& part)
{
    // A part whose right edge lies left of its left edge gets width 0: 100 to 90 gives 0, not a
    // wrapped value. The same holds for the height.
    ZtRectangle rect = {part.left, part.top, uint16_t(std::max(0, part.right - part.left)),
                        uint16_t(std::max(0, part.bottom - part.top))};
    ZtControl* control = nullptr;
    if (part.type == 2) {
        auto* field = new (std::nothrow) ZtField;
        if (field == nullptr) return nullptr;
        // Fields grow by 2 on each side: 200 by 30 at (100, 50) becomes 204 by 34 at (98, 48).
        rect = {int16_t(rect.x - 2), int16_t(rect.y - 2), uint16_t(rect.width + 4),
                uint16_t(rect.height + 4)};
        uint16_t flags = part.flags;
        field->ChangeFlags(kZtObjectFlagVisible, (flags & 0x8000) == 0);
        field->ChangeFlags(kZtFieldFlagMultipleHilites, (flags & 0x10) != 0);
        field->ChangeFlags(kZtFieldFlagListBehavior, (flags & 0x80) != 0);
        field->ChangeFlags(kZtFieldFlagShowLines, (flags & 0x40) != 0);
        // Shared text, bit 0x800, locks the field as well as the lock bit 0x100.
        bool locked = (flags & 0x100) != 0 || (flags & 0x800) != 0;
        field->ChangeFlags(kZtFieldFlagLockText, locked);
        // Only 0x100 without 0x80 takes the field out of the tab order. A list field with 0x180 is
        // locked yet still reachable, and so is a field locked by 0x800 alone.
        field->ChangeFlags(kZtObjectFlagTraversal, (flags & 0x80) != 0 || (flags & 0x100) == 0);
        field->ChangeFlags(kZtFieldFlagAutoTab, (flags & 0x200) != 0);
        // Only ever switches the flag off; without 0x400 the field keeps the setting it was made
        // with.
        if ((flags & 0x400) != 0) field->ChangeFlags(kZtFieldFlagFixedLineHeight, false);
        field->ChangeFlags(kZtFieldFlagSharedText, (flags & 0x800) != 0);
        field->ChangeFlags(kZtFieldFlagDontSearch, (flags & 0x1000) != 0);
        field->ChangeFlags(kZtFieldFlagDontWrap, (flags & 0x2000) != 0);
        uint32_t look = 0;
        switch (part.style) {
        case 0:
            look = kZtFieldFlagThreeD;
            break;
        case 1:
            look = kZtFieldFlagThreeD | kZtFieldFlagOpaque;
            break;
        case 2:
        case 7:
            look = kZtFieldFlagThreeD | kZtFieldFlagOpaque | kZtFieldFlagShowBorder;
            break;
        case 4:
            look = kZtFieldFlagShowBorder | kZtFieldFlagOpaque | kZtFieldFlagShadow;
            break;
        default:
            break;
        }
        // Cleared before the chosen look is added, since a new field may start with some of these
        // bits set. A style not listed above ends with none of them.
        field->ChangeFlags(
            kZtFieldFlagThreeD | kZtFieldFlagOpaque | kZtFieldFlagShowBorder | kZtFieldFlagShadow, false);
        field->ChangeFlags(look, true);
        // Style 7 scrolls. Its line display is switched off here, after bit 0x40 may have switched
        // it on, so this has to stay below the flag lines.
        if (part.style == 7) {
            field->ChangeFlags(kZtFieldFlagShowLines, false);
            field->CreateScrollbar(true);
        }
        // 0x200 and 0x400 are flag bits of the engine's field here, not the part.flags bits of the
        // same value tested above.
        AlignText(field, part.align, kZtFieldFlagAlignMask, 0x200, 0x400);
        // Bit 0x20 asks for wide margins, 14 in place of 8, the same on all four sides.
        int16_t margin = (part.flags & 0x20) != 0 ? 14 : 8;
        field->SetMargins({1, margin, margin, margin, margin});
        ApplyTextAttributes(m_importer, field, part);
        if (part.text_height > 0) field->SetTextHeightQuiet(uint16_t(part.text_height));
        control = field;
    } else {
        auto* button = new (std::nothrow) ZtButton;
        if (button == nullptr) return nullptr;
        uint16_t flags = part.flags;
        button->StoreFamily(uint16_t(flags & 0x0F));
        // The bit is inverted: 0x10 set means the hilite is kept per card. AttachContent later
        // reads this flag to decide whether a content is a label or a hilite.
        button->ChangeFlags(kZtButtonFlagSharedHilite, (flags & 0x10) == 0);
        // A button in a family, with any of the low four bits set, hilites by itself even when
        // 0x20 is clear.
        button->ChangeFlags(kZtButtonFlagAutoHilite, (flags & 0x20) != 0 || (flags & 0x0F) != 0);
        button->ChangeFlags(kZtButtonFlagShowName, (flags & 0x80) != 0);
        button->ChangeFlags(kZtObjectFlagVisible, (flags & 0x8000) == 0);
        button->ChangeFlags(kZtObjectFlagDisabled, (flags & 0x100) != 0);
        // Each HyperCard style as the button's own style, fill and frame bits.
        static const uint32_t kStyleBits[] = {0x107,      0x40000147, 0xE0000167, 0x40000061,
                                              0xC00000E7, 0x103,      0x104,      0,
                                              0xE0000160, 0xE0000160, 0x40000006, 0x20000365};
        // The bits are only added, and a style of 12 or more, past the table, adds none.
        if (part.style < sizeof kStyleBits / sizeof kStyleBits[0])
            button->ChangeFlags(kStyleBits[part.style], true);
        // Styles 8 and 9 share the same table entry; this flag is what tells them apart.
        if (part.style == 9) button->ChangeFlags(kZtButtonFlagDefault, true);
        if (part.style == 11) {
            // A popup: an option menu whose lines are the content, separated by tabs.
            button->StoreMenuMode(kZtButtonMenuModeOption);
            if (part.selected_line > 0) button->StoreMenuHistory(uint16_t(part.selected_line));
            // The title left of the menu keeps its width.
            ZtExecContext context;
            button->SetLabelWidth(context,
                                  part.icon_or_title_width > 0 ? uint32_t(part.icon_or_title_width) : 0);
        }
        AlignText(button, part.align, kZtButtonFlagAlignMask, kZtButtonFlagAlignCenter,
                  kZtButtonFlagAlignRight);
        // One field of the part serves two uses: an icon id for most styles, the title width for
        // popups. Style 11 is left out so that a title width is not taken for an icon, and styles
        // 5 and 6 show no icon either.
        bool with_icon =
            part.style != 5 && part.style != 6 && part.style != 11 && part.icon_or_title_width != 0;
        if (with_icon) {
            button->ChangeFlags(kZtButtonFlagShowIcon, true);
            button->SetIconId(kZtButtonIconMain, ZtHyperCardMapIcon(part.icon_or_title_width));
            ZtExecContext context;
            // Buttons with an icon get this small fixed text with line height 12, whatever font
            // and size the part asks for.
            uint16_t size = 9, style = kZtHyperCardPlainStyle;
            button->SetTextFont(context, ZtSTR("textfont"));
            button->SetTextSize(context, &size);
            button->SetTextStyle(context, &style);
            button->SetTextHeightQuiet(12);
        } else {
            ApplyTextAttributes(m_importer, button, part);
            // The line height is a third more than the text size, in whole numbers: 12 gives 16,
            // 10 gives 13.
            if (part.text_size > 0) button->SetTextHeightQuiet(uint16_t(part.text_size * 4 / 3));
        }
        control = button;
    }
    // The "shadow" text style of HyperCard shows here as white text.
    bool with_icon = part.type == 1 && part.style != 5 && part.style != 6 && part.style != 11 &&
                     part.icon_or_title_width != 0;
    // Buttons showing an icon keep their normal text colour. SetColor runs only when the first two
    // tests pass, so an error is dropped only after it has really failed.
    if ((part.text_style & 0x800) != 0 && !with_icon && !control->SetColor(0, {65535, 65535, 65535}, nullptr))
        DropPendingError();
    // The control gets a new id because part ids may repeat from one card or background to the
    // next. The file's id is kept as the alternate id.
    control->StoreId(NewId());
    control->SetAlternateId(part.id);
    Name(control, part.name);
    Script(control, part.script);
    control->SetRect(rect);
    return control;
}

// What a content means depends on its part. For a field it is the text on the given card. For a
// button it is the label when the hilite is shared or there is no card, and otherwise this card's
// hilite. A null card stands for a content kept with the background.
void Builder::AttachContent(ZtControl* control, const ZtHyperCardPart& part,
                            const ZtHyperCardContent& content, ZtCard* card)
{
    ZtStringRef text = ZtHyperCardConvertText(content.text);
    if (part.type == 2) {
        auto* field = static_cast<ZtField*>(control);
        if (!field->SetText(card, text, false)) DropPendingError();
    } else {
        auto* button = static_cast<ZtButton*>(control);
        bool shared = (button->GetFlags() & kZtButtonFlagSharedHilite) != 0;
        if (shared || card == nullptr) {
            button->StoreLabel(text);
        } else {
            // Exactly "1" switches the hilite on; any other text switches it off.
            button->SetHilite(card, ZtStringIsEqualToCString(text, "1", kZtStringOptionCompareExact) ? 1 : 0);
        }
    }
    ZtValueRelease(text);
}

// The group is returned without an owner: ConvertCard gives it the first card that places it, and
// Build falls back to the stack. It keeps the background's own id instead of taking a new one.
ZtGroup* Builder::ConvertBackground(ZtHyperCardLayer& background)
{
    auto* group = g_templateGroup != nullptr ? new (std::nothrow) ZtGroup(*g_templateGroup)
                                             : new (std::nothrow) ZtGroup;
    if (group == nullptr) return nullptr;
    group->StoreId(background.id);
    // A background: shown on every card that places it, its own layer.
    group->ChangeFlags(kZtGroupFlagGroupOnly, false);
    group->ChangeFlags(kZtGroupFlagShared, true);
    group->ChangeFlags(kZtGroupFlagDontSearch, (background.flags & 0x08) != 0);
    group->ChangeFlags(kZtGroupFlagCantDelete, (background.flags & 0x40) != 0);
    Name(group, background.name);
    Script(group, background.script);
    group->SetRect({0, 0, m_importer.card_width, m_importer.card_height});
    // Bit 0x20 hides the picture; the image is still made, only invisible.
    if (ZtImage* picture = PictureImage(background.bitmap_id, (background.flags & 0x20) == 0))
        group->AddControl(picture);
    // The part pointers lead into background.parts, so the importer's lists must not be resized
    // while the builder is in use. A part that gave no control is left out, and its contents find
    // no match.
    std::vector<std::pair<const ZtHyperCardPart*, ZtControl*>> made;
    for (const ZtHyperCardPart& part : background.parts) {
        ZtControl* control = ConvertPart(part);
        if (control == nullptr) continue;
        group->AddControl(control);
        made.emplace_back(&part, control);
    }
    // Contents kept with the background itself belong to no card.
    for (const ZtHyperCardContent& content : background.contents)
        for (auto& [part, control] : made)
            if (part->id == uint16_t(content.part_id) && !content.on_card)
                AttachContent(control, *part, content, nullptr);
    // Added even when empty, so that it lines up with the group Build adds to m_groups right after
    // this returns. When the group cannot be allocated, neither list grows.
    m_background_parts.push_back(std::move(made));
    return group;
}

// Backgrounds must have been converted first, because this looks them up in m_groups.
void Builder::ConvertCard(ZtHyperCardLayer& layer)
{
    // Marked before any work, so a card listed twice in the pages is made once.
    if (layer.converted) return;
    layer.converted = true;
    auto* card =
        g_templateCard != nullptr ? new (std::nothrow) ZtCard(*g_templateCard) : new (std::nothrow) ZtCard;
    if (card == nullptr) return;
    card->StoreId(layer.id);
    Name(card, layer.name);
    Script(card, layer.script);
    card->ChangeFlags(kZtCardFlagDontSearch, (layer.flags & 0x08) != 0);
    card->ChangeFlags(kZtCardFlagCantDelete, (layer.flags & 0x40) != 0);
    m_stack->AppendCard(card);

    for (size_t i = 0; i < m_groups.size(); ++i) {
        if (m_groups[i].first != layer.background_id) continue;
        // The first card to place a background owns it, as the card a control is made on does.
        if (m_groups[i].second->GetOwner() == nullptr) m_groups[i].second->SetOwner(card);
        // The group itself is placed, not a copy, so all cards of one background refer to the same
        // group and differ only in the contents attached below.
        if (!card->AddObject(m_groups[i].second)) DropPendingError();
        // This card's text of the background's fields and hilites of its buttons.
        for (const ZtHyperCardContent& content : layer.contents)
            for (auto& [part, control] : m_background_parts[i])
                if (!content.on_card && part->id == uint16_t(content.part_id))
                    AttachContent(control, *part, content, card);
    }
    if (ZtImage* picture = PictureImage(layer.bitmap_id, (layer.flags & 0x20) == 0)) {
        picture->SetOwner(card);
        // The stack's list holds the control, while AddObject places it on this card. The card's
        // own parts go through the same two steps.
        m_stack->AppendControl(picture);
        if (!card->AddObject(picture)) DropPendingError();
    }
    for (const ZtHyperCardPart& part : layer.parts) {
        ZtControl* control = ConvertPart(part);
        if (control == nullptr) continue;
        control->SetOwner(card);
        m_stack->AppendControl(control);
        if (!card->AddObject(control)) DropPendingError();
        // The on_card test matters because a card part and a background part may have the same id.
        // Contents of background parts were handled in the loop over the groups.
        for (const ZtHyperCardContent& content : layer.contents)
            if (content.on_card && part.id == uint16_t(content.part_id))
                AttachContent(control, part, content, card);
        // A shared hilite belongs to no card, hence the null, and comes from bit 0x40 of the part.
        // Buttons with a hilite per card get theirs from their content in AttachContent.
        if (part.type == 1 && (control->GetFlags() & kZtButtonFlagSharedHilite) != 0)
            static_cast<ZtButton*>(control)->SetHilite(nullptr, (part.flags & 0x40) != 0 ? 1 : 0);
    }
}

// Puts one image per picture into a new group of its own. An empty list makes no group and uses up
// no id.
ZtGroup* Builder::ResourceGroup(const char* name, std::vector<ZtHyperCardPicture>& pictures, uint32_t step)
{
    if (pictures.empty()) return nullptr;
    auto* group = new (std::nothrow) ZtGroup;
    if (group == nullptr) return nullptr;
    group->StoreId(NewId());
    group->StoreName(ZtNAME(name));
    // A grid 512 pixels wide.
    int32_t x = 0, y = 0;
    for (ZtHyperCardPicture& picture : pictures) {
        // MakeImage reads its position from the picture, so the cell is written there first.
        // Picture and mask get the same corner and so cover each other exactly.
        picture.image_left = int16_t(x);
        picture.image_top = int16_t(y);
        picture.mask_left = int16_t(x);
        picture.mask_top = int16_t(y);
        if (ZtImage* image = picture.MakeImage()) group->AddControl(image);
        x += int32_t(step);
        // A step of 32 puts 16 images in a row, at x 0 to 480, and a step of 16 puts 32.
        if (x > 511) {
            x = 0;
            y += int32_t(step);
        }
    }
    return group;
}

// The order matters: cards look up the converted backgrounds, leftover pictures are known only
// once both have marked theirs as used, and the fallback owner can be given only after the cards
// have claimed their backgrounds.
void Builder::Build()
{
    for (ZtHyperCardLayer& background : m_importer.backgrounds)
        if (ZtGroup* group = ConvertBackground(background)) {
            m_groups.emplace_back(background.id, group);
            m_stack->AppendControl(group);
        }
    while (m_background_parts.size() < m_groups.size())
        m_background_parts.emplace_back();

    // Cards in the order of the page blocks, each entry a card id and its marked bit.
    bool ordered = false;
    for (const std::vector<uint8_t>& page : m_importer.pages) {
        size_t entry = m_importer.page_entry_size;
        // The entry's first four bytes are the id and the fifth holds the mark, so a smaller entry
        // cannot be read. The cards are then taken in the working record's order further down.
        if (entry < 5) break;
        // Entries start after the page's first 24 bytes, and one that would run past the end is
        // not read.
        for (size_t at = 24; at + entry <= page.size(); at += entry) {
            // The id is stored with its highest byte first: 00 00 0B 4A is 2890. An id of 0 ends
            // the page.
            uint32_t id = uint32_t(page[at]) << 24 | uint32_t(page[at + 1]) << 16 |
                          uint32_t(page[at + 2]) << 8 | page[at + 3];
            if (id == 0) break;
            for (ZtHyperCardLayer& card : m_importer.cards) {
                // Passing over converted cards keeps a repeated entry from marking a card a second
                // time.
                if (card.id != id || card.converted) continue;
                ConvertCard(card);
                ordered = true;
                // The card list is a ring, so the one before the first is the last, which is the
                // card just appended.
                if ((page[at + 4] & 0x10) != 0 && m_stack->GetCards() != nullptr)
                    static_cast<ZtCard*>(m_stack->GetCards()->Previous())->SetMark(true);
            }
        }
    }
    // Used only when the pages placed no card at all.
    if (!ordered)
        for (ZtHyperCardLayer& card : m_importer.cards)
            ConvertCard(card);

    // Pictures no card or background shows are kept in the stack.
    for (ZtHyperCardPicture& picture : m_importer.pictures) {
        // Set by PictureImage for each picture a card or background asked for, hidden ones
        // included.
        if (picture.used) continue;
        if (ZtImage* image = picture.MakeImage()) m_stack->AppendControl(image);
    }
    if (ZtGroup* icons = ResourceGroup("HC Icons", m_importer.icons, 32)) m_stack->AppendControl(icons);
    if (ZtGroup* cursors = ResourceGroup("HC cursors", m_importer.cursors, 16))
        m_stack->AppendControl(cursors);
    for (ZtHyperCardSound& sound : m_importer.sounds) {
        auto* clip = new (std::nothrow) ZtAudioClip;
        void* block = nullptr;
        // A sound without samples needs no buffer and counts as allocated, with the pointer left
        // null.
        bool allocated = sound.samples.empty() || ZtMemoryAllocate(sound.samples.size(), block);
        uint8_t* samples = static_cast<uint8_t*>(block);
        // Either of the two may have failed, so both are given up and the import goes on with the
        // next sound.
        if (clip == nullptr || !allocated) {
            delete clip;
            ZtMemoryDeallocate(samples);
            DropPendingError();
            continue;
        }
        if (!sound.samples.empty()) std::memcpy(samples, sound.samples.data(), sound.samples.size());
        Name(clip, sound.name);
        // The buffer is handed to the clip here and is not freed by this function afterwards.
        clip->SetSamples(samples, uint32_t(sound.samples.size()));
        // The rate is stored in 16 bits, so it is limited before the conversion: 70000 becomes
        // 65535.
        clip->SetFormat(0, 1, 1, uint16_t(std::clamp(sound.rate, 0.0, 65535.0)));
        m_stack->AppendAudioClip(clip);
        clip->StoreId(sound.id);
    }
    // What no card placed belongs to the stack itself.
    for (ZtControl* control = m_stack->GetControls(); control != nullptr;) {
        if (control->GetOwner() == nullptr) control->SetOwner(m_stack);
        control = static_cast<ZtControl*>(control->Next());
        if (control == m_stack->GetControls()) break;
    }
}

// The last component of a path.
std::string LastComponent(ZtStringRef path)
{
    std::string text;
    if (path != nullptr) {
        char* chars = nullptr;
        if (ZtStringConvertToCString(path, chars)) text = chars;
        ZtMemoryDeallocate(chars);
    }
    // "/a/b/Home" gives "Home". A null path or one ending in a slash gives an empty string, which
    // makes ZtHyperCardBuildStack use the name from the file.
    size_t slash = text.find_last_of('/');
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

} // namespace

// Turns one-bit picture and mask data into a colour image with transparency, placed where the
// picture lay. Null means there was nothing to draw or no memory; callers simply leave the image
// out.
ZtImage* ZtHyperCardPicture::MakeImage() const
{
    if (image_bits.empty() || image_width == 0 || image_height == 0) return nullptr;
    int32_t left = image_left, top = image_top;
    int32_t right = image_left + int32_t(image_width), bottom = image_top + int32_t(image_height);
    // The image covers picture and mask together. A 20 by 20 picture at (10, 10) with a mask of
    // the same size at (8, 12) spans 8 to 30 and 10 to 32, so 22 by 22.
    if (has_mask && !mask_bits.empty()) {
        left = std::min<int32_t>(left, mask_left);
        top = std::min<int32_t>(top, mask_top);
        right = std::max<int32_t>(right, mask_left + int32_t(mask_width));
        bottom = std::max<int32_t>(bottom, mask_top + int32_t(mask_height));
    }
    uint32_t width = uint32_t(right - left), height = uint32_t(bottom - top);
    ZtImageBitmap* bitmap = nullptr;
    if (!ZtImageBitmapCreate(width, height, bitmap)) {
        DropPendingError();
        return nullptr;
    }
    uint32_t image_row = ZtHyperCardRowBytes(image_width), mask_row = ZtHyperCardRowBytes(mask_width);
    bool masked = has_mask && !mask_bits.empty();
    // The stride counts bytes and a pixel takes 4, so a row starts every stride / 4 pixels, which
    // need not equal the width.
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // Turns the shared position into the picture's own. In the example above column 0 is
            // -2 for the picture, so outside it, and 0 for the mask.
            int32_t ix = left + int32_t(x) - image_left, iy = top + int32_t(y) - image_top;
            bool black = ix >= 0 && iy >= 0 && ix < int32_t(image_width) && iy < int32_t(image_height) &&
                         Bit(image_bits, image_row, uint32_t(ix), uint32_t(iy));
            // Without a mask only black pixels are opaque, so the white parts of the picture are
            // see-through.
            bool opaque = black;
            if (masked) {
                int32_t mx = left + int32_t(x) - mask_left, my = top + int32_t(y) - mask_top;
                opaque =
                    black || (mx >= 0 && my >= 0 && mx < int32_t(mask_width) && my < int32_t(mask_height) &&
                              Bit(mask_bits, mask_row, uint32_t(mx), uint32_t(my)));
            }
            // Black where the image is set, white where only the mask is, clear elsewhere.
            bitmap->pixels[size_t(y) * (bitmap->stride / 4) + x] = black    ? 0xFF000000u
                                                                   : opaque ? 0xFFFFFFFFu
                                                                            : 0;
        }
    }
    ZtImageBitmapPremultiply(bitmap);
    auto* image = new (std::nothrow) ZtImage;
    bool made = image != nullptr && image->SetBitmap(bitmap, 1.0);
    // Given up on both outcomes, before the result is looked at.
    ZtImageBitmapDestroy(bitmap);
    if (!made) {
        delete image;
        DropPendingError();
        return nullptr;
    }
    image->StoreId(id);
    image->SetRect({int16_t(left), int16_t(top), uint16_t(width), uint16_t(height)});
    image->ChangeFlags(kZtObjectFlagVisible, visible);
    // A hot spot of (1, 1) is taken as the default and not set on the image.
    if (hot_x != 1 || hot_y != 1) {
        ZtExecContext context;
        image->SetXHot(context, hot_x);
        image->SetYHot(context, hot_y);
    }
    if (!name.empty()) Name(image, name);
    return image;
}

// Sets up the stack's own properties and then has Builder fill it. Only a failure to allocate the
// stack gives null; problems with single objects leave a stack without them.
ZtStack* ZtHyperCardBuildStack(ZtHyperCardImporter& importer, ZtStringRef path)
{
    auto* stack = g_templateStack != nullptr ? new (std::nothrow) ZtStack(*g_templateStack)
                                             : new (std::nothrow) ZtStack;
    if (stack == nullptr) {
        DropPendingError();
        return nullptr;
    }
    stack->ChangeFlags(kZtStackFlagHcStack | kZtStackFlagHcAddressing | kZtStackFlagDynamicPaths, true);
    // The file's name on disk comes first; the name in the working record is used only when the
    // path gives none.
    std::string name = LastComponent(path);
    if (name.empty()) name = importer.name;
    ZtNameRef stack_name = nullptr;
    ZtStringRef text = nullptr;
    // Both references start as null because the second call is skipped when the first fails. They
    // are released below on either outcome.
    if (ZtStringCreateWithCString(name.c_str(), text) && ZtNameCreate(text, stack_name)) {
        stack->StoreName(stack_name);
    } else {
        DropPendingError();
    }
    ZtValueRelease(stack_name);
    ZtValueRelease(text);
    Script(stack, importer.script);
    stack->SetRect({0, 0, importer.card_width, importer.card_height});
    ZtExecContext context;
    uint16_t size = 12, style = kZtHyperCardPlainStyle;
    // Helvetica 12 plain is the very case in which ApplyTextAttributes sets nothing on a part
    // without a known font. The height of 16 follows the same four thirds as the buttons' text.
    stack->SetTextFont(context, ZtSTR("helvetica"));
    stack->SetTextSize(context, &size);
    stack->SetTextStyle(context, &style);
    stack->SetTextHeightQuiet(16);
    Builder(importer, stack).Build();
    // Read only after Build, because every NewId call there raises the counter.
    stack->StoreId(importer.id_counter);
    return stack;
}

// Gives 0 with the stack in r_stack, or 2 with r_stack null, whether reading the file or building
// the stack failed.
uint32_t ZtHyperCardImport(ZtStringRef path, ZtSystemFileHandle* handle, ZtStack*& r_stack)
{
    r_stack = nullptr;
    ZtLegacyClearHcImportStat();
    // A fallback for the message below, which shows the whole path whenever it can be converted.
    std::string shown = LastComponent(path);
    {
        char* chars = nullptr;
        if (path != nullptr && ZtStringConvertToCString(path, chars)) shown = chars;
        ZtMemoryDeallocate(chars);
    }
    ZtHyperCardReport("Loading stack %s...", shown.c_str());
    ZtHyperCardImporter importer;
    if (ZtHyperCardReadFile(importer, handle) != 0) return 2;
    r_stack = ZtHyperCardBuildStack(importer, path);
    return r_stack != nullptr ? 0 : 2;
}

// The pointer leads into the importer's font table, so it holds only while that table is
// unchanged. Null means the id is not listed.
const std::string* ZtHyperCardFontName(const ZtHyperCardImporter& importer, int16_t font_id)
{
    for (const ZtHyperCardFont& font : importer.fonts)
        if (font.id == font_id) return &font.name;
    return nullptr;
}

uint16_t ZtHyperCardTextStyle(uint16_t bits)
{
    // 0xFFFF stands for no style and must be tested first, as it would otherwise match every bit
    // below.
    if (bits == 0xFFFF) return kZtHyperCardPlainStyle;
    // Bits 0x300 give 0x57 with 0x100 added, so 0x157. Bit 0x800 has no counterpart here;
    // ConvertPart shows it as white text instead.
    uint16_t style = (bits & 0x100) != 0 ? 0x57 : kZtHyperCardPlainStyle;
    if ((bits & 0x200) != 0) style |= 0x100;
    if ((bits & 0x400) != 0) style |= 0x1000;
    if ((bits & 0x8000) != 0) style |= 0x4000;
    return style;
}

bool ZtHyperCardStyle(const ZtHyperCardImporter& importer, uint32_t style_id, std::string& r_font,
                      int16_t& r_size, uint16_t& r_style)
{
    // The results are reset first, so an unknown style id returns false with an empty font, size
    // -1 and plain style. A known style whose font is not in the table still returns true, with
    // the font left empty.
    r_font.clear();
    r_size = -1;
    r_style = kZtHyperCardPlainStyle;
    for (const ZtHyperCardStyleEntry& style : importer.styles) {
        if (style.id != style_id) continue;
        if (const std::string* font = ZtHyperCardFontName(importer, style.font_id)) r_font = *font;
        r_size = style.size;
        r_style = ZtHyperCardTextStyle(style.style_bits);
        return true;
    }
    return false;
}
