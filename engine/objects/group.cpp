// Groups: construction, the children ring and the group record.

#include "engine/objects/group.h"

ZtGroup::ZtGroup()
{
    ChangeFlags(uint32_t(kZtObjectFlagTraversal) | kZtGroupFlagRadioBehavior | kZtGroupFlagGroupOnly, true);
    ChangeFlags(0x20 | 0x40, false);
}

ZtGroup::ZtGroup(const ZtGroup& source) : ZtControl(source)
{
    for (ZtControl* child = source.m_controls; child != nullptr;) {
        ZtControl* copy = child->Clone(false, this, 0);
        if (copy != nullptr) AppendControl(copy);
        child = static_cast<ZtControl*>(child->Next());
        if (child == source.m_controls) break;
    }
}

ZtGroup::~ZtGroup()
{
    while (m_controls != nullptr)
        delete m_controls->Remove(m_controls);
    ZtValueRelease(m_label);
}

void ZtGroup::AppendControl(ZtControl* control)
{
    control->SetOwner(this);
    control->AppendTo(m_controls);
}

uint32_t ZtGroup::Save(ZtSystemFileHandle* handle, bool without_id, bool subclass_extended, uint32_t version)
{
    return ZtControl::Save(handle, without_id, subclass_extended, version);
}

uint32_t ZtGroup::Load(ZtSystemFileHandle* handle, uint32_t version)
{
    return ZtControl::Load(handle, version);
}
