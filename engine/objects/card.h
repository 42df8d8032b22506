// A card: one page of a stack, holding its controls. This holds the part the engine core uses (a
// card receives messages such as "startUp" and "shutDown"); the object model completes it.
#pragma once

#include "engine/objects/object.h"

class ZtStack;

class ZtCard : public ZtObject
{
public:
    ZtCard() = default;

    ZtStack* GetStack() const override { return m_stack; }
    void SetStack(ZtStack* stack) { m_stack = stack; }

private:
    ZtStack* m_stack = nullptr;
};
