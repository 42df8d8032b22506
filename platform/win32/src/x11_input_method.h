// The X input method of the process's windows: one input context per top-level X window, which
// composes dead keys and Compose sequences (Xlib's own method when no input method server runs)
// and, under a server, reports the text being composed as it changes.
#pragma once

#include <string>

union _XEvent;
struct _XDisplay;

namespace zt_win32 {

// Gives the X window an input context, adding to `r_event_mask` the events its method needs.
// Nothing happens when the display has no input method.
void X11InputMethodAttach(::_XDisplay* display, unsigned long window, long& r_event_mask);
void X11InputMethodDetach(unsigned long window);
// The window took or lost the keyboard focus: its input context follows.
void X11InputMethodFocus(unsigned long window, bool in);
// Whether the input method takes the event for itself (part of a composition); such an event is
// not translated.
bool X11InputMethodFilter(_XEvent& event);
// The text a key press types through the window's input context into `r_text`, and its key symbol.
// False when the window has no context (the key is then read without an input method).
bool X11InputMethodLookup(_XEvent& event, std::u16string& r_text, unsigned long& r_symbol);
// Whether a composition is being shown in the window (a server's text not yet committed).
bool X11InputMethodComposing(unsigned long window);

// Tells the focused window of the top-level X window of the composition: `composition` is the text
// being composed (null: unchanged), `result` the committed text (null: none); `started` and `ended`
// frame a composition. Implemented by the X bridge of the window table.
void X11ComposeInFocus(unsigned long window, const std::u16string* composition, unsigned cursor,
                       const std::u16string* result, bool started, bool ended);

} // namespace zt_win32
