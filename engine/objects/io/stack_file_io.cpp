// Stack-file input and output primitives.

#include "engine/objects/io/stack_file_io.h"

#include <cstring>

#include "engine/core/globals.h"
#include "engine/core/legacy_array.h"
#include "engine/core/mode_hooks.h"
#include "engine/system/file_handle.h"
#include "foundation/include/zt_array_entries.h"

namespace {

// Raw transfers go through the mode hooks, whose counts are 32-bit: larger runs move in pieces.
constexpr uint64_t kHookPiece = uint64_t(1) << 30;

// Exchanges the two bytes: 0x1234 becomes 0x3412. Applying it twice restores the value.
uint16_t Swap16(uint16_t value)
{
    return uint16_t((value >> 8) | (value << 8));
}

uint32_t Swap32(uint32_t value)
{
    // The outer bytes change places, and so do the inner ones: 0x12345678 becomes 0x78563412.
    return (value >> 24) | ((value >> 8) & 0xFF00) | ((value << 8) & 0xFF0000) | (value << 24);
}

// Swapping is its own inverse, so the same function serves reading and writing. The global is
// consulted on each call, so it has to hold the right setting before the first multi-byte integer
// of a file is moved.
uint16_t Order16(uint16_t value)
{
    return g_ioByteSwap ? Swap16(value) : value;
}

uint32_t Order32(uint32_t value)
{
    return g_ioByteSwap ? Swap32(value) : value;
}

} // namespace

// Despite the name, the value changes only while g_ioByteSwap is set. The result is both stored
// and returned.
uint16_t ZtByteOrderSwap16InPlace(uint16_t& x_value)
{
    x_value = Order16(x_value);
    return x_value;
}

uint32_t ZtByteOrderSwap32InPlace(uint32_t& x_value)
{
    x_value = Order32(x_value);
    return x_value;
}

// Lets readers reject a length that the file cannot hold before they allocate for it. When the
// size or position is unknown, or the position lies past the end, the answer is true: there is no
// bound to test against, and the read itself has to fail instead.
bool ZtIOHasBytesLeft(ZtSystemFileHandle* handle, uint64_t count)
{
    int64_t size = ZtFileGetSize(handle);
    int64_t position = ZtFileTell(handle);
    if (size < 0 || position < 0 || position > size) return true;
    // With a size of 100 and a position of 90, a count of 10 passes and 11 does not.
    return count <= uint64_t(size - position);
}

namespace {

// A failure leaves no foundation error pending: the IO status reports it.
uint32_t Settle(uint32_t status)
{
    // A success skips the catch, so an error that was pending for another reason is not swallowed.
    ZtErrorRef error;
    if (status != kZtIOStatusOk && ZtErrorCatch(error)) ZtValueRelease(error);
    return status;
}

// ---- Mac Roman. Both tables are built once from the foundation's character sets: every character
// the two sets share maps to its counterpart (Mac Roman in its form with the general currency sign at
// 0xDB), and the characters one side lacks are parked on control-code positions of the other.

struct Park
{
    // One override: the byte `from` in the source set is written as the byte `to` in the other.
    uint8_t from, to;
};

// Every pair here stands reversed in kMacToNativeParks, which is what lets a parked byte survive a
// round trip: 0x8A goes to 0x01 and comes back as 0x8A. A change to one table needs the same
// change in the other.
constexpr Park kNativeToMacParks[] = {
    {0x0E, 0xAD}, {0x0F, 0xB0}, {0x10, 0xB2}, {0x11, 0xB3}, {0x12, 0xB6}, {0x13, 0xB7}, {0x14, 0xB8},
    {0x15, 0xB9}, {0x16, 0xBA}, {0x17, 0xBD}, {0x18, 0xC3}, {0x19, 0xC5}, {0x1B, 0xC6}, {0x1C, 0xD7},
    {0x1D, 0xDA}, {0x1E, 0xDE}, {0x1F, 0xDF}, {0x80, 0xF0}, {0x81, 0xF5}, {0x8A, 0x01}, {0x8D, 0xF9},
    {0x8E, 0xFA}, {0x8F, 0xFB}, {0x90, 0xFD}, {0x9A, 0x02}, {0x9D, 0xFE}, {0x9E, 0xFF}, {0xA6, 0x03},
    {0xAD, 0x04}, {0xB2, 0x05}, {0xB3, 0x06}, {0xB9, 0x07}, {0xBC, 0x0B}, {0xBD, 0x0C}, {0xBE, 0x0E},
    {0xD0, 0x0F}, {0xD7, 0x10}, {0xDD, 0x11}, {0xDE, 0x12}, {0xF0, 0x13}, {0xFD, 0x14}, {0xFE, 0x15},
};

// The mirror of kNativeToMacParks, pair for pair, though sorted by its own source byte.
constexpr Park kMacToNativeParks[] = {
    {0x01, 0x8A}, {0x02, 0x9A}, {0x03, 0xA6}, {0x04, 0xAD}, {0x05, 0xB2}, {0x06, 0xB3}, {0x07, 0xB9},
    {0x0B, 0xBC}, {0x0C, 0xBD}, {0x0E, 0xBE}, {0x0F, 0xD0}, {0x10, 0xD7}, {0x11, 0xDD}, {0x12, 0xDE},
    {0x13, 0xF0}, {0x14, 0xFD}, {0x15, 0xFE}, {0xAD, 0x0E}, {0xB0, 0x0F}, {0xB2, 0x10}, {0xB3, 0x11},
    {0xB6, 0x12}, {0xB7, 0x13}, {0xB8, 0x14}, {0xB9, 0x15}, {0xBA, 0x16}, {0xBD, 0x17}, {0xC3, 0x18},
    {0xC5, 0x19}, {0xC6, 0x1B}, {0xD7, 0x1C}, {0xDA, 0x1D}, {0xDE, 0x1E}, {0xDF, 0x1F}, {0xF0, 0x80},
    {0xF5, 0x81}, {0xF9, 0x8D}, {0xFA, 0x8E}, {0xFB, 0x8F}, {0xFD, 0x90}, {0xFE, 0x9D}, {0xFF, 0x9E},
};

// The code point is also the native byte, since Windows-1252 agrees with Unicode at this position.
constexpr ZtCodepoint kCurrencySign = 0xA4;
constexpr uint8_t kMacCurrencySign = 0xDB;

// Two 256-entry maps, filled by the constructor and not changed afterwards. The order of the steps
// matters: identity first, then the shared characters, then the parks, each overriding the one
// before.
struct MacRomanTables
{
    uint8_t native_to_mac[256];
    uint8_t mac_to_native[256];

