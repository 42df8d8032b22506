// The stack's card rectangle, its redraw entry points and its window title.

#include "engine/core/globals.h"
#include "engine/objects/card.h"
#include "engine/objects/redraw.h"
#include "engine/objects/stack.h"

ZtRectangle ZtStack::GetCardRect() const
{
    ZtRectangle rect = GetRect();
    int32_t height = int32_t(rect.height) + m_scroll;
    return ZtRectangle{0, 0, rect.width, uint16_t(height < 0 ? 0 : height > 65535 ? 65535 : height)};
}

void ZtStack::FitCardToStack()
{
    if (m_current_card != nullptr) m_current_card->SetRect(GetCardRect());
}

void ZtStack::DirtyAll()
{
    if (!IsOpen() || (GetFlags() & kZtObjectFlagVisible) == 0 || m_current_card == nullptr) return;
    RefreshView();
}

void ZtStack::InvalidateTitle()
{
    SetState(kZtStackStateTitleDirty, true);
    SetWindowTitleText(nullptr);
    ZtRedrawRequestUpdate();
}
