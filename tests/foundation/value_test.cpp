// The value core: null and the booleans, records as small blocks, custom values and their default
// operations, equality short-cuts and the unique table.

#include <cstring>
#include <functional>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/include/zt_foundation.h"
#include "foundation/value_private.h"
#include "tests/support/alloc_failure.h"

namespace {

// ---- A small custom type whose values hold one integer, equal and hashed by that integer.

int s_equal_calls = 0;
// Lets a test prove how many payload values really died, as opposed to merely losing a reference.
int s_destroy_calls = 0;

// The casts are unchecked: the value must be a custom one made with at least sizeof(int32_t) extra
// bytes. The reference points into the value, so writing through it changes the contents in place.
int32_t& PayloadOf(ZtValueRef value)
{
    return *static_cast<int32_t*>(ZtCustomValueGetExtraBytesPtr(static_cast<ZtCustomValueRef>(value)));
}

// Counts its calls so that a test can tell an answer given here from one reached by a short-cut
// before the callback.
bool PayloadEqual(ZtValueRef value, ZtValueRef other)
{
    s_equal_calls += 1;
    return PayloadOf(value) == PayloadOf(other);
}

// Must agree with PayloadEqual: equal integers have to hash alike, or interning would miss an
// equal value already in the table.
ZtHashCode PayloadHash(ZtValueRef value)
{
    return ZtHashInteger(PayloadOf(value));
}

void PayloadDestroy(ZtValueRef)
{
    s_destroy_calls += 1;
}

// Gives each test two custom types: m_type, with the payload callbacks above, and m_bare_type,
// with none, for checking the default operations.
class ValueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Zero-initialising leaves the callbacks not assigned below null.
        ZtCustomValueCallbacks callbacks = {};
        callbacks.equal = PayloadEqual;
        callbacks.hash = PayloadHash;
        callbacks.destroy = PayloadDestroy;
        ASSERT_TRUE(ZtCustomTypeInfoCreate(kZtNullTypeInfo, &callbacks, m_type));
        ZtCustomValueCallbacks bare = {};
        ASSERT_TRUE(ZtCustomTypeInfoCreate(kZtNullTypeInfo, &bare, m_bare_type));
        // The counters are globals that outlive a test, so they are cleared here to make exact
        // counts possible whatever ran before.
        s_equal_calls = 0;
        s_destroy_calls = 0;
    }
    void TearDown() override
    {
        // Gives up the fixture's own references. A live value also retains its type, so tests
        // release their values before this point.
        ZtValueRelease(m_bare_type);
        ZtValueRelease(m_type);
    }

    // The caller owns the one reference returned. EXPECT_TRUE is used because ASSERT_TRUE returns
    // without a value and would not compile in a function that returns one.
    ZtValueRef MakePayload(int32_t payload)
    {
        ZtCustomValueRef value = nullptr;
        EXPECT_TRUE(ZtValueCreateCustom(m_type, sizeof(int32_t), value));
        PayloadOf(value) = payload;
        return value;
    }

    ZtTypeInfoRef m_type = nullptr;
    ZtTypeInfoRef m_bare_type = nullptr;
};

TEST_F(ValueTest, NullAndBooleansHaveTheirFixedHashesAndDescriptions)
{
    struct Case
    {
        ZtValueRef value;
        ZtHashCode hash;
        const char* description;
        ZtTypeInfoRef type;
    };
    // The hashes are fixed numbers, not derived from addresses, so they must be the same in every
    // run.
    const Case cases[] = {
        {kZtNull, 0xDEADBEEF, "<null>", kZtNullTypeInfo},
        {kZtTrue, 0xFEEDBEEF, "true", kZtBooleanTypeInfo},
        {kZtFalse, 0xDEADFEED, "false", kZtBooleanTypeInfo},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZtValueHash(c.value), c.hash);
        EXPECT_TRUE(ZtValueIsUnique(c.value));
        EXPECT_EQ(ZtValueGetTypeInfo(c.value), c.type);
        ZtStringRef description = nullptr;
        ASSERT_TRUE(ZtValueCopyDescription(c.value, description));
        EXPECT_TRUE(ZtStringIsEqualToCString(description, c.description, kZtStringOptionCompareExact))
            << c.description;
        ZtValueRelease(description);
    }
    EXPECT_EQ(ZtValueGetTypeCode(kZtNull), kZtValueTypeCodeNull);
    // Compares the whole flag word, so a stray bit set on the constant fails the test.
    EXPECT_EQ(ZtValueHeaderOf(kZtTrue)->flags, 0x10000000u);
    EXPECT_FALSE(ZtValueIsEqualTo(kZtTrue, kZtFalse));
}

