// Stack lists.

#include "engine/objects/stack_list.h"

#include <algorithm>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/objects/card.h"
#include "engine/objects/stack.h"

void ZtStackList::Add(ZtStack* stack)
{
    if (stack == nullptr || Contains(stack)) return;
    m_stacks.insert(m_stacks.begin(), stack);
}

void ZtStackList::Remove(ZtStack* stack)
{
    m_stacks.erase(std::remove(m_stacks.begin(), m_stacks.end(), stack), m_stacks.end());
}

bool ZtStackList::Contains(ZtStack* stack) const
{
    return std::find(m_stacks.begin(), m_stacks.end(), stack) != m_stacks.end();
}

ZtStack* ZtStackList::TakeFirst()
{
    if (m_stacks.empty()) return nullptr;
    ZtStack* stack = m_stacks.front();
    m_stacks.erase(m_stacks.begin());
    return stack;
}

uint32_t ZtStackList::CountIconified() const
{
    uint32_t count = 0;
    for (ZtStack* stack : m_stacks)
        if (stack->IsIconified()) ++count;
    return count;
}

void ZtStackList::CloseAll()
{
    m_stacks.clear();
}

void ZtStackList::RestartIdle()
{
    if (g_screen == nullptr) return;
    for (ZtStack* stack : m_stacks) {
        ZtCard* card = stack->GetCurrentCard();
        if (card != nullptr) g_screen->DelayMessage(card, g_nameIdle, g_idleRate);
    }
}
