// The glue to the security library, which the engine loads at run time when a script first needs
// it. Start-up clears its initialised flag; shutdown runs its clean-up when it was initialised.
#pragma once

void ZtSecurityLibraryReset();
void ZtSecurityLibraryFinalize();
bool ZtSecurityLibraryIsInitialized();