TEST_F(ValueTest, BooleanCreateHandsOutTheConstantsRetained)
{
    for (bool truth : {true, false}) {
        ZtBooleanRef constant = truth ? kZtTrue : kZtFalse;
        // Read before the call because the constants are shared and their count need not start at
        // 1.
        uint32_t count = ZtValueGetRetainCount(constant);
        ZtBooleanRef boolean = nullptr;
        ASSERT_TRUE(ZtBooleanCreateWithBool(truth, boolean));
        EXPECT_EQ(boolean, constant);
        EXPECT_EQ(ZtValueGetRetainCount(constant), count + 1);
        ZtValueRelease(boolean);
    }
}

TEST_F(ValueTest, ReleasedRecordIsReusedZeroFilled)
{
    ZtValueRelease(nullptr);

    ZtValueRef first = nullptr;
    // The size given to ZtValueCreate includes the header, so this record has room for one pointer
    // after it.
    ASSERT_TRUE(ZtValueCreate(kZtValueTypeCodeNull, sizeof(ZtValueHeader) + sizeof(void*), first));
    EXPECT_EQ(ZtValueGetRetainCount(first), 1u);
    EXPECT_EQ(ZtValueHeaderOf(first)->flags, 0u);
    // Dirties the body, and the next line the flags, so that leftovers would show if a reused
    // record were not cleared.
    std::memset(ZtValueHeaderOf(first) + 1, 0xAB, sizeof(void*));
    ZtValueHeaderOf(first)->flags |= 0x5;
    ZtValueRelease(first);

    ZtValueRef second = nullptr;
    ASSERT_TRUE(ZtValueCreate(kZtValueTypeCodeNull, sizeof(ZtValueHeader) + sizeof(void*), second));
    // Getting the same address back is promised only with pooling on. The zero-fill checks below
    // hold either way.
    if (ZtMemorySmallBlocksArePooled()) {
        EXPECT_EQ(second, first);
    }
    EXPECT_EQ(ZtValueHeaderOf(second)->flags, 0u);
    void* spare = nullptr;
    // Copies the bytes out instead of reading them through a cast pointer, which avoids breaking
    // the aliasing rules.
    std::memcpy(&spare, ZtValueHeaderOf(second) + 1, sizeof(spare));
    EXPECT_EQ(spare, nullptr);
    ZtValueRelease(second);
}

