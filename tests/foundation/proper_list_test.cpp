// Proper lists: fetching, element and run searches, editing, sorting, mapping, copy on write, the
// value dispatch and clean failure of growth.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/include/zt_foundation.h"
#include "foundation/proper_list_private.h"
#include "tests/support/alloc_failure.h"

namespace {

// Checks the proper list calls of the foundation library by comparing lists with plain vectors of
// integers, often through small tables of cases. The fixture creates numbers and lists, keeps one
// entry for each reference it owes and releases them after the test, so calls to Number, Immutable
// and Mutable can be nested in expressions. Numbers turns a list back into integers, and DropError
// clears the error that a refused call leaves pending. The edit and sort tests run each case alone
// and again with a live copy, which must keep its elements. The last test repeats calls while
// allocations fail and expects the list unchanged after each failure.
constexpr uint32_t kAll = UINT32_MAX;

// A test body releases by hand only what it did not pass to Own. A reference registered here and
// also released in the body would be given back twice.
class ProperListTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Releases once per entry, not once per distinct value, so the same pointer may be
        // registered twice if two references to it were obtained.
        for (ZtValueRef value : owned_)
            ZtValueRelease(value);
    }

    // Takes over the caller's reference without retaining, and returns the same pointer with its
    // own static type so that the call can wrap an expression.
    template <typename T> T Own(T value)
    {
        owned_.push_back(value);
        return value;
    }

    // Nothing here relies on two calls with the same integer giving the same pointer, so tests
    // compare numbers with ZtValueIsEqualTo or through Numbers.
    ZtValueRef Number(int32_t value)
    {
        ZtNumberRef number = nullptr;
        // EXPECT is needed in this helper because the ASSERT macros return without a value and
        // compile only in functions that return void.
        EXPECT_TRUE(ZtNumberCreateWithInteger(value, number));
        return Own(number);
    }

    // The numbers stay registered with the fixture apart from the list. An empty vector arrives at
    // the create call as a count of 0, with a data pointer that may or may not be null.
    ZtProperListRef Immutable(const std::vector<int32_t>& numbers)
    {
        std::vector<ZtValueRef> values;
        for (int32_t n : numbers)
            values.push_back(Number(n));
        ZtProperListRef list = nullptr;
        EXPECT_TRUE(ZtProperListCreate(values.data(), static_cast<uint32_t>(values.size()), list));
        return Own(list);
    }

    // Grows the list by one push per number, and an empty vector gives a mutable list without
    // elements, as the sort table uses.
    ZtProperListRef Mutable(const std::vector<int32_t>& numbers)
    {
        ZtProperListRef list = nullptr;
        EXPECT_TRUE(ZtProperListCreateMutable(list));
        for (int32_t n : numbers)
            EXPECT_TRUE(ZtProperListPushElementOntoBack(list, Number(n)));
        return Own(list);
    }

    // Works only for lists made of numbers, since the cast of each element is not checked.
    static std::vector<int32_t> Numbers(ZtProperListRef list)
    {
        std::vector<int32_t> numbers;
        // The index carries the position of the walk between calls and has to start at 0. The
        // elements are borrowed from the list, so none is released.
        uint32_t index = 0;
        ZtValueRef element = nullptr;
        while (ZtProperListIterate(list, index, element))
            numbers.push_back(ZtNumberFetchAsInteger(static_cast<ZtNumberRef>(element)));
        return numbers;
    }

    // Narrows each native character to a char, which is enough for the ASCII texts compared in
    // these tests.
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

    // Takes the pending error and releases it, and fails the test if none was pending. Called
    // after each refused change, so that one error cannot stand in for the next.
    static void DropError()
    {
        ZtErrorRef error = nullptr;
        EXPECT_TRUE(ZtErrorCatch(error));
        ZtValueRelease(error);
    }

    std::vector<ZtValueRef> owned_;
};

