// Resources folders of loaded extensions.

#include "engine/text/extension_resources.h"

bool ZtExtensionGetResourceFolder(ZtScriptModuleRef module, ZtStringRef& r_path)
{
    // Extensions are not loaded yet, so no module is a loaded extension.
    (void)module;
    (void)r_path;
    return false;
}