TEST_F(ValueTest, ALargerRequestNeverGetsASmallerPooledRecord)
{
    // Records of one code made small, freed, then asked for again at each size: a request up to the
    // size they were made with reuses one; a larger one gets a block that holds it, zero-filled, and
    // filling it whole leaves the record made just before it as it was.
    constexpr size_t kSmall = sizeof(ZtValueHeader) + sizeof(void*);
    // kSmall comes again at the end to check that small requests are still served from the pool
    // after the larger ones.
    const size_t sizes[] = {kSmall, kSmall + 1, 256, kSmall};
    for (size_t size : sizes) {
        ZtValueRef pooled = nullptr;
        // Making and freeing a small record first ensures that one is there to be handed out
        // wrongly when the larger size is asked for.
        ASSERT_TRUE(ZtValueCreate(kZtValueTypeCodeNull, kSmall, pooled));
        ZtValueRelease(pooled);
        ZtValueRef neighbour = nullptr;
        ZtValueRef asked = nullptr;
        ASSERT_TRUE(ZtValueCreate(kZtValueTypeCodeNull, size, asked));
        ASSERT_TRUE(ZtValueCreate(kZtValueTypeCodeNull, size, neighbour));
        if (size <= kSmall && ZtMemorySmallBlocksArePooled()) {
            EXPECT_EQ(asked, pooled) << size;
        }
        // The scan starts after the header, whose count and type code are already set.
        const auto* bytes = reinterpret_cast<const unsigned char*>(asked);
        for (size_t i = sizeof(ZtValueHeader); i < size; ++i)
            ASSERT_EQ(bytes[i], 0) << size << " at " << i;
        // Writes exactly up to the last requested byte. A block shorter than size would spill into
        // adjacent memory, which the checks on the neighbour's header are there to notice.
        std::memset(ZtValueHeaderOf(asked) + 1, 0xCD, size - sizeof(ZtValueHeader));
        EXPECT_EQ(ZtValueGetRetainCount(neighbour), 1u) << size;
        EXPECT_EQ(ZtValueGetTypeCode(neighbour), kZtValueTypeCodeNull) << size;
        ZtValueRelease(neighbour);
        ZtValueRelease(asked);
    }
    // No record of the small-block codes is larger than a small block.
    ZtValueRef huge = nullptr;
    EXPECT_FALSE(ZtValueCreate(kZtValueTypeCodeNull, kZtMemorySmallBlockLimit + 1, huge));
    ZtErrorRef error = nullptr;
    // Takes the pending error away so that it does not leak into later tests.
    ASSERT_TRUE(ZtErrorCatch(error));
    ZtValueRelease(error);
}

TEST_F(ValueTest, EveryFreedRecordIsMadeAgainWithoutTheAllocator)
{
    // However many are freed, as many made again reuse them (none is given back), and each counts
    // as an allocation that can be made to fail.
    auto make = [](std::vector<ZtStringRef>& r_strings) {
        // A failed ASSERT_TRUE in here leaves the lambda, not the test, so the vector may then be
        // short.
        for (int i = 0; i < 300; ++i) {
            ZtStringRef string = nullptr;
            ASSERT_TRUE(ZtStringFormat(string, "pooled %d", i));
            r_strings.push_back(string);
        }
    };
    std::vector<ZtStringRef> strings;
    make(strings);
    // Keeps the addresses for comparison only; after the releases below they must not be
    // dereferenced.
    std::set<ZtStringRef> first(strings.begin(), strings.end());
    for (ZtStringRef string : strings)
        ZtValueRelease(string);
    // make appends, so the old pointers have to go first.
    strings.clear();
    make(strings);
    // count gives 0 or 1 for an address. Live strings have distinct addresses, so a total of 300
    // means that all the freed records came back.
    size_t reused = 0;
    for (ZtStringRef string : strings)
        reused += first.count(string);
    if (ZtMemorySmallBlocksArePooled()) {
        EXPECT_EQ(reused, strings.size());
    }
    for (ZtStringRef string : strings)
        ZtValueRelease(string);
    if (ZtTestAllocationFailureIsAvailable()) {
        ZtValueRef freed = nullptr;
        // Frees a record of the same code and size first, so that the failing request below is one
        // the pool could have met.
        ASSERT_TRUE(ZtValueCreate(kZtValueTypeCodeNumber, 24, freed));
        ZtValueRelease(freed);
        // Makes the next counted allocation fail, even though a freed record is waiting.
        ZtMemoryDebugFailAt(1);
        ZtValueRef number = nullptr;
        EXPECT_FALSE(ZtValueCreate(kZtValueTypeCodeNumber, 24, number));
        // Ends the forced failure before anything else runs that might allocate.
        ZtMemoryDebugFailAt(0);
        ZtErrorRef error = nullptr;
        ASSERT_TRUE(ZtErrorCatch(error));
        ZtValueRelease(error);
    }
}

