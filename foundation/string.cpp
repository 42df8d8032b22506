// Foundation strings: the record's life (creation, copy on write between mutable and immutable strings,
// growth, widening, analysis, destruction), the constants, and the plain accessors.

#include <cstring>

#include "foundation/include/zt_error.h"
#include "foundation/include/zt_string.h"
#include "foundation/string_private.h"
#include "foundation/unicode_compare.h"

// Keeps text in reference-counted records that hold either one-byte native characters or UTF-16
// units, choosing the narrow form where it can and widening when an added unit or a caller needs
// it. Copying a mutable string freezes its text in an immutable record and leaves the mutable one
// pointing at it; reads follow that link, while growth and widening first call
// ZtStringResolveIndirect to get a buffer of their own. ZtStringInitialize has to run before
// strings are made, because empty results share kZtEmptyString. The functions here that end in
// AndRelease use up their argument only when they succeed, so after a failure the caller still
// owns it.
ZtStringRef kZtEmptyString = nullptr;
ZtStringRef kZtTrueString = nullptr;
ZtStringRef kZtFalseString = nullptr;
ZtStringRef kZtMixedString = nullptr;
ZtStringRef kZtCommaString = nullptr;
ZtStringRef kZtLineEndString = nullptr;
ZtStringRef kZtTabString = nullptr;

namespace {

// The largest number of characters a string may hold.
constexpr uint32_t kMaximumLength = 0x7FFFFFFE;
// Immutable texts whose record and characters together fit a small block of the value records are
// made as one block.
constexpr size_t kInlineRecordLimit = 128;

// Every string handed out by ZtSTR, each holding one reference that the library drops when it stops.
ZtStringRecord** s_constants = nullptr;
// Entries in use and entries allocated in s_constants. ConstantsAdd grows the list when the two
// are equal, and ZtStringFinalize sets both back to zero so that a later start begins with an
// empty list.
uint32_t s_constant_count = 0;
uint32_t s_constant_capacity = 0;

// Bytes per stored character. The native_chars and chars fields share one pointer, so code that
// handles both forms works through native_chars and scales its offsets by this size: character 3
// is at byte 3 in native text and at byte 6 in UTF-16 text.
size_t CharSize(const ZtStringRecord* record)
{
    return ZtStringRecordIsNative(record) ? 1 : 2;
}

// Makes a record with no characters yet, holding the one reference that passes to the caller. The
// code here counts on length, capacity and the character pointer starting at zero:
// ZtStringCreateMutable hands the new record straight to ZtStringMakeRoom, which reads them.
bool CreateRecord(uint32_t flags, ZtStringRecord*& r_record)
{
    ZtValueRef value;
    if (!ZtValueCreate(kZtValueTypeCodeString, sizeof(ZtStringRecord), value)) return false;
    r_record = reinterpret_cast<ZtStringRecord*>(value);
    ZtStringRecordSet(r_record, flags);
    return true;
}

// A direct immutable record that takes over `buffer` (length + 1 characters, zero-terminated).
bool CreateRecordWithBuffer(void* buffer, uint32_t length, uint32_t flags, ZtStringRef& r_string)
{
    ZtStringRecord* record;
    if (!CreateRecord(flags, record)) return false;
    // Capacity stays zero, which throughout these functions means that no spare room is known: the
    // buffer is taken to hold just the text and its zero. If the record cannot be made, the buffer
    // still belongs to the caller, who has to free it.
    record->native_chars = static_cast<ZtNativeChar*>(buffer);
    record->length = length;
    r_string = ZtStringRefOf(record);
    return true;
}

// Copies native text into a new record, by one of two layouts. Up to kInlineRecordLimit bytes in
// total, record and text share a block; beyond that the text gets a buffer of its own. The source
// may be null when count is zero, because both copies are skipped then.
bool CreateNative(const ZtNativeChar* native_chars, uint32_t count, uint32_t flags, ZtStringRef& r_string)
{
    if (count > kMaximumLength) return ZtErrorThrowOutOfMemory();
    // The sum includes the terminating zero. If the record took 64 bytes, for example, texts of up
    // to 63 characters would be stored inline, as 64 + 63 + 1 is 128, and one of 64 characters
    // would get a separate buffer.
    if (flags == 0 && sizeof(ZtStringRecord) + count + 1 <= kInlineRecordLimit) {
        // A short immutable text lives in its record's own block.
        ZtStringRecord* record;
        ZtValueRef value;
        if (!ZtValueCreate(kZtValueTypeCodeString, sizeof(ZtStringRecord) + count + 1, value)) return false;
        record = reinterpret_cast<ZtStringRecord*>(value);
        // The inline flag marks characters that are not an allocation of their own. Code that
        // would reallocate the buffer or hand it to another record has to test it first, as
        // ZtStringRecordResizeChars, Freeze and ZtStringResolveIndirect do.
        ZtStringRecordSet(record, kZtStringFlagsNativeTraits | kZtStringFlagInlineChars);
        record->native_chars = reinterpret_cast<ZtNativeChar*>(record + 1);
        if (count != 0) std::memcpy(record->native_chars, native_chars, count);
        record->native_chars[count] = 0;
        record->length = count;
        r_string = ZtStringRefOf(record);
        return true;
    }
    void* buffer;
    if (!ZtMemoryAllocate(size_t(count) + 1, buffer)) return false;
    ZtNativeChar* bytes = static_cast<ZtNativeChar*>(buffer);
    if (count != 0) std::memcpy(bytes, native_chars, count);
    bytes[count] = 0;
    if (!CreateRecordWithBuffer(buffer, count, flags | kZtStringFlagsNativeTraits, r_string)) {
        ZtMemoryDeallocate(buffer);
        return false;
    }
    return true;
}

// Shrinks a mutable buffer to its text. This is only an economy: when it fails the larger buffer
// serves, and the error it raised is dropped.
void GiveBackSpareRoom(ZtStringRecord* record)
{
    // Characters in the record's own block have no room to give back.
    if (record->capacity == 0 || record->capacity == record->length ||
        ZtStringRecordHas(record, kZtStringFlagInlineChars))
        return;
    // The new size keeps one character for the terminating zero. UTF-16 text of 10 units with a
    // capacity of 63 shrinks from 128 bytes to 22.
    void* shrunk;
    if (ZtMemoryReallocate(record->native_chars, (size_t(record->length) + 1) * CharSize(record), shrunk)) {
        record->native_chars = static_cast<ZtNativeChar*>(shrunk);
        record->capacity = record->length;
        return;
    }
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
}

// Gives the caller a reference of its own to the shared empty string, so an empty result is
// released like any other and costs no allocation.
ZtStringRef RetainedEmpty()
{
    return ZtRetain(kZtEmptyString);
}

// Freezes a direct mutable record: its buffer moves into a new immutable record (or, when empty, the
// buffer is dropped for kZtEmptyString), and the record becomes indirect to it. The caller gets a
// reference of its own to the immutable record.
bool Freeze(ZtStringRecord* record, ZtStringRef& r_copy)
{
    ZtAssert(ZtStringRecordHas(record, kZtStringFlagMutable) &&
             !ZtStringRecordHas(record, kZtStringFlagIndirect));
    // Each branch does what can fail before it changes the record, so a failed freeze leaves the
    // mutable string as it was.
    ZtStringRecord* frozen;
    if (record->length == 0) {
        frozen = ZtStringRecordOf(kZtEmptyString);
        // This reference is the one the record will hold through target. In the other two branches
        // the reference that came with the newly made record plays that part.
        ZtValueRetain(kZtEmptyString);
        ZtStringRecordFreeChars(record);
    } else if (ZtStringRecordHas(record, kZtStringFlagInlineChars)) {
        // Characters in the record's own block cannot move to another record: they are copied.
        ZtStringRef copy = nullptr;
        if (!CreateNative(record->native_chars, record->length, 0, copy)) return false;
        frozen = ZtStringRecordOf(copy);
        ZtStringRecordFreeChars(record);
    } else {
        // Only the storage form and the can-be-native mark pass to the frozen record, with the
        // full native traits added for native text. Anything else known about the old record is
        // left behind.
        uint32_t flags = record->header.flags & (kZtStringFlagUnicode | kZtStringFlagCanBeNative);
        if (ZtStringRecordIsNative(record)) flags |= kZtStringFlagsNativeTraits;
        if (!CreateRecord(flags, frozen)) return false;
        GiveBackSpareRoom(record);
        frozen->native_chars = record->native_chars;
        frozen->length = record->length;
    }
    // From here the frozen record owns the buffer. Clearing the pointer and the counts keeps the
    // mutable record from freeing or reading characters that are no longer its own.
    record->native_chars = nullptr;
    record->length = 0;
    record->capacity = 0;
    record->target = frozen;
    ZtStringRecordSet(record, kZtStringFlagIndirect);
    ZtStringRecordClear(record, kZtStringFlagsChangeCleared);
    // The second reference, for the caller. With it the frozen record counts at least two, so an
    // edit of the mutable string while the copy is alive makes ZtStringResolveIndirect duplicate
    // the text and leaves the copy unchanged.
    ZtValueRetain(ZtStringRefOf(frozen));
    r_copy = ZtStringRefOf(frozen);
    return true;
}

// Takes over the caller's reference to the record when it succeeds. The list starts at 64 entries
// and doubles to 128, 256 and so on; when it cannot grow, the old list stays in use and the caller
// still has the reference to release.
bool ConstantsAdd(ZtStringRecord* record)
{
    if (s_constant_count == s_constant_capacity) {
        uint32_t capacity = s_constant_capacity == 0 ? 64 : s_constant_capacity * 2;
        void* grown;
        if (!ZtMemoryReallocate(s_constants, capacity * sizeof(ZtStringRecord*), grown)) return false;
        s_constants = static_cast<ZtStringRecord**>(grown);
        s_constant_capacity = capacity;
    }
    s_constants[s_constant_count++] = record;
    // The flag tells the next ZtSTR call with the same text that the list already has this record,
    // so that no constant is entered twice.
    ZtStringRecordSet(record, kZtStringFlagConstant);
    return true;
}

// ---- The string type's operations for the value core.

void StringDestroy(ZtValueRef value)
{
    // An indirect record owns a reference to its target and no characters, a direct one owns its
    // characters and no target. The flag decides which is given up, so it must be right at every
    // point where a record can be released.
    ZtStringRecord* record = reinterpret_cast<ZtStringRecord*>(value);
    if (ZtStringRecordHas(record, kZtStringFlagIndirect))
        ZtValueRelease(ZtStringRefOf(record->target));
    else
        ZtStringRecordFreeChars(record);
    record->native_chars = nullptr;
    record->target = nullptr;
}

// Hash and equality use the same exact option on purpose: two strings that compare equal must hash
// alike, or a lookup by hash would miss a match.
ZtHashCode StringHash(ZtValueRef value)
{
    return ZtStringHash(reinterpret_cast<ZtStringRef>(value), kZtStringOptionCompareExact);
}

bool StringIsEqualTo(ZtValueRef value, ZtValueRef other)
{
    return ZtStringIsEqualTo(reinterpret_cast<ZtStringRef>(value), reinterpret_cast<ZtStringRef>(other),
                             kZtStringOptionCompareExact);
}

// Copying a string as a value gives an immutable string. For a mutable one this freezes its text,
// so the value being copied can become indirect on the way.
bool StringCopy(ZtValueRef value, bool release, ZtValueRef& r_copy)
{
    ZtStringRef copy;
    ZtStringRef string = reinterpret_cast<ZtStringRef>(value);
    if (!(release ? ZtStringCopyAndRelease(string, copy) : ZtStringCopy(string, copy))) return false;
    r_copy = copy;
    return true;
}

bool StringCopyDescription(ZtValueRef value, ZtStringRef& r_description)
{
    return ZtStringFormat(r_description, "\"%@\"", value);
}

bool StringIsEmpty(ZtValueRef value)
{
    return ZtStringGetLength(reinterpret_cast<ZtStringRef>(value)) == 0;
}

constexpr ZtValueTypeOperations kStringOperations = {
    StringDestroy, StringHash, StringIsEqualTo, StringCopy, StringCopyDescription, StringIsEmpty,
};

} // namespace

