// The glue to the security library, which the engine loads at run time when a script first needs
// it: initialisation and shutdown, block ciphers with a key or a password (the "Salted__" format),
// RSA over short messages, the cipher list, error texts and the entropy forwarder. Every operation
// copes with a missing library. Strings are taken as native bytes; outputs marked r_ are new
// references the caller releases.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

// Binds and initialises the library once; false (nothing changes) when it cannot be bound.
bool ZtSecurityInitialize();
// Engine shutdown: unbinds the library when it was initialised.
void ZtSecurityFinalize();
// Engine start-up: clears the initialised flag without unbinding.
void ZtSecurityReset();

// The text of the first queued library error into `r_text` (empty when none; "ssl library not
// found" without the library); answers its code, 0 when there is none.
uint32_t ZtSecurityErrorText(ZtStringRef& r_text);

// A block cipher. With `password_mode` the key and IV come from the password and the salt (random
// without one) and encrypting writes the "Salted__" header; otherwise `key_or_password` is the key
// and must be as long as the key length. `salt` and `iv` may be null; `key_bits` 0 keeps the
// cipher's key length. False with an error text, or with `r_memory_failure`, or with neither.
bool ZtSecurityCipher(bool decrypt, ZtNameRef cipher, ZtStringRef data, ZtStringRef key_or_password,
                      bool password_mode, ZtStringRef salt, ZtStringRef iv, uint32_t key_bits,
                      ZtDataRef& r_result, ZtStringRef& r_error, bool& r_memory_failure);

// RSA with PKCS #1 v1.5 padding over a PEM key: `key_kind` 0 public, 2 private. The output is new
// memory (ZtMemoryDeallocate) of `r_length` bytes; failures give an error text.
bool ZtSecurityRsa(bool encrypt, uint32_t key_kind, const uint8_t* data, uint32_t data_length,
                   const char* key, uint32_t key_length, const char* passphrase, uint8_t*& r_bytes,
                   uint32_t& r_length, ZtStringRef& r_error, bool& r_memory_failure);
// ZtSecurityRsa over strings; `passphrase` may be null.
bool ZtSecurityRsaString(bool encrypt, bool public_key, ZtStringRef data, ZtStringRef key,
                         ZtStringRef passphrase, ZtDataRef& r_result, ZtStringRef& r_error,
                         bool& r_memory_failure);

// The library's ciphers whose names begin with a lower-case letter, one a line ("name,bits", or the
// name alone), in the library's sorted order; without the library an empty list and its error text
// in `r_error` (null otherwise). False only when memory runs out.
bool ZtSecurityListCipherNames(ZtStringRef& r_list, ZtStringRef& r_error);

// Every window message may feed the library's random pool; this build's mode never asks for it.
void ZtSecurityFeedRandomEvent(uint32_t message, uintptr_t wparam, intptr_t lparam);

// Test hook: the files the two halves load from (null restores the library's own names). The
// library is unbound first.
void ZtSecuritySetLibraryFiles(const char* crypto_file, const char* ssl_file);
