// The one connection to the X display, shared by the layer's windows, input and screen queries.

#include <X11/Xlib.h>

#include <cstdlib>
#include <mutex>

#include "platform/win32/src/host.h"

namespace zt_win32 {

struct _XDisplay* X11Display()
{
    static std::once_flag s_once;
    static Display* s_display = nullptr;
    std::call_once(s_once, [] {
        const char* t_name = std::getenv("DISPLAY");
        if (t_name != nullptr && *t_name != '\0') s_display = XOpenDisplay(t_name);
    });
    return s_display;
}

} // namespace zt_win32
