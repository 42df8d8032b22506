// Custom property sets: the list and its current set, key lists, and both stack-file forms with
// their order, their current set and their failures.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/objects/io/object_stream.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/objects/object.h"
#include "engine/objects/properties/custom_property_set.h"
#include "engine/script/exec_context.h"
#include "engine/system/file_handle.h"
#include "tests/support/alloc_failure.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Shared by the tests below: a script context for fetching and storing values, and the byte-swap
// flag, which is a global and so has to be set back after each test. With the flag on, numbers
// come out high byte first, which the byte checks rely on, such as {0, 5, 'n'} for a two-byte
// length of 5.
class CustomPropertySets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_ioByteSwap = true;
        // Start without an error another test left pending.
        ZtErrorRef error;
        // A caught error belongs to the catcher, so it is released here. The allocation test
        // checks that no error is pending, and a leftover one would make it fail for the wrong
        // reason.
        if (ZtErrorCatch(error)) ZtValueRelease(error);
    }
    void TearDown() override { g_ioByteSwap = false; }
    ZtExecContext m_context;
};

// Runs `write` against a memory file and returns the bytes it produced. The writers' status codes
// are OR-ed by the callers, so one failing writer is enough to break the check for 0. If the
// buffer can't be taken, the result is empty.
Bytes Written(const std::function<uint32_t(ZtSystemFileHandle*)>& write)
{
    ZtSystemFileHandle* handle = ZtFileCreateMemoryWriter();
    EXPECT_EQ(write(handle), 0u);
    void* block = nullptr;
    size_t length = 0;
    Bytes bytes;
    // Taking the buffer passes the block to this function, which copies it into the vector and
    // then has to free it with the engine's own deallocator.
    if (ZtFileTakeMemoryBuffer(handle, block, length) == 0) {
        bytes.assign(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + length);
        ZtMemoryDeallocate(block);
    }
    return bytes;
}

// The set stays owned by the object. Asking twice for one name gives the same set, which the
// legacy test uses to put two keys into "first".
ZtCustomPropertySet* Set(ZtObject& object, const char* name)
{
    ZtCustomPropertySet* set = nullptr;
    EXPECT_TRUE(object.FindOrCreatePropertySet(ZtNAME(name), false, set));
    return set;
}

// Uses up the caller's reference to `value`: it is released once stored. Constants are therefore
// passed through ZtRetain, while a new array from Nested() is handed over as it is.
void Store(ZtExecContext& context, ZtCustomPropertySet* set, const char* key, ZtValueRef value)
{
    EXPECT_TRUE(set->StoreValue(context, ZtNAME(key), value));
    ZtValueRelease(value);
}

// The names from the head of the list onwards. The head is the current set and the default set
// shows as "", so comparing this list checks both the order and the current set.
std::vector<std::string> Names(const ZtObject& object)
{
    std::vector<std::string> names;
    for (ZtCustomPropertySet* set = object.GetPropertySets(); set != nullptr; set = set->GetNext()) {
        ZtStringRef name = ZtNameGetString(set->GetName());
        std::string text(ZtStringGetLength(name), '\0');
        ZtStringGetNativeChars(name, ZtRangeMake(0, uint32_t(text.size())),
                               reinterpret_cast<ZtNativeChar*>(text.data()));
        names.push_back(text);
    }
    return names;
}

// A value that is itself an array, which the legacy form has to keep apart from plain strings. The
// caller owns the result; Store releases it.
ZtArrayRef Nested()
{
    ZtArrayRef nested = nullptr;
    EXPECT_TRUE(ZtArrayCreateMutable(nested));
    EXPECT_TRUE(ZtArrayStoreValue(nested, true, ZtNAME("deep"), ZtSTR("yes")));
    return nested;
}

