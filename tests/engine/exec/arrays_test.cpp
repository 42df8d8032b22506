// Splitting and combining in every form, union and intersection, both encodings, extents, transpose
// and matrix multiplication with their shapes, the type and membership tests.

#include "engine/exec/arrays.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/script_test_doubles.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Builds a mutable array of strings from the pairs, and the caller must release it. Keys are
// stored exactly as spelled, so "1,1" and "01,1" become two elements, which the matrix cases rely
// on. The checks are EXPECT ones because ASSERT macros need a function that returns void.
ZtArrayRef Array(const Pairs& entries)
{
    ZtArrayRef array = nullptr;
    EXPECT_TRUE(ZtArrayCreateMutable(array));
    for (const auto& [key, value] : entries) {
        ZtStringRef text = ZtTestString(value.c_str()), key_text = ZtTestString(key.c_str());
        ZtNameRef name = nullptr;
        EXPECT_TRUE(ZtNameCreate(key_text, name));
        EXPECT_TRUE(ZtArrayStoreValue(array, true, name, text));
        ZtValueRelease(name);
        ZtValueRelease(key_text);
        ZtValueRelease(text);
    }
    return array;
}

// The entries as "key=value" lines sorted by key, nested arrays in braces.
std::string Dump(ZtExecContext& context, ZtValueRef value)
{
    // A null or non-array value goes straight to its text, so a test can compare the result of an
    // operation whose target was plain text in the same way as an array.
    if (value == nullptr || ZtValueGetTypeCode(value) != kZtValueTypeCodeArray)
        return ZtTestValueText(context, value);
    std::vector<std::string> lines;
    uint32_t cursor = 0;
    ZtNameRef key;
    ZtValueRef element;
    while (ZtArrayIterate(static_cast<ZtArrayRef>(value), cursor, key, element)) {
        std::string line = ZtTestUtf8(ZtNameGetString(key));
        line += '=';
        // Nesting recurses with the same sorting, so {"n": {"x": "1"}} comes out as "n={x=1}".
        if (ZtValueGetTypeCode(element) == kZtValueTypeCodeArray) {
            line += '{';
            line += Dump(context, element);
            line += '}';
        } else {
            line += ZtTestValueText(context, element);
        }
        lines.push_back(line);
    }
    // Iteration order is not something the expected strings may depend on. Whole lines are
    // compared, by byte: "10=a" comes before "1=b" because '0' sorts below '=', and "A=" comes
    // before "a=".
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty()) text += ';';
        text += line;
    }
    return text;
}

// Reads the number that the error text starts with and empties the list, so the next check sees
// only errors raised after this one. An empty list gives 0. The text must begin with digits, since
// std::stoul throws otherwise.
uint32_t TakeFirstErrorCode()
{
    std::string text = ZtTestErrorText(ZtExecErrors);
    ZtExecErrors.Clear();
    return text.empty() ? 0 : uint32_t(std::stoul(text));
}

