// The Windows screen's input method operations: a composition in progress is cancelled when the
// engine takes the focus away from the text it was typed into.

#include "engine/platform/windows/windows_screen.h"
#include "platform/win32/include/zt_win32_input.h"

void ZtWindowsScreen::DeactivateIME(ZtWindowRef window)
{
    HWND handle = WindowOf(window);
    if (handle == nullptr) return;
    HIMC context = ImmGetContext(handle);
    if (context == nullptr) return;
    ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
    ImmReleaseContext(handle, context);
}