// ---- Internal operations shared by the string modules.

bool ZtStringRecordResizeChars(ZtStringRecord* record, size_t bytes, void*& r_chars)
{
    // A separate buffer can be reallocated directly. Inline characters are part of the record's
    // block, so passing their address to the reallocator would be invalid; they move to a new
    // buffer instead.
    if (!ZtStringRecordHas(record, kZtStringFlagInlineChars))
        return ZtMemoryReallocate(record->native_chars, bytes, r_chars);
    void* buffer;
    if (!ZtMemoryAllocate(bytes, buffer)) return false;
    // The held text includes its terminating zero, and the copy takes the smaller of the two
    // sizes. Inline "cat" moved to a buffer of 64 bytes copies 4 bytes; the rest is not set.
    size_t held = (size_t(record->length) + 1) * CharSize(record);
    std::memcpy(buffer, record->native_chars, held < bytes ? held : bytes);
    // After this the record counts as owning a separate buffer although native_chars still points
    // into its block, so nothing may use or free the characters until the caller has stored the
    // new pointer.
    ZtStringRecordClear(record, kZtStringFlagInlineChars);
    r_chars = buffer;
    return true;
}

// Tells whether an address lies in the buffer this string reads from, its target's when it is
// indirect. AppendRunGrowing asks this before it moves a buffer that its source may be part of.
bool ZtStringRecordShowsChars(const ZtStringRecord* record, const void* chars)
{
    const ZtStringRecord* shown = ZtStringRecordHas(record, kZtStringFlagIndirect) ? record->target : record;
    // Capacity is zero for a buffer without known spare room, so the larger of the two counts is
    // the extent. Native text of length 5 and capacity 0 at address 1000 covers 1000 up to but not
    // including 1006, its terminating zero included.
    uint32_t room = shown->capacity > shown->length ? shown->capacity : shown->length;
    // The addresses are compared as integers because ordering pointers into unrelated blocks has
    // no defined meaning in C++.
    uintptr_t start = reinterpret_cast<uintptr_t>(shown->native_chars);
    uintptr_t end = start + (size_t(room) + 1) * CharSize(shown);
    uintptr_t at = reinterpret_cast<uintptr_t>(chars);
    return shown->native_chars != nullptr && at >= start && at < end;
}

