// Start and stop of the module virtual machine: the runtime error types are made at start-up and
// given up at exit. The running module is the one whose byte code called the native code now running.

#include "modules/script_runtime.h"

#include "modules/vm/module_private.h"

bool ZtScriptInitialize(void)
{
    return ZtScriptCreateErrorTypes();
}

void ZtScriptFinalize(void)
{
    ZtScriptReleaseErrorTypes();
}

ZtScriptModuleRef ZtScriptGetRunningModule(void)
{
    return ZtScriptGetCurrentModule();
}
