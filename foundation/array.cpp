// Arrays: open-addressed hash tables from names to values, with copy on write.
//
// A key whose text is a whole number in its shortest decimal form ("0", "7", "-12"; not "07", "-0",
// "+7" or "7.0") is held in its slot as that number, tagged in the pointer's low bit, until a walk
// over the keys asks for its name: such keys cost no name and no text, and comparing them reads no
// record. A number key and its name hash alike (the hash of the text), so the name can take the
// number's place in its slot without moving it, and both find one element.
//
// A mutable array that is copied hands its table to a new immutable array and points at it
// (indirect); its next change either takes the table back, when nobody else holds the immutable
// array, or copies it. So copies cost constant time and a uniquely held table is never duplicated.

#include "foundation/include/zt_array.h"
#include "foundation/include/zt_array_entries.h"

#include <sys/mman.h>

#include <cstdio>
#include <cstring>

#include "foundation/array_private.h"
#include "foundation/include/zt_data.h"
#include "foundation/include/zt_error.h"
#include "foundation/include/zt_name.h"
#include "foundation/include/zt_string.h"
#include "foundation/name_private.h"
#include "foundation/native_tables.h"
#include "foundation/string_private.h"
#include "foundation/value_private.h"

ZtArrayRef kZtEmptyArray = nullptr;

namespace {

constexpr uint32_t kCapacityIndexMask = 0x3F;
constexpr uint32_t kMutableFlag = 1 << 6;
constexpr uint32_t kIndirectFlag = 1 << 7;
constexpr uint32_t kCaseSensitiveFlag = 1 << 8;
constexpr uint32_t kFormSensitiveFlag = 1 << 9;
constexpr uint32_t kOptionFlags = kCaseSensitiveFlag | kFormSensitiveFlag;

// A slot is empty when its value is null and deleted when its value is this marker (key null).
const ZtValueRef kDeletedValue = reinterpret_cast<ZtValueRef>(~uintptr_t(0));

struct Slot
{
    // A name, or a number key (odd: names are aligned).
    ZtNameRef key;
    ZtValueRef value;
};

// Number keys have at most this many digits, so that they and their tagged form fit 64 bits.
constexpr uint32_t kNumberKeyDigits = 18;

inline bool IsNumberKey(ZtNameRef key)
{
    return (reinterpret_cast<uintptr_t>(key) & 1) != 0;
}

inline int64_t NumberOfKey(ZtNameRef key)
{
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(key)) >> 1;
}

inline ZtNameRef KeyOfNumber(int64_t number)
{
    return reinterpret_cast<ZtNameRef>((static_cast<uintptr_t>(number) << 1) | 1);
}

inline bool NumberFitsKey(int64_t number)
{
    constexpr int64_t kLimit = 1000000000000000000; // 10^18
    return number > -kLimit && number < kLimit;
}

// Whether `length` characters at `chars` are a number key's text, and its number.
template <typename Unit> bool ParseNumberKey(const Unit* chars, uint32_t length, int64_t& r_number)
{
    uint32_t sign = length != 0 && chars[0] == '-' ? 1 : 0;
    uint32_t digits = length - sign;
    if (digits == 0 || digits > kNumberKeyDigits) return false;
    // No leading zeros, and zero has no sign.
    if (chars[sign] == '0' && (digits > 1 || sign != 0)) return false;
    int64_t number = 0;
    for (uint32_t i = sign; i < length; ++i) {
        Unit unit = chars[i];
        if (unit < '0' || unit > '9') return false;
        number = number * 10 + (unit - '0');
    }
    r_number = sign != 0 ? -number : number;
    return true;
}

bool TextIsNumberKey(ZtStringRef text, int64_t& r_number)
{
    const ZtStringRecord* record = ZtStringRecordFollow(text);
    if (record->length == 0) return false;
    return ZtStringRecordIsNative(record) ? ParseNumberKey(record->native_chars, record->length, r_number)
                                          : ParseNumberKey(record->chars, record->length, r_number);
}

inline bool NameIsNumberKey(ZtNameRef name, int64_t& r_number)
{
    const ZtNameRecord* record = ZtNameRecordOf(name);
    if (ZtNameHasShortText(record)) return ParseNumberKey(record->short_text, record->short_length, r_number);
    return TextIsNumberKey(record->string, r_number);
}

// Writes the text of a number key (at most 19 characters) and answers its length.
uint32_t NumberKeyText(int64_t number, char* r_text)
{
    char digits[20];
    char* at = digits + sizeof digits;
    uint64_t magnitude = number < 0 ? uint64_t(0) - uint64_t(number) : uint64_t(number);
    do {
        *--at = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    uint32_t length = 0;
    if (number < 0) r_text[length++] = '-';
    uint32_t count = uint32_t(digits + sizeof digits - at);
    std::memcpy(r_text + length, at, count);
    return length + count;
}

// The hash of a number key: its name's, the caseless, normalised hash of its text
// (ZtStringHashNativeChars), taken here in one loop: a sign and digits fold to themselves, below 256,
// so each takes one step.
constexpr bool FoldsToItself(const char* chars)
{
    for (; *chars != 0; ++chars)
        if (kZtNativeHashUnits.caseless[uint8_t(*chars)] != ZtChar(uint8_t(*chars))) return false;
    return true;
}
static_assert(FoldsToItself("-0123456789"));

constexpr ZtHashCode kKeyHashStart = 0x811C9DC5;

inline ZtHashCode KeyHashStep(ZtHashCode hash, char unit)
{
    constexpr ZtHashCode kPrime = 16777619u;
    return (hash ^ ZtHashCode(uint8_t(unit))) * (kPrime * kPrime);
}

// The hash of a number key's whole text, from the start.
ZtHashCode NumberKeyTextHash(int64_t number)
{
    // The digits as NumberKeyText writes them, two at a time, hashed where they stand.
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536"
        "37383940414243444546474849505152535455565758596061626364656667686970717273"
        "7475767778798081828384858687888990919293949596979899";
    char digits[20];
    char* end = digits + sizeof digits;
    char* at = end;
    uint64_t magnitude = number < 0 ? uint64_t(0) - uint64_t(number) : uint64_t(number);
    while (magnitude >= 100) {
        uint32_t pair = uint32_t(magnitude % 100);
        magnitude /= 100;
        at -= 2;
        at[0] = kPairs[2 * pair];
        at[1] = kPairs[2 * pair + 1];
    }
    if (magnitude >= 10) {
        at -= 2;
        at[0] = kPairs[2 * magnitude];
        at[1] = kPairs[2 * magnitude + 1];
    } else {
        *--at = char('0' + magnitude);
    }
    ZtHashCode hash = number < 0 ? KeyHashStep(kKeyHashStart, '-') : kKeyHashStart;
    for (; at != end; ++at)
        hash = KeyHashStep(hash, *at);
    return hash;
}

// A number of ten or more has the text of its tenth followed by one digit, so keys taken in turn
// (a loop over 1 to n) share the hash of all but their last digit nine times out of ten: that part
// is kept for the last tenth seen (per thread, as every array's lookup reads it).
struct KeyHashPrefix
{
    int64_t tenth = -1;
    ZtHashCode hash = 0;
};
thread_local KeyHashPrefix t_key_hash_prefix;

ZtHashCode NumberKeyHash(int64_t number)
{
    if (number < 10) return NumberKeyTextHash(number);
    int64_t tenth = number / 10;
    KeyHashPrefix& prefix = t_key_hash_prefix;
    if (prefix.tenth != tenth) {
        prefix.hash = NumberKeyTextHash(tenth);
        prefix.tenth = tenth;
    }
    return KeyHashStep(prefix.hash, char('0' + number % 10));
}

// A key as a slot holds it: a number key for the name of a number's text, else the name retained.
inline ZtNameRef SlotKeyOf(ZtNameRef key)
{
    int64_t number;
    if (!IsNumberKey(key) && NameIsNumberKey(key, number)) return KeyOfNumber(number);
    return IsNumberKey(key) ? key : ZtRetain(key);
}

inline void RetainKey(ZtNameRef key)
{
    if (!IsNumberKey(key)) ZtValueRetain(key);
}

inline void ReleaseKey(ZtNameRef key)
{
    if (!IsNumberKey(key)) ZtValueRelease(key);
}

// The name of the key in `slot`, made in a number key's place the first time it is asked for.
bool NameOfSlot(Slot& slot, ZtNameRef& r_key)
{
    if (IsNumberKey(slot.key)) {
        char text[20];
        uint32_t length = NumberKeyText(NumberOfKey(slot.key), text);
        ZtNameRef name;
        if (!ZtNameCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(text), length, name))
            return false;
        slot.key = name;
    }
    r_key = slot.key;
    return true;
}

