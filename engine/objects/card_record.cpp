// The card's record in stack files and object streams: the object record, the property sets and
// the references to its objects; in object streams the objects' own records follow.

#include <new>

#include "engine/objects/card.h"
#include "engine/objects/card_object_ref.h"
#include "engine/objects/control.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/system/file_handle.h"

uint32_t ZtCard::Save(ZtSystemFileHandle* handle, bool without_id, bool subclass_extended, uint32_t version)
{
    uint32_t status = ZtIOWriteUInt8(kZtObjectTagCard, handle);
    if (status != 0) return status;
    // Old readers expect the legacy bit and the plain ink; the card keeps its own either way.
    bool legacy = version < 2700;
    uint32_t had_legacy_bit = GetFlags() & kZtCardFlagLegacy;
    uint8_t ink = GetInk();
    if (legacy) {
        ChangeFlags(kZtCardFlagLegacy, true);
        StoreInk(3);
    }
    status = ZtObject::Save(handle, without_id, subclass_extended, version);
    if (legacy) {
        ChangeFlags(kZtCardFlagLegacy, had_legacy_bit != 0);
        StoreInk(ink);
    }
    if (status == 0) status = SavePropertySets(handle, version);
    if (status != 0 || m_refs == nullptr) return status;
    ZtCardObjectRef* ref = m_refs;
    do {
        if ((status = ref->Save(handle)) != 0) return status;
        ref = ref->GetNext();
    } while (ref != m_refs);
    return 0;
}

uint32_t ZtCard::Load(ZtSystemFileHandle* handle, uint32_t version)
{
    uint32_t status = ZtObject::Load(handle, version);
    if (status == 0) status = LoadPropertySets(handle, version);
    if (status != 0) return status;
    if (version < 2700) {
        ChangeFlags(kZtCardFlagLegacy, true);
        StoreInk(3);
    }
    // The stack sizes its cards.
    ZtRectangle rect = GetRect();
    rect.y = 0;
    ZtObject::SetRect(rect);
    for (;;) {
        // The end of the data after the last reference: the card is complete.
        if (!ZtIOHasBytesLeft(handle, 1)) return 0;
        uint8_t tag = 0;
        if ((status = ZtIOReadUInt8(&tag, handle)) != 0) return status;
        if (tag != kZtCardObjectRefTag) {
            if (!handle->Seek(-1, kZtFileSeekFromCurrent)) return kZtIOStatusError;
            return 0;
        }
        ZtCardObjectRef* ref = new (std::nothrow) ZtCardObjectRef;
        if (ref == nullptr) return kZtIOStatusError;
        ref->SetCard(this);
        if ((status = ref->Load(handle)) != 0) {
            delete ref;
            return status;
        }
        ref->AppendTo(m_refs);
    }
}

uint32_t ZtCard::SaveObjects(ZtSystemFileHandle* handle, bool without_id, uint32_t version)
{
    if (m_refs == nullptr) return 0;
    ZtCardObjectRef* ref = m_refs;
    do {
        ZtControl* control = ref->GetObject();
        if (control != nullptr) {
            uint32_t status = control->Save(handle, without_id, false, version);
            if (status != 0) return status;
        }
        ref = ref->GetNext();
    } while (ref != m_refs);
    return 0;
}

uint32_t ZtCard::LoadObjects(ZtSystemFileHandle* handle, uint32_t version)
{
    if (m_refs == nullptr) return 0;
    // What is read here belongs to no stack: the card frees it.
    SetState(kZtCardStateOwnsObjects, true);
    ZtCardObjectRef* ref = m_refs;
    do {
        uint8_t tag = 0;
        uint32_t status = ZtIOReadUInt8(&tag, handle);
        if (status != 0) return status;
        ZtControl* control = nullptr;
        switch (tag) {
        case kZtObjectTagGroup:
        case kZtObjectTagButton:
        case kZtObjectTagField:
        case kZtObjectTagImage:
        case kZtObjectTagScrollbar:
        case kZtObjectTagMagnifier:
        case kZtObjectTagColorPalette:
        case kZtObjectTagGraphic:
        case kZtObjectTagEps:
        case kZtObjectTagPlayer:
        case kZtObjectTagWidget:
            control = ZtControlNewForTag(tag);
            break;
        default:
            break;
        }
        if (control == nullptr) return kZtIOStatusError;
        control->SetOwner(this);
        if ((status = control->Load(handle, version)) != 0) {
            delete control;
            return status;
        }
        ref->SetObject(control);
        ref = ref->GetNext();
    } while (ref != m_refs);
    return 0;
}