TEST_F(CustomPropertySets, TheListAndItsCurrentSet)
{
    ZtObject object;
    EXPECT_EQ(object.GetCurrentPropertySetName(), kZtEmptyName);
    ZtCustomPropertySet* found = nullptr;
    EXPECT_FALSE(object.FindPropertySet(kZtEmptyName, true, found));
    // Naming a set on an object without sets makes two: the default set "" comes first as the
    // head, and "Colours" follows it.
    ZtCustomPropertySet* made = Set(object, "Colours");
    EXPECT_EQ(Names(object), (std::vector<std::string>{"", "Colours"}));
    Set(object, "sizes");
    EXPECT_EQ(Names(object), (std::vector<std::string>{"", "sizes", "Colours"}))
        << "new sets go after the head";
    // Set names are matched without regard to case, so "COLOURS" finds the very same set and not a
    // second one.
    ASSERT_TRUE(object.FindPropertySet(ZtNAME("COLOURS"), false, found));
    EXPECT_EQ(found, made);
    ASSERT_TRUE(object.FindPropertySet(kZtEmptyName, true, found));
    EXPECT_EQ(found, object.GetPropertySets());

    Store(m_context, made, "a", ZtRetain(ZtSTR("1")));
    Store(m_context, made, "b", ZtRetain(ZtSTR("2")));
    ZtStringRef keys = nullptr;
    // Keys are separated by line breaks. Of the old keys "a" and "b", the list "b\nc" drops "a",
    // keeps "b" with its value "2" and adds "c" with an empty value.
    ASSERT_TRUE(ZtStringCreateWithCString("b\nc", keys));
    ASSERT_TRUE(made->SetKeys(keys));
    ZtValueRelease(keys);
    ZtValueRef value = nullptr;
    EXPECT_FALSE(made->FetchValue(m_context, ZtNAME("a"), value)) << "a key left out is dropped";
    ASSERT_TRUE(made->FetchValue(m_context, ZtNAME("B"), value)) << "caseless context";
    EXPECT_TRUE(ZtValueIsEqualTo(value, ZtSTR("2")));
    ASSERT_TRUE(made->FetchValue(m_context, ZtNAME("c"), value));
    EXPECT_TRUE(ZtValueIsEqualTo(value, kZtEmptyString));
    // Key lookup follows the context's comparison, not a property of the set: "B" found "b" above
    // and no longer does once the comparison is exact. The context belongs to this test's fixture,
    // so other tests aren't affected.
    m_context.SetStringComparisonType(kZtStringOptionCompareExact);
    EXPECT_FALSE(made->FetchValue(m_context, ZtNAME("B"), value));

    ZtCustomPropertySet* copy = nullptr;
    // The copied list is handed on to `other` and not released here.
    ASSERT_TRUE(object.CopyPropertySets(copy));
    ZtObject other;
    other.ReplacePropertySets(copy);
    EXPECT_EQ(Names(other), Names(object));
}

TEST_F(CustomPropertySets, NoSetsWriteNoRecords)
{
    ZtObject object;
    // One version from each range the tests use. An object without sets must add no bytes at all,
    // not even an empty default set.
    for (uint32_t version : {5500u, 7000u, 8000u})
        EXPECT_TRUE(
            Written([&](ZtSystemFileHandle* h) { return object.SavePropertySets(h, version); }).empty());
    EXPECT_EQ(object.MeasureNestedPropertySetsLegacy(), 0u);
}

TEST_F(CustomPropertySets, RecordFormKeepsOrderAndCurrentSet)
{
    ZtObject object;
    ZtCustomPropertySet* named = Set(object, "named");
    Store(m_context, named, "k", ZtRetain(ZtSTR("v")));
    Store(m_context, object.GetPropertySets(), "plain", Nested());
    // Make the named set current: it moves to the head.
    ZtCustomPropertySet* list = nullptr;
    ASSERT_TRUE(object.CopyPropertySets(list));
    // The copy runs from "" to "named". The second set has to be fetched before relinking, and the
    // old head's link must be cleared, as "named" -> "" -> "named" would otherwise be a ring that
    // Names never leaves.
    ZtCustomPropertySet* second = list->GetNext();
    second->SetNext(list);
    list->SetNext(nullptr);
    object.ReplacePropertySets(second);
    ASSERT_EQ(Names(object), (std::vector<std::string>{"named", ""}));

    Bytes bytes = Written(
        [&](ZtSystemFileHandle* h) { return object.SavePropertySets(h, 7000) | ZtIOWriteUInt8(7, h); });
    // Byte 24 opens a set's record, followed by the name's two-byte length and its characters.
    // Finding 5 and 'n' here shows that "named", the current set, is written first.
    ASSERT_EQ(bytes[0], 24);
    EXPECT_EQ((Bytes{bytes[1], bytes[2], bytes[3]}), (Bytes{0, 5, 'n'}));

    ZtObject loaded;
    ZtSystemFileHandle* handle = ZtFileCreateMemoryReader(bytes.data(), bytes.size());
    ASSERT_EQ(loaded.LoadPropertySets(handle, 7000), 0u);
    // The reader learns that the sets have ended only by reading a byte that isn't 24. That byte
    // belongs to whatever comes next, so it must still be there to read.
    uint8_t next = 0;
    EXPECT_EQ(ZtIOReadUInt8(&next, handle), 0u);
    EXPECT_EQ(next, 7) << "the byte after the sets is pushed back";
    ZtFileClose(handle);
    EXPECT_EQ(Names(loaded), (std::vector<std::string>{"named", ""}));
    // No separate mark for the current set is checked here: the first set loaded becomes the
    // current one.
    EXPECT_EQ(loaded.GetCurrentPropertySetName(), ZtNAME("named"));
    EXPECT_TRUE(loaded.AnyPropertySetHasNestedArray());
}