struct ArrayRecord
{
    ZtValueHeader header;
    // The slots; for an indirect array, the immutable target array instead.
    void* table;
    // Occupied slots (the target's count while indirect).
    uint32_t count;
};

// Where the last read of an element by its key's text found it in a mutable direct array, so that
// the store of the key just read ("add 1 to a[k]" after "if a[k] is empty") need not search again.
// It holds while that array's keys and table stay as they were: every change of them (a key added
// or removed, the table grown, shrunk, shared or taken back) and the array's end forget it.
struct TextPlace
{
    const ArrayRecord* record;
    uint32_t position;
    bool case_sensitive;
};
TextPlace s_text_place = {nullptr, 0, false};

// The keys or the table of `record` change, or it ends.
inline void ForgetTextPlace(const ArrayRecord* record)
{
    if (s_text_place.record == record) s_text_place.record = nullptr;
}

inline ArrayRecord* RecordOf(ZtArrayRef array)
{
    return reinterpret_cast<ArrayRecord*>(array);
}

inline ArrayRecord* RecordOf(ZtValueRef value)
{
    return reinterpret_cast<ArrayRecord*>(value);
}

inline ZtArrayRef RefOf(ArrayRecord* record)
{
    return reinterpret_cast<ZtArrayRef>(record);
}

inline uint32_t Flags(const ArrayRecord* record)
{
    return record->header.flags;
}

inline bool IsIndirect(const ArrayRecord* record)
{
    return (Flags(record) & kIndirectFlag) != 0;
}

inline bool IsMutable(const ArrayRecord* record)
{
    return (Flags(record) & kMutableFlag) != 0;
}

inline bool IsFormSensitive(const ArrayRecord* record)
{
    return (Flags(record) & kFormSensitiveFlag) != 0;
}

inline ArrayRecord* TargetOf(ArrayRecord* record)
{
    return static_cast<ArrayRecord*>(record->table);
}

// The record that holds the slots: the target of an indirect array, else the array itself.
inline ArrayRecord* Contents(ArrayRecord* record)
{
    return IsIndirect(record) ? TargetOf(record) : record;
}

inline uint32_t CapacityIndex(const ArrayRecord* record)
{
    return Flags(record) & kCapacityIndexMask;
}

inline uint32_t Capacity(const ArrayRecord* record)
{
    return kZtHashTableCapacities[CapacityIndex(record)];
}

inline Slot* Slots(ArrayRecord* record)
{
    return static_cast<Slot*>(record->table);
}

// `hash % capacity` for each table size, by two multiplications instead of a division (exact for
// every 32-bit hash and size): the first probe of every lookup waits on it.
struct CapacityDivisors
{
    uint64_t inverse[kZtHashTableSizeCount];
    CapacityDivisors()
    {
        for (uint32_t i = 0; i < kZtHashTableSizeCount; ++i)
            inverse[i] = kZtHashTableCapacities[i] == 0 ? 0 : UINT64_MAX / kZtHashTableCapacities[i] + 1;
    }
};
const CapacityDivisors s_capacity_divisors;

inline uint32_t FirstPosition(ZtHashCode hash, uint32_t index)
{
    uint64_t low = s_capacity_divisors.inverse[index] * hash;
    return uint32_t((static_cast<unsigned __int128>(low) * kZtHashTableCapacities[index]) >> 64);
}

inline void SetCapacityIndex(ArrayRecord* record, uint32_t index)
{
    record->header.flags = (record->header.flags & ~kCapacityIndexMask) | index;
}

inline bool IsOccupied(const Slot& slot)
{
    return slot.value != nullptr && slot.value != kDeletedValue;
}

// Lookups are the hot path of every array, so the caseless test of names (one comparison of their
// keys) is made here directly.
inline bool KeysMatch(ZtNameRef key, ZtNameRef other, bool case_sensitive, bool form_sensitive)
{
    if (key == other) return true;
    const ZtNameRecord* a = ZtNameRecordOf(key);
    const ZtNameRecord* b = ZtNameRecordOf(other);
    if (a->key != b->key) {
        // Distinct names in different caseless runs: they differ exactly (equal texts are one name)
        // and caselessly (texts that fold alike are in one run); normalised, only UTF-16 texts can
        // still turn out equal.
        if (!case_sensitive || form_sensitive || (a->native && b->native)) return false;
        return ZtNameIsEqualToWithOptions(key, other, case_sensitive, form_sensitive);
    }
    if (!case_sensitive && !form_sensitive) return true;
    return ZtNameIsEqualToWithOptions(key, other, case_sensitive, form_sensitive);
}

inline ZtHashCode KeyHash(ZtNameRef key)
{
    return IsNumberKey(key) ? NumberKeyHash(NumberOfKey(key)) : ZtNameRecordOf(key)->hash;
}

constexpr uint32_t kNoPosition = UINT32_MAX;

// Fetches into the cache the name records of the occupied slots from `position` on, up to the
// first empty slot and at most four (one cache line of slots).
inline void PrefetchNameRecords(const Slot* slots, uint32_t capacity, uint32_t position)
{
    constexpr uint32_t kSlots = 64 / sizeof(Slot);
    uint32_t end = capacity - position < kSlots ? capacity : position + kSlots;
    for (uint32_t i = position; i < end; ++i) {
        const Slot& slot = slots[i];
        if (slot.value == nullptr) return;
        if (slot.value != kDeletedValue && !IsNumberKey(slot.key)) __builtin_prefetch(slot.key);
    }
}

