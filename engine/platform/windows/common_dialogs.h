// The system's common dialogs for files, folders and colours, and the colour dialog's 16 custom
// colours kept for the whole run. Results are engine strings; a dialog that delivers nothing gives
// "Cancel". Codes: 0 chosen or cancelled by the user, else the system's error.
#pragma once

#include <cstdint>

#include "engine/core/colour.h"
#include "foundation/include/zt_foundation.h"
#include "platform/win32/include/zt_win32_types.h"

// Flags of the file and folder dialogs.
enum : uint32_t
{
    kZtDialogFlagSheet = 1,
    kZtDialogFlagMultiple = 2,
    kZtDialogFlagReportType = 4,
    kZtDialogFlagSave = 8,
    kZtDialogFlagFolder = 16,
};

uint32_t ZtDialogAnswerFileWithTypes(ZtStringRef prompt, ZtStringRef title, const ZtStringRef* types,
                                     uint32_t type_count, ZtStringRef initial, uint32_t flags,
                                     ZtStringRef& r_result, ZtStringRef& r_type);
uint32_t ZtDialogAnswerFileWithFilter(ZtStringRef prompt, ZtStringRef title, ZtStringRef filter,
                                      ZtStringRef initial, uint32_t flags, ZtStringRef& r_result,
                                      ZtStringRef& r_type);
uint32_t ZtDialogAskFileWithTypes(ZtStringRef prompt, ZtStringRef title, const ZtStringRef* types,
                                  uint32_t type_count, ZtStringRef initial, uint32_t flags,
                                  ZtStringRef& r_result, ZtStringRef& r_type);
uint32_t ZtDialogAskFileWithFilter(ZtStringRef prompt, ZtStringRef title, ZtStringRef filter,
                                   ZtStringRef initial, uint32_t flags, ZtStringRef& r_result,
                                   ZtStringRef& r_type);
uint32_t ZtDialogAnswerFolder(ZtStringRef prompt, ZtStringRef title, ZtStringRef initial, uint32_t flags,
                              ZtStringRef& r_result, ZtStringRef& r_cancel_result);
// True when the dialog ran; `r_chosen` tells whether a colour was chosen.
bool ZtDialogChooseColor(const ZtColor& initial, bool& r_chosen, ZtColor& r_color);
// The custom colours: 16 entries, each channel kept as its high byte.
void ZtDialogSetCustomColors(const ZtColor* colors);
// The 16 custom colours with 8-bit channels (0 to 255).
void ZtDialogGetCustomColors(ZtColor* r_colors, uint32_t& r_count);
// Waits until the primary mouse button is up, drops the pending mouse messages and reads the
// modifier keys again, so the click that closed a dialog reaches no stack.
void ZtDialogWaitMouseRelease();
// The event wait the system's dialogs run while they are open (see ZtWin32SetDialogWait).
void ZtDialogWaitForAnswer(const volatile int* answered);
// The native window of the dialog owner (the default stack's), null when it has none.
HWND ZtDialogOwnerWindow();
