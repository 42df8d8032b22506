// One entry of a card's ring of the controls it shows. The card holds the control's id, which is
// what its record in a stack file keeps, and resolves it to the control on first use, so that a
// card can be read before the controls it places.
#pragma once

#include <cstdint>

#include "engine/core/ring.h"

class ZtCard;
class ZtControl;
class ZtObjectVisitor;
class ZtSystemFileHandle;

// The tag byte of a reference inside a card's record.
enum : uint8_t
{
    kZtCardObjectRefTag = 7,
};

class ZtCardObjectRef : public ZtDLList
{
public:
    ZtCardObjectRef() = default;

    void SetCard(ZtCard* card) { m_card = card; }
    ZtCard* GetCard() const { return m_card; }
    // The control, looked up by id among all controls of the card's stack on first use; null when
    // no control has the id.
    ZtControl* GetObject();
    // Caches the control and takes its id.
    void SetObject(ZtControl* control);
    // Forgets the cached control; the id stays.
    void ClearObject() { m_control = nullptr; }
    uint32_t GetId() const { return m_id; }
    // Stores the id and forgets the cached control.
    void SetId(uint32_t id)
    {
        m_id = id;
        m_control = nullptr;
    }
    ZtCardObjectRef* GetNext() const { return static_cast<ZtCardObjectRef*>(Next()); }
    ZtCardObjectRef* GetPrevious() const { return static_cast<ZtCardObjectRef*>(Previous()); }

    // Reads the id that follows the tag (which the caller has read); writes the tag and the id.
    uint32_t Load(ZtSystemFileHandle* handle);
    uint32_t Save(ZtSystemFileHandle* handle) const;
    // Passes the visit to the control; an id that names no control is passed over (true).
    bool Visit(uint32_t flags, uint32_t part_id, ZtObjectVisitor* visitor);

private:
    uint32_t m_id = 0;
    ZtControl* m_control = nullptr;
    ZtCard* m_card = nullptr;
};
