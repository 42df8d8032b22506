// Names: uniqueness of exact text, shared caseless keys, lookup, lifetime of runs and the table's
// growth and shrinkage.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/include/zt_foundation.h"
#include "foundation/name_private.h"
#include "tests/support/alloc_failure.h"

namespace {

ZtNameRef MakeName(const char* text)
{
    ZtNameRef name = nullptr;
    EXPECT_TRUE(ZtNameCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(text),
                                            static_cast<uint32_t>(std::char_traits<char>::length(text)),
                                            name));
    return name;
}

ZtStringRef MakeString(const char* text)
{
    ZtStringRef string = nullptr;
    EXPECT_TRUE(ZtStringCreateWithCString(text, string));
    return string;
}

TEST(Name, ExactTextIsUniqueAndCaseVariantsShareTheFirstAsKey)
{
    ZtNameRef first = MakeName("nmApple");
    ZtNameRef upper = MakeName("NMAPPLE");
    ZtNameRef lower = MakeName("nmapple");
    EXPECT_NE(first, upper);
    EXPECT_NE(first, lower);
    EXPECT_NE(upper, lower);
    for (ZtNameRef name : {first, upper, lower})
        EXPECT_EQ(ZtNameGetCaselessSearchKey(name), first);
    EXPECT_TRUE(ZtNameIsEqualToCaseless(upper, lower));
    EXPECT_TRUE(ZtNameIsEqualToCaseless(first, lower));

    uint32_t count = ZtValueGetRetainCount(first);
    ZtNameRef again = MakeName("nmApple");
    EXPECT_EQ(again, first);
    EXPECT_EQ(ZtValueGetRetainCount(first), count + 1);

    // UTF-16 text of the same letters names the same record.
    const ZtChar units[] = u"NMAPPLE";
    ZtNameRef wide = nullptr;
    ASSERT_TRUE(ZtNameCreateWithChars(units, 7, wide));
    EXPECT_EQ(wide, upper);

    EXPECT_TRUE(ZtStringIsEqualToCString(ZtNameGetString(upper), "NMAPPLE", kZtStringOptionCompareExact));
    for (ZtNameRef name : {again, wide, lower, upper, first})
        ZtValueRelease(name);
}

// Texts of each length around the longest a name keeps in its own record: the same text made from
// native characters, from a native string and from UTF-16 units is one name; a text differing in
// the case of its last letter is another name with the same caseless key, and one differing in
// that letter is another run.
TEST(Name, TextsOfEveryShortLengthNameOneRecord)
{
    const std::string kLetters = "abcdefghijklm";
    for (size_t length = 1; length <= kLetters.size(); ++length) {
        std::string text = kLetters.substr(0, length);
        SCOPED_TRACE(text);
        ZtNameRef native = MakeName(text.c_str());
        ZtStringRef string = MakeString(text.c_str());
        ZtNameRef from_string = nullptr;
        ASSERT_TRUE(ZtNameCreate(string, from_string));
        std::u16string units(text.begin(), text.end());
        ZtNameRef wide = nullptr;
        ASSERT_TRUE(ZtNameCreateWithChars(reinterpret_cast<const ZtChar*>(units.data()),
                                          static_cast<uint32_t>(units.size()), wide));
        EXPECT_EQ(from_string, native);
        EXPECT_EQ(wide, native);
        EXPECT_EQ(ZtNameLookup(string), native);

        std::string upper = text;
        upper.back() = char(upper.back() - 'a' + 'A');
        ZtNameRef variant = MakeName(upper.c_str());
        EXPECT_NE(variant, native);
        EXPECT_EQ(ZtNameGetCaselessSearchKey(variant), native);
        EXPECT_TRUE(
            ZtStringIsEqualToCString(ZtNameGetString(variant), upper.c_str(), kZtStringOptionCompareExact));
        std::string other = text;
        other.back() = 'z';
        ZtNameRef different = MakeName(other.c_str());
        EXPECT_NE(ZtNameGetCaselessSearchKey(different), native);
        for (ZtNameRef name : {different, variant, wide, from_string, native})
            ZtValueRelease(name);
        ZtValueRelease(string);
    }
}

TEST(Name, EqualityWithOptions)
{
    ZtNameRef a = MakeName("nmKiwi");
    ZtNameRef b = MakeName("NMKIWI");
    ZtNameRef c = MakeName("nmPear");
    struct Case
    {
        ZtNameRef left, right;
        bool case_sensitive, form_sensitive, equal;
    };
    const Case cases[] = {
        {a, a, true, true, true},   {a, b, true, true, false},  {a, b, true, false, false},
        {a, b, false, true, true},  {a, b, false, false, true}, {a, c, false, false, false},
        {a, c, false, true, false},
    };
    for (const Case& item : cases)
        EXPECT_EQ(ZtNameIsEqualToWithOptions(item.left, item.right, item.case_sensitive, item.form_sensitive),
                  item.equal)
            << item.case_sensitive << item.form_sensitive;
    ZtValueRelease(a);
    ZtValueRelease(b);
    ZtValueRelease(c);
}

