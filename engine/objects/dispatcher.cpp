// The dispatcher's stack bookkeeping used at start-up and shutdown.

#include "engine/objects/dispatcher.h"

#include <algorithm>

#include "engine/objects/stack.h"

ZtDispatcher::~ZtDispatcher()
{
    Close();
}

bool ZtDispatcher::Open()
{
    return true;
}

void ZtDispatcher::Close()
{
    while (!m_stacks.empty()) {
        ZtStack* stack = m_stacks.back();
        m_stacks.pop_back();
        delete stack;
    }
    m_auxiliary_stacks.clear();
    m_menu_owner = nullptr;
    m_project_stack = nullptr;
}

bool ZtDispatcher::AppendStack(ZtStack* stack)
{
    if (stack == nullptr || HoldsStack(stack)) return true;
    m_stacks.push_back(stack);
    return true;
}

bool ZtDispatcher::AddAuxiliaryStack(ZtStack* stack)
{
    if (stack == nullptr || HoldsStack(stack)) return true;
    m_auxiliary_stacks.push_back(stack);
    return true;
}

void ZtDispatcher::RemoveStack(ZtStack* stack)
{
    m_stacks.erase(std::remove(m_stacks.begin(), m_stacks.end(), stack), m_stacks.end());
    m_auxiliary_stacks.erase(std::remove(m_auxiliary_stacks.begin(), m_auxiliary_stacks.end(), stack),
                             m_auxiliary_stacks.end());
    if (m_menu_owner == stack) m_menu_owner = nullptr;
    if (m_project_stack == stack) m_project_stack = nullptr;
}

bool ZtDispatcher::HoldsStack(ZtStack* stack) const
{
    return std::find(m_stacks.begin(), m_stacks.end(), stack) != m_stacks.end() ||
           std::find(m_auxiliary_stacks.begin(), m_auxiliary_stacks.end(), stack) != m_auxiliary_stacks.end();
}