// Looks the number key `number` up in the slots of `contents` (a direct array), as Lookup does.
bool LookupNumber(ArrayRecord* contents, int64_t number, uint32_t& r_position)
{
    r_position = kNoPosition;
    uint32_t capacity = Capacity(contents);
    Slot* slots = Slots(contents);
    if (capacity == 0 || slots == nullptr) return false;
    ZtHashCode hash = NumberKeyHash(number);
    ZtNameRef tagged = KeyOfNumber(number);
    uint32_t position = FirstPosition(hash, CapacityIndex(contents));
    uint32_t first_deleted = kNoPosition;
    for (uint32_t probes = 0; probes < capacity; ++probes) {
        const Slot& slot = slots[position];
        if (slot.value == nullptr) {
            r_position = first_deleted != kNoPosition ? first_deleted : position;
            return false;
        }
        if (slot.value == kDeletedValue) {
            if (first_deleted == kNoPosition) first_deleted = position;
        } else if (slot.key == tagged) {
            r_position = position;
            return true;
        } else if (!IsNumberKey(slot.key) && ZtNameRecordOf(slot.key)->hash == hash) {
            // The name a walk over the keys made in the number's place.
            int64_t other;
            if (NameIsNumberKey(slot.key, other) && other == number) {
                r_position = position;
                return true;
            }
        }
        position = position + 1 == capacity ? 0 : position + 1;
    }
    r_position = first_deleted;
    return false;
}

// Looks `key` (a name or a number key) up in the slots of `contents` (a direct array). `r_position`
// is the slot found, or where the key would go (the first deleted slot seen, else the empty slot
// that ended the search), or kNoPosition when the table is absent or full.
bool Lookup(ArrayRecord* contents, bool case_sensitive, bool form_sensitive, ZtNameRef key,
            uint32_t& r_position)
{
    int64_t number;
    if (IsNumberKey(key)) return LookupNumber(contents, NumberOfKey(key), r_position);
    if (NameIsNumberKey(key, number)) return LookupNumber(contents, number, r_position);
    r_position = kNoPosition;
    uint32_t capacity = Capacity(contents);
    Slot* slots = Slots(contents);
    if (capacity == 0 || slots == nullptr) return false;
    uint32_t position = FirstPosition(KeyHash(key), CapacityIndex(contents));
    // A probe that passes other names reads each one's record: unless the first slot holds the key
    // itself, the records of the next few slots are asked for at once, so that their misses overlap.
    if (slots[position].key != key) PrefetchNameRecords(slots, capacity, position);
    uint32_t first_deleted = kNoPosition;
    for (uint32_t probes = 0; probes < capacity; ++probes) {
        const Slot& slot = slots[position];
        if (slot.value == nullptr) {
            r_position = first_deleted != kNoPosition ? first_deleted : position;
            return false;
        }
        if (slot.value == kDeletedValue) {
            if (first_deleted == kNoPosition) first_deleted = position;
        } else if (!IsNumberKey(slot.key) && KeysMatch(slot.key, key, case_sensitive, form_sensitive)) {
            r_position = position;
            return true;
        }
        position = position + 1 == capacity ? 0 : position + 1;
    }
    r_position = first_deleted;
    return false;
}

// Whether `length` native bytes at `a` and at `b` are the same. Keys are mostly short, for which a
// few overlapping loads cost less than a call of memcmp; no byte outside the runs is read.
inline bool SameNativeBytes(const ZtNativeChar* a, const ZtNativeChar* b, uint32_t length)
{
    if (length > 16) return std::memcmp(a, b, length) == 0;
    if (length >= 8) {
        uint64_t a_head, b_head, a_tail, b_tail;
        std::memcpy(&a_head, a, 8);
        std::memcpy(&b_head, b, 8);
        std::memcpy(&a_tail, a + length - 8, 8);
        std::memcpy(&b_tail, b + length - 8, 8);
        return ((a_head ^ b_head) | (a_tail ^ b_tail)) == 0;
    }
    if (length >= 4) {
        uint32_t a_head, b_head, a_tail, b_tail;
        std::memcpy(&a_head, a, 4);
        std::memcpy(&b_head, b, 4);
        std::memcpy(&a_tail, a + length - 4, 4);
        std::memcpy(&b_tail, b + length - 4, 4);
        return ((a_head ^ b_head) | (a_tail ^ b_tail)) == 0;
    }
    // One to three bytes are the first, the middle and the last.
    return length == 0 || (a[0] == b[0] && a[length / 2] == b[length / 2] && a[length - 1] == b[length - 1]);
}

// The hash of names and array keys of a key's text: the one its record keeps, when it keeps one.
inline ZtHashCode KeyTextHash(ZtStringRef key, const ZtStringRecord* text)
{
    if (ZtStringRecordHas(text, kZtStringFlagHasHash)) return text->caseless_hash;
    return ZtStringHash(key, kZtStringOptionCompareCaselessNormalized);
}

// The text option under which a key's text matches a name's as KeysMatch matches two names: names
// of equal texts are one name, and names fold alike exactly when their texts do.
inline ZtStringOptions TextKeyOption(bool case_sensitive, bool form_sensitive)
{
    if (case_sensitive)
        return form_sensitive ? kZtStringOptionCompareExact : kZtStringOptionCompareNormalized;
    return form_sensitive ? kZtStringOptionCompareCaseless : kZtStringOptionCompareCaselessNormalized;
}

// Whether the name of `name` is the text `key` (whose record is `text`, native or not) under the
// option, as KeysMatch matches names: equal bytes match under every option, other native bytes only
// caselessly. A name that keeps its text short is compared without reading its string.
inline bool NameMatchesText(const ZtNameRecord* name, ZtStringRef key, const ZtStringRecord* text,
                            bool native, bool case_sensitive, ZtStringOptions option)
{
    if (native) {
        if (ZtNameHasShortText(name)) {
            if (name->short_length == text->length &&
                SameNativeBytes(name->short_text, text->native_chars, text->length))
                return true;
            if (case_sensitive) return false;
        } else {
            const ZtStringRecord* other = ZtStringRecordFollow(name->string);
            if (ZtStringRecordIsNative(other)) {
                if (other->length == text->length &&
                    SameNativeBytes(other->native_chars, text->native_chars, text->length))
                    return true;
                if (case_sensitive) return false;
            }
        }
    }
    return ZtStringIsEqualTo(name->string, key, option);
}

// Probes `slots` (a table of `capacity`, not 0) for the name whose text `matches`
// accepts among the names of hash `hash` (the text's caseless, normalised hash, where a name's own
// probe starts), stopping at the first empty slot. `r_position` is the slot found. Inline, so that
// each lookup below compiles to one loop.
template <typename Matches>
inline bool ProbeText(const Slot* slots, uint32_t capacity, ZtHashCode hash, const Matches& matches,
                      uint32_t& r_position)
{
    uint32_t position = hash % capacity;
    for (uint32_t probes = 0; probes < capacity; ++probes) {
        const Slot& slot = slots[position];
        if (slot.value == nullptr) return false;
        if (slot.value != kDeletedValue && !IsNumberKey(slot.key) && ZtNameRecordOf(slot.key)->hash == hash &&
            matches(ZtNameRecordOf(slot.key))) {
            r_position = position;
            return true;
        }
        position = position + 1 == capacity ? 0 : position + 1;
    }
    return false;
}

// Looks the name of the text `key` up in the slots of `contents` (a direct array) without making
// the name. `r_position` is the slot found.
bool LookupText(ArrayRecord* contents, bool case_sensitive, bool form_sensitive, ZtStringRef key,
                uint32_t& r_position)
{
    uint32_t capacity = Capacity(contents);
    Slot* slots = Slots(contents);
    if (capacity == 0 || slots == nullptr) return false;
    int64_t number;
    if (TextIsNumberKey(key, number)) return LookupNumber(contents, number, r_position);
    // A name's hash is its text's caseless, normalised hash.
    const ZtStringRecord* text = ZtStringRecordFollow(key);
    ZtHashCode hash = KeyTextHash(key, text);
    bool native = ZtStringRecordIsNative(text);
    ZtStringOptions option = TextKeyOption(case_sensitive, form_sensitive);
    return ProbeText(
        slots, capacity, hash,
        [&](const ZtNameRecord* name) {
            return NameMatchesText(name, key, text, native, case_sensitive, option);
        },
        r_position);
}

