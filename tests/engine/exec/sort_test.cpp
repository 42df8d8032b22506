// Sorting values and keyed items: keys by type, stability in both directions, the leading-number
// rule and the lowest key, and failing allocations.

#include "engine/exec/sort.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/script_test_doubles.h"
#include "tests/support/test_text.h"

namespace {

// Sorts lists of strings through three routes and compares the resulting order with fixed answers,
// then does the same kind of check for splitting a string at a delimiter string. One case table
// drives both the value-list route and the route that first builds keyed items, so the two must
// agree on keys, direction and stability. The input vector owns the references throughout: sorted
// results repeat those references, and the inputs are released once, at the end. Further tests run
// the same calls with allocations failing, where a call may report failure but must not report
// success with a wrong order.
std::vector<ZtValueRef> Strings(const std::vector<std::string>& texts)
{
    std::vector<ZtValueRef> values;
    for (const std::string& text : texts)
        values.push_back(ZtTestString(text.c_str()));
    return values;
}

// Gives back the references that Strings created and empties the vector, so no released reference
// stays behind in it and a second call would find nothing to release.
void Release(std::vector<ZtValueRef>& values)
{
    for (ZtValueRef value : values)
        ZtValueRelease(value);
    values.clear();
}

// One sort to run by either route. The strings in sorted are those of input in the expected order,
// so a row also fixes where equal keys end up.
struct SortCase
{
    uint32_t type;
    uint32_t direction;
    std::vector<std::string> input;
    std::vector<std::string> sorted;
};

// In the third row the keys are none, 12, -3.5, none and none: the three without a number come
// first in input order, then -3.5, then 12. In the descending row with 1a, 2, 1b, 2.0 and 1c the
// keys are 1, 2, 1, 2 and 1. Reversing an ascending result would give 2.0, 2, 1c, 1b, 1a, so a
// descending sort has to compare the other way round and still leave ties alone. Binary order goes
// by code, which puts B before a.
const SortCase kSortCases[] = {
    {kZtSortTypeNumeric, kZtSortAscending, {"2", "10", "1"}, {"1", "2", "10"}},
    {kZtSortTypeText, kZtSortAscending, {"2", "10", "1"}, {"1", "10", "2"}},
    // The leading number, and keys that do not convert keep their order at the lowest key.
    {kZtSortTypeNumeric,
     kZtSortAscending,
     {"abc", "12abc", "-3.5x", "", "zz"},
     {"abc", "", "zz", "-3.5x", "12abc"}},
    {kZtSortTypeNumeric, kZtSortAscending, {"  7 apples", "3"}, {"3", "  7 apples"}},
    // Equal keys keep their input order both ways.
    {kZtSortTypeNumeric, kZtSortDescending, {"1a", "2", "1b", "2.0", "1c"}, {"2", "2.0", "1a", "1b", "1c"}},
    {kZtSortTypeText, kZtSortDescending, {"b", "A", "a", "B"}, {"b", "B", "A", "a"}},
    {kZtSortTypeText, kZtSortAscending, {"b", "A", "a", "B"}, {"A", "a", "b", "B"}},
    {kZtSortTypeInternational, kZtSortAscending, {"pear", "Apple", "apple"}, {"Apple", "apple", "pear"}},
    {kZtSortTypeBinary, kZtSortAscending, {"b", "ab", "a", "B"}, {"B", "a", "ab", "b"}},
    {kZtSortTypeDateTime, kZtSortDescending, {"5", "x", "7"}, {"7", "5", "x"}},
    // International order follows the collator, not the code units.
    {kZtSortTypeInternational, kZtSortAscending, {"z", "\xE9t\xE9", "ete", "f"}, {"ete", "\xE9t\xE9", "f", "z"}},
    {kZtSortTypeText, kZtSortAscending, {"z", "\xE9t\xE9", "ete", "f"}, {"ete", "f", "z", "\xE9t\xE9"}},
    // Dates in any form by the time they name; what is no date is the lowest key.
    {kZtSortTypeDateTime,
     kZtSortAscending,
     {"1/2/2024", "12/31/2023", "never", "Jan 1, 2024"},
     {"never", "12/31/2023", "Jan 1, 2024", "1/2/2024"}},
};

TEST(SortValueList, KeysByTypeAndStableInBothDirections)
{
    for (const SortCase& c : kSortCases) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.direction << " " << c.input.size());
        ZtExecContext context;
        std::vector<ZtValueRef> values = Strings(c.input);
        // The sort writes into an array supplied by the caller, so it is given its full length
        // before the call.
        std::vector<ZtValueRef> sorted(values.size());
        ASSERT_TRUE(ZtSortValueList(context, values.data(), uint32_t(values.size()), nullptr, c.direction,
                                    c.type, sorted.data()));
        std::vector<std::string> texts;
        // The cast holds because the input values were all made by ZtTestString.
        for (ZtValueRef value : sorted)
            texts.push_back(ZtTestText(static_cast<ZtStringRef>(value)));
        EXPECT_EQ(texts, c.sorted);
        // The sorted vector gets no release of its own, since its entries are counted once,
        // through values.
        Release(values);
    }
}

