// Script variables: unset locals, array paths, case of keys, appends of text and data, the
// environment-backed globals and the message box without a user interface.

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "tests/support/alloc_failure.h"

namespace {

// Gives the caller a reference to release. The text must end in a zero byte.
ZtStringRef MakeString(const char* text)
{
    ZtStringRef string;
    EXPECT_TRUE(ZtStringCreateWithCString(text, string));
    return string;
}

std::string Text(ZtValueRef value)
{
    ZtExecContext context;
    ZtStringRef string;
    if (!context.ConvertToString(value, string)) return "<not text>";
    std::string out;
    for (uint32_t i = 0; i < ZtStringGetLength(string); i++)
        out.push_back(char(ZtStringGetCharAtIndex(string, i)));
    ZtValueRelease(string);
    return out;
}

// Names are used freely in these tests and are not released.
ZtNameRef Name(const char* text)
{
    return ZtNAME(text);
}

// Owns the variable for the length of a scope, so it is deleted even when a failing ASSERT leaves
// the test early.
struct VariableHolder
{
    explicit VariableHolder(const char* name) : variable(ZtVariable::Create(Name(name))) {}
    ~VariableHolder() { delete variable; }
    ZtVariable* variable;
};

TEST(VariableTest, UnsetLocalReadsItsNameUntilWritten)
{
    VariableHolder x("x");
    x.variable->MarkUnset();
    EXPECT_EQ(Text(x.variable->GetValueRef()), "x");
    ZtExecContext context;
    // With the mark gone the variable simply holds nothing, so appending "a" gives "a". The next
    // test appends with the mark still set.
    x.variable->ClearUnsetMark();
    ZtStringRef a = MakeString("a");
    ASSERT_TRUE(x.variable->Set(context, a, kZtVariableSetAfter));
    EXPECT_EQ(Text(x.variable->GetValueRef()), "a");
    ZtValueRelease(a);
}

// Appending and prepending are edits in place: a variable never written starts from empty, not
// from the name it reads as.
TEST(VariableTest, AppendingToAnUnsetLocalStartsFromEmpty)
{
    const struct
    {
        // If the name it reads as were taken for its content, appending to x would give "xa" and
        // prepending "ax".
        uint32_t mode;
        bool data;
    } cases[] = {{kZtVariableSetAfter, false}, {kZtVariableSetBefore, false}, {kZtVariableSetAfter, true}};
    for (const auto& c : cases) {
        VariableHolder x("x");
        x.variable->MarkUnset();
        ZtExecContext context;
        ZtValueRef a = nullptr;
        if (c.data) {
            ZtDataRef bytes = nullptr;
            ASSERT_TRUE(ZtDataCreateWithBytes(reinterpret_cast<const uint8_t*>("a"), 1, bytes));
            a = bytes;
        } else {
            a = MakeString("a");
        }
        ASSERT_TRUE(x.variable->Set(context, a, c.mode)) << c.mode;
        EXPECT_FALSE(x.variable->IsUnset()) << c.mode;
        EXPECT_EQ(Text(x.variable->GetValueRef()), "a") << c.mode << " " << c.data;
        ZtValueRelease(a);
    }
}

// Storing a number over each kind of held value: the old value goes (a text shared with another
// holder stays with it), the unset mark is cleared, and mirrored variables are refused unchanged.
TEST(VariableTest, StoreNumberReplacesWhatEverItHeld)
{
    enum Held
    {
        kNothing,
        kNumber,
        kSharedText,
        kUnset,
        kMirrored
    };
    struct Case
    {
        Held held;
        bool stored;
        const char* text;
    };
    const Case cases[] = {
        {kNothing, true, "2.5"}, {kNumber, true, "2.5"},    {kSharedText, true, "2.5"},
        {kUnset, true, "2.5"},   {kMirrored, false, "old"},
    };
    for (const Case& c : cases) {
        VariableHolder x("x");
        ZtStringRef old = MakeString("old");
        if (c.held == kNumber) x.variable->SetNumber(7);
        // The test keeps its own reference to the old text, so the variable is not its only
        // holder.
        if (c.held == kSharedText || c.held == kMirrored) x.variable->SetValue(old);
        if (c.held == kUnset) x.variable->MarkUnset();
        // The flag is set after the value, so the text is stored in an ordinary variable first.
        // From then on StoreNumber must refuse and leave "old" in place.
        if (c.held == kMirrored) x.variable->SetFlags(kZtVariableFlagSpecial);
        EXPECT_EQ(x.variable->StoreNumber(2.5), c.stored) << c.held;
        // Read as a number first: reading the text turns the held number into a value.
        double number = 0;
        // The mirrored variable still holds text, so no number can be peeked from it. The others
        // hold 2.5 as a number.
        EXPECT_EQ(x.variable->PeekNumber(number), c.stored) << c.held;
        EXPECT_EQ(Text(x.variable->GetValueRef()), c.text) << c.held;
        EXPECT_FALSE(x.variable->IsUnset()) << c.held;
        // The other holder of the text still has it.
        EXPECT_EQ(Text(old), "old") << c.held;
        ZtValueRelease(old);
    }
}

TEST(VariableTest, StoringOnAPathTurnsTextIntoNestedArrays)
{
    VariableHolder x("x");
    ZtExecContext context;
    ZtStringRef text = MakeString("hello");
    x.variable->SetValue(text);
    ZtNameRef path[] = {Name("a")};
    // A key path on text reads as empty.
    EXPECT_EQ(Text(x.variable->FetchOnPath(path, 1, false)), "");

    ZtNameRef deep[] = {Name("1"), Name("2")};
    ZtStringRef value = MakeString("v");
    // The text "hello" is given up: x becomes an array whose element 1 is an array with "v" under
    // 2.
    ASSERT_TRUE(x.variable->SetOnPath(context, value, deep, 2, kZtVariableSetInto));
    ASSERT_TRUE(x.variable->IsArray());
    EXPECT_EQ(Text(x.variable->FetchOnPath(deep, 2, false)), "v");
    // A shorter path over the same keys stops at the nested array. The fetched value is lent by
    // the variable and is not released.
    ZtValueRef first = x.variable->FetchOnPath(deep, 1, false);
    EXPECT_EQ(ZtValueGetTypeCode(first), kZtValueTypeCodeArray);
    ZtValueRelease(value);
    ZtValueRelease(text);
}

TEST(VariableTest, KeysFollowTheContextsCaseOption)
{
    const struct
    {
        // "1" is stored under "A" and looked up under "a". Only the caseless option finds it. The
        // exact one still succeeds and yields empty text.
        ZtStringOptions options;
        bool same;
    } kCases[] = {{kZtStringOptionCompareCaseless, true}, {kZtStringOptionCompareExact, false}};
    for (const auto& c : kCases) {
        VariableHolder x("x");
        ZtExecContext context;
        context.SetStringComparisonType(c.options);
        ZtNameRef upper[] = {Name("A")};
        ZtNameRef lower[] = {Name("a")};
        ZtStringRef value = MakeString("1");
        ASSERT_TRUE(x.variable->SetOnPath(context, value, upper, 1, kZtVariableSetInto));
        ZtExecValue slot = ZtExecValueMakeNone();
        ASSERT_TRUE(x.variable->CopyToExecValue(context, lower, 1, slot));
        EXPECT_EQ(Text(slot.valueref_value), c.same ? "1" : "") << c.options;
        // The slot owns the value copied into it and has to be released before it goes out of
        // scope.
        ZtExecValueRelease(slot);
        ZtValueRelease(value);
    }
}

TEST(VariableTest, AppendsAndPrependsTextAndElements)
{
    VariableHolder x("x");
    ZtExecContext context;
    ZtStringRef b = MakeString("b"), a = MakeString("a"), c = MakeString("c");
    // Nothing held yet: an append starts from empty.
    ASSERT_TRUE(x.variable->Set(context, b, kZtVariableSetAfter));
    ASSERT_TRUE(x.variable->Set(context, a, kZtVariableSetBefore));
    ASSERT_TRUE(x.variable->Set(context, c, kZtVariableSetAfter));
    EXPECT_EQ(Text(x.variable->GetValueRef()), "abc");

    ZtNameRef key[] = {Name("k")};
    // x holds the text "abc" at this point. Storing under a key replaces it with an array, and the
    // new element starts from empty, so the two appends give "ab".
    ASSERT_TRUE(x.variable->SetOnPath(context, a, key, 1, kZtVariableSetAfter));
    ASSERT_TRUE(x.variable->SetOnPath(context, b, key, 1, kZtVariableSetAfter));
    EXPECT_EQ(Text(x.variable->FetchOnPath(key, 1, false)), "ab");
    ZtValueRelease(a);
    ZtValueRelease(b);
    ZtValueRelease(c);
}

// A variable that alone holds mutable text or data adds to it in place; whoever else sees the value
// (a copy in another variable, a reference held elsewhere, the value being appended itself) keeps
// seeing what it saw.
TEST(VariableTest, AppendsInPlaceOnlyToAValueHeldAlone)
{
    VariableHolder x("x"), y("y");
    ZtExecContext context;
    ZtStringRef a = MakeString("a"), b = MakeString("b"), z = MakeString("z");
    ASSERT_TRUE(x.variable->Set(context, a, kZtVariableSetAfter));
    ASSERT_TRUE(x.variable->Set(context, b, kZtVariableSetAfter));
    // After two appends x holds a text of its own. The address is remembered to show that the next
    // append and prepend edit that same value: "ab", "abb", "zabb".
    ZtValueRef held_alone = x.variable->GetValueRef();
    ASSERT_TRUE(x.variable->Set(context, b, kZtVariableSetAfter));
    ASSERT_TRUE(x.variable->Set(context, z, kZtVariableSetBefore));
    EXPECT_EQ(x.variable->GetValueRef(), held_alone);
    EXPECT_EQ(Text(x.variable->GetValueRef()), "zabb");

    y.variable->SetValue(x.variable->GetValueRef());
    // Together with y this makes three holders of "zabb". The next append must therefore give x a
    // new value, "zabba", and leave the others as they are.
    ZtValueRef retained = ZtValueRetain(x.variable->GetValueRef());
    ASSERT_TRUE(x.variable->Set(context, a, kZtVariableSetAfter));
    EXPECT_EQ(Text(x.variable->GetValueRef()), "zabba");
    EXPECT_EQ(Text(y.variable->GetValueRef()), "zabb");
    EXPECT_EQ(Text(retained), "zabb");
    ZtValueRelease(retained);

    // Source and target are the same value here, so the append must not read from text that it is
    // already changing. The five characters become ten, and the prepend below makes them twenty.
    ASSERT_TRUE(x.variable->Set(context, x.variable->GetValueRef(), kZtVariableSetAfter));
    EXPECT_EQ(Text(x.variable->GetValueRef()), "zabbazabba");
    ASSERT_TRUE(x.variable->Set(context, x.variable->GetValueRef(), kZtVariableSetBefore));
    EXPECT_EQ(Text(x.variable->GetValueRef()), "zabbazabbazabbazabba");

    // Data added to data, before and after.
    VariableHolder d("d");
    ZtDataRef cd, ef;
    const uint8_t cd_bytes[] = {'c', 'd'}, ef_bytes[] = {'e', 'f'};
    ASSERT_TRUE(ZtDataCreateWithBytes(cd_bytes, 2, cd));
    ASSERT_TRUE(ZtDataCreateWithBytes(ef_bytes, 2, ef));
    d.variable->SetValue(cd);
    // cd is still held by the test, so this append must leave it alone. The length check on cd
    // further down confirms that it keeps its 2 bytes.
    ASSERT_TRUE(d.variable->Set(context, ef, kZtVariableSetAfter));
    ZtValueRef data_alone = d.variable->GetValueRef();
    ASSERT_TRUE(d.variable->Set(context, cd, kZtVariableSetAfter));
    ASSERT_TRUE(d.variable->Set(context, ef, kZtVariableSetBefore));
    // From "cdef" the append gives "cdefcd" and the prepend "efcdefcd", in the value whose address
    // was taken after the first append.
    EXPECT_EQ(d.variable->GetValueRef(), data_alone);
    ASSERT_EQ(ZtValueGetTypeCode(data_alone), kZtValueTypeCodeData);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ZtDataGetBytePtr(static_cast<ZtDataRef>(data_alone))),
                          ZtDataGetLength(static_cast<ZtDataRef>(data_alone))),
              "efcdefcd");
    EXPECT_EQ(ZtDataGetLength(cd), 2u);
    ZtValueRelease(cd);
    ZtValueRelease(ef);

    // A number is text for appending.
    VariableHolder n("n");
    n.variable->SetNumber(5);
    // The number 5 turns into the text "5" and grows to "5a", then "5aa".
    ASSERT_TRUE(n.variable->Set(context, a, kZtVariableSetAfter));
    ASSERT_TRUE(n.variable->Set(context, a, kZtVariableSetAfter));
    EXPECT_EQ(Text(n.variable->GetValueRef()), "5aa");
    ZtValueRelease(a);
    ZtValueRelease(b);
    ZtValueRelease(z);
}