TEST_F(ProperListTest, FetchingAndIterating)
{
    ZtProperListRef list = Immutable({10, 20, 30});
    EXPECT_EQ(ZtProperListGetLength(list), 3u);
    EXPECT_TRUE(ZtValueIsEqualTo(ZtProperListFetchHead(list), Number(10)));
    EXPECT_TRUE(ZtValueIsEqualTo(ZtProperListFetchTail(list), Number(30)));
    EXPECT_TRUE(ZtValueIsEqualTo(ZtProperListFetchElementAtIndex(list, 1), Number(20)));
    // An index past the end gives the null value and not a failure: 3 is the first such index for
    // three elements, and kAll is the largest a uint32_t can hold.
    EXPECT_EQ(ZtProperListFetchElementAtIndex(list, 3), kZtNull);
    EXPECT_EQ(ZtProperListFetchElementAtIndex(list, kAll), kZtNull);
    EXPECT_EQ(Numbers(list), (std::vector<int32_t>{10, 20, 30}));

    ZtProperListRef empty = nullptr;
    ASSERT_TRUE(ZtProperListCreate(nullptr, 0, empty));
    // Creating a list from no elements yields the shared empty list itself, hence the pointer
    // comparison. The reference received is still registered and released like any other.
    EXPECT_EQ(Own(empty), kZtEmptyProperList);
    EXPECT_TRUE(ZtProperListIsEmpty(empty));
    // The two tests ask different things: a list without elements is an empty list, but it does
    // not count as an empty value.
    EXPECT_FALSE(ZtValueIsEmpty(empty));
    uint32_t index = 0;
    ZtValueRef element = nullptr;
    EXPECT_FALSE(ZtProperListIterate(empty, index, element));
}

TEST_F(ProperListTest, ElementSearchesAreRelativeToTheRange)
{
    struct Case
    {
        int32_t value;
        // Offset first, then length: {3, 2} covers the elements 1 and 2 at indices 3 and 4, so a
        // search for 3 misses there.
        ZtRange range;
        bool found_first;
        uint32_t first;
        bool found_last;
        uint32_t last;
    };
    // The list is 1 2 3 1 2 3 4.
    const Case kCases[] = {
        {3, {0, kAll}, true, 2, true, 5},   {3, {2, kAll}, true, 0, true, 3},
        {3, {3, 2}, false, 0, false, 0},    {1, {1, 5}, true, 2, true, 2},
        {4, {6, 1}, true, 0, true, 0},      {4, {7, kAll}, false, 0, false, 0},
        {9, {0, kAll}, false, 0, false, 0}, {1, {kAll, kAll}, false, 0, false, 0},
    };
    // Results count from the range's offset. With {2, kAll} the value 3 stands at indices 2 and 5,
    // reported as 0 and 3. A length that runs past the end is cut off there, and an offset of 7 or
    // kAll leaves nothing to search.
    ZtProperListRef list = Mutable({1, 2, 3, 1, 2, 3, 4});
    for (const Case& c : kCases) {
        // 99 is no index of this list, so a search that reports success without writing its result
        // fails the comparison below. After a miss the index is not looked at.
        uint32_t index = 99;
        EXPECT_EQ(ZtProperListFirstIndexOfElementInRange(list, Number(c.value), c.range, index),
                  c.found_first)
            << c.value << " from " << c.range.offset;
        if (c.found_first) {
            EXPECT_EQ(index, c.first) << c.value << " from " << c.range.offset;
        }
        index = 99;
        EXPECT_EQ(ZtProperListLastIndexOfElementInRange(list, Number(c.value), c.range, index), c.found_last)
            << c.value << " from " << c.range.offset;
        if (c.found_last) {
            EXPECT_EQ(index, c.last) << c.value << " from " << c.range.offset;
        }
    }
    uint32_t index = 99;
    // This form takes a start offset in place of a range: from index 3 the next 3 is at index 5,
    // reported as 2.
    ASSERT_TRUE(ZtProperListFirstIndexOfElement(list, Number(3), 3, index));
    EXPECT_EQ(index, 2u);
}

