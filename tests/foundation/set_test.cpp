// Sets: membership, iteration, the set operations, copies, the value dispatch and clean failure of
// growth.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/include/zt_foundation.h"
#include "tests/support/alloc_failure.h"

namespace {

// A set passed to Own is held until TearDown and released there, so test bodies can build sets
// inside expressions and keep using them until the test ends.
class SetTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (ZtValueRef value : owned_)
            ZtValueRelease(value);
    }

    // Takes over one reference and returns the same pointer, so calls nest, as in
    // Members(Own(single)). Passing one pointer twice is right only when the test holds two
    // references to it.
    ZtSetRef Own(ZtSetRef set)
    {
        owned_.push_back(set);
        return set;
    }

    // Order and repeats in `indices` do not matter: {7, 1, 5, 1} gives the members 1, 5 and 7. An
    // empty vector passes a count of zero and gives an empty set.
    ZtSetRef Immutable(const std::vector<uint32_t>& indices)
    {
        ZtSetRef set = nullptr;
        EXPECT_TRUE(ZtSetCreateWithIndices(indices.data(), static_cast<uint32_t>(indices.size()), set));
        return Own(set);
    }

    // Includes the indices one by one, so the set grows its words as higher indices arrive. Tests
    // that need trailing zero words start from here and then exclude the highest member.
    ZtSetRef Mutable(const std::vector<uint32_t>& indices)
    {
        ZtSetRef set = nullptr;
        EXPECT_TRUE(ZtSetCreateMutable(set));
        for (uint32_t index : indices)
            EXPECT_TRUE(ZtSetIncludeIndex(set, index));
        return Own(set);
    }

    // ZtSetIterate leaves the cursor one past the index it found, so starting from 0 and repeating
    // until it returns false collects the members in ascending order.
    static std::vector<uint32_t> Members(ZtSetRef set)
    {
        std::vector<uint32_t> members;
        uint32_t cursor = 0, index = 0;
        while (ZtSetIterate(set, cursor, index))
            members.push_back(index);
        return members;
    }

    // The description arrives as a reference this helper must release, so its characters are
    // copied into a std::string first.
    static std::string Describe(ZtValueRef value)
    {
        ZtStringRef description = nullptr;
        EXPECT_TRUE(ZtValueCopyDescription(value, description));
        std::string text;
        for (uint32_t i = 0; i < ZtStringGetLength(description); ++i)
            text += static_cast<char>(ZtStringGetNativeCharAtIndex(description, i));
        ZtValueRelease(description);
        return text;
    }

    // Holds one reference per entry. A pointer may stand here twice, and is then released twice.
    std::vector<ZtValueRef> owned_;
};

TEST_F(SetTest, MembershipAndIteration)
{
    ZtSetRef set = Immutable({7, 1, 5, 1});
    EXPECT_EQ(Members(set), (std::vector<uint32_t>{1, 5, 7}));
    EXPECT_TRUE(ZtSetContainsIndex(set, 5));
    EXPECT_FALSE(ZtSetContainsIndex(set, 6));
    // The members 1, 5 and 7 fit in one 32-bit word, so 1000 and UINT32_MAX ask about words the
    // set does not have. They must count as absent, without a read past the end.
    EXPECT_FALSE(ZtSetContainsIndex(set, 1000));
    EXPECT_FALSE(ZtSetContainsIndex(set, UINT32_MAX));

    // A cursor need not stand on a member: from 6 the search finds 7 and moves the cursor to 8,
    // after which nothing is left.
    uint32_t cursor = 6, index = 0;
    ASSERT_TRUE(ZtSetIterate(set, cursor, index));
    EXPECT_EQ(index, 7u);
    EXPECT_EQ(cursor, 8u);
    EXPECT_FALSE(ZtSetIterate(set, cursor, index));
    cursor = 1000;
    EXPECT_FALSE(ZtSetIterate(set, cursor, index));

    // The pairs 31/32 and 63/64 sit on either side of word boundaries. 200 is bit 8 of word 6, so
    // iteration also has to cross the zero words 3 to 5.
    ZtSetRef spread = Mutable({0, 31, 32, 63, 64, 200});
    EXPECT_EQ(Members(spread), (std::vector<uint32_t>{0, 31, 32, 63, 64, 200}));
    ZtSetRef single = nullptr;
    ASSERT_TRUE(ZtSetCreateSingleton(70, single));
    EXPECT_EQ(Members(Own(single)), (std::vector<uint32_t>{70}));

    ZtSetRef empty = Immutable({});
    EXPECT_TRUE(ZtSetIsEmpty(empty));
    EXPECT_EQ(Members(empty), (std::vector<uint32_t>{}));
    // Emptiness of a value is a different question from having no members: an empty set is still
    // not an empty value.
    EXPECT_FALSE(ZtValueIsEmpty(empty));
}

