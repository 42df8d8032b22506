// Proper lists: ordered sequences of values in element arrays, with copy on write. Arrays are
// exact-sized, except that a list grown by insertions past a few elements keeps spare slots so that
// appending one element at a time stays linear.
//
// A mutable list that is copied first makes its elements immutable, then gives its array to a new
// immutable list and points at it (indirect); its next change takes the array back when nobody else
// holds the immutable list, or copies it.

#include "foundation/include/zt_proper_list.h"

#include <cstdlib>
#include <cstring>

#include "foundation/include/zt_error.h"
#include "foundation/include/zt_list.h"
#include "foundation/include/zt_string.h"
#include "foundation/proper_list_private.h"
#include "foundation/value_private.h"

// Keeps reference-counted lists of values, mutable or immutable, in one record type whose flags
// say which form it has. Readers go through Contents, so they need not care whether a list holds
// its own array or shows a target's. Changes first pass PrepareChange, which refuses immutable
// lists and gives the list an array of its own; InsertRun, RemoveRun or a sort then works on that
// array. Copies of a mutable list run Freeze and then Share, so the array is duplicated only if a
// later change needs it. ZtProperListInitialize must run first, since it registers the type's
// operations and creates the empty list returned for zero elements.
ZtProperListRef kZtEmptyProperList = nullptr;