TEST_F(ProperListTest, RunSearchesAndAffixes)
{
    struct Case
    {
        std::vector<int32_t> part;
        ZtRange range;
        bool found_first;
        uint32_t first;
        bool found_last;
        uint32_t last;
        // These two concern the whole list and ignore the range, which is why {3, 4} still ends
        // the list in the row whose range hides its last element.
        bool begins, ends;
    };
    // The list is 1 2 3 1 2 3 4.
    const Case kCases[] = {
        {{1, 2}, {0, kAll}, true, 0, true, 3, true, false},
        {{1, 2}, {1, kAll}, true, 2, true, 2, true, false},
        {{3, 4}, {0, kAll}, true, 5, true, 5, false, true},
        {{3, 4}, {0, 6}, false, 0, false, 0, false, true},
        {{}, {0, kAll}, false, 0, false, 0, true, true},
        {{1, 2, 3, 1, 2, 3, 4, 5}, {0, kAll}, false, 0, false, 0, false, false},
        {{2, 3, 1}, {1, 3}, true, 0, true, 0, false, false},
        {{1, 2, 3, 1, 2, 3, 4}, {0, kAll}, true, 0, true, 0, true, true},
    };
    // A run has to lie wholly inside the range. {3, 4} occupies indices 5 and 6, so the range {0,
    // 6}, which stops at index 5, does not contain it, while {2, 3, 1} just fits into {1, 3}.
    ZtProperListRef list = Immutable({1, 2, 3, 1, 2, 3, 4});
    for (const Case& c : kCases) {
        // The empty part is found at no offset, yet it counts as both a beginning and an end of
        // the list. The part of eight numbers is longer than the list and must simply not be
        // found.
        ZtProperListRef part = Immutable(c.part);
        uint32_t offset = 99;
        EXPECT_EQ(ZtProperListFirstOffsetOfListInRange(list, part, c.range, offset), c.found_first);
        if (c.found_first) {
            EXPECT_EQ(offset, c.first);
        }
        offset = 99;
        EXPECT_EQ(ZtProperListLastOffsetOfListInRange(list, part, c.range, offset), c.found_last);
        if (c.found_last) {
            EXPECT_EQ(offset, c.last);
        }
        EXPECT_EQ(ZtProperListBeginsWithList(list, part), c.begins);
        EXPECT_EQ(ZtProperListEndsWithList(list, part), c.ends);
    }
    uint32_t offset = 99;
    // The run {2, 3} occurs at 1 and 4; searching from 2 reaches the one at 4, reported as 2.
    ASSERT_TRUE(ZtProperListFirstOffsetOfList(list, Immutable({2, 3}), 2, offset));
    EXPECT_EQ(offset, 2u);
}

TEST_F(ProperListTest, TypeTests)
{
    ZtProperListRef numbers = Immutable({1, 2});
    ZtValueRef mixed_values[] = {Number(1), kZtTrue};
    ZtProperListRef mixed = nullptr;
    ASSERT_TRUE(ZtProperListCreate(mixed_values, 2, mixed));
    Own(mixed);

    // Starts as a code that none of the lists has, so the call must write its answer to pass.
    ZtValueTypeCode code = kZtValueTypeCodeForeignValue;
    ASSERT_TRUE(ZtProperListIsHomogeneous(numbers, code));
    EXPECT_EQ(code, kZtValueTypeCodeNumber);
    EXPECT_FALSE(ZtProperListIsHomogeneous(mixed, code));
    ASSERT_TRUE(ZtProperListIsHomogeneous(kZtEmptyProperList, code));
    // With no element to take a type from, the empty list is homogeneous and reports the null
    // type.
    EXPECT_EQ(code, kZtValueTypeCodeNull);

    EXPECT_TRUE(ZtProperListIsListOfType(numbers, kZtValueTypeCodeNumber));
    EXPECT_FALSE(ZtProperListIsListOfType(numbers, kZtValueTypeCodeString));
    EXPECT_FALSE(ZtProperListIsListOfType(mixed, kZtValueTypeCodeNumber));
    // No element contradicts the type asked for, so the empty list passes as a list of strings and
    // as a list of numbers.
    EXPECT_TRUE(ZtProperListIsListOfType(kZtEmptyProperList, kZtValueTypeCodeString));
    EXPECT_TRUE(ZtProperListIsListOfType(kZtEmptyProperList, kZtValueTypeCodeNumber));
}