// Gives an indirect record characters of its own again, which must happen before its text changes,
// since others may be reading the target. A direct record is left alone. If memory runs out the
// record stays indirect and still shows its text.
bool ZtStringResolveIndirect(ZtStringRecord* record)
{
    if (!ZtStringRecordHas(record, kZtStringFlagIndirect)) return true;
    ZtStringRecord* target = record->target;
    uint32_t form = target->header.flags & (kZtStringFlagUnicode | kZtStringFlagCanBeNative);
    if (ZtStringRecordIsNative(target)) form |= kZtStringFlagsNativeTraits;
    // The single reference is this record's own. An interned target must keep its text, because
    // the unique table finds it by that text, and inline characters cannot leave their block; both
    // are copied even when nobody else holds them.
    if (target->header.references == 1 && !ZtStringRecordHas(target, kZtValueFlagInterned) &&
        !ZtStringRecordHas(target, kZtStringFlagInlineChars)) {
        // Nobody else holds the frozen text: take its buffer back instead of copying it.
        record->native_chars = target->native_chars;
        record->length = target->length;
        // This may be zero, as it is after Freeze. Appending then takes the long way once, and
        // ZtStringMakeRoom sets up a buffer with room to spare.
        record->capacity = target->capacity;
        // Without this the release below, which drops the target's last reference, would free the
        // buffer that has just changed hands.
        target->native_chars = nullptr;
        target->length = 0;
    } else {
        size_t bytes = (size_t(target->length) + 1) * CharSize(target);
        void* buffer;
        if (!ZtMemoryAllocate(bytes, buffer)) return false;
        std::memcpy(buffer, target->native_chars, bytes);
        record->native_chars = static_cast<ZtNativeChar*>(buffer);
        record->length = target->length;
        record->capacity = target->length;
    }
    record->target = nullptr;
    // Flags left from before the freeze may not match the text now held, so they are cleared and
    // the form read from the target is set in their place.
    ZtStringRecordClear(record, kZtStringFlagIndirect | kZtStringFlagUnicode | kZtStringFlagsNativeTraits |
                                    kZtStringFlagsChangeCleared);
    ZtStringRecordSet(record, form);
    // Comes last because the text, the length and the form were all read from the target, which
    // may be gone after this.
    ZtValueRelease(ZtStringRefOf(target));
    return true;
}

// Opens a gap of count characters at index in a direct record and counts them into the length at
// once. The gap holds leftovers, so the caller must fill it or, like ZtStringCreateMutable, reset
// the length. Nothing has changed when it fails for want of memory.
bool ZtStringMakeRoom(ZtStringRecord* record, uint32_t index, uint32_t count)
{
    ZtAssert(!ZtStringRecordHas(record, kZtStringFlagIndirect) && index <= record->length);
    // Written as a subtraction so that it cannot wrap: count is known to be within the maximum
    // before it is taken away from it.
    if (count > kMaximumLength || record->length > kMaximumLength - count) return ZtErrorThrowOutOfMemory();
    uint32_t length = record->length + count;
    size_t char_size = CharSize(record);
    // A capacity of zero gets a new buffer even when nothing is added, so the record has a buffer
    // and a known capacity after any successful call.
    if (record->capacity == 0 || record->capacity < length) {
        // Room for what is needed and the terminating zero in whole steps of 64 characters, and once
        // the buffer is large at least half as much again as it holds.
        uint64_t held = record->capacity != 0 ? uint64_t(record->capacity) + 1 : uint64_t(record->length) + 1;
        uint64_t size = ZtGrowthUnits(uint64_t(length) + 1, held, 64);
        // The limit counts the terminating zero, hence the added one. The length test above has
        // made sure that the needed size still fits under it.
        if (size > uint64_t(kMaximumLength) + 1) size = uint64_t(kMaximumLength) + 1;
        void* grown;
        if (!ZtStringRecordResizeChars(record, size_t(size) * char_size, grown)) return false;
        record->native_chars = static_cast<ZtNativeChar*>(grown);
        record->capacity = uint32_t(size - 1);
    }
    // The tail moves together with its terminating zero. Opening 3 places at index 2 of "held"
    // moves 3 characters, 'l', 'd' and the zero, from position 2 to position 5, and the length
    // becomes 7. The ranges can overlap, so memcpy would not do.
    std::memmove(record->native_chars + (size_t(index) + count) * char_size,
                 record->native_chars + index * char_size, (size_t(record->length - index) + 1) * char_size);
    record->length = length;
    return true;
}

// Turns native storage into UTF-16 for the same text and does nothing when it is UTF-16 already.
// An indirect record is resolved first. The old characters are freed, so a pointer taken earlier
// with ZtStringGetNativeCharPtr must not be used after this.
bool ZtStringWiden(ZtStringRecord* record)
{
    if (!ZtStringResolveIndirect(record)) return false;
    if (!ZtStringRecordIsNative(record)) return true;
    // The new buffer has as many characters of room as the old one, so the record's capacity stays
    // true without being changed.
    uint32_t room = record->capacity != 0 ? record->capacity : record->length;
    void* buffer;
    if (!ZtMemoryAllocate((size_t(room) + 1) * sizeof(ZtChar), buffer)) return false;
    ZtChar* units = static_cast<ZtChar*>(buffer);
    ZtUnicodeCharsMapFromNative(record->native_chars, record->length, units);
    units[record->length] = 0;
    ZtStringRecordFreeChars(record);
    record->chars = units;
    // The text came from native characters, so its traits are known here and need no analysis.
    ZtStringRecordSet(record, kZtStringFlagUnicode | kZtStringFlagsNativeTraits);
    ZtStringRecordClear(record, kZtStringFlagsChangeCleared);
    return true;
}

void ZtStringAnalyse(ZtStringRecord* record)
{
    if (ZtStringRecordIsNative(record) ||
        ZtStringRecordHas(record, kZtStringFlagAnalysed | kZtStringFlagCanBeNative))
        return;
    // Each bit is decided on its own: a unit without a native form rules out only can-be-native, and a
    // unit joined to the next one in a grapheme only trivial; a surrogate pair rules out all three.
    const ZtChar* units = record->chars;
    uint32_t length = record->length;
    bool basic = true;
    bool trivial = true;
    bool can_be_native = true;
    // A surrogate pair ends the loop because nothing is left to decide. A lone surrogate does not
    // match this test, and goes through the grapheme and native tests like any other unit.
    for (uint32_t i = 0; i < length; i++) {
        ZtChar unit = units[i];
        ZtChar next = units[i + 1]; // the terminating zero after the last unit
        if (unit >= 0xD800 && unit <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
            basic = trivial = can_be_native = false;
            break;
        }
        // A line end of CR and LF is one character to the grapheme operations.
        if (trivial && (!ZtUnicodeTextIsGraphemeBoundary(unit, next) || (unit == '\r' && next == '\n')))
            trivial = false;
        ZtNativeChar ignored;
        if (can_be_native && !ZtUnicodeCharMapToNative(unit, ignored)) can_be_native = false;
    }
    // Earlier trait flags are dropped before the new ones are set, so that a trait the text no
    // longer has cannot survive.
    ZtStringRecordClear(record, kZtStringFlagsNativeTraits);
    uint32_t flags = kZtStringFlagAnalysed;
    if (basic) flags |= kZtStringFlagBasic;
    if (trivial) flags |= kZtStringFlagTrivial;
    if (can_be_native) flags |= kZtStringFlagCanBeNative;
    ZtStringRecordSet(record, flags);
}

// Copies a few bytes without a call into the run-time library, longer runs through it.
static inline void CopyBytes(uint8_t* to, const uint8_t* from, size_t count)
{
    if (count > 32) {
        std::memcpy(to, from, count);
    } else if (count >= 8) {
        for (size_t i = 0; i + 8 < count; i += 8)
            std::memcpy(to + i, from + i, 8);
        std::memcpy(to + count - 8, from + count - 8, 8);
    } else if (count >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + count - 4, from + count - 4, 4);
    } else {
        for (size_t i = 0; i < count; i++)
            to[i] = from[i];
    }
}