TEST_F(ValueTest, CustomValueHasItsHeaderTypeAndZeroedExtraBytes)
{
    // Baseline for showing that a value holds one reference to its type while it lives and drops
    // it when destroyed.
    uint32_t type_count = ZtValueGetRetainCount(m_bare_type);
    ZtCustomValueRef value = nullptr;
    ASSERT_TRUE(ZtValueCreateCustom(m_bare_type, 64, value));
    EXPECT_EQ(ZtValueHeaderOf(value)->flags, 0xA0000000u);
    EXPECT_EQ(ZtValueGetTypeInfo(value), m_bare_type);
    EXPECT_EQ(ZtValueGetRetainCount(m_bare_type), type_count + 1);
    const unsigned char* extra = static_cast<unsigned char*>(ZtCustomValueGetExtraBytesPtr(value));
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(extra[i], 0) << i;
    // A stream keeps its callback table first; its own bytes follow.
    EXPECT_EQ(ZtStreamGetExtraBytesPtr(reinterpret_cast<ZtStreamRef>(value)), extra + sizeof(void*));
    ZtValueRelease(value);
    EXPECT_EQ(ZtValueGetRetainCount(m_bare_type), type_count);
}

TEST_F(ValueTest, CustomValueDefaultsWithoutCallbacks)
{
    ZtCustomValueRef value = nullptr;
    ZtCustomValueRef other = nullptr;
    // Zero extra bytes is a valid request: the value then has an identity but no contents.
    ASSERT_TRUE(ZtValueCreateCustom(m_bare_type, 0, value));
    ASSERT_TRUE(ZtValueCreateCustom(m_bare_type, 0, other));

    // Without a hash callback the address is hashed, which matches the default equality: a value
    // equals itself and no other.
    EXPECT_EQ(ZtValueHash(value), ZtHashPointer(value));
    EXPECT_TRUE(ZtValueIsEqualTo(value, value));
    EXPECT_FALSE(ZtValueIsEqualTo(value, other));
    EXPECT_FALSE(ZtValueIsUnique(value));
    EXPECT_FALSE(ZtValueIsMutable(value));
    EXPECT_FALSE(ZtValueIsEmpty(value));

    ZtValueRef copy = nullptr;
    // An immutable value needs no duplicate, so copying returns the same pointer with one more
    // reference, making 2.
    ASSERT_TRUE(ZtValueCopy(value, copy));
    EXPECT_EQ(copy, value);
    EXPECT_EQ(ZtValueGetRetainCount(value), 2u);
    ZtValueRelease(copy);

    // Refusal without a pending error means that the operation is not supported. A caller must
    // test the return value and not rely on an error being there.
    EXPECT_FALSE(ZtValueMutableCopy(value, copy));
    EXPECT_FALSE(ZtErrorIsPending());

    ZtStringRef description = nullptr;
    ASSERT_TRUE(ZtValueCopyDescription(value, description));
    char expected[64];
    // Built from the same pointer at run time, because the text that %p gives differs between
    // platforms.
    std::snprintf(expected, sizeof(expected), "<custom: %p>", static_cast<void*>(value));
    EXPECT_TRUE(ZtStringIsEqualToCString(description, expected, kZtStringOptionCompareExact));
    ZtValueRelease(description);
    ZtValueRelease(other);
    ZtValueRelease(value);
}

bool AlwaysMutable(ZtValueRef)
{
    return true;
}

TEST_F(ValueTest, MutableCustomValueWithoutCopyCannotBeCopied)
{
    // Being mutable rules out the default copy by retaining, since both holders would then see
    // later changes. With no copy callback nothing else can be done, so the copy is refused.
    ZtCustomValueCallbacks callbacks = {};
    callbacks.is_mutable = AlwaysMutable;
    ZtTypeInfoRef type = nullptr;
    ASSERT_TRUE(ZtCustomTypeInfoCreate(kZtNullTypeInfo, &callbacks, type));
    ZtCustomValueRef value = nullptr;
    ASSERT_TRUE(ZtValueCreateCustom(type, 0, value));
    EXPECT_TRUE(ZtValueIsMutable(value));
    ZtValueRef copy = nullptr;
    EXPECT_FALSE(ZtValueCopy(value, copy));
    // The failed call leaves the reference with the caller, which is why value is still released
    // below.
    EXPECT_FALSE(ZtValueCopyAndRelease(value, copy));
    EXPECT_FALSE(ZtErrorIsPending());
    EXPECT_EQ(copy, nullptr);
    ZtValueRelease(value);
    ZtValueRelease(type);
}