namespace {

// These bits share header.flags with kZtValueFlagInterned, so they are set and cleared one by one
// and the word is never assigned whole.
constexpr uint32_t kMutableFlag = 1 << 0;
// Set only on mutable lists. The target is itself immutable and direct, so following one pointer
// reaches the elements.
constexpr uint32_t kIndirectFlag = 1 << 1;

// The header must stay the first member, because RecordOf and RefOf cast between the record and
// the generic value reference.
struct ProperListRecord
{
    ZtValueHeader header;
    // kIndirectFlag tells which member is live. Writing one overwrites the other, so code that
    // switches form must save the old pointer first.
    union
    {
        // Exactly `length` references (owned); null when empty.
        ZtValueRef* elements;
        // The immutable list an indirect one shows (one reference held).
        ProperListRecord* target;
    };
    // The number of elements (the target's, while indirect).
    uint32_t length;
    // The slots of a direct mutable list's array when it has room to spare, else 0 (exactly `length`).
    uint32_t capacity;
};

// Lists of up to this many elements grow one slot at a time.
constexpr uint64_t kExactGrowthLimit = 16;

inline ProperListRecord* RecordOf(ZtValueRef value)
{
    return reinterpret_cast<ProperListRecord*>(value);
}

inline ZtProperListRef RefOf(ProperListRecord* record)
{
    return reinterpret_cast<ZtProperListRef>(record);
}

inline bool IsMutable(const ProperListRecord* record)
{
    return (record->header.flags & kMutableFlag) != 0;
}

inline bool IsIndirect(const ProperListRecord* record)
{
    return (record->header.flags & kIndirectFlag) != 0;
}

// The record that holds the elements: the target of an indirect list, else the list itself.
inline const ProperListRecord* Contents(ZtProperListRef list)
{
    const ProperListRecord* record = RecordOf(list);
    return IsIndirect(record) ? record->target : record;
}

// Sets neither elements nor length. A caller that leaves them alone, such as
// ZtProperListCreateMutable, depends on ZtValueCreate to hand the fields over zeroed.
bool CreateRecord(uint32_t flags, ProperListRecord*& r_record)
{
    ZtValueRef value;
    if (!ZtValueCreate(kZtValueTypeCodeProperList, sizeof(ProperListRecord), value)) return false;
    RecordOf(value)->header.flags |= flags;
    r_record = RecordOf(value);
    return true;
}

// Returns false in every case, so a caller can throw and fail in one return statement.
bool RefuseImmutable()
{
    ZtErrorThrowGeneric(ZtSTR("an immutable list cannot be changed"));
    return false;
}

// Replaces every element of a direct list by its immutable copy, so that nested mutable values cannot
// change under a shared copy. A failure leaves the elements replaced so far in place.
bool Freeze(ProperListRecord* record)
{
    for (uint32_t i = 0; i < record->length; ++i) {
        ZtValueRef copy;
        // On failure the slot keeps its old value, so the list still owns one valid reference per
        // slot and can go on being used or be destroyed.
        if (!ZtValueCopyAndRelease(record->elements[i], copy)) return false;
        record->elements[i] = copy;
    }
    return true;
}

// Gives the array of a frozen direct mutable list to a new immutable list that it then shows.
bool Share(ProperListRecord* record)
{
    // Created before the list is touched: if this fails, the list stays direct and whole.
    ProperListRecord* target;
    if (!CreateRecord(0, target)) return false;
    // Has to come before target is stored, since both pointers occupy the same union slot. The
    // element references move along with the array, so no counts change.
    target->elements = record->elements;
    target->length = record->length;
    // The reference that CreateRecord returned becomes the one this list holds on its target. The
    // list's length stays as it is and now mirrors the target's.
    record->target = target;
    record->capacity = 0;
    record->header.flags |= kIndirectFlag;
    return true;
}

// Makes an indirect mutable list direct again, before any change to it.
bool MakeDirect(ProperListRecord* record)
{
    if (!IsIndirect(record)) return true;
    // Kept in a local because storing elements below overwrites this pointer in the union.
    ProperListRecord* target = record->target;
    // One reference means that only this list holds the target. An interned target is also
    // reachable through the unique table, so its array must be copied even then.
    if (target->header.references == 1 && (target->header.flags & kZtValueFlagInterned) == 0) {
        // Nobody else sees the target: take its array over instead of copying it.
        record->elements = target->elements;
        record->length = target->length;
        // The release below destroys the target, which would otherwise release the elements and
        // free the array that now belong to this list.
        target->elements = nullptr;
        target->length = 0;
    } else {
        // Others still read the target's array, so this list gets its own with one more reference
        // per element. If the allocation fails, the list is still indirect and unchanged.
        ZtValueRef* elements = nullptr;
        if (target->length != 0) {
            if (!ZtMemoryNewArray(target->length, elements)) return false;
            for (uint32_t i = 0; i < target->length; ++i)
                elements[i] = ZtValueRetain(target->elements[i]);
        }
        record->elements = elements;
        record->length = target->length;
    }
    // Zero declares the array exactly as long as the list, so the next insertion has to
    // reallocate.
    record->capacity = 0;
    record->header.flags &= ~kIndirectFlag;
    // Gives up the reference the list held while indirect. It comes last because the target's
    // elements and length are read above.
    ZtValueRelease(RefOf(target));
    return true;
}

// Checks that a list may change and makes it direct.
bool PrepareChange(ZtProperListRef list, ProperListRecord*& r_record)
{
    ProperListRecord* record = RecordOf(list);
    // Checked before MakeDirect, so a refused change costs no allocation. On success the caller
    // may edit the record's elements and length in place.
    if (!IsMutable(record)) return RefuseImmutable();
    if (!MakeDirect(record)) return false;
    r_record = record;
    return true;
}

// Puts `count` values (retained) in before the element at `index` of a direct list.
bool InsertRun(ProperListRecord* record, uint32_t index, const ZtValueRef* values, uint32_t count)
{
    if (count == 0) return true;
    // Added in 64 bits so that a sum past the 32-bit length is caught by the next test instead of
    // wrapping to a small number.
    uint64_t length = uint64_t(record->length) + count;
    if (length > UINT32_MAX) return ZtErrorThrowOutOfMemory();
    ZtAssert(index <= record->length);
    // Where the assertion does not stop the program, an index past the end is treated as an
    // append.
    if (ZT_NEVER(index > record->length)) index = record->length;
    // A capacity of 0 stands for "exactly length". With length 20 and capacity 24, adding 3 gives
    // 23 and fits; adding 5 gives 25 and must grow.
    uint64_t held = record->capacity != 0 ? record->capacity : record->length;
    if (length > held) {
        uint64_t slots = ZtGrowthUnits(length, held, 1, kExactGrowthLimit);
        // Spare slots are given up when their count would not fit the 32-bit capacity field; the
        // length itself does fit, as checked above.
        if (slots > UINT32_MAX) slots = length;
        void* grown;
        if (!ZtMemoryReallocate(record->elements, static_cast<size_t>(slots) * sizeof(ZtValueRef), grown))
            return false;
        // Stored at once, because the old pointer may no longer be valid after the reallocation.
        // The length still counts just the old elements.
        record->elements = static_cast<ZtValueRef*>(grown);
        record->capacity = slots > length ? static_cast<uint32_t>(slots) : 0;
    }
    ZtValueRef* elements = record->elements;
    // The two ranges can overlap, hence memmove. Inserting 2 values at index 1 of [a, b, c] moves
    // b and c from slots 1-2 to 3-4 and opens slots 1-2. The count uses the old length, so the
    // length is updated last.
    std::memmove(elements + index + count, elements + index, (record->length - index) * sizeof(ZtValueRef));
    for (uint32_t i = 0; i < count; ++i)
        elements[index + i] = ZtValueRetain(values[i]);
    record->elements = elements;
    record->length = static_cast<uint32_t>(length);
    return true;
}

// Removes the clamped range of a direct list. The removed elements are released, or, for a range of
// one element and `r_removed`, handed to the caller; either only once the new array exists.
bool RemoveRun(ProperListRecord* record, ZtRange range, ZtValueRef* r_removed)
{
    // Clamping lets callers pass ranges that reach past the end. When nothing remains, r_removed
    // is left unwritten, which is why the pop functions rule out an empty list beforehand.
    ZtRange clamped = ZtRangeClamp(range, record->length);
    if (clamped.length == 0) return true;
    uint32_t length = record->length - clamped.length;
    // Index of the first element behind the gap. Removing offset 1, length 2 from 5 elements gives
    // length 3 and tail 3: one element is copied from the front and 5 - 3 = 2 from slot 3.
    uint32_t tail = clamped.offset + clamped.length;
    ZtValueRef* kept = nullptr;
    if (length != 0) {
        if (!ZtMemoryNewArray(length, kept)) return false;
        // The kept references move as plain bytes without a retain, because the old array is freed
        // below without releasing them.
        std::memcpy(kept, record->elements, clamped.offset * sizeof(ZtValueRef));
        std::memcpy(kept + clamped.offset, record->elements + tail,
                    (record->length - tail) * sizeof(ZtValueRef));
    }
    // The record is switched to its new array before any element is released, so it is already
    // consistent if a release destroys a value.
    ZtValueRef* old = record->elements;
    record->elements = kept;
    record->length = length;
    record->capacity = 0;
    if (r_removed != nullptr) {
        *r_removed = old[clamped.offset];
    } else {
        for (uint32_t i = clamped.offset; i < tail; ++i)
            ZtValueRelease(old[i]);
    }
    ZtMemoryDeleteArray(old);
    return true;
}

void DestroyProperList(ZtValueRef value)
{
    ProperListRecord* record = RecordOf(value);
    // An indirect list owns one reference to its target and no array. It must return here, because
    // its length is not zero when the target has elements and the loop below would read the target
    // pointer as an array.
    if (IsIndirect(record)) {
        ZtValueRelease(RefOf(record->target));
        return;
    }
    for (uint32_t i = 0; i < record->length; ++i)
        ZtValueRelease(record->elements[i]);
    ZtMemoryDeleteArray(record->elements);
}

ZtHashCode HashProperList(ZtValueRef value)
{
    // Equal lists have equal lengths, so they hash alike as hashing requires. [1, 2] and [7, 8]
    // both hash to 2 and are told apart by ProperListValueIsEqualTo.
    return Contents(reinterpret_cast<ZtProperListRef>(value))->length;
}

bool ProperListValueIsEqualTo(ZtValueRef value, ZtValueRef other)
{
    return ZtProperListIsEqualTo(reinterpret_cast<ZtProperListRef>(value),
                                 reinterpret_cast<ZtProperListRef>(other));
}

// With `release` the caller's reference is consumed on success. On failure r_copy is not written
// and the caller keeps its reference.
bool CopyProperListValue(ZtValueRef value, bool release, ZtValueRef& r_copy)
{
    ZtProperListRef list = reinterpret_cast<ZtProperListRef>(value);
    ZtProperListRef copy;
    if (!(release ? ZtProperListCopyAndRelease(list, copy) : ZtProperListCopy(list, copy))) return false;
    r_copy = copy;
    return true;
}

// Collects the elements' descriptions in a list delimited by ", ", joins them and adds the
// brackets: the integers 1 and 2 give "[1, 2]".
bool DescribeProperList(ZtValueRef value, ZtStringRef& r_description)
{
    const ProperListRecord* contents = Contents(reinterpret_cast<ZtProperListRef>(value));
    if (contents->length == 0) return ZtStringCreateWithCString("[]", r_description);
    ZtStringRef delimiter;
    if (!ZtStringCreateWithCString(", ", delimiter)) return false;
    ZtListRef descriptions;
    bool created = ZtListCreateMutableWithDelimiter(delimiter, descriptions);
    // Released whether or not the list was created, since the delimiter is not used here again.
    ZtValueRelease(delimiter);
    if (!created) return false;
    bool described = true;
    for (uint32_t i = 0; described && i < contents->length; ++i) {
        ZtStringRef element;
        described = ZtValueCopyDescription(contents->elements[i], element);
        // Leaves before the release below, as a failed description gives no string to release.
        if (!described) break;
        described = ZtListAppend(descriptions, element);
        ZtValueRelease(element);
    }
    ZtStringRef joined;
    // The join consumes descriptions when it succeeds. If a description failed, the join is
    // skipped, and in either failing case the list is released here.
    if (!described || !ZtListCopyAsStringAndRelease(descriptions, joined)) {
        ZtValueRelease(descriptions);
        return false;
    }
    bool formatted = ZtStringFormat(r_description, "[%@]", joined);
    ZtValueRelease(joined);
    return formatted;
}

const ZtValueTypeOperations kProperListOperations = {
    DestroyProperList,   HashProperList,     ProperListValueIsEqualTo,
    CopyProperListValue, DescribeProperList, nullptr,
};

// Compares without checking bounds: callers must ensure that `at` plus the part's length does not
// exceed the contents' length. An empty part matches anywhere.
inline bool RunMatches(const ProperListRecord* contents, uint32_t at, const ProperListRecord* part)
{
    for (uint32_t i = 0; i < part->length; ++i) {
        if (!ZtValueIsEqualTo(contents->elements[at + i], part->elements[i])) return false;
    }
    return true;
}

// The merge sort behind ZtProperListStableSort: sorts `run` of `count` elements with `scratch` (room
// for as many) to merge into. On a tie the left element goes first, which keeps the sort stable.
void MergeSort(ZtValueRef* run, uint32_t count, ZtValueRef* scratch, bool descending,
               ZtProperListCompareCallback compare, void* context)
{
    if (count < 2) return;
    // An odd count puts the extra element on the right: 5 splits into 2 and 3. Both halves can use
    // the same scratch because they are sorted one after the other.
    uint32_t half = count / 2;
    MergeSort(run, half, scratch, descending, compare, context);
    MergeSort(run + half, count - half, scratch, descending, compare, context);
    uint32_t left = 0, right = half, merged = 0;
    while (left < half && right < count) {
        int32_t order = compare(context, run[left], run[right]);
        // A result of 0 is false in both directions, so ties take the left element. Descending
        // flips the test and not the result of a finished sort, which would reverse equal
        // elements.
        bool take_right = descending ? order < 0 : order > 0;
        scratch[merged++] = take_right ? run[right++] : run[left++];
    }
    // Merging [1, 4] with [2, 3] takes 1, 2, 3 and leaves 4 to be added here. Merging [1, 2] with
    // [3, 4] stops at merged = 2, and 3 and 4 never move.
    while (left < half)
        scratch[merged++] = run[left++];
    // What is left of the right run is already in place behind the merged prefix.
    std::memcpy(run, scratch, merged * sizeof(ZtValueRef));
}

} // namespace

