// Object input and output streams.

#include "engine/objects/io/object_stream.h"

#include <cstring>

#include "engine/core/globals.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/system/file_handle.h"

namespace {

// A length below 2^23 fits above the 8 flag bits of one tag word and leaves bit 31 clear, which is
// how ReadTag recognises the short form.
constexpr uint32_t kShortTagLengthLimit = 1u << 23;
// The long form has 23 length bits in its first word and 8 in its second, 31 in all, so 2^31 is
// the first length it cannot hold.
constexpr uint32_t kTagLengthLimit = 1u << 31;

void PutBigEndian16(uint8_t* bytes, uint16_t value)
{
    bytes[0] = uint8_t(value >> 8);
    bytes[1] = uint8_t(value);
}

// The shift runs 24, 16, 8, 0, so 0x01020304 becomes 01 02 03 04 whatever the byte order of the
// machine.
void PutBigEndian32(uint8_t* bytes, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        bytes[i] = uint8_t(value >> (24 - 8 * i));
}

uint32_t GetBigEndian32(const uint8_t* bytes)
{
    // Each byte is widened before its shift: a byte of 0x80 or more moved up 24 places would not
    // fit a signed int.
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
}

// A failure leaves no foundation error pending: the IO status reports it.
uint32_t Settle(uint32_t status)
{
    // The catch runs for failing statuses alone, so a success leaves the error state as it found
    // it.
    ZtErrorRef error;
    if (status != kZtIOStatusOk && ZtErrorCatch(error)) ZtValueRelease(error);
    return status;
}

} // namespace

// ---- Output.

ZtObjectOutputStream::ZtObjectOutputStream(ZtSystemFileHandle* handle) : m_handle(handle)
{
    void* buffer;
    // A failed allocation leaves m_buffer null, and from then on both Write and Flush return the
    // error status.
    if (ZtMemoryAllocate(kZtObjectStreamBufferSize, buffer)) m_buffer = static_cast<uint8_t*>(buffer);
}

ZtObjectOutputStream::~ZtObjectOutputStream()
{
    if (m_buffer != nullptr) ZtMemoryDeallocate(m_buffer);
}

// The buffer counts as empty after the attempt even when the handle refused the bytes, so a later
// Flush does not repeat them. The failure shows in this one status, which callers therefore have
// to pass on.
uint32_t ZtObjectOutputStream::Flush()
{
    if (m_buffer == nullptr) return kZtIOStatusError;
    if (m_fill == 0) return kZtIOStatusOk;
    uint32_t status = ZtFileWrite(m_buffer, 1, m_fill, m_handle);
    m_fill = 0;
    return status == kZtFileStatusOk ? kZtIOStatusOk : kZtIOStatusError;
}

// Copies in pieces and flushes when the buffer is full and more bytes are waiting, so bytes that
// exactly fill it stay until the next write or Flush. With 16380 bytes held, a write of 10 copies
// 4, flushes 16384 and buffers the last 6.
uint32_t ZtObjectOutputStream::Write(const void* bytes, uint32_t count)
{
    if (m_buffer == nullptr || (bytes == nullptr && count != 0)) return kZtIOStatusError;
    const uint8_t* at = static_cast<const uint8_t*>(bytes);
    while (count > 0) {
        if (m_fill == kZtObjectStreamBufferSize) {
            uint32_t status = Flush();
            if (status != kZtIOStatusOk) return status;
        }
        uint32_t piece = kZtObjectStreamBufferSize - m_fill;
        if (piece > count) piece = count;
        memcpy(m_buffer + m_fill, at, piece);
        m_fill += piece;
        at += piece;
        count -= piece;
    }
    return kZtIOStatusOk;
}

uint32_t ZtObjectOutputStream::WriteUInt8(uint8_t value)
{
    return Write(&value, 1);
}

uint32_t ZtObjectOutputStream::WriteUInt16(uint16_t value)
{
    uint8_t bytes[2];
    PutBigEndian16(bytes, value);
    return Write(bytes, 2);
}

