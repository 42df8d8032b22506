// The module virtual machine's start and stop: it runs once at process start, after the foundation,
// its system layer and the module libraries, and stops at process exit before the libraries.
#pragma once

#include "foundation/include/zt_foundation.h"

// Starts the virtual machine; false (with the foundation error pending) ends start-up.
ZT_EXPORT bool ZtScriptInitialize(void);
ZT_EXPORT void ZtScriptFinalize(void);

// A loaded module of the module language.
typedef struct ZtScriptModule* ZtScriptModuleRef;

// The module whose code is running, or null when no module code runs.
ZT_EXPORT ZtScriptModuleRef ZtScriptGetRunningModule(void);
