// The standard library's list and array operations, sorting and type tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/library/standard_library.h"
#include "tests/support/test_text.h"

namespace {

// Calls the standard library's list, sort, array and type functions directly and checks their
// results as short texts. Most tests build lists with MakeList and read them back with Describe,
// while CaughtMessage takes the pending error, since the functions report failure that way and not
// by a return value. Editing functions take the collection by reference and may replace it, so the
// variable passed in must own a reference. On the failures checked here by pointer, the variable
// still holds the same list.
std::string CaughtMessage()
{
    ZtErrorRef error = nullptr;
    if (!ZtErrorCatch(error)) return "";
    std::string message = ZtTestText(ZtErrorGetMessage(error));
    ZtValueRelease(error);
    return message;
}

// A list of one-letter strings or small integers, written as "a b c" or "1 2 3".
ZtProperListRef MakeList(const std::string& spec)
{
    std::vector<ZtValueRef> values;
    // The step of 2 skips the space after each element, so an element is exactly one character. "1
    // a" reads offsets 0 and 2 and gives the number 1 and the string "a".
    for (size_t i = 0; i < spec.size(); i += 2) {
        ZtValueRef value = nullptr;
        if (spec[i] >= '0' && spec[i] <= '9') {
            ZtNumberRef number = nullptr;
            ZtNumberCreateWithInteger(spec[i] - '0', number);
            value = number;
        } else {
            ZtStringRef string = nullptr;
            // The length of 1 is given explicitly, as the character sits inside a longer text.
            ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(&spec[i]), 1, string);
            value = string;
        }
        values.push_back(value);
    }
    ZtProperListRef list = nullptr;
    ZtProperListCreate(values.data(), uint32_t(values.size()), list);
    // The list keeps its own references; the caller releases the list alone.
    for (ZtValueRef value : values)
        ZtValueRelease(value);
    return list;
}

// Writes a list back in the form MakeList reads. An element that is neither number nor string
// shows as "?", so a wrong type fails the comparison.
std::string Describe(ZtProperListRef list)
{
    std::string text;
    for (uint32_t i = 0; i < ZtProperListGetLength(list); ++i) {
        ZtValueRef element = ZtProperListFetchElementAtIndex(list, i);
        if (!text.empty()) text += " ";
        if (ZtValueGetTypeCode(element) == kZtValueTypeCodeNumber)
            text += std::to_string(ZtNumberFetchAsInteger(static_cast<ZtNumberRef>(element)));
        else if (ZtValueGetTypeCode(element) == kZtValueTypeCodeString)
            text += ZtTestText(static_cast<ZtStringRef>(element));
        else
            text += "?";
    }
    return text;
}

TEST(CollectionBindings, ListStoresAndInserts)
{
    ZtStringRef x = nullptr;
    ZtStringCreateWithCString("x", x);
    struct Case
    {
        const char* name;
        // The edits are lambdas without captures, which convert to plain function pointers, so the
        // string to store is passed in as an argument.
        void (*edit)(ZtStringRef, ZtProperListRef&);
        const char* result;
    };
    // Positions count from 1. After 0 means the front, and before 5 means the end of a list of
    // four. Storing into the range 2-3 replaces both "b" and "c" with one element, giving "a x d".
    const Case cases[] = {
        {"range 2-3", [](ZtStringRef v, ZtProperListRef& l) { ZtListStoreElementRangeOf(v, 2, 3, l); },
         "a x d"},
        {"after 0", [](ZtStringRef v, ZtProperListRef& l) { ZtListStoreAfterElementOf(v, 0, l); },
         "x a b c d"},
        {"before 5", [](ZtStringRef v, ZtProperListRef& l) { ZtListStoreBeforeElementOf(v, 5, l); },
         "a b c d x"},
        {"front", [](ZtStringRef v, ZtProperListRef& l) { ZtListExecPushSingleElementOnto(v, true, l); },
         "x a b c d"},
        {"last", [](ZtStringRef v, ZtProperListRef& l) { ZtListStoreLastElementOf(v, l); }, "a b c x"},
        {"delete 2", [](ZtStringRef, ZtProperListRef& l) { ZtListExecDeleteElementOf(2, l); }, "a c d"},
        {"splice",
         [](ZtStringRef, ZtProperListRef& l) {
             ZtProperListRef two = MakeList("y z");
             // A negative index counts from the end, so -2 in "a b c d" is "c", whose place is
             // taken by both "y" and "z".
             ZtListSpliceIntoElementOf(two, -2, l);
             ZtValueRelease(two);
         },
         "a b y z d"},
    };
    for (const Case& c : cases) {
        ZtProperListRef list = MakeList("a b c d");
        // The second reference keeps the original list alive after the edit has replaced the first
        // one, so it can be inspected.
        ZtProperListRef shared = ZtRetain(list);
        c.edit(x, list);
        EXPECT_EQ(CaughtMessage(), "") << c.name;
        EXPECT_EQ(Describe(list), c.result) << c.name;
        EXPECT_EQ(Describe(shared), "a b c d") << c.name << ": the old value is never changed in place";
        ZtValueRelease(list);
        ZtValueRelease(shared);
    }
    ZtProperListRef list = MakeList("a b");
    // This is a copy of the pointer and not a reference of its own. It serves to show that the
    // failed store, after element 3 of a list of two, did not replace the list.
    ZtProperListRef before = list;
    ZtListStoreAfterElementOf(x, 3, list);
    EXPECT_EQ(CaughtMessage(), "chunk index out of range");
    EXPECT_EQ(list, before);
    ZtValueRelease(list);
    ZtValueRelease(x);
}

