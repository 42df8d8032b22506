// Object streams: a buffered writer and a reader over a file handle, with big-endian integers and
// doubles and the tag words that frame the extension blocks of object records. The reader serves
// one block of a known length and never reads past it, so a block cannot overrun the rest of a file.
//
// Statuses are those of the stack-file primitives: 0, 2 failure, 3 the end of the block.
#pragma once

#include <cstdint>

#include "engine/core/colour.h"
#include "foundation/include/zt_foundation.h"

class ZtObject;
class ZtSystemFileHandle;
constexpr uint32_t kZtObjectStreamBufferSize = 16384;

class ZtObjectOutputStream
{
public:
    // Allocates the buffer; IsValid tells whether that succeeded. `handle` is not owned.
    explicit ZtObjectOutputStream(ZtSystemFileHandle* handle);
    // Frees the buffer without flushing: the owner flushes first.
    virtual ~ZtObjectOutputStream();
    ZtObjectOutputStream(const ZtObjectOutputStream&) = delete;
    ZtObjectOutputStream& operator=(const ZtObjectOutputStream&) = delete;

    bool IsValid() const { return m_buffer != nullptr; }
    // Writes the buffered bytes to the handle and empties the buffer.
    virtual uint32_t Flush();

    uint32_t Write(const void* bytes, uint32_t count);
    uint32_t WriteUInt8(uint8_t value);
    uint32_t WriteUInt16(uint16_t value);
    uint32_t WriteUInt32(uint32_t value);
    uint32_t WriteInt32(int32_t value);
    uint32_t WriteFloat64(double value);
    uint32_t WriteColor(const ZtColor& color);
    // With `utf8`: a 32-bit byte count and the UTF-8 bytes; without: the native bytes and a zero.
    // A null string writes the empty form.
    uint32_t WriteString(ZtStringRef string, bool utf8);
    uint32_t WriteName(ZtNameRef name, bool utf8);
    // The short form (one word) when the flags fit 8 bits and the length 23; otherwise the long form
    // (two words), which carries 32 bits of flags and 31 of length. A length of 2^31 or more fails.
    uint32_t WriteTag(uint32_t flags, uint32_t length);

    // The bytes WriteString writes: native, the character count plus 1; UTF-8, the UTF-8 byte count
    // plus 4.
    static uint32_t MeasureString(ZtStringRef string, bool utf8);

private:
    ZtSystemFileHandle* m_handle;
    uint8_t* m_buffer = nullptr;
    uint32_t m_fill = 0;
};

class ZtObjectInputStream
{
public:
    // A reader of the `length` bytes of a block that starts at the handle's position. The buffer is
    // allocated by the first refill, so an empty block costs nothing.
    ZtObjectInputStream(ZtSystemFileHandle* handle, uint32_t length);
    virtual ~ZtObjectInputStream();
    ZtObjectInputStream(const ZtObjectInputStream&) = delete;
    ZtObjectInputStream& operator=(const ZtObjectInputStream&) = delete;

    // Moves the unread bytes to the front and reads more of the block: 3 when none is left in the
    // handle, 2 when the buffer cannot be made or the handle fails.
    virtual uint32_t Refill();

    // Delivers `count` bytes into `destination`, or skips them when it is null.
    uint32_t Read(void* destination, uint32_t count);
    // The bytes of the block not yet delivered (buffered or still in the handle).
    uint64_t GetBytesLeft() const { return uint64_t(m_fill - m_position) + m_remaining; }

    void Mark() { m_mark = int64_t(m_position); }
    // Skips to the end of a block of `length` bytes that began at the mark; 2 when the reader is
    // already past it.
    uint32_t SkipPastMark(uint32_t length);
    // Skips whatever the block still holds in the handle.
    uint32_t SkipRemaining();

    uint32_t ReadUInt8(uint8_t& r_value);
    uint32_t ReadInt8(int8_t& r_value);
    uint32_t ReadUInt16(uint16_t& r_value);
    uint32_t ReadInt16(int16_t& r_value);
    uint32_t ReadUInt32(uint32_t& r_value);
    uint32_t ReadInt32(int32_t& r_value);
    uint32_t ReadFloat64(double& r_value);
    uint32_t ReadColor(ZtColor& r_color);
    // The forms of WriteString; the caller releases the result. A UTF-8 count larger than the block
    // holds fails with 2 before anything is allocated; a native string the block ends inside fails
    // with the end status.
    uint32_t ReadString(ZtStringRef& r_string, bool utf8);
    // The native form, converted from Mac Roman while g_ioStackFromMac is set.
    uint32_t ReadStringTranslated(ZtStringRef& r_string);
    uint32_t ReadName(ZtNameRef& r_name, bool utf8);
    // The flags, the length and the tag's own size (4 or 8).
    uint32_t ReadTag(uint32_t& r_flags, uint32_t& r_length, uint32_t& r_tag_size);

private:
    // The native form's bytes up to its zero, in a new block the caller frees.
    uint32_t ReadNativeBytes(char*& r_bytes, uint32_t& r_length);

    ZtSystemFileHandle* m_handle;
    int64_t m_mark = 0;
    uint8_t* m_buffer = nullptr;
    uint32_t m_position = 0;
    uint32_t m_fill = 0;
    uint32_t m_remaining;
};