// The same with the key's text given as `length` native characters.
bool LookupNativeChars(ArrayRecord* contents, bool case_sensitive, bool form_sensitive,
                       const ZtNativeChar* chars, uint32_t length, uint32_t& r_position)
{
    uint32_t capacity = Capacity(contents);
    Slot* slots = Slots(contents);
    if (capacity == 0 || slots == nullptr) return false;
    int64_t number;
    if (ParseNumberKey(chars, length, number)) return LookupNumber(contents, number, r_position);
    ZtHashCode hash = ZtStringHashNativeChars(chars, length, kZtStringOptionCompareCaselessNormalized);
    ZtStringOptions option = TextKeyOption(case_sensitive, form_sensitive);
    return ProbeText(
        slots, capacity, hash,
        [&](const ZtNameRecord* name) {
            // Equal bytes match under every option; other native bytes only caselessly. A name that
            // keeps its text short is compared without reading its string.
            if (ZtNameHasShortText(name)) {
                if (name->short_length == length && SameNativeBytes(name->short_text, chars, length))
                    return true;
                if (case_sensitive) return false;
            } else {
                const ZtStringRecord* other = ZtStringRecordFollow(name->string);
                if (ZtStringRecordIsNative(other)) {
                    if (other->length == length && SameNativeBytes(other->native_chars, chars, length))
                        return true;
                    if (case_sensitive) return false;
                }
            }
            return ZtStringIsEqualToNativeChars(name->string, chars, length, option);
        },
        r_position);
}

// Whether the first key of the table is a name. Keys are mostly all numbers or all names, and only
// names have records worth fetching ahead of a walk over the slots: a table of number keys is
// walked without.
bool HoldsNames(const Slot* slots, uint32_t capacity)
{
    for (uint32_t i = 0; i < capacity; ++i)
        if (IsOccupied(slots[i])) return !IsNumberKey(slots[i].key);
    return false;
}

// A table of `capacity` empty slots. A large table asks for huge pages: its keys are looked up in
// no order, so most lookups would otherwise miss the address cache as well as the data cache.
bool NewSlots(uint32_t capacity, Slot*& r_slots)
{
    if (!ZtMemoryNewArray(capacity, r_slots)) return false;
    constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
    size_t size = size_t(capacity) * sizeof(Slot);
    if (size >= 2 * kHugePage) {
        uintptr_t start = (reinterpret_cast<uintptr_t>(r_slots) + kHugePage - 1) & ~(kHugePage - 1);
        uintptr_t end = (reinterpret_cast<uintptr_t>(r_slots) + size) & ~(kHugePage - 1);
        // Only advice: a kernel without huge pages leaves the table as it is.
        if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    }
    return true;
}

// Re-sizes the table of a direct array for `change` more (or fewer) elements; a failure leaves the
// array as it was.
bool Resize(ArrayRecord* record, int32_t change)
{
    uint32_t index = CapacityIndex(record);
    if (change != 0) {
        uint64_t needed = record->count;
        if (change > 0) needed += static_cast<uint64_t>(change);
        index = ZtHashTableIndexForCount(needed);
        if (ZT_NEVER(index > kCapacityIndexMask || index >= kZtHashTableSizeCount - 1))
            return ZtErrorThrowOutOfMemory();
    }
    uint32_t capacity = kZtHashTableCapacities[index];
    Slot* slots = nullptr;
    if (capacity != 0 && !NewSlots(capacity, slots)) return false;
    Slot* old_slots = Slots(record);
    uint32_t old_capacity = Capacity(record);
    // Keys of one table are distinct, so each goes to the first empty slot of its probe, placed in
    // the old slots' order. The new slots of the next few keys are fetched into the cache while
    // one is placed, so that a large table's misses overlap instead of following one another.
    constexpr uint32_t kAhead = 16;
    struct Pending
    {
        const Slot* slot;
        uint32_t position;
    };
    Pending pending[kAhead];
    uint32_t head = 0, tail = 0;
    auto place = [&](const Pending& next) {
        uint32_t position = next.position;
        while (slots[position].value != nullptr)
            position = position + 1 == capacity ? 0 : position + 1;
        slots[position] = *next.slot;
    };
    auto take = [&](uint32_t i) {
        if (!IsOccupied(old_slots[i])) return;
        uint32_t position = FirstPosition(KeyHash(old_slots[i].key), index);
        __builtin_prefetch(&slots[position], 1);
        if (tail - head == kAhead) place(pending[head++ % kAhead]);
        pending[tail++ % kAhead] = {&old_slots[i], position};
    };
    // The hash of a name is in its record, which is fetched further ahead still (an unoccupied
    // slot's key is null, whose fetch is harmless).
    constexpr uint32_t kRecordsAhead = 2 * kAhead;
    uint32_t i = 0;
    if (HoldsNames(old_slots, old_capacity)) {
        for (; i + kRecordsAhead < old_capacity; ++i) {
            ZtNameRef later = old_slots[i + kRecordsAhead].key;
            if (!IsNumberKey(later)) __builtin_prefetch(later);
            take(i);
        }
    }
    for (; i < old_capacity; ++i)
        take(i);
    while (head != tail)
        place(pending[head++ % kAhead]);
    ZtMemoryDeleteArray(old_slots);
    record->table = slots;
    SetCapacityIndex(record, index);
    ForgetTextPlace(record);
    return true;
}

// Replaces every value of a direct array by its immutable copy, so that nested mutable values cannot
// change under a shared copy. A failure leaves the values replaced so far in place.
bool Freeze(ArrayRecord* record)
{
    Slot* slots = Slots(record);
    uint32_t capacity = Capacity(record);
    for (uint32_t i = 0; i < capacity; ++i) {
        if (!IsOccupied(slots[i])) continue;
        ZtValueRef copy;
        if (!ZtValueCopyAndRelease(slots[i].value, copy)) return false;
        slots[i].value = copy;
    }
    return true;
}

// Gives the contents of a frozen direct mutable array to a new immutable array that it then shows.
bool Share(ArrayRecord* record)
{
    ZtValueRef value;
    if (!ZtValueCreate(kZtValueTypeCodeArray, sizeof(ArrayRecord), value)) return false;
    ArrayRecord* target = RecordOf(value);
    target->table = record->table;
    target->count = record->count;
    target->header.flags |= CapacityIndex(record) | (Flags(record) & kOptionFlags);
    record->table = target;
    record->header.flags |= kIndirectFlag;
    ForgetTextPlace(record);
    return true;
}