// Running out of memory while growing text held alone leaves the variable's text as it was.
TEST(VariableTest, AFailedAppendInPlaceLeavesTheText)
{
    ZtExecContext context;
    ZtStringRef piece = MakeString("0123456789abcdef0123456789abcdef");
    VariableHolder x("x");
    ASSERT_TRUE(x.variable->Set(context, piece, kZtVariableSetAfter));
    // Reads the value as a string without a check, which holds because x has only had text added
    // to it.
    auto length = [&] { return ZtStringGetLength(static_cast<ZtStringRef>(x.variable->GetValueRef())); };
    uint64_t failed = ZtTestFailEachAllocation([&] {
        // x lives outside the closure and keeps what earlier runs added, so the starting length is
        // taken afresh on each run.
        uint32_t before = length();
        bool ok = true;
        // Several appends, because a single one may fit into room already reserved and allocate
        // nothing. The loop stops at the first failure.
        for (int i = 0; i < 4 && ok; ++i)
            ok = x.variable->Set(context, piece, kZtVariableSetAfter);
        // Whole pieces only: a failed append adds nothing.
        EXPECT_EQ(length() % 32, 0u);
        EXPECT_GE(length(), before);
        return ok;
    });
    EXPECT_GE(failed, 1u);
    ZtValueRelease(piece);
}