TEST_F(ValueTest, CustomValueOfUnsizableExtraBytesFails)
{
    ZtCustomValueRef value = nullptr;
    // Adding the header to this size wraps round: with 8 bytes, SIZE_MAX - 4 + 8 comes to 3. The
    // request must be refused and not met with a tiny block.
    EXPECT_FALSE(ZtValueCreateCustom(m_bare_type, SIZE_MAX - 4, value));
    EXPECT_EQ(value, nullptr);
    ZtErrorRef error = nullptr;
    ASSERT_TRUE(ZtErrorCatch(error));
    EXPECT_EQ(ZtValueGetTypeInfo(error), kZtOutOfMemoryErrorTypeInfo);
    ZtValueRelease(error);
}

TEST_F(ValueTest, EqualityDispatchesOnlyForDistinctNonUniqueValuesOfOneType)
{
    // Two separate values with the same payload: neither identity nor type can settle the
    // question, so the callback is called once.
    ZtValueRef a = MakePayload(1);
    ZtValueRef b = MakePayload(1);
    EXPECT_TRUE(ZtValueIsEqualTo(a, b));
    EXPECT_EQ(s_equal_calls, 1);

    // Same code, different custom types: never equal, and the callback is not asked.
    ZtCustomValueRef bare = nullptr;
    ASSERT_TRUE(ZtValueCreateCustom(m_bare_type, sizeof(int32_t), bare));
    EXPECT_FALSE(ZtValueIsEqualTo(a, bare));
    EXPECT_FALSE(ZtValueIsEqualTo(a, kZtTrue));
    EXPECT_EQ(s_equal_calls, 1);
    ZtValueRelease(bare);

    // Two distinct interned values are never equal, whatever their contents say later.
    ZtValueRef c = MakePayload(2);
    ZtValueRef unique_a = nullptr;
    ZtValueRef unique_c = nullptr;
    // Nothing equal is in the table, so a becomes its own representative and unique_a is the same
    // pointer with a second reference.
    ASSERT_TRUE(ZtValueInter(a, unique_a));
    ASSERT_TRUE(ZtValueInter(c, unique_c));
    // Makes the contents equal in place. PayloadEqual would now say yes, so the false result must
    // come from comparing addresses alone.
    PayloadOf(unique_c) = 1;
    // Cleared because interning may itself have called the equality callback.
    s_equal_calls = 0;
    EXPECT_FALSE(ZtValueIsEqualTo(unique_a, unique_c));
    EXPECT_EQ(s_equal_calls, 0);
    // Its hash must be what it was when interned, or its entry could not be found to remove.
    PayloadOf(unique_c) = 2;
    // Five releases end three values: a and c hold two references each, b one.
    for (ZtValueRef value : {unique_a, unique_c, a, b, c})
        ZtValueRelease(value);
    EXPECT_EQ(s_destroy_calls, 3);
}