TEST_F(SetTest, IncludeGrowsAndExcludeBeyondTheWordsChangesNothing)
{
    ZtSetRef set = Mutable({100});
    EXPECT_EQ(Members(set), (std::vector<uint32_t>{100}));
    // Four words: a cursor past 127 finds nothing, one at 100 finds it.
    uint32_t cursor = 128, index = 0;
    EXPECT_FALSE(ZtSetIterate(set, cursor, index));
    cursor = 100;
    EXPECT_TRUE(ZtSetIterate(set, cursor, index));

    // 5000 lies far beyond the four words, while 3 lies inside the first one but is absent. Both
    // excludes succeed and change nothing.
    ASSERT_TRUE(ZtSetExcludeIndex(set, 5000));
    ASSERT_TRUE(ZtSetExcludeIndex(set, 3));
    EXPECT_EQ(Members(set), (std::vector<uint32_t>{100}));
    ASSERT_TRUE(ZtSetExcludeIndex(set, 100));
    EXPECT_TRUE(ZtSetIsEmpty(set));
    // Trailing zero words do not count.
    EXPECT_TRUE(ZtSetIsEqualTo(set, Immutable({})));
    // Equal sets must hash alike, so the hash cannot depend on how many zero words remain after
    // 100 is gone.
    EXPECT_EQ(ZtValueHash(set), ZtValueHash(Immutable({})));
}

TEST_F(SetTest, Operations)
{
    // `difference` is a without b, and `contains` asks whether a holds the whole of b. An empty b
    // is therefore contained in {5}, yet does not intersect it.
    struct Case
    {
        std::vector<uint32_t> a, b;
        std::vector<uint32_t> unite, intersect, difference;
        bool contains, intersects;
    };
    // {1} and {100} appear in both orders because one takes a single word and the other four, so
    // either operand may be the longer. {33, 65} leaves the first word zero.
    const Case kCases[] = {
        {{1, 2, 40}, {2, 3}, {1, 2, 3, 40}, {2}, {1, 40}, false, true},
        {{1, 2, 40}, {2, 40}, {1, 2, 40}, {2, 40}, {1}, true, true},
        {{1}, {100}, {1, 100}, {}, {1}, false, false},
        {{100}, {1}, {1, 100}, {}, {100}, false, false},
        {{}, {5}, {5}, {}, {}, false, false},
        {{5}, {}, {5}, {}, {5}, true, false},
        {{33, 65}, {33, 65}, {33, 65}, {33, 65}, {}, true, true},
    };
    for (const Case& c : kCases) {
        ZtSetRef a = Immutable(c.a), b = Immutable(c.b);
        EXPECT_EQ(ZtSetContains(a, b), c.contains);
        EXPECT_EQ(ZtSetIntersects(a, b), c.intersects);

        // The operations change their first argument in place, so the next one needs a newly built
        // copy of a. Reassigning `result` loses nothing, as the fixture still holds the earlier
        // sets.
        ZtSetRef result = Mutable(c.a);
        ASSERT_TRUE(ZtSetUnion(result, b));
        EXPECT_EQ(Members(result), c.unite);
        result = Mutable(c.a);
        ASSERT_TRUE(ZtSetIntersect(result, b));
        EXPECT_EQ(Members(result), c.intersect);
        result = Mutable(c.a);
        ASSERT_TRUE(ZtSetDifference(result, b));
        EXPECT_EQ(Members(result), c.difference);
    }

    // Intersecting shortens the words to the shorter set: a later include past them still works.
    ZtSetRef set = Mutable({1, 200});
    ASSERT_TRUE(ZtSetIntersect(set, Immutable({1})));
    EXPECT_EQ(Members(set), (std::vector<uint32_t>{1}));
    // 90 is bit 26 of word 2, so a set cut down to one word has to grow again. The member list
    // also shows that 200 has not come back.
    ASSERT_TRUE(ZtSetIncludeIndex(set, 90));
    EXPECT_EQ(Members(set), (std::vector<uint32_t>{1, 90}));

    // With itself.
    ASSERT_TRUE(ZtSetUnion(set, set));
    EXPECT_EQ(Members(set), (std::vector<uint32_t>{1, 90}));
    // Target and operand are the same set here, so the words are cleared while they are also being
    // read.
    ASSERT_TRUE(ZtSetDifference(set, set));
    EXPECT_TRUE(ZtSetIsEmpty(set));
}

