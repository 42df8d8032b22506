// The byte-level primitives under every stack-file reader and writer: integers in the file's byte
// order, colours, doubles, length-prefixed bytes, compact lengths, strings in their versioned
// forms, tagged foundation values, Mac Roman translation, and a few functions of the engine's input
// and output layer (line reading, the rest of a stream, file encodings).
//
// Every function answers an IO status: 0 success, 2 failure (short read, failed write, missing
// handle, memory running out, a length or count the data cannot hold), 3 the end of the data where a
// lower layer reports it. Nothing is buffered here: each primitive reads or writes the handle.
// Readers free what they made for a failed item and leave the destination alone; writers do not roll
// back bytes already written, except that a value the format cannot hold writes nothing at all.
//
// Byte order: the 16- and 32-bit integers and colours are swapped while g_ioByteSwap is set (start-up
// sets it, so files hold big-endian data); doubles move in host order and raw words never swap.
#pragma once

#include <cstdint>

#include "engine/core/colour.h"
#include "foundation/include/zt_foundation.h"

class ZtSystemFileHandle;

enum ZtIOStatus : uint32_t
{
    kZtIOStatusOk = 0,
    kZtIOStatusError = 2,
    kZtIOStatusEnd = 3,
};

// Tagged values nested deeper than this (arrays and lists inside arrays and lists) are neither
// written nor read: both fail with 2, so that a short run of nested tags in a file cannot exhaust
// the stack of the fibre that reads it.
constexpr uint32_t kZtIOValueMaximumDepth = 64;

// The largest value a compact length can carry (15 bits in the first word, 16 in the second).
constexpr uint32_t kZtIOCompactLengthMaximum = 0x7FFFFFFF;

// Whether the handle can still hold `count` bytes after its position; a handle that cannot tell its
// size (a pipe) answers true, and its reads fail when the bytes are missing. Readers check every
// length and count taken from the data with it before they allocate.
// A big-endian value read as it lay in memory, put in host order in place while g_ioByteSwap is
// set (the host is little-endian); answers the value. The sound importers clear the flag for the
// little-endian headers of WAVE files.
uint16_t ZtByteOrderSwap16InPlace(uint16_t& x_value);
uint32_t ZtByteOrderSwap32InPlace(uint32_t& x_value);

bool ZtIOHasBytesLeft(ZtSystemFileHandle* handle, uint64_t count);

// ---- Raw transfer, through the mode's stack-byte hooks.

// Reads exactly `size` bytes: 0, or 2 on a short read.
uint32_t ZtIORead(void* buffer, uint64_t size, ZtSystemFileHandle* handle);
// Writes size × count bytes.
uint32_t ZtIOWrite(const void* buffer, uint64_t size, uint64_t count, ZtSystemFileHandle* handle);
// Four bytes as they are, never swapped.
uint32_t ZtIOReadRaw32(uint32_t* r_value, ZtSystemFileHandle* handle);
uint32_t ZtIOWriteRaw32(uint32_t value, ZtSystemFileHandle* handle);

// ---- Integers. The readers swap only after a successful read.

uint32_t ZtIOReadUInt8(uint8_t* r_value, ZtSystemFileHandle* handle);
uint32_t ZtIOReadInt8(int8_t* r_value, ZtSystemFileHandle* handle);
uint32_t ZtIOReadUInt16(uint16_t* r_value, ZtSystemFileHandle* handle);
uint32_t ZtIOReadInt16(int16_t* r_value, ZtSystemFileHandle* handle);
uint32_t ZtIOReadUInt32(uint32_t* r_value, ZtSystemFileHandle* handle);
uint32_t ZtIOReadInt32(int32_t* r_value, ZtSystemFileHandle* handle);
uint32_t ZtIOWriteUInt8(uint8_t value, ZtSystemFileHandle* handle);
uint32_t ZtIOWriteInt8(int8_t value, ZtSystemFileHandle* handle);
uint32_t ZtIOWriteUInt16(uint16_t value, ZtSystemFileHandle* handle);
uint32_t ZtIOWriteInt16(int16_t value, ZtSystemFileHandle* handle);
uint32_t ZtIOWriteUInt32(uint32_t value, ZtSystemFileHandle* handle);
uint32_t ZtIOWriteInt32(int32_t value, ZtSystemFileHandle* handle);

// The eight bytes of a double in host order, never swapped.
uint32_t ZtIOReadFloat64(double* r_value, ZtSystemFileHandle* handle);
uint32_t ZtIOWriteFloat64(double value, ZtSystemFileHandle* handle);

// Red, green and blue as three 16-bit words, each swapped by the flag.
uint32_t ZtIOReadColor(ZtColor* r_color, ZtSystemFileHandle* handle);
uint32_t ZtIOWriteColor(const ZtColor& color, ZtSystemFileHandle* handle);

// ---- Length-prefixed bytes. `width` is the size of the prefix: 1, 2 or 4; any other width writes
// nothing and reads an empty run, both with success. `terminated` adds a zero byte that the prefix
// counts; the prefix is 0 for an empty run (no terminator then), clamped to 255 (width 1) and 65535
// (width 2) so that longer runs are cut; width 4 is not clamped, and a run whose prefix would not fit
// 32 bits fails with 2 and writes nothing.

uint32_t ZtIOWriteBytesWithLength(const void* bytes, uint32_t length, ZtSystemFileHandle* handle,
                                  uint32_t width, bool terminated);