// Appends a run to a mutable record under the rules of adding text: native text stays native while
// every added character has a native form; the first one without turns the whole string into UTF-16.
static bool AppendRunGrowing(ZtStringRecord* record, const void* chars, uint32_t count, bool native);

// The common case of building text, kept small enough to need no stack frame: a direct buffer with
// room, and characters stored as they come (native into native, or UTF-16 into UTF-16 text that
// already has no native form). Everything else goes the long way.
static inline bool AppendRun(ZtStringRecord* record, const void* chars, uint32_t count, bool native)
{
    // Testing capacity against the length first keeps the subtraction from wrapping. With a
    // capacity of 63 and a length of 60, 3 characters fit here and 4 go the long way, as does text
    // whose capacity is zero.
    uint32_t at = record->length;
    if (count != 0 && !ZtStringRecordHas(record, kZtStringFlagIndirect) && record->capacity >= at &&
        count <= record->capacity - at) {
        // The record is updated before the characters are written, so that nothing of it has to be
        // read back after stores that might alias it.
        if (native && ZtStringRecordIsNative(record)) {
            ZtNativeChar* to = record->native_chars + at;
            record->length = at + count;
            // Usually already so after the first append: no store then.
            if ((record->header.flags & (kZtStringFlagsNativeTraits | kZtStringFlagsChangeCleared)) !=
                kZtStringFlagsNativeTraits) {
                ZtStringRecordSet(record, kZtStringFlagsNativeTraits);
                ZtStringRecordClear(record, kZtStringFlagsChangeCleared);
            }
            CopyBytes(to, static_cast<const ZtNativeChar*>(chars), count);
            to[count] = 0;
            return true;
        }
        // Text marked can-be-native is kept out of this branch: every new unit would have to be
        // tested to know whether the mark still holds, and the long way does that while it copies.
        if (!native && !ZtStringRecordIsNative(record) &&
            !ZtStringRecordHas(record, kZtStringFlagCanBeNative)) {
            ZtChar* to = record->chars + at;
            record->length = at + count;
            // Traits found by an earlier analysis say nothing about the new units, so they are
            // dropped and worked out again when someone asks.
            if ((record->header.flags & (kZtStringFlagsNativeTraits | kZtStringFlagsChangeCleared)) != 0)
                ZtStringRecordClear(record, kZtStringFlagsNativeTraits | kZtStringFlagsChangeCleared);
            CopyBytes(reinterpret_cast<uint8_t*>(to), static_cast<const uint8_t*>(chars),
                      size_t(count) * sizeof(ZtChar));
            to[count] = 0;
            return true;
        }
    }
    return AppendRunGrowing(record, chars, count, native);
}

// The long way of AppendRun: makes the record direct, widens it when needed and grows its buffer.
__attribute__((noinline)) static bool AppendRunGrowing(ZtStringRecord* record, const void* chars,
                                                       uint32_t count, bool native)
{
    if (count == 0) return true;
    // Handled before anything is moved. The copy lies outside the string's buffer, so the inner
    // call does not come back to this branch and recurses just once.
    if (ZtStringRecordShowsChars(record, chars)) {
        // The characters are the string's own: resolving, widening and growing below all move them.
        void* copy;
        if (!ZtMemoryAllocateCopy(chars, size_t(count) * (native ? 1 : sizeof(ZtChar)), copy)) return false;
        bool appended = AppendRunGrowing(record, copy, count, native);
        ZtMemoryDeallocate(copy);
        return appended;
    }
    if (!ZtStringResolveIndirect(record)) return false;
    uint32_t at = record->length;
    // All units are tested before anything is written. If the third of four has no native form,
    // mapping stops at 2, the text is widened, and all four are then stored as UTF-16.
    if (ZtStringRecordIsNative(record) && !native) {
        const ZtChar* units = static_cast<const ZtChar*>(chars);
        uint32_t mapped = 0;
        ZtNativeChar native_char;
        while (mapped < count && ZtUnicodeCharMapToNative(units[mapped], native_char))
            mapped++;
        if (mapped < count && !ZtStringWiden(record)) return false;
    }
    // The length grows here, before the characters are written, which is why the old end was saved
    // in at.
    if (!ZtStringMakeRoom(record, at, count)) return false;
    if (ZtStringRecordIsNative(record)) {
        if (native) {
            std::memcpy(record->native_chars + at, chars, count);
        } else {
            uint32_t ignored;
            ZtUnicodeCharsMapToNative(static_cast<const ZtChar*>(chars), count, record->native_chars + at,
                                      ignored, '?');
        }
        ZtStringRecordSet(record, kZtStringFlagsNativeTraits);
    } else {
        // Native characters cannot take the can-be-native mark away, so it stays as it was. UTF-16
        // units are tested as they are copied, and the mark survives only if it was set before.
        bool stays_native = ZtStringRecordHas(record, kZtStringFlagCanBeNative);
        if (native)
            ZtUnicodeCharsMapFromNative(static_cast<const ZtNativeChar*>(chars), count, record->chars + at);
        else
            stays_native = ZtUnicodeCharsCopyTestingNative(
                record->chars + at, static_cast<const ZtChar*>(chars), count, stays_native);
        if (stays_native)
            ZtStringRecordSet(record, kZtStringFlagsNativeTraits);
        else
            ZtStringRecordClear(record, kZtStringFlagsNativeTraits);
    }
    ZtStringRecordClear(record, kZtStringFlagsChangeCleared);
    return true;
}

// Expects a mutable record and does not test for it. The count is given, so the characters need no
// terminating zero.
bool ZtStringAppendNativeCharsToMutable(ZtStringRef string, const ZtNativeChar* native_chars, uint32_t count)
{
    return AppendRun(ZtStringRecordOf(string), native_chars, count, true);
}

bool ZtStringAppendSubstringToMutable(ZtStringRef string, ZtStringRef other, ZtRange range)
{
    // The caller's reference keeps the other string's text alive while it is copied; a string appended
    // to itself (or to one sharing its buffer) is read from a copy when its buffer must grow.
    ZtStringRun run = ZtStringRecordRun(ZtStringRecordFollow(other), range);
    return AppendRun(ZtStringRecordOf(string), run.chars, run.length, run.native);
}

// ---- Start-up and shutdown.

bool ZtStringInitialize()
{
    ZtValueRegisterTypeOperations(kZtValueTypeCodeString, &kStringOperations);
    if (!CreateNative(nullptr, 0, 0, kZtEmptyString)) return false;
    struct Constant
    {
        ZtStringRef* slot;
        const char* text;
    };
    const Constant constants[] = {
        {&kZtTrueString, "true"}, {&kZtFalseString, "false"}, {&kZtMixedString, "mixed"},
        {&kZtCommaString, ","},   {&kZtLineEndString, "\n"},  {&kZtTabString, "\t"},
    };
    for (const Constant& constant : constants)
        if (!CreateNative(reinterpret_cast<const ZtNativeChar*>(constant.text),
                          uint32_t(std::strlen(constant.text)), 0, *constant.slot))
            return false;
    return true;
}

