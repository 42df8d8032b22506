// The cryptographic provider: verification contexts only, each a handle-table entry, generating
// from the kernel's random source.

#include <cerrno>
#include <sys/random.h>

#include "platform/win32/include/zt_win32_crypt.h"
#include "platform/win32/src/handle.h"
#include "platform/win32/src/host.h"

namespace zt_win32 {
namespace {

class ProviderObject : public HandleObject
{
public:
    bool ClosesWithCloseHandle() const override { return false; }
};

} // namespace
} // namespace zt_win32

using namespace zt_win32;

extern "C" {

BOOL WINAPI CryptAcquireContextW(HCRYPTPROV* r_provider, LPCWSTR container, LPCWSTR provider_name,
                                 DWORD provider_type, DWORD flags)
{
    (void)provider_name;
    (void)provider_type;
    if (r_provider == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
    *r_provider = 0;
    if ((flags & ~(CRYPT_VERIFYCONTEXT | CRYPT_SILENT)) != 0) return FailWith(NTE_BAD_FLAGS);
    // Key containers do not exist here: only contexts that need no keys can be had.
    if ((flags & CRYPT_VERIFYCONTEXT) == 0 || (container != nullptr && container[0] != 0))
        return FailWith(NTE_BAD_KEYSET);
    HANDLE handle = HandleCreate(std::make_unique<ProviderObject>());
    if (handle == nullptr) return FALSE;
    *r_provider = reinterpret_cast<HCRYPTPROV>(handle);
    return TRUE;
}

BOOL WINAPI CryptGenRandom(HCRYPTPROV provider, DWORD length, BYTE* buffer)
{
    if (HandleGet<ProviderObject>(reinterpret_cast<HANDLE>(provider)) == nullptr) return FALSE;
    if (buffer == nullptr && length != 0) return FailWith(ERROR_INVALID_PARAMETER);
    // The kernel may return fewer bytes than asked for large requests or when a signal arrives.
    for (DWORD done = 0; done < length;) {
        ssize_t got = getrandom(buffer + done, length - done, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return FailWithErrno(errno);
        done += static_cast<DWORD>(got);
    }
    return TRUE;
}

BOOL WINAPI CryptReleaseContext(HCRYPTPROV provider, DWORD flags)
{
    if (flags != 0) return FailWith(ERROR_INVALID_PARAMETER);
    if (HandleGet<ProviderObject>(reinterpret_cast<HANDLE>(provider)) == nullptr) return FALSE;
    return HandleClose(reinterpret_cast<HANDLE>(provider)) ? TRUE : FALSE;
}

} // extern "C"