uint32_t ZtObjectOutputStream::WriteUInt32(uint32_t value)
{
    uint8_t bytes[4];
    PutBigEndian32(bytes, value);
    return Write(bytes, 4);
}

uint32_t ZtObjectOutputStream::WriteInt32(int32_t value)
{
    return WriteUInt32(uint32_t(value));
}

uint32_t ZtObjectOutputStream::WriteFloat64(double value)
{
    uint64_t bits;
    // The copy takes the bit pattern unchanged, and the loop sends it from the top byte down: 1.0
    // becomes 3F F0 and six zero bytes.
    memcpy(&bits, &value, 8);
    uint8_t bytes[8];
    for (int i = 0; i < 8; i++)
        bytes[i] = uint8_t(bits >> (56 - 8 * i));
    return Write(bytes, 8);
}

uint32_t ZtObjectOutputStream::WriteColor(const ZtColor& color)
{
    uint8_t bytes[6];
    PutBigEndian16(bytes, color.red);
    PutBigEndian16(bytes + 2, color.green);
    PutBigEndian16(bytes + 4, color.blue);
    return Write(bytes, 6);
}

// The text is converted before anything is written, because the UTF-8 form opens with a byte count
// that is not the character count: a single U+00E9 gives 00 00 00 02 C3 A9. A conversion failure
// thus leaves the stream untouched.
uint32_t ZtObjectOutputStream::WriteString(ZtStringRef string, bool utf8)
{
    if (string == nullptr) string = kZtEmptyString;
    uint8_t* bytes;
    uint32_t count;
    if (!ZtStringConvertToBytes(string, utf8 ? kZtStringEncodingUTF8 : kZtStringEncodingNative, false, bytes,
                                count))
        return Settle(kZtIOStatusError);
    uint32_t status = utf8 ? WriteUInt32(count) : kZtIOStatusOk;
    if (status == kZtIOStatusOk) status = Write(bytes, count);
    if (status == kZtIOStatusOk && !utf8) status = WriteUInt8(0);
    ZtMemoryDeallocate(bytes);
    return status;
}

uint32_t ZtObjectOutputStream::WriteName(ZtNameRef name, bool utf8)
{
    // A null name becomes a null string, which WriteString turns into the empty form.
    return WriteString(name != nullptr ? ZtNameGetString(name) : nullptr, utf8);
}

// Packs both numbers so that ReadTag can tell the forms apart by bit 31 of the first word. Flags 3
// with length 5 give 0x00000503. Flags 0x123 with length 5 need the long form: 0x80000523, then
// 0x00000001.
uint32_t ZtObjectOutputStream::WriteTag(uint32_t flags, uint32_t length)
{
    if (length >= kTagLengthLimit) return kZtIOStatusError;
    if (flags < 256 && length < kShortTagLengthLimit) return WriteUInt32((length << 8) | flags);
    uint32_t first = 0x80000000u | ((length & 0x7FFFFF) << 8) | (flags & 0xFF);
    // The top byte holds length bits 23 to 30 and the rest holds flag bits 8 to 31, so a length of
    // 2^23 with flags 1 gives 0x80000001, 0x01000000.
    uint32_t second = (((length >> 23) & 0xFF) << 24) | (flags >> 8);
    uint32_t status = WriteUInt32(first);
    return status != kZtIOStatusOk ? status : WriteUInt32(second);
}

// Has to stay in step with WriteString, since a caller that frames a block by measured lengths
// depends on both agreeing. The UTF-8 case does the whole conversion just to count, so it costs as
// much as converting for a write.
uint32_t ZtObjectOutputStream::MeasureString(ZtStringRef string, bool utf8)
{
    if (string == nullptr) string = kZtEmptyString;
    if (!utf8) return ZtStringGetLength(string) + 1;
    uint8_t* bytes;
    uint32_t count;
    if (!ZtStringConvertToBytes(string, kZtStringEncodingUTF8, false, bytes, count)) return 4;
    ZtMemoryDeallocate(bytes);
    return count + 4;
}