// Runs the table through the two-step route: a key is made for each value, then the array of key
// and item pairs is sorted. The items are read back afterwards, which shows that an item travels
// with its key.
TEST(SortKeyedItems, KeysByTypeAndStableInBothDirections)
{
    for (const SortCase& c : kSortCases) {
        if (c.type == kZtSortTypeBinary) continue; // keyed binary keys of text fall back to text
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.direction << " " << c.input.size());
        ZtExecContext context;
        std::vector<ZtValueRef> values = Strings(c.input);
        std::vector<ZtSortKeyedItem> items(values.size());
        uint32_t count = 0;
        for (ZtValueRef value : values) {
            // The call advances count when it adds a key, which is why the new entry is found at
            // count - 1 on the next line.
            ASSERT_TRUE(ZtSortAddKeyedItem(context, items.data(), count, c.type, value, nullptr));
            // The value is stored without taking another reference, so values must outlive the
            // items.
            items[count - 1].item = value;
        }
        // The comparison type comes from the same context that made the keys, so that keys and
        // comparison follow the same options.
        ASSERT_TRUE(
            ZtSortKeyedItems(items.data(), count, c.direction, c.type, context.GetStringComparisonType()));
        std::vector<std::string> texts;
        for (uint32_t i = 0; i < count; ++i)
            texts.push_back(ZtTestText(static_cast<ZtStringRef>(items[i].item)));
        EXPECT_EQ(texts, c.sorted);
        // Frees what was made for the keys. The strings themselves are still owned by values and
        // are released separately after this.
        ZtSortFreeKeyedItems(items.data(), count);
        Release(values);
    }
}

// The numeric keys are 10, 9, 2 and 9, so the order is 2b, 9, 9. and 10, with the two nines left
// as they came. The result is compared by reference and not by text, so the list has to hold the
// very values passed in.
TEST(SortItemList, GivesTheValuesInTheirKeyedOrder)
{
    ZtExecContext context;
    std::vector<ZtValueRef> values = Strings({"10", "9", "2b", "9."});
    ZtValueRef* sorted = nullptr;
    uint32_t count = 0;
    ASSERT_TRUE(ZtSortItemList(context, kZtSortAscending, kZtSortTypeNumeric, values.data(),
                               uint32_t(values.size()), nullptr, sorted, count));
    ASSERT_EQ(count, values.size());
    std::vector<ZtValueRef> order(sorted, sorted + count);
    EXPECT_EQ(order, (std::vector<ZtValueRef>{values[2], values[1], values[3], values[0]}));
    // Only the array belongs to the caller. Releasing its elements as well would drop references
    // that values still owns.
    ZtMemoryDeleteArray(sorted);
    ASSERT_TRUE(ZtSortItemList(context, kZtSortAscending, kZtSortTypeText, nullptr, 0, nullptr, sorted, count));
    // Before the second call count was 4, so a zero here shows that an empty input writes both
    // outputs and does not just return early.
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(sorted, nullptr);
    Release(values);
}