TEST(CollectionBindings, PushAndPop)
{
    // The shared empty list is retained because the variable passed to a pop must own what it
    // holds.
    ZtProperListRef list = ZtRetain(kZtEmptyProperList);
    ZtValueRef popped = nullptr;
    ZtListExecPopElement(false, list, popped);
    EXPECT_EQ(CaughtMessage(), "pop from empty list");
    EXPECT_EQ(ZtProperListGetLength(list), 0u);
    ZtValueRelease(list);

    list = MakeList("1 2");
    ZtNumberRef nine = nullptr;
    ZtNumberCreateWithInteger(9, nine);
    ZtListExecPushSingleElementOnto(nine, true, list);
    EXPECT_EQ(Describe(list), "9 1 2");
    // False pops from the back and true, in the push above, adds at the front: "1 2" becomes "9 1
    // 2", then 2 comes off the end and leaves "9 1".
    ZtListExecPopElement(false, list, popped);
    EXPECT_EQ(ZtNumberFetchAsInteger(static_cast<ZtNumberRef>(popped)), 2);
    EXPECT_EQ(Describe(list), "9 1");
    ZtValueRelease(popped);
    ZtValueRelease(nine);
    ZtValueRelease(list);
}

TEST(CollectionBindings, IndexSearchesAnswerPositionsInTheWholeList)
{
    ZtProperListRef list = MakeList("a b c b");
    ZtProperListRef b = MakeList("b");
    // The element is borrowed from b, so b is kept until the searches are done.
    ZtValueRef element = ZtProperListFetchElementAtIndex(b, 0);
    uint32_t index = 0;
    // True asks for the last match, so of the matches at 2 and 4 the answer is 4.
    ZtListEvalIndexOfElement(true, element, list, index);
    EXPECT_EQ(index, 4u);
    // The search starts at position 3, yet the answer is 4, counted from the start of the whole
    // list and not from where the search began.
    ZtListEvalIndexOfElementAfter(false, element, 2, list, index);
    EXPECT_EQ(index, 4u);
    ZtListEvalIndexOfElementBefore(false, element, 4, list, index);
    EXPECT_EQ(index, 2u);
    // Even with false, a search before a position takes the match nearest its end: over the whole
    // list that is 4 and not 2.
    ZtListEvalIndexOfElementBefore(false, element, 0, list, index);
    EXPECT_EQ(index, 4u) << "index 0 searches the whole list";
    ZtProperListRef cb = MakeList("c b");
    // Behind position 1 lies "b c b", where "c b" begins second; in the whole list that is
    // position 3.
    ZtListEvalOffsetOfListAfter(false, cb, 1, list, index);
    EXPECT_EQ(index, 3u);
    ZtValueRelease(cb);
    ZtValueRelease(b);
    ZtValueRelease(list);
}