bool ZtProperListCreate(const ZtValueRef* values, uint32_t count, ZtProperListRef& r_list)
{
    if (count == 0) {
        // Immutable empty lists created here are the one shared record, handed out with a
        // reference of its own.
        r_list = ZtRetain(kZtEmptyProperList);
        return true;
    }
    ZtValueRef* elements;
    if (!ZtMemoryNewArray(count, elements)) return false;
    ProperListRecord* record;
    if (!CreateRecord(0, record)) {
        ZtMemoryDeleteArray(elements);
        return false;
    }
    // Retaining waits until both allocations have succeeded, so the failure paths above have no
    // references to undo. The caller keeps its own references.
    for (uint32_t i = 0; i < count; ++i)
        elements[i] = ZtValueRetain(values[i]);
    record->elements = elements;
    record->length = count;
    r_list = RefOf(record);
    return true;
}

// Takes over the array and the references in it instead of copying. If the record cannot be
// created, the caller still owns both and must release them.
bool ZtProperListCreateWithValuesAndRelease(ZtValueRef* values, uint32_t count, ZtProperListRef& r_list)
{
    if (count == 0) {
        // The array counts as handed over even when it has no elements, so it is freed here.
        ZtMemoryDeleteArray(values);
        r_list = ZtRetain(kZtEmptyProperList);
        return true;
    }
    ProperListRecord* record;
    if (!CreateRecord(0, record)) return false;
    record->elements = values;
    record->length = count;
    r_list = RefOf(record);
    return true;
}