TEST(SortValueList, FailsCleanlyWhenMemoryRunsOut)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP() << "needs failing allocations";
    // Errors left by earlier tests would otherwise mix with those that the failing allocations
    // cause. The list is cleared, and an error still pending is caught and released.
    ZtExecErrors.Clear();
    ZtErrorRef stale = nullptr;
    if (ZtErrorCatch(stale)) ZtValueRelease(stale);
    // Long keys: their copies cannot come from any small-block reuse.
    std::string tail(300, 'x');
    std::vector<std::string> texts = {"b" + tail, "C" + tail, "a" + tail, "10" + tail, "9" + tail};
    // Numeric keys are number records, which the value library recycles: more keys than its pool
    // holds (32) make some come from the allocator whatever earlier work left in the pool.
    for (int i = 0; i < 36; ++i)
        texts.push_back(std::to_string(i * 7 % 36) + tail);
    // There are 41 values: the five above and 36 more whose leading numbers are 0 to 35, once each
    // because 7 and 36 share no factor. They start 0, 7, 14, 21, 28, 35, 6, so the input is far
    // from sorted.
    std::vector<ZtValueRef> values = Strings(texts);
    std::vector<ZtValueRef> sorted(values.size());
    for (uint32_t type : {kZtSortTypeText, kZtSortTypeNumeric, kZtSortTypeBinary, kZtSortTypeInternational}) {
        // Numeric keys of the value list are plain doubles: nothing there allocates.
        if (type != kZtSortTypeNumeric)
            ZtTestFailEachAllocation([&]() {
                // A context made inside the lambda keeps the status and errors of one run away
                // from the next.
                ZtExecContext context;
                context.SetStringComparisonType(kZtStringOptionCompareCaseless);
                return ZtSortValueList(context, values.data(), uint32_t(values.size()), nullptr,
                                       kZtSortAscending, type, sorted.data());
            });
        ZtTestFailEachAllocation([&]() {
            ZtExecContext context;
            std::vector<ZtSortKeyedItem> items(values.size());
            uint32_t count = 0;
            bool ok = true;
            // The && stops adding after the first failure, so count covers just the entries that
            // were completed.
            for (ZtValueRef value : values)
                ok = ok && ZtSortAddKeyedItem(context, items.data(), count, type, value, nullptr);
            ok = ok &&
                 ZtSortKeyedItems(items.data(), count, kZtSortAscending, type, kZtStringOptionCompareExact);
            // Runs after a failure too, because the keys added before it still have to be freed.
            ZtSortFreeKeyedItems(items.data(), count);
            return ok;
        });
        ZtTestFailEachAllocation([&]() {
            ZtExecContext context;
            ZtValueRef* sorted_items = nullptr;
            uint32_t count = 0;
            // After a failed call there is no array to delete, so the lambda returns before the
            // delete.
            if (!ZtSortItemList(context, kZtSortDescending, type, values.data(), uint32_t(values.size()), nullptr,
                                sorted_items, count))
                return false;
            ZtMemoryDeleteArray(sorted_items);
            return true;
        });
    }
    Release(values);
}

// Takes the order from a run with enough memory, then requires that order from any run that
// reports success. A sort that lost a key and carried on with a lowest or raw key would return
// true with a different order and be caught here.
TEST(SortValueList, RunningOutOfMemoryIsNeverASortedAnswer)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP() << "needs failing allocations";
    // Long keys, so that every key that is converted or folded needs its own allocation.
    std::string tail(300, 'x');
    // The b and B texts are equal without regard to case. Under the text type a descending sort
    // must keep b first, while a key left unfolded would separate them.
    std::vector<std::string> texts = {"b" + tail,  "C" + tail, "a" + tail,
                                      "10" + tail, "9" + tail, "B" + tail};
    std::vector<ZtValueRef> values = Strings(texts);
    uint32_t count = uint32_t(values.size());
    for (uint32_t type : {kZtSortTypeText, kZtSortTypeBinary, kZtSortTypeInternational}) {
        SCOPED_TRACE(type);
        std::vector<ZtValueRef> expected(count), sorted(count);
        ZtExecContext reference;
        reference.SetStringComparisonType(kZtStringOptionCompareCaseless);
        ASSERT_TRUE(ZtSortValueList(reference, values.data(), count, nullptr, kZtSortDescending, type,
                                    expected.data()));
        ZtTestFailEachAllocation([&]() {
            ZtExecContext context;
            context.SetStringComparisonType(kZtStringOptionCompareCaseless);
            if (!ZtSortValueList(context, values.data(), count, nullptr, kZtSortDescending, type,
                                 sorted.data()))
                return false;
            // Reached only when the call claims success; a reported failure is an acceptable
            // outcome and has returned already.
            EXPECT_EQ(sorted, expected);
            return true;
        });
        std::vector<ZtValueRef> expected_items;
        // Declared outside the lambda and shared with it by reference. It is deleted after each
        // successful call, so the next one can overwrite it.
        ZtValueRef* items = nullptr;
        uint32_t made = 0;
        ASSERT_TRUE(
            ZtSortItemList(reference, kZtSortDescending, type, values.data(), count, nullptr, items, made));
        // The references are copied out before the array goes, since the runs below need them for
        // comparison.
        expected_items.assign(items, items + made);
        ZtMemoryDeleteArray(items);
        ZtTestFailEachAllocation([&]() {
            ZtExecContext context;
            context.SetStringComparisonType(kZtStringOptionCompareCaseless);
            if (!ZtSortItemList(context, kZtSortDescending, type, values.data(), count, nullptr, items, made))
                return false;
            EXPECT_EQ(std::vector<ZtValueRef>(items, items + made), expected_items);
            ZtMemoryDeleteArray(items);
            return true;
        });
    }
    Release(values);
}

} // namespace

