// The resources folders of loaded extensions: a module loaded as an extension may be registered with
// a folder of resource files that its code reaches by relative names.
#pragma once

#include "foundation/include/zt_string.h"
#include "modules/script_runtime.h"

// The resources folder of the loaded extension whose module is `module` (the empty string when it
// was registered without one; the caller releases it); false when the module is not a loaded
// extension.
bool ZtExtensionGetResourceFolder(ZtScriptModuleRef module, ZtStringRef& r_path);