TEST_F(ProperListTest, Edits)
{
    struct Case
    {
        const char* name;
        // A plain function pointer accepts only lambdas that capture nothing, so the two values to
        // insert come in as arguments.
        bool (*edit)(ZtProperListRef list, ZtValueRef seven, ZtValueRef eight);
        std::vector<int32_t> expected;
    };
    const Case kCases[] = {
        {"insert at 1",
         [](ZtProperListRef l, ZtValueRef a, ZtValueRef) { return ZtProperListInsertElement(l, a, 1); },
         {1, 7, 2, 3}},
        {"insert at the end",
         [](ZtProperListRef l, ZtValueRef a, ZtValueRef) { return ZtProperListInsertElement(l, a, 3); },
         {1, 2, 3, 7}},
        {"insert several",
         [](ZtProperListRef l, ZtValueRef a, ZtValueRef b) {
             ZtValueRef values[] = {a, b};
             return ZtProperListInsertElements(l, values, 2, 2);
         },
         {1, 2, 7, 8, 3}},
        {"push front",
         [](ZtProperListRef l, ZtValueRef a, ZtValueRef) { return ZtProperListPushElementOntoFront(l, a); },
         {7, 1, 2, 3}},
        {"push several front",
         [](ZtProperListRef l, ZtValueRef a, ZtValueRef b) {
             // The block goes in as a whole and keeps its order, 7 8 1 2 3. Pushing 7 and then 8
             // singly would give 8 7 1 2 3.
             ZtValueRef values[] = {a, b};
             return ZtProperListPushElementsOntoFront(l, values, 2);
         },
         {7, 8, 1, 2, 3}},
        {"push several back",
         [](ZtProperListRef l, ZtValueRef a, ZtValueRef b) {
             ZtValueRef values[] = {a, b};
             return ZtProperListPushElementsOntoBack(l, values, 2);
         },
         {1, 2, 3, 7, 8}},
        {"remove one",
         [](ZtProperListRef l, ZtValueRef, ZtValueRef) { return ZtProperListRemoveElement(l, 1); },
         {1, 3}},
        {"remove all",
         [](ZtProperListRef l, ZtValueRef, ZtValueRef) {
             return ZtProperListRemoveElements(l, ZtRangeMake(0, 3));
         },
         {}},
        {"remove the tail",
         [](ZtProperListRef l, ZtValueRef, ZtValueRef) {
             // Offset 1 and length 2 take out the elements 2 and 3.
             return ZtProperListRemoveElements(l, ZtRangeMake(1, 2));
         },
         {1}},
        {"append itself",
         [](ZtProperListRef l, ZtValueRef, ZtValueRef) { return ZtProperListAppendList(l, l); },
         {1, 2, 3, 1, 2, 3}},
        {"insert itself at 1",
         [](ZtProperListRef l, ZtValueRef, ZtValueRef) { return ZtProperListInsertList(l, l, 1); },
         {1, 1, 2, 3, 2, 3}},
    };
    // In the last two rows the list is its own source, so its elements must be taken as they were
    // before the edit: 1 2 3 inserted into itself at 1 gives 1, then 1 2 3, then 2 3.
    for (const Case& c : kCases) {
        // Each edit runs on a direct list and on one that still shares its elements with a copy.
        for (bool shared : {false, true}) {
            // The edit changes the list, so each pass starts from a new one.
            ZtProperListRef list = Mutable({1, 2, 3});
            ZtProperListRef copy = nullptr;
            if (shared) {
                ASSERT_TRUE(ZtProperListCopy(list, copy));
            }
            ASSERT_TRUE(c.edit(list, Number(7), Number(8))) << c.name;
            EXPECT_EQ(Numbers(list), c.expected) << c.name << (shared ? " (shared)" : "");
            if (shared) {
                // An edit that wrote to the shared elements without first separating the two lists
                // would show up in the copy.
                EXPECT_EQ(Numbers(copy), (std::vector<int32_t>{1, 2, 3})) << c.name;
                ZtValueRelease(copy);
            }
        }
    }

    ZtProperListRef list = Mutable({4, 5, 6});
    ZtProperListRef other = Immutable({8, 9});
    ASSERT_TRUE(ZtProperListAppendList(list, other));
    ZtValueRef popped = nullptr;
    ASSERT_TRUE(ZtProperListPopBack(list, popped));
    // Popping passes the list's reference to the caller, so the popped value is registered for
    // release. The variable can then be used again for the next pop.
    EXPECT_TRUE(ZtValueIsEqualTo(Own(popped), Number(9)));
    ASSERT_TRUE(ZtProperListPopFront(list, popped));
    EXPECT_TRUE(ZtValueIsEqualTo(Own(popped), Number(4)));
    EXPECT_EQ(Numbers(list), (std::vector<int32_t>{5, 6, 8}));
    // Appending only reads its source: popping the 9 from the target leaves it in the other list.
    EXPECT_EQ(Numbers(other), (std::vector<int32_t>{8, 9}));
}