TEST_F(SetTest, ImmutableSetsRefuseChanges)
{
    ZtSetRef set = Immutable({3});
    // The lambdas capture nothing and so convert to plain function pointers. They ignore the
    // second set, which lets the index calls share one signature with the set operations.
    bool (*const kChanges[])(ZtSetRef, ZtSetRef) = {
        [](ZtSetRef s, ZtSetRef) { return ZtSetIncludeIndex(s, 9); },
        [](ZtSetRef s, ZtSetRef) { return ZtSetExcludeIndex(s, 3); },
        ZtSetUnion,
        ZtSetIntersect,
        ZtSetDifference,
    };
    // Union would add 4 and difference would remove 3, but intersecting with {3, 4} would leave
    // {3} as it is. For that one, only the false result and the error show the refusal.
    ZtSetRef other = Immutable({3, 4});
    for (auto change : kChanges) {
        EXPECT_FALSE(change(set, other));
        // A refused change leaves an error pending. It is taken and released before the next
        // change, so that one has to raise its own.
        ZtErrorRef error = nullptr;
        ASSERT_TRUE(ZtErrorCatch(error));
        ZtValueRelease(error);
    }
    EXPECT_EQ(Members(set), (std::vector<uint32_t>{3}));
}

TEST_F(SetTest, CopiesCopyTheWords)
{
    ZtSetRef set = Mutable({2, 4});
    ZtSetRef copy = nullptr;
    ASSERT_TRUE(ZtSetCopy(set, copy));
    Own(copy);
    EXPECT_FALSE(ZtSetIsMutable(copy));
    ASSERT_TRUE(ZtSetIncludeIndex(set, 6));
    EXPECT_EQ(Members(copy), (std::vector<uint32_t>{2, 4}));

    ZtSetRef again = nullptr;
    // Copying an immutable set returns the same object with one more reference, which is why the
    // pointer goes to Own a second time.
    ASSERT_TRUE(ZtSetCopy(copy, again));
    EXPECT_EQ(Own(again), copy);

    ZtSetRef mutable_copy = nullptr;
    ASSERT_TRUE(ZtSetMutableCopy(copy, mutable_copy));
    Own(mutable_copy);
    ASSERT_TRUE(ZtSetExcludeIndex(mutable_copy, 2));
    EXPECT_EQ(Members(copy), (std::vector<uint32_t>{2, 4}));
    EXPECT_EQ(Members(mutable_copy), (std::vector<uint32_t>{4}));

    // With a single reference, copy-and-release converts the set itself: the pointer stays and
    // only the mutability flips, first off and then on again. Each call consumes the reference it
    // is given, so one Own at the end is enough.
    ZtSetRef only = nullptr;
    ASSERT_TRUE(ZtSetCreateMutable(only));
    ZtSetRef same = nullptr;
    ASSERT_TRUE(ZtSetCopyAndRelease(only, same));
    EXPECT_EQ(same, only);
    EXPECT_FALSE(ZtSetIsMutable(same));
    ASSERT_TRUE(ZtSetMutableCopyAndRelease(same, only));
    EXPECT_EQ(Own(only), same);
    EXPECT_TRUE(ZtSetIsMutable(only));

    // The extra reference means `set` is shared, so it cannot be turned immutable in place.
    // `given` becomes a separate set, and the later include of 8 does not reach it.
    ZtSetRef held = ZtRetain(set);
    ZtSetRef given = nullptr;
    ASSERT_TRUE(ZtSetCopyAndRelease(held, given));
    Own(given);
    EXPECT_TRUE(ZtSetIsMutable(set));
    ASSERT_TRUE(ZtSetIncludeIndex(set, 8));
    EXPECT_EQ(Members(given), (std::vector<uint32_t>{2, 4, 6}));

    uint32_t* limbs = nullptr;
    ASSERT_TRUE(ZtMemoryNewArray(2, limbs));
    // 0x3 sets bits 0 and 1 of the first word, and 0x1 sets bit 0 of the second, which is index
    // 32. The array passes to the set, so the test does not free it.
    limbs[0] = 0x3;
    limbs[1] = 0x1;
    ZtSetRef taken = nullptr;
    ASSERT_TRUE(ZtSetCreateWithLimbsAndRelease(limbs, 2, taken));
    EXPECT_EQ(Members(Own(taken)), (std::vector<uint32_t>{0, 1, 32}));
}