TEST(ArraysSplitCombine, ByDelimitersAndAsSets)
{
    struct Case
    {
        const char* text;
        const char* delimiter;
        const char* key_delimiter; // null: none
        const char* split;
        // Differs from the input where the keys were out of order: "k2=v2;k1=v1" comes back as
        // "k1=v1;k2=v2", because combining goes by sorted key and not by the order of splitting.
        const char* combined;
    };
    const Case kCases[] = {
        {"a,b,c", ",", nullptr, "1=a;2=b;3=c", "a,b,c"},
        {"k2=v2;k1=v1", ";", "=", "k1=v1;k2=v2", "k1=v1;k2=v2"},
        {"x", ",", nullptr, "1=x", "x"},
        {"", ",", nullptr, "", ""},
    };
    for (const Case& c : kCases) {
        ZtExecContext context;
        ZtStringRef text = ZtTestString(c.text), delimiter = ZtTestString(c.delimiter);
        ZtStringRef key_delimiter = c.key_delimiter != nullptr ? ZtTestString(c.key_delimiter) : nullptr;
        ZtArrayRef array = nullptr;
        // Without a key delimiter the pieces are numbered from 1. With one, each piece is cut
        // again, so "k2=v2" becomes the key k2 with the value v2. Empty text must still give an
        // array, one with no elements, and not null.
        ZtArraysExecSplit(context, text, delimiter, key_delimiter, array);
        ASSERT_NE(array, nullptr) << c.text;
        EXPECT_EQ(Dump(context, array), c.split) << c.text;
        ZtStringRef combined = nullptr;
        ZtArraysExecCombine(context, array, delimiter, key_delimiter, combined);
        ASSERT_NE(combined, nullptr);
        EXPECT_EQ(ZtTestUtf8(combined), c.combined) << c.text;
        // The key delimiter is null in three of the four cases, so this loop relies on
        // ZtValueRelease accepting null.
        for (ZtValueRef value : {ZtValueRef(text), ZtValueRef(delimiter), ZtValueRef(key_delimiter),
                                 ZtValueRef(array), ZtValueRef(combined)})
            ZtValueRelease(value);
    }

    // Keys sort as text: 1, 10, 2.
    ZtExecContext context;
    ZtArrayRef numbered = Array({{"1", "one"}, {"2", "two"}, {"10", "ten"}});
    ZtStringRef comma = ZtTestString(","), combined = nullptr, by_row = nullptr, keys = nullptr;
    ZtArraysExecCombine(context, numbered, comma, nullptr, combined);
    ZtArraysExecCombineByRow(context, numbered, by_row);
    ZtArraysEvalKeys(context, numbered, keys);
    EXPECT_EQ(ZtTestUtf8(combined), "one,ten,two");
    EXPECT_EQ(ZtTestUtf8(by_row), "one\nten\ntwo");
    // The keys come in the array's own order, one per line.
    std::string key_lines = ZtTestUtf8(keys);
    // Four digits for the keys 1, 2 and 10 plus two line breaks between them: there is no break
    // after the last key.
    EXPECT_EQ(key_lines.size(), 6u);
    // The break after "1" keeps this search from being satisfied by the key 10. One is appended to
    // the text so that the key is also found when it comes last.
    for (const char* key : {"1\n", "2", "10"})
        EXPECT_NE((key_lines + "\n").find(key), std::string::npos) << key_lines;

    // As a set: the elements become keys, true each; caseless options fold them.
    ZtStringRef elements = ZtTestString("a,b,A,a"), joined = nullptr;
    ZtArrayRef set = nullptr, folded = nullptr;
    context.SetStringComparisonType(kZtStringOptionCompareExact);
    // Under exact comparison the second "a" falls together with the first while "A" stays a key of
    // its own, so four pieces give three elements.
    ZtArraysExecSplitAsSet(context, elements, comma, set);
    EXPECT_EQ(Dump(context, set), "A=true;a=true;b=true");
    context.SetStringComparisonType(kZtStringOptionCompareCaseless);
    ZtArraysExecSplitAsSet(context, elements, comma, folded);
    EXPECT_EQ(ZtArrayGetCount(folded), 2u);
    ZtArraysExecCombineAsSet(context, folded, comma, joined);
    // Combining as a set joins the keys, not the "true" values: two one-letter keys and a comma
    // make 3 characters. Only the length is checked, so the test does not fix which spelling of
    // the folded "a" and "A" is kept.
    EXPECT_EQ(ZtTestUtf8(joined).size(), 3u);
    for (ZtValueRef value :
         {ZtValueRef(numbered), ZtValueRef(comma), ZtValueRef(combined), ZtValueRef(by_row), ZtValueRef(keys),
          ZtValueRef(elements), ZtValueRef(joined), ZtValueRef(set), ZtValueRef(folded)})
        ZtValueRelease(value);
}

