// A stack: a window that shows one of its cards at a time. This holds the part of the stack that the
// engine core's event queue and main loop use (its current card, its window state, pointer and
// keyboard focus, view coordinates); the object model completes it.
#pragma once

#include <vector>

#include "engine/core/geometry_types.h"
#include "engine/objects/object.h"

class ZtCard;
typedef struct ZtOpaqueWindow* ZtWindowRef;

class ZtStack : public ZtObject
{
public:
    ZtStack() = default;
    ~ZtStack() override;

    // The card the stack shows, or null.
    ZtCard* GetCurrentCard() const { return m_current_card; }
    void SetCurrentCard(ZtCard* card) { m_current_card = card; }
    // Takes the card over (the stack deletes it); the first card becomes the current one.
    void AddCard(ZtCard* card);

    // The stack's window, or null while it is closed or iconic.
    ZtWindowRef GetWindow() const { return m_iconified ? nullptr : m_window; }
    void SetWindow(ZtWindowRef window) { m_window = window; }

    bool IsIconified() const { return m_iconified; }
    void SetIconified(bool iconified) { m_iconified = iconified; }

    // The pointer entered the stack's window: resets the cursor and sends "mouseEnter" to the
    // current card.
    virtual void HandleMouseEnter();
    // The pointer left the window.
    virtual void MouseLeave();
    // The window gained or lost the keyboard focus.
    virtual void KeyboardFocus();
    virtual void KeyboardUnfocus();
    // Recomputes the cursor from the tool in effect; applies it when it changed or when forced.
    virtual void ResetCursor(bool force);

    // Points between the window's view and the stack's coordinates. Without a scaled or scrolled
    // view both are the same.
    ZtPoint ViewToStackPoint(ZtPoint point) const { return point; }
    ZtPoint StackToViewPoint(ZtPoint point) const { return point; }

private:
    std::vector<ZtCard*> m_cards;
    ZtCard* m_current_card = nullptr;
    ZtWindowRef m_window = nullptr;
    bool m_iconified = false;
};
