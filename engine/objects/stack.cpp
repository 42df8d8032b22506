// The stack's input and window operations that the engine core calls.

#include "engine/objects/stack.h"

#include "engine/core/engine_names.h"
#include "engine/core/event_queue.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/objects/card.h"

ZtStack::~ZtStack()
{
    // Queued input for this stack must never reach it once it is gone; nor may the input state keep
    // pointing at it.
    ZtEventQueuePurgeTarget(this);
    if (g_mouseStack == this) g_mouseStack = nullptr;
    if (g_clickStack == this) g_clickStack = nullptr;
    if (g_defaultStack == this) g_defaultStack = nullptr;
    if (g_staticDefaultStack == this) g_staticDefaultStack = nullptr;
    for (ZtCard* card : m_cards)
        delete card;
}

void ZtStack::AddCard(ZtCard* card)
{
    card->SetStack(this);
    m_cards.push_back(card);
    if (m_current_card == nullptr) m_current_card = card;
}

void ZtStack::HandleMouseEnter()
{
    ResetCursor(false);
    if (m_current_card != nullptr) m_current_card->Message(g_nameMouseEnter, nullptr);
}

void ZtStack::MouseLeave() {}

void ZtStack::KeyboardFocus() {}

void ZtStack::KeyboardUnfocus() {}

void ZtStack::ResetCursor(bool) {}