TEST_F(ValueTest, InterningEqualValuesGivesOneRepresentative)
{
    // The table is shared by the whole process and may already hold entries, so counts are checked
    // against this baseline.
    uint32_t live = ZtValueDebugUniqueTableCount();
    ZtValueRef a = MakePayload(41);
    ZtValueRef b = MakePayload(41);

    ZtValueRef unique = nullptr;
    ASSERT_TRUE(ZtValueInter(a, unique));
    EXPECT_EQ(unique, a);
    EXPECT_TRUE(ZtValueIsUnique(a));
    EXPECT_EQ(ZtValueDebugUniqueTableCount(), live + 1);

    ZtValueRef again = nullptr;
    ASSERT_TRUE(ZtValueInter(b, again));
    EXPECT_EQ(again, a);
    // The three are a, unique and again. The table's own entry adds no reference, so it does not
    // keep a value alive.
    EXPECT_EQ(ZtValueGetRetainCount(a), 3u);

    // The consuming form gives up the equal input and hands back the representative.
    ZtValueRef consumed = nullptr;
    // Uses up the only reference to b, which dies at once; hence the single destroy call.
    ASSERT_TRUE(ZtValueInterAndRelease(b, consumed));
    EXPECT_EQ(consumed, a);
    EXPECT_EQ(s_destroy_calls, 1);

    for (ZtValueRef value : {consumed, again, unique})
        ZtValueRelease(value);
    EXPECT_EQ(ZtValueGetRetainCount(a), 1u);
    // Dropping the last reference also takes the entry out of the table, bringing the count back
    // to the baseline.
    ZtValueRelease(a);
    EXPECT_EQ(ZtValueDebugUniqueTableCount(), live);

    // Equal contents later make a new entry in the freed slot.
    ZtValueRef later = MakePayload(41);
    // With the old entry gone, later represents itself and its one reference passes to unique, so
    // one release is enough.
    ASSERT_TRUE(ZtValueInterAndRelease(later, unique));
    EXPECT_EQ(unique, later);
    EXPECT_EQ(ZtValueDebugUniqueTableCount(), live + 1);
    ZtValueRelease(unique);
}

TEST_F(ValueTest, UniqueValuesAreTheirOwnRepresentatives)
{
    ZtCustomValueCallbacks callbacks = {};
    // The flag sits on the type, so its values count as unique from creation without entering the
    // table.
    callbacks.flags = kZtCustomValueFlagIsUnique;
    ZtTypeInfoRef unique_type = nullptr;
    ASSERT_TRUE(ZtCustomTypeInfoCreate(kZtNullTypeInfo, &callbacks, unique_type));
    ZtCustomValueRef unique_custom = nullptr;
    ASSERT_TRUE(ZtValueCreateCustom(unique_type, 0, unique_custom));

    uint32_t live = ZtValueDebugUniqueTableCount();
    // Compared at the end together with the count, to show that interning these values neither
    // adds an entry nor rebuilds the table.
    uint32_t capacity = ZtValueDebugUniqueTableCapacity();
    for (ZtValueRef value : {static_cast<ZtValueRef>(kZtTrue), kZtNull, static_cast<ZtValueRef>(kZtEmptyName),
                             static_cast<ZtValueRef>(unique_custom)}) {
        EXPECT_TRUE(ZtValueIsUnique(value));
        uint32_t count = ZtValueGetRetainCount(value);
        ZtValueRef unique = nullptr;
        ASSERT_TRUE(ZtValueInter(value, unique));
        EXPECT_EQ(unique, value);
        EXPECT_EQ(ZtValueGetRetainCount(value), count + 1);
        ZtValueRelease(unique);
    }
    EXPECT_EQ(ZtValueDebugUniqueTableCount(), live);
    EXPECT_EQ(ZtValueDebugUniqueTableCapacity(), capacity);
    ZtValueRelease(unique_custom);
    ZtValueRelease(unique_type);
}

TEST(ValueUniqueTable, CapacityIndexForEntryCounts)
{
    struct Case
    {
        // Entries to make room for. The capacity found is never below it: 3 still fits in 3, while
        // 4 moves up to 7.
        uint64_t needed;
        uint32_t capacity;
    };
    // A full table of capacity 3 grows to 7 for its fourth entry, 7 to 13 for the eighth, and so on.
    const Case cases[] = {
        {0, 0}, {1, 3}, {3, 3}, {4, 7}, {7, 13}, {8, 13}, {14, 23}, {128, 251}, {4294967295u, 4294967295u}};
    for (const Case& c : cases)
        EXPECT_EQ(kZtHashTableCapacities[ZtHashTableIndexForCount(c.needed)], c.capacity) << c.needed;
}

