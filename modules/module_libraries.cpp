// Start and stop of the built-in module libraries, in the order of the built-in module table. Of
// the libraries built so far only the math library has state: its domain error type.

#include "modules/module_libraries.h"

#include "modules/library/standard_library.h"

namespace {

bool s_started = false;

} // namespace

bool ZtModuleLibrariesInitialize(void)
{
    if (!ZtMathLibraryInitialize()) return false;
    s_started = true;
    return true;
}

void ZtModuleLibrariesFinalize(void)
{
    if (!s_started) return;
    ZtMathLibraryFinalize();
    s_started = false;
}
