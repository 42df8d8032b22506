// Card references: lazy resolution of a control id within the card's stack, and their stack-file form.

#include "engine/objects/card_object_ref.h"

#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/objects/stack.h"

// Ties a card's stored ids to live controls. GetObject looks the id up through the card's stack
// and caches the control; Visit goes through it, while Load stores only an id, leaving the lookup
// until later. A failed lookup caches nothing, so a later call tries again.
ZtControl* ZtCardObjectRef::GetObject()
{
    if (m_control != nullptr) return m_control;
    if (m_card == nullptr) return nullptr;
    ZtStack* stack = m_card->GetStack();
    if (stack == nullptr) return nullptr;
    m_control = stack->FindControlById(48, m_id);
    return m_control;
}

void ZtCardObjectRef::SetObject(ZtControl* control)
{
    m_control = control;
    // Setting null also clears the id, unlike ClearObject, so the reference can't find its former
    // control again.
    m_id = control != nullptr ? control->GetId() : 0;
}

uint32_t ZtCardObjectRef::Load(ZtSystemFileHandle* handle)
{
    uint32_t id = 0;
    uint32_t status = ZtIOReadUInt32(&id, handle);
    if (status != 0) return status;
    SetId(id);
    return 0;
}

uint32_t ZtCardObjectRef::Save(ZtSystemFileHandle* handle) const
{
    uint32_t status = ZtIOWriteUInt8(kZtCardObjectRefTag, handle);
    if (status != 0) return status;
    return ZtIOWriteUInt32(m_id, handle);
}

bool ZtCardObjectRef::Visit(uint32_t flags, uint32_t part_id, ZtObjectVisitor* visitor)
{
    ZtControl* control = GetObject();
    if (control == nullptr) return true;
    return control->Visit(flags, part_id, visitor);
}
