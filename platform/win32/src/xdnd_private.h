// Drags with other programs over the X drag protocol: what the X bridge, the drop registration and
// the drag loop call. Without a display every one of these does nothing.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/include/zt_win32_ole_drag.h"

struct _XDisplay;
union _XEvent;

namespace zt_win32 {

// Takes the drag protocol's events out of the X event stream (caller holds the window lock):
// client messages of drags over the process's windows and answers to its own drags, and the
// selection traffic of the drag data. True when the event was one of them.
bool XdndTranslate(::_XDisplay* display, _XEvent& event);
// Marks the top-level window of `window` as taking drops from other programs, or no longer. The
// first mark makes the hidden window whose messages run the drops on the calling thread.
void XdndSetAware(HWND window, bool aware);

// The registered drop target of the window or its nearest registered ancestor, retained (the drag
// loop's look-up, shared with drops from other programs).
IDropTarget* DropTargetAt(HWND window);

// The part of one of the process's drags that is over other programs' windows: created for each
// DoDragDrop, it speaks the source side of the protocol while the pointer is over another
// program's window that takes drops.
class XdndOutgoingDrag
{
public:
    XdndOutgoingDrag(IDataObject* data, DWORD allowed);
    ~XdndOutgoingDrag();
    XdndOutgoingDrag(const XdndOutgoingDrag&) = delete;
    XdndOutgoingDrag& operator=(const XdndOutgoingDrag&) = delete;

    // Follows the pointer at `point` (screen pixels) when no window of the process is under it
    // (`outside`): enters, moves over or leaves other programs' windows. True while over one.
    bool Track(POINT point, DWORD key_state, bool outside);
    // The effect the window under the pointer last answered, kept to what the source allows.
    DWORD Effect() const;
    // Drops on the window under the pointer; the effect it took, none when it refused.
    DWORD Drop();
    // Leaves the window under the pointer, if any.
    void Leave();

    // What the drag keeps (its answers arrive through the event stream).
    struct State;

private:
    State* m_state;
};

} // namespace zt_win32
