// The Windows screen: the screen of a process with a user interface, over the host layer's windows.
// Until its windows and event wait exist it behaves as the plain screen.
#pragma once

#include "engine/core/screen.h"

class ZtWindowsScreen : public ZtScreen
{
public:
    ZtWindowsScreen() = default;
};

// A new Windows screen (not yet opened), or null when memory runs out.
ZtScreen* ZtScreenCreateWindowsScreen();
