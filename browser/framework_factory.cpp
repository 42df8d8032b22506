// The factory of the web framework's browsers (the factory table's row "CEF").

#include "browser/browser_objects.h"
#include "browser/cef_library.h"

// Browsers over the framework need its services and its Windows host, which this build does not
// have: the factory is refused, so `ZtBrowserFactoryGet` fails and the host reports that no
// browser can be made. The framework's library is still bound first, so a machine without it
// and one with a library of another version are told apart from the same call in a debugger.
bool ZtCefBrowserFactoryCreate(ZtBrowserFactory*& x_instance)
{
    x_instance = nullptr;
    ZtCefLibraryLoadDefault();
    return false;
}
