// Names: the global table of interned strings and their caseless keys.
//
// Every name sits in one bucket chain of the table, chosen by the caseless-normalised hash of its
// text. Names whose texts are equal under that comparison form a run: the run's first name is its
// head and is the caseless key of every member, and the members follow the head in the chain. So
// an exact lookup only compares texts inside one run, and caseless equality is a pointer test.

#include "foundation/include/zt_name.h"

#include <cstring>

#include "foundation/include/zt_error.h"
#include "foundation/include/zt_native.h"
#include "foundation/include/zt_string.h"
#include "foundation/name_private.h"
#include "foundation/string_private.h"
#include "foundation/value_private.h"

ZtNameRef kZtEmptyName = nullptr;
ZtNameRef kZtTrueName = nullptr;
ZtNameRef kZtFalseName = nullptr;

namespace {

using NameRecord = ZtNameRecord;

constexpr ZtStringOptions kNameOption = kZtStringOptionCompareCaselessNormalized;
constexpr uint32_t kMinimumBucketCount = 1024;

// The table holds no references: a name leaves it when it is destroyed.
NameRecord** s_buckets = nullptr;
uint32_t s_bucket_count = 0;
uint32_t s_run_count = 0;

inline NameRecord* RecordOf(ZtNameRef name)
{
    return ZtNameRecordOf(name);
}

inline ZtNameRef RefOf(NameRecord* record)
{
    return reinterpret_cast<ZtNameRef>(record);
}

inline bool IsRunHead(const NameRecord* record)
{
    return record->key == record;
}

// The first name after the run that starts at `head`.
inline NameRecord* NextRun(NameRecord* head)
{
    NameRecord* node = head->next;
    while (node != nullptr && node->key == head)
        node = node->next;
    return node;
}

// Exact equality of two texts; two native texts, the common case of keys and identifiers, are
// compared bytewise here.
inline bool TextsAreIdentical(ZtStringRef string, ZtStringRef other)
{
    if (string == other) return true;
    const ZtStringRecord* a = ZtStringRecordFollow(string);
    const ZtStringRecord* b = ZtStringRecordFollow(other);
    if (ZtStringRecordIsNative(a) && ZtStringRecordIsNative(b))
        return a->length == b->length && std::memcmp(a->native_chars, b->native_chars, a->length) == 0;
    return ZtStringIsEqualTo(string, other, kZtStringOptionCompareExact);
}

// Whether the name of `record` keeps its text short and that text is `string`'s, read from the
// record itself; false says nothing when the record keeps no short text.
inline bool HasShortTextOf(const NameRecord* record, ZtStringRef string)
{
    if (!ZtNameHasShortText(record)) return false;
    const ZtStringRecord* text = ZtStringRecordFollow(string);
    return ZtStringRecordIsNative(text) && text->length == record->short_length &&
           std::memcmp(text->native_chars, record->short_text, text->length) == 0;
}

// Whether the name of `record` has the text of `count` native characters at `chars` exactly.
inline bool HasNativeText(const NameRecord* record, const ZtNativeChar* chars, uint32_t count)
{
    if (ZtNameHasShortText(record))
        return record->short_length == count && std::memcmp(record->short_text, chars, count) == 0;
    const ZtStringRecord* text = ZtStringRecordFollow(record->string);
    return ZtStringRecordIsNative(text)
               ? text->length == count && std::memcmp(text->native_chars, chars, count) == 0
               : ZtStringIsEqualToNativeChars(record->string, chars, count, kZtStringOptionCompareExact);
}

// The head of the run whose text equals `string` under the names' option, or null. `r_exact` tells
// whether the head's text is `string` exactly, which is tried first: it is the common case and the
// cheaper comparison.
NameRecord* FindRun(ZtStringRef string, ZtHashCode hash, bool& r_exact)
{
    r_exact = false;
    if (s_buckets == nullptr) return nullptr;
    for (NameRecord* head = s_buckets[hash & (s_bucket_count - 1)]; head != nullptr; head = NextRun(head)) {
        if (head->hash != hash) continue;
        if (HasShortTextOf(head, string) || TextsAreIdentical(head->string, string)) {
            r_exact = true;
            return head;
        }
        if (ZtStringIsEqualTo(head->string, string, kNameOption)) return head;
    }
    return nullptr;
}

// The last name of the run that starts at `head`.
NameRecord* RunTail(NameRecord* head)
{
    NameRecord* tail = head;
    while (tail->next != nullptr && tail->next->key == head)
        tail = tail->next;
    return tail;
}

// Moves every run of bucket `from` (in order) to the head of `to` when `select` says so; runs that
// stay keep their order too.
template <typename Select> void MoveRuns(NameRecord** buckets, uint32_t from, uint32_t to, Select select)
{
    NameRecord* kept_first = nullptr;
    NameRecord* kept_last = nullptr;
    NameRecord* moved_first = nullptr;
    NameRecord* moved_last = nullptr;
    NameRecord* head = buckets[from];
    while (head != nullptr) {
        NameRecord* tail = RunTail(head);
        NameRecord* following = tail->next;
        tail->next = nullptr;
        NameRecord*& first = select(head) ? moved_first : kept_first;
        NameRecord*& last = select(head) ? moved_last : kept_last;
        if (last == nullptr)
            first = head;
        else
            last->next = head;
        last = tail;
        head = following;
    }
    buckets[from] = kept_first;
    if (moved_first != nullptr) {
        // The moved runs go in front of what the target bucket already holds.
        moved_last->next = buckets[to];
        buckets[to] = moved_first;
    }
}

// A walk over the buckets in turn reads each chain's records, which lie wherever their names were
// made: the first records of the chains a little ahead are fetched into the cache, and the second
// records of nearer chains, whose first records have arrived by then.
inline void PrefetchBucketsAhead(NameRecord* const* buckets, uint32_t bucket, uint32_t end)
{
    constexpr uint32_t kAhead = 8;
    if (bucket + 2 * kAhead < end) __builtin_prefetch(buckets[bucket + 2 * kAhead], 1);
    if (bucket + kAhead < end && buckets[bucket + kAhead] != nullptr)
        __builtin_prefetch(buckets[bucket + kAhead]->next, 1);
}

// A failed resize leaves the table as it was.
void GrowBuckets()
{
    if (s_bucket_count > UINT32_MAX / 2) return;
    uint32_t count = s_bucket_count;
    NameRecord** buckets = s_buckets;
    if (!ZtMemoryResizeArray(count * 2, buckets, count)) {
        // The new name is entered anyway; only the out-of-memory error must not be left behind.
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        return;
    }
    uint32_t old_count = s_bucket_count;
    for (uint32_t bucket = 0; bucket < old_count; ++bucket) {
        PrefetchBucketsAhead(buckets, bucket, old_count);
        MoveRuns(buckets, bucket, bucket + old_count,
                 [&](NameRecord* head) { return (head->hash & (count - 1)) != bucket; });
    }
    s_buckets = buckets;
    s_bucket_count = count;
}

void ShrinkBuckets()
{
    uint32_t half = s_bucket_count / 2;
    for (uint32_t bucket = half; bucket < s_bucket_count; ++bucket) {
        PrefetchBucketsAhead(s_buckets, bucket, s_bucket_count);
        MoveRuns(s_buckets, bucket, bucket - half, [](NameRecord*) { return true; });
    }
    NameRecord** buckets = s_buckets;
    uint32_t count = s_bucket_count;
    if (!ZtMemoryResizeArray(half, buckets, count)) {
        // Shrinking a block in place cannot really fail; if it does, keep the larger array, whose
        // upper half is now empty, and go on using only the lower half.
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
    } else {
        s_buckets = buckets;
    }
    s_bucket_count = half;
}

void DestroyName(ZtValueRef value)
{
    NameRecord* record = reinterpret_cast<NameRecord*>(value);
    if (record->key != nullptr && s_buckets != nullptr) {
        NameRecord** link = &s_buckets[record->hash & (s_bucket_count - 1)];
        while (*link != nullptr && *link != record)
            link = &(*link)->next;
        if (*link == record) *link = record->next;
        if (IsRunHead(record)) {
            // Every member holds a reference to its head, so a head dies only after its run.
            if (s_run_count > 0) s_run_count -= 1;
            if (s_bucket_count > kMinimumBucketCount &&
                (static_cast<uint64_t>(s_run_count) * 16) / s_bucket_count < 5)
                ShrinkBuckets();
        } else {
            ZtValueRelease(RefOf(record->key));
        }
    }
    ZtValueRelease(record->string);
}

ZtHashCode HashName(ZtValueRef value)
{
    return reinterpret_cast<NameRecord*>(value)->hash;
}

bool DescribeName(ZtValueRef value, ZtStringRef& r_description)
{
    return ZtStringCopy(reinterpret_cast<NameRecord*>(value)->string, r_description);
}

bool NameIsEmpty(ZtValueRef value)
{
    return value == kZtEmptyName;
}

const ZtValueTypeOperations kNameOperations = {
    DestroyName, HashName, nullptr, nullptr, DescribeName, NameIsEmpty,
};

// Makes the name of the immutable text `string` (taken on success) and enters it in the table: as a
// member of the run of `head`, or as the head of a new run when `head` is null.
bool Enter(NameRecord* head, ZtStringRef string, ZtHashCode hash, ZtNameRef& r_name)
{
    ZtValueRef value;
    if (!ZtValueCreate(kZtValueTypeCodeName, sizeof(NameRecord), value)) return false;
    NameRecord* record = reinterpret_cast<NameRecord*>(value);
    record->string = string;
    record->hash = hash;
    const ZtStringRecord* text = ZtStringRecordFollow(string);
    record->native = ZtStringRecordIsNative(text);
    record->short_length = kZtNameNoShortText;
    if (record->native && text->length <= kZtNameShortTextLimit) {
        record->short_length = uint8_t(text->length);
        std::memcpy(record->short_text, text->native_chars, text->length);
    }

    if (head != nullptr) {
        record->key = RecordOf(ZtRetain(RefOf(head)));
        record->next = head->next;
        head->next = record;
    } else {
        if (s_run_count >= s_bucket_count) GrowBuckets();
        NameRecord*& bucket = s_buckets[hash & (s_bucket_count - 1)];
        record->key = record;
        record->next = bucket;
        bucket = record;
        s_run_count += 1;
    }
    r_name = RefOf(record);
    return true;
}

} // namespace

