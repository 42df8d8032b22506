// Records: field slots base first, typed stores, array round trips, copies and re-typing to base and
// derived record types, and clean failure at every allocation.

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/include/zt_foundation.h"
#include "tests/support/alloc_failure.h"

namespace {

// Checks records against types built anew for each test: a base with the fields x and label, and a
// derived type that adds an optional z. Values stand in slots with the base fields first, so a
// derived record is created from and read back as x, label, z. After a failure that raises an
// error, CatchErrorOfType clears it, and TearDown fails the test if one is still pending. Test
// bodies release their own references by hand, and the retyping tests use shared and unshared
// records to tell changes in place from copies. The last test repeats encoding, decoding and
// retyping while allocations fail.
ZtNameRef N(const char* text)
{
    return ZtNAME(text);
}

// The caller owns the reference returned and has to release it.
ZtNumberRef Integer(int32_t value)
{
    ZtNumberRef number = nullptr;
    EXPECT_TRUE(ZtNumberCreateWithInteger(value, number));
    return number;
}

// Clears the pending error whatever its type. False can mean that there was none or that its type
// differed, so a case that expects no error passes false.
bool CatchErrorOfType(ZtTypeInfoRef type)
{
    ZtErrorRef error = nullptr;
    if (!ZtErrorCatch(error)) return false;
    bool matches = ZtValueGetTypeInfo(error) == type;
    ZtValueRelease(error);
    return matches;
}

// A base record type (x: number, label: string) and a type derived from it (z: optional number), each
// bound to a named type as modules declare them.
class RecordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const ZtRecordTypeFieldInfo base_fields[] = {{N("x"), kZtNumberTypeInfo},
                                                     {N("label"), kZtStringTypeInfo}};
        // The null type stands for having no base.
        ASSERT_TRUE(ZtRecordTypeInfoCreate(base_fields, 2, kZtNullTypeInfo, m_base));
        ZtTypeInfoRef optional_number = nullptr;
        ASSERT_TRUE(ZtOptionalTypeInfoCreate(kZtNumberTypeInfo, optional_number));
        const ZtRecordTypeFieldInfo derived_fields[] = {{N("z"), optional_number}};
        ASSERT_TRUE(ZtRecordTypeInfoCreate(derived_fields, 1, m_base, m_derived));
        // The derived type is complete by now, so the local reference to the optional type can go.
        ZtValueRelease(optional_number);
        ASSERT_TRUE(ZtNamedTypeInfoCreate(N("tests.record.Derived"), m_named_derived));
        // Records can be created with the named type or with m_derived directly, and they report
        // the type they were given, so the tests compare with the one they used.
        ASSERT_TRUE(ZtNamedTypeInfoBind(m_named_derived, m_derived));
        // Has a field x of the same type as the base has, yet belongs to no chain with it, so
        // retyping cannot succeed just because field names agree.
        const ZtRecordTypeFieldInfo other_fields[] = {{N("x"), kZtNumberTypeInfo}};
        ASSERT_TRUE(ZtRecordTypeInfoCreate(other_fields, 1, kZtNullTypeInfo, m_unrelated));
        m_seven = Integer(7);
    }

    void TearDown() override
    {
        ZtValueRelease(m_seven);
        // The binding is undone while both the named type and the type it is bound to are still
        // held.
        ZtNamedTypeInfoUnbind(m_named_derived);
        for (ZtValueRef value :
             {static_cast<ZtValueRef>(m_named_derived), static_cast<ZtValueRef>(m_unrelated),
              static_cast<ZtValueRef>(m_derived), static_cast<ZtValueRef>(m_base)})
            ZtValueRelease(value);
        EXPECT_FALSE(ZtErrorIsPending());
    }

    // An immutable record of the derived type: x = 7, label = "seven", z = null.
    ZtRecordRef MakeDerived()
    {
        // One value per slot, base fields first. The null is accepted only because z is optional.
        const ZtValueRef values[] = {m_seven, ZtSTR("seven"), kZtNull};
        ZtRecordRef record = nullptr;
        EXPECT_TRUE(ZtRecordCreate(m_named_derived, values, 3, record));
        return record;
    }

    // The values are borrowed and not retained, so the result may be used only while the record
    // still holds them.
    static std::vector<ZtValueRef> Values(ZtRecordRef record)
    {
        std::vector<ZtValueRef> values;
        uint32_t index = 0;
        ZtNameRef name;
        ZtValueRef value;
        while (ZtRecordIterate(record, index, name, value))
            values.push_back(value);
        return values;
    }

    ZtTypeInfoRef m_base = nullptr;
    ZtTypeInfoRef m_derived = nullptr;
    ZtTypeInfoRef m_named_derived = nullptr;
    ZtTypeInfoRef m_unrelated = nullptr;
    // One number object serves the whole test, so pointer equality is enough to show that a record
    // holds this very value.
    ZtNumberRef m_seven = nullptr;
};

