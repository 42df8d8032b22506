// The handle table: handles are multiples of 4 counted up from 4 and never reused, so a closed
// handle stays invalid. Events are used across threads, so the table is guarded by a mutex.

#include "platform/win32/src/handle.h"

#include <cstdint>
#include <mutex>
#include <new>
#include <unordered_map>

namespace zt_win32 {
namespace {

struct HandleTable
{
    std::mutex lock;
    std::unordered_map<uintptr_t, std::unique_ptr<HandleObject>> objects;
    uintptr_t next = 4;
};

HandleTable& Table()
{
    // Never destroyed: handles may still be closed by static destructors at exit.
    static HandleTable* table = new HandleTable;
    return *table;
}

} // namespace

HANDLE HandleCreate(std::unique_ptr<HandleObject> object)
{
    HandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    uintptr_t value = table.next;
    try {
        table.objects.emplace(value, std::move(object));
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    table.next += 4;
    return reinterpret_cast<HANDLE>(value);
}

HandleObject* HandleLookup(HANDLE handle)
{
    HandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    auto found = table.objects.find(reinterpret_cast<uintptr_t>(handle));
    return found == table.objects.end() ? nullptr : found->second.get();
}

std::unique_ptr<HandleObject> HandleDetach(HANDLE handle)
{
    HandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    auto found = table.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (found == table.objects.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    std::unique_ptr<HandleObject> object = std::move(found->second);
    table.objects.erase(found);
    return object;
}

bool HandleClose(HANDLE handle)
{
    std::unique_ptr<HandleObject> object = HandleDetach(handle);
    if (object == nullptr) return false;
    return object->Close();
}

} // namespace zt_win32

extern "C" BOOL WINAPI CloseHandle(HANDLE object)
{
    zt_win32::HandleObject* found = zt_win32::HandleLookup(object);
    if (found == nullptr || !found->ClosesWithCloseHandle()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return zt_win32::HandleClose(object) ? TRUE : FALSE;
}
