// Stacks used as menus: the item controls of a menu stack register their accelerators for the stack
// of the button whose menu it is, so that the keys work while that button is open.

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
