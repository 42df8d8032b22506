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

// Random bytes of the system (720 without the security library).
void ZtSecurityEvalRandomBytes(ZtExecContext& context, uint32_t count, ZtDataRef& r_result);
// The library's ciphers, one a line ("name,bits"); empty with the load error in "the result".
void ZtSecurityEvalCipherNames(ZtExecContext& context, ZtStringRef& r_result);
// The legacy "encrypt" function, as the build mode answers it: this one offers none (status 0).
void ZtSecurityEvalEncrypt(ZtExecContext& context, ZtStringRef text, ZtStringRef& r_result);
// The common steps of the cipher commands.
void ZtSecurityExecRsaOperation(ZtExecContext& context, bool decrypt, ZtStringRef data, bool key_is_public,
                                ZtStringRef key, ZtStringRef passphrase);
void ZtSecurityExecBlockCipherOperation(ZtExecContext& context, bool decrypt, ZtNameRef cipher, ZtStringRef data,
                                        ZtStringRef key_or_password, bool is_password, ZtStringRef salt,
                                        ZtStringRef iv, uint32_t bits);
// The text before the first comma (the cipher name of a line of the cipher list), or all of it.
bool ZtSecurityFirstItem(ZtStringRef line, ZtStringRef& r_item);
// The "sslcertificates" setting: a certificate file or folder for the socket layer, empty at start.
void ZtSecurityGetSslCertificates(ZtExecContext& context, ZtStringRef& r_value);
void ZtSecuritySetSslCertificates(ZtExecContext& context, ZtStringRef value);
// The setting as the socket layer reads it (never null).
const char* ZtSecuritySslCertificates();

// Marks the open socket of the name to be secured by the socket layer (with verification, against
// `host`) and clears "the result"; "socket is not open" when there is none.
void ZtSecurityExecSecureSocket(ZtExecContext& context, ZtNameRef socket, bool verification, ZtNameRef host);
