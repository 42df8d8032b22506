// Streams: foundation values through which bytes are read or written in sequence (memory buffers,
// the standard streams, files), with big-endian typed reads and writes and a small tagged value
// format on top.
//
// Every operation returns true for success. The typed functions throw no error of their own: they
// return false when the stream lacks the operation or the operation fails, and the operation may have
// left an error pending (the standard and file streams do; memory streams do not).
#pragma once

#include <cstddef>
#include <cstdint>

#include "zt_value.h"

// The operations a stream implementation supplies. `destroy` must be present; every other entry may
// be null, and a stream is readable, writable, markable or seekable when it has read, write, mark or
// seek. Counts are byte counts; positions are absolute byte offsets.
struct ZtStreamCallbacks
{
    // Ends the implementation's own state (the bytes after the table pointer).
    void (*destroy)(ZtStreamRef stream);
    bool (*is_finished)(ZtStreamRef stream, bool& r_finished);
    bool (*get_available_for_read)(ZtStreamRef stream, size_t& r_count);
    // Reads exactly `count` bytes, or fails.
    bool (*read)(ZtStreamRef stream, void* r_buffer, size_t count);
    bool (*get_available_for_write)(ZtStreamRef stream, size_t& r_count);
    // Writes exactly `count` bytes, or fails.
    bool (*write)(ZtStreamRef stream, const void* buffer, size_t count);
    bool (*skip)(ZtStreamRef stream, size_t count);
    // Remembers the position (`limit` is a hint of how far the reader may go before reset).
    bool (*mark)(ZtStreamRef stream, size_t limit);
    bool (*reset)(ZtStreamRef stream);
    bool (*tell)(ZtStreamRef stream, uint64_t& r_position);
    bool (*seek)(ZtStreamRef stream, uint64_t position);
};

// The named custom type "tarvenix.lang.Stream", made by the library's start-up; borrowed.
ZT_EXPORT ZtTypeInfoRef kZtStreamTypeInfo;
ZT_EXPORT ZtTypeInfoRef ZtStreamTypeInfo(void);

// A new stream using `callbacks` (which must outlive it) with `extra_bytes` zero-filled bytes of the
// implementation's own, reached through ZtStreamGetExtraBytesPtr. The caller releases `r_stream`.
// Streams are shared, never duplicated: copying one retains it, and equality is identity.
ZT_EXPORT bool ZtStreamCreate(const ZtStreamCallbacks* callbacks, size_t extra_bytes, ZtStreamRef& r_stream);
ZT_EXPORT const ZtStreamCallbacks* ZtStreamGetCallbacks(ZtStreamRef stream);

ZT_EXPORT bool ZtStreamIsReadable(ZtStreamRef stream);
ZT_EXPORT bool ZtStreamIsWritable(ZtStreamRef stream);
ZT_EXPORT bool ZtStreamIsMarkable(ZtStreamRef stream);
ZT_EXPORT bool ZtStreamIsSeekable(ZtStreamRef stream);

// Each calls the stream's operation; false when it has none.
ZT_EXPORT bool ZtStreamGetAvailableForRead(ZtStreamRef stream, size_t& r_count);
ZT_EXPORT bool ZtStreamRead(ZtStreamRef stream, void* r_buffer, size_t count);
ZT_EXPORT bool ZtStreamGetAvailableForWrite(ZtStreamRef stream, size_t& r_count);
ZT_EXPORT bool ZtStreamWrite(ZtStreamRef stream, const void* buffer, size_t count);
ZT_EXPORT bool ZtStreamMark(ZtStreamRef stream, size_t limit);
ZT_EXPORT bool ZtStreamReset(ZtStreamRef stream);
ZT_EXPORT bool ZtStreamTell(ZtStreamRef stream, uint64_t& r_position);
ZT_EXPORT bool ZtStreamSeek(ZtStreamRef stream, uint64_t position);
// The skip operation; without one, tell and seek to the position plus `count`; otherwise false.
ZT_EXPORT bool ZtStreamSkip(ZtStreamRef stream, size_t count);