// Appends to array elements, as "put piece after s[k]" and "put piece before s[1][2]" make them.
struct ElementAppendCase
{
    // Appears in failure messages and also becomes the name of the test instance, so it has to
    // stay unique after its spaces are turned into underscores.
    const char* name;
    // The keys from the variable's own array down to the element. There must be at least one.
    std::vector<const char*> path;
    bool data;
    uint32_t mode;
};

const ElementAppendCase kElementAppendCases[] = {
    {"text after one key", {"k"}, false, kZtVariableSetAfter},
    {"text before a nested key", {"1", "2"}, false, kZtVariableSetBefore},
    {"data after a nested key", {"a", "b", "c"}, true, kZtVariableSetAfter},
    {"data before one key", {"k"}, true, kZtVariableSetBefore},
};

// The caller owns the piece. The byte count comes from strlen, so data made this way cannot
// contain a zero byte.
ZtValueRef MakePiece(bool data, const char* text)
{
    if (!data) return MakeString(text);
    ZtDataRef bytes;
    EXPECT_TRUE(
        ZtDataCreateWithBytes(reinterpret_cast<const uint8_t*>(text), uint32_t(std::strlen(text)), bytes));
    return bytes;
}

// The element's text, or its bytes when it is data.
std::string Contents(ZtValueRef value)
{
    // Data is taken byte for byte and does not pass through the conversion to text, so the
    // comparison sees exactly what is stored.
    if (ZtValueGetTypeCode(value) != kZtValueTypeCodeData) return Text(value);
    ZtDataRef data = static_cast<ZtDataRef>(value);
    return std::string(reinterpret_cast<const char*>(ZtDataGetBytePtr(data)), ZtDataGetLength(data));
}