bool ZtNameCreate(ZtStringRef string, ZtNameRef& r_name)
{
    if (kZtEmptyName != nullptr && ZtStringGetLength(string) == 0) {
        r_name = ZtRetain(kZtEmptyName);
        return true;
    }

    ZtHashCode hash = ZtStringHash(string, kNameOption);
    bool exact;
    NameRecord* head = FindRun(string, hash, exact);
    if (head != nullptr) {
        if (exact) {
            r_name = ZtRetain(RefOf(head));
            return true;
        }
        for (NameRecord* member = head->next; member != nullptr && member->key == head; member = member->next) {
            if (HasShortTextOf(member, string) || TextsAreIdentical(member->string, string)) {
                r_name = ZtRetain(RefOf(member));
                return true;
            }
        }
    }
    ZtStringRef copy;
    if (!ZtStringCopy(string, copy)) return false;
    if (!Enter(head, copy, hash, r_name)) {
        ZtValueRelease(copy);
        return false;
    }
    return true;
}

bool ZtNameCreateAndRelease(ZtStringRef string, ZtNameRef& r_name)
{
    if (!ZtNameCreate(string, r_name)) return false;
    ZtValueRelease(string);
    return true;
}

bool ZtNameCreateWithNativeChars(const ZtNativeChar* chars, uint32_t count, ZtNameRef& r_name)
{
    if (kZtEmptyName != nullptr && count == 0) {
        r_name = ZtRetain(kZtEmptyName);
        return true;
    }
    // The run is found from the bytes themselves, and an existing name of these very bytes is
    // answered without making a string (keys are looked up far more often than they are new).
    ZtHashCode hash = ZtStringHashNativeChars(chars, count, kNameOption);
    NameRecord* head = nullptr;
    if (s_buckets != nullptr) {
        for (NameRecord* run = s_buckets[hash & (s_bucket_count - 1)]; run != nullptr; run = NextRun(run)) {
            if (run->hash != hash) continue;
            if (HasNativeText(run, chars, count)) {
                r_name = ZtRetain(RefOf(run));
                return true;
            }
            if (!ZtStringIsEqualToNativeChars(run->string, chars, count, kNameOption)) continue;
            head = run;
            break;
        }
    }
    for (NameRecord* member = head; member != nullptr && member->key == head; member = member->next) {
        if (HasNativeText(member, chars, count)) {
            r_name = ZtRetain(RefOf(member));
            return true;
        }
    }
    ZtStringRef string;
    if (!ZtStringCreateWithNativeChars(chars, count, string)) return false;
    if (count != 0) {
        // The new text is immutable and keeps the hash just taken.
        ZtStringRecord* record = ZtStringRecordOf(string);
        record->caseless_hash = hash;
        ZtStringRecordSet(record, kZtStringFlagHasHash);
    }
    if (!Enter(head, string, hash, r_name)) {
        ZtValueRelease(string);
        return false;
    }
    return true;
}