TEST(ArraysColumns, SplitFillsShortRowsAndCombineReversesIt)
{
    ZtExecContext context;
    // Three rows of two, one and three cells. The final line break ends the third row and does not
    // start a fourth.
    ZtStringRef text = ZtTestString("a\tb\nc\nd\te\tf\n");
    ZtArrayRef columns = nullptr;
    ZtArraysExecSplitByColumn(context, text, columns);
    ASSERT_NE(columns, nullptr);
    // There are as many columns as the longest row has cells, and missing cells are empty lines.
    // Column 2 is "b", nothing, "e", and column 3 is empty until "f", so line N of each column
    // belongs to row N.
    EXPECT_EQ(Dump(context, columns), "1=a\nc\nd;2=b\n\ne;3=\n\nf");
    ZtStringRef rows = nullptr;
    ZtArraysExecCombineByColumn(context, columns, rows);
    // The filled cells stay when the rows are rebuilt, so the short rows come back padded: "c"
    // returns as "c" with two tabs. The line break that ended the input does not return.
    EXPECT_EQ(ZtTestUtf8(rows), "a\tb\t\nc\t\t\nd\te\tf");

    struct Case
    {
        Pairs columns;
        const char* rows;
    };
    // In the first row column 2 has two lines and column 3 only one, so the second output row is
    // "y", a tab and an empty cell.
    const Case kCases[] = {
        // Consecutive from 2 is fine; a gap, a key below 1 or a key that is no number gives empty.
        {{{"2", "x\ny"}, {"3", "z"}}, "x\tz\ny\t"},
        {{{"1", "x"}, {"3", "z"}}, ""},
        {{{"0", "x"}, {"1", "z"}}, ""},
        {{{"1", "x"}, {"a", "z"}}, ""},
        {{{"1", ""}}, ""},
    };
    for (const Case& c : kCases) {
        ZtArrayRef array = Array(c.columns);
        ZtStringRef result = nullptr;
        ZtArraysExecCombineByColumn(context, array, result);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(ZtTestUtf8(result), c.rows);
        // Keys that do not form a run give an empty string but no script error, so the status
        // stays at 1.
        EXPECT_EQ(context.GetStatus(), 1u);
        ZtValueRelease(array);
        ZtValueRelease(result);
    }
    // A custom column delimiter splits there, and the row delimiter is found under the options.
    ZtStringRef semicolon = ZtTestString(";"), marker = ZtTestString("ROW"),
                marked = ZtTestString("a;browc;d");
    // The text "a;browc;d" has rows "a;b" and "c;d". "row" matches the delimiter "ROW" because
    // this context compares without case, and the cells of a column are then joined with the
    // delimiter as it was set, giving "aROWc".
    context.SetColumnDelimiter(semicolon);
    context.SetRowDelimiter(marker);
    ZtArrayRef split = nullptr;
    ZtArraysExecSplitByColumn(context, marked, split);
    EXPECT_EQ(Dump(context, split), "1=aROWc;2=bROWd");
    for (ZtValueRef value : {ZtValueRef(text), ZtValueRef(columns), ZtValueRef(rows), ZtValueRef(semicolon),
                             ZtValueRef(marker), ZtValueRef(marked), ZtValueRef(split)})
        ZtValueRelease(value);
}

