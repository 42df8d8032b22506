// The dispatcher's readers of whole stack files from streams: the installer's main stack and stacks
// built from data (a string that holds a stack file).

#include "engine/objects/dispatcher.h"

#include "engine/objects/stack.h"

uint32_t ZtDispatcher::LoadHomeStack(ZtSystemFileHandle* stream, ZtStack*& r_stack)
{
    r_stack = nullptr;
    ZtStack* stack = nullptr;
    if (LoadStack(nullptr, stream, stack) != 0 || stack == nullptr) return 2;
    // The home stack heads the main stacks and owns the others.
    RemoveMainStack(stack);
    m_stacks.insert(m_stacks.begin(), stack);
    stack->SetOwner(this);
    for (ZtStack* other : m_stacks)
        if (other != stack && other->GetOwner() == this) other->SetOwner(stack);
    SetProjectStack(stack);
    r_stack = stack;
    return 0;
}

uint32_t ZtDispatcher::LoadStackFromStream(ZtStringRef path, ZtStringRef, ZtSystemFileHandle* stream,
                                           ZtStack*& r_stack)
{
    r_stack = nullptr;
    ZtStack* stack = nullptr;
    if (LoadStack(path, stream, stack) != 0 || stack == nullptr) return 2;
    r_stack = stack;
    return 0;
}
