// The card's list of the objects it shows and the lookups over it.

#include "engine/objects/card.h"

#include <new>

#include "engine/objects/card_object_ref.h"
#include "engine/objects/control.h"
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

ZtControl* ZtCard::GetChild(uint32_t, ZtStringRef, uint32_t, uint32_t)
{
    return nullptr;
}

bool ZtCard::CountObjects(uint32_t, uint32_t, ZtObject*, uint16_t& r_count)
{
    r_count = 0;
    return false;
}

bool ZtCard::MatchesBackgroundAndMark(uint32_t group_id, bool marked_only)
{
    if (marked_only && (GetFlags() & 0x8000) == 0) return false;
    if (group_id == 0) return true;
    return PlacesObject(group_id);
}

bool ZtCard::PlacesObject(uint32_t id) const
{
    for (ZtCardObjectRef* ref = m_refs; ref != nullptr;) {
        if (ref->GetId() == id) return true;
        ref = ref->GetNext();
        if (ref == m_refs) break;
    }
    return false;
}

void ZtCard::RefreshReferences() {}

ZtCard* ZtCard::Clone(bool, bool)
{
    ZtCard* copy = new (std::nothrow) ZtCard(*this);
    if (copy == nullptr) return nullptr;
    copy->m_stack = nullptr;
    copy->m_refs = nullptr;
    copy->m_objects.clear();
    return copy;
}
