// The CRC-32 of zip entries, as zlib's crc32 computes it, folded 64 bytes at a time with carry-less
// multiplication where the processor has it (several times zlib's speed), else zlib's own.
#pragma once

#include <cstddef>
#include <cstdint>

// The running CRC-32 `crc` continued over the bytes.
uint32_t ZtPayloadCrc32(uint32_t crc, const uint8_t* bytes, size_t count);
