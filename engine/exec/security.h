// The exec operations of the encrypt and decrypt commands: RSA and the block ciphers of the security
// library, with their output in "it" and their errors in "the result".
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtExecContext;

void ZtSecurityExecRsaEncrypt(ZtExecContext& context, ZtStringRef data, bool key_is_public, ZtStringRef key,
                              ZtStringRef passphrase);
void ZtSecurityExecRsaDecrypt(ZtExecContext& context, ZtStringRef data, bool key_is_public, ZtStringRef key,
                              ZtStringRef passphrase);
// `salt` and `iv` may be null.
void ZtSecurityExecBlockEncryptWithPassword(ZtExecContext& context, ZtStringRef data, ZtNameRef cipher,
                                            ZtStringRef password, ZtStringRef salt, ZtStringRef iv,
                                            uint32_t bits);
void ZtSecurityExecBlockDecryptWithPassword(ZtExecContext& context, ZtStringRef data, ZtNameRef cipher,
                                            ZtStringRef password, ZtStringRef salt, ZtStringRef iv,
                                            uint32_t bits);
void ZtSecurityExecBlockEncryptWithKey(ZtExecContext& context, ZtStringRef data, ZtNameRef cipher,
                                       ZtStringRef key, ZtStringRef iv, uint32_t bits);
void ZtSecurityExecBlockDecryptWithKey(ZtExecContext& context, ZtStringRef data, ZtNameRef cipher,
                                       ZtStringRef key, ZtStringRef iv, uint32_t bits);

// Turns an open socket into a secure one, verifying the peer (against the host when given).
void ZtSecurityExecSecureSocket(ZtExecContext& context, ZtNameRef socket, bool verification, ZtNameRef host);
