// Stacks used as menus: a stack made into a menu of one card holding the item controls, looking as
// the look and feel and the theme have menus look; the item chosen by a release or a key,
// accelerators found through cascades, the offset of an option menu's current item, and the item
// controls' accelerators registered for the stack of the button whose menu it is.

#include <new>

#include "engine/controls/button.h"
#include "engine/core/event_queue.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/objects/card.h"
#include "engine/objects/card_object_ref.h"
#include "engine/objects/control.h"
#include "engine/objects/stack.h"
#include "engine/platform/windows/theme.h"
#include "engine/script/exec_context.h"
#include "engine/text/field.h"

namespace {

template <typename Visit> void ForEachPlacedControl(ZtCard* card, Visit visit)
{
    if (card == nullptr || card->GetObjectRefs() == nullptr) return;
    ZtCardObjectRef* first = card->GetObjectRefs();
    ZtCardObjectRef* ref = first;
    do {
        ZtControl* control = ref->GetObject();
        if (control != nullptr) visit(control);
        ref = ref->GetNext();
    } while (ref != first);
}

} // namespace

void ZtStack::InstallMenuAccelerators(ZtStack* stack)
{
    ForEachPlacedControl(GetCard(), [stack](ZtControl* control) { control->InstallAccelerators(stack); });
}

void ZtStack::RemoveMenuAccelerators(ZtStack* stack)
{
    ForEachPlacedControl(GetCard(), [stack](ZtControl* control) { control->RemoveAccelerators(stack); });
}

namespace {

// The look-and-feel codes and theme identifiers that change how a menu looks.
constexpr uint16_t kLookMotif = 2;
constexpr uint16_t kLookMacintosh = 4;
constexpr uint32_t kThemeWindows = 6;
constexpr uint32_t kThemeListMenus = 7;
constexpr uint32_t kThemeFamilyMacintosh = 4;
// The menus' widget of the theme's colours.
constexpr uint32_t kThemeWidgetMenu = 60;
constexpr uint32_t kObjectFlagThreeD = 0x100;

uint32_t ThemeId()
{
    return g_theme != nullptr ? g_theme->GetThemeId() : 0;
}

uint32_t ThemeFamily()
{
    return g_theme != nullptr ? g_theme->GetThemeFamilyId() : 0;
}

// Whether the object sets the slot itself, as a colour or a pattern.
bool SetsItself(const ZtObject* object, uint32_t slot)
{
    ZtColor color;
    uint32_t pattern = 0;
    return object != nullptr && (object->GetColor(slot, color) || object->GetPattern(slot, pattern));
}

// The text an item reports: its name when it is picked by name and has one, else its label.
ZtStringRef ItemText(ZtButton* item)
{
    if (item->GetPickByName() && item->GetName() != nullptr && !ZtNameIsEmpty(item->GetName()))
        return ZtNameGetString(item->GetName());
    return item->GetLabelText();
}

} // namespace

bool ZtStack::MakeMenuStack(ZtControl* items, uint16_t width, uint16_t height)
{
    ZtCard* card =
        g_templateCard != nullptr ? g_templateCard->Clone(false, false) : new (std::nothrow) ZtCard;
    if (card == nullptr) {
        while (items != nullptr)
            delete items->Remove(items);
        return false;
    }
    SetKindBits(uint8_t(GetKindBits() | 0x01));
    SetFontAttrsMasked(0, nullptr, 0, 0);
    ChangeFlags(kZtStackFlagResizable, false);
    ZtRectangle rect = GetRect();
    rect.width = width;
    rect.height = height;
    ZtObject::SetRect(rect);
    SetSizeLimits(width, height, width, height);

    // The card is the template's copy as it is; only the items take ids from the stack's counter.
    card->SetFontAttrsMasked(0, nullptr, 0, 0);
    card->ChangeFlags(kZtCardFlagShowBorder, true);
    for (uint32_t slot = 0; slot < kZtColorSlotCount; ++slot)
        RemoveColor(slot);
    AppendCard(card);
    SetCard(card, false, false);
    card->SetOwner(this);

    // The look of the menu follows the look and feel, the theme and the kind of its first item.
    ZtExecContext context;
    ZtObject* button = GetOwner();
    bool list = items != nullptr && items->GetType() == kZtChunkTypeField;
    uint32_t theme = ThemeId(), family = ThemeFamily();
    if (list && theme == kThemeListMenus) {
        card->SetBorderWidth(context, 0);
        if (!SetsItself(button, kZtColorSlotBack))
            SetColor(kZtColorSlotBack, ZtColor{0xFFFF, 0xFFFF, 0xFFFF}, nullptr);
    } else if ((list && g_lookAndFeel != kLookMotif) || g_lookAndFeel == kLookMacintosh ||
               family == kThemeFamilyMacintosh || theme == kThemeWindows) {
        card->SetBorderWidth(context, 1);
        if (g_lookAndFeel == kLookMacintosh || family == kThemeFamilyMacintosh || list ||
            theme == kThemeWindows)
            card->ChangeFlags(kObjectFlagThreeD, false);
    }
    if (!list && theme == kThemeWindows) {
        // The colours the button leaves to the theme come from the theme's menus.
        const struct
        {
            uint32_t slot, kind;
        } kThemeColors[] = {
            {kZtColorSlotBack, 2}, {kZtColorSlotBorder, 3}, {kZtColorSlotFore, 0}, {kZtColorSlotHilite, 1}};
        for (const auto& entry : kThemeColors) {
            if (SetsItself(button, entry.slot)) continue;
            ZtStringRef text = nullptr;
            ZtColor color;
            if (g_theme->GetColor(kThemeWidgetMenu, entry.kind, text) && !ZtStringIsEmpty(text) &&
                ZtScreen::ParseColor(text, color))
                SetColor(entry.slot, color, nullptr);
            ZtValueRelease(text);
        }
    }

    card->ZtObject::SetRect(ZtRectangle{0, 0, width, height});
    while (items != nullptr) {
        ZtControl* item = items->Remove(items);
        item->StoreId(NewId());
        item->SetFontAttrsMasked(0, nullptr, 0, 0);
        if (!card->InsertChild(item, nullptr)) {
            delete item;
            while (items != nullptr)
                delete items->Remove(items);
            return false;
        }
    }
    return true;
}