TEST_F(ValueTest, UniqueTableGrowsOnlyWhenFullOfLiveEntries)
{
    // Fill the table to exactly its capacity, then one more distinct value must rebuild it to the
    // capacity sized for one more entry.
    std::vector<ZtValueRef> interned;
    // Rises across all rounds, so no two payloads are equal and each interning adds an entry.
    int32_t next = 1000;
    for (int round = 0; round < 3; ++round) {
        uint32_t capacity = ZtValueDebugUniqueTableCapacity();
        // Fills from the current count, not from zero, since entries already there take up
        // capacity too.
        while (ZtValueDebugUniqueTableCount() < capacity) {
            ZtValueRef unique = nullptr;
            // The consuming form leaves the vector with the sole reference to each value, so the
            // releases at the end empty these entries.
            ASSERT_TRUE(ZtValueInterAndRelease(MakePayload(next++), unique));
            interned.push_back(unique);
            // Fails if the table grows while there is still a free slot.
            ASSERT_EQ(ZtValueDebugUniqueTableCapacity(), capacity);
        }
        ZtValueRef unique = nullptr;
        // The entry that no longer fits. A full table of 13, for example, now needs 14 and so goes
        // to 23.
        ASSERT_TRUE(ZtValueInterAndRelease(MakePayload(next++), unique));
        interned.push_back(unique);
        EXPECT_EQ(ZtValueDebugUniqueTableCapacity(),
                  kZtHashTableCapacities[ZtHashTableIndexForCount(capacity + 1)]);
    }
    // Every entry is still found after the rebuilds.
    for (ZtValueRef value : interned) {
        // A fresh value with the same payload, so finding the old one depends on hash and
        // equality, not on the address. Interning consumes the probe.
        ZtValueRef probe = MakePayload(PayloadOf(value));
        ZtValueRef found = nullptr;
        ASSERT_TRUE(ZtValueInterAndRelease(probe, found));
        EXPECT_EQ(found, value);
        ZtValueRelease(found);
    }
    for (ZtValueRef value : interned)
        ZtValueRelease(value);
}

