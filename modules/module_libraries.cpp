// Start and stop of the built-in module libraries, in the order of the built-in module table. Of
// the libraries built so far the foreign library (its string types) and the math library (its
// domain error type) have state.

#include "modules/module_libraries.h"

#include "modules/library/standard_library.h"

namespace {

bool s_started = false;

} // namespace

bool ZtModuleLibrariesInitialize(void)
{
    if (!ZtForeignLibraryInitialize()) return false;
    if (!ZtMathLibraryInitialize()) {
        ZtForeignLibraryFinalize();
        return false;
    }
    s_started = true;
    return true;
}

void ZtModuleLibrariesFinalize(void)
{
    if (!s_started) return;
    ZtMathLibraryFinalize();
    ZtForeignLibraryFinalize();
    s_started = false;
}