TEST(ArraysSets, UnionAndIntersectFlatAndRecursive)
{
    ZtExecContext context;
    // Both nested arrays hold x with different values, and only the source has y. That shows which
    // side wins a clash, and whether an operation goes into nested arrays or takes them whole.
    ZtArrayRef inner_target = Array({{"x", "1"}}), inner_source = Array({{"x", "9"}, {"y", "2"}});
    ZtArrayRef target = Array({{"a", "1"}, {"b", "2"}}), source = Array({{"b", "20"}, {"c", "3"}});
    ASSERT_TRUE(ZtArrayStoreValue(target, true, ZtNAME("n"), inner_target));
    ASSERT_TRUE(ZtArrayStoreValue(source, true, ZtNAME("n"), inner_source));
    ZtStringRef text = ZtTestString("text");
    using Operation = void (*)(ZtExecContext&, ZtValueRef, ZtValueRef, ZtValueRef&);
    struct Case
    {
        const char* name;
        // The four operations share this signature, so a row of the table can name the function it
        // runs.
        Operation operation;
        ZtValueRef target, source;
        const char* result;
    };
    // On a shared key the target's element wins: b stays 2, not 20. A plain union therefore keeps
    // the target's n whole, while the recursive one adds y inside it. An operand that is text
    // counts as having no elements when it is the source: the union is the target and the
    // intersection is empty. When the text is the target, the union gives the source, but the
    // intersection leaves the text as it is.
    const Case kCases[] = {
        {"union", ZtArraysExecUnion, target, source, "a=1;b=2;c=3;n={x=1}"},
        {"recursive union", ZtArraysExecUnionRecursive, target, source, "a=1;b=2;c=3;n={x=1;y=2}"},
        {"intersect", ZtArraysExecIntersect, target, source, "b=2;n={x=1}"},
        {"recursive intersect", ZtArraysExecIntersectRecursive, target, source, "b=2;n={x=1}"},
        {"union with text", ZtArraysExecUnion, target, text, "a=1;b=2;n={x=1}"},
        {"text with union", ZtArraysExecUnion, text, source, "b=20;c=3;n={x=9;y=2}"},
        {"intersect with text", ZtArraysExecIntersect, target, text, ""},
        {"text intersected", ZtArraysExecIntersect, text, source, "text"},
        {"empty array intersected", ZtArraysExecIntersect, kZtEmptyArray, source, ""},
    };
    for (const Case& c : kCases) {
        ZtValueRef result = nullptr;
        c.operation(context, c.target, c.source, result);
        ASSERT_NE(result, nullptr) << c.name;
        // The target and source arrays are shared by the rows, so an operation that changed an
        // operand in place would also spoil the rows after it.
        EXPECT_EQ(Dump(context, result), c.result) << c.name;
        ZtValueRelease(result);
    }
    // The operands are left as they were.
    EXPECT_EQ(Dump(context, target), "a=1;b=2;n={x=1}");
    // A nested array of the source replaces a target value that is not one.
    ZtArrayRef plain = Array({{"n", "flat"}});
    ZtValueRef merged = nullptr;
    // The target's "flat" gives way here, although the target wins a clash in the table above:
    // only when both values are arrays is there something to merge.
    ZtArraysExecUnionRecursive(context, plain, source, merged);
    EXPECT_EQ(Dump(context, merged), "b=20;c=3;n={x=9;y=2}");
    for (ZtValueRef value : {ZtValueRef(inner_target), ZtValueRef(inner_source), ZtValueRef(target),
                             ZtValueRef(source), ZtValueRef(text), ZtValueRef(plain), merged})
        ZtValueRelease(value);
}