TEST_F(RecordTest, MutableRecordHoldsNullsAndIteratesBaseFieldsFirst)
{
    ZtRecordRef record = nullptr;
    ASSERT_TRUE(ZtRecordCreateMutable(m_named_derived, record));
    EXPECT_TRUE(ZtRecordIsMutable(record));
    EXPECT_EQ(ZtValueGetTypeCode(record), kZtValueTypeCodeRecord);
    EXPECT_EQ(ZtValueGetTypeInfo(record), m_named_derived);
    const char* expected[] = {"x", "label", "z"};
    uint32_t index = 0;
    ZtNameRef name = nullptr;
    ZtValueRef value = nullptr;
    for (const char* field : expected) {
        ASSERT_TRUE(ZtRecordIterate(record, index, name, value));
        EXPECT_EQ(name, N(field));
        EXPECT_EQ(value, kZtNull);
    }
    EXPECT_FALSE(ZtRecordIterate(record, index, name, value));
    // The index ends at the number of fields, two from the base and one added, and the failed call
    // did not move it further.
    EXPECT_EQ(index, 3u);

    // Base fields are found by name, caselessly, in the first slots.
    ASSERT_TRUE(ZtRecordStoreValue(record, N("X"), m_seven));
    ZtValueRef fetched = nullptr;
    ASSERT_TRUE(ZtRecordFetchValue(record, N("x"), fetched));
    EXPECT_EQ(fetched, m_seven);
    // In a derived record slot 0 is the base's x, not the derived type's own z.
    EXPECT_EQ(Values(record)[0], m_seven);
    ZtValueRelease(record);
}

TEST_F(RecordTest, StoreChecksFieldsAndTypes)
{
    struct Case
    {
        const char* field;
        ZtValueRef value;
        bool stored;
        // Separates the two ways a store can fail: a value of the wrong type raises a generic
        // error, while an unknown field only returns false.
        bool generic_error;
    };
    const Case cases[] = {
        {"x", m_seven, true, false},        {"label", ZtSTR("text"), true, false},
        {"z", kZtNull, true, false},        // optional field takes null
        {"x", ZtSTR("text"), false, true},  // a string is no number
        {"label", kZtNull, false, true},    // null only fits optional fields
        {"missing", m_seven, false, false}, // no such field, no error
    };
    for (const Case& c : cases) {
        ZtRecordRef record = nullptr;
        ASSERT_TRUE(ZtRecordCreateMutable(m_derived, record));
        // Known values are put in first, so that a refused store can be seen to have replaced
        // nothing.
        ASSERT_TRUE(ZtRecordStoreValue(record, N("x"), m_seven));
        ASSERT_TRUE(ZtRecordStoreValue(record, N("label"), ZtSTR("before")));
        std::vector<ZtValueRef> before = Values(record);
        EXPECT_EQ(ZtRecordStoreValue(record, N(c.field), c.value), c.stored) << c.field;
        // Also runs after a successful store, where it must find no error pending.
        EXPECT_EQ(CatchErrorOfType(kZtGenericErrorTypeInfo), c.generic_error) << c.field;
        if (c.stored) {
            ZtValueRef fetched = nullptr;
            ASSERT_TRUE(ZtRecordFetchValue(record, N(c.field), fetched));
            EXPECT_EQ(fetched, c.value);
        } else {
            EXPECT_EQ(Values(record), before) << c.field;
        }
        ZtValueRelease(record);
    }

    // An immutable record is never changed in place.
    ZtRecordRef immutable = MakeDerived();
    // The value is the one x already holds: the store is refused because the record is immutable,
    // whether or not it would change anything.
    EXPECT_FALSE(ZtRecordStoreValue(immutable, N("x"), m_seven));
    EXPECT_TRUE(CatchErrorOfType(kZtGenericErrorTypeInfo));
    ZtValueRef missing = nullptr;
    // Fetching an unknown field returns false without an error, just as storing to one does.
    EXPECT_FALSE(ZtRecordFetchValue(immutable, N("nothing"), missing));
    EXPECT_FALSE(ZtErrorIsPending());
    ZtValueRelease(immutable);
}