bool ZtNameCreateWithChars(const ZtChar* chars, uint32_t count, ZtNameRef& r_name)
{
    ZtStringRef string;
    if (!ZtStringCreateWithChars(chars, count, string)) return false;
    if (!ZtNameCreateAndRelease(string, r_name)) {
        ZtValueRelease(string);
        return false;
    }
    return true;
}

ZtNameRef ZtNAME(const char* text)
{
    // Constants are made while memory is plentiful; should one fail, the error stays pending and
    // the empty name stands in, so that callers never hold a null name.
    ZtNameRef name;
    if (!ZtNameCreate(ZtSTR(text), name)) return kZtEmptyName;
    return name;
}

ZtNameRef ZtNameLookup(ZtStringRef string)
{
    bool exact;
    return RefOf(FindRun(string, ZtStringHash(string, kNameOption), exact));
}

ZtStringRef ZtNameGetString(ZtNameRef name)
{
    return RecordOf(name)->string;
}

ZtNameRef ZtNameGetCaselessSearchKey(ZtNameRef name)
{
    return RefOf(RecordOf(name)->key);
}

bool ZtNameIsEmpty(ZtNameRef name)
{
    return name == kZtEmptyName;
}

bool ZtNameIsEqualToCaseless(ZtNameRef name, ZtNameRef other)
{
    return name == other || RecordOf(name)->key == RecordOf(other)->key;
}

