// Script-only stack files: a stack kept as a UTF-8 text file that holds only its name and its script,
// and the plain script files that run as the engine's first stack.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/include/zt_foundation.h"

// Decodes the bytes of a text file by its byte order mark: UTF-8 and UTF-16 (either order) skip
// their mark; anything else, a UTF-32 mark included, is native text from the first byte. An odd
// last byte of UTF-16 text is dropped. Line endings become single line feeds. False when memory
// runs out; the caller releases `r_text`.
bool ZtScriptOnlyStackDecode(const uint8_t* bytes, size_t length, ZtStringRef& r_text);

// Reads the header line of decoded text: the word script, a quoted name, then the end of the line
// or of the text. True with the name (the caller releases it) and the offset where the script
// begins (after the first line feed; the text's length without one). False when the text is no
// script-only stack.
bool ZtScriptOnlyStackParseHeader(ZtStringRef text, ZtStringRef& r_name, uint32_t& r_script_start);

// The bytes a script-only stack file holds for the name and script: the UTF-8 mark, the header
// line and the script with single line feeds. The caller frees `r_bytes` (ZtMemoryDeallocate).
bool ZtScriptOnlyStackFormat(ZtStringRef name, ZtStringRef script, uint8_t*& r_bytes, size_t& r_count);
