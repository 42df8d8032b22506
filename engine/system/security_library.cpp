// The security library's initialised flag.

#include "engine/system/security_library.h"

namespace {

bool s_initialized = false;

} // namespace

void ZtSecurityLibraryReset()
{
    s_initialized = false;
}

void ZtSecurityLibraryFinalize()
{
    if (!s_initialized) return;
    s_initialized = false;
}

bool ZtSecurityLibraryIsInitialized()
{
    return s_initialized;
}