bool ZtProperListCreateMutable(ZtProperListRef& r_list)
{
    ProperListRecord* record;
    // Starts direct with no array; the first insertion allocates one.
    if (!CreateRecord(kMutableFlag, record)) return false;
    r_list = RefOf(record);
    return true;
}

bool ZtProperListIsMutable(ZtProperListRef list)
{
    return IsMutable(RecordOf(list));
}

uint32_t ZtProperListGetLength(ZtProperListRef list)
{
    return Contents(list)->length;
}

bool ZtProperListIsEmpty(ZtProperListRef list)
{
    return Contents(list)->length == 0;
}

// The element is returned without a retain: a caller that needs it beyond the list's next change
// must retain it. An empty list violates the precondition and yields kZtNull where the assertion
// does not stop the program.
ZtValueRef ZtProperListFetchHead(ZtProperListRef list)
{
    const ProperListRecord* contents = Contents(list);
    ZtAssert(contents->length != 0);
    if (ZT_NEVER(contents->length == 0)) return kZtNull;
    return contents->elements[0];
}

// Returns a borrowed reference under the same precondition as ZtProperListFetchHead.
ZtValueRef ZtProperListFetchTail(ZtProperListRef list)
{
    const ProperListRecord* contents = Contents(list);
    ZtAssert(contents->length != 0);
    if (ZT_NEVER(contents->length == 0)) return kZtNull;
    return contents->elements[contents->length - 1];
}