bool ZtNameIsEqualToWithOptions(ZtNameRef name, ZtNameRef other, bool case_sensitive, bool form_sensitive)
{
    if (name == other) return true;
    if (case_sensitive && form_sensitive) return false;
    if (case_sensitive)
        return ZtStringIsEqualTo(RecordOf(name)->string, RecordOf(other)->string,
                                 kZtStringOptionCompareNormalized);
    if (form_sensitive)
        return ZtStringIsEqualTo(RecordOf(name)->string, RecordOf(other)->string,
                                 kZtStringOptionCompareCaseless);
    return RecordOf(name)->key == RecordOf(other)->key;
}

void ZtNamePrefetchForRelease(ZtNameRef name)
{
    const NameRecord* record = RecordOf(name);
    if (record->header.references != 1) return;
    __builtin_prefetch(record->string, 1);
    if (record->key != nullptr && s_buckets != nullptr)
        __builtin_prefetch(&s_buckets[record->hash & (s_bucket_count - 1)], 1);
}

bool ZtNameInitialize()
{
    ZtValueRegisterTypeOperations(kZtValueTypeCodeName, &kNameOperations);
    // A second start keeps the table of the first: names that outlived the last shutdown are still in it.
    if (s_buckets == nullptr) {
        uint32_t count = 0;
        if (!ZtMemoryNewArrayWithCount(kMinimumBucketCount, s_buckets, count)) return false;
        s_bucket_count = count;
    }
    if (!ZtNameCreate(kZtEmptyString, kZtEmptyName) || !ZtNameCreate(kZtTrueString, kZtTrueName) ||
        !ZtNameCreate(kZtFalseString, kZtFalseName))
        return false;
    // The constants do not count towards the table's load.
    s_run_count = 0;
    return true;
}

void ZtNameFinalize()
{
    ZtValueRelease(kZtEmptyName);
    kZtEmptyName = nullptr;
    // Names still alive here (constants that are never released) stay linked in the table, which is
    // kept so that they remain findable and can still unlink themselves.
    bool empty = true;
    for (uint32_t bucket = 0; bucket < s_bucket_count && empty; ++bucket)
        empty = s_buckets[bucket] == nullptr;
    if (empty) {
        ZtMemoryDeleteArray(s_buckets);
        s_buckets = nullptr;
        s_bucket_count = 0;
        s_run_count = 0;
    }
}

uint32_t ZtNameDebugBucketCount()
{
    return s_bucket_count;
}

uint32_t ZtNameDebugRunCount()
{
    return s_run_count;
}