TEST_F(RecordTest, CreateChecksValues)
{
    struct Case
    {
        std::vector<ZtValueRef> values;
        bool created;
    };
    // The count must cover the base's two fields and the added one, exactly three. The first two
    // rows show that z takes either null or a number.
    const Case cases[] = {
        {{m_seven, ZtSTR("seven"), kZtNull}, true},
        {{m_seven, ZtSTR("seven"), m_seven}, true},
        {{m_seven, ZtSTR("seven")}, false},                   // too few
        {{m_seven, ZtSTR("seven"), kZtNull, kZtNull}, false}, // too many
        {{ZtSTR("seven"), ZtSTR("seven"), kZtNull}, false},   // wrong type in a base field
    };
    for (const Case& c : cases) {
        ZtRecordRef record = nullptr;
        bool created = ZtRecordCreate(m_derived, c.values.data(), uint32_t(c.values.size()), record);
        EXPECT_EQ(created, c.created) << c.values.size();
        if (created) {
            EXPECT_FALSE(ZtRecordIsMutable(record));
            EXPECT_EQ(Values(record), c.values);
            ZtValueRelease(record);
        } else {
            EXPECT_TRUE(CatchErrorOfType(kZtGenericErrorTypeInfo));
        }
    }
    ZtRecordRef record = nullptr;
    // The number type is a valid type but not a record type, so it is refused with an error.
    EXPECT_FALSE(ZtRecordCreateMutable(kZtNumberTypeInfo, record));
    EXPECT_TRUE(CatchErrorOfType(kZtGenericErrorTypeInfo));
}

TEST_F(RecordTest, ArrayRoundTripGivesAnEqualRecord)
{
    ZtRecordRef record = MakeDerived();
    ZtArrayRef array = nullptr;
    ASSERT_TRUE(ZtRecordEncodeAsArray(record, array));
    EXPECT_FALSE(ZtArrayIsMutable(array));
    // The null in z is encoded as an entry of its own, which decoding depends on.
    EXPECT_EQ(ZtArrayGetCount(array), 3u);
    ZtValueRef label = nullptr;
    // With false as the second argument the key is matched without regard to case, so "LABEL"
    // finds the entry made for label.
    ASSERT_TRUE(ZtArrayFetchValue(array, false, N("LABEL"), label));
    EXPECT_TRUE(
        ZtStringIsEqualToCString(static_cast<ZtStringRef>(label), "seven", kZtStringOptionCompareExact));

    ZtRecordRef decoded = nullptr;
    ASSERT_TRUE(ZtRecordDecodeFromArray(array, m_named_derived, decoded));
    // Decoding builds another object, which must still be equal and have the same hash.
    EXPECT_NE(decoded, record);
    EXPECT_FALSE(ZtRecordIsMutable(decoded));
    EXPECT_TRUE(ZtValueIsEqualTo(decoded, record));
    EXPECT_EQ(ZtValueHash(decoded), ZtValueHash(record));

    ZtStringRef description = nullptr;
    // Copying a record's description fails with an error, and that error is taken and released
    // here so that TearDown finds none pending.
    EXPECT_FALSE(ZtValueCopyDescription(record, description));
    EXPECT_TRUE(ZtErrorIsPending());
    ZtErrorRef error = nullptr;
    ZtErrorCatch(error);
    ZtValueRelease(error);

    ZtValueRelease(decoded);
    ZtValueRelease(array);
    ZtValueRelease(record);
}

