// The system's own dialogs behind the host layer's common dialog entry points: file and folder
// choosers, the colour dialog, and the print and page-setup dialogs, shown by the GTK dialog library
// of ours (libzt_gtk_dialogs.so) when it loads and a display is open.
#pragma once

#include <string>

#include "platform/win32/include/zt_win32_printer.h"
#include "platform/win32/include/zt_win32_shell_items.h"

namespace zt_win32 {

// True when the dialog library loaded (it is loaded at the first question) and a display is open.
bool SystemDialogsAvailable();

// A file open or save dialog object for CoCreateInstance when the process registered no class of its
// own for it; REGDB_E_CLASSNOTREG for any other class or without system dialogs.
HRESULT CreateSystemFileDialog(REFCLSID clsid, REFIID iid, void** r_object);

// The dialogs themselves, each run only when SystemDialogsAvailable(). They answer as the entry
// points of the same shape do and set the common dialog error.
BOOL RunColorDialog(CHOOSECOLORW* request);
HRESULT RunPrintDialog(PRINTDLGEXW* dialog);
BOOL RunPageSetupDialog(PAGESETUPDLGW* dialog);

// A shell item for a native path, whether or not the file exists yet (a saved file's path).
IShellItem* NewPathItem(const std::u16string& path);

} // namespace zt_win32
