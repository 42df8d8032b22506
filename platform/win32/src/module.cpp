// Shared libraries over the host loader. A module handle is an entry of the handle table holding
// the loader's own handle, so only handles this layer gave out, and did not free, reach dlsym or
// dlclose.

#include <dlfcn.h>
#include <memory>
#include <new>
#include <string>

#include "platform/win32/include/zt_win32_module.h"
#include "platform/win32/src/handle.h"
#include "platform/win32/src/host.h"

namespace zt_win32 {
namespace {

class ModuleObject : public HandleObject
{
public:
    explicit ModuleObject(void* library) : m_library(library) {}
    ~ModuleObject() override { Close(); }

    bool Close() override
    {
        if (m_library != nullptr) dlclose(m_library);
        m_library = nullptr;
        return true;
    }
    // A module is released only by FreeLibrary.
    bool ClosesWithCloseHandle() const override { return false; }

    void* Library() const { return m_library; }

private:
    void* m_library;
};

} // namespace
} // namespace zt_win32

using namespace zt_win32;

HMODULE WINAPI LoadLibraryExW(LPCWSTR path, HANDLE file, DWORD flags)
{
    if (file != nullptr || (flags & ~LOAD_WITH_ALTERED_SEARCH_PATH) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string host_path;
    if (!PathFromWide(path, host_path)) {
        if (path != nullptr) SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    void* library = dlopen(host_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    std::unique_ptr<ModuleObject> object(new (std::nothrow) ModuleObject(library));
    if (object == nullptr) {
        dlclose(library);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // HandleCreate destroys the object, and so unloads the library, when it fails.
    return HandleCreate(std::move(object));
}

HMODULE WINAPI LoadLibraryW(LPCWSTR path)
{
    return LoadLibraryExW(path, nullptr, 0);
}

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name)
{
    ModuleObject* object = HandleGet<ModuleObject>(module);
    if (object == nullptr) return nullptr;
    if (name == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    void* address = dlsym(object->Library(), name);
    if (address == nullptr) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(address);
}

BOOL WINAPI FreeLibrary(HMODULE module)
{
    if (HandleGet<ModuleObject>(module) == nullptr) return FALSE;
    return HandleClose(module) ? TRUE : FALSE;
}
