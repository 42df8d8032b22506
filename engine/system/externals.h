// Externals: native plug-in libraries that scripts load. Shutdown unloads every one.
#pragma once

// Deletes every loaded external library, newest first.
void ZtExternalUnloadAll();
