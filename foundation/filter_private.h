// The byte-level cores of the data filters (Base64, gzip), which the exported functions over data
// wrap. Byte results are ZtMemory blocks the caller deallocates.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/include/zt_value.h"

// Base64 with the standard alphabet and "=" padding, a line feed after every 72 characters (also
// after the last group when it completes a line); a native string.
bool ZtFiltersBase64EncodeBytes(const uint8_t* bytes, size_t count, ZtStringRef& r_string);
// Groups of four alphabet characters; other characters are skipped; "=", a zero character or the
// end of the text pads the group, and decoding stops after the first padded group.
bool ZtFiltersBase64DecodeBytes(ZtStringRef string, uint8_t*& r_bytes, size_t& r_count);

// A gzip member: the header 1F 8B 08 00 00 00 00 00 00 03, raw deflate at the default level, the
// CRC-32 and length of the input little-endian.
bool ZtFiltersCompressBytes(const uint8_t* bytes, size_t count, uint8_t*& r_bytes, size_t& r_count);
// True when the bytes are more than 9 and start with 1F 8B 08 and a flag byte below 32.
bool ZtFiltersIsCompressedBytes(const uint8_t* bytes, size_t count);
// The contents of one complete gzip member: the header's optional fields must lie within the data
// (and its header CRC, when present, must match), the deflate stream must end just before the
// 8-byte trailer, and the trailer's CRC-32 and length must match what was produced. Anything else
// fails with the generic error; no more is allocated than the compressed bytes can produce.
bool ZtFiltersDecompressBytes(const uint8_t* bytes, size_t count, uint8_t*& r_bytes, size_t& r_count);