// One variable together with the path and piece that are appended to it again and again. Add
// repeats the same store in the mode of the case, and Element looks up what has grown so far. It
// keeps only a reference to the case, which must outlive it.
struct ElementAppend
{
    explicit ElementAppend(const ElementAppendCase& c) : x("x"), kind(c)
    {
        for (const char* key : c.path)
            keys.push_back(Name(key));
        piece = MakePiece(c.data, "ab");
    }
    // Releases whatever piece is held at the end, so a test that swaps the piece must release the
    // old one itself.
    ~ElementAppend() { ZtValueRelease(piece); }
    uint32_t Count() const { return uint32_t(keys.size()); }
    bool Add() { return x.variable->SetOnPath(context, piece, keys.data(), Count(), kind.mode); }
    // The result is lent by the arrays. After an append it may be a different value, so it is
    // fetched again where that matters.
    ZtValueRef Element() { return x.variable->FetchOnPath(keys.data(), Count(), false); }

    VariableHolder x;
    const ElementAppendCase& kind;
    ZtExecContext context;
    std::vector<ZtNameRef> keys;
    ZtValueRef piece;
};

class ElementAppendTest : public testing::TestWithParam<ElementAppendCase>
{};

// A run of appends to an element that the variable's arrays alone hold grows one value in place: a
// few allocations for the whole run, where copying the element would take some for every append.
TEST_P(ElementAppendTest, AppendsInPlaceWithFewAllocations)
{
    ElementAppend e(GetParam());
    // Stores the first piece outright. Together with the two appends after it, this leaves an
    // element that has already grown, and that is the one whose address is compared after the run.
    ASSERT_TRUE(e.x.variable->SetOnPath(e.context, e.piece, e.keys.data(), e.Count(), kZtVariableSetInto));
    ASSERT_TRUE(e.Add());
    ASSERT_TRUE(e.Add());
    ZtValueRef element = e.Element();
    constexpr int kAppends = 2000;
    // Asked first: finding out may reset the count.
    bool counting = ZtTestAllocationFailureIsAvailable();
    uint64_t before = ZtMemoryDebugAllocationCount();
    for (int i = 0; i < kAppends; ++i)
        ASSERT_TRUE(e.Add());
    if (counting) {
        // For 2000 appends the limit is 2000 / 20 = 100 allocations. One allocation per append
        // would exceed it twentyfold.
        EXPECT_LT(ZtMemoryDebugAllocationCount() - before, uint64_t(kAppends / 20));
    }
    EXPECT_EQ(e.Element(), element);
    EXPECT_EQ(ZtValueGetTypeCode(element), GetParam().data ? kZtValueTypeCodeData : kZtValueTypeCodeString);
    std::string expected;
    // The store and the two appends before the loop account for the extra 3, so the element holds
    // 2003 pieces or 4006 characters. All pieces are alike, so the mode does not change the
    // expected text.
    for (int i = 0; i < kAppends + 3; ++i)
        expected += "ab";
    EXPECT_EQ(Contents(element), expected);
}