TEST_F(ValueTest, EmptinessByType)
{
    struct Case
    {
        ZtValueRef value;
        bool empty;
    };
    // Empty means null or a container with nothing in it. False and zero are full values and so
    // not empty.
    const Case cases[] = {
        {kZtNull, true},       {kZtEmptyName, true}, {kZtEmptyString, true},
        {kZtEmptyArray, true}, {kZtTrueName, false}, {kZtTrueString, false},
        {kZtTrue, false},      {kZtZero, false},     {kZtNullTypeInfo, false},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        EXPECT_EQ(ZtValueIsEmpty(cases[i].value), cases[i].empty) << i;
    EXPECT_TRUE(ZtValueIsArray(kZtEmptyArray));
    // Null is empty but is still no array, so the two questions cannot stand in for each other.
    EXPECT_FALSE(ZtValueIsArray(kZtNull));
}

TEST_F(ValueTest, TypeInfoOfEachKindOfValue)
{
    // Types are values themselves, and the type of a type info is the null type info.
    EXPECT_EQ(ZtValueGetTypeInfo(kZtNumberTypeInfo), kZtNullTypeInfo);
    EXPECT_EQ(ZtValueGetTypeInfo(kZtZero), kZtNumberTypeInfo);
    EXPECT_EQ(ZtValueGetTypeInfo(kZtEmptyString), kZtStringTypeInfo);
    EXPECT_EQ(ZtValueGetTypeInfo(kZtEmptyName), kZtNameTypeInfo);
    EXPECT_EQ(ZtValueGetTypeInfo(kZtEmptyArray), kZtArrayTypeInfo);
}

TEST_F(ValueTest, NumberAndStringOfTheSameTextDiffer)
{
    ZtStringRef text = nullptr;
    ASSERT_TRUE(ZtStringCreateWithCString("1", text));
    // No conversion takes place between types: the number 1 and the text "1" are unequal.
    EXPECT_FALSE(ZtValueIsEqualTo(kZtOne, text));
    ZtValueRelease(text);
}

// ---- Growth of buffers built by appends.

TEST(GrowthTest, SmallBuffersTakeWholeStepsThenGrowByHalf)
{
    // Below geometric_from a buffer grows to the next whole step: 65 from 64 gives 128. From there
    // on it adds half: 1024 becomes 1536. If half is not enough, the need itself is rounded up:
    // 5000 from 1536 would get 2304, so it takes 79 steps of 64, or 5056.
    const struct
    {
        uint64_t needed, current, step, geometric_from, units;
    } kCases[] = {
        {1, 0, 64, 1024, 64},         {64, 64, 64, 1024, 64},
        {65, 64, 64, 1024, 128},      {1024, 960, 64, 1024, 1024},
        {1025, 1024, 64, 1024, 1536}, {1600, 1536, 64, 1024, 2304},
        {5000, 1536, 64, 1024, 5056}, {1025, 0, 64, 1024, 1088},
        {17, 16, 1, 16, 24},          {5, 4, 1, 16, 5},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(ZtGrowthUnits(c.needed, c.current, c.step, c.geometric_from), c.units)
            << c.needed << " " << c.current;
}

// Appending one piece at a time must cost a number of reallocations that grows with the logarithm of
// the final size, not with the size: in whole steps alone 100,000 characters took 1,563 of them.
TEST(GrowthTest, AppendsReallocateLogarithmicallyOften)
{
    constexpr uint32_t kAppends = 100000;
    const struct
    {
        const char* name;
        // Creates an empty or nearly empty mutable value. This runs before the appends, so setup
        // stays out of the loop.
        std::function<bool(ZtValueRef&)> make;
        std::function<bool(ZtValueRef)> append;
    } kCases[] = {
        {"native string",
         [](ZtValueRef& r) { return ZtStringCreateMutable(0, reinterpret_cast<ZtStringRef&>(r)); },
         [](ZtValueRef v) {
             return ZtStringAppendNativeChars(static_cast<ZtStringRef>(v),
                                              reinterpret_cast<const ZtNativeChar*>("x"), 1);
         }},
        {"UTF-16 string",
         [](ZtValueRef& r) {
             // U+03A9 does not fit in a single byte. Adding one here means that the string already
             // holds such a character when the loop starts.
             const ZtChar omega = 0x03A9;
             return ZtStringCreateMutable(0, reinterpret_cast<ZtStringRef&>(r)) &&
                    ZtStringAppendChars(static_cast<ZtStringRef>(r), &omega, 1);
         },
         [](ZtValueRef v) {
             const ZtChar omega = 0x03A9;
             return ZtStringAppendChars(static_cast<ZtStringRef>(v), &omega, 1);
         }},
        {"data", [](ZtValueRef& r) { return ZtDataCreateMutable(0, reinterpret_cast<ZtDataRef&>(r)); },
         [](ZtValueRef v) { return ZtDataAppendByte(static_cast<ZtDataRef>(v), 7); }},
        {"proper list",
         [](ZtValueRef& r) { return ZtProperListCreateMutable(reinterpret_cast<ZtProperListRef&>(r)); },
         [](ZtValueRef v) {
             // Pushes a shared constant, so no element has to be allocated and the list's own
             // growth is what gets measured.
             return ZtProperListPushElementOntoBack(static_cast<ZtProperListRef>(v), kZtTrue);
         }},
        {"list", [](ZtValueRef& r) { return ZtListCreateMutable(',', reinterpret_cast<ZtListRef&>(r)); },
         [](ZtValueRef v) {
             return ZtListAppendNativeChars(static_cast<ZtListRef>(v),
                                            reinterpret_cast<const ZtNativeChar*>("x"), 1);
         }},
    };
    for (const auto& c : kCases) {
        ZtValueRef value = nullptr;
        ASSERT_TRUE(c.make(value)) << c.name;
        ZtMemoryDebugFailAt(0);
        bool appended = true;
        // Stops at the first failed append, so one failure is reported once and not 100,000 times.
        for (uint32_t i = 0; i < kAppends && appended; ++i)
            appended = c.append(value);
        EXPECT_TRUE(appended) << c.name;
        // With steps of 64 up to 1024 and growth by half after that, 16 steps and about a dozen
        // larger growths pass 100,000. The limit leaves room above that and is still far below the
        // cost of whole steps.
        EXPECT_LT(ZtMemoryDebugAllocationCount(), 64u) << c.name;
        ZtValueRelease(value);
    }
}

} // namespace