// Makes an indirect mutable array direct again, before any change to it.
bool MakeDirect(ArrayRecord* record)
{
    if (!IsIndirect(record)) return true;
    ArrayRecord* target = TargetOf(record);
    if (target->header.references == 1 && (target->header.flags & kZtValueFlagInterned) == 0) {
        // Nobody else sees the target: take its table over instead of copying it.
        record->table = target->table;
        record->count = target->count;
        SetCapacityIndex(record, CapacityIndex(target));
        target->table = nullptr;
        target->count = 0;
        SetCapacityIndex(target, 0);
    } else {
        uint32_t capacity = Capacity(target);
        Slot* slots = nullptr;
        if (capacity != 0) {
            if (!NewSlots(capacity, slots)) return false;
            const Slot* source = Slots(target);
            for (uint32_t i = 0; i < capacity; ++i) {
                slots[i] = source[i];
                if (IsOccupied(source[i])) {
                    RetainKey(source[i].key);
                    ZtValueRetain(source[i].value);
                }
            }
        }
        record->table = slots;
        record->count = target->count;
        SetCapacityIndex(record, CapacityIndex(target));
    }
    record->header.flags &= ~kIndirectFlag;
    ForgetTextPlace(record);
    ZtValueRelease(RefOf(target));
    return true;
}

// Held by one reference and not standing in a unique table, so it may change in place.
inline bool HeldOnce(const ZtValueHeader* header)
{
    return header->references == 1 && (header->flags & kZtValueFlagInterned) == 0;
}

bool RefuseImmutable()
{
    return ZtErrorThrowGeneric(ZtSTR("an immutable array cannot be changed"));
}

bool CreateRecord(uint32_t flags, ZtArrayRef& r_array)
{
    ZtValueRef value;
    if (!ZtValueCreate(kZtValueTypeCodeArray, sizeof(ArrayRecord), value)) return false;
    RecordOf(value)->header.flags |= flags;
    r_array = reinterpret_cast<ZtArrayRef>(value);
    return true;
}

// A new mutable array without options holding `keys[0..length)` as a path down to `value`, built
// from the innermost array outwards so that long paths need no recursion.
bool CreatePath(bool case_sensitive, const ZtNameRef* keys, uint32_t length, ZtValueRef value,
                ZtArrayRef& r_array)
{
    ZtValueRef inner = ZtValueRetain(value);
    for (uint32_t i = length; i > 0; --i) {
        ZtArrayRef array;
        if (!ZtArrayCreateMutable(array)) {
            ZtValueRelease(inner);
            return false;
        }
        bool stored = ZtArrayStoreValue(array, case_sensitive, keys[i - 1], inner);
        ZtValueRelease(inner);
        if (!stored) {
            ZtValueRelease(array);
            return false;
        }
        inner = array;
    }
    r_array = reinterpret_cast<ZtArrayRef>(inner);
    return true;
}

// Makes room for a new key in `record` when the lookup found no place or the table is at its load
// limit, and looks the key up again.
bool PrepareInsert(ArrayRecord* record, bool case_sensitive, ZtNameRef key, uint32_t& x_position)
{
    if (x_position != kNoPosition && record->count < kZtHashTableLoadLimits[CapacityIndex(record)])
        return true;
    if (!Resize(record, 1)) return false;
    Lookup(record, case_sensitive, IsFormSensitive(record), key, x_position);
    if (ZT_NEVER(x_position == kNoPosition)) return ZtErrorThrowOutOfMemory();
    return true;
}

void DestroyArray(ZtValueRef value)
{
    ArrayRecord* record = RecordOf(value);
    ForgetTextPlace(record);
    if (IsIndirect(record)) {
        ZtValueRelease(RefOf(TargetOf(record)));
        return;
    }
    Slot* slots = Slots(record);
    uint32_t capacity = Capacity(record);
    // The keys and values lie wherever they were made, so each release would wait on a miss or
    // more: the records of the elements a little ahead are fetched first, then what releasing a
    // name reads besides, so that the misses of many elements overlap.
    auto release = [&](uint32_t i) {
        if (IsOccupied(slots[i])) {
            ReleaseKey(slots[i].key);
            ZtValueRelease(slots[i].value);
        }
    };
    constexpr uint32_t kStep = 8;
    uint32_t i = 0;
    if (HoldsNames(slots, capacity)) {
        for (; i + 2 * kStep < capacity; ++i) {
            // An unoccupied slot's key is null.
            const Slot& later = slots[i + 2 * kStep];
            if (later.key != nullptr) {
                if (!IsNumberKey(later.key)) __builtin_prefetch(later.key, 1);
                __builtin_prefetch(later.value, 1);
            }
            const Slot& next = slots[i + kStep];
            if (!IsNumberKey(next.key) && IsOccupied(next)) ZtNamePrefetchForRelease(next.key);
            release(i);
        }
    }
    for (; i < capacity; ++i)
        release(i);
    ZtMemoryDeleteArray(slots);
}

ZtHashCode HashArray(ZtValueRef value)
{
    return Contents(RecordOf(value))->count;
}

bool ArrayIsEqualTo(ZtValueRef value, ZtValueRef other)
{
    ArrayRecord* a = Contents(RecordOf(value));
    ArrayRecord* b = Contents(RecordOf(other));
    if (a->count != b->count) return false;
    bool form_sensitive = IsFormSensitive(RecordOf(other));
    Slot* slots = Slots(a);
    uint32_t capacity = Capacity(a);
    for (uint32_t i = 0; i < capacity; ++i) {
        if (!IsOccupied(slots[i])) continue;
        uint32_t position;
        if (!Lookup(b, true, form_sensitive, slots[i].key, position) ||
            Slots(b)[position].value != slots[i].value)
            return false;
    }
    return true;
}

bool CopyArray(ZtValueRef value, bool release, ZtValueRef& r_copy)
{
    ZtArrayRef copy;
    ZtArrayRef array = reinterpret_cast<ZtArrayRef>(value);
    if (!(release ? ZtArrayCopyAndRelease(array, copy) : ZtArrayCopy(array, copy))) return false;
    r_copy = copy;
    return true;
}

bool DescribeArray(ZtValueRef value, ZtStringRef& r_description)
{
    ArrayRecord* contents = Contents(RecordOf(value));
    if (contents->count == 0) return ZtStringCreateWithCString("{}", r_description);
    ZtStringRef text;
    if (!ZtStringCreateMutable(63, text)) return false;
    bool ok = ZtStringAppendFormat(text, "{");
    const char* format = "%@: %@";
    Slot* slots = Slots(contents);
    uint32_t capacity = Capacity(contents);
    for (uint32_t i = 0; ok && i < capacity; ++i) {
        if (!IsOccupied(slots[i])) continue;
        ZtNameRef key;
        ok = NameOfSlot(slots[i], key) &&
             ZtStringAppendFormat(text, format, ZtNameGetString(key), slots[i].value);
        format = ", %@: %@";
    }
    ok = ok && ZtStringAppendFormat(text, "}");
    ZtStringRef result;
    if (!ok || !ZtStringCopyAndRelease(text, result)) {
        ZtValueRelease(text);
        return false;
    }
    r_description = result;
    return true;
}

bool ArrayIsEmpty(ZtValueRef value)
{
    return Contents(RecordOf(value))->count == 0;
}

const ZtValueTypeOperations kArrayOperations = {
    DestroyArray, HashArray, ArrayIsEqualTo, CopyArray, DescribeArray, ArrayIsEmpty,
};

} // namespace

bool ZtArrayCreate(bool case_sensitive, const ZtNameRef* keys, const ZtValueRef* values, uint32_t count,
                   ZtArrayRef& r_array)
{
    if (count == 0) {
        r_array = ZtRetain(kZtEmptyArray);
        return true;
    }
    ZtArrayRef array;
    if (!ZtArrayCreateMutable(array)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (!ZtArrayStoreValue(array, case_sensitive, keys[i], values[i])) {
            ZtValueRelease(array);
            return false;
        }
    }
    if (!ZtArrayCopyAndRelease(array, r_array)) {
        ZtValueRelease(array);
        return false;
    }
    return true;
}