// Whoever else holds the array, a nested array on the path or the element (a copy in another
// variable, or the element retained) keeps what it saw while the element grows, before and after the
// element is alone again.
TEST_P(ElementAppendTest, OtherHoldersKeepTheirValues)
{
    const ElementAppendCase& c = GetParam();
    const bool retained_kinds[] = {false, true};
    // Depth 0 is the variable's whole value, the full length is the element itself, and the depths
    // between are nested arrays. For the path a, b, c that makes depths 0 to 3.
    for (uint32_t depth = 0; depth <= c.path.size(); ++depth) {
        for (bool retained : retained_kinds) {
            // Only the variable's own value and the element can be held without a copy.
            if (retained && depth != 0 && depth != c.path.size()) continue;
            ElementAppend e(c);
            ASSERT_TRUE(e.Add());
            ASSERT_TRUE(e.Add());
            ZtValueRef held = e.x.variable->FetchOnPath(e.keys.data(), depth, false);
            VariableHolder y("y");
            if (retained)
                ZtValueRetain(held);
            else
                y.variable->SetValue(held);
            // The value as the other holder sees it. When y holds it, it is read back from y, so
            // whatever y made of it is what gets checked.
            ZtValueRef seen = retained ? held : y.variable->GetValueRef();
            auto other_view = [&]() -> std::string {
                if (depth == c.path.size()) return Contents(seen);
                ZtValueRef inner;
                // The held value already lies depth keys down, so only the rest of the path is
                // followed. At depth 1 of a, b, c the remaining keys are b and c.
                if (!ZtArrayFetchValueOnPath(static_cast<ZtArrayRef>(seen), false, e.keys.data() + depth,
                                             e.Count() - depth, inner))
                    return "<missing>";
                return Contents(inner);
            };
            ASSERT_EQ(other_view(), "abab") << c.name << " depth " << depth << " retained " << retained;
            // The first append meets a shared value and must separate it. The second works on an
            // element that may be alone again. Neither may reach the other holder, which stays at
            // "abab" while the element becomes "abababab".
            ASSERT_TRUE(e.Add());
            ASSERT_TRUE(e.Add());
            EXPECT_EQ(Contents(e.Element()), "abababab") << c.name << " depth " << depth;
            EXPECT_EQ(other_view(), "abab") << c.name << " depth " << depth << " retained " << retained;
            // Balances the retain above. In the other case y lets go of its value when it leaves
            // the scope.
            if (retained) ZtValueRelease(held);
        }
    }
}