bool ZtStack::MenuMouseUp(uint16_t button, ZtStringRef& r_label, uint16_t& r_number)
{
    r_label = nullptr;
    ZtCard* card = GetCard();
    if (card == nullptr) return false;
    ZtControl* item = card->GetMouseObject();
    if (item == nullptr) item = card->GetFocused();
    if (item != nullptr && item->GetType() == kZtChunkTypeField) {
        // A list menu: the selected line is the choice.
        ZtField* list = static_cast<ZtField*>(item);
        ZtStringRef text = nullptr;
        if (list->GetSelectedText(text)) r_label = text;
        ZtExecContext context;
        uint32_t count = 0;
        int32_t* lines = nullptr;
        list->GetHilitedLines(context, count, lines);
        if (count > 0 && lines != nullptr) r_number = uint16_t(lines[0]);
        ZtMemoryDelete(lines);
    } else if (item != nullptr && item->GetType() == kZtChunkTypeButton) {
        ZtButton* chosen = static_cast<ZtButton*>(item);
        if (chosen->GetMenuMode() != kZtButtonMenuModeCascade && chosen->GetMenuItemKind() != 2) {
            r_label = ZtRetain(ItemText(chosen));
            uint16_t count = 0;
            card->CountObjects(48, 0, item, count);
            r_number = count;
        }
    }
    return card->MouseUp(button, false);
}

bool ZtStack::MenuKeyDown(ZtStringRef text, uint32_t key, ZtStringRef& r_label, uint16_t& r_number)
{
    r_label = nullptr;
    ZtCard* card = GetCard();
    if (card == nullptr) return false;
    if (!IsMenuStack()) return card->KeyDown(text, key);
    ZtControl* item = card->GetFocused();
    if (item != nullptr) {
        if (item->GetType() == kZtChunkTypeButton) r_label = ZtRetain(ItemText(static_cast<ZtButton*>(item)));
        uint16_t count = 0;
        card->CountObjects(48, 0, item, count);
        r_number = count;
    }
    bool handled = card->KeyDown(text, key);
    card->KeyboardUnfocus();
    return handled;
}

void ZtStack::SetOptionItemOffset(uint32_t number, uint16_t fallback)
{
    ZtCard* card = GetCard();
    ZtControl* item = card != nullptr ? card->GetNthObject(number, kZtChunkTypeButton, 0) : nullptr;
    if (item == nullptr) {
        m_option_item_offset = fallback;
        return;
    }
    ZtRectangle rect = item->GetRect();
    m_option_item_offset = uint16_t(rect.y + rect.height / 2);
}

ZtStringRef ZtStack::FindAccelerator(uint32_t key, bool& r_disabled)
{
    r_disabled = false;
    ZtCard* card = GetCard();
    if (card == nullptr || card->GetObjectRefs() == nullptr) return ZtRetain(kZtEmptyString);
    ZtStringRef found = nullptr;
    ForEachPlacedControl(card, [&](ZtControl* control) {
        if (found != nullptr || control->GetType() != kZtChunkTypeButton) return;
        ZtButton* item = static_cast<ZtButton*>(control);
        ZtStringRef text =
            item->GetPickByName() && item->GetName() != nullptr && !ZtNameIsEmpty(item->GetName())
                ? ZtNameGetString(item->GetName())
                : item->GetLabelText();
        if (item->GetAcceleratorKey() != 0 && item->GetAcceleratorKey() == key &&
            item->GetAcceleratorModifiers() == (g_modifierState & 0x7)) {
            found = ZtRetain(text);
            r_disabled = (item->GetFlags() & kZtObjectFlagDisabled) != 0;
            return;
        }
        if (item->GetMenuMode() == kZtButtonMenuModeCascade && item->GetMenu() != nullptr) {
            bool disabled = false;
            ZtStringRef below = item->GetMenu()->FindAccelerator(key, disabled);
            if (below != nullptr && !ZtStringIsEmpty(below)) {
                ZtStringRef path = nullptr;
                if (ZtStringFormat(path, "%@|%@", text, below)) {
                    found = path;
                    r_disabled = disabled;
                }
            }
            ZtValueRelease(below);
        }
    });
    return found != nullptr ? found : ZtRetain(kZtEmptyString);
}
