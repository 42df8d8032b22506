// A card: one page of a stack, holding its controls. This holds the part the engine core uses (a
// card receives messages such as "startUp" and "shutDown"); the object model completes it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/objects/object.h"
#include "engine/script/keyword_tables.h"

class ZtStack;

class ZtCard : public ZtObject
{
public:
    ZtCard() = default;

    ZtStack* GetStack() const override { return m_stack; }
    uint32_t GetType() const override { return kZtChunkTypeCard; }
    const char* GetTypeName() const override { return "card"; }
    // A card's owner is its stack.
    void SetStack(ZtStack* stack);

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

private:
    ZtStack* m_stack = nullptr;
    // The objects in layer order, bottom-most first.
    std::vector<ZtObject*> m_objects;
};