// ---- Input.

ZtObjectInputStream::ZtObjectInputStream(ZtSystemFileHandle* handle, uint32_t length)
    : m_handle(handle), m_remaining(length)
{}

ZtObjectInputStream::~ZtObjectInputStream()
{
    if (m_buffer != nullptr) ZtMemoryDeallocate(m_buffer);
}

// Gives room by sliding unread bytes down, then reads as much of the block as the buffer can take.
// The end status means that the handle part is used up; bytes still in the buffer remain readable.
uint32_t ZtObjectInputStream::Refill()
{
    if (m_remaining == 0) return kZtIOStatusEnd;
    if (m_buffer == nullptr) {
        void* buffer;
        if (!ZtMemoryAllocate(kZtObjectStreamBufferSize, buffer)) return Settle(kZtIOStatusError);
        m_buffer = static_cast<uint8_t*>(buffer);
    }
    uint32_t unread = m_fill - m_position;
    if (unread > 0 && m_position > 0) memmove(m_buffer, m_buffer + m_position, unread);
    m_fill = unread;
    // The mark is an offset into the buffer, so it shifts with the data and goes negative once the
    // marked byte has been dropped. A mark at 16000 with the position at 16384 becomes -384, still
    // the right distance from the new position 0.
    m_mark -= m_position;
    m_position = 0;
    uint32_t piece = kZtObjectStreamBufferSize - m_fill;
    if (piece > m_remaining) piece = m_remaining;
    // A buffer full of unread bytes has no room, which counts as success with nothing added.
    if (piece == 0) return kZtIOStatusOk;
    if (ZtFileReadExact(m_buffer + m_fill, piece, m_handle) != kZtFileStatusOk) return kZtIOStatusError;
    // Both counters move after the read has succeeded, so GetBytesLeft does not count bytes that
    // failed to arrive as buffered.
    m_fill += piece;
    m_remaining -= piece;
    return kZtIOStatusOk;
}

// Refills when the buffer is empty and hands over what is there, piece by piece. A failure part
// way leaves the earlier pieces consumed and already copied.
uint32_t ZtObjectInputStream::Read(void* destination, uint32_t count)
{
    uint8_t* at = static_cast<uint8_t*>(destination);
    while (count > 0) {
        if (m_position == m_fill) {
            uint32_t status = Refill();
            if (status != kZtIOStatusOk) return status;
        }
        uint32_t piece = m_fill - m_position;
        if (piece > count) piece = count;
        if (at != nullptr) {
            memcpy(at, m_buffer + m_position, piece);
            at += piece;
        }
        m_position += piece;
        count -= piece;
    }
    return kZtIOStatusOk;
}

uint32_t ZtObjectInputStream::SkipPastMark(uint32_t length)
{
    // Signed 64-bit arithmetic is needed because the mark may be negative. With the mark at -384,
    // a length of 1000 and the position at 0, 616 bytes are left to skip.
    int64_t distance = m_mark + int64_t(length) - int64_t(m_position);
    if (distance < 0) return kZtIOStatusError;
    if (distance > int64_t(UINT32_MAX)) return kZtIOStatusEnd;
    return Read(nullptr, uint32_t(distance));
}

// Seeks the handle to the end of the block without reading. Bytes already in the buffer are not
// dropped, and with m_remaining at zero a later Refill reports the end.
uint32_t ZtObjectInputStream::SkipRemaining()
{
    if (m_remaining == 0) return kZtIOStatusOk;
    if (ZtFileSeekFromCurrent(m_handle, m_remaining) != kZtFileStatusOk) return kZtIOStatusError;
    m_remaining = 0;
    return kZtIOStatusOk;
}

uint32_t ZtObjectInputStream::ReadUInt8(uint8_t& r_value)
{
    return Read(&r_value, 1);
}

uint32_t ZtObjectInputStream::ReadInt8(int8_t& r_value)
{
    return Read(&r_value, 1);
}