TEST_F(RecordTest, DecodeRefusesMissingAndMistypedKeys)
{
    struct Case
    {
        std::vector<const char*> keys;
        std::vector<ZtValueRef> values;
    };
    // The first row leaves out an optional field and is still refused: a missing key is not read
    // as null, so z has to be present even if its value is null.
    const Case cases[] = {
        {{"x", "label"}, {m_seven, ZtSTR("a")}},            // no "z"
        {{"x", "label", "z"}, {m_seven, m_seven, kZtNull}}, // label is no string
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<ZtNameRef> keys;
        for (const char* key : c.keys)
            keys.push_back(N(key));
        ZtArrayRef array = nullptr;
        ASSERT_TRUE(ZtArrayCreate(false, keys.data(), c.values.data(), uint32_t(keys.size()), array));
        ZtRecordRef record = nullptr;
        EXPECT_FALSE(ZtRecordDecodeFromArray(array, m_derived, record));
        // A failed decode leaves the result null, so there is nothing to release.
        EXPECT_EQ(record, nullptr);
        EXPECT_TRUE(CatchErrorOfType(kZtGenericErrorTypeInfo));
        ZtValueRelease(array);
    }
}

TEST_F(RecordTest, CopiesOfMutableRecords)
{
    ZtRecordRef mutable_record = nullptr;
    ASSERT_TRUE(ZtRecordCreateMutable(m_derived, mutable_record));
    // Only x is set. The label stays null, which a new mutable record may hold although storing a
    // null there would be refused.
    ASSERT_TRUE(ZtRecordStoreValue(mutable_record, N("x"), m_seven));

    // Shared: the copy is a new immutable record, and later stores do not reach it.
    ZtRecordRef copy = nullptr;
    ASSERT_TRUE(ZtRecordCopy(mutable_record, copy));
    EXPECT_NE(copy, mutable_record);
    EXPECT_FALSE(ZtRecordIsMutable(copy));
    ZtNumberRef eight = Integer(8);
    ASSERT_TRUE(ZtRecordStoreValue(mutable_record, N("x"), eight));
    EXPECT_EQ(Values(copy)[0], m_seven);
    ZtRecordRef same = nullptr;
    ASSERT_TRUE(ZtRecordCopy(copy, same));
    // An immutable record is its own copy: the call gives the same pointer with one more
    // reference, which is released separately.
    EXPECT_EQ(same, copy);
    ZtValueRelease(same);

    // Held only by the caller: made immutable in place.
    ZtRecordRef frozen = nullptr;
    // Consumes the reference in mutable_record, which is therefore not released at the end. The
    // frozen record has x = 8 from the store above.
    ASSERT_TRUE(ZtRecordCopyAndRelease(mutable_record, frozen));
    EXPECT_EQ(frozen, static_cast<ZtRecordRef>(mutable_record));
    EXPECT_FALSE(ZtRecordIsMutable(frozen));

    ZtRecordRef thawed = nullptr;
    ASSERT_TRUE(ZtRecordMutableCopy(frozen, thawed));
    EXPECT_NE(thawed, frozen);
    EXPECT_TRUE(ZtRecordIsMutable(thawed));
    EXPECT_TRUE(ZtValueIsEqualTo(thawed, frozen));
    ASSERT_TRUE(ZtRecordStoreValue(thawed, N("x"), m_seven));
    // Thawing gave a separate record, so with x set back to 7 it no longer equals the frozen one,
    // where x is still 8.
    EXPECT_FALSE(ZtValueIsEqualTo(thawed, frozen));

    ZtValueRelease(eight);
    ZtValueRelease(thawed);
    ZtValueRelease(frozen);
    ZtValueRelease(copy);
}