bool ZtArrayCreateWithOptions(bool case_sensitive, bool form_sensitive, const ZtNameRef* keys,
                              const ZtValueRef* values, uint32_t count, ZtArrayRef& r_array)
{
    if (count == 0) {
        r_array = ZtRetain(kZtEmptyArray);
        return true;
    }
    ZtArrayRef array;
    if (!ZtArrayCreateMutableWithOptions(array, case_sensitive, form_sensitive)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (!ZtArrayStoreValue(array, case_sensitive, keys[i], values[i])) {
            ZtValueRelease(array);
            return false;
        }
    }
    if (!ZtArrayCopyAndRelease(array, r_array)) {
        ZtValueRelease(array);
        return false;
    }
    return true;
}

bool ZtArrayCreateMutable(ZtArrayRef& r_array)
{
    return CreateRecord(kMutableFlag, r_array);
}

bool ZtArrayCreateMutableWithOptions(ZtArrayRef& r_array, bool case_sensitive, bool form_sensitive)
{
    return CreateRecord(kMutableFlag | (case_sensitive ? kCaseSensitiveFlag : 0) |
                            (form_sensitive ? kFormSensitiveFlag : 0),
                        r_array);
}

bool ZtArrayIsMutable(ZtArrayRef array)
{
    return IsMutable(RecordOf(array));
}

bool ZtArrayIsCaseSensitive(ZtArrayRef array)
{
    return (Flags(RecordOf(array)) & kCaseSensitiveFlag) != 0;
}

bool ZtArrayIsFormSensitive(ZtArrayRef array)
{
    return IsFormSensitive(RecordOf(array));
}

uint32_t ZtArrayGetCount(ZtArrayRef array)
{
    return Contents(RecordOf(array))->count;
}

bool ZtArrayIsEmpty(ZtArrayRef array)
{
    return ZtArrayGetCount(array) == 0;
}

bool ZtArrayFetchValue(ZtArrayRef array, bool case_sensitive, ZtNameRef key, ZtValueRef& r_value)
{
    return ZtArrayFetchValueOnPath(array, case_sensitive, &key, 1, r_value);
}

bool ZtArrayStoreValue(ZtArrayRef array, bool case_sensitive, ZtNameRef key, ZtValueRef value)
{
    return ZtArrayStoreValueOnPath(array, case_sensitive, &key, 1, value);
}

bool ZtArrayRemoveValue(ZtArrayRef array, bool case_sensitive, ZtNameRef key)
{
    return ZtArrayRemoveValueOnPath(array, case_sensitive, &key, 1);
}

bool ZtArrayFetchValueOnPath(ZtArrayRef array, bool case_sensitive, const ZtNameRef* keys, uint32_t length,
                             ZtValueRef& r_value)
{
    if (ZT_NEVER(length == 0)) return false;
    ArrayRecord* record = RecordOf(array);
    for (uint32_t i = 0;; ++i) {
        uint32_t position;
        ArrayRecord* contents = Contents(record);
        if (!Lookup(contents, case_sensitive, IsFormSensitive(record), keys[i], position)) return false;
        ZtValueRef value = Slots(contents)[position].value;
        if (i + 1 == length) {
            r_value = value;
            return true;
        }
        if (!ZtValueIsArray(value)) return false;
        record = RecordOf(value);
    }
}

bool ZtArrayStoreValueOnPath(ZtArrayRef array, bool case_sensitive, const ZtNameRef* keys, uint32_t length,
                             ZtValueRef value)
{
    if (ZT_NEVER(length == 0)) return false;
    ArrayRecord* record = RecordOf(array);
    if (!IsMutable(record)) return RefuseImmutable();
    // A null value would read as an empty slot and break the table.
    if (ZT_NEVER(value == nullptr)) return ZtErrorThrowGeneric(ZtSTR("an array cannot hold a null value"));
    for (uint32_t i = 0;; ++i) {
        if (!MakeDirect(record)) return false;
        bool last = i + 1 == length;
        uint32_t position;
        bool found = Lookup(record, case_sensitive, IsFormSensitive(record), keys[i], position);
        if (found) {
            Slot& slot = Slots(record)[position];
            if (last) {
                ZtValueRef old = slot.value;
                slot.value = ZtValueRetain(value);
                ZtValueRelease(old);
                return true;
            }
            if (ZtValueIsArray(slot.value)) {
                if (!IsMutable(RecordOf(slot.value))) {
                    ZtArrayRef nested;
                    if (!ZtArrayMutableCopyAndRelease(reinterpret_cast<ZtArrayRef>(slot.value), nested))
                        return false;
                    slot.value = nested;
                }
                record = RecordOf(slot.value);
                continue;
            }
            // A value that is not an array gives way to a new nested array holding the rest.
            ZtArrayRef nested;
            if (!CreatePath(case_sensitive, keys + i + 1, length - i - 1, value, nested)) return false;
            ZtValueRelease(slot.value);
            slot.value = nested;
            return true;
        }

        if (!PrepareInsert(record, case_sensitive, keys[i], position)) return false;
        ZtValueRef stored;
        if (last) {
            stored = ZtValueRetain(value);
        } else {
            ZtArrayRef nested;
            if (!CreatePath(case_sensitive, keys + i + 1, length - i - 1, value, nested)) return false;
            stored = nested;
        }
        Slot& slot = Slots(record)[position];
        slot.key = SlotKeyOf(keys[i]);
        slot.value = stored;
        record->count += 1;
        ForgetTextPlace(record);
        return true;
    }
}

bool ZtArrayFetchMutableSlotOnPath(ZtArrayRef array, bool case_sensitive, const ZtNameRef* keys,
                                   uint32_t length, ZtValueRef*& r_slot)
{
    if (ZT_NEVER(length == 0)) return false;
    ArrayRecord* record = RecordOf(array);
    for (uint32_t i = 0;; ++i) {
        if (!IsMutable(record) || !HeldOnce(&record->header)) return false;
        // Only a table that nobody else sees is taken back from an indirect array: that costs no
        // allocation, where copying a shared one would (and would share the value besides).
        if (IsIndirect(record) && !HeldOnce(&TargetOf(record)->header)) return false;
        if (ZT_NEVER(!MakeDirect(record))) return false;
        uint32_t position;
        if (!Lookup(record, case_sensitive, IsFormSensitive(record), keys[i], position)) return false;
        Slot& slot = Slots(record)[position];
        if (i + 1 == length) {
            r_slot = &slot.value;
            return true;
        }
        if (!ZtValueIsArray(slot.value)) return false;
        record = RecordOf(slot.value);
    }
}

bool ZtArrayFetchValueWithText(ZtArrayRef array, bool case_sensitive, ZtStringRef key, ZtValueRef& r_value)
{
    ArrayRecord* record = RecordOf(array);
    ArrayRecord* contents = Contents(record);
    uint32_t position;
    if (!LookupText(contents, case_sensitive, IsFormSensitive(record), key, position)) return false;
    if (contents == record && IsMutable(record)) s_text_place = {record, position, case_sensitive};
    r_value = Slots(contents)[position].value;
    return true;
}