TEST(Name, LookupFindsTheRunHeadWithoutRetainingOrCreating)
{
    ZtNameRef lower = MakeName("nmmango");
    ZtNameRef upper = MakeName("NMMANGO");
    ZtStringRef query = MakeString("NmMaNgO");
    uint32_t count = ZtValueGetRetainCount(lower);
    EXPECT_EQ(ZtNameLookup(query), lower);
    EXPECT_EQ(ZtValueGetRetainCount(lower), count);

    ZtStringRef absent = MakeString("nmnotmade");
    EXPECT_EQ(ZtNameLookup(absent), nullptr);
    EXPECT_EQ(ZtNameLookup(absent), nullptr);

    // The head outlives its release while a member holds it; the member's release ends the run.
    ZtValueRelease(lower);
    EXPECT_EQ(ZtNameLookup(query), lower);
    EXPECT_EQ(ZtNameGetCaselessSearchKey(upper), lower);
    ZtValueRelease(upper);
    EXPECT_EQ(ZtNameLookup(query), nullptr);

    ZtValueRelease(query);
    ZtValueRelease(absent);
}

TEST(Name, EmptyTextGivesTheEmptyName)
{
    ZtNameRef name = nullptr;
    ASSERT_TRUE(ZtNameCreate(kZtEmptyString, name));
    EXPECT_EQ(name, kZtEmptyName);
    EXPECT_TRUE(ZtNameIsEmpty(name));
    EXPECT_TRUE(ZtValueIsEmpty(name));
    ZtValueRelease(name);
    ZtNameRef other = MakeName("nmx");
    EXPECT_FALSE(ZtNameIsEmpty(other));
    ZtValueRelease(other);
    EXPECT_TRUE(ZtNameIsEmpty(ZtNameGetCaselessSearchKey(kZtEmptyName)));
}

TEST(Name, ConstantsAndValueOperations)
{
    EXPECT_EQ(ZtNAME("true"), kZtTrueName);
    EXPECT_EQ(ZtNAME("FALSE"), ZtNAME("FALSE"));
    EXPECT_TRUE(ZtNameIsEqualToCaseless(ZtNAME("FALSE"), kZtFalseName));

    ZtNameRef name = MakeName("nmDescribed");
    ZtStringRef description = nullptr;
    ASSERT_TRUE(ZtValueCopyDescription(name, description));
    EXPECT_TRUE(ZtStringIsEqualToCString(description, "nmDescribed", kZtStringOptionCompareExact));
    ZtValueRelease(description);

    // Hash is the caseless text hash, so case variants hash alike; equality is identity.
    ZtNameRef upper = MakeName("NMDESCRIBED");
    EXPECT_EQ(ZtValueHash(name), ZtValueHash(upper));
    EXPECT_FALSE(ZtValueIsEqualTo(name, upper));
    EXPECT_TRUE(ZtValueIsUnique(name));
    ZtValueRelease(upper);
    ZtValueRelease(name);
}

// Creating runs up to the bucket count doubles the table; every name stays findable; releasing them
// halves it again once fewer than 5/16 of the buckets are used.
TEST(Name, BucketArrayDoublesAndHalves)
{
    uint32_t buckets = ZtNameDebugBucketCount();
    uint32_t runs = ZtNameDebugRunCount();
    ASSERT_GE(buckets, 1024u);
    ASSERT_LE(runs, buckets);
    std::vector<ZtNameRef> names;
    for (uint32_t i = 0; i <= buckets - runs; ++i)
        names.push_back(MakeName(("nmgrow" + std::to_string(i)).c_str()));
    EXPECT_EQ(ZtNameDebugBucketCount(), buckets * 2);
    EXPECT_EQ(ZtNameDebugRunCount(), buckets + 1);

    for (size_t i = 0; i < names.size(); ++i) {
        ZtStringRef query = MakeString(("NMGROW" + std::to_string(i)).c_str());
        EXPECT_EQ(ZtNameLookup(query), names[i]) << i;
        ZtValueRelease(query);
    }
    for (ZtNameRef name : names)
        ZtValueRelease(name);
    EXPECT_EQ(ZtNameDebugRunCount(), runs);
    if (runs * 16 / (buckets * 2) < 5) {
        EXPECT_EQ(ZtNameDebugBucketCount(), buckets);
    }

    // Names made before the growth survive both moves.
    ZtStringRef query = MakeString("TRUE");
    EXPECT_EQ(ZtNameLookup(query), kZtTrueName);
    ZtValueRelease(query);
}

TEST(Name, FailedAllocationEntersNothing)
{
    const char* text = "nmFailing";
    ZtStringRef query = MakeString(text);
    uint64_t failures = ZtTestFailEachAllocation([&] {
        ZtNameRef name = nullptr;
        if (!ZtNameCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(text), 9, name)) {
            EXPECT_EQ(ZtNameLookup(query), nullptr);
            return false;
        }
        EXPECT_EQ(ZtNameLookup(query), name);
        ZtValueRelease(name);
        return true;
    });
    EXPECT_GT(failures, 0u);
    EXPECT_EQ(ZtNameLookup(query), nullptr);
    ZtValueRelease(query);
}

} // namespace