ZtValueRef ZtProperListFetchElementAtIndex(ZtProperListRef list, uint32_t index)
{
    const ProperListRecord* contents = Contents(list);
    // Indexes count from 0, so in a list of three, index 3 gives kZtNull. This is an ordinary
    // answer here and not an assertion; the element is borrowed.
    if (index >= contents->length) return kZtNull;
    return contents->elements[index];
}

// x_index is the caller's cursor and starts at 0. It moves on with each element returned, and at
// the end both it and r_element stay as they were. The element is borrowed.
bool ZtProperListIterate(ZtProperListRef list, uint32_t& x_index, ZtValueRef& r_element)
{
    const ProperListRecord* contents = Contents(list);
    if (x_index >= contents->length) return false;
    r_element = contents->elements[x_index++];
    return true;
}

// Stops with false at the first callback that returns false; an empty list gives true. The
// callback must not change or copy a mutable list being walked, because `contents` is looked up
// once and either act can switch where the elements are held.
bool ZtProperListApply(ZtProperListRef list, ZtProperListApplyCallback callback, void* context)
{
    const ProperListRecord* contents = Contents(list);
    for (uint32_t i = 0; i < contents->length; ++i) {
        if (!callback(context, contents->elements[i])) return false;
    }
    return true;
}

bool ZtProperListMap(ZtProperListRef list, ZtProperListMapCallback callback, ZtProperListRef& r_list,
                     void* context)
{
    const ProperListRecord* contents = Contents(list);
    uint32_t length = contents->length;
    if (length == 0) {
        r_list = ZtRetain(kZtEmptyProperList);
        return true;
    }
    ZtValueArray results;
    if (!ZtMemoryNewArray(length, results.values)) return false;
    // results.count is both the position and the number of finished results. It advances only
    // after the callback succeeds, so a failure at index 2 releases exactly results 0 and 1. The
    // callback must store a reference that the array can own.
    for (; results.count < length; ++results.count) {
        if (!callback(context, contents->elements[results.count], results.values[results.count])) {
            ZtValueArrayRelease(results);
            return false;
        }
    }
    // On success the array passes to the new list; on failure it is still owned here and has to be
    // released.
    if (!ZtValueArrayTakeAsProperList(results, r_list)) {
        ZtValueArrayRelease(results);
        return false;
    }
    return true;
}

bool ZtProperListBeginsWithList(ZtProperListRef list, ZtProperListRef part)
{
    const ProperListRecord* contents = Contents(list);
    const ProperListRecord* prefix = Contents(part);
    // The length test comes first because RunMatches does not check bounds. An empty part is a
    // prefix of any list.
    return prefix->length <= contents->length && RunMatches(contents, 0, prefix);
}

bool ZtProperListEndsWithList(ZtProperListRef list, ZtProperListRef part)
{
    const ProperListRecord* contents = Contents(list);
    const ProperListRecord* suffix = Contents(part);
    // The length test also keeps the subtraction from wrapping. With 5 elements and a part of 2,
    // comparison starts at index 3.
    return suffix->length <= contents->length &&
           RunMatches(contents, contents->length - suffix->length, suffix);
}

bool ZtProperListIsEqualTo(ZtProperListRef list, ZtProperListRef other)
{
    const ProperListRecord* a = Contents(list);
    const ProperListRecord* b = Contents(other);
    // Unchanged copies of a mutable list show the same target, so a == b answers for them without
    // visiting any element.
    return a == b || (a->length == b->length && RunMatches(a, 0, b));
}

// An empty list answers true for any code.
bool ZtProperListIsListOfType(ZtProperListRef list, ZtValueTypeCode code)
{
    const ProperListRecord* contents = Contents(list);
    for (uint32_t i = 0; i < contents->length; ++i) {
        if (ZtValueGetTypeCode(contents->elements[i]) != code) return false;
    }
    return true;
}

bool ZtProperListIsHomogeneous(ZtProperListRef list, ZtValueTypeCode& r_code)
{
    const ProperListRecord* contents = Contents(list);
    // An empty list counts as homogeneous and reports the null type code. For a mixed list the
    // result is false and r_code is not written.
    if (contents->length == 0) {
        r_code = kZtValueTypeCodeNull;
        return true;
    }
    ZtValueTypeCode code = ZtValueGetTypeCode(contents->elements[0]);
    if (!ZtProperListIsListOfType(list, code)) return false;
    r_code = code;
    return true;
}

bool ZtProperListFirstIndexOfElementInRange(ZtProperListRef list, ZtValueRef value, ZtRange range,
                                            uint32_t& r_index)
{
    const ProperListRecord* contents = Contents(list);
    ZtRange clamped = ZtRangeClamp(range, contents->length);
    for (uint32_t i = 0; i < clamped.length; ++i) {
        if (ZtValueIsEqualTo(contents->elements[clamped.offset + i], value)) {
            // The index counts from the start of the clamped range, not of the list. Looking for b
            // in [a, b, c, b] with offset 2 and length 2 finds list index 3 and reports 1.
            r_index = i;
            return true;
        }
    }
    return false;
}