void ZtStringFinalize()
{
    // Drops the one reference held for each ZtSTR constant. Pointers returned by ZtSTR carry no
    // reference of their own, so they must not be used after this.
    for (uint32_t i = 0; i < s_constant_count; i++) {
        ZtStringRecordClear(s_constants[i], kZtStringFlagConstant);
        ZtValueRelease(ZtStringRefOf(s_constants[i]));
    }
    ZtMemoryDeallocate(s_constants);
    s_constants = nullptr;
    s_constant_count = 0;
    s_constant_capacity = 0;

    ZtStringRef* const constants[] = {
        &kZtFalseString, &kZtTrueString,    &kZtEmptyString, &kZtMixedString,
        &kZtCommaString, &kZtLineEndString, &kZtTabString,
    };
    for (ZtStringRef* constant : constants) {
        ZtValueRelease(*constant);
        *constant = nullptr;
    }
    // Comes last because the final releases above end in StringDestroy, which the value core
    // reaches through this table.
    ZtValueRegisterTypeOperations(kZtValueTypeCodeString, nullptr);
}

// ---- Creation.

bool ZtStringCreateWithChars(const ZtChar* chars, uint32_t count, ZtStringRef& r_string)
{
    if (count == 0) {
        r_string = RetainedEmpty();
        return true;
    }
    if (count > kMaximumLength) return ZtErrorThrowOutOfMemory();
    void* buffer;
    if (!ZtMemoryAllocate(size_t(count) + 1, buffer)) return false;
    ZtNativeChar* bytes = static_cast<ZtNativeChar*>(buffer);
    // ASCII, as most text is, narrows in one pass without a test per unit.
    ZtChar all = 0;
    // The bits of all units are gathered in one value, which stays below 0x80 only if each unit
    // does: 0x41 and 0x7A give 0x7B, while a single 0xE9 among them sets bit 0x80 and sends the
    // text to the loop below.
    for (uint32_t i = 0; i < count; i++)
        all |= chars[i];
    uint32_t mapped = 0;
    if (all < 0x80) {
        for (uint32_t i = 0; i < count; i++)
            bytes[i] = static_cast<ZtNativeChar>(chars[i]);
        mapped = count;
    }
    while (mapped < count) {
        // Units below 0x100 outside the C1 range stand for themselves; only the rest needs the table.
        ZtChar unit = chars[mapped];
        if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
            bytes[mapped] = static_cast<ZtNativeChar>(unit);
        else if (!ZtUnicodeCharMapToNative(unit, bytes[mapped]))
            break;
        mapped++;
    }
    if (mapped == count) {
        bytes[count] = 0;
        if (!CreateRecordWithBuffer(buffer, count, kZtStringFlagsNativeTraits, r_string)) {
            ZtMemoryDeallocate(buffer);
            return false;
        }
        return true;
    }
    // The partly filled narrow buffer is dropped and the whole text is copied again from the
    // source. Since one unit has no native form, the record gets no can-be-native mark.
    ZtMemoryDeallocate(buffer);
    if (!ZtMemoryAllocate((size_t(count) + 1) * sizeof(ZtChar), buffer)) return false;
    ZtChar* units = static_cast<ZtChar*>(buffer);
    std::memcpy(units, chars, size_t(count) * sizeof(ZtChar));
    units[count] = 0;
    if (!CreateRecordWithBuffer(buffer, count, kZtStringFlagUnicode, r_string)) {
        ZtMemoryDeallocate(buffer);
        return false;
    }
    return true;
}

bool ZtStringCreateWithCharsAndRelease(ZtChar* chars, uint32_t count, ZtStringRef& r_string)
{
    if (!ZtStringCreateWithChars(chars, count, r_string)) return false;
    ZtMemoryDeallocate(chars);
    return true;
}

// A null pointer counts as empty text: the count stays zero and ZtStringCreateWithChars returns
// before it reads the pointer.
bool ZtStringCreateWithWString(const ZtChar* wstring, ZtStringRef& r_string)
{
    uint32_t count = 0;
    if (wstring != nullptr)
        while (wstring[count] != 0)
            count++;
    return ZtStringCreateWithChars(wstring, count, r_string);
}

bool ZtStringCreateWithWStringAndRelease(ZtChar* wstring, ZtStringRef& r_string)
{
    if (!ZtStringCreateWithWString(wstring, r_string)) return false;
    ZtMemoryDeallocate(wstring);
    return true;
}

bool ZtStringCreateWithNativeChars(const ZtNativeChar* native_chars, uint32_t count, ZtStringRef& r_string)
{
    if (native_chars == nullptr || count == 0) {
        r_string = RetainedEmpty();
        return true;
    }
    return CreateNative(native_chars, count, 0, r_string);
}

// Passing count as the size says that there is no place for the terminating zero, so a buffer with
// text in it is always reallocated by one byte. A caller with a larger buffer avoids that by
// giving its true size to ZtStringCreateWithNativeCharBufferAndRelease.
bool ZtStringCreateWithNativeCharsAndRelease(ZtNativeChar* native_chars, uint32_t count,
                                             ZtStringRef& r_string)
{
    return ZtStringCreateWithNativeCharBufferAndRelease(native_chars, count, count, r_string);
}

// Takes over the caller's buffer instead of copying it. The record is made first, so that if this
// fails the buffer has not been touched and remains the caller's.
bool ZtStringCreateWithNativeCharBufferAndRelease(ZtNativeChar* buffer, uint32_t count, uint32_t size,
                                                  ZtStringRef& r_string)
{
    if (count == 0) {
        ZtMemoryDeallocate(buffer);
        r_string = RetainedEmpty();
        return true;
    }
    if (count > kMaximumLength) return ZtErrorThrowOutOfMemory();
    ZtStringRecord* record;
    if (!CreateRecord(kZtStringFlagsNativeTraits, record)) return false;
    if (size < count + 1) {
        void* grown;
        if (!ZtMemoryReallocate(buffer, size_t(count) + 1, grown)) {
            // The record does not refer to the buffer yet, so releasing it here leaves the
            // caller's characters alone.
            ZtValueRelease(ZtStringRefOf(record));
            return false;
        }
        buffer = static_cast<ZtNativeChar*>(grown);
        size = count + 1;
    }
    buffer[count] = 0;
    record->native_chars = buffer;
    record->length = count;
    // Known spare room stays recorded even though the string is immutable. Text of 5 characters in
    // a buffer of 16 gets a capacity of 15, which helps if the string is later made mutable or
    // reused in place.
    record->capacity = size - 1;
    r_string = ZtStringRefOf(record);
    return true;
}

bool ZtStringCreateWithCString(const char* cstring, ZtStringRef& r_string)
{
    if (cstring == nullptr) {
        r_string = RetainedEmpty();
        return true;
    }
    size_t length = std::strlen(cstring);
    // Tested while the length is still a size_t, because narrowing it to 32 bits first could turn
    // a huge length into a small one.
    if (length > kMaximumLength) return ZtErrorThrowOutOfMemory();
    return ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(cstring), uint32_t(length),
                                         r_string);
}

bool ZtStringCreateWithCStringAndRelease(char* cstring, ZtStringRef& r_string)
{
    if (!ZtStringCreateWithCString(cstring, r_string)) return false;
    ZtMemoryDeallocate(cstring);
    return true;
}

// The first byte is the length and the text follows it, so it holds at most 255 characters and
// needs no terminating zero.
bool ZtStringCreateWithPascalString(const unsigned char* pstring, ZtStringRef& r_string)
{
    if (pstring == nullptr) {
        r_string = RetainedEmpty();
        return true;
    }
    return ZtStringCreateWithNativeChars(pstring + 1, pstring[0], r_string);
}