TEST(ArraysEncoding, BothFormsRoundTripAndBadInputFails)
{
    ZtExecErrors.Clear();
    ZtExecContext context;
    ZtArrayRef inner = Array({{"deep", "down"}}), array = Array({{"a", "1"}, {"b", "two"}});
    ASSERT_TRUE(ZtArrayStoreValue(array, true, ZtNAME("n"), inner));
    struct Case
    {
        const char* version; // null: none
        // Tells the two encodings apart, so a wrong choice of form is noticed even though decoding
        // would accept either.
        uint8_t first_byte;
    };
    // No version gives the same form as 7.0 and 8.0. The switch lies between 6.9.9 and 7.0, and
    // 2.4 is the lowest version tried that still encodes.
    const Case kCases[] = {{nullptr, 6}, {"7.0", 6}, {"8.0", 6}, {"2.4", 5}, {"5.5.5", 5}, {"6.9.9", 5}};
    for (const Case& c : kCases) {
        ZtStringRef version = c.version != nullptr ? ZtTestString(c.version) : nullptr;
        ZtDataRef data = nullptr;
        ZtArraysEvalArrayEncode(context, array, version, data);
        ASSERT_NE(data, nullptr) << (c.version ? c.version : "none");
        EXPECT_EQ(ZtDataGetBytePtr(data)[0], c.first_byte);
        ZtArrayRef decoded = nullptr;
        ZtArraysEvalArrayDecode(context, data, decoded);
        ASSERT_NE(decoded, nullptr);
        // Decoding is given no version, so it must recognise the form from the data. The nested
        // array has to survive in both.
        EXPECT_EQ(Dump(context, decoded), "a=1;b=two;n={deep=down}");
        ZtValueRelease(version);
        ZtValueRelease(data);
        ZtValueRelease(decoded);
    }
    EXPECT_EQ(TakeFirstErrorCode(), 0u);
    // 8.1 and 2.3 lie just outside the accepted range, "7" has no minor part, and the last two
    // hold no number. An empty version is thus an error, unlike a null one, which picks the
    // default form.
    for (const char* bad : {"8.1", "2.3", "7", "x.y", ""}) {
        ZtStringRef version = ZtTestString(bad);
        ZtDataRef data = nullptr;
        context.SetStatus(1);
        ZtArraysEvalArrayEncode(context, array, version, data);
        EXPECT_EQ(data, nullptr) << bad;
        EXPECT_EQ(TakeFirstErrorCode(), 632u) << bad;
        ZtValueRelease(version);
    }
    struct Bytes
    {
        std::vector<uint8_t> bytes;
        bool decodes;
    };
    // A lone 2 decodes to an array without elements. No bytes at all, or a first byte of either
    // form with nothing after it, must fail and not pass for an empty array.
    const Bytes kBytes[] = {
        {{2}, true}, {{}, false}, {{6}, false}, {{5}, false}, {{1, 0, 0}, false}, {{6, 0xFF, 0xFF}, false},
    };
    for (const Bytes& b : kBytes) {
        ZtDataRef data = nullptr;
        // For the row without bytes the vector's pointer may be null, and the length passed with
        // it is 0.
        ASSERT_TRUE(ZtDataCreateWithBytes(b.bytes.data(), uint32_t(b.bytes.size()), data));
        ZtArrayRef decoded = nullptr;
        // A failed decode leaves the status at 0 and the context is shared by the rows, so without
        // this reset the next row could not show its own outcome.
        context.SetStatus(1);
        ZtArraysEvalArrayDecode(context, data, decoded);
        EXPECT_EQ(decoded != nullptr, b.decodes) << b.bytes.size();
        EXPECT_EQ(context.GetStatus(), b.decodes ? 1u : 0u);
        if (decoded != nullptr) {
            EXPECT_EQ(ZtArrayGetCount(decoded), 0u);
        }
        // Bad data is signalled by the null array and the status alone: nothing is added to the
        // error list and no engine error stays pending. Encoding differs, since a bad version
        // raises error 632.
        EXPECT_EQ(TakeFirstErrorCode(), 0u);
        EXPECT_FALSE(ZtErrorIsPending());
        ZtValueRelease(decoded);
        ZtValueRelease(data);
    }
    ZtValueRelease(inner);
    ZtValueRelease(array);
}

TEST(ArraysEncoding, DecodeFailsCleanlyAtEveryAllocation)
{
    ZtExecContext context;
    ZtArrayRef inner = Array({{"deep", "down"}}), array = Array({{"a", "1"}, {"b", "two"}});
    ASSERT_TRUE(ZtArrayStoreValue(array, true, ZtNAME("n"), inner));
    // One version from each side of the switch between the two forms, so both decoding paths meet
    // the failures.
    for (const char* version : {"7.0", "5.5"}) {
        ZtStringRef text = ZtTestString(version);
        ZtDataRef data = nullptr;
        // Encoding is done before the helper starts failing allocations, so the failures strike
        // the decoding and not the preparation of its input.
        ZtArraysEvalArrayEncode(context, array, text, data);
        ASSERT_NE(data, nullptr);
        // The lambda runs the decode anew for the helper and returns true once it succeeds. A
        // failed decode leaves no pending error behind, so the lambda raises out-of-memory itself
        // to tell the helper what stopped it.
        uint64_t failed = ZtTestFailEachAllocation([&] {
            // A context of its own gives each run a fresh status, so a 0 seen below comes from
            // this decode and not from an earlier run.
            ZtExecContext local;
            ZtArrayRef decoded = nullptr;
            ZtArraysEvalArrayDecode(local, data, decoded);
            if (decoded == nullptr) {
                // The operation ends with the status alone; running out of memory is the only cause.
                EXPECT_EQ(local.GetStatus(), 0u);
                EXPECT_FALSE(ZtErrorIsPending());
                EXPECT_TRUE(ZtExecErrors.IsEmpty());
                return ZtErrorThrowOutOfMemory();
            }
            // Any array that is handed out must be complete. A decode that lost an element to a
            // failed allocation and still returned the rest would differ here.
            EXPECT_EQ(Dump(local, decoded), "a=1;b=two;n={deep=down}");
            ZtValueRelease(decoded);
            return true;
        });
        // Guards against a test that proves nothing: at least one run must have met a failed
        // allocation.
        EXPECT_GE(failed, 1u) << version;
        ZtValueRelease(text);
        ZtValueRelease(data);
    }
    ZtValueRelease(inner);
    ZtValueRelease(array);
}