// The inverse: `r_bytes` is a new ZtMemoryAllocate block of `r_length` bytes (the length without the
// terminator) always followed by a zero byte, whatever byte the file holds in the terminator's place,
// so that callers may treat it as a C string; null with length 0 for an empty run. With `translate`
// and g_ioStackFromMac the bytes are converted from Mac Roman. A prefix larger than the bytes left in
// the handle fails with 2 before anything is allocated. The caller frees the block with
// ZtMemoryDeallocate.
uint32_t ZtIOReadBytesWithLength(char*& r_bytes, uint32_t& r_length, ZtSystemFileHandle* handle,
                                 uint32_t width, bool terminated, bool translate);

// A zero-terminated native string in the terminated framing of the given width: `text` may be null
// (written as the empty run). The readers give a new block (null for the empty string) the caller frees
// with ZtMemoryDeallocate; ZtIOReadCString translates Mac Roman, the raw form does not.
uint32_t ZtIOWriteCString(const char* text, ZtSystemFileHandle* handle, uint32_t width);
uint32_t ZtIOReadCString(char*& r_text, ZtSystemFileHandle* handle, uint32_t width);
uint32_t ZtIOReadCStringRaw(char*& r_text, ZtSystemFileHandle* handle, uint32_t width);

// ---- Compact lengths: one 16-bit word below 0x4000; from there two words, the first with bit 15
// set and the low 15 bits, the second the value shifted right by 15. The reader accepts one word up to
// 0x7FFF. Values above kZtIOCompactLengthMaximum cannot be written (2, nothing written).

uint32_t ZtIOReadCompactLength(uint32_t* r_value, ZtSystemFileHandle* handle);
uint32_t ZtIOWriteCompactLength(uint32_t value, ZtSystemFileHandle* handle);

// ---- Strings and names. The readers hand the caller a new reference. A name is written as its
// string and read back as the interned name.

// Native bytes, or UTF-16 big-endian when `unicode` is set, in the terminated framing of `width`.
uint32_t ZtIOReadStringNativeOrUTF16(ZtStringRef& r_string, ZtSystemFileHandle* handle, bool unicode,
                                     uint32_t width);
uint32_t ZtIOWriteStringNativeOrUTF16(ZtStringRef string, ZtSystemFileHandle* handle, bool unicode,
                                      uint32_t width);
uint32_t ZtIOReadNameNativeOrUTF16(ZtNameRef& r_name, ZtSystemFileHandle* handle, bool unicode,
                                   uint32_t width);
uint32_t ZtIOWriteNameNativeOrUTF16(ZtNameRef name, ZtSystemFileHandle* handle, bool unicode, uint32_t width);
// With `utf8`: a compact length and the UTF-8 bytes, no terminator, no width (a length larger than
// the bytes left in the handle fails with 2 before anything is allocated). Without: the native C
// string of `width` (translated on reading).
uint32_t ZtIOReadStringVersioned(ZtStringRef& r_string, ZtSystemFileHandle* handle, bool utf8,
                                 uint32_t width);
uint32_t ZtIOWriteStringVersioned(ZtStringRef string, ZtSystemFileHandle* handle, bool utf8, uint32_t width);
uint32_t ZtIOReadNameVersioned(ZtNameRef& r_name, ZtSystemFileHandle* handle, bool utf8, uint32_t width);
uint32_t ZtIOWriteNameVersioned(ZtNameRef name, ZtSystemFileHandle* handle, bool utf8, uint32_t width);
// UTF-8 bytes in the terminated framing of `width`; the reader keeps the bytes before the first zero.
uint32_t ZtIOReadUTF8CString(ZtStringRef& r_string, ZtSystemFileHandle* handle, uint32_t width);
uint32_t ZtIOWriteUTF8CString(ZtStringRef string, ZtSystemFileHandle* handle, uint32_t width);

// ---- Tagged values: one tag byte and a payload, for null, booleans, numbers, names, strings, data,
// arrays and proper lists (strings, names and keys always in the UTF-8 versioned form). Any other kind
// of value, anywhere inside the value, fails with 2 before anything is written. The reader gives the
// caller a new reference; counts larger than the bytes left in the handle fail with 2 before anything
// is allocated, and so does nesting deeper than kZtIOValueMaximumDepth.

uint32_t ZtIOWriteValue(ZtValueRef value, ZtSystemFileHandle* handle);
uint32_t ZtIOReadValue(ZtValueRef& r_value, ZtSystemFileHandle* handle);

// ---- The rest of the unit.

// Reads a line of at most `x_count` - 1 bytes into `buffer` (`x_count` bytes of room): the bytes read
// (up to `x_count`, fewer at the end of the file) are cut at the first line feed after any leading
// line feeds, which stay part of the line, the handle is moved back to stand just after that line
// feed, and a zero ends the line. Only a buffer filled to its capacity loses its last byte to the
// zero, so a final line without a line feed keeps all its characters. `x_count` becomes the line's
// length.
uint32_t ZtIOReadLine(char* buffer, uint32_t& x_count, ZtSystemFileHandle* handle);
// The bytes from the position to the end of the file as a new data value: 0, or 2 when the read (or
// the data) fails.
uint32_t ZtIOReadRemainingData(ZtSystemFileHandle* handle, ZtDataRef& r_data);
// The string encoding that decodes an open file's encoding code: UTF-8 and the UTF-16 and UTF-32
// forms map to their twins, everything else to native.
ZtStringEncoding ZtIOFileEncodingToStringEncoding(uint32_t file_encoding);
// Translates bytes in place between the native set (Windows-1252) and Mac Roman.
void ZtIONativeToMacRoman(char* bytes, uint32_t length);
void ZtIOMacRomanToNative(char* bytes, uint32_t length);