namespace {

// The slot of the place the last read by text found, when that read was of `record` (direct) as it
// still is, under the same case option, and `key` matches the name there. Then it is the slot a
// search would find: names matching under one option are one class, which shares its hash, its
// probe and so its first match, as long as no key has come or gone and the table is the same.
Slot* SlotAtTextPlace(ArrayRecord* record, bool case_sensitive, ZtStringRef key)
{
    const TextPlace& place = s_text_place;
    if (place.record != record || place.case_sensitive != case_sensitive ||
        place.position >= Capacity(record))
        return nullptr;
    Slot& slot = Slots(record)[place.position];
    if (!IsOccupied(slot) || IsNumberKey(slot.key)) return nullptr;
    const ZtStringRecord* text = ZtStringRecordFollow(key);
    return NameMatchesText(ZtNameRecordOf(slot.key), key, text, ZtStringRecordIsNative(text), case_sensitive,
                           TextKeyOption(case_sensitive, IsFormSensitive(record)))
               ? &slot
               : nullptr;
}

} // namespace

bool ZtArrayFetchValueWithNativeChars(ZtArrayRef array, bool case_sensitive, const ZtNativeChar* chars,
                                      uint32_t length, ZtValueRef& r_value)
{
    ArrayRecord* record = RecordOf(array);
    ArrayRecord* contents = Contents(record);
    uint32_t position;
    if (!LookupNativeChars(contents, case_sensitive, IsFormSensitive(record), chars, length, position))
        return false;
    r_value = Slots(contents)[position].value;
    return true;
}

bool ZtArrayFetchMutableSlotWithText(ZtArrayRef array, bool case_sensitive, ZtStringRef key,
                                     ZtValueRef*& r_slot)
{
    ArrayRecord* record = RecordOf(array);
    if (!IsMutable(record) || !HeldOnce(&record->header)) return false;
    if (IsIndirect(record) && !HeldOnce(&TargetOf(record)->header)) return false;
    if (ZT_NEVER(!MakeDirect(record))) return false;
    if (Slot* slot = SlotAtTextPlace(record, case_sensitive, key)) {
        r_slot = &slot->value;
        return true;
    }
    uint32_t position;
    if (!LookupText(record, case_sensitive, IsFormSensitive(record), key, position)) return false;
    r_slot = &Slots(record)[position].value;
    return true;
}

bool ZtArrayFetchMutableValueOnPath(ZtArrayRef array, bool case_sensitive, const ZtNameRef* keys,
                                    uint32_t length, ZtValueRef& r_value)
{
    ZtValueRef* slot;
    if (!ZtArrayFetchMutableSlotOnPath(array, case_sensitive, keys, length, slot)) return false;
    if (!HeldOnce(ZtValueHeaderOf(*slot))) return false;
    switch (ZtValueGetTypeCode(*slot)) {
    case kZtValueTypeCodeString: {
        ZtStringRef string = reinterpret_cast<ZtStringRef>(*slot);
        if (!ZtStringIsMutable(string) && ZT_NEVER(!ZtStringMutableCopyAndRelease(string, string)))
            return false;
        *slot = string;
        break;
    }
    case kZtValueTypeCodeData: {
        ZtDataRef data = reinterpret_cast<ZtDataRef>(*slot);
        if (!ZtDataIsMutable(data) && ZT_NEVER(!ZtDataMutableCopyAndRelease(data, data))) return false;
        *slot = data;
        break;
    }
    default:
        return false;
    }
    r_value = *slot;
    return true;
}

bool ZtArrayRemoveValueOnPath(ZtArrayRef array, bool case_sensitive, const ZtNameRef* keys, uint32_t length)
{
    if (ZT_NEVER(length == 0)) return false;
    ArrayRecord* record = RecordOf(array);
    if (!IsMutable(record)) return RefuseImmutable();
    for (uint32_t i = 0;; ++i) {
        if (!MakeDirect(record)) return false;
        uint32_t position;
        if (!Lookup(record, case_sensitive, IsFormSensitive(record), keys[i], position)) return true;
        Slot& slot = Slots(record)[position];
        if (i + 1 < length) {
            if (!ZtValueIsArray(slot.value)) return true;
            if (!IsMutable(RecordOf(slot.value))) {
                ZtArrayRef nested;
                if (!ZtArrayMutableCopyAndRelease(reinterpret_cast<ZtArrayRef>(slot.value), nested))
                    return false;
                slot.value = nested;
            }
            record = RecordOf(slot.value);
            continue;
        }
        ZtNameRef key = slot.key;
        ZtValueRef value = slot.value;
        slot.key = nullptr;
        slot.value = kDeletedValue;
        record->count -= 1;
        ForgetTextPlace(record);
        ReleaseKey(key);
        ZtValueRelease(value);
        uint32_t index = CapacityIndex(record);
        if (index > 2 && record->count < kZtHashTableLoadLimits[index - 2] && !Resize(record, -1)) {
            // The array stays correct at its larger size.
            ZtErrorRef error;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
        }
        return true;
    }
}

namespace {

// Number keys are mostly taken in turn (a loop over 1 to n): the slot where the next one's probe
// starts is fetched into the cache while the script works on this one, since slots follow the
// keys' hashes, not their order.
inline void PrefetchNextNumber(ArrayRecord* contents, int64_t key, bool write)
{
    Slot* slots = Slots(contents);
    if (slots == nullptr || Capacity(contents) == 0 || !NumberFitsKey(key + 1)) return;
    const Slot* next = &slots[FirstPosition(NumberKeyHash(key + 1), CapacityIndex(contents))];
    if (write)
        __builtin_prefetch(next, 1);
    else
        __builtin_prefetch(next, 0);
}

// A key too long for a number key is the name of its text, which is then an ordinary name.
bool NameOfLongNumber(int64_t key, ZtNameRef& r_name)
{
    char text[24];
    int length = std::snprintf(text, sizeof text, "%lld", static_cast<long long>(key));
    return ZtNameCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(text), uint32_t(length), r_name);
}

} // namespace

bool ZtArrayFetchValueWithNumber(ZtArrayRef array, int64_t key, ZtValueRef& r_value)
{
    if (!NumberFitsKey(key)) {
        ZtNameRef name;
        if (!NameOfLongNumber(key, name)) return false;
        bool found = ZtArrayFetchValue(array, true, name, r_value);
        ZtValueRelease(name);
        return found;
    }
    ArrayRecord* contents = Contents(RecordOf(array));
    uint32_t position;
    bool found = LookupNumber(contents, key, position);
    if (found) r_value = Slots(contents)[position].value;
    PrefetchNextNumber(contents, key, false);
    return found;
}

