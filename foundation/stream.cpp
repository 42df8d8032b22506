// Streams: the stream custom type, the dispatch to each stream's operations, the big-endian typed
// layer and the tagged value reader, and the two memory streams.

#include <cstdlib>
#include <cstring>

#include "foundation/include/zt_array.h"
#include "foundation/include/zt_error.h"
#include "foundation/include/zt_hash.h"
#include "foundation/include/zt_name.h"
#include "foundation/include/zt_number.h"
#include "foundation/include/zt_set.h"
#include "foundation/include/zt_stream.h"
#include "foundation/include/zt_string.h"
#include "foundation/include/zt_typeinfo.h"
#include "foundation/value_private.h"

// Implements the stream value type and dispatches stream calls through a callback table whose
// pointer sits at the front of the extra bytes. A null entry marks an operation the stream lacks.
// On top of read and write sit big-endian integers and doubles, and on those the readers for
// strings, names, sets, arrays and tagged values, which do not rewind the stream on failure. Two
// memory implementations use the same table: one reads a caller's block, the other grows a block
// and hands it over at the end. ZtStreamInitialize must run before a stream is created.
ZtTypeInfoRef kZtStreamTypeInfo = nullptr;

namespace {

// A stream's extra bytes start with its callback table; the implementation's bytes follow.
const ZtStreamCallbacks*& CallbacksSlot(ZtStreamRef stream)
{
    return *static_cast<const ZtStreamCallbacks**>(ZtCustomValueGetExtraBytesPtr(stream));
}

void StreamDestroy(ZtValueRef value)
{
    auto stream = static_cast<ZtStreamRef>(value);
    const ZtStreamCallbacks* callbacks = CallbacksSlot(stream);
    if (callbacks != nullptr && callbacks->destroy != nullptr) callbacks->destroy(stream);
}

// Streams are not duplicated: the copy is the same object. With `release` set the caller's
// reference is passed on as it is; otherwise one is added.
bool StreamCopy(ZtValueRef value, bool release, ZtValueRef& r_copy)
{
    r_copy = release ? value : ZtValueRetain(value);
    return true;
}

// Comparing identity agrees with StreamHash, which hashes the address, so equal streams have equal
// hashes.
bool StreamEqual(ZtValueRef value, ZtValueRef other)
{
    return value == other;
}

ZtHashCode StreamHash(ZtValueRef value)
{
    return ZtHashPointer(value);
}

bool StreamDescribe(ZtValueRef, ZtStringRef&)
{
    return ZtErrorThrowUnimplemented(ZtSTR("streams have no description"));
}

const ZtCustomValueCallbacks kStreamValueCallbacks = {
    kZtCustomValueFlagIsUnique,
    StreamDestroy,
    StreamCopy,
    StreamEqual,
    StreamHash,
    StreamDescribe,
    nullptr,
    nullptr,
};

// Reads `count` bytes and assembles them most significant first.
template <typename T> bool ReadBigEndian(ZtStreamRef stream, T& r_value)
{
    uint8_t bytes[sizeof(T)];
    if (!ZtStreamRead(stream, bytes, sizeof bytes)) return false;
    // Bytes 0x12 0x34 give 0x12, then 0x12 << 8 | 0x34 = 0x1234. For signed types the final cast
    // keeps the bit pattern, so 0xFF 0xFE read as int16_t is -2.
    uint64_t value = 0;
    for (uint8_t byte : bytes)
        value = (value << 8) | byte;
    r_value = static_cast<T>(value);
    return true;
}

template <typename T> bool WriteBigEndian(ZtStreamRef stream, T value)
{
    uint8_t bytes[sizeof(T)];
    auto bits = static_cast<uint64_t>(value);
    // Fills from the last byte back, taking the low 8 bits each time: the uint16_t 0x1234 puts
    // 0x34 in bytes[1], then 0x12 in bytes[0].
    for (size_t i = sizeof(T); i > 0; --i) {
        bytes[i - 1] = static_cast<uint8_t>(bits);
        bits >>= 8;
    }
    return ZtStreamWrite(stream, bytes, sizeof bytes);
}

// Runs longer than this are read in pieces, so that a length read from damaged data costs memory
// only as far as the stream really holds bytes.
constexpr size_t kReadPiece = 1 << 16;

// Reads `length` bytes into a new ZtMemory block the caller deallocates.
bool ReadBytes(ZtStreamRef stream, size_t length, void*& r_bytes)
{
    size_t available;
    // A stream that knows its remaining count rejects an oversized length before anything is
    // allocated. One that cannot tell, such as a file stream, goes on to the loop below.
    if (ZtStreamGetAvailableForRead(stream, available) && available < length) return false;
    size_t capacity = length < kReadPiece ? length : kReadPiece;
    uint8_t* bytes;
    if (!ZtMemoryAllocateTyped(capacity, bytes)) return false;
    for (size_t done = 0; done < length;) {
        // The block grows only after the previous piece has really been read. A length of 200000
        // is read as 65536 bytes, another 65536 after growing to 131072, and the last 68928 after
        // growing to exactly 200000.
        if (done == capacity) {
            size_t grown = capacity * 2 < length ? capacity * 2 : length;
            uint8_t* larger;
            if (!ZtMemoryReallocateTyped(bytes, grown, larger)) {
                ZtMemoryDeallocate(bytes);
                return false;
            }
            bytes = larger;
            capacity = grown;
        }
        size_t piece = capacity - done;
        if (!ZtStreamRead(stream, bytes + done, piece)) {
            ZtMemoryDeallocate(bytes);
            return false;
        }
        done += piece;
    }
    r_bytes = bytes;
    return true;
}

// Memory input: the caller's bytes, a position and a mark.
struct MemoryInput
{
    const uint8_t* buffer;
    size_t length;
    // Never exceeds length: reads, skips and seeks check before moving it, which keeps length -
    // position from wrapping.
    size_t position;
    // Starts at 0, so a reset without an earlier mark goes back to the beginning.
    size_t mark;
};

MemoryInput& InputOf(ZtStreamRef stream)
{
    return *static_cast<MemoryInput*>(ZtStreamGetExtraBytesPtr(stream));
}

void MemoryInputDestroy(ZtStreamRef)
{
    // The bytes are the caller's.
}

// True as soon as the last byte has been consumed, whereas a file stream needs a further read to
// notice its end.
bool MemoryInputIsFinished(ZtStreamRef stream, bool& r_finished)
{
    r_finished = InputOf(stream).position == InputOf(stream).length;
    return true;
}

bool MemoryInputAvailable(ZtStreamRef stream, size_t& r_count)
{
    r_count = InputOf(stream).length - InputOf(stream).position;
    return true;
}

bool MemoryInputRead(ZtStreamRef stream, void* r_buffer, size_t count)
{
    MemoryInput& input = InputOf(stream);
    // Comparing with the remaining count avoids the overflow that position + count could have.
    // With length 10 and position 8, a request for 3 is refused whole: nothing is copied and the
    // position stays.
    if (input.length - input.position < count) return false;
    // Readers of tags and varints ask for one byte at a time.
    if (count == 1)
        *static_cast<uint8_t*>(r_buffer) = input.buffer[input.position];
    else if (count != 0)
        std::memcpy(r_buffer, input.buffer + input.position, count);
    input.position += count;
    return true;
}

bool MemoryInputSkip(ZtStreamRef stream, size_t count)
{
    MemoryInput& input = InputOf(stream);
    if (input.length - input.position < count) return false;
    input.position += count;
    return true;
}

// The limit is ignored because the whole block stays in memory, so a mark holds however far
// reading goes.
bool MemoryInputMark(ZtStreamRef stream, size_t)
{
    InputOf(stream).mark = InputOf(stream).position;
    return true;
}

bool MemoryInputReset(ZtStreamRef stream)
{
    InputOf(stream).position = InputOf(stream).mark;
    return true;
}

bool MemoryInputTell(ZtStreamRef stream, uint64_t& r_position)
{
    r_position = InputOf(stream).position;
    return true;
}

bool MemoryInputSeek(ZtStreamRef stream, uint64_t position)
{
    MemoryInput& input = InputOf(stream);
    // A position equal to length is allowed and leaves the stream finished.
    if (position > input.length) return false;
    input.position = static_cast<size_t>(position);
    return true;
}

const ZtStreamCallbacks kMemoryInputCallbacks = {
    MemoryInputDestroy,
    MemoryInputIsFinished,
    MemoryInputAvailable,
    MemoryInputRead,
    nullptr,
    nullptr,
    MemoryInputSkip,
    MemoryInputMark,
    MemoryInputReset,
    MemoryInputTell,
    MemoryInputSeek,
};

// Memory output: a C-library block that grows in steps of 64 KiB.
struct MemoryOutput
{
    uint8_t* buffer;
    size_t length;
    size_t capacity;
};

MemoryOutput& OutputOf(ZtStreamRef stream)
{
    return *static_cast<MemoryOutput*>(ZtStreamGetExtraBytesPtr(stream));
}

void MemoryOutputDestroy(ZtStreamRef stream)
{
    // free matches the realloc in MemoryOutputWrite. After ZtMemoryOutputStreamFinish the pointer
    // is null, so a block handed to the caller is not freed here.
    std::free(OutputOf(stream).buffer);
    OutputOf(stream) = MemoryOutput{};
}

bool MemoryOutputIsFinished(ZtStreamRef, bool& r_finished)
{
    r_finished = false;
    return true;
}

bool MemoryOutputAvailable(ZtStreamRef, size_t& r_count)
{
    r_count = SIZE_MAX;
    return true;
}

bool MemoryOutputWrite(ZtStreamRef stream, const void* buffer, size_t count)
{
    MemoryOutput& output = OutputOf(stream);
    if (output.capacity - output.length < count) {
        constexpr size_t kStep = 65536;
        // Keeps the sum in the capacity calculation from wrapping around.
        if (count > SIZE_MAX - output.length - kStep) return false;
        // Rounds to a multiple of 64 KiB strictly above the needed size: 10 bytes in an empty
        // stream give 65546 / 65536 = 1 step, and 10 more after 65530 give 131076 / 65536 = 2
        // steps, or 131072 bytes.
        size_t capacity = (output.length + count + kStep) / kStep * kStep;
        // realloc acts as malloc on the first write, when buffer is null. On failure it leaves the
        // old block intact, and the stream keeps its earlier contents because nothing has been
        // assigned yet.
        auto* grown = static_cast<uint8_t*>(std::realloc(output.buffer, capacity));
        if (grown == nullptr) return false;
        output.buffer = grown;
        output.capacity = capacity;
    }
    if (count != 0) std::memcpy(output.buffer + output.length, buffer, count);
    output.length += count;
    return true;
}

const ZtStreamCallbacks kMemoryOutputCallbacks = {
    MemoryOutputDestroy,
    MemoryOutputIsFinished,
    nullptr,
    nullptr,
    MemoryOutputAvailable,
    MemoryOutputWrite,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

} // namespace

bool ZtStreamInitialize()
{
    return ZtNamedCustomTypeInfoCreate(ZtNAME("tarvenix.lang.Stream"), kZtNullTypeInfo,
                                       &kStreamValueCallbacks, kZtStreamTypeInfo);
}

void ZtStreamFinalize()
{
    ZtValueRelease(kZtStreamTypeInfo);
    kZtStreamTypeInfo = nullptr;
}

ZtTypeInfoRef ZtStreamTypeInfo(void)
{
    return kZtStreamTypeInfo;
}

// Only the pointer to the table is stored, so the table must outlive the stream. The extra_bytes
// after it are for the implementation, which sets up its own state there.
bool ZtStreamCreate(const ZtStreamCallbacks* callbacks, size_t extra_bytes, ZtStreamRef& r_stream)
{
    ZtCustomValueRef value;
    if (!ZtValueCreateCustom(kZtStreamTypeInfo, sizeof(const ZtStreamCallbacks*) + extra_bytes, value))
        return false;
    auto stream = static_cast<ZtStreamRef>(value);
    CallbacksSlot(stream) = callbacks;
    r_stream = stream;
    return true;
}

const ZtStreamCallbacks* ZtStreamGetCallbacks(ZtStreamRef stream)
{
    return CallbacksSlot(stream);
}

bool ZtStreamIsReadable(ZtStreamRef stream)
{
    return CallbacksSlot(stream)->read != nullptr;
}

bool ZtStreamIsWritable(ZtStreamRef stream)
{
    return CallbacksSlot(stream)->write != nullptr;
}

bool ZtStreamIsMarkable(ZtStreamRef stream)
{
    return CallbacksSlot(stream)->mark != nullptr;
}

bool ZtStreamIsSeekable(ZtStreamRef stream)
{
    return CallbacksSlot(stream)->seek != nullptr;
}

// False can mean that the count is unknown rather than zero, and r_count must not be used then.
bool ZtStreamGetAvailableForRead(ZtStreamRef stream, size_t& r_count)
{
    auto operation = CallbacksSlot(stream)->get_available_for_read;
    return operation != nullptr && operation(stream, r_count);
}

bool ZtStreamRead(ZtStreamRef stream, void* r_buffer, size_t count)
{
    auto operation = CallbacksSlot(stream)->read;
    return operation != nullptr && operation(stream, r_buffer, count);
}

bool ZtStreamGetAvailableForWrite(ZtStreamRef stream, size_t& r_count)
{
    auto operation = CallbacksSlot(stream)->get_available_for_write;
    return operation != nullptr && operation(stream, r_count);
}

bool ZtStreamWrite(ZtStreamRef stream, const void* buffer, size_t count)
{
    auto operation = CallbacksSlot(stream)->write;
    return operation != nullptr && operation(stream, buffer, count);
}

bool ZtStreamMark(ZtStreamRef stream, size_t limit)
{
    auto operation = CallbacksSlot(stream)->mark;
    return operation != nullptr && operation(stream, limit);
}

bool ZtStreamReset(ZtStreamRef stream)
{
    auto operation = CallbacksSlot(stream)->reset;
    return operation != nullptr && operation(stream);
}

bool ZtStreamTell(ZtStreamRef stream, uint64_t& r_position)
{
    auto operation = CallbacksSlot(stream)->tell;
    return operation != nullptr && operation(stream, r_position);
}

bool ZtStreamSeek(ZtStreamRef stream, uint64_t position)
{
    auto operation = CallbacksSlot(stream)->seek;
    return operation != nullptr && operation(stream, position);
}

bool ZtStreamSkip(ZtStreamRef stream, size_t count)
{
    const ZtStreamCallbacks* callbacks = CallbacksSlot(stream);
    if (callbacks->skip != nullptr) return callbacks->skip(stream, count);
    // Streams without their own skip move by tell and seek. Since ordinary files allow seeking
    // past the end, such a skip can succeed beyond the last byte, while MemoryInputSkip refuses
    // it.
    if (callbacks->seek == nullptr || callbacks->tell == nullptr) return false;
    uint64_t position;
    // Rejects a sum that would wrap: at position 100 the largest count accepted is UINT64_MAX -
    // 100.
    if (!callbacks->tell(stream, position) || count > UINT64_MAX - position) return false;
    return callbacks->seek(stream, position + count);
}

bool ZtStreamReadUInt8(ZtStreamRef stream, uint8_t& r_value)
{
    return ReadBigEndian(stream, r_value);
}

bool ZtStreamReadInt8(ZtStreamRef stream, int8_t& r_value)
{
    return ReadBigEndian(stream, r_value);
}

bool ZtStreamReadUInt16(ZtStreamRef stream, uint16_t& r_value)
{
    return ReadBigEndian(stream, r_value);
}

bool ZtStreamReadInt16(ZtStreamRef stream, int16_t& r_value)
{
    return ReadBigEndian(stream, r_value);
}

bool ZtStreamReadUInt32(ZtStreamRef stream, uint32_t& r_value)
{
    return ReadBigEndian(stream, r_value);
}

bool ZtStreamReadInt32(ZtStreamRef stream, int32_t& r_value)
{
    return ReadBigEndian(stream, r_value);
}

bool ZtStreamReadUInt64(ZtStreamRef stream, uint64_t& r_value)
{
    return ReadBigEndian(stream, r_value);
}

bool ZtStreamReadInt64(ZtStreamRef stream, int64_t& r_value)
{
    return ReadBigEndian(stream, r_value);
}

bool ZtStreamReadDouble(ZtStreamRef stream, double& r_value)
{
    uint64_t bits;
    if (!ReadBigEndian(stream, bits)) return false;
    // The eight bytes carry the double's bit pattern, and memcpy moves it over without converting
    // the value or breaking the aliasing rules. 1.0 arrives as 0x3FF0000000000000.
    std::memcpy(&r_value, &bits, sizeof r_value);
    return true;
}

bool ZtStreamWriteUInt8(ZtStreamRef stream, uint8_t value)
{
    return WriteBigEndian(stream, value);
}

bool ZtStreamWriteInt8(ZtStreamRef stream, int8_t value)
{
    // Going through the unsigned type of the same width keeps the bit pattern: -1 is written as
    // 0xFF.
    return WriteBigEndian(stream, static_cast<uint8_t>(value));
}

bool ZtStreamWriteUInt16(ZtStreamRef stream, uint16_t value)
{
    return WriteBigEndian(stream, value);
}

bool ZtStreamWriteInt16(ZtStreamRef stream, int16_t value)
{
    return WriteBigEndian(stream, static_cast<uint16_t>(value));
}

bool ZtStreamWriteUInt32(ZtStreamRef stream, uint32_t value)
{
    return WriteBigEndian(stream, value);
}

bool ZtStreamWriteInt32(ZtStreamRef stream, int32_t value)
{
    return WriteBigEndian(stream, static_cast<uint32_t>(value));
}

bool ZtStreamWriteUInt64(ZtStreamRef stream, uint64_t value)
{
    return WriteBigEndian(stream, value);
}

bool ZtStreamWriteInt64(ZtStreamRef stream, int64_t value)
{
    return WriteBigEndian(stream, static_cast<uint64_t>(value));
}

bool ZtStreamWriteDouble(ZtStreamRef stream, double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return WriteBigEndian(stream, bits);
}

bool ZtStreamReadBoolean(ZtStreamRef stream, ZtBooleanRef& r_value)
{
    uint8_t byte;
    if (!ZtStreamReadUInt8(stream, byte)) return false;
    // Any non-zero byte counts as true, so 2 is true here although it is the tag for false in
    // ZtStreamReadValue.
    r_value = ZtRetain(byte != 0 ? kZtTrue : kZtFalse);
    return true;
}

bool ZtStreamReadNumber(ZtStreamRef stream, ZtNumberRef& r_value)
{
    // This flag byte selects the payload: 0 means a 4-byte integer, anything else an 8-byte
    // double, so a number takes 5 or 9 bytes in all.
    uint8_t is_real;
    if (!ZtStreamReadUInt8(stream, is_real)) return false;
    if (is_real != 0) {
        double real;
        return ZtStreamReadDouble(stream, real) && ZtNumberCreateWithReal(real, r_value);
    }
    int32_t integer;
    return ZtStreamReadInt32(stream, integer) && ZtNumberCreateWithInteger(integer, r_value);
}

bool ZtStreamReadString(ZtStreamRef stream, ZtStringRef& r_value)
{
    uint32_t length;
    if (!ZtStreamReadUInt32(stream, length)) return false;
    // An empty string has no bytes after its length, so the shared constant is returned and
    // ReadBytes is not asked for an empty block.
    if (length == 0) {
        r_value = ZtRetain(kZtEmptyString);
        return true;
    }
    void* bytes;
    if (!ReadBytes(stream, length, bytes)) return false;
    // On success the new string owns the bytes; on failure they still belong to this method and
    // have to be deallocated.
    if (!ZtStringCreateWithNativeCharsAndRelease(static_cast<ZtNativeChar*>(bytes), length, r_value)) {
        ZtMemoryDeallocate(bytes);
        return false;
    }
    return true;
}

bool ZtStreamReadName(ZtStreamRef stream, ZtNameRef& r_value)
{
    ZtStringRef string;
    if (!ZtStreamReadString(stream, string)) return false;
    // The string's reference is consumed only when this call succeeds, which is why just the
    // failure branch releases it.
    if (!ZtNameCreateAndRelease(string, r_value)) {
        ZtValueRelease(string);
        return false;
    }
    return true;
}

bool ZtStreamReadSet(ZtStreamRef stream, ZtSetRef& r_value)
{
    uint32_t count;
    if (!ZtStreamReadUInt32(stream, count)) return false;
    if (count == 0) return ZtSetCreateWithIndices(nullptr, 0, r_value);
    // The limbs are the words as they lie in memory, in the host's byte order.
    void* limbs;
    // The count is in 4-byte limbs, so a count of 3 reads 12 bytes.
    if (!ReadBytes(stream, size_t(count) * sizeof(uint32_t), limbs)) return false;
    if (!ZtSetCreateWithLimbsAndRelease(static_cast<uint32_t*>(limbs), count, r_value)) {
        ZtMemoryDeallocate(limbs);
        return false;
    }
    return true;
}

bool ZtStreamReadArray(ZtStreamRef stream, ZtArrayRef& r_value)
{
    uint32_t count;
    if (!ZtStreamReadUInt32(stream, count)) return false;
    if (count == 0) {
        r_value = ZtRetain(kZtEmptyArray);
        return true;
    }
    // Entries gather in a mutable array that becomes the result only at the end, so a failure part
    // way releases it and leaves r_value unset.
    ZtArrayRef array;
    if (!ZtArrayCreateMutable(array)) return false;
    // Entries are read one at a time, so a count beyond the data fails at the first missing entry.
    for (uint32_t i = 0; i < count; ++i) {
        ZtNameRef key;
        if (!ZtStreamReadName(stream, key)) {
            ZtValueRelease(array);
            return false;
        }
        ZtValueRef value;
        if (!ZtStreamReadValue(stream, value)) {
            ZtValueRelease(key);
            ZtValueRelease(array);
            return false;
        }
        bool stored = ZtArrayStoreValue(array, false, key, value);
        // The references obtained from the two readers are dropped whether or not the store
        // worked, so the check of `stored` has to come after this.
        ZtValueRelease(key);
        ZtValueRelease(value);
        if (!stored) {
            ZtValueRelease(array);
            return false;
        }
    }
    if (!ZtArrayCopyAndRelease(array, r_value)) {
        ZtValueRelease(array);
        return false;
    }
    return true;
}

// Reads one tag byte and then the payload it calls for. No tag leads to an array, so values inside
// an array cannot nest and the call from ZtStreamReadArray does not recurse further.
bool ZtStreamReadValue(ZtStreamRef stream, ZtValueRef& r_value)
{
    uint8_t tag;
    if (!ZtStreamReadUInt8(stream, tag)) return false;
    switch (tag) {
    case 0:
        r_value = ZtValueRetain(kZtNull);
        return true;
    case 1:
        r_value = ZtRetain(kZtTrue);
        return true;
    case 2:
        r_value = ZtRetain(kZtFalse);
        return true;
    case 3: {
        // Tag 3 is followed directly by the 4 integer bytes, without the flag byte that
        // ZtStreamReadNumber expects.
        int32_t integer;
        ZtNumberRef number;
        if (!ZtStreamReadInt32(stream, integer) || !ZtNumberCreateWithInteger(integer, number)) return false;
        r_value = number;
        return true;
    }
    case 4: {
        ZtStringRef string;
        if (!ZtStreamReadString(stream, string)) return false;
        r_value = string;
        return true;
    }
    case 5: {
        ZtNameRef name;
        if (!ZtStreamReadName(stream, name)) return false;
        r_value = name;
        return true;
    }
    case 6: {
        ZtSetRef set;
        if (!ZtStreamReadSet(stream, set)) return false;
        r_value = set;
        return true;
    }
    default:
        // An unknown tag gives no payload length, so there is no way to step over it and carry on.
        return false;
    }
}

// The block is neither copied nor freed, so the caller must keep it valid for as long as the
// stream is read.
bool ZtMemoryInputStreamCreate(const void* buffer, size_t length, ZtStreamRef& r_stream)
{
    ZtStreamRef stream;
    if (!ZtStreamCreate(&kMemoryInputCallbacks, sizeof(MemoryInput), stream)) return false;
    InputOf(stream) = MemoryInput{static_cast<const uint8_t*>(buffer), length, 0, 0};
    r_stream = stream;
    return true;
}

bool ZtMemoryOutputStreamCreate(ZtStreamRef& r_stream)
{
    ZtStreamRef stream;
    if (!ZtStreamCreate(&kMemoryOutputCallbacks, sizeof(MemoryOutput), stream)) return false;
    r_stream = stream;
    return true;
}

// Hands the block over and leaves the stream empty, so a later write starts a new one. The caller
// releases the block with std::free, since it comes from realloc. If nothing was written, r_buffer
// is null and r_length is 0.
bool ZtMemoryOutputStreamFinish(ZtStreamRef stream, void*& r_buffer, size_t& r_length)
{
    MemoryOutput& output = OutputOf(stream);
    void* buffer = output.buffer;
    if (buffer != nullptr && output.length < output.capacity) {
        // Shrinking cannot really fail; should it, the larger block is just as good.
        void* shrunk = std::realloc(buffer, output.length == 0 ? 1 : output.length);
        if (shrunk != nullptr) buffer = shrunk;
    }
    r_buffer = buffer;
    r_length = output.length;
    // Comes after the length has been copied out, and keeps MemoryOutputDestroy from freeing the
    // block the caller now owns.
    output = MemoryOutput{};
    return true;
}
