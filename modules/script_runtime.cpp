// Start and stop of the module virtual machine. It has no built-in modules to load yet, so starting
// only succeeds.

#include "modules/script_runtime.h"

namespace {

bool s_started = false;

} // namespace

bool ZtScriptInitialize(void)
{
    s_started = true;
    return true;
}

void ZtScriptFinalize(void)
{
    s_started = false;
}

ZtScriptModuleRef ZtScriptGetRunningModule(void)
{
    // The virtual machine runs no module code yet, so no module is ever running.
    return nullptr;
}
