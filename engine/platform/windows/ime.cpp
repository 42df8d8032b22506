// The Windows screen's input method operations: a composition in progress is cancelled when the
// engine takes the focus away from the text it was typed into; with inline input the composition
// is typed into the field being edited, and the input method's windows are placed at it.

#include <algorithm>
#include <string>

#include "engine/platform/windows/window_proc.h"
#include "engine/platform/windows/windows_screen.h"
#include "engine/text/field.h"
#include "platform/win32/include/zt_win32_input.h"
#include "platform/win32/include/zt_win32_window_messages.h"

namespace {

// The field the input method types into: the one holding the text selection, unless its text is
// locked (the user cannot type into it).
ZtField* FieldBeingEdited()
{
    ZtField* field = g_activeField;
    if (field == nullptr || (field->GetFlags() & kZtFieldFlagLockText) != 0) return nullptr;
    return field;
}

// The context's string `part` as a new engine string; null when it has none.
ZtStringRef CopyCompositionString(HIMC context, DWORD part)
{
    LONG bytes = ImmGetCompositionStringW(context, part, nullptr, 0);
    if (bytes < 0) return nullptr;
    std::u16string units(size_t(bytes) / 2 + 1, u'\0');
    LONG read = ImmGetCompositionStringW(context, part, units.data(), DWORD(units.size() * sizeof(char16_t)));
    if (read < 0) return nullptr;
    ZtStringRef text = nullptr;
    if (!ZtStringCreateWithChars(units.data(), uint32_t(std::min<size_t>(size_t(read) / 2, units.size())),
                                 text))
        return nullptr;
    return text;
}

} // namespace

void ZtWindowsScreen::DeactivateIME(ZtWindowRef window)
{
    HWND handle = WindowOf(window);
    if (handle == nullptr) return;
    HIMC context = ImmGetContext(handle);
    if (context == nullptr) return;
    ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
    ImmReleaseContext(handle, context);
}

void ZtWindowsInlineComposition(HWND window, LPARAM parts)
{
    ZtField* field = FieldBeingEdited();
    if (field == nullptr) return;
    HIMC context = ImmGetContext(window);
    if (context == nullptr) return;
    if ((parts & GCS_RESULTSTR) != 0) {
        // The committed text takes the place of the composed text and is typed as the user's.
        field->StopComposition(true, false);
        if (ZtStringRef result = CopyCompositionString(context, GCS_RESULTSTR)) {
            field->InsertTypedText(result);
            ZtValueRelease(result);
        }
    }
    if ((parts & GCS_COMPSTR) != 0) {
        if (ZtStringRef composition = CopyCompositionString(context, GCS_COMPSTR)) {
            if (ZtStringGetLength(composition) == 0) {
                // The user took the whole composition back: its text goes from the field.
                field->StopComposition(true, false);
            } else {
                field->StartComposition();
                field->InsertTypedText(composition);
            }
            ZtValueRelease(composition);
        }
    }
    // The cursor is placed last: each new composition string starts with the cursor at its start.
    uint32_t start = 0, end = 0;
    LONG cursor = ImmGetCompositionStringW(context, GCS_CURSORPOS, nullptr, 0);
    if (cursor >= 0 && field->GetCompositionRange(start, end))
        field->SetCompositionCursorOffset(std::min(uint32_t(cursor), end - start));
    ImmReleaseContext(window, context);
}

void ZtWindowsImeNotify(HWND window, WPARAM notification)
{
    if (notification == IMN_OPENCANDIDATE) {
        if ((ImmGetProperty(GetKeyboardLayout(0), IGP_PROPERTY) & IME_PROP_AT_CARET) == 0) return;
        ZtRectangle composition{0, 0, 0, 0};
        ZtField* field = FieldBeingEdited();
        if (field == nullptr || !field->GetCompositionRect(composition)) return;
        HIMC context = ImmGetContext(window);
        if (context == nullptr) return;
        // The candidate lists open below the composition's line, clear of the text being composed.
        ZtPoint at{composition.x, int16_t(composition.y + composition.height + 32)};
        if (g_windowsScreen != nullptr) at = g_windowsScreen->LogicalToScreenPoint(at);
        for (DWORD index = 0; index < 4; ++index) {
            CANDIDATEFORM form{index, CFS_CANDIDATEPOS, {at.x, at.y}, {at.x, at.y, at.x + 1, at.y + 1}};
            ImmSetCandidateWindow(context, &form);
        }
        ImmReleaseContext(window, context);
    } else if (notification == IMN_SETOPENSTATUS) {
        HIMC context = ImmGetContext(window);
        if (context == nullptr) return;
        COMPOSITIONFORM form{CFS_DEFAULT, {0, 0}, {0, 0, 0, 0}};
        ImmSetCompositionWindow(context, &form);
        ImmReleaseContext(window, context);
    }
}