// Returns the one shared string for a text, which the caller must not release. Equal texts give
// the same record through the unique table. On any failure the result is kZtEmptyString, so it is
// never null once the library has started.
ZtStringRef ZtSTR(const char* cstring)
{
    ZtStringRef string;
    ZtValueRef unique;
    if (!ZtStringCreateWithCString(cstring, string)) return kZtEmptyString;
    if (!ZtValueInterAndRelease(string, unique)) {
        // A failed intern leaves the new string with its caller, so it has to be released here.
        ZtValueRelease(string);
        return kZtEmptyString;
    }
    ZtStringRecord* record = reinterpret_cast<ZtStringRecord*>(unique);
    if (ZtStringRecordHas(record, kZtStringFlagConstant)) {
        // The list already holds this constant; one reference of the library's is all it needs.
        ZtValueRelease(unique);
    } else if (!ConstantsAdd(record)) {
        ZtValueRelease(unique);
        return kZtEmptyString;
    }
    return ZtStringRefOf(record);
}

bool ZtStringCreateMutable(uint32_t capacity, ZtStringRef& r_string)
{
    ZtStringRecord* record;
    if (!CreateRecord(kZtStringFlagMutable | kZtStringFlagsNativeTraits, record)) return false;
    // Used only to get a buffer: on a new record it allocates even for a capacity of zero and sets
    // the length to the requested number. The lines below set the length back to zero and
    // terminate the text, so the string starts empty with its room kept.
    if (!ZtStringMakeRoom(record, 0, capacity)) {
        ZtValueRelease(ZtStringRefOf(record));
        return false;
    }
    record->length = 0;
    record->native_chars[0] = 0;
    r_string = ZtStringRefOf(record);
    return true;
}

// Builds first, separator and second in a single allocation. The separator is written even when
// one or both strings are empty, so joining "" and "x" with a comma gives ",x"; without a
// separator, two empty strings give the shared empty string.
static bool CreateJoined(ZtStringRef& r_string, const ZtChar* separator, ZtStringRef first,
                         ZtStringRef second)
{
    ZtStringRecord* a = ZtStringRecordFollow(first);
    ZtStringRecord* b = ZtStringRecordFollow(second);
    uint32_t separator_length = separator != nullptr ? 1 : 0;
    // Added in 64 bits and compared with the limit before it is narrowed, so the sum cannot wrap.
    uint64_t total = uint64_t(a->length) + b->length + separator_length;
    if (total == 0) {
        r_string = RetainedEmpty();
        return true;
    }
    if (total > kMaximumLength) return ZtErrorThrowOutOfMemory();
    uint32_t length = uint32_t(total);

    ZtNativeChar separator_native = 0;
    bool separator_is_native = separator == nullptr || ZtUnicodeCharMapToNative(*separator, separator_native);
    // The result is narrow only if both texts are stored narrow. UTF-16 text that merely could be
    // native keeps the result in UTF-16, with the can-be-native mark set further down.
    bool native = ZtStringRecordIsNative(a) && ZtStringRecordIsNative(b) && separator_is_native;
    auto native_capable = [](const ZtStringRecord* record) {
        return ZtStringRecordIsNative(record) || ZtStringRecordHas(record, kZtStringFlagCanBeNative);
    };

    void* buffer;
    if (!ZtMemoryAllocate((size_t(length) + 1) * (native ? 1 : sizeof(ZtChar)), buffer)) return false;
    uint32_t flags;
    if (native) {
        ZtNativeChar* bytes = static_cast<ZtNativeChar*>(buffer);
        std::memcpy(bytes, a->native_chars, a->length);
        if (separator != nullptr) bytes[a->length] = separator_native;
        // For "ab", a comma and "cd" the parts start at 0, 2 and 3, and the terminating zero goes
        // to position 5.
        std::memcpy(bytes + a->length + separator_length, b->native_chars, b->length);
        bytes[length] = 0;
        flags = kZtStringFlagsNativeTraits;
    } else {
        ZtChar* units = static_cast<ZtChar*>(buffer);
        auto put = [](ZtChar* into, const ZtStringRecord* record) {
            if (ZtStringRecordIsNative(record))
                ZtUnicodeCharsMapFromNative(record->native_chars, record->length, into);
            else
                std::memcpy(into, record->chars, size_t(record->length) * sizeof(ZtChar));
        };
        put(units, a);
        if (separator != nullptr) units[a->length] = *separator;
        put(units + a->length + separator_length, b);
        units[length] = 0;
        flags = kZtStringFlagUnicode;
        if (native_capable(a) && native_capable(b) && separator_is_native) flags |= kZtStringFlagCanBeNative;
    }
    if (!CreateRecordWithBuffer(buffer, length, flags, r_string)) {
        ZtMemoryDeallocate(buffer);
        return false;
    }
    return true;
}

bool ZtStringCreateWithStrings(ZtStringRef& r_string, ZtStringRef first, ZtStringRef second)
{
    return CreateJoined(r_string, nullptr, first, second);
}

bool ZtStringCreateWithStringsAndSeparator(ZtStringRef& r_string, ZtChar separator, ZtStringRef first,
                                           ZtStringRef second)
{
    return CreateJoined(r_string, &separator, first, second);
}

// ---- Copies.

bool ZtStringCopy(ZtStringRef string, ZtStringRef& r_copy)
{
    ZtStringRecord* record = ZtStringRecordOf(string);
    if (ZtStringRecordHas(record, kZtStringFlagIndirect)) {
        r_copy = ZtRetain(ZtStringRefOf(record->target));
        return true;
    }
    if (!ZtStringRecordHas(record, kZtStringFlagMutable)) {
        r_copy = ZtRetain(string);
        return true;
    }
    return Freeze(record, r_copy);
}

bool ZtStringCopyAndRelease(ZtStringRef string, ZtStringRef& r_copy)
{
    ZtStringRecord* record = ZtStringRecordOf(string);
    if (!ZtStringRecordHas(record, kZtStringFlagMutable)) {
        r_copy = string;
        return true;
    }
    // A direct mutable string that nobody else holds can become the copy itself: dropping its
    // mutable flag replaces both the new record and the freeze. With more references the other
    // holders still expect a mutable string, so it is frozen instead.
    if (!ZtStringRecordHas(record, kZtStringFlagIndirect) && record->header.references == 1) {
        if (record->length == 0) {
            ZtValueRelease(string);
            r_copy = RetainedEmpty();
            return true;
        }
        GiveBackSpareRoom(record);
        // Set to zero even if the spare room could not be given back; the buffer is then larger
        // than recorded, which does no harm.
        record->capacity = 0;
        ZtStringRecordClear(record, kZtStringFlagMutable);
        r_copy = string;
        return true;
    }
    if (!ZtStringCopy(string, r_copy)) return false;
    ZtValueRelease(string);
    return true;
}

// Shares the text until one side is edited. Copying mutable text in a separate buffer leaves two
// records pointing at one frozen record with two references; the first edit copies the characters,
// and the second finds one reference left and takes the buffer over.
bool ZtStringMutableCopy(ZtStringRef string, ZtStringRef& r_copy)
{
    ZtStringRecord* record;
    if (!CreateRecord(kZtStringFlagMutable | kZtStringFlagIndirect, record)) return false;
    ZtStringRef frozen;
    if (!ZtStringCopy(string, frozen)) {
        // The record was made indirect before it had a target. Without clearing the flag,
        // StringDestroy would try to release a target that was never set.
        ZtStringRecordClear(record, kZtStringFlagIndirect);
        ZtValueRelease(ZtStringRefOf(record));
        return false;
    }
    record->target = ZtStringRecordOf(frozen);
    r_copy = ZtStringRefOf(record);
    return true;
}

