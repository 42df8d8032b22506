// The cryptographic provider's random generation: a verification-only context gives random bytes
// from the host's kernel generator.
#pragma once

#include "zt_win32_types.h"

typedef ULONG_PTR HCRYPTPROV;

#define PROV_RSA_FULL 1u
#define CRYPT_VERIFYCONTEXT 0xF0000000u
#define CRYPT_SILENT 0x00000040u

#define NTE_BAD_FLAGS 0x80090009u
#define NTE_BAD_KEYSET 0x80090016u

extern "C" {

// Acquires a context. Only verification contexts exist here (CRYPT_VERIFYCONTEXT, no container);
// a request for a key container fails with NTE_BAD_KEYSET. Any provider name and type are accepted.
BOOL WINAPI CryptAcquireContextW(HCRYPTPROV* r_provider, LPCWSTR container, LPCWSTR provider_name,
                                 DWORD provider_type, DWORD flags);
// Fills `buffer` with `length` random bytes.
BOOL WINAPI CryptGenRandom(HCRYPTPROV provider, DWORD length, BYTE* buffer);
BOOL WINAPI CryptReleaseContext(HCRYPTPROV provider, DWORD flags);

} // extern "C"