TEST_F(SetTest, DispatchComparesHashesAndDescribes)
{
    struct Case
    {
        std::vector<uint32_t> members;
        const char* description;
    };
    const Case kCases[] = {{{1, 5, 7}, "{1,5,7}"}, {{}, "{}"}, {{0}, "{0}"}};
    for (const Case& c : kCases)
        EXPECT_EQ(Describe(Immutable(c.members)), c.description);

    ZtSetRef a = Immutable({1, 40}), b = Mutable({40, 1});
    EXPECT_TRUE(ZtValueIsEqualTo(a, b));
    EXPECT_EQ(ZtValueHash(a), ZtValueHash(b));
    EXPECT_FALSE(ZtValueIsEqualTo(a, Immutable({1})));

    // A mutable set with a trailing zero word matches the shorter immutable one.
    ZtSetRef trailing = Mutable({1, 40, 90});
    // 90 was the only member in word 2, so that word stays behind as zero, while `a` ends at word
    // 1 with 40.
    ASSERT_TRUE(ZtSetExcludeIndex(trailing, 90));
    EXPECT_TRUE(ZtValueIsEqualTo(trailing, a));
    EXPECT_EQ(ZtValueHash(trailing), ZtValueHash(a));

    ZtValueRef copy = nullptr;
    ASSERT_TRUE(ZtValueCopy(b, copy));
    EXPECT_FALSE(ZtSetIsMutable(static_cast<ZtSetRef>(copy)));
    EXPECT_TRUE(ZtValueIsEqualTo(copy, a));
    ZtValueRelease(copy);
}

TEST_F(SetTest, GrowthFailsCleanly)
{
    ZtSetRef set = Mutable({3});
    // The callback returns false for a failed attempt and true once the include succeeds. The same
    // set is used across attempts, so a half-made change would show in the member check. 1000
    // needs word 31, so growth must allocate and `failures` cannot be zero.
    uint64_t failures = ZtTestFailEachAllocation([&] {
        if (ZtSetIncludeIndex(set, 1000)) return true;
        EXPECT_EQ(Members(set), (std::vector<uint32_t>{3}));
        return false;
    });
    EXPECT_GT(failures, 0u);
    EXPECT_EQ(Members(set), (std::vector<uint32_t>{3, 1000}));

    // 5000 is in word 156, so the union has to enlarge a set that ends at word 31 before it can
    // merge anything.
    ZtSetRef other = Immutable({5000});
    failures = ZtTestFailEachAllocation([&] {
        if (ZtSetUnion(set, other)) return true;
        EXPECT_EQ(Members(set), (std::vector<uint32_t>{3, 1000}));
        return false;
    });
    EXPECT_GT(failures, 0u);
    EXPECT_EQ(Members(set), (std::vector<uint32_t>{3, 1000, 5000}));
}

} // namespace
