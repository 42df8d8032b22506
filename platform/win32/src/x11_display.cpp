// The one connection to the X display, shared by the layer's windows, input and screen queries.

#include <X11/Xlib.h>

#include <cstdlib>
#include <mutex>

#include "platform/win32/src/host.h"

namespace zt_win32 {
namespace {

// A request that fails (a window that went away on the server's side, focus given to a window not
// yet mapped) must not end the process, as Xlib's default handler does: the layer goes on.
int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

::_XDisplay* X11Display()
{
    static std::once_flag s_once;
    static Display* s_display = nullptr;
    std::call_once(s_once, [] {
        const char* t_name = std::getenv("DISPLAY");
        if (t_name != nullptr && *t_name != '\0') s_display = XOpenDisplay(t_name);
        if (s_display != nullptr) XSetErrorHandler(IgnoreError);
    });
    return s_display;
}

} // namespace zt_win32