namespace {

// A text, the delimiter to split it at, and the pieces expected in order.
struct SplitCase
{
    const char* text;
    const char* delimiter;
    std::vector<std::string> pieces;
};

// The text ",a,,b," holds four commas and so gives five pieces, three of them empty. In "aaa" the
// delimiter "aa" matches at 0 and the search resumes at 2, which leaves an empty piece and "a". A
// text without the delimiter, the empty text included, is returned as a single piece.
const SplitCase kSplitCases[] = {
    {"b,a,c", ",", {"b", "a", "c"}},
    // k occurrences give k + 1 pieces, empty ones included at either end and between.
    {",a,,b,", ",", {"", "a", "", "b", ""}},
    {"", ",", {""}},
    {"abc", ",", {"abc"}},
    // A delimiter string is matched exactly, left to right, without overlaps.
    {"oneXYtwoxyXY", "XY", {"one", "twoxy", ""}},
    {"aaa", "aa", {"", "a"}},
};

} // namespace

// The caller receives both an array and a reference to each string in it. The pieces are released
// one by one before the array itself is deleted.
TEST(StringSplitByString, GivesEveryPieceBetweenTheDelimiters)
{
    for (const SplitCase& c : kSplitCases) {
        ZtStringRef text = ZtTestString(c.text);
        ZtStringRef delimiter = ZtTestString(c.delimiter);
        ZtStringRef* pieces = nullptr;
        uint32_t count = 0;
        ASSERT_TRUE(ZtStringSplitByString(text, delimiter, pieces, count)) << c.text;
        std::vector<std::string> got;
        for (uint32_t i = 0; i < count; ++i) {
            got.push_back(ZtTestText(pieces[i]));
            ZtValueRelease(pieces[i]);
        }
        ZtMemoryDeleteArray(pieces);
        EXPECT_EQ(got, c.pieces) << c.text << " split at " << c.delimiter;
        ZtValueRelease(text);
        ZtValueRelease(delimiter);
    }
}

TEST(StringSplitByString, FailsCleanlyWhenMemoryRunsOut)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP() << "needs failing allocations";
    // More pieces than the first block holds, so the array grows as well.
    std::string long_text;
    for (int i = 0; i < 70; ++i)
        long_text += std::string(40, char('a' + i % 26)) + "\n";
    ZtStringRef text = ZtTestString(long_text.c_str());
    ZtStringRef delimiter = ZtTestString("\n");
    // The lambda gives back all it received on success, so it can be repeated while text and
    // delimiter stay alive outside it.
    ZtTestFailEachAllocation([&]() {
        ZtStringRef* pieces = nullptr;
        uint32_t count = 0;
        if (!ZtStringSplitByString(text, delimiter, pieces, count)) return false;
        for (uint32_t i = 0; i < count; ++i)
            ZtValueRelease(pieces[i]);
        ZtMemoryDeleteArray(pieces);
        // Each of the 70 lines ends with the delimiter, so an empty piece follows the last one and
        // makes 71.
        EXPECT_EQ(count, 71u);
        return true;
    });
    ZtValueRelease(text);
    ZtValueRelease(delimiter);
}