TEST(CollectionBindings, Sorting)
{
    ZtProperListRef list = MakeList("2 1 2");
    ZtSortExecSortListAscendingNumeric(list);
    EXPECT_EQ(Describe(list), "1 2 2");
    ZtSortExecSortListDescending(list);
    EXPECT_EQ(Describe(list), "2 2 1");
    ZtValueRelease(list);

    list = MakeList("1 a");
    ZtProperListRef before = list;
    // Sorting without a named comparison needs elements of one type. A number beside a string is
    // refused and the list is left as it was.
    ZtSortExecSortList(list, false);
    EXPECT_EQ(CaughtMessage(), "list elements are not all of the same type");
    EXPECT_EQ(list, before);
    ZtSortExecSortListNumeric(list, false);
    EXPECT_EQ(CaughtMessage(), "list contains non-numeric element");
    ZtValueRelease(list);

    // Two arrays do share a type, so they pass that check and fail on the next one: arrays have no
    // order of their own.
    ZtValueRef arrays[] = {kZtEmptyArray, kZtEmptyArray};
    ZtProperListCreate(arrays, 2, list);
    ZtSortExecSortList(list, false);
    EXPECT_EQ(CaughtMessage(), "list type does not have default comparison operator");
    ZtValueRelease(list);

    list = MakeList("c a b");
    ZtSortExecSortListDescendingText(list);
    EXPECT_EQ(Describe(list), "c b a");
    ZtValueRelease(list);
}

TEST(CollectionBindings, ArraysByCaselessKey)
{
    ZtArrayRef array = ZtRetain(kZtEmptyArray);
    ZtStringRef key = nullptr;
    // Two spellings of one key: the value is stored under "Key" and then fetched, looked up and
    // deleted with "key".
    ZtStringCreateWithCString("Key", key);
    ZtStringRef lower = nullptr;
    ZtStringCreateWithCString("key", lower);
    ZtValueRef value = nullptr;
    ZtArrayFetchElementOfCaseless(array, key, value);
    EXPECT_EQ(CaughtMessage(), "array key does not exist");
    ZtArrayDeleteElementOfCaseless(array, key);
    EXPECT_EQ(CaughtMessage(), "") << "deleting a missing key is no error";

    ZtArrayStoreElementOfCaseless(kZtTrue, array, key);
    ZtArrayFetchElementOfCaseless(array, lower, value);
    EXPECT_EQ(value, kZtTrue);
    // A fetched array value belongs to the caller, unlike an element fetched from a list by index.
    ZtValueRelease(value);
    bool among = false;
    ZtArrayEvalIsAmongTheKeysOfCaseless(lower, false, array, among);
    EXPECT_TRUE(among);
    ZtProperListRef keys = nullptr;
    ZtArrayEvalKeysOf(array, keys);
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(ZtProperListGetLength(keys), 1u);
    ZtValueRelease(keys);
    ZtArrayDeleteElementOfCaseless(array, lower);
    // The count starts at 9 so that the 0 must come from the call. It also shows that deleting by
    // the other spelling removed the entry.
    uint32_t count = 9;
    ZtArrayEvalNumberOfElementsIn(array, count);
    EXPECT_EQ(count, 0u);
    ZtValueRelease(array);
    ZtValueRelease(key);
    ZtValueRelease(lower);
}

TEST(CollectionBindings, Emptiness)
{
    ZtNumberRef zero = nullptr;
    ZtNumberCreateWithInteger(0, zero);
    struct Case
    {
        ZtValueRef value;
        bool empty;
    };
    // Emptiness belongs to strings, names, data, arrays and lists of no length. Zero, false and
    // null are values that are not empty.
    const Case cases[] = {
        {kZtEmptyString, true}, {kZtEmptyArray, true}, {kZtEmptyProperList, true}, {kZtEmptyName, true},
        {kZtEmptyData, true},   {zero, false},         {kZtFalse, false},          {kZtNull, false},
    };
    for (const Case& c : cases) {
        // Starts at the wrong answer, so the function has to write its result.
        bool empty = !c.empty;
        ZtTypeEvalIsEmpty(c.value, empty);
        EXPECT_EQ(empty, c.empty) << ZtValueGetTypeCode(c.value);
    }
    bool defined = true;
    // Null is not empty, yet it is not defined either; zero is defined.
    ZtTypeEvalIsDefined(kZtNull, defined);
    EXPECT_FALSE(defined);
    ZtTypeEvalIsDefined(zero, defined);
    EXPECT_TRUE(defined);
    ZtValueRelease(zero);
}

} // namespace
