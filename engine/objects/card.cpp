// The card's list of the objects it shows and the lookups over it.

#include "engine/objects/card.h"

#include <new>

#include "engine/objects/stack.h"
#include "engine/text/field.h"

bool ZtCard::AddObject(ZtObject* object)
{
    try {
        m_objects.push_back(object);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

ZtObject* ZtCard::GetNthObject(uint32_t n, ZtChunkType type, uint32_t) const
{
    if (n == 0 || type != kZtChunkTypeField) return nullptr;
    for (ZtObject* object : m_objects) {
        if (dynamic_cast<ZtField*>(object) == nullptr) continue;
        if (--n == 0) return object;
    }
    return nullptr;
}

bool ZtCard::HoldsObject(const ZtObject* object) const
{
    for (const ZtObject* held : m_objects)
        if (held == object) return true;
    return false;
}

void ZtCard::SetStack(ZtStack* stack)
{
    m_stack = stack;
    SetOwner(stack);
}
