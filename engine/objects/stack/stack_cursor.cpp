// The stack's hold on the screen's standard cursors while they are rebuilt, the text cursor that
// fields ask for over editable text, and the arrow.

#include <cstdint>

#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/objects/stack.h"

void ZtStack::ForgetStandardCursor()
{
    // The old standard cursors are about to be freed: a stack showing one of them must not keep it,
    // so its next cursor reset applies the new one even when not forced.
    if (m_cursor == nullptr) return;
    for (void* standard : g_standardCursors)
        if (standard == static_cast<void*>(m_cursor)) {
            m_cursor = nullptr;
            return;
        }
}

void ZtStack::BeginTextCursor()
{
    if (g_textCursorCount < UINT16_MAX) ++g_textCursorCount;
    if (IsOpen()) SetCursor(ChooseCursor(), true);
}

void ZtStack::UpdateCursor()
{
    if (g_textCursorCount > 0) --g_textCursorCount;
    if (IsOpen()) SetCursor(ChooseCursor(), true);
}

void ZtStack::ShowArrowIfUnderMouse()
{
    if (g_mouseStack != this) return;
    m_cursor = static_cast<ZtCursorRef>(g_standardCursors[0]);
    if (g_screen != nullptr && GetWindow() != nullptr) g_screen->SetCursor(GetWindow(), m_cursor);
}