bool ZtProperListLastIndexOfElementInRange(ZtProperListRef list, ZtValueRef value, ZtRange range,
                                           uint32_t& r_index)
{
    const ProperListRecord* contents = Contents(list);
    ZtRange clamped = ZtRangeClamp(range, contents->length);
    // Runs one above the index so that the unsigned counter can stop at 0 without wrapping.
    // Looking for b in [a, b, c, b] with offset 1 and length 3 matches at i = 3 and reports 2.
    for (uint32_t i = clamped.length; i > 0; --i) {
        if (ZtValueIsEqualTo(contents->elements[clamped.offset + i - 1], value)) {
            r_index = i - 1;
            return true;
        }
    }
    return false;
}

bool ZtProperListFirstIndexOfElement(ZtProperListRef list, ZtValueRef value, uint32_t start,
                                     uint32_t& r_index)
{
    // The huge length is clamped to the end of the list. The result counts from `start`, so the
    // caller adds `start` to get the list index.
    return ZtProperListFirstIndexOfElementInRange(list, value, ZtRangeMake(start, UINT32_MAX), r_index);
}

bool ZtProperListFirstOffsetOfListInRange(ZtProperListRef list, ZtProperListRef part, ZtRange range,
                                          uint32_t& r_offset)
{
    const ProperListRecord* contents = Contents(list);
    const ProperListRecord* needle = Contents(part);
    ZtRange clamped = ZtRangeClamp(range, contents->length);
    // An empty part is never found, unlike in the prefix and suffix tests. Rejecting longer parts
    // keeps the subtraction below from wrapping.
    if (needle->length == 0 || needle->length > clamped.length) return false;
    // A match must lie wholly inside the range: for a range of 5 and a part of 2, offsets 0 to 3
    // are tried. The reported offset counts from the range's start.
    for (uint32_t i = 0; i <= clamped.length - needle->length; ++i) {
        if (RunMatches(contents, clamped.offset + i, needle)) {
            r_offset = i;
            return true;
        }
    }
    return false;
}

bool ZtProperListLastOffsetOfListInRange(ZtProperListRef list, ZtProperListRef part, ZtRange range,
                                         uint32_t& r_offset)
{
    const ProperListRecord* contents = Contents(list);
    const ProperListRecord* needle = Contents(part);
    ZtRange clamped = ZtRangeClamp(range, contents->length);
    if (needle->length == 0 || needle->length > clamped.length) return false;
    // For a range of 5 and a part of 2, i runs from 4 down to 1 and tries offsets 3 to 0, so the
    // unsigned counter never passes below zero.
    for (uint32_t i = clamped.length - needle->length + 1; i > 0; --i) {
        if (RunMatches(contents, clamped.offset + i - 1, needle)) {
            r_offset = i - 1;
            return true;
        }
    }
    return false;
}

bool ZtProperListFirstOffsetOfList(ZtProperListRef list, ZtProperListRef part, uint32_t start,
                                   uint32_t& r_offset)
{
    // As with ZtProperListFirstIndexOfElement, the offset found is relative to `start`.
    return ZtProperListFirstOffsetOfListInRange(list, part, ZtRangeMake(start, UINT32_MAX), r_offset);
}

bool ZtProperListCopySublist(ZtProperListRef list, ZtRange range, ZtProperListRef& r_sublist)
{
    const ProperListRecord* contents = Contents(list);
    ZtRange clamped = ZtRangeClamp(range, contents->length);
    // A range with nothing in it gives the shared empty list, and no pointer into a possibly null
    // array is formed.
    if (clamped.length == 0) return ZtProperListCreate(nullptr, 0, r_sublist);
    return ZtProperListCreate(contents->elements + clamped.offset, clamped.length, r_sublist);
}

bool ZtProperListCopy(ZtProperListRef list, ZtProperListRef& r_copy)
{
    ProperListRecord* record = RecordOf(list);
    if (!IsMutable(record)) {
        // An immutable list is its own copy, so one more reference is enough.
        r_copy = ZtRetain(list);
        return true;
    }
    // Freeze comes before Share so that the new immutable list holds only immutable copies. A list
    // that is already indirect went through both, which makes repeated copies without a change
    // between them cost one retain.
    if (!IsIndirect(record) && (!Freeze(record) || !Share(record))) return false;
    r_copy = ZtRetain(RefOf(record->target));
    return true;
}