bool ZtStringMutableCopyAndRelease(ZtStringRef string, ZtStringRef& r_copy)
{
    ZtStringRecord* record = ZtStringRecordOf(string);
    // An interned string must never change: the unique table files it under its text.
    if (record->header.references == 1 && !ZtStringRecordHas(record, kZtValueFlagInterned)) {
        ZtStringRecordSet(record, kZtStringFlagMutable);
        // A number or hash kept for the old text would be wrong after the first edit, so both are
        // forgotten as the string becomes mutable.
        ZtStringRecordClear(record, kZtStringFlagHasNumber | kZtStringFlagHasHash);
        r_copy = string;
        return true;
    }
    if (!ZtStringMutableCopy(string, r_copy)) return false;
    ZtValueRelease(string);
    return true;
}

// The range is fitted to the text first. One that covers the whole text becomes an ordinary copy,
// which usually only adds a reference; a part is copied into a new string, and a part of UTF-16
// text becomes native when all its units allow it.
bool ZtStringCopySubstring(ZtStringRef string, ZtRange range, ZtStringRef& r_substring)
{
    ZtStringRecord* record = ZtStringRecordFollow(string);
    ZtRange clamped = ZtStringClampRange(range, record->length);
    if (clamped.offset == 0 && clamped.length == record->length) return ZtStringCopy(string, r_substring);
    if (ZtStringRecordIsNative(record))
        return ZtStringCreateWithNativeChars(record->native_chars + clamped.offset, clamped.length,
                                             r_substring);
    return ZtStringCreateWithChars(record->chars + clamped.offset, clamped.length, r_substring);
}

// Overwrites an immutable string in place with a piece of another, sparing a loop an allocation
// each turn. False means the string still has its old text and the caller has to create a new one;
// no error is left pending.
bool ZtStringReuseForSubstring(ZtStringRef string, ZtStringRef source, ZtRange range)
{
    ZtStringRecord* record = ZtStringRecordOf(string);
    const ZtStringRecord* from = ZtStringRecordFollow(source);
    constexpr uint32_t kRefused = kZtStringFlagIndirect | kZtStringFlagMutable | kZtStringFlagUnicode |
                                  kZtStringFlagConstant | kZtValueFlagInterned;
    // One reference means that no one else can see the text change. Interned and constant strings
    // are found again by their text, and the source must be another record because its characters
    // are read while this one is written.
    if (record->header.references != 1 || (record->header.flags & kRefused) != 0 ||
        !ZtStringRecordIsNative(from) || from == record || record->native_chars == nullptr)
        return false;
    // A text whose key hash was asked for (the word a loop takes as a key each turn) gets the next
    // text's hash as its characters are copied, instead of in a pass of its own at the next lookup.
    bool hashed = ZtStringRecordHas(record, kZtStringFlagHasHash);
    ZtRange clamped = ZtStringClampRange(range, from->length);
    uint32_t room = record->capacity != 0 ? record->capacity : record->length;
    // Inline "cat" has room for 3, so "horse" moves it to a buffer with room for 5. A following
    // "ox" then fits, with length 2 and capacity 5.
    if (clamped.length > room) {
        void* grown;
        if (!ZtStringRecordResizeChars(record, size_t(clamped.length) + 1, grown)) {
            ZtErrorRef error;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
            return false;
        }
        record->native_chars = static_cast<ZtNativeChar*>(grown);
        room = clamped.length;
    }
    ZtStringRecordClear(record, kZtStringFlagsChangeCleared);
    if (hashed) {
        record->caseless_hash = ZtStringCopyNativeCharsWithKeyHash(
            record->native_chars, from->native_chars + clamped.offset, clamped.length);
        ZtStringRecordSet(record, kZtStringFlagHasHash);
    } else if (clamped.length == 1) {
        // One character each turn of a character loop: no copy routine for one byte.
        record->native_chars[0] = from->native_chars[clamped.offset];
    } else {
        std::memcpy(record->native_chars, from->native_chars + clamped.offset, clamped.length);
    }
    record->native_chars[clamped.length] = 0;
    record->length = clamped.length;
    // The spare room a shorter text leaves stays for the next one.
    record->capacity = room;
    return true;
}

// The one-character counterpart of ZtStringReuseForSubstring. It also refuses a string with a
// stored hash, since it does not compute a new one, and it never allocates: the text must already
// have room for a character.
bool ZtStringReuseForNativeChar(ZtStringRef string, ZtNativeChar unit)
{
    ZtStringRecord* record = ZtStringRecordOf(string);
    constexpr uint32_t kRefused = kZtStringFlagIndirect | kZtStringFlagMutable | kZtStringFlagUnicode |
                                  kZtStringFlagConstant | kZtValueFlagInterned | kZtStringFlagHasHash;
    if (record->header.references != 1 || (record->header.flags & kRefused) != 0 ||
        record->native_chars == nullptr)
        return false;
    uint32_t room = record->capacity != 0 ? record->capacity : record->length;
    if (room == 0) return false;
    ZtStringRecordClear(record, kZtStringFlagsChangeCleared);
    record->native_chars[0] = unit;
    record->native_chars[1] = 0;
    record->length = 1;
    // The spare room a shorter text leaves stays for the next one.
    record->capacity = room;
    return true;
}

bool ZtStringCopySubstringAndRelease(ZtStringRef string, ZtRange range, ZtStringRef& r_substring)
{
    if (!ZtStringCopySubstring(string, range, r_substring)) return false;
    ZtValueRelease(string);
    return true;
}

// Copies the part at once instead of sharing it, so the result is a direct mutable string. It
// keeps the source's storage form: a part of UTF-16 text stays UTF-16 even if all its units have
// native forms.
bool ZtStringMutableCopySubstring(ZtStringRef string, ZtRange range, ZtStringRef& r_substring)
{
    ZtStringRecord* source = ZtStringRecordFollow(string);
    ZtRange clamped = ZtStringClampRange(range, source->length);
    size_t char_size = CharSize(source);
    void* buffer;
    if (!ZtMemoryAllocate((size_t(clamped.length) + 1) * char_size, buffer)) return false;
    std::memcpy(buffer, source->native_chars + size_t(clamped.offset) * char_size,
                size_t(clamped.length) * char_size);
    // The terminating zero is as wide as a character, one byte or two.
    std::memset(static_cast<ZtNativeChar*>(buffer) + size_t(clamped.length) * char_size, 0, char_size);
    uint32_t flags =
        kZtStringFlagMutable | (source->header.flags & (kZtStringFlagUnicode | kZtStringFlagCanBeNative));
    if (ZtStringRecordIsNative(source)) flags |= kZtStringFlagsNativeTraits;
    ZtStringRecord* record;
    if (!CreateRecord(flags, record)) {
        ZtMemoryDeallocate(buffer);
        return false;
    }
    record->native_chars = static_cast<ZtNativeChar*>(buffer);
    record->length = clamped.length;
    record->capacity = clamped.length;
    r_substring = ZtStringRefOf(record);
    return true;
}

bool ZtStringMutableCopySubstringAndRelease(ZtStringRef string, ZtRange range, ZtStringRef& r_substring)
{
    if (!ZtStringMutableCopySubstring(string, range, r_substring)) return false;
    ZtValueRelease(string);
    return true;
}

