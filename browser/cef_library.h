// The web framework's library, loaded at run time with every entry point the framework interface
// calls resolved by name (see cef_library.cpp).
#pragma once

// This host's bare name of the framework library; a relative name resolves beside the program.
inline constexpr const char* kZtCefLibraryName = "libcef.so";

// True when the library was loaded and every entry point resolved; a library lacking any of them
// is unloaded again.
bool ZtCefLibraryLoad(const char* path);
bool ZtCefLibraryLoadDefault();
// The resolved address of one entry point of the loaded library, or null.
void* ZtCefLibraryGetEntry(const char* name);