// Consumes the caller's reference on success; on failure the caller still holds it.
bool ZtProperListCopyAndRelease(ZtProperListRef list, ZtProperListRef& r_copy)
{
    ProperListRecord* record = RecordOf(list);
    if (!IsMutable(record)) {
        r_copy = list;
        return true;
    }
    if (IsIndirect(record)) {
        // The target is retained before the list is released, because that release may destroy the
        // list and drop its hold on the target.
        r_copy = ZtRetain(RefOf(record->target));
        ZtValueRelease(list);
        return true;
    }
    if (!Freeze(record)) return false;
    // With no other holder, the frozen list can itself become the immutable copy, and no second
    // record is needed. Other holders would see their mutable list turn immutable, so they go
    // through Share.
    if (record->header.references == 1) {
        record->header.flags &= ~kMutableFlag;
        r_copy = list;
        return true;
    }
    if (!Share(record)) return false;
    r_copy = ZtRetain(RefOf(record->target));
    ZtValueRelease(list);
    return true;
}

bool ZtProperListMutableCopy(ZtProperListRef list, ZtProperListRef& r_copy)
{
    ProperListRecord* record = RecordOf(list);
    ProperListRecord* target = record;
    if (IsMutable(record)) {
        // The original is turned indirect too, so both lists show one immutable target and
        // whichever changes first gets its own array in MakeDirect.
        if (!IsIndirect(record) && (!Freeze(record) || !Share(record))) return false;
        // Points past the original to its target, which keeps targets direct and lets Contents
        // follow just one step.
        target = record->target;
    }
    ProperListRecord* copy;
    if (!CreateRecord(kMutableFlag | kIndirectFlag, copy)) return false;
    // The copy owns this reference and gives it up in MakeDirect or when it is destroyed.
    copy->target = RecordOf(ZtRetain(RefOf(target)));
    copy->length = target->length;
    r_copy = RefOf(copy);
    return true;
}

bool ZtProperListMutableCopyAndRelease(ZtProperListRef list, ZtProperListRef& r_copy)
{
    ProperListRecord* record = RecordOf(list);
    // An interned list stands in the unique table for its elements and must never change.
    if (record->header.references == 1 && (record->header.flags & kZtValueFlagInterned) == 0) {
        // The sole owner hands over its list, so it becomes mutable in place. An indirect list is
        // already mutable and stays indirect.
        record->header.flags |= kMutableFlag;
        r_copy = list;
        return true;
    }
    // On failure the caller's reference has not been released and remains the caller's.
    if (!ZtProperListMutableCopy(list, r_copy)) return false;
    ZtValueRelease(list);
    return true;
}

// The values are retained, so the caller keeps its own references. The index may be 0 up to the
// length, where the length means append.
bool ZtProperListInsertElements(ZtProperListRef list, const ZtValueRef* values, uint32_t count,
                                uint32_t index)
{
    ProperListRecord* record;
    if (!PrepareChange(list, record)) return false;
    return InsertRun(record, index, values, count);
}

bool ZtProperListInsertElement(ZtProperListRef list, ZtValueRef value, uint32_t index)
{
    return ZtProperListInsertElements(list, &value, 1, index);
}

bool ZtProperListInsertList(ZtProperListRef list, ZtProperListRef other, uint32_t index)
{
    // Tested here as well as in PrepareChange, so that an immutable list is refused before any
    // copying.
    if (!IsMutable(RecordOf(list))) return RefuseImmutable();
    // The list inserted into itself goes in as it was before the change: an immutable copy holds
    // those elements while the list's own array grows.
    ZtProperListRef source;
    if (other == list) {
        if (!ZtProperListCopy(other, source)) return false;
    } else {
        // Retained so that both branches leave a reference for the single release at the end.
        source = ZtRetain(other);
    }
    ProperListRecord* record;
    // After a self-copy the list is indirect and its target is also held by source, so this
    // duplicates the array and source keeps the old elements. [1, 2] inserted into itself at index
    // 1 becomes [1, 1, 2, 2].
    bool inserted = PrepareChange(list, record);
    if (inserted) {
        const ProperListRecord* contents = Contents(source);
        inserted = InsertRun(record, index, contents->elements, contents->length);
    }
    ZtValueRelease(source);
    return inserted;
}

bool ZtProperListPushElementOntoBack(ZtProperListRef list, ZtValueRef value)
{
    // The length is read before the list is made direct, which is sound because an indirect list
    // and its target have the same length.
    return ZtProperListInsertElements(list, &value, 1, ZtProperListGetLength(list));
}

bool ZtProperListPushElementOntoFront(ZtProperListRef list, ZtValueRef value)
{
    return ZtProperListInsertElements(list, &value, 1, 0);
}

bool ZtProperListPushElementsOntoBack(ZtProperListRef list, const ZtValueRef* values, uint32_t count)
{
    return ZtProperListInsertElements(list, values, count, ZtProperListGetLength(list));
}

bool ZtProperListPushElementsOntoFront(ZtProperListRef list, const ZtValueRef* values, uint32_t count)
{
    return ZtProperListInsertElements(list, values, count, 0);
}

