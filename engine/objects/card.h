// A card: one page of a stack, holding its controls. This holds the part the engine core uses (a
// card receives messages such as "startUp" and "shutDown"); the object model completes it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/objects/object.h"
#include "engine/script/keyword_tables.h"

class ZtStack;
class ZtCardObjectRef;
class ZtControl;

class ZtCard : public ZtObject
{
public:
    ZtCard() = default;

    ZtStack* GetStack() const override { return m_stack; }
    uint32_t GetType() const override { return kZtChunkTypeCard; }
    const char* GetTypeName() const override { return "card"; }
    // A card's owner is its stack.
    void SetStack(ZtStack* stack);
    // A copy of the card (no stack yet; a new id is given when it is attached), with copies of its
    // objects when `with_objects`; null when memory runs out.
    ZtCard* Clone(bool new_ids, bool with_objects);

    // Places `object` on the card, on top of the objects already there. The card does not own its
    // objects: they must outlive it or be taken off first. False when memory runs out.
    bool AddObject(ZtObject* object);
    // Whether `object` is placed on the card.
    bool HoldsObject(const ZtObject* object) const;
    // The `n`-th object of chunk type `type` on the card, counted from the bottom-most (1); null
    // when there is none. `layer` is the chunk qualifier (44 background, 45 card, 0 both). Until
    // controls report their types and layers, only fields are told apart and every object is in
    // both layers.
    ZtObject* GetNthObject(uint32_t n, ZtChunkType type, uint32_t layer) const;

    // ---- Lookups over the ring of references to the controls the card shows (bottom first). `layer`
    // is 44 background, 45 card, 0 both; `type` 48 is any control.
    // The control that `mode` (a chunk ordinal or 27 by id, 28 by expression) and `text` pick, or
    // null.
    ZtControl* GetChild(uint32_t mode, ZtStringRef text, uint32_t type, uint32_t layer);
    // Counts the controls of `type` in `layer` in ring order up to and including `stop` (all when
    // null); true when `stop` was reached.
    bool CountObjects(uint32_t type, uint32_t layer, ZtObject* stop, uint16_t& r_count);
    // False when `marked_only` and the card is not marked; true without a group id; otherwise whether
    // the card places the group.
    bool MatchesBackgroundAndMark(uint32_t group_id, bool marked_only);
    // Whether a reference with the id exists.
    bool PlacesObject(uint32_t id) const;
    // Unless the card owns its objects: forgets every cached control and drops references whose
    // control no longer exists in the stack.
    void RefreshReferences();
    // The ring of references, bottom first, or null.
    ZtCardObjectRef* GetObjectRefs() const { return m_refs; }

private:
    ZtStack* m_stack = nullptr;
    ZtCardObjectRef* m_refs = nullptr;
    // The objects in layer order, bottom-most first.
    std::vector<ZtObject*> m_objects;
};
