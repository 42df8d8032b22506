// The glue to the security library, which the engine loads at run time when a script first needs
// it. Start-up clears its initialised flag; shutdown runs its clean-up when it was initialised.
#pragma once

void ZtSecurityLibraryReset();
void ZtSecurityLibraryFinalize();
bool ZtSecurityLibraryIsInitialized();

// ---- The crypto glue of the security library. Strings may hold NUL characters; outputs marked r_
// are new references the caller releases.

#include <cstdint>

#include "foundation/include/zt_foundation.h"

// Loads and initialises the security library once; false when it cannot.
bool ZtSecurityEnsureLibrary();
// The library's ciphers whose names begin with a lower-case letter, one a line ("name,bits", or the
// name alone), or its load error text with an empty list. False only when the list cannot be made.
bool ZtSecurityListCiphers(ZtStringRef& r_list, ZtStringRef& r_error);
// RSA: true with the result, else false with an error text or an error number (0 with a text).
bool ZtSecurityRsa(bool decrypt, ZtStringRef data, bool key_is_public, ZtStringRef key, ZtStringRef passphrase,
                   ZtValueRef& r_result, ZtStringRef& r_error, uint32_t& r_error_number);
// A block cipher with a key or a password (`salt` and `iv` may be null); reports as ZtSecurityRsa,
// "ssl library not found" without the library.
bool ZtSecurityBlockCipher(bool decrypt, ZtNameRef cipher, ZtStringRef data, ZtStringRef key_or_password,
                           bool is_password, ZtStringRef salt, ZtStringRef iv, uint32_t bits, ZtValueRef& r_result,
                           ZtStringRef& r_error, uint32_t& r_error_number);