bool ZtProperListAppendList(ZtProperListRef list, ZtProperListRef other)
{
    return ZtProperListInsertList(list, other, ZtProperListGetLength(list));
}

// The list's reference to the last element passes to the caller, who must release it.
bool ZtProperListPopBack(ZtProperListRef list, ZtValueRef& r_value)
{
    ProperListRecord* record;
    if (!PrepareChange(list, record)) return false;
    ZtAssert(record->length != 0);
    if (ZT_NEVER(record->length == 0)) return ZtErrorThrowGeneric(ZtSTR("the list is empty"));
    return RemoveRun(record, ZtRangeMake(record->length - 1, 1), &r_value);
}

// Hands over the first element's reference as ZtProperListPopBack does for the last. The rest is
// copied into a new array, so the cost grows with the list's length.
bool ZtProperListPopFront(ZtProperListRef list, ZtValueRef& r_value)
{
    ProperListRecord* record;
    if (!PrepareChange(list, record)) return false;
    ZtAssert(record->length != 0);
    if (ZT_NEVER(record->length == 0)) return ZtErrorThrowGeneric(ZtSTR("the list is empty"));
    return RemoveRun(record, ZtRangeMake(0, 1), &r_value);
}

// The range is clamped, so one that covers no element succeeds and leaves the elements as they
// are.
bool ZtProperListRemoveElements(ZtProperListRef list, ZtRange range)
{
    ProperListRecord* record;
    if (!PrepareChange(list, record)) return false;
    return RemoveRun(record, range, nullptr);
}

bool ZtProperListRemoveElement(ZtProperListRef list, uint32_t index)
{
    return ZtProperListRemoveElements(list, ZtRangeMake(index, 1));
}

bool ZtProperListSort(ZtProperListRef list, bool unused, ZtProperListQuickSortCallback compare)
{
    (void)unused;
    ProperListRecord* record;
    if (!PrepareChange(list, record)) return false;
    // qsort passes pointers to the array slots, so the callback must dereference them to reach the
    // values. The order of elements that compare equal is unspecified; ZtProperListStableSort
    // keeps it.
    if (record->length > 1) std::qsort(record->elements, record->length, sizeof(ZtValueRef), compare);
    return true;
}

bool ZtProperListStableSort(ZtProperListRef list, bool descending, ZtProperListCompareCallback compare,
                            void* context)
{
    ProperListRecord* record;
    if (!PrepareChange(list, record)) return false;
    // Nothing to order, and no scratch array of length zero is requested.
    if (record->length < 2) return true;
    ZtValueRef* scratch;
    // Allocated before any element moves, so a failure leaves the order as it was.
    if (!ZtMemoryNewArray(record->length, scratch)) return false;
    MergeSort(record->elements, record->length, scratch, descending, compare, context);
    ZtMemoryDeleteArray(scratch);
    return true;
}

// On failure the array is untouched and the caller must still release it, as ZtProperListMap does.
bool ZtValueArrayTakeAsProperList(ZtValueArray& x_array, ZtProperListRef& r_list)
{
    if (!ZtProperListCreateWithValuesAndRelease(x_array.values, x_array.count, r_list)) return false;
    // Cleared because the list now owns the array, or it was freed for a count of 0; a later
    // ZtValueArrayRelease then finds no elements to release twice.
    x_array.values = nullptr;
    x_array.count = 0;
    return true;
}

void ZtValueArrayRelease(ZtValueArray& x_array)
{
    // Releases `count` elements, which may be fewer than the slots allocated, so `count` must
    // cover just the slots that have been filled.
    for (uint32_t i = 0; i < x_array.count; ++i)
        ZtValueRelease(x_array.values[i]);
    ZtMemoryDeleteArray(x_array.values);
    x_array.values = nullptr;
    x_array.count = 0;
}

bool ZtProperListInitialize()
{
    ZtValueRegisterTypeOperations(kZtValueTypeCodeProperList, &kProperListOperations);
    // A repeated call adds a reference instead of a second empty list, to be paired with its own
    // ZtProperListFinalize.
    if (kZtEmptyProperList != nullptr) {
        ZtRetain(kZtEmptyProperList);
        return true;
    }
    ProperListRecord* record;
    if (!CreateRecord(0, record)) return false;
    kZtEmptyProperList = RefOf(record);
    return true;
}

void ZtProperListFinalize()
{
    if (kZtEmptyProperList == nullptr) return;
    // Read before the release, which may destroy the list. After two initializations and no other
    // holders the count is 2: the first finalize leaves the pointer in place, and the second sees
    // 1 and clears it.
    bool last = ZtValueGetRetainCount(kZtEmptyProperList) == 1;
    ZtValueRelease(kZtEmptyProperList);
    if (last) kZtEmptyProperList = nullptr;
}