TEST_F(RecordTest, RetypingToBaseAndBackKeepsBaseValues)
{
    // Each path runs with the record held only by the caller (changed in place) and shared (copied).
    for (bool shared : {false, true}) {
        ZtRecordRef record = MakeDerived();
        // The extra reference is what makes the record shared, since retyping may change a record
        // in place only when nobody else holds it.
        ZtRecordRef holder = shared ? ZtRetain(record) : nullptr;

        ZtRecordRef base = nullptr;
        ASSERT_TRUE(ZtRecordCopyAsBaseTypeAndRelease(record, m_base, base));
        // Only the pointers are compared here: the same object when unshared, a new one when
        // shared. The call has consumed record, so its reference is no longer ours.
        EXPECT_EQ(base == record, !shared);
        EXPECT_EQ(ZtValueGetTypeInfo(base), m_base);
        ASSERT_EQ(Values(base).size(), 2u);
        EXPECT_EQ(Values(base)[0], m_seven);
        ZtValueRef z = nullptr;
        // With the base type the slot of z is gone, and its name is unknown to the record.
        EXPECT_FALSE(ZtRecordFetchValue(base, N("z"), z));

        ZtRecordRef derived = nullptr;
        ASSERT_TRUE(ZtRecordCopyAsDerivedTypeAndRelease(base, m_named_derived, derived));
        EXPECT_EQ(ZtValueGetTypeInfo(derived), m_named_derived);
        EXPECT_FALSE(ZtRecordIsMutable(derived));
        std::vector<ZtValueRef> values = Values(derived);
        ASSERT_EQ(values.size(), 3u);
        EXPECT_EQ(values[0], m_seven);
        EXPECT_TRUE(ZtStringIsEqualToCString(static_cast<ZtStringRef>(values[1]), "seven",
                                             kZtStringOptionCompareExact));
        // The slot that the derived type adds starts as null, as the base record has no value for
        // it.
        EXPECT_EQ(values[2], kZtNull);
        ZtValueRelease(derived);
        if (holder != nullptr) {
            // The other holder must still see the derived type with all three slots, although a
            // record with the base type was made from the same object.
            EXPECT_EQ(ZtValueGetTypeInfo(holder), m_named_derived);
            EXPECT_EQ(Values(holder).size(), 3u);
            ZtValueRelease(holder);
        }
    }
}

TEST_F(RecordTest, RetypingRefusesTypesOutsideTheChain)
{
    ZtRecordRef record = MakeDerived();
    struct Case
    {
        // Selects the direction of the call below. Naming the base as a derived type fails because
        // the chain is followed one way only.
        bool to_base;
        ZtTypeInfoRef type;
    };
    const Case cases[] = {
        {true, m_unrelated},
        {true, kZtNumberTypeInfo},
        {false, m_unrelated},
        {false, m_base}, // the base does not derive from the derived type
    };
    for (const Case& c : cases) {
        ZtRecordRef result = nullptr;
        EXPECT_FALSE(c.to_base ? ZtRecordCopyAsBaseType(record, c.type, result)
                               : ZtRecordCopyAsDerivedType(record, c.type, result));
        EXPECT_TRUE(CatchErrorOfType(kZtGenericErrorTypeInfo));
        // The non-consuming forms give back the reference they took.
        EXPECT_EQ(ZtValueGetRetainCount(record), 1u);
    }
    ZtRecordRef base = nullptr;
    ASSERT_TRUE(ZtRecordCopyAsBaseType(record, m_base, base));
    // This form leaves the caller's reference in place, so the result has to be a new record and
    // the source keeps its type.
    EXPECT_NE(base, record);
    EXPECT_EQ(ZtValueGetTypeInfo(record), m_named_derived);
    ZtValueRelease(base);
    ZtValueRelease(record);
}

TEST_F(RecordTest, FailsCleanlyAtEveryAllocation)
{
    ZtRecordRef source = MakeDerived();
    ZtArrayRef array = nullptr;
    ASSERT_TRUE(ZtRecordEncodeAsArray(source, array));
    // The body returns false when the call failed and true when it got through. It releases the
    // result itself, so a successful pass leaves nothing behind.
    ZtTestFailEachAllocation([&] {
        ZtRecordRef decoded = nullptr;
        if (!ZtRecordDecodeFromArray(array, m_derived, decoded)) return false;
        ZtValueRelease(decoded);
        return true;
    });
    ZtTestFailEachAllocation([&] {
        ZtArrayRef encoded = nullptr;
        if (!ZtRecordEncodeAsArray(source, encoded)) return false;
        ZtValueRelease(encoded);
        return true;
    });
    ZtTestFailEachAllocation([&] {
        ZtRecordRef base = nullptr;
        ZtRecordRef derived = nullptr;
        if (!ZtRecordCopyAsBaseType(source, m_base, base)) return false;
        // This second step can fail after the first has succeeded. It does not consume base, so
        // base is released either way.
        bool ok = ZtRecordCopyAsDerivedType(base, m_derived, derived);
        ZtValueRelease(base);
        ZtValueRelease(derived);
        return ok;
    });
    ZtValueRelease(array);
    ZtValueRelease(source);
}

} // namespace