    MacRomanTables()
    {
        // Starting from identity gives every byte a defined result, including the ASCII half and
        // any byte that the later steps do not reach.
        for (int byte = 0; byte < 256; byte++) {
            native_to_mac[byte] = uint8_t(byte);
            mac_to_native[byte] = uint8_t(byte);
        }
        // The lower halves agree as ASCII, so just the upper 128 positions need a lookup.
        for (int byte = 0x80; byte < 256; byte++) {
            ZtCodepoint codepoint = ZtUnicodeWindows1252ToCodepoint(ZtNativeChar(byte));
            ZtNativeChar mac;
            // Position 0xDB belongs to the currency sign in both directions. A different character
            // whose lookup lands there is refused, since two native bytes would otherwise share it
            // and could not be told apart on the way back.
            if (codepoint == kCurrencySign)
                native_to_mac[byte] = kMacCurrencySign;
            else if (ZtUnicodeLookupMacRoman(codepoint, mac) && mac != kMacCurrencySign)
                native_to_mac[byte] = mac;

            // The same byte value is now taken as Mac Roman, so one pass of the loop fills both
            // tables.
            ZtCodepoint from_mac =
                byte == kMacCurrencySign ? kCurrencySign : ZtUnicodeMacRomanToCodepoint(ZtNativeChar(byte));
            ZtNativeChar native;
            // Below 0x100, and outside 0x80 to 0x9F, a code point equals its Windows-1252 byte, so
            // no lookup is needed: Mac Roman 0x8E is U+00E9 and gives 0xE9. Windows-1252 has other
            // characters at 0x80 to 0x9F, hence the gap.
            if (from_mac < 0x100 && (from_mac < 0x80 || from_mac > 0x9F))
                mac_to_native[byte] = uint8_t(from_mac);
            else if (ZtUnicodeLookupWindows1252(from_mac, native))
                mac_to_native[byte] = native;
        }
        // The parks come last because they have to replace entries that the earlier steps left at
        // identity or mapped otherwise.
        for (const Park& park : kNativeToMacParks)
            native_to_mac[park.from] = park.to;
        for (const Park& park : kMacToNativeParks)
            mac_to_native[park.from] = park.to;
    }
};

// The tables are built on the first call, and the language guarantees that this happens once even
// when threads arrive together. Later calls share the same read-only object.
const MacRomanTables& Tables()
{
    static const MacRomanTables tables;
    return tables;
}

// ---- Bytes of strings.

// The string as bytes of `encoding` in a new buffer. The caller frees `r_bytes` with
// ZtMemoryDeallocate.
bool StringBytes(ZtStringRef string, ZtStringEncoding encoding, uint8_t*& r_bytes, uint32_t& r_count)
{
    return ZtStringConvertToBytes(string, encoding, false, r_bytes, r_count);
}

// The prefix that ZtIOWriteBytesWithLength writes counts encoded bytes, not characters, so the
// conversion has to come first. The temporary buffer is freed whether or not the write succeeds.
uint32_t WriteEncoded(ZtStringRef string, ZtStringEncoding encoding, ZtSystemFileHandle* handle,
                      uint32_t width, bool terminated)
{
    uint8_t* bytes;
    uint32_t count;
    if (!StringBytes(string, encoding, bytes, count)) return Settle(kZtIOStatusError);
    uint32_t status = ZtIOWriteBytesWithLength(bytes, count, handle, width, terminated);
    ZtMemoryDeallocate(bytes);
    return status;
}

// Whether the bytes are UTF-8 as the writer makes it: every sequence led by a valid lead byte, with
// as many continuation bytes as the lead announces, no overlong form and nothing past U+10FFFF.
// An unpaired surrogate is written as its own three-byte sequence, so those are taken.
bool IsWellFormedUTF8(const uint8_t* bytes, uint32_t count)
{
    for (uint32_t at = 0; at < count;) {
        // The lead byte decides how many bytes must follow and narrows the range of the first of
        // them; later ones may be anything from 0x80 to 0xBF.
        uint8_t lead = bytes[at];
        uint32_t follow = 0;
        uint8_t low = 0x80, high = 0xBF; // the range of the first continuation byte
        if (lead < 0x80) {
            at++;
            continue;
        }
        // 0xC0 and 0xC1 could only start overlong forms of ASCII and fall through to the refusal,
        // as do stray continuation bytes and leads above 0xF4.
        if (lead >= 0xC2 && lead <= 0xDF) {
            follow = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            follow = 2;
            // After 0xE0, a continuation below 0xA0 would encode a value that fits two bytes, so
            // E0 80 80 is refused.
            if (lead == 0xE0) low = 0xA0;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            follow = 3;
            // The same rule for four bytes: below 0x90 the value would fit in three.
            if (lead == 0xF0) low = 0x90;
            // F4 90 80 80 would be U+110000, one past the last code point.
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        // Tested before the continuation bytes are touched, so a cut-off sequence is not read past
        // the end. With 3 bytes and an 0xE2 lead at index 1, one byte is left where two are
        // needed. The subtraction cannot wrap, as `at` is below `count`.
        if (count - at - 1 < follow) return false;
        for (uint32_t i = 1; i <= follow; i++) {
            uint8_t next = bytes[at + i];
            if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return false;
        }
        at += follow + 1;
    }
    return true;
}

// Decodes and frees the block of a length-prefixed read.
uint32_t DecodeAndFree(char* bytes, uint32_t length, ZtStringEncoding encoding, ZtStringRef& r_string)
{
    // ZtIOReadBytesWithLength reports a zero prefix as a null block, which stands for the empty
    // string here. The shared empty string is retained so that the caller can release every result
    // alike.
    if (bytes == nullptr) {
        r_string = ZtRetain(kZtEmptyString);
        return kZtIOStatusOk;
    }
    bool made = ZtStringCreateWithBytes(bytes, length, encoding, false, r_string);
    // The block is freed on failure too: from the call on it belongs to this function, and callers
    // must not free it again.
    ZtMemoryDeallocate(bytes);
    return Settle(made ? kZtIOStatusOk : kZtIOStatusError);
}

// Finishes the name readers. A failing status passes straight through, and the string is not
// looked at then because it was not made. Otherwise the string's reference is used up, by the name
// creation or by the release after it fails.
uint32_t NameFromString(uint32_t status, ZtStringRef string, ZtNameRef& r_name)
{
    if (status != kZtIOStatusOk) return status;
    if (ZtNameCreateAndRelease(string, r_name)) return kZtIOStatusOk;
    ZtValueRelease(string);
    return Settle(kZtIOStatusError);
}

// ---- Tagged values.

enum ValueTag : uint8_t
{
    // These numbers are the bytes stored in the file, so an existing one cannot be changed or
    // reused without misreading stored values. The empty kinds have tags of their own and carry no
    // count or payload.
    kTagNull = 0,
    kTagFalse = 1,
    kTagTrue = 2,
    kTagInteger = 3,
    kTagReal = 4,
    kTagEmptyName = 5,
    kTagName = 6,
    kTagEmptyString = 7,
    kTagString = 8,
    kTagEmptyData = 9,
    kTagData = 10,
    kTagEmptyArray = 11,
    kTagSequence = 12,
    kTagArray = 13,
    kTagEmptyList = 14,
    kTagList = 15,
};

// Whether the whole value can be written, so that a value the format cannot hold writes nothing.
bool IsWritable(ZtValueRef value, uint32_t depth)
{
    // Kinds that are not listed are refused here, matching the failing default of WriteValue.
    switch (ZtValueGetTypeCode(value)) {
    case kZtValueTypeCodeNull:
    case kZtValueTypeCodeBoolean:
    case kZtValueTypeCodeNumber:
    case kZtValueTypeCodeName:
    case kZtValueTypeCodeString:
    case kZtValueTypeCodeData:
        return true;
    case kZtValueTypeCodeArray: {
        ZtArrayRef array = static_cast<ZtArrayRef>(value);
        // An empty array is a single tag with nothing nested, so it passes even at the depth
        // limit. ReadValue draws the same line: its depth test covers the tags with elements and
        // not the empty ones.
        if (ZtArrayIsEmpty(array)) return true;
        // The outermost value has depth 0, and each nesting adds one. The limit equals the
        // reader's, so a value that gets past this check is not nested too deeply to be read back.
        if (depth >= kZtIOValueMaximumDepth) return false;
        uint32_t cursor = 0;
        ZtArrayEntry entry;
        while (ZtArrayIterateEntries(array, cursor, entry))
            if (!IsWritable(entry.value, depth + 1)) return false;
        return true;
    }
    case kZtValueTypeCodeProperList: {
        ZtProperListRef list = static_cast<ZtProperListRef>(value);
        uint32_t length = ZtProperListGetLength(list);
        if (length == 0) return true;
        if (depth >= kZtIOValueMaximumDepth) return false;
        for (uint32_t i = 0; i < length; i++)
            if (!IsWritable(ZtProperListFetchElementAtIndex(list, i), depth + 1)) return false;
        return true;
    }
    default:
        return false;
    }
}

uint32_t WriteTag(uint8_t tag, ZtSystemFileHandle* handle)
{
    return ZtIOWriteUInt8(tag, handle);
}

// Writes a tag byte and then the payload, recursing into containers. It has no depth test of its
// own and relies on ZtIOWriteValue having run IsWritable first.
uint32_t WriteValue(ZtValueRef value, ZtSystemFileHandle* handle)
{
    switch (ZtValueGetTypeCode(value)) {
    case kZtValueTypeCodeNull:
        return WriteTag(kTagNull, handle);
    case kZtValueTypeCodeBoolean:
        // Booleans are told apart by comparing the reference with the shared kZtTrue.
        return WriteTag(value == kZtTrue ? kTagTrue : kTagFalse, handle);
    case kZtValueTypeCodeNumber: {
        ZtNumberRef number = static_cast<ZtNumberRef>(value);
        // Integers and reals have separate tags, so the kind of a number survives the round trip.
        // An integer takes 5 bytes, a real 9.
        if (ZtNumberIsInteger(number)) {
            uint32_t status = WriteTag(kTagInteger, handle);
            return status != kZtIOStatusOk ? status : ZtIOWriteInt32(ZtNumberFetchAsInteger(number), handle);
        }
        uint32_t status = WriteTag(kTagReal, handle);
        return status != kZtIOStatusOk ? status : ZtIOWriteFloat64(ZtNumberFetchAsReal(number), handle);
    }
    case kZtValueTypeCodeName: {
        ZtNameRef name = static_cast<ZtNameRef>(value);
        if (ZtNameIsEmpty(name)) return WriteTag(kTagEmptyName, handle);
        uint32_t status = WriteTag(kTagName, handle);
        // Text inside a value is always UTF-8 with a compact length; the width argument of 2 has
        // no effect in that mode.
        return status != kZtIOStatusOk ? status : ZtIOWriteNameVersioned(name, handle, true, 2);
    }
    case kZtValueTypeCodeString: {
        ZtStringRef string = static_cast<ZtStringRef>(value);
        if (ZtStringGetLength(string) == 0) return WriteTag(kTagEmptyString, handle);
        uint32_t status = WriteTag(kTagString, handle);
        return status != kZtIOStatusOk ? status : ZtIOWriteStringVersioned(string, handle, true, 2);
    }
    case kZtValueTypeCodeData: {
        ZtDataRef data = static_cast<ZtDataRef>(value);
        uint32_t length = ZtDataGetLength(data);
        if (length == 0) return WriteTag(kTagEmptyData, handle);
        uint32_t status = WriteTag(kTagData, handle);
        if (status == kZtIOStatusOk) status = ZtIOWriteUInt32(length, handle);
        return status != kZtIOStatusOk ? status : ZtIOWrite(ZtDataGetBytePtr(data), length, 1, handle);
    }
    case kZtValueTypeCodeArray: {
        ZtArrayRef array = static_cast<ZtArrayRef>(value);
        uint32_t count = ZtArrayGetCount(array);
        if (count == 0) return WriteTag(kTagEmptyArray, handle);
        // A sequence needs no keys in the file: elements go out in the order 1 to count, and the
        // reader numbers them again. Two true values take 7 bytes: the tag 12, a 32-bit count of 2
        // and two tags of 2.
        if (ZtArrayIsSequence(array) == 1) {
            uint32_t status = WriteTag(kTagSequence, handle);
            if (status == kZtIOStatusOk) status = ZtIOWriteUInt32(count, handle);
            for (uint32_t index = 1; status == kZtIOStatusOk && index <= count; index++) {
                ZtValueRef element;
                if (!ZtArrayFetchValueAtIndex(array, index, element)) return kZtIOStatusError;
                status = WriteValue(element, handle);
            }
            return status;
        }
        uint32_t status = WriteTag(kTagArray, handle);
        if (status == kZtIOStatusOk) status = ZtIOWriteUInt32(count, handle);
        uint32_t cursor = 0;
        ZtNameRef key;
        ZtValueRef element;
        while (status == kZtIOStatusOk && ZtArrayIterate(array, cursor, key, element)) {
            status = ZtIOWriteNameVersioned(key, handle, true, 2);
            if (status == kZtIOStatusOk) status = WriteValue(element, handle);
        }
        // The loop also ends when the iteration itself breaks off, and the cursor is what tells
        // that from a normal end. Without this test a shortened array would pass as complete, with
        // fewer elements than its count announces.
        return status == kZtIOStatusOk && cursor == kZtArrayIterateFailed ? kZtIOStatusError : status;
    }
    case kZtValueTypeCodeProperList: {
        ZtProperListRef list = static_cast<ZtProperListRef>(value);
        uint32_t length = ZtProperListGetLength(list);
        if (length == 0) return WriteTag(kTagEmptyList, handle);
        uint32_t status = WriteTag(kTagList, handle);
        if (status == kZtIOStatusOk) status = ZtIOWriteUInt32(length, handle);
        for (uint32_t i = 0; status == kZtIOStatusOk && i < length; i++)
            status = WriteValue(ZtProperListFetchElementAtIndex(list, i), handle);
        return status;
    }
    default:
        return kZtIOStatusError;
    }
}

uint32_t ReadValue(ZtValueRef& r_value, ZtSystemFileHandle* handle, uint32_t depth);

// Tags 12 and 13: `count` elements, each at least `least` bytes long, into a new mutable array.
uint32_t ReadArray(ZtValueRef& r_value, ZtSystemFileHandle* handle, uint32_t depth, bool keyed)
{
    uint32_t count;
    uint32_t status = ZtIOReadUInt32(&count, handle);
    if (status != kZtIOStatusOk) return status;
    // A value is at least its tag byte; a keyed element adds at least its key's compact length.
    if (!ZtIOHasBytesLeft(handle, uint64_t(count) * (keyed ? 3 : 1))) return kZtIOStatusError;
    ZtArrayRef array;
    if (!ZtArrayCreateMutable(array)) return kZtIOStatusError;
    // Elements are read until one fails. The status in the loop condition stops the reading at the
    // first bad element, and the partial array is then released below.
    for (uint32_t i = 0; status == kZtIOStatusOk && i < count; i++) {
        // Key and element start as null so that the releases at the end of the loop body do not
        // see an unset pointer when a read fails.
        ZtNameRef key = nullptr;
        if (keyed) status = ZtIOReadNameVersioned(key, handle, true, 2);
        ZtValueRef element = nullptr;
        if (status == kZtIOStatusOk) status = ReadValue(element, handle, depth + 1);
        if (status == kZtIOStatusOk) {
            // Sequence indices start at 1, so loop step 0 stores element 1, as WriteValue counted
            // them.
            bool stored = keyed ? ZtArrayStoreValue(array, true, key, element)
                                : ZtArrayStoreValueAtIndex(array, i + 1, element);
            if (!stored) status = kZtIOStatusError;
        }
        ZtValueRelease(element);
        ZtValueRelease(key);
    }
    ZtArrayRef immutable;
    // The caller receives the immutable form. When the conversion succeeds the mutable array is
    // used up; when it fails, or was not reached, the array is still held here and is released
    // below.
    if (status == kZtIOStatusOk && !ZtArrayCopyAndRelease(array, immutable)) status = kZtIOStatusError;
    if (status != kZtIOStatusOk) {
        ZtValueRelease(array);
        return status;
    }
    r_value = immutable;
    return kZtIOStatusOk;
}

uint32_t ReadList(ZtValueRef& r_value, ZtSystemFileHandle* handle, uint32_t depth)
{
    uint32_t count;
    uint32_t status = ZtIOReadUInt32(&count, handle);
    if (status != kZtIOStatusOk) return status;
    // Each element takes at least its tag byte, so a count above the bytes left cannot be genuine,
    // and a huge one is refused before the loop starts.
    if (!ZtIOHasBytesLeft(handle, count)) return kZtIOStatusError;
    ZtProperListRef list;
    if (!ZtProperListCreateMutable(list)) return kZtIOStatusError;
    for (uint32_t i = 0; status == kZtIOStatusOk && i < count; i++) {
        ZtValueRef element = nullptr;
        status = ReadValue(element, handle, depth + 1);
        // The status is tested first, so an element that was not read is not pushed.
        if (status == kZtIOStatusOk && !ZtProperListPushElementOntoBack(list, element))
            status = kZtIOStatusError;
        ZtValueRelease(element);
    }
    ZtProperListRef immutable;
    // Works like the end of ReadArray: the mutable list is used up on success and released here
    // otherwise.
    if (status == kZtIOStatusOk && !ZtProperListCopyAndRelease(list, immutable)) status = kZtIOStatusError;
    if (status != kZtIOStatusOk) {
        ZtValueRelease(list);
        return status;
    }
    r_value = immutable;
    return kZtIOStatusOk;
}

// Reads one tag and then what that tag calls for. r_value is set on success alone and then holds a
// reference the caller must release; the shared constants are retained to keep that rule uniform.
uint32_t ReadValue(ZtValueRef& r_value, ZtSystemFileHandle* handle, uint32_t depth)
{
    uint8_t tag;
    uint32_t status = ZtIOReadUInt8(&tag, handle);
    if (status != kZtIOStatusOk) return status;
    switch (tag) {
    case kTagNull:
        r_value = ZtRetain(kZtNull);
        return kZtIOStatusOk;
    case kTagFalse:
        r_value = ZtRetain(kZtFalse);
        return kZtIOStatusOk;
    case kTagTrue:
        r_value = ZtRetain(kZtTrue);
        return kZtIOStatusOk;
    case kTagInteger: {
        int32_t integer;
        ZtNumberRef number;
        if ((status = ZtIOReadInt32(&integer, handle)) != kZtIOStatusOk) return status;
        if (!ZtNumberCreateWithInteger(integer, number)) return kZtIOStatusError;
        r_value = number;
        return kZtIOStatusOk;
    }
    case kTagReal: {
        double real;
        ZtNumberRef number;
        if ((status = ZtIOReadFloat64(&real, handle)) != kZtIOStatusOk) return status;
        if (!ZtNumberCreateWithReal(real, number)) return kZtIOStatusError;
        r_value = number;
        return kZtIOStatusOk;
    }
    case kTagEmptyName:
        r_value = ZtRetain(kZtEmptyName);
        return kZtIOStatusOk;
    case kTagName: {
        ZtNameRef name;
        if ((status = ZtIOReadNameVersioned(name, handle, true, 2)) != kZtIOStatusOk) return status;
        r_value = name;
        return kZtIOStatusOk;
    }
    case kTagEmptyString:
        r_value = ZtRetain(kZtEmptyString);
        return kZtIOStatusOk;
    case kTagString: {
        ZtStringRef string;
        if ((status = ZtIOReadStringVersioned(string, handle, true, 2)) != kZtIOStatusOk) return status;
        r_value = string;
        return kZtIOStatusOk;
    }
    case kTagEmptyData:
        r_value = ZtRetain(kZtEmptyData);
        return kZtIOStatusOk;
    case kTagData: {
        uint32_t length;
        if ((status = ZtIOReadUInt32(&length, handle)) != kZtIOStatusOk) return status;
        // The length comes from the file, so it is compared with the bytes left before it sizes
        // the allocation.
        if (!ZtIOHasBytesLeft(handle, length)) return kZtIOStatusError;
        void* bytes;
        if (!ZtMemoryAllocate(length, bytes)) return kZtIOStatusError;
        ZtDataRef data;
        // Creation is not tried after a failed read. On success the data value takes over the
        // buffer; in both failure cases the buffer is still held here and is freed.
        if ((status = ZtIORead(bytes, length, handle)) != kZtIOStatusOk ||
            !ZtDataCreateWithBytesAndRelease(bytes, length, data)) {
            ZtMemoryDeallocate(bytes);
            return status != kZtIOStatusOk ? status : kZtIOStatusError;
        }
        r_value = data;
        return kZtIOStatusOk;
    }
    case kTagEmptyArray:
        r_value = ZtRetain(kZtEmptyArray);
        return kZtIOStatusOk;
    case kTagSequence:
    case kTagArray:
        // Bounds the recursion: nested containers cost a few bytes each in the file but a set of
        // stack frames each here.
        if (depth >= kZtIOValueMaximumDepth) return kZtIOStatusError;
        return ReadArray(r_value, handle, depth, tag == kTagArray);
    case kTagEmptyList:
        r_value = ZtRetain(kZtEmptyProperList);
        return kZtIOStatusOk;
    case kTagList:
        if (depth >= kZtIOValueMaximumDepth) return kZtIOStatusError;
        return ReadList(r_value, handle, depth);
    // An unknown tag has to end the read, because the size of its payload is unknown and the next
    // value could not be found.
    default:
        return kZtIOStatusError;
    }
}

} // namespace

// ---- Raw transfer.

uint32_t ZtIORead(void* buffer, uint64_t size, ZtSystemFileHandle* handle)
{
    // A null buffer is accepted for a zero size, in which case the hook is not called.
    if (handle == nullptr || (buffer == nullptr && size != 0)) return kZtIOStatusError;
    uint8_t* at = static_cast<uint8_t*>(buffer);
    while (size > 0) {
        // A size of 2.5 GiB goes out as pieces of 2^30, 2^30 and 2^29 bytes. If a later piece
        // fails, the earlier ones are already in the buffer.
        uint32_t piece = uint32_t(size < kHookPiece ? size : kHookPiece);
        if (ZtModeReadStackBytes(at, piece, handle) != kZtIOStatusOk) return kZtIOStatusError;
        at += piece;
        size -= piece;
    }
    return kZtIOStatusOk;
}

uint32_t ZtIOWrite(const void* buffer, uint64_t size, uint64_t count, ZtSystemFileHandle* handle)
{
    if (handle == nullptr) return kZtIOStatusError;
    // The division tests for overflow before the product is formed; a wrapped product would write
    // too little and still report success. The zero test keeps the division defined.
    if (size != 0 && count > UINT64_MAX / size) return kZtIOStatusError;
    uint64_t total = size * count;
    if (buffer == nullptr && total != 0) return kZtIOStatusError;
    const uint8_t* at = static_cast<const uint8_t*>(buffer);
    while (total > 0) {
        uint32_t piece = uint32_t(total < kHookPiece ? total : kHookPiece);
        if (ZtModeWriteStackBytes(at, piece, handle) != kZtIOStatusOk) return kZtIOStatusError;
        at += piece;
        total -= piece;
    }
    return kZtIOStatusOk;
}

// The four bytes stay in memory order whatever g_ioByteSwap says, unlike those of ZtIOReadUInt32.
uint32_t ZtIOReadRaw32(uint32_t* r_value, ZtSystemFileHandle* handle)
{
    return ZtIORead(r_value, 4, handle);
}

uint32_t ZtIOWriteRaw32(uint32_t value, ZtSystemFileHandle* handle)
{
    return ZtIOWrite(&value, 4, 1, handle);
}

// ---- Integers.

uint32_t ZtIOReadUInt8(uint8_t* r_value, ZtSystemFileHandle* handle)
{
    return ZtIORead(r_value, 1, handle);
}

uint32_t ZtIOReadInt8(int8_t* r_value, ZtSystemFileHandle* handle)
{
    return ZtIORead(r_value, 1, handle);
}

uint32_t ZtIOReadUInt16(uint16_t* r_value, ZtSystemFileHandle* handle)
{
    uint32_t status = ZtIORead(r_value, 2, handle);
    // The swap is done in place after a full read. On failure the caller's variable may hold some
    // of the bytes and must not be used.
    if (status == kZtIOStatusOk) *r_value = Order16(*r_value);
    return status;
}

uint32_t ZtIOReadInt16(int16_t* r_value, ZtSystemFileHandle* handle)
{
    // Reading through the unsigned type of the same width is allowed by the aliasing rules and
    // keeps the swap in one place.
    return ZtIOReadUInt16(reinterpret_cast<uint16_t*>(r_value), handle);
}

uint32_t ZtIOReadUInt32(uint32_t* r_value, ZtSystemFileHandle* handle)
{
    uint32_t status = ZtIORead(r_value, 4, handle);
    if (status == kZtIOStatusOk) *r_value = Order32(*r_value);
    return status;
}

uint32_t ZtIOReadInt32(int32_t* r_value, ZtSystemFileHandle* handle)
{
    return ZtIOReadUInt32(reinterpret_cast<uint32_t*>(r_value), handle);
}

uint32_t ZtIOWriteUInt8(uint8_t value, ZtSystemFileHandle* handle)
{
    return ZtIOWrite(&value, 1, 1, handle);
}

uint32_t ZtIOWriteInt8(int8_t value, ZtSystemFileHandle* handle)
{
    return ZtIOWrite(&value, 1, 1, handle);
}

uint32_t ZtIOWriteUInt16(uint16_t value, ZtSystemFileHandle* handle)
{
    // The parameter is a copy, so swapping it leaves the caller's value alone.
    value = Order16(value);
    return ZtIOWrite(&value, 2, 1, handle);
}

uint32_t ZtIOWriteInt16(int16_t value, ZtSystemFileHandle* handle)
{
    return ZtIOWriteUInt16(uint16_t(value), handle);
}

uint32_t ZtIOWriteUInt32(uint32_t value, ZtSystemFileHandle* handle)
{
    value = Order32(value);
    return ZtIOWrite(&value, 4, 1, handle);
}

uint32_t ZtIOWriteInt32(int32_t value, ZtSystemFileHandle* handle)
{
    return ZtIOWriteUInt32(uint32_t(value), handle);
}

// The eight bytes move in memory order without regard to g_ioByteSwap. ZtIOWriteFloat64 does the
// same, and the two have to change together.
uint32_t ZtIOReadFloat64(double* r_value, ZtSystemFileHandle* handle)
{
    return ZtIORead(r_value, 8, handle);
}

uint32_t ZtIOWriteFloat64(double value, ZtSystemFileHandle* handle)
{
    return ZtIOWrite(&value, 8, 1, handle);
}

uint32_t ZtIOReadColor(ZtColor* r_color, ZtSystemFileHandle* handle)
{
    // A local gathers the three parts, so r_color changes only when all of them were read.
    ZtColor color;
    uint32_t status = ZtIOReadUInt16(&color.red, handle);
    if (status == kZtIOStatusOk) status = ZtIOReadUInt16(&color.green, handle);
    if (status == kZtIOStatusOk) status = ZtIOReadUInt16(&color.blue, handle);
    if (status == kZtIOStatusOk) *r_color = color;
    return status;
}

uint32_t ZtIOWriteColor(const ZtColor& color, ZtSystemFileHandle* handle)
{
    uint32_t status = ZtIOWriteUInt16(color.red, handle);
    if (status == kZtIOStatusOk) status = ZtIOWriteUInt16(color.green, handle);
    if (status == kZtIOStatusOk) status = ZtIOWriteUInt16(color.blue, handle);
    return status;
}

// ---- Length-prefixed bytes.

uint32_t ZtIOWriteBytesWithLength(const void* bytes, uint32_t length, ZtSystemFileHandle* handle,
                                  uint32_t width, bool terminated)
{
    uint64_t t = terminated ? 1 : 0;
    // The prefix counts the data and its terminator, but empty data is a bare zero prefix without
    // a terminator: "abc" gives 4 and then four bytes, "" gives 0 and nothing more.
    uint64_t prefix = length == 0 ? 0 : uint64_t(length) + t;
    uint32_t status;
    switch (width) {
    case 1:
        // Longer data is cut to what the prefix can express. 300 terminated bytes want 301, get
        // 255, and so 254 data bytes and the zero are written, keeping prefix and contents
        // consistent.
        if (prefix > 255) prefix = 255;
        status = ZtIOWriteUInt8(uint8_t(prefix), handle);
        break;
    case 2:
        if (prefix > 65535) prefix = 65535;
        status = ZtIOWriteUInt16(uint16_t(prefix), handle);
        break;
    case 4:
        // The widest prefix fails instead of cutting: UINT32_MAX bytes plus a terminator do not
        // fit 32 bits. The sum was taken in 64 bits so that this can be seen.
        if (prefix > UINT32_MAX) return kZtIOStatusError;
        status = ZtIOWriteUInt32(uint32_t(prefix), handle);
        break;
    // Any other width writes nothing and succeeds, and ZtIOReadBytesWithLength likewise reads
    // nothing for it.
    default:
        return kZtIOStatusOk;
    }
    if (status != kZtIOStatusOk || prefix == 0) return status;
    // Taking the terminator off the prefix again, instead of using `length`, is what applies the
    // cut made above.
    status = ZtIOWrite(bytes, prefix - t, 1, handle);
    if (status == kZtIOStatusOk && terminated) status = ZtIOWriteUInt8(0, handle);
    return status;
}

uint32_t ZtIOReadBytesWithLength(char*& r_bytes, uint32_t& r_length, ZtSystemFileHandle* handle,
                                 uint32_t width, bool terminated, bool translate)
{
    uint32_t prefix = 0;
    uint32_t status;
    switch (width) {
    case 1: {
        uint8_t byte;
        status = ZtIOReadUInt8(&byte, handle);
        prefix = byte;
        break;
    }
    case 2: {
        uint16_t word;
        status = ZtIOReadUInt16(&word, handle);
        prefix = word;
        break;
    }
    case 4:
        status = ZtIOReadUInt32(&prefix, handle);
        break;
    default:
        r_bytes = nullptr;
        r_length = 0;
        return kZtIOStatusOk;
    }
    if (status != kZtIOStatusOk) return status;
    // Empty data yields a null pointer with length 0, so callers have to expect null after a
    // success.
    if (prefix == 0) {
        r_bytes = nullptr;
        r_length = 0;
        return kZtIOStatusOk;
    }
    if (!ZtIOHasBytesLeft(handle, prefix)) return kZtIOStatusError;
    uint32_t t = terminated ? 1 : 0;
    // The prefix is at least 1 here, so the subtraction cannot wrap. A terminated prefix of 1
    // gives length 0 and a block holding just the closing zero, which is not null.
    uint32_t length = prefix - t;
    // One byte more than the data: the block always ends in a zero, the terminator the file holds
    // is read past and never kept, so no caller can scan beyond the block.
    void* block;
    if (!ZtMemoryAllocate(size_t(length) + 1, block)) return Settle(kZtIOStatusError);
    char* bytes = static_cast<char*>(block);
    status = ZtIORead(bytes, length, handle);
    if (status == kZtIOStatusOk && terminated) {
        // The byte is read to move the handle past it; its value is not tested.
        uint8_t terminator;
        status = ZtIOReadUInt8(&terminator, handle);
    }
    if (status != kZtIOStatusOk) {
        ZtMemoryDeallocate(block);
        return status;
    }
    bytes[length] = 0;
    // Both conditions count: the caller says whether the bytes are translatable text, the global
    // whether the file came from a Mac. UTF-16 and UTF-8 readers pass false, since a byte map
    // would corrupt their sequences.
    if (translate && g_ioStackFromMac) ZtIOMacRomanToNative(bytes, length);
    r_bytes = bytes;
    r_length = length;
    return kZtIOStatusOk;
}

uint32_t ZtIOWriteCString(const char* text, ZtSystemFileHandle* handle, uint32_t width)
{
    size_t length = text != nullptr ? strlen(text) : 0;
    // Leaves room for the terminator, so that length plus one still fits a 32-bit prefix.
    if (length > UINT32_MAX - 1) return kZtIOStatusError;
    return ZtIOWriteBytesWithLength(text, uint32_t(length), handle, width, true);
}

namespace {

// r_text is set on success alone and may then be null, for an empty string. Otherwise it is a
// block the caller has to free.
uint32_t ReadCString(char*& r_text, ZtSystemFileHandle* handle, uint32_t width, bool translate)
{
    char* bytes;
    uint32_t length;
    uint32_t status = ZtIOReadBytesWithLength(bytes, length, handle, width, true, translate);
    if (status == kZtIOStatusOk) r_text = bytes;
    return status;
}

} // namespace

uint32_t ZtIOReadCString(char*& r_text, ZtSystemFileHandle* handle, uint32_t width)
{
    return ReadCString(r_text, handle, width, true);
}

// Keeps the bytes as the file holds them, even while g_ioStackFromMac is set.
uint32_t ZtIOReadCStringRaw(char*& r_text, ZtSystemFileHandle* handle, uint32_t width)
{
    return ReadCString(r_text, handle, width, false);
}

// ---- Compact lengths.

uint32_t ZtIOReadCompactLength(uint32_t* r_value, ZtSystemFileHandle* handle)
{
    uint16_t first;
    uint32_t status = ZtIOReadUInt16(&first, handle);
    if (status != kZtIOStatusOk) return status;
    // A clear top bit means that one word is the whole length. The reader takes single words up to
    // 0x7FFF, although ZtIOWriteCompactLength stops using them at 0x3FFF.
    if ((first & 0x8000) == 0) {
        *r_value = first;
        return kZtIOStatusOk;
    }
    // The second word supplies the bits from 15 up, so the two words carry 31 bits together.
    // 0x86A0 followed by 3 gives 3 * 32768 + 1696 = 100000.
    uint16_t second;
    status = ZtIOReadUInt16(&second, handle);
    if (status != kZtIOStatusOk) return status;
    *r_value = (uint32_t(second) << 15) | (first & 0x7FFF);
    return kZtIOStatusOk;
}

uint32_t ZtIOWriteCompactLength(uint32_t value, ZtSystemFileHandle* handle)
{
    // Refused before the first word goes out, so a length that is too large leaves nothing in the
    // file.
    if (value > kZtIOCompactLengthMaximum) return kZtIOStatusError;
    if (value < 0x4000) return ZtIOWriteUInt16(uint16_t(value), handle);
    // The flag covers bit 15 of the value, and that bit is not lost because the second word starts
    // with it. 100000 is 0x186A0: the first word is 0x86A0, the second 3. 0x4000 gives 0xC000 and
    // 0.
    uint32_t status = ZtIOWriteUInt16(uint16_t(value | 0x8000), handle);
    return status != kZtIOStatusOk ? status : ZtIOWriteUInt16(uint16_t(value >> 15), handle);
}

// ---- Strings and names.

uint32_t ZtIOReadStringNativeOrUTF16(ZtStringRef& r_string, ZtSystemFileHandle* handle, bool unicode,
                                     uint32_t width)
{
    char* bytes;
    uint32_t length;
    // Mac Roman translation is asked for in the native form alone; in UTF-16 it would change
    // single bytes of two-byte units. Lengths and prefixes count bytes in both forms.
    uint32_t status = ZtIOReadBytesWithLength(bytes, length, handle, width, true, !unicode);
    if (status != kZtIOStatusOk) return status;
    // The block passes to DecodeAndFree, which also handles the null of an empty string.
    return DecodeAndFree(bytes, length, unicode ? kZtStringEncodingUTF16BE : kZtStringEncodingNative,
                         r_string);
}

uint32_t ZtIOWriteStringNativeOrUTF16(ZtStringRef string, ZtSystemFileHandle* handle, bool unicode,
                                      uint32_t width)
{
    return WriteEncoded(string, unicode ? kZtStringEncodingUTF16BE : kZtStringEncodingNative, handle, width,
                        true);
}

uint32_t ZtIOReadNameNativeOrUTF16(ZtNameRef& r_name, ZtSystemFileHandle* handle, bool unicode,
                                   uint32_t width)
{
    // Stays null when the read fails, and NameFromString then returns the status without using it.
    ZtStringRef string = nullptr;
    uint32_t status = ZtIOReadStringNativeOrUTF16(string, handle, unicode, width);
    return NameFromString(status, string, r_name);
}

uint32_t ZtIOWriteNameNativeOrUTF16(ZtNameRef name, ZtSystemFileHandle* handle, bool unicode, uint32_t width)
{
    return ZtIOWriteStringNativeOrUTF16(ZtNameGetString(name), handle, unicode, width);
}

uint32_t ZtIOReadStringVersioned(ZtStringRef& r_string, ZtSystemFileHandle* handle, bool utf8, uint32_t width)
{
    // The width matters in the native form only; the UTF-8 form carries a compact length in its
    // place.
    if (!utf8) return ZtIOReadStringNativeOrUTF16(r_string, handle, false, width);
    uint32_t length;
    uint32_t status = ZtIOReadCompactLength(&length, handle);
    if (status != kZtIOStatusOk) return status;
    if (length == 0) {
        r_string = ZtRetain(kZtEmptyString);
        return kZtIOStatusOk;
    }
    if (!ZtIOHasBytesLeft(handle, length)) return kZtIOStatusError;
    void* bytes;
    if (!ZtMemoryAllocate(length, bytes)) return Settle(kZtIOStatusError);
    status = ZtIORead(bytes, length, handle);
    // Malformed bytes are refused instead of being left to the decoder, and the check runs only
    // after a complete read because the block is uninitialised before that.
    if (status == kZtIOStatusOk && !IsWellFormedUTF8(static_cast<const uint8_t*>(bytes), length))
        status = kZtIOStatusError;
    if (status != kZtIOStatusOk) {
        ZtMemoryDeallocate(bytes);
        return status;
    }
    return DecodeAndFree(static_cast<char*>(bytes), length, kZtStringEncodingUTF8, r_string);
}

uint32_t ZtIOWriteStringVersioned(ZtStringRef string, ZtSystemFileHandle* handle, bool utf8, uint32_t width)
{
    if (!utf8) return ZtIOWriteStringNativeOrUTF16(string, handle, false, width);
    uint8_t* bytes;
    uint32_t count;
    if (!StringBytes(string, kZtStringEncodingUTF8, bytes, count)) return Settle(kZtIOStatusError);
    // The length is written after the conversion, since it counts UTF-8 bytes. An empty string
    // becomes a single zero word, which is the case ZtIOReadStringVersioned answers without
    // allocating.
    uint32_t status = ZtIOWriteCompactLength(count, handle);
    if (status == kZtIOStatusOk) status = ZtIOWrite(bytes, count, 1, handle);
    ZtMemoryDeallocate(bytes);
    return status;
}

uint32_t ZtIOReadNameVersioned(ZtNameRef& r_name, ZtSystemFileHandle* handle, bool utf8, uint32_t width)
{
    ZtStringRef string = nullptr;
    uint32_t status = ZtIOReadStringVersioned(string, handle, utf8, width);
    return NameFromString(status, string, r_name);
}

uint32_t ZtIOWriteNameVersioned(ZtNameRef name, ZtSystemFileHandle* handle, bool utf8, uint32_t width)
{
    return ZtIOWriteStringVersioned(ZtNameGetString(name), handle, utf8, width);
}

// Decodes up to the first zero, so anything the prefix covers beyond it is read from the file but
// left out of the string. Here the text is not put through IsWellFormedUTF8.
uint32_t ZtIOReadUTF8CString(ZtStringRef& r_string, ZtSystemFileHandle* handle, uint32_t width)
{
    char* bytes;
    uint32_t length;
    uint32_t status = ZtIOReadBytesWithLength(bytes, length, handle, width, true, false);
    if (status != kZtIOStatusOk) return status;
    // The block ends in a zero, so the scan stops inside it.
    uint32_t text_length = bytes != nullptr ? uint32_t(strlen(bytes)) : 0;
    return DecodeAndFree(bytes, text_length, kZtStringEncodingUTF8, r_string);
}

uint32_t ZtIOWriteUTF8CString(ZtStringRef string, ZtSystemFileHandle* handle, uint32_t width)
{
    return WriteEncoded(string, kZtStringEncodingUTF8, handle, width, true);
}

// ---- Tagged values.

uint32_t ZtIOWriteValue(ZtValueRef value, ZtSystemFileHandle* handle)
{
    // Checking the whole tree first means that an unsupported or too deeply nested value is
    // refused with the handle unmoved. A write error later on can still leave a partial value
    // behind.
    if (!IsWritable(value, 0)) return kZtIOStatusError;
    return Settle(WriteValue(value, handle));
}

uint32_t ZtIOReadValue(ZtValueRef& r_value, ZtSystemFileHandle* handle)
{
    // The helpers return bare failures at many depths; settling once here clears the pending error
    // for all of them.
    return Settle(ReadValue(r_value, handle, 0));
}

// ---- The rest of the unit.

uint32_t ZtIOReadLine(char* buffer, uint32_t& x_count, ZtSystemFileHandle* handle)
{
    if (buffer == nullptr || x_count == 0) return kZtIOStatusError;
    // x_count is the buffer size on entry and the length of the text on return, so the size is
    // kept aside.
    uint32_t capacity = x_count;
    uint64_t read = 0;
    uint32_t status = ZtFileRead(buffer, capacity, handle, read);
    if (status == kZtIOStatusError) return status;
    // A full buffer gives its last byte to the terminator; otherwise every byte read stays.
    uint32_t kept = uint32_t(read < capacity ? read : capacity - 1);
    buffer[kept] = 0;
    // Newlines at the start are stepped over, not removed: they stay at the front of the buffer
    // and count in the result. For "\n\nab\ncd" in a large buffer the text is "\n\nab", with a
    // count of 4.
    uint32_t at = 0;
    while (at < kept && buffer[at] == '\n')
        at++;
    while (at < kept && buffer[at] != '\n')
        at++;
    // Without a newline all the kept bytes are consumed. Reading "abcdef" with a size of 4 gets 4
    // bytes, keeps 3 and seeks back 1, so the next call starts at "d".
    uint32_t consumed = kept;
    if (at < kept) {
        buffer[at] = 0;
        // The newline itself is consumed but not counted. In the example with "cd" at its end, 5
        // of the 7 bytes are used up and the seek goes back 2.
        consumed = at + 1;
        kept = at;
    }
    // Whatever was read past the line is read again next time.
    if (read > consumed && ZtFileSeekFromCurrent(handle, -int64_t(read - consumed)) != kZtFileStatusOk)
        return kZtIOStatusError;
    x_count = kept;
    return kZtIOStatusOk;
}

uint32_t ZtIOReadRemainingData(ZtSystemFileHandle* handle, ZtDataRef& r_data)
{
    if (handle == nullptr) return kZtIOStatusError;
    int64_t size = ZtFileGetSize(handle);
    int64_t position = ZtFileTell(handle);
    // Unlike ZtIOHasBytesLeft, an unknown size or position is a failure here, because the amount
    // to read depends on it.
    if (size < 0 || position < 0) return kZtIOStatusError;
    // A position at or past the end gives a count of 0, and the result is then empty data, not an
    // error.
    uint64_t count = position < size ? uint64_t(size - position) : 0;
    // Data lengths are 32-bit, so a larger remainder is refused instead of being cut.
    if (count > UINT32_MAX) return kZtIOStatusError;
    void* bytes;
    if (!ZtMemoryAllocate(size_t(count), bytes)) return Settle(kZtIOStatusError);
    uint64_t read = 0;
    uint32_t status = count == 0 ? kZtFileStatusOk : ZtFileRead(bytes, count, handle, read);
    ZtDataRef data;
    // The length used is what was actually read, so a read that stops early without an error gives
    // shorter data and not unset bytes.
    if (status == kZtFileStatusError || !ZtDataCreateWithBytes(bytes, uint32_t(read), data)) {
        ZtMemoryDeallocate(bytes);
        return Settle(kZtIOStatusError);
    }
    ZtMemoryDeallocate(bytes);
    r_data = data;
    return kZtIOStatusOk;
}

ZtStringEncoding ZtIOFileEncodingToStringEncoding(uint32_t file_encoding)
{
    switch (file_encoding) {
    case kZtFileEncodingUtf8:
        return kZtStringEncodingUTF8;
    case kZtFileEncodingUtf16:
        return kZtStringEncodingUTF16;
    case kZtFileEncodingUtf16Le:
        return kZtStringEncodingUTF16LE;
    case kZtFileEncodingUtf16Be:
        return kZtStringEncodingUTF16BE;
    case kZtFileEncodingUtf32:
        return kZtStringEncodingUTF32;
    case kZtFileEncodingUtf32Le:
        return kZtStringEncodingUTF32LE;
    case kZtFileEncodingUtf32Be:
        return kZtStringEncodingUTF32BE;
    // Every other number is treated as native text, so an unknown encoding is not reported as an
    // error.
    default:
        return kZtStringEncodingNative;
    }
}

// Replaces each byte in place through the table; the length does not change and zeros inside the
// text are not treated as an end.
void ZtIONativeToMacRoman(char* bytes, uint32_t length)
{
    const uint8_t* table = Tables().native_to_mac;
    for (uint32_t i = 0; i < length; i++)
        bytes[i] = char(table[uint8_t(bytes[i])]);
}

void ZtIOMacRomanToNative(char* bytes, uint32_t length)
{
    // The index in the loop goes through uint8_t because char may be signed: the byte 0x8E would
    // otherwise be -114 and point in front of the table.
    const uint8_t* table = Tables().mac_to_native;
    for (uint32_t i = 0; i < length; i++)
        bytes[i] = char(table[uint8_t(bytes[i])]);
}