// The legacy form in the order a record is read: the default set's strings in the record, the
// extension block with the nested parts, then the named sets' records.
Bytes SaveLegacy(const ZtObject& object)
{
    // Ends with the byte 3 as a marker, so that LoadLegacy can tell whether the readers consumed
    // exactly what was written.
    return Written([&](ZtSystemFileHandle* h) {
        uint32_t status = object.SaveDefaultPropertySetLegacy(h);
        ZtObjectOutputStream stream(h);
        // LoadLegacy passes this number to its input stream as the length of the block, so it has
        // to cover the nested parts and the closing number as well as the measured sets.
        status |= ZtIOWriteUInt32(object.MeasureNestedPropertySetsLegacy() + 4, h);
        status |= object.SaveNestedPropertySetsLegacy(stream) | stream.Flush();
        return status | object.SavePropertySets(h, 5500) | ZtIOWriteUInt8(3, h);
    });
}

// Reads back what SaveLegacy wrote, in the same order. Each step runs only while the status is 0,
// so the first failure is the one returned, and the file is closed on every path. The result 99
// means the readers succeeded but stopped at the wrong place.
uint32_t LoadLegacy(ZtObject& object, const Bytes& bytes)
{
    ZtSystemFileHandle* handle = ZtFileCreateMemoryReader(bytes.data(), bytes.size());
    uint32_t status = object.LoadDefaultPropertySetLegacy(handle);
    uint32_t length = 0;
    if (status == 0) status = ZtIOReadUInt32(&length, handle);
    // The input stream lives only inside this block and is gone before the named sets are read
    // from the same handle.
    if (status == 0) {
        ZtObjectInputStream stream(handle, length);
        status = object.LoadNestedPropertySetsLegacy(stream);
    }
    if (status == 0) status = object.LoadPropertySets(handle, 5500);
    uint8_t next = 0;
    if (status == 0) status = ZtIOReadUInt8(&next, handle);
    if (status == 0 && next != 3) status = 99;
    ZtFileClose(handle);
    return status;
}

TEST_F(CustomPropertySets, LegacyFormSplitsPlainAndNestedParts)
{
    ZtObject object;
    Store(m_context, Set(object, ""), "s", ZtRetain(ZtSTR("text")));
    Store(m_context, object.GetPropertySets(), "n", Nested());
    // The default set holds a string "s" and an array "n". Only "s" counts as a plain entry, hence
    // the leading four-byte count of 1.
    Bytes bytes = SaveLegacy(object);
    // The default set's one string, then the block with number 1, its entries and the closing 0,
    // and no byte-24 record.
    EXPECT_EQ((Bytes(bytes.begin(), bytes.begin() + 4)), (Bytes{0, 0, 0, 1}));
    EXPECT_EQ(bytes.back(), 3);
    // The byte before the marker 3 is the end of the block's closing 0. A record for a named set
    // would have put other bytes between them.
    EXPECT_EQ(bytes[bytes.size() - 2], 0);

    ZtObject two;
    Store(m_context, Set(two, ""), "s", ZtRetain(ZtSTR("text")));
    Store(m_context, Set(two, "first"), "a", ZtRetain(ZtSTR("1")));
    // "first" has one value of each kind, so its parts travel in different places: "a" in its own
    // record and "x" in the nested block. "second" has a nested part only.
    Store(m_context, Set(two, "first"), "x", Nested());
    Store(m_context, Set(two, "second"), "b", Nested());
    // "second" sits right after the head, "first" after it.
    ASSERT_EQ(Names(two), (std::vector<std::string>{"", "second", "first"}));
    Bytes both = SaveLegacy(two);
    ZtObject loaded;
    ASSERT_EQ(LoadLegacy(loaded, both), 0u);
    EXPECT_EQ(Names(loaded), Names(two));
    ZtCustomPropertySet* first = nullptr;
    ASSERT_TRUE(loaded.FindPropertySet(ZtNAME("first"), false, first));
    ZtValueRef value = nullptr;
    // Both keys must end up in one set. The nested block is read before the named records, so the
    // later record has to add to the set and not replace what the block gave it.
    EXPECT_TRUE(first->FetchValue(m_context, ZtNAME("a"), value));
    ASSERT_TRUE(first->FetchValue(m_context, ZtNAME("x"), value));
    EXPECT_TRUE(ZtValueIsArray(value));
}

