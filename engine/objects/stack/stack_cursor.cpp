// The stack's hold on the screen's standard cursors while they are rebuilt.

#include "engine/core/globals.h"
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