// Fixed-width reads and writes; every multi-byte form is big-endian, doubles as IEEE bits.
ZT_EXPORT bool ZtStreamReadUInt8(ZtStreamRef stream, uint8_t& r_value);
ZT_EXPORT bool ZtStreamReadInt8(ZtStreamRef stream, int8_t& r_value);
ZT_EXPORT bool ZtStreamReadUInt16(ZtStreamRef stream, uint16_t& r_value);
ZT_EXPORT bool ZtStreamReadInt16(ZtStreamRef stream, int16_t& r_value);
ZT_EXPORT bool ZtStreamReadUInt32(ZtStreamRef stream, uint32_t& r_value);
ZT_EXPORT bool ZtStreamReadInt32(ZtStreamRef stream, int32_t& r_value);
ZT_EXPORT bool ZtStreamReadUInt64(ZtStreamRef stream, uint64_t& r_value);
ZT_EXPORT bool ZtStreamReadInt64(ZtStreamRef stream, int64_t& r_value);
ZT_EXPORT bool ZtStreamReadDouble(ZtStreamRef stream, double& r_value);
ZT_EXPORT bool ZtStreamWriteUInt8(ZtStreamRef stream, uint8_t value);
ZT_EXPORT bool ZtStreamWriteInt8(ZtStreamRef stream, int8_t value);
ZT_EXPORT bool ZtStreamWriteUInt16(ZtStreamRef stream, uint16_t value);
ZT_EXPORT bool ZtStreamWriteInt16(ZtStreamRef stream, int16_t value);
ZT_EXPORT bool ZtStreamWriteUInt32(ZtStreamRef stream, uint32_t value);
ZT_EXPORT bool ZtStreamWriteInt32(ZtStreamRef stream, int32_t value);
ZT_EXPORT bool ZtStreamWriteUInt64(ZtStreamRef stream, uint64_t value);
ZT_EXPORT bool ZtStreamWriteInt64(ZtStreamRef stream, int64_t value);
ZT_EXPORT bool ZtStreamWriteDouble(ZtStreamRef stream, double value);

// Value layouts; each hands the caller a new reference to release.
// A boolean: one byte, non-zero for true.
ZT_EXPORT bool ZtStreamReadBoolean(ZtStreamRef stream, ZtBooleanRef& r_value);
// A number: a flag byte, then an 8-byte double when it is non-zero, else a 4-byte signed integer.
ZT_EXPORT bool ZtStreamReadNumber(ZtStreamRef stream, ZtNumberRef& r_value);
// A string: a 4-byte length, then that many bytes of native (Windows-1252) text. A length beyond
// what the stream holds fails without allocating for it.
ZT_EXPORT bool ZtStreamReadString(ZtStreamRef stream, ZtStringRef& r_value);
// A name: laid out as a string.
ZT_EXPORT bool ZtStreamReadName(ZtStreamRef stream, ZtNameRef& r_value);
// A set: a 4-byte count of 32-bit words, then the words as they lie in memory (the host's byte
// order). A count beyond what the stream holds fails without allocating for it.
ZT_EXPORT bool ZtStreamReadSet(ZtStreamRef stream, ZtSetRef& r_value);
// An array: a 4-byte entry count, then per entry a key (string layout, made a name) and a tagged
// value. Any failing entry fails the whole read.
ZT_EXPORT bool ZtStreamReadArray(ZtStreamRef stream, ZtArrayRef& r_value);
// A tagged value: one tag byte, 0 null, 1 true, 2 false, 3 a 4-byte signed integer number, 4 a
// string, 5 a name, 6 a set; any other tag fails.
ZT_EXPORT bool ZtStreamReadValue(ZtStreamRef stream, ZtValueRef& r_value);

// A readable, markable and seekable stream over the caller's `length` bytes, which must outlive it.
// Reads and skips past the end fail without an error and leave the position unchanged; seeking
// beyond the end fails likewise. The caller releases `r_stream`.
ZT_EXPORT bool ZtMemoryInputStreamCreate(const void* buffer, size_t length, ZtStreamRef& r_stream);
// A write-only stream into a growing buffer. The caller releases `r_stream`.
ZT_EXPORT bool ZtMemoryOutputStreamCreate(ZtStreamRef& r_stream);
// Hands the bytes written so far to the caller, who frees `r_buffer` with the C library's free (null
// when nothing was written); the stream starts a new buffer with its next write.
ZT_EXPORT bool ZtMemoryOutputStreamFinish(ZtStreamRef stream, void*& r_buffer, size_t& r_length);
