// The dispatcher: owns every stack, ends the message path and routes window events to stacks. This
// holds the part that start-up, the main loop and the event queue use; the object model completes
// it.
#pragma once

#include <vector>

#include "engine/objects/object.h"

class ZtStack;

class ZtDispatcher : public ZtObject
{
public:
    ZtDispatcher() = default;
    ~ZtDispatcher() override;

    // Readies the dispatcher once the screen exists; true when it did.
    bool Open();
    // Deletes every main stack it holds and forgets the auxiliary ones.
    void Close();

    // Takes a main stack over: the dispatcher deletes it when it closes.
    bool AppendStack(ZtStack* stack);
    // Auxiliary stacks belong to the engine (the tooltip among them) rather than to a stack file.
    bool AddAuxiliaryStack(ZtStack* stack);
    // Forgets the stack wherever the dispatcher holds it.
    void RemoveStack(ZtStack* stack);
    bool HoldsStack(ZtStack* stack) const;

    // The stack loaded from the mode's embedded project, which may not be saved over; or null.
    ZtStack* GetProjectStack() const { return m_project_stack; }
    void SetProjectStack(ZtStack* stack) { m_project_stack = stack; }

    // The object whose popped-up menu owns pointer and key input, or null.
    ZtObject* GetMenuOwner() const { return m_menu_owner; }
    void SetMenuOwner(ZtObject* owner) { m_menu_owner = owner; }

private:
    std::vector<ZtStack*> m_stacks;
    std::vector<ZtStack*> m_auxiliary_stacks;
    ZtObject* m_menu_owner = nullptr;
    ZtStack* m_project_stack = nullptr;
};
