// The process's clipboard on the X desktop: the CLIPBOARD selection, owned while the process's
// contents are the current ones and converted from another program that owns it. Without a
// display every one of these does nothing and the clipboard is the process's own.
#pragma once

#include <vector>

#include "platform/win32/include/zt_win32_clipboard.h"

struct _XDisplay;
union _XEvent;

namespace zt_win32 {

// The process put new contents on its clipboard: it takes the desktop's clipboard.
void X11ClipboardClaim();

// The process is ending: what it holds on the desktop's clipboard is handed to the clipboard
// manager (SAVE_TARGETS), when one runs, so that it stays to be pasted.
void X11ClipboardHandOver();

// Who holds the desktop's clipboard now, as the process's clipboard sees it.
enum class X11ClipboardHolder
{
    kProcess, // the process's own contents (or no display)
    kNobody,  // no program owns it
    kForeign, // another program owns it
};
// The holder, and whether another program took the clipboard (or copied anew) since last asked.
X11ClipboardHolder X11ClipboardCurrentHolder(bool& r_changed);
// The formats the other program's clipboard offers, in the order of the table of targets.
std::vector<UINT> X11ClipboardForeignFormats();
// One format of the other program's clipboard, as the process's clipboard stores it.
bool X11ClipboardReadForeign(UINT format, std::vector<unsigned char>& r_bytes);

// Takes the clipboard's selection traffic out of the X event stream (caller holds the window
// lock): requests for the process's contents, the loss of the selection, and the answers to the
// process's own conversions. True when the event was one of them.
bool X11ClipboardTranslate(::_XDisplay* display, _XEvent& event);

// What the process's clipboard holds, for serving other programs: its formats, and the bytes of
// one (rendered from the placed data object when needed). Implemented by the clipboard.
std::vector<UINT> ClipboardOwnFormats();
bool ClipboardOwnBytes(UINT format, std::vector<unsigned char>& r_bytes);

} // namespace zt_win32