// Running out of memory part-way leaves the element as it was: whole pieces only, and a holder of the
// old element (which makes the append copy it) still sees its old text.
TEST_P(ElementAppendTest, AFailedAppendLeavesTheOldValue)
{
    const ElementAppendCase& c = GetParam();
    ElementAppend e(c);
    // Swaps the short piece for one of 32 units before anything is stored, so the element's length
    // is a multiple of 32 from the start.
    ZtValueRelease(e.piece);
    e.piece = MakePiece(c.data, "0123456789abcdef0123456789abcdef");
    ASSERT_TRUE(e.Add());
    auto length_of = [&](ZtValueRef value) {
        return c.data ? ZtDataGetLength(static_cast<ZtDataRef>(value))
                      : ZtStringGetLength(static_cast<ZtStringRef>(value));
    };
    auto length = [&] { return length_of(e.Element()); };
    uint64_t failed = ZtTestFailEachAllocation([&] {
        uint32_t before = length();
        // This second reference means that the element is not held alone, so the append below
        // cannot edit it in place and has to make a new one.
        ZtValueRef held = ZtValueRetain(e.Element());
        bool ok = e.Add();
        // The address tells the two outcomes apart: after success the element is a new value,
        // after failure it is still the held one.
        EXPECT_EQ(held == e.Element(), !ok) << "a failed append keeps the old element";
        EXPECT_EQ(length(), ok ? before + 32 : before);
        EXPECT_EQ(length_of(held), before);
        // Released before the further appends, so that those can grow the element in place and
        // their allocations are tested as well.
        ZtValueRelease(held);
        for (int i = 0; i < 4 && ok; ++i)
            ok = e.Add();
        EXPECT_EQ(length() % 32, 0u);
        EXPECT_GE(length(), before);
        return ok;
    });
    // Where allocation failures cannot be forced, the closure still checks ordinary appends, but
    // no failure can be expected.
    if (ZtTestAllocationFailureIsAvailable()) {
        EXPECT_GE(failed, 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Elements, ElementAppendTest, testing::ValuesIn(kElementAppendCases),
                         [](const testing::TestParamInfo<ElementAppendCase>& info) {
                             std::string name;
                             // A test name may hold only letters, digits and underscores, so "text
                             // after one key" becomes "text_after_one_key". The cast is needed
                             // because isalnum is undefined for negative char values.
                             for (const char* p = info.param.name; *p != '\0'; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(VariableTest, AppendingDataWorksOnBytesOnlyForNativeText)
{
    const struct
    {
        const char16_t* start;
        // Whether the result is data. "ab" can be turned into bytes, so adding two bytes gives 4
        // bytes of data. The letter U+0416 in the second text keeps it as text, and the result is
        // 4 characters long.
        bool data;
    } kCases[] = {{u"ab", true}, {u"a\u0416", false}};
    for (const auto& c : kCases) {
        VariableHolder x("x");
        ZtExecContext context;
        ZtStringRef start;
        // The length is counted in 16-bit units up to the terminating zero, the same units that
        // the string is built from.
        ASSERT_TRUE(ZtStringCreateWithChars(reinterpret_cast<const ZtChar*>(c.start),
                                            uint32_t(std::char_traits<char16_t>::length(c.start)), start));
        x.variable->SetValue(start);
        ZtDataRef bytes;
        const uint8_t cd[] = {'c', 'd'};
        ASSERT_TRUE(ZtDataCreateWithBytes(cd, 2, bytes));
        ASSERT_TRUE(x.variable->Set(context, bytes, kZtVariableSetAfter));
        ZtValueRef value = x.variable->GetValueRef();
        EXPECT_EQ(ZtValueGetTypeCode(value) == kZtValueTypeCodeData, c.data);
        if (c.data) {
            ASSERT_EQ(ZtDataGetLength(static_cast<ZtDataRef>(value)), 4u);
            // The last byte comes from the appended data, so it went after the text and not before
            // it.
            EXPECT_EQ(ZtDataGetBytePtr(static_cast<ZtDataRef>(value))[3], 'd');
        } else {
            EXPECT_EQ(ZtStringGetLength(static_cast<ZtStringRef>(value)), 4u);
        }
        ZtValueRelease(bytes);
        ZtValueRelease(start);
    }
}

TEST(VariableTest, RemovingAnElementOfTextLeavesTheText)
{
    VariableHolder x("x");
    ZtExecContext context;
    ZtStringRef text = MakeString("keep");
    x.variable->SetValue(text);
    ZtNameRef key[] = {Name("1")};
    // Text has no element 1, so removing it succeeds and changes nothing.
    EXPECT_TRUE(x.variable->Remove(context, key, 1));
    EXPECT_EQ(Text(x.variable->GetValueRef()), "keep");
    // Without a path the variable itself is the target, and it ends up undefined.
    EXPECT_TRUE(x.variable->Remove(context, nullptr, 0));
    EXPECT_TRUE(x.variable->IsUndefined());
    ZtValueRelease(text);
}

TEST(VariableTest, DollarGlobalsMirrorTheEnvironment)
{
    // Set before the global is first asked for, so that the new variable finds "start" in the
    // environment.
    setenv("ZT_VARIABLE_TEST", "start", 1);
    ZtVariable* path = ZtVariable::EnsureGlobal(Name("$ZT_VARIABLE_TEST"));
    ASSERT_NE(path, nullptr);
    EXPECT_NE(path->GetFlags() & kZtVariableFlagEnvironment, 0u);
    EXPECT_EQ(Text(path->GetValueRef()), "start");
    // Global names are looked up without regard to case, so this is the same variable and not a
    // second one.
    EXPECT_EQ(ZtVariable::EnsureGlobal(Name("$zt_variable_test")), path);

    ZtExecContext context;
    ZtStringRef changed = MakeString("changed");
    ASSERT_TRUE(path->Set(context, changed, kZtVariableSetInto));
    ASSERT_NE(std::getenv("ZT_VARIABLE_TEST"), nullptr);
    EXPECT_STREQ(std::getenv("ZT_VARIABLE_TEST"), "changed");
    // Removing the whole variable also removes the entry from the environment, so getenv returns
    // null and not an empty text.
    ASSERT_TRUE(path->Remove(context, nullptr, 0));
    EXPECT_EQ(std::getenv("ZT_VARIABLE_TEST"), nullptr);

    // The argument variables ("$" and a digit) never reach the environment.
    ZtVariable* argument = ZtVariable::EnsureGlobal(Name("$7"));
    ASSERT_NE(argument, nullptr);
    ASSERT_TRUE(argument->Set(context, changed, kZtVariableSetInto));
    EXPECT_EQ(std::getenv("7"), nullptr);
    ZtValueRelease(changed);
}

// The text a variable holds put into it again: the variable keeps one reference to it, an unset
// variable is set, and the environment and the message box are written each time.
TEST(VariableTest, PuttingTheHeldTextAgainWritesThroughAndKeepsOneReference)
{
    const struct
    {
        const char* name;
        uint32_t flags;
        bool unset;
        const char* output;
    } kCases[] = {
        {"plain", 0, false, ""},
        {"unsetAfterwards", 0, true, ""},
        {"$ZT_SAME_TEXT_TEST", kZtVariableFlagEnvironment | kZtVariableFlagGlobal, false, ""},
        {"msg", kZtVariableFlagSpecial | kZtVariableFlagGlobal, false, "same\nsame\nsame\n"},
    };
    bool saved = g_noUi;
    // Without a user interface, what is put into the message box goes to standard output, where
    // the test can capture it.
    g_noUi = true;
    for (const auto& c : kCases) {
        VariableHolder holder(c.name);
        ZtVariable* variable = holder.variable;
        // The variable is made directly and not looked up as a global, so the flags that decide
        // where it writes to are set by hand.
        variable->SetFlags(c.flags);
        ZtExecContext context;
        ZtStringRef text = MakeString("same");
        // The count with only the test as holder. Later checks are relative to it: one more while
        // the variable holds the text, and the same again after Clear.
        uint32_t alone = ZtValueGetRetainCount(text);
        testing::internal::CaptureStdout();
        for (int i = 0; i < 3; i++) {
            // Marked on the last round only, when the variable already holds the text. Storing the
            // same text must still clear the mark.
            if (c.unset && i == 2) variable->MarkUnset();
            // The environment is changed behind the variable's back on each round. If a put of the
            // same text were skipped as no change, "changed elsewhere" would still be there.
            setenv("ZT_SAME_TEXT_TEST", "changed elsewhere", 1);
            ZtExecValue slot = ZtExecValueMakeNone();
            // The slot gets a reference of its own, and storing from it uses that up: the slot is
            // left empty and the count stays at alone + 1 on all three rounds.
            ZtExecValueSetValueRef(slot, ZtRetain(ZtValueRef(text)));
            ASSERT_TRUE(variable->SetFromExecValue(context, slot, kZtVariableSetInto)) << c.name;
            EXPECT_EQ(slot.type, kZtExecValueTypeNone) << c.name;
            EXPECT_EQ(ZtValueGetRetainCount(text), alone + 1) << c.name << " " << i;
            EXPECT_FALSE(variable->IsUnset()) << c.name;
            EXPECT_EQ(Text(variable->GetValueRef()), "same") << c.name;
            if ((c.flags & kZtVariableFlagEnvironment) != 0) {
                ASSERT_NE(std::getenv("ZT_SAME_TEXT_TEST"), nullptr);
                EXPECT_STREQ(std::getenv("ZT_SAME_TEXT_TEST"), "same") << i;
            }
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output) << c.name;
        // Drops the variable's reference before the count is compared, since the holder would do
        // so only at the end of the round.
        variable->Clear();
        EXPECT_EQ(ZtValueGetRetainCount(text), alone) << c.name;
        ZtValueRelease(text);
    }
    unsetenv("ZT_SAME_TEXT_TEST");
    g_noUi = saved;
}

TEST(VariableTest, MessageBoxWithoutUserInterfaceWritesOneLineFeed)
{
    const struct
    {
        const char* text;
        // A line feed is added only when the text does not already end in one: "hello" gets one,
        // "line\n" stays as it is, and an empty text becomes a bare line feed.
        const char* output;
    } kCases[] = {{"hello", "hello\n"}, {"line\n", "line\n"}, {"", "\n"}};
    bool saved = g_noUi;
    g_noUi = true;
    for (const auto& c : kCases) {
        VariableHolder msg("msg");
        msg.variable->SetFlags(kZtVariableFlagSpecial | kZtVariableFlagGlobal);
        ZtExecContext context;
        ZtStringRef text = MakeString(c.text);
        testing::internal::CaptureStdout();
        ASSERT_TRUE(msg.variable->Set(context, text, kZtVariableSetInto));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output) << c.text;
        ZtValueRelease(text);
    }
    g_noUi = saved;
}

TEST(VariableTest, ReplacesAndDeletesRanges)
{
    const struct
    {
        const char* start;
        const char* replacement;
        // Ranges run from the first index up to but not including the second: 1 to 4 of "hello" is
        // "ell", which leaves "ho". An end past the text stops at its length, so 5 to 9 appends.
        // An end before the start replaces nothing and inserts at the start, so 3, 2 gives
        // "hel-lo".
        uint32_t from;
        uint32_t to;
        const char* result;
    } kCases[] = {{"hello", "J", 0, 1, "Jello"},
                  {"hello", "", 1, 4, "ho"},
                  {"hello", "!", 5, 9, "hello!"},
                  {"hello", "-", 3, 2, "hel-lo"}};
    for (const auto& c : kCases) {
        VariableHolder x("x");
        ZtExecContext context;
        ZtStringRef start = MakeString(c.start), replacement = MakeString(c.replacement);
        x.variable->SetValue(start);
        ASSERT_TRUE(x.variable->ReplaceRange(context, replacement, c.from, c.to)) << c.result;
        EXPECT_EQ(Text(x.variable->GetValueRef()), c.result);
        // The original text is untouched: the variable worked on its own copy.
        EXPECT_EQ(Text(start), c.start);
        ZtValueRelease(start);
        ZtValueRelease(replacement);
    }
    VariableHolder x("x");
    ZtExecContext context;
    ZtStringRef text = MakeString("abcdef");
    x.variable->SetValue(text);
    // The same kind of range: characters 1 and 2, "bc", are removed from "abcdef".
    ASSERT_TRUE(x.variable->DeleteRange(context, 1, 3));
    EXPECT_EQ(Text(x.variable->GetValueRef()), "adef");
    ZtValueRelease(text);
}

bool ComputeCounting(void* context, ZtVariable* variable)
{
    int* calls = static_cast<int*>(context);
    ++*calls;
    // Stores the result in the variable itself; the return value only reports success. The context
    // pointer leads to the test's call counter.
    variable->SetNumber(42);
    return *calls < 100;
}

TEST(VariableTest, DeferredVariablesComputeOnce)
{
    int calls = 0;
    ZtDeferredVariable* variable = ZtDeferredVariable::Create(ZtNAME("d"), ComputeCounting, &calls);
    ASSERT_NE(variable, nullptr);
    EXPECT_TRUE(variable->IsDeferred());
    EXPECT_TRUE(variable->Compute());
    // The second call reports success without running the function again, so the counter stays at
    // 1.
    EXPECT_TRUE(variable->Compute());
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(variable->IsDeferred());
    EXPECT_EQ(Text(variable->GetValueRef()), "42");
    // The variable was given the address of calls, a local of this test, and is deleted while that
    // is still in scope.
    delete variable;
}

} // namespace