TEST(ArraysMatrices, ExtentsAndTranspose)
{
    ZtExecErrors.Clear();
    ZtExecContext context;
    struct Case
    {
        Pairs entries;
        // One "lowest,highest" line for each index position. The keys "0,0,0" and "-2,1.6,7" give
        // -2,0 then 0,2 then 0,7, with 1.6 counted as 2. The text is empty when a key is not made
        // of numbers, when the keys differ in how many they have, or when the array is empty.
        const char* extents;
        const char* transposed; // null: error 601
    };
    // Transposing swaps the two indices of each key, so "1,3" moves to "3,1". It needs exactly two
    // indices and an element in each cell of the extents: "1,1" and "3,3" span 3 by 3, which is 9
    // cells for 2 elements, and so give error 601. Extents need no dense array and are still
    // reported there.
    const Case kCases[] = {
        {{{"1,1", "a"}, {"1,2", "b"}, {"2,1", "c"}, {"2,2", "d"}}, "1,2\n1,2", "1,1=a;1,2=c;2,1=b;2,2=d"},
        {{{"1,1", "a"}, {"1,2", "b"}, {"1,3", "c"}}, "1,1\n1,3", "1,1=a;2,1=b;3,1=c"},
        {{{"1,1", "a"}, {"1,2", "b"}, {"x", "c"}}, "", nullptr},
        {{{"1,1", "a"}, {"3,3", "b"}}, "1,3\n1,3", nullptr},
        {{{"0,0,0", "a"}, {"-2,1.6,7", "b"}}, "-2,0\n0,2\n0,7", nullptr},
        {{{"1,1", "a"}, {"1,2,3", "b"}}, "", nullptr},
        {{{"", "a"}}, "", nullptr},
        {{{"5", "a"}, {"9", "b"}}, "5,9", nullptr},
        // Beyond 32 bits there is no integer to report.
        {{{"1,1", "a"}, {"1,99999999999", "b"}}, "", nullptr},
        // Two spellings of one cell leave another empty: not dense.
        {{{"1,1", "a"}, {"01,1", "b"}, {"1,2", "c"}, {"2,2", "d"}}, "1,2\n1,2", nullptr},
        // Rows that span more than 2^31 and two columns hold, in 32 bits, as many cells as there are
        // elements; counted in 64 bits they are far from dense.
        {{{"-1073741824,1", "a"}, {"1073741824,2", "b"}}, "-1073741824,1073741824\n1,2", nullptr},
        {{}, "", nullptr},
    };
    for (const Case& c : kCases) {
        ZtArrayRef array = Array(c.entries);
        ZtStringRef extents = nullptr;
        context.SetStatus(1);
        ZtArraysEvalExtents(context, array, extents);
        ASSERT_NE(extents, nullptr);
        EXPECT_EQ(ZtTestUtf8(extents), c.extents) << c.extents;
        ZtArrayRef transposed = nullptr;
        ZtArraysEvalTransposeMatrix(context, array, transposed);
        if (c.transposed != nullptr) {
            ASSERT_NE(transposed, nullptr) << c.extents;
            EXPECT_EQ(Dump(context, transposed), c.transposed);
            EXPECT_EQ(TakeFirstErrorCode(), 0u);
        } else {
            EXPECT_EQ(transposed, nullptr) << c.extents;
            // Taking the code also clears the list, so the error of this row cannot be mistaken
            // for one of the next.
            EXPECT_EQ(TakeFirstErrorCode(), 601u) << c.extents;
        }
        ZtValueRelease(array);
        ZtValueRelease(extents);
        ZtValueRelease(transposed);
    }
}