bool ZtArrayStoreValueWithNumber(ZtArrayRef array, int64_t key, ZtValueRef value)
{
    if (!NumberFitsKey(key)) {
        ZtNameRef name;
        if (!NameOfLongNumber(key, name)) return false;
        bool stored = ZtArrayStoreValue(array, true, name, value);
        ZtValueRelease(name);
        return stored;
    }
    ArrayRecord* record = RecordOf(array);
    if (!IsMutable(record)) return RefuseImmutable();
    if (ZT_NEVER(value == nullptr)) return ZtErrorThrowGeneric(ZtSTR("an array cannot hold a null value"));
    if (!MakeDirect(record)) return false;
    uint32_t position;
    if (LookupNumber(record, key, position)) {
        Slot& slot = Slots(record)[position];
        ZtValueRef old = slot.value;
        slot.value = ZtValueRetain(value);
        ZtValueRelease(old);
        PrefetchNextNumber(record, key, true);
        return true;
    }
    if (position == kNoPosition || record->count >= kZtHashTableLoadLimits[CapacityIndex(record)]) {
        if (!Resize(record, 1)) return false;
        LookupNumber(record, key, position);
        if (ZT_NEVER(position == kNoPosition)) return ZtErrorThrowOutOfMemory();
    }
    Slot& slot = Slots(record)[position];
    slot.key = KeyOfNumber(key);
    slot.value = ZtValueRetain(value);
    record->count += 1;
    ForgetTextPlace(record);
    PrefetchNextNumber(record, key, true);
    return true;
}

bool ZtArrayFetchMutableSlotWithNumber(ZtArrayRef array, int64_t key, ZtValueRef*& r_slot)
{
    ArrayRecord* record = RecordOf(array);
    if (!NumberFitsKey(key) || !IsMutable(record) || !HeldOnce(&record->header)) return false;
    if (IsIndirect(record) && !HeldOnce(&TargetOf(record)->header)) return false;
    if (ZT_NEVER(!MakeDirect(record))) return false;
    uint32_t position;
    if (!LookupNumber(record, key, position)) return false;
    r_slot = &Slots(record)[position].value;
    return true;
}

bool ZtArrayFetchValueAtIndex(ZtArrayRef array, uint32_t index, ZtValueRef& r_value)
{
    return ZtArrayFetchValueWithNumber(array, index, r_value);
}

bool ZtArrayStoreValueAtIndex(ZtArrayRef array, uint32_t index, ZtValueRef value)
{
    return ZtArrayStoreValueWithNumber(array, index, value);
}

bool ZtArrayRemoveValueAtIndex(ZtArrayRef array, uint32_t index)
{
    // The path's lookups take number keys as they take names.
    ZtNameRef key = KeyOfNumber(index);
    return ZtArrayRemoveValueOnPath(array, true, &key, 1);
}

bool ZtArrayApply(ZtArrayRef array, ZtArrayApplyCallback callback, void* context)
{
    ArrayRecord* contents = Contents(RecordOf(array));
    uint32_t capacity = Capacity(contents);
    for (uint32_t i = 0; i < capacity; ++i) {
        Slot& slot = Slots(contents)[i];
        if (!IsOccupied(slot)) continue;
        ZtNameRef key;
        if (!NameOfSlot(slot, key) || !callback(context, array, key, slot.value)) return false;
    }
    return true;
}

bool ZtArrayIterate(ZtArrayRef array, uint32_t& x_cursor, ZtNameRef& r_key, ZtValueRef& r_value)
{
    ArrayRecord* contents = Contents(RecordOf(array));
    uint32_t capacity = Capacity(contents);
    for (uint32_t i = x_cursor; i < capacity; ++i) {
        Slot& slot = Slots(contents)[i];
        if (IsOccupied(slot)) {
            if (!NameOfSlot(slot, r_key)) {
                x_cursor = kZtArrayIterateFailed;
                return false;
            }
            r_value = slot.value;
            x_cursor = i + 1;
            return true;
        }
    }
    return false;
}

bool ZtArrayIterateEntries(ZtArrayRef array, uint32_t& x_cursor, ZtArrayEntry& r_entry)
{
    ArrayRecord* contents = Contents(RecordOf(array));
    uint32_t capacity = Capacity(contents);
    for (uint32_t i = x_cursor; i < capacity; ++i) {
        const Slot& slot = Slots(contents)[i];
        if (IsOccupied(slot)) {
            bool number = IsNumberKey(slot.key);
            r_entry.name = number ? nullptr : slot.key;
            r_entry.number = number ? NumberOfKey(slot.key) : 0;
            r_entry.value = slot.value;
            x_cursor = i + 1;
            return true;
        }
    }
    return false;
}

uint32_t ZtArrayEntryKeyLength(const ZtArrayEntry& entry)
{
    if (entry.name != nullptr) return ZtStringGetLength(ZtNameGetString(entry.name));
    char text[20];
    return NumberKeyText(entry.number, text);
}

bool ZtArrayCopy(ZtArrayRef array, ZtArrayRef& r_copy)
{
    ArrayRecord* record = RecordOf(array);
    if (!IsMutable(record)) {
        r_copy = ZtRetain(array);
        return true;
    }
    if (!IsIndirect(record) && (!Freeze(record) || !Share(record))) return false;
    r_copy = ZtRetain(RefOf(TargetOf(record)));
    return true;
}

bool ZtArrayCopyAndRelease(ZtArrayRef array, ZtArrayRef& r_copy)
{
    ArrayRecord* record = RecordOf(array);
    if (!IsMutable(record)) {
        r_copy = array;
        return true;
    }
    if (IsIndirect(record)) {
        r_copy = ZtRetain(RefOf(TargetOf(record)));
        ZtValueRelease(array);
        return true;
    }
    if (!Freeze(record)) return false;
    if (record->header.references == 1) {
        record->header.flags &= ~kMutableFlag;
        r_copy = array;
        return true;
    }
    if (!Share(record)) return false;
    r_copy = ZtRetain(RefOf(TargetOf(record)));
    ZtValueRelease(array);
    return true;
}

bool ZtArrayMutableCopy(ZtArrayRef array, ZtArrayRef& r_copy)
{
    ArrayRecord* record = RecordOf(array);
    ArrayRecord* target = record;
    if (IsMutable(record)) {
        if (!IsIndirect(record) && (!Freeze(record) || !Share(record))) return false;
        target = TargetOf(record);
    }
    ZtArrayRef copy;
    if (!CreateRecord(kMutableFlag | kIndirectFlag | (Flags(record) & kOptionFlags), copy)) return false;
    RecordOf(copy)->table = RecordOf(ZtRetain(RefOf(target)));
    RecordOf(copy)->count = target->count;
    r_copy = copy;
    return true;
}

bool ZtArrayMutableCopyAndRelease(ZtArrayRef array, ZtArrayRef& r_copy)
{
    ArrayRecord* record = RecordOf(array);
    // An interned array stands in the unique table for its contents and must never change.
    if (record->header.references == 1 && (record->header.flags & kZtValueFlagInterned) == 0) {
        record->header.flags |= kMutableFlag;
        r_copy = array;
        return true;
    }
    if (!ZtArrayMutableCopy(array, r_copy)) return false;
    ZtValueRelease(array);
    return true;
}

bool ZtArrayInitialize()
{
    ZtValueRegisterTypeOperations(kZtValueTypeCodeArray, &kArrayOperations);
    if (kZtEmptyArray != nullptr) {
        ZtRetain(kZtEmptyArray);
        return true;
    }
    return CreateRecord(0, kZtEmptyArray);
}

void ZtArrayFinalize()
{
    if (kZtEmptyArray == nullptr) return;
    bool last = ZtValueGetRetainCount(kZtEmptyArray) == 1;
    ZtValueRelease(kZtEmptyArray);
    if (last) kZtEmptyArray = nullptr;
}

uint32_t ZtArrayDebugCapacity(ZtArrayRef array)
{
    return Capacity(Contents(RecordOf(array)));
}

bool ZtArrayDebugIsIndirect(ZtArrayRef array)
{
    return IsIndirect(RecordOf(array));
}