uint32_t ZtObjectInputStream::ReadUInt16(uint16_t& r_value)
{
    uint8_t bytes[2];
    uint32_t status = Read(bytes, 2);
    // The result is assigned on success alone, so a failed read leaves the caller's variable as it
    // was.
    if (status == kZtIOStatusOk) r_value = uint16_t((bytes[0] << 8) | bytes[1]);
    return status;
}

uint32_t ZtObjectInputStream::ReadInt16(int16_t& r_value)
{
    uint16_t value;
    uint32_t status = ReadUInt16(value);
    if (status == kZtIOStatusOk) r_value = int16_t(value);
    return status;
}

uint32_t ZtObjectInputStream::ReadUInt32(uint32_t& r_value)
{
    uint8_t bytes[4];
    uint32_t status = Read(bytes, 4);
    if (status == kZtIOStatusOk) r_value = GetBigEndian32(bytes);
    return status;
}

uint32_t ZtObjectInputStream::ReadInt32(int32_t& r_value)
{
    uint32_t value;
    uint32_t status = ReadUInt32(value);
    if (status == kZtIOStatusOk) r_value = int32_t(value);
    return status;
}

uint32_t ZtObjectInputStream::ReadFloat64(double& r_value)
{
    uint8_t bytes[8];
    uint32_t status = Read(bytes, 8);
    if (status != kZtIOStatusOk) return status;
    uint64_t bits = 0;
    for (int i = 0; i < 8; i++)
        bits = (bits << 8) | bytes[i];
    memcpy(&r_value, &bits, 8);
    return kZtIOStatusOk;
}

uint32_t ZtObjectInputStream::ReadColor(ZtColor& r_color)
{
    // The parts gather in a local, so a block that ends after red or green does not leave r_color
    // half changed.
    ZtColor color;
    uint32_t status = ReadUInt16(color.red);
    if (status == kZtIOStatusOk) status = ReadUInt16(color.green);
    if (status == kZtIOStatusOk) status = ReadUInt16(color.blue);
    if (status == kZtIOStatusOk) r_color = color;
    return status;
}

// Searches each buffered stretch for the zero and appends the stretch, refilling until the zero
// turns up. The outputs are set on success alone, and every failure frees the block first, so the
// caller has nothing to clean up then.
uint32_t ZtObjectInputStream::ReadNativeBytes(char*& r_bytes, uint32_t& r_length)
{
    // The bytes are gathered in a block that grows by doubling; the string can be no longer than
    // the block it lies in, which bounds what is allocated.
    char* bytes = nullptr;
    uint32_t length = 0;
    uint32_t capacity = 0;
    for (;;) {
        if (m_position == m_fill) {
            uint32_t status = Refill();
            if (status != kZtIOStatusOk) {
                if (bytes != nullptr) ZtMemoryDeallocate(bytes);
                return status;
            }
        }
        const uint8_t* start = m_buffer + m_position;
        uint32_t available = m_fill - m_position;
        const void* zero = memchr(start, 0, available);
        uint32_t piece = zero != nullptr ? uint32_t(static_cast<const uint8_t*>(zero) - start) : available;
        if (length + piece + 1 > capacity) {
            // The sum is taken in 64 bits, with one byte for the terminator. A first stretch of
            // 100 bytes asks for 101 and gets it, as 64 is too small; a further 30 need 131 and
            // get 202 by doubling.
            uint64_t wanted = uint64_t(length) + piece + 1;
            uint64_t grown = capacity < 64 ? 64 : uint64_t(capacity) * 2;
            if (grown < wanted) grown = wanted;
            if (grown > UINT32_MAX) grown = wanted;
            void* block;
            if (wanted > UINT32_MAX || !ZtMemoryReallocate(bytes, size_t(grown), block)) {
                if (bytes != nullptr) ZtMemoryDeallocate(bytes);
                return Settle(kZtIOStatusError);
            }
            bytes = static_cast<char*>(block);
            capacity = uint32_t(grown);
        }
        memcpy(bytes + length, start, piece);
        length += piece;
        m_position += piece;
        if (zero != nullptr) {
            // The zero is consumed too, so the next read starts right behind the string.
            m_position += 1;
            bytes[length] = 0;
            r_bytes = bytes;
            r_length = length;
            return kZtIOStatusOk;
        }
    }
}

