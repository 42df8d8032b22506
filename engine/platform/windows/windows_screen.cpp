// Making the Windows screen.

#include "engine/platform/windows/windows_screen.h"

#include <new>

ZtScreen* ZtScreenCreateWindowsScreen()
{
    return new (std::nothrow) ZtWindowsScreen;
}