TEST_F(CustomPropertySets, ARecordBelow7000KeepsNestedArraysInItsExtendedBlock)
{
    ZtObject object;
    Store(m_context, Set(object, ""), "s", ZtRetain(ZtSTR("text")));
    Store(m_context, Set(object, "first"), "x", Nested());
    // Here the whole object is saved and loaded, so the object itself has to write the nested
    // block and find it again, without the help of SaveLegacy and LoadLegacy.
    Bytes bytes = Written([&](ZtSystemFileHandle* h) { return object.Save(h, false, false, 5500); });

    ZtObject loaded;
    ZtSystemFileHandle* handle = ZtFileCreateMemoryReader(bytes.data(), bytes.size());
    ASSERT_EQ(loaded.Load(handle, 5500), 0u);
    ZtFileClose(handle);
    ZtCustomPropertySet* first = nullptr;
    ASSERT_TRUE(loaded.FindPropertySet(ZtNAME("first"), false, first));
    ZtValueRef value = nullptr;
    ASSERT_TRUE(first->FetchValue(m_context, ZtNAME("x"), value));
    EXPECT_TRUE(ZtValueIsArray(value)) << "the nested array is written with the record";
}

TEST_F(CustomPropertySets, LegacySetNumbersTheBlockCannotDescribeFail)
{
    // An empty default set, then a block claiming set number 2^31 in 16 bytes.
    const Bytes bytes = {0, 0, 0, 0, 0, 0, 0, 16, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3};
    ZtObject object;
    // The number is refused with the same status as a failed allocation, and no run of empty sets
    // is made to reach it: only the default set is left.
    EXPECT_EQ(LoadLegacy(object, bytes), 2u);
    EXPECT_EQ(Names(object).size(), 1u);
}

// Loads each form again and again, with the first allocation failing, then the second and so on,
// until a load gets through. Each failed round must return 2 and leave no error pending.
TEST_F(CustomPropertySets, ReadersFailCleanlyAtEveryAllocation)
{
    ZtObject object;
    Store(m_context, Set(object, ""), "s", ZtRetain(ZtSTR("text")));
    Store(m_context, Set(object, "first"), "x", Nested());
    Store(m_context, Set(object, "second"), "b", ZtRetain(ZtSTR("2")));
    const Bytes record = Written([&](ZtSystemFileHandle* h) { return object.SavePropertySets(h, 8000); });
    const Bytes legacy = SaveLegacy(object);
    for (int form = 0; form < 2; form++) {
        uint64_t n = 1;
        for (;; n++) {
            // A new target for each round, made before the failure is armed, so that its
            // construction isn't counted and nothing is left over from the round before.
            ZtObject target;
            ZtMemoryDebugFailAt(n);
            uint32_t status;
            if (form == 0) {
                ZtSystemFileHandle* handle = ZtFileCreateMemoryReader(record.data(), record.size());
                status = target.LoadPropertySets(handle, 8000);
                ZtFileClose(handle);
            } else {
                status = LoadLegacy(target, legacy);
            }
            // Disarmed before the checks, which would otherwise run with a failure still waiting.
            ZtMemoryDebugFailAt(0);
            EXPECT_FALSE(ZtErrorIsPending()) << form << "/" << n;
            if (status == 0) {
                EXPECT_EQ(Names(target).size(), 3u);
                break;
            }
            ASSERT_EQ(status, 2u) << form << "/" << n;
            // Ends the loop if loading never succeeds, however many allocations are let through.
            ASSERT_LT(n, 1000u);
        }
        if (ZtTestAllocationFailureIsAvailable()) {
            // Shows that failures really took place. Without support for them the first round
            // succeeds and n stays 1.
            EXPECT_GT(n, 3u);
        }
    }
}

} // namespace