uint32_t ZtObjectInputStream::ReadString(ZtStringRef& r_string, bool utf8)
{
    char* bytes = nullptr;
    uint32_t length = 0;
    uint32_t status;
    if (utf8) {
        if ((status = ReadUInt32(length)) != kZtIOStatusOk) return status;
        if (length == 0) {
            r_string = ZtRetain(kZtEmptyString);
            return kZtIOStatusOk;
        }
        // The count comes from the data, so it is checked against what the block still holds
        // before it sizes an allocation.
        if (length > GetBytesLeft()) return kZtIOStatusError;
        void* block;
        if (!ZtMemoryAllocate(length, block)) return Settle(kZtIOStatusError);
        bytes = static_cast<char*>(block);
        status = Read(bytes, length);
    } else {
        status = ReadNativeBytes(bytes, length);
    }
    if (status != kZtIOStatusOk) {
        // This frees the UTF-8 buffer; ReadNativeBytes cleans up after itself and leaves the
        // pointer null.
        if (bytes != nullptr) ZtMemoryDeallocate(bytes);
        return status;
    }
    bool made = ZtStringCreateWithBytes(bytes, length, utf8 ? kZtStringEncodingUTF8 : kZtStringEncodingNative,
                                        false, r_string);
    ZtMemoryDeallocate(bytes);
    return Settle(made ? kZtIOStatusOk : kZtIOStatusError);
}

uint32_t ZtObjectInputStream::ReadStringTranslated(ZtStringRef& r_string)
{
    char* bytes;
    uint32_t length;
    uint32_t status = ReadNativeBytes(bytes, length);
    if (status != kZtIOStatusOk) return status;
    // The conversion maps byte to byte in place, so the length stays valid, and it has to come
    // before the bytes are decoded as native text.
    if (g_ioStackFromMac) ZtIOMacRomanToNative(bytes, length);
    bool made = ZtStringCreateWithBytes(bytes, length, kZtStringEncodingNative, false, r_string);
    ZtMemoryDeallocate(bytes);
    return Settle(made ? kZtIOStatusOk : kZtIOStatusError);
}

uint32_t ZtObjectInputStream::ReadName(ZtNameRef& r_name, bool utf8)
{
    ZtStringRef string;
    uint32_t status = ReadString(string, utf8);
    if (status != kZtIOStatusOk) return status;
    // Success uses up the string's reference; on failure it is still held here and has to be
    // released.
    if (ZtNameCreateAndRelease(string, r_name)) return kZtIOStatusOk;
    ZtValueRelease(string);
    return Settle(kZtIOStatusError);
}

uint32_t ZtObjectInputStream::ReadTag(uint32_t& r_flags, uint32_t& r_length, uint32_t& r_tag_size)
{
    uint32_t first;
    uint32_t status = ReadUInt32(first);
    if (status != kZtIOStatusOk) return status;
    if ((first & 0x80000000u) == 0) {
        r_flags = first & 0xFF;
        r_length = first >> 8;
        r_tag_size = 4;
        return kZtIOStatusOk;
    }
    uint32_t second;
    if ((status = ReadUInt32(second)) != kZtIOStatusOk) return status;
    // The shift pushes the length bits in the top byte of the second word out of the 32-bit
    // result, leaving flag bits 8 to 31. 0x80000523 and 0x00000001 give back flags 0x123 and
    // length 5.
    r_flags = (first & 0xFF) | (second << 8);
    r_length = ((first >> 8) & 0x7FFFFF) | ((second >> 24) << 23);
    r_tag_size = 8;
    return kZtIOStatusOk;
}
