// Stacks used as menus: a stack made into a menu of one card holding the item controls, the item
// chosen by a release, accelerators found through cascades, and the item controls' accelerators
// registered for the stack of the button whose menu it is.

#include <new>

#include "engine/controls/button.h"
#include "engine/core/event_queue.h"
#include "engine/objects/card.h"
#include "engine/objects/card_object_ref.h"
#include "engine/objects/control.h"
#include "engine/objects/stack.h"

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

bool ZtStack::MakeMenuStack(ZtControl* items, uint16_t width, uint16_t height)
{
    ZtCard* card = new (std::nothrow) ZtCard;
    if (card == nullptr) return false;
    SetKindBits(uint8_t(GetKindBits() | 0x01));
    ChangeFlags(kZtStackFlagResizable, false);
    ZtRectangle rect = GetRect();
    rect.width = width;
    rect.height = height;
    ZtObject::SetRect(rect);
    SetSizeLimits(width, height, width, height);
    card->StoreId(NewId());
    card->ChangeFlags(kZtCardFlagShowBorder, true);
    AppendCard(card);
    card->ZtObject::SetRect(ZtRectangle{0, 0, width, height});
    while (items != nullptr) {
        ZtControl* item = items->Remove(items);
        item->StoreId(NewId());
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
    if (item != nullptr && item->GetType() == kZtChunkTypeButton) {
        ZtButton* chosen = static_cast<ZtButton*>(item);
        if (chosen->GetMenuMode() != kZtButtonMenuModeCascade && chosen->GetMenuItemKind() != 2) {
            bool by_name =
                chosen->GetPickByName() && chosen->GetName() != nullptr && !ZtNameIsEmpty(chosen->GetName());
            r_label = ZtRetain(by_name ? ZtNameGetString(chosen->GetName()) : chosen->GetLabelText());
            uint16_t count = 0;
            card->CountObjects(48, 0, item, count);
            r_number = count;
        }
    }
    return card->MouseUp(button, false);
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
