// What the two sides of the X drag protocol share: the protocol's atoms, the one hidden window
// that sends, owns and receives the drag data, property reads with caps, and the source side's
// handling of its events. Callers hold the window lock around everything that takes a display.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "platform/win32/src/xdnd_transfer.h"

namespace zt_win32 {

struct XdndAtoms
{
    Atom aware, enter, position, status, leave, drop, finished, selection, type_list, action_list;
    Atom copy, move, link, ask, targets, incr, transfer, stamp, proxy;
};

const XdndAtoms& XdndAtomsOf(Display* display);
// The hidden window: a drag's source window and the requestor of drag data (made on first use).
Window XdndHelperWindow(Display* display);
// The registered format of PNG images in data objects.
UINT XdndPngFormat();
// Whether the X window shows one of the process's windows.
bool XdndIsOwnWindow(Window window);

Atom XdndAtomOfAction(Display* display, XdndAction action);
XdndAction XdndActionOfAtom(Display* display, Atom atom);

void XdndSend(Display* display, Window to, Atom type, long l0, long l1, long l2, long l3, long l4);
// The same message about `window`, handed to `deliver` (the window's drop proxy).
void XdndSendVia(Display* display, Window deliver, Window window, Atom type, long l0, long l1, long l2,
                 long l3, long l4);

// The bytes (format 8) or the 32-bit items (format 32) of a property, at most `limit` of them;
// false when it is missing, of another format, or longer than the limit.
bool XdndReadBytes(Display* display, Window window, Atom property, bool remove, size_t limit, Atom& r_type,
                   std::vector<unsigned char>& r_bytes);
bool XdndReadItems(Display* display, Window window, Atom property, size_t limit,
                   std::vector<unsigned long>& r_items);

// How long a reader waits for the owner of a selection to hand over its data, or the next piece of
// it, and how long data in pieces may take as a whole.
constexpr int kXdndConversionWait = 3000;
constexpr int kXdndPiecesWait = 20000;

// Reads data an owner hands over in pieces into `property` of `window` (the property of the
// conversion was the INCR notice and is deleted, which asks for the first piece): each piece is
// taken as `pieces` (the count of new values of the property) moves, up to the empty piece that
// ends the data. An owner that stops, or sends more than one transfer may carry, gets nothing
// delivered.
bool XdndReadPieces(Display* display, Window window, Atom property, const unsigned& pieces,
                    std::vector<unsigned char>& r_bytes);

// The bytes one property change may carry on this display.
size_t XdndLargestRequestBytes(Display* display);
// Starts handing `bytes` over in pieces for `request` of a selection the process owns (the INCR
// notice goes into `property`); false when the requestor's window is gone or too many hand-overs
// run. The pieces follow as the requestor takes them, through XdndSourceTranslate.
bool XdndStartPieceTransfer(Display* display, const XSelectionRequestEvent& request, Atom property,
                            std::string bytes);
// Answers `request` with `bytes` in `property`: in one property change when they fit, otherwise in
// pieces; false when neither could start (the reply then names no property).
bool XdndPutRequestedBytes(Display* display, const XSelectionRequestEvent& request, Atom property,
                           std::string bytes);

// A time stamp of the server's clock (from a property change on the hidden window).
Time XdndServerTime(Display* display);

// Waits until `done` holds or `milliseconds` passed, turning the display's events into messages
// meanwhile (the caller holds the window lock; the waits are short, as a peer answers at once).
template <typename Done> bool XdndWait(Display* display, int milliseconds, Done done);
bool XdndWaitSome(Display* display, int milliseconds);

// The source side's share of XdndTranslate: answers to its drag, requests for its data and the
// progress of the data it hands over in pieces.
bool XdndSourceTranslate(Display* display, XEvent& event);
// Gives up the hand-overs in pieces whose requestor stopped taking them.
void XdndSourceExpire(Display* display);

template <typename Done> bool XdndWait(Display* display, int milliseconds, Done done)
{
    for (int waited = 0;; waited += 5) {
        if (done()) return true;
        if (waited >= milliseconds) return false;
        XdndWaitSome(display, 5);
    }
}

} // namespace zt_win32
