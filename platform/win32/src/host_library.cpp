// Our own libraries over the desktop's toolkits (system dialogs, media, the web view) are loaded at
// their first use, so the engine starts, and runs without a user interface, on a machine that has
// none of those toolkits. They are found beside the running executable, where a product ships them,
// and then in the folder the build put them in, where a test copy of the engine finds them.

#include "platform/win32/include/zt_win32_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#ifndef ZT_HOST_LIBRARY_DIR
#define ZT_HOST_LIBRARY_DIR ""
#endif

namespace {

std::string ExecutableFolder()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return std::string();
    const std::string whole(path, size_t(length));
    const size_t slash = whole.rfind('/');
    return slash == std::string::npos ? std::string() : whole.substr(0, slash);
}

} // namespace

void* ZtWin32LoadHostLibrary(const char* file_name)
{
    if (file_name == nullptr || *file_name == 0 || std::strchr(file_name, '/') != nullptr) return nullptr;
    const std::string folders[] = {ExecutableFolder(), ZT_HOST_LIBRARY_DIR};
    for (const std::string& folder : folders) {
        if (folder.empty()) continue;
        const std::string path = folder + "/" + file_name;
        if (access(path.c_str(), R_OK) != 0) continue;
        // RTLD_GLOBAL: the toolkit such a library brings (GLib among them) is then found by the
        // host's own lookups of it, and by a second library of ours over the same toolkit.
        if (void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL)) return library;
    }
    return nullptr;
}
