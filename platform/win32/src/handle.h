// The host layer's handle table, shared by every module that gives out kernel object handles.
// An object derives from HandleObject; HandleCreate enters it and returns its HANDLE; HandleGet<T>
// finds it again, checking that it is of the expected kind.
#pragma once

#include <memory>

#include "platform/win32/include/zt_win32_kernel.h"

namespace zt_win32 {

class HandleObject
{
public:
    virtual ~HandleObject() = default;
    // Releases the host resource. Returns false with the last error set when the release fails; the
    // object is removed from the table either way.
    virtual bool Close() { return true; }
    // Whether CloseHandle may close this kind (search handles, for example, close only through
    // their own function).
    virtual bool ClosesWithCloseHandle() const { return true; }
};

// Enters `object` in the table. Returns null (last error ERROR_NOT_ENOUGH_MEMORY) when that fails,
// in which case the object is destroyed without Close.
HANDLE HandleCreate(std::unique_ptr<HandleObject> object);

// The object `handle` names, or null when it names none.
HandleObject* HandleLookup(HANDLE handle);

// The object of kind T that `handle` names; null with ERROR_INVALID_HANDLE otherwise.
template <typename T> T* HandleGet(HANDLE handle)
{
    T* object = dynamic_cast<T*>(HandleLookup(handle));
    if (object == nullptr) SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

// Takes the object out of the table without closing it and hands it to the caller; null with
// ERROR_INVALID_HANDLE when the handle names no object.
std::unique_ptr<HandleObject> HandleDetach(HANDLE handle);

// Closes the object and removes it from the table (what CloseHandle does for any kind).
bool HandleClose(HANDLE handle);

} // namespace zt_win32