// ---- Accessors.

uint32_t ZtStringGetLength(ZtStringRef string)
{
    if (string == nullptr) return 0;
    return ZtStringRecordFollow(string)->length;
}

bool ZtStringIsEmpty(ZtStringRef string)
{
    return ZtStringGetLength(string) == 0;
}

bool ZtStringIsMutable(ZtStringRef string)
{
    return ZtStringRecordHas(ZtStringRecordOf(string), kZtStringFlagMutable);
}

bool ZtStringIsNative(ZtStringRef string)
{
    return ZtStringRecordIsNative(ZtStringRecordFollow(string));
}

// False covers both an index past the end and text stored as UTF-16, even where the unit there
// would have a native form. r_unit is left alone then.
bool ZtStringGetNativeUnit(ZtStringRef string, uint32_t index, ZtNativeChar& r_unit)
{
    const ZtStringRecord* record = ZtStringRecordFollow(string);
    if (index >= record->length || !ZtStringRecordIsNative(record)) return false;
    r_unit = record->native_chars[index];
    return true;
}

bool ZtStringIsOneNativeChar(ZtStringRef string, ZtNativeChar& r_char)
{
    const ZtStringRecord* record = ZtStringRecordFollow(string);
    if (record->length != 1 || !ZtStringRecordIsNative(record)) return false;
    r_char = record->native_chars[0];
    return true;
}

// Reads the mark and does not analyse the text. False for UTF-16 text therefore means that the
// mark is missing, not that some unit has been found without a native form.
bool ZtStringCanBeNative(ZtStringRef string)
{
    ZtStringRecord* record = ZtStringRecordFollow(string);
    return ZtStringRecordIsNative(record) || ZtStringRecordHas(record, kZtStringFlagCanBeNative);
}

// The answer is stored on the record that holds the characters, so UTF-16 text is analysed once
// and further calls only read the flags, until an edit clears them. ZtStringIsTrivial works the
// same way.
bool ZtStringIsBasic(ZtStringRef string)
{
    ZtStringRecord* record = ZtStringRecordFollow(string);
    if (ZtStringRecordIsNative(record)) return true;
    ZtStringAnalyse(record);
    return ZtStringRecordHas(record, kZtStringFlagBasic);
}

bool ZtStringIsTrivial(ZtStringRef string)
{
    ZtStringRecord* record = ZtStringRecordFollow(string);
    if (ZtStringRecordIsNative(record)) return true;
    ZtStringAnalyse(record);
    return ZtStringRecordHas(record, kZtStringFlagTrivial);
}

// An index past the end gives 0, which looks the same as a zero character within the text; a
// caller that must tell them apart checks the length.
ZtChar ZtStringGetCharAtIndex(ZtStringRef string, uint32_t index)
{
    ZtStringRecord* record = ZtStringRecordFollow(string);
    if (ZT_NEVER(index >= record->length)) return 0;
    if (ZtStringRecordIsNative(record)) return ZtUnicodeCharMapFromNative(record->native_chars[index]);
    return record->chars[index];
}

ZtNativeChar ZtStringGetNativeCharAtIndex(ZtStringRef string, uint32_t index)
{
    ZtStringRecord* record = ZtStringRecordFollow(string);
    if (ZT_NEVER(index >= record->length)) return 0;
    if (ZtStringRecordIsNative(record)) return record->native_chars[index];
    return ZtUnicodeCharMapToNativeLossy(record->chars[index]);
}

// Returns the number of units stored. Nothing here adds a terminating zero, and r_chars must have
// room for the part of the range that lies in the text.
uint32_t ZtStringGetChars(ZtStringRef string, ZtRange range, ZtChar* r_chars)
{
    ZtStringRun run = ZtStringRecordRun(ZtStringRecordFollow(string), range);
    if (run.native)
        return ZtUnicodeCharsMapFromNative(static_cast<const ZtNativeChar*>(run.chars), run.length, r_chars);
    if (run.length != 0) std::memcpy(r_chars, run.chars, size_t(run.length) * sizeof(ZtChar));
    return run.length;
}

uint32_t ZtStringGetNativeChars(ZtStringRef string, ZtRange range, ZtNativeChar* r_native_chars)
{
    ZtStringRun run = ZtStringRecordRun(ZtStringRecordFollow(string), range);
    if (run.native) {
        if (run.length != 0) std::memcpy(r_native_chars, run.chars, run.length);
        return run.length;
    }
    uint32_t count;
    // A unit without a native form is replaced by '?', so this can lose text; the count comes from
    // the conversion.
    ZtUnicodeCharsMapToNative(static_cast<const ZtChar*>(run.chars), run.length, r_native_chars, count, '?');
    return count;
}

const ZtChar* ZtStringGetCharPtr(ZtStringRef string)
{
    // Widening leaves the text as it is, so an indirect string may widen the record it shows. Empty
    // text needs no buffer of its own, which keeps the shared empty string native.
    static const ZtChar kNoChars[1] = {0};
    // The widened storage stays for good, so later calls return the pointer without converting
    // again. Null means that memory ran out. The pointer belongs to the string and holds only
    // until its text is edited or it is destroyed.
    ZtStringRecord* record = ZtStringRecordFollow(string);
    if (record->length == 0) return kNoChars;
    if (!ZtStringWiden(record)) return nullptr;
    return record->chars;
}

// Unlike ZtStringGetCharPtr this never converts: text stored as UTF-16 gives null, and the caller
// then has to fetch the characters another way. A later widening of the string ends the pointer's
// life.
const ZtNativeChar* ZtStringGetNativeCharPtr(ZtStringRef string)
{
    ZtStringRecord* record = ZtStringRecordFollow(string);
    if (!ZtStringRecordIsNative(record)) return nullptr;
    return record->native_chars;
}

// True is a promise that lets a caller skip the comparison, so it is given only when certain;
// false means that the strings may be equal. Native text, text marked can-be-native and options
// above the last known comparison get false at once.
bool ZtStringCantBeEqualToNative(ZtStringRef string, ZtStringOptions options)
{
    ZtStringRecord* record = ZtStringRecordFollow(string);
    if (ZtStringRecordIsNative(record) || ZtStringRecordHas(record, kZtStringFlagCanBeNative)) return false;
    if (options > kZtStringOptionCompareCaselessNormalized) return false;
    // Edits may leave all-native text in UTF-16 storage without the can-be-native mark, so the code
    // points themselves decide, as folding and normalisation under the option see them.
    return ZtUnicodeTextCantEqualNative(record->chars, record->length, options);
}

// Stores a number beside the text it was read from. A direct mutable string is refused because its
// text may change, while an indirect one passes the number to its frozen target, where every
// string showing that text can find it.
bool ZtStringSetNumericValue(ZtStringRef string, double value)
{
    ZtStringRecord* record = ZtStringRecordOf(string);
    if (ZtStringRecordHas(record, kZtStringFlagIndirect))
        record = record->target;
    else if (ZtStringRecordHas(record, kZtStringFlagMutable))
        return false;
    record->numeric_value = value;
    ZtStringRecordSet(record, kZtStringFlagHasNumber);
    return true;
}

// False means that no number has been stored, not that the text is not a number; nothing is parsed
// here.
bool ZtStringGetNumericValue(ZtStringRef string, double& r_value)
{
    ZtStringRecord* record = ZtStringRecordFollow(string);
    if (!ZtStringRecordHas(record, kZtStringFlagHasNumber)) return false;
    r_value = record->numeric_value;
    return true;
}