TEST_F(ProperListTest, ImmutableListsRefuseChanges)
{
    ZtProperListRef list = Immutable({1, 2});
    EXPECT_FALSE(ZtProperListPushElementOntoBack(list, Number(3)));
    DropError();
    // The list is refused as a target even when it is also the source.
    EXPECT_FALSE(ZtProperListAppendList(list, list));
    DropError();
    EXPECT_FALSE(ZtProperListRemoveElement(list, 0));
    DropError();
    ZtValueRef popped = nullptr;
    // The empty list is a shared constant, so a change to it would reach whatever else uses it.
    // The pop must fail with an error, and the length is checked again at the end.
    EXPECT_FALSE(ZtProperListPopBack(kZtEmptyProperList, popped));
    DropError();
    EXPECT_EQ(Numbers(list), (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(ZtProperListIsEmpty(kZtEmptyProperList));
}

// Orders numbers by their tens only, so that 11, 12 and 13 compare equal.
int32_t CompareTens(void*, ZtValueRef left, ZtValueRef right)
{
    // Integer division drops the units: 11 and 13 both give 1 and compare as 0, while 21 against
    // 11 gives 2 - 1, a positive result that puts 21 later.
    return ZtNumberFetchAsInteger(static_cast<ZtNumberRef>(left)) / 10 -
           ZtNumberFetchAsInteger(static_cast<ZtNumberRef>(right)) / 10;
}

// Receives pointers to the list's slots in the manner of qsort, hence the extra dereference,
// whereas CompareTens is handed the values and a context. The subtraction cannot overflow for the
// single digits sorted with it.
int CompareNumbers(const void* left, const void* right)
{
    return ZtNumberFetchAsInteger(*static_cast<const ZtNumberRef*>(left)) -
           ZtNumberFetchAsInteger(*static_cast<const ZtNumberRef*>(right));
}

TEST_F(ProperListTest, StableSortKeepsTiesInOrder)
{
    struct Case
    {
        std::vector<int32_t> input;
        bool descending;
        std::vector<int32_t> expected;
    };
    // Descending order reverses the groups but not the ties inside them: 21 stays before 22, and
    // 11 12 13 keep their order in both directions. The rows from 15 down to 11 are one single tie
    // and must come back unchanged.
    const Case kCases[] = {
        {{21, 11, 12, 31, 22, 13}, false, {11, 12, 13, 21, 22, 31}},
        {{21, 11, 12, 31, 22, 13}, true, {31, 21, 22, 11, 12, 13}},
        {{15, 14, 13, 12, 11}, false, {15, 14, 13, 12, 11}},
        {{15, 14, 13, 12, 11}, true, {15, 14, 13, 12, 11}},
        {{90, 80, 70, 60, 50, 40, 30, 20, 10}, false, {10, 20, 30, 40, 50, 60, 70, 80, 90}},
        {{5}, true, {5}},
        {{}, false, {}},
    };
    for (const Case& c : kCases) {
        for (bool shared : {false, true}) {
            ZtProperListRef list = Mutable(c.input);
            ZtProperListRef copy = nullptr;
            if (shared) {
                ASSERT_TRUE(ZtProperListCopy(list, copy));
            }
            ASSERT_TRUE(ZtProperListStableSort(list, c.descending, CompareTens, nullptr));
            EXPECT_EQ(Numbers(list), c.expected);
            if (shared) {
                // Sorting must separate the list from its copy first, so the copy still has the
                // input order.
                EXPECT_EQ(Numbers(copy), c.input);
                ZtValueRelease(copy);
            }
        }
    }

    ZtProperListRef list = Mutable({5, 3, 9, 1, 7});
    // True asks for ascending order here, the opposite sense of the flag that
    // ZtProperListStableSort takes.
    ASSERT_TRUE(ZtProperListSort(list, true, CompareNumbers));
    EXPECT_EQ(Numbers(list), (std::vector<int32_t>{1, 3, 5, 7, 9}));
}

TEST_F(ProperListTest, ApplyAndMap)
{
    ZtProperListRef list = Immutable({1, 2, 3, 4});
    struct Walk
    {
        int32_t sum;
        int32_t stop_at;
    };
    Walk walk = {0, 3};
    auto sum = [](void* context, ZtValueRef element) {
        Walk* w = static_cast<Walk*>(context);
        int32_t n = ZtNumberFetchAsInteger(static_cast<ZtNumberRef>(element));
        // Returning false ends the walk before the element is added, so stopping at 3 leaves 1 + 2
        // = 3 in the sum.
        if (n == w->stop_at) return false;
        w->sum += n;
        return true;
    };
    EXPECT_FALSE(ZtProperListApply(list, sum, &walk));
    EXPECT_EQ(walk.sum, 3);
    // No element equals 99, so the walk runs to the end, returns true and sums 1 + 2 + 3 + 4 = 10.
    walk = {0, 99};
    EXPECT_TRUE(ZtProperListApply(list, sum, &walk));
    EXPECT_EQ(walk.sum, 10);

    // The map fails at its third element; what it made before is released (the leak check sees it).
    auto doubled = [](void* context, ZtValueRef element, ZtValueRef& r_value) {
        int32_t n = ZtNumberFetchAsInteger(static_cast<ZtNumberRef>(element));
        if (n == *static_cast<int32_t*>(context)) return ZtErrorThrowGeneric(nullptr);
        ZtNumberRef number = nullptr;
        if (!ZtNumberCreateWithInteger(n * 2, number)) return false;
        // The new number's reference passes to the map here, so the callback does not release it.
        r_value = number;
        return true;
    };
    // Zero matches no element, so the first map succeeds. The callback reads this variable through
    // its context pointer, and setting it to 3 later turns on the failure.
    int32_t fail_at = 0;
    ZtProperListRef mapped = nullptr;
    ASSERT_TRUE(ZtProperListMap(list, doubled, mapped, &fail_at));
    EXPECT_EQ(Numbers(Own(mapped)), (std::vector<int32_t>{2, 4, 6, 8}));
    EXPECT_FALSE(ZtProperListIsMutable(mapped));
    fail_at = 3;
    EXPECT_FALSE(ZtProperListMap(list, doubled, mapped, &fail_at));
    DropError();
    ASSERT_TRUE(ZtProperListMap(kZtEmptyProperList, doubled, mapped, &fail_at));
    // There is no element to call the function on, so fail_at does not matter and the result is
    // the shared empty list.
    EXPECT_EQ(Own(mapped), kZtEmptyProperList);
}

TEST_F(ProperListTest, CopiesFreezeElementsAndShareUntilTheNextChange)
{
    // A mutable element that the caller also holds: the copy gets an immutable copy of it.
    ZtDataRef data = nullptr;
    ASSERT_TRUE(ZtDataCreateMutable(0, data));
    Own(data);
    ASSERT_TRUE(ZtDataAppendBytes(data, "ab", 2));
    ZtProperListRef list = Mutable({1});
    ASSERT_TRUE(ZtProperListPushElementOntoBack(list, data));

    ZtProperListRef copy = nullptr;
    ASSERT_TRUE(ZtProperListCopy(list, copy));
    Own(copy);
    EXPECT_FALSE(ZtProperListIsMutable(copy));
    ZtDataRef frozen = static_cast<ZtDataRef>(ZtProperListFetchTail(copy));
    EXPECT_FALSE(ZtDataIsMutable(frozen));
    // The caller's data grows to three bytes, while the copy's element must stay at the two it had
    // when the list was copied.
    ASSERT_TRUE(ZtDataAppendByte(data, 'c'));
    EXPECT_EQ(ZtDataGetLength(frozen), 2u);

    // The list and its copy are equal and hash alike until the list changes.
    EXPECT_TRUE(ZtValueIsEqualTo(list, copy));
    EXPECT_EQ(ZtValueHash(list), ZtValueHash(copy));
    ZtProperListRef again = nullptr;
    ASSERT_TRUE(ZtProperListCopy(list, again));
    // Copying an unchanged list again gives the same copy with one more reference, so both results
    // are registered although the pointers are equal.
    EXPECT_EQ(Own(again), copy);
    ASSERT_TRUE(ZtProperListPushElementOntoBack(list, Number(5)));
    EXPECT_FALSE(ZtValueIsEqualTo(list, copy));
    EXPECT_EQ(ZtProperListGetLength(copy), 2u);

    ZtProperListRef mutable_copy = nullptr;
    ASSERT_TRUE(ZtProperListMutableCopy(copy, mutable_copy));
    Own(mutable_copy);
    EXPECT_TRUE(ZtProperListIsMutable(mutable_copy));
    EXPECT_TRUE(ZtValueIsEqualTo(mutable_copy, copy));
    // Being mutable plays no part in equality or hashing, so a mutable copy matches its immutable
    // source until it is changed.
    EXPECT_EQ(ZtValueHash(mutable_copy), ZtValueHash(copy));
    ASSERT_TRUE(ZtProperListRemoveElement(mutable_copy, 0));
    EXPECT_EQ(ZtProperListGetLength(copy), 2u);

    // Consuming copies of a list held only by the caller change the list itself.
    ZtProperListRef only = nullptr;
    ASSERT_TRUE(ZtProperListCreateMutable(only));
    ASSERT_TRUE(ZtProperListPushElementOntoBack(only, Number(1)));
    ZtProperListRef same = nullptr;
    // Consumes the caller's reference, so only is not released here. A single reference travels
    // through this call and the next one back, and it is registered once at the end.
    ASSERT_TRUE(ZtProperListCopyAndRelease(only, same));
    EXPECT_EQ(same, only);
    EXPECT_FALSE(ZtProperListIsMutable(same));
    ASSERT_TRUE(ZtProperListMutableCopyAndRelease(same, only));
    EXPECT_EQ(Own(only), same);
    EXPECT_TRUE(ZtProperListIsMutable(only));

    // A shared mutable list given up leaves the other holder's list mutable and intact.
    ZtProperListRef held = ZtRetain(list);
    ZtProperListRef given = nullptr;
    ASSERT_TRUE(ZtProperListCopyAndRelease(held, given));
    Own(given);
    EXPECT_TRUE(ZtProperListIsMutable(list));
    ZtValueRef last = nullptr;
    // The list is 1, the data and 5. Popping the 5 leaves two elements, while the list given away
    // keeps three.
    ASSERT_TRUE(ZtProperListPopBack(list, last));
    ZtValueRelease(last);
    EXPECT_EQ(ZtProperListGetLength(given), 3u);
    EXPECT_EQ(ZtProperListGetLength(list), 2u);

    ZtProperListRef sublist = nullptr;
    ASSERT_TRUE(ZtProperListCopySublist(Immutable({1, 2, 3, 4}), ZtRangeMake(1, 2), sublist));
    EXPECT_EQ(Numbers(Own(sublist)), (std::vector<int32_t>{2, 3}));
    // An offset past the end is no error: it selects nothing and gives the shared empty list.
    ASSERT_TRUE(ZtProperListCopySublist(Immutable({1, 2}), ZtRangeMake(5, 2), sublist));
    EXPECT_EQ(Own(sublist), kZtEmptyProperList);
}

TEST_F(ProperListTest, DescriptionAndDispatch)
{
    ZtStringRef text = nullptr;
    ASSERT_TRUE(ZtStringCreateWithCString("a", text));
    Own(text);
    ZtValueRef values[] = {Number(1), text, kZtTrue};
    ZtProperListRef list = nullptr;
    ASSERT_TRUE(ZtProperListCreate(values, 3, list));
    Own(list);
    // Inside a list a string is described in quotes, while numbers and booleans stand bare.
    EXPECT_EQ(Describe(list), "[1, \"a\", true]");
    EXPECT_EQ(Describe(kZtEmptyProperList), "[]");
    // The expected hash of this list equals its length.
    EXPECT_EQ(ZtValueHash(list), 3u);
    EXPECT_FALSE(ZtValueIsEqualTo(list, Immutable({1})));
    EXPECT_TRUE(ZtValueIsEqualTo(Immutable({1, 2}), Mutable({1, 2})));
}

TEST_F(ProperListTest, ValueArraysHandTheirValuesOver)
{
    ZtValueArray array;
    ASSERT_TRUE(ZtMemoryResizeArray(2, array.values, array.count));
    // The array needs references of its own, because the fixture will release the ones that Number
    // registered.
    array.values[0] = ZtRetain(Number(1));
    array.values[1] = ZtRetain(Number(2));
    ZtProperListRef list = nullptr;
    ASSERT_TRUE(ZtValueArrayTakeAsProperList(array, list));
    // The array is left null and zero after its values are taken, so it can be taken from again,
    // which yields the empty list, or resized and filled anew.
    EXPECT_EQ(array.values, nullptr);
    EXPECT_EQ(array.count, 0u);
    EXPECT_EQ(Numbers(Own(list)), (std::vector<int32_t>{1, 2}));

    ASSERT_TRUE(ZtValueArrayTakeAsProperList(array, list));
    EXPECT_EQ(Own(list), kZtEmptyProperList);

    ASSERT_TRUE(ZtMemoryResizeArray(1, array.values, array.count));
    array.values[0] = ZtRetain(Number(3));
    // Gives back the values as well as the storage, for an array that is never turned into a list.
    ZtValueArrayRelease(array);
    EXPECT_EQ(array.count, 0u);
}

TEST_F(ProperListTest, GrowthAndSharingFailCleanly)
{
    ZtProperListRef list = Mutable({1, 2, 3});
    ZtProperListRef copy = nullptr;
    ASSERT_TRUE(ZtProperListCopy(list, copy));
    Own(copy);
    // Created ahead of the repeated call, so that only the insertion's own allocations are made to
    // fail.
    ZtValueRef values[] = {Number(4), Number(5)};
    uint64_t failures = ZtTestFailEachAllocation([&] {
        if (ZtProperListInsertElements(list, values, 2, 1)) return true;
        // The insertion has to be all or nothing: the next pass starts again from this list, and
        // half an insertion would also spoil the final result.
        EXPECT_EQ(Numbers(list), (std::vector<int32_t>{1, 2, 3}));
        return false;
    });
    // Shows that at least one pass did fail, since without an allocation the checks on failure
    // would never have run.
    EXPECT_GT(failures, 0u);
    EXPECT_EQ(Numbers(list), (std::vector<int32_t>{1, 4, 5, 2, 3}));
    EXPECT_EQ(Numbers(copy), (std::vector<int32_t>{1, 2, 3}));

    failures = ZtTestFailEachAllocation([&] {
        // Each pass makes its own copy so that the removal starts from shared elements, and
        // releases it whether or not the removal worked. If the copy itself fails there is nothing
        // to release.
        ZtProperListRef shared = nullptr;
        if (!ZtProperListCopy(list, shared)) return false;
        bool removed = ZtProperListRemoveElements(list, ZtRangeMake(1, 2));
        if (!removed) {
            EXPECT_EQ(Numbers(list), (std::vector<int32_t>{1, 4, 5, 2, 3}));
        }
        ZtValueRelease(shared);
        return removed;
    });
    EXPECT_GT(failures, 0u);
    EXPECT_EQ(Numbers(list), (std::vector<int32_t>{1, 2, 3}));

    ZtProperListRef shared = nullptr;
    ASSERT_TRUE(ZtProperListCopy(list, shared));
    Own(shared);
    failures = ZtTestFailEachAllocation([&] {
        if (ZtProperListStableSort(list, true, CompareTens, nullptr)) return true;
        // All three numbers have a tens digit of 0 and tie, so even a successful sort keeps this
        // order. What is tested is that a failed one leaves the elements in place.
        EXPECT_EQ(Numbers(list), (std::vector<int32_t>{1, 2, 3}));
        return false;
    });
    EXPECT_GT(failures, 0u);
}

} // namespace