TEST(ArraysMatrices, MultiplyMatchingShapesOnly)
{
    ZtExecErrors.Clear();
    ZtExecContext context;
    // Cell 1,1 of the product with the 3 by 2 matrix is 1*7 + 2*9 + 3*11 = 58, and cell 2,2 is 4*8
    // + 5*10 + 6*12 = 154.
    const Pairs two_by_three = {{"1,1", "1"}, {"1,2", "2"}, {"1,3", "3"},
                                {"2,1", "4"}, {"2,2", "5"}, {"2,3", "6"}};
    const Pairs three_by_two = {{"1,1", "7"},  {"1,2", "8"},  {"2,1", "9"},
                                {"2,2", "10"}, {"3,1", "11"}, {"3,2", "12"}};
    // The same identity values as in from_one, numbered from 0, so only the index ranges differ
    // between the two.
    const Pairs from_zero = {{"0,0", "1"}, {"0,1", "0"}, {"1,0", "0"}, {"1,1", "1"}};
    const Pairs from_one = {{"1,1", "1"}, {"1,2", "0"}, {"2,1", "0"}, {"2,2", "1"}};
    struct Case
    {
        const char* name;
        Pairs left, right;
        const char* product; // null: error 305
    };
    // The left column range must equal the right row range, not just its size: 0 to 1 against 1 to
    // 2 fails though both are two wide. Two empty arrays give an empty product, but one alone is
    // an error. In "far apart" the left side spans 2147483649 rows by 2 columns, or 4294967298
    // cells, which cut to 32 bits is 2, its number of elements. Its columns do match the right
    // side's rows, so only a 64-bit count turns it down.
    const Case kCases[] = {
        {"2x3 by 3x2", two_by_three, three_by_two, "1,1=58;1,2=64;2,1=139;2,2=154"},
        {"from 0 by from 0", from_zero, from_zero, "0,0=1;0,1=0;1,0=0;1,1=1"},
        {"both empty", {}, {}, ""},
        {"from 0 by from 1", from_zero, from_one, nullptr},
        {"2x3 by 2x3", two_by_three, two_by_three, nullptr},
        {"one empty", two_by_three, {}, nullptr},
        {"no number", {{"1,1", "x"}}, {{"1,1", "2"}}, nullptr},
        {"not dense", {{"1,1", "1"}, {"2,2", "1"}}, from_one, nullptr},
        {"far apart", {{"-1073741824,1", "1"}, {"1073741824,2", "1"}}, {{"1,1", "1"}, {"2,1", "1"}}, nullptr},
    };
    for (const Case& c : kCases) {
        ZtArrayRef left = Array(c.left), right = Array(c.right), product = nullptr;
        context.SetStatus(1);
        ZtArraysEvalMatrixMultiply(context, left, right, product);
        if (c.product != nullptr) {
            ASSERT_NE(product, nullptr) << c.name;
            EXPECT_EQ(Dump(context, product), c.product) << c.name;
            EXPECT_EQ(TakeFirstErrorCode(), 0u) << c.name;
        } else {
            EXPECT_EQ(product, nullptr) << c.name;
            EXPECT_EQ(TakeFirstErrorCode(), 305u) << c.name;
        }
        ZtValueRelease(left);
        ZtValueRelease(right);
        ZtValueRelease(product);
    }
}

TEST(ArraysTests, AnArrayHasElementsAndKeysFollowTheCase)
{
    ZtExecContext context;
    ZtArrayRef array = Array({{"Key", "v"}});
    bool result = false;
    ZtArraysEvalIsAnArray(context, array, result);
    EXPECT_TRUE(result);
    // The test asks for at least one element, so the empty array does not count as an array and
    // "is not an array" holds for anything empty.
    ZtArraysEvalIsAnArray(context, kZtEmptyArray, result);
    EXPECT_FALSE(result);
    ZtArraysEvalIsNotAnArray(context, kZtEmptyString, result);
    EXPECT_TRUE(result);
    // A new context compares without case, so "key" finds "Key". Once the comparison is exact the
    // same lookup fails, which shows that the option is read at each call.
    ZtArraysEvalIsAmongTheKeysOf(context, ZtNAME("key"), array, result);
    EXPECT_TRUE(result);
    context.SetStringComparisonType(kZtStringOptionCompareExact);
    ZtArraysEvalIsAmongTheKeysOf(context, ZtNAME("key"), array, result);
    EXPECT_FALSE(result);
    ZtArraysEvalIsNotAmongTheKeysOf(context, ZtNAME("Key"), array, result);
    EXPECT_FALSE(result);
    ZtValueRelease(array);
}

} // namespace
