// Start and stop of the built-in module libraries. No library has state to set up yet, so each
// start-up step only succeeds.

#include "modules/module_libraries.h"

namespace {

bool s_started = false;

} // namespace

bool ZtModuleLibrariesInitialize(void)
{
    s_started = true;
    return true;
}

void ZtModuleLibrariesFinalize(void)
{
    s_started = false;
}
