// Shared engine services: random numbers, wrapping, range lists, blocks, bits, text services,
// paths, character sets and their buffers, shared libraries, forwarding entries, string views and
// value slots.

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/core/util.h"
#include "engine/objects/dispatcher.h"
#include "tests/engine/objects/dispatcher_test_access.h"

namespace {

// Exercises the engine's shared helpers by feeding each one small literal inputs and comparing the
// results with values written out by hand. Strings enter through one small helper that hands the
// test an owned reference and are read back through another that copies their characters into a
// std::string. Tests that receive strings, data or blocks give them back themselves, with the
// release call that fits the allocator. Some helpers work on state outside their arguments, such
// as the random seed, the tokenizer's position and the global dispatcher, so the order of calls
// inside those tests matters.
std::string Text(ZtStringRef string)
{
    std::string text(ZtStringGetLength(string), '\0');
    ZtStringGetNativeChars(string, ZtRangeMake(0, uint32_t(text.size())),
                           reinterpret_cast<ZtNativeChar*>(text.data()));
    return text;
}

ZtStringRef Make(const char* text)
{
    // The caller owns the returned reference and must release it. EXPECT_TRUE is used because the
    // ASSERT macros return without a value, which does not compile in a function that returns one.
    ZtStringRef string = nullptr;
    EXPECT_TRUE(ZtStringCreateWithCString(text, string));
    return string;
}

TEST(UtilRandom, FollowsTheDrand48Sequence)
{
    // drand48 after srand48(0): the state (0 << 16) | 0x330E stepped by 0x5DEECE66D and 11.
    g_randomSeed = 0;
    // Seeding reads g_randomSeed, so the global has to be set before this call.
    ZtUtilRandomSeed();
    uint64_t state = 0x330E;
    for (int i = 0; i < 5; i++) {
        // The mask keeps the low 48 bits, and scaling by 2^-48 maps the state into [0, 1). From
        // 0x330E the first step gives 48083817484545, or about 0.1708. A double holds 48 bits
        // exactly, so exact equality is a fair comparison.
        state = (state * 0x5DEECE66Dull + 11) & ((uint64_t(1) << 48) - 1);
        EXPECT_EQ(ZtUtilRandom(), std::ldexp(double(state), -48));
    }
    g_randomSeed = 12345;
    ZtUtilRandomSeed();
    double first = ZtUtilRandom();
    // Seeding again with the global unchanged rewinds the sequence, so the first value must come
    // back.
    ZtUtilRandomSeed();
    EXPECT_EQ(ZtUtilRandom(), first);
    for (int i = 0; i < 1000; i++) {
        // The bound itself is excluded: 6 yields 0 to 5.
        int32_t value = ZtUtilRandomInteger(6);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 6);
    }
}

TEST(MathWrap, WrapsIntoOneToTheBound)
{
    // Each row is value, bound, expected result. Wrapping is one-based, so 3 wrap 3 stays 3 and 4
    // wrap 3 becomes 1. The bound's sign is ignored (7 wrap -3 is 1), while a negative value keeps
    // its own sign (-4 wrap 3 is -1).
    const double cases[][3] = {{1, 3, 1},   {3, 3, 3},   {4, 3, 1},  {7, -3, 1},
                               {-1, 3, -1}, {-4, 3, -1}, {-3, 3, -3}};
    for (const auto& c : cases)
        EXPECT_EQ(ZtMathWrap(c[0], c[1]), c[2]) << c[0] << " wrap " << c[1];
    // A zero bound yields NaN, which compares unequal even to itself and so needs isnan.
    EXPECT_TRUE(std::isnan(ZtMathWrap(5, 0)));
}

TEST(UtilRangeList, MergesOverlappingAndTouchingRanges)
{
    struct Case
    {
        std::vector<ZtRangeListEntry> before;
        int32_t from, to;
        std::vector<ZtRangeListEntry> after;
    };
    // Both ends of a range are inclusive, so neighbouring integers touch: 5-9 closes the gap
    // between 1-4 and 10-12 and leaves 1-12, while 6-7 leaves 5, 8 and 9 uncovered and stays
    // separate. Adding 2-7 overlaps three ranges and folds them into 1-8. The last row joins a
    // range that ends at the largest int32_t, where adding one to that end would overflow.
    const Case cases[] = {
        {{{1, 4}, {10, 12}}, 5, 9, {{1, 12}}},
        {{{1, 4}, {10, 12}}, 6, 7, {{1, 4}, {6, 7}, {10, 12}}},
        {{}, 3, 3, {{3, 3}}},
        {{{5, 6}}, 0, 1, {{0, 1}, {5, 6}}},
        {{{5, 6}}, 8, 9, {{5, 6}, {8, 9}}},
        {{{1, 2}, {4, 5}, {7, 8}}, 2, 7, {{1, 8}}},
        {{{2147483646, 2147483647}}, 0, 2147483645, {{0, 2147483647}}},
    };
    for (const Case& c : cases) {
        // An empty list is a null pointer with count 0. Other lists come from new[], because the
        // add call may put a different array in the pointer and the test deletes whatever it finds
        // there.
        ZtRangeListEntry* ranges = c.before.empty() ? nullptr : new ZtRangeListEntry[c.before.size()];
        std::copy(c.before.begin(), c.before.end(), ranges);
        uint32_t count = uint32_t(c.before.size());
        ASSERT_TRUE(ZtUtilRangeListAdd(ranges, count, c.from, c.to));
        // This has to stop the test on a mismatch, since the loop below indexes c.after by count.
        ASSERT_EQ(count, c.after.size()) << c.from << "-" << c.to;
        for (uint32_t i = 0; i < count; i++) {
            EXPECT_EQ(ranges[i].from, c.after[i].from);
            EXPECT_EQ(ranges[i].to, c.after[i].to);
        }
        delete[] ranges;
    }
    const ZtRangeListEntry list[] = {{1, 4}, {10, 12}, {20, 20}};
    // The probes sit on both ends of a range, just outside them, and on the single-value range
    // 20-20.
    const std::pair<int32_t, bool> probes[] = {{0, false}, {1, true},  {4, true},  {5, false},
                                               {11, true}, {20, true}, {21, false}};
    for (auto [value, inside] : probes)
        EXPECT_EQ(ZtUtilRangeListContains(list, 3, value), inside) << value;
}

TEST(UtilBlocks, ResizeAndAppend)
{
    uint8_t* array = new uint8_t[4]{1, 2, 3, 4};
    // The old contents must survive the move. Only the returned block is deleted afterwards, so
    // the call is relied on to dispose of the array passed in.
    void* resized = ZtUtilResizeArray(array, 2, 3, 2);
    ASSERT_NE(resized, nullptr);
    EXPECT_EQ(std::memcmp(resized, "\1\2\3\4", 4), 0);
    delete[] static_cast<uint8_t*>(resized);

    uint8_t* buffer = nullptr;
    uint32_t length = 0, size = 0;
    std::vector<uint8_t> piece(5000, 7);
    // Zero means success here, unlike the helpers that return true. The call starts from a null
    // buffer and updates pointer, length and capacity together.
    ASSERT_EQ(ZtUtilAppendBytes(buffer, length, piece.data(), 10, size), 0u);
    EXPECT_EQ(size, 4096u);
    ASSERT_EQ(ZtUtilAppendBytes(buffer, length, piece.data(), 5000, size), 0u);
    EXPECT_EQ(size, 8192u);
    EXPECT_EQ(length, 5010u);
    std::vector<uint8_t> big(70000, 1);
    ASSERT_EQ(ZtUtilAppendBytes(buffer, length, big.data(), uint32_t(big.size()), size), 0u);
    // 5010 + 70000 = 75010 bytes are in use. Rounding up to a multiple of 4096 would give 77824,
    // so the expected 131072 pins growth by powers of two.
    EXPECT_EQ(size, 131072u);
    // Offsets 5009 and 75009 are the last bytes of the second and third pieces, which shows that
    // growing kept the earlier data.
    EXPECT_EQ(buffer[5009], 7);
    EXPECT_EQ(buffer[75009], 1);
    // The buffer is released with free, not delete[], unlike the resized array above.
    std::free(buffer);
}

TEST(UtilBits, SwapMasksExtendedAndUnits)
{
    EXPECT_EQ(ZtUtilByteSwap32(0x11223344), 0x44332211u);
    // Each row is mask, shift, width. 0x00FF0000 has 16 zero bits below a run of 8 ones. An empty
    // mask reports shift 32 and width 0.
    const uint32_t masks[][3] = {
        {0x00FF0000, 16, 8}, {0xF, 0, 4}, {0, 32, 0}, {0xFFFFFFFF, 0, 32}, {0x80000000, 31, 1}};
    for (const auto& m : masks) {
        // The odd starting value shows up if the call leaves the shift unwritten.
        uint32_t shift = 99;
        EXPECT_EQ(ZtUtilMaskShiftAndWidth(m[0], shift), m[2]) << std::hex << m[0];
        EXPECT_EQ(shift, m[1]);
    }
    // These are big-endian 80-bit extended numbers: a sign bit, a 15-bit exponent biased by 16383,
    // then a 64-bit mantissa with an explicit integer bit. 0x3FFF is exponent 0, so mantissa
    // 0x80... is 1.0. 0xC000 is negative with exponent 1, and mantissa 0xC0... is 1.5, giving
    // -3.0.
    const uint8_t one[10] = {0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0};
    const uint8_t minus_three[10] = {0xC0, 0x00, 0xC0, 0, 0, 0, 0, 0, 0, 0};
    const uint8_t infinity[10] = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
    const uint8_t zero[10] = {};
    EXPECT_EQ(ZtUtilExtendedToDouble(one), 1.0);
    EXPECT_EQ(ZtUtilExtendedToDouble(minus_three), -3.0);
    EXPECT_EQ(ZtUtilExtendedToDouble(infinity), -HUGE_VAL);
    EXPECT_EQ(ZtUtilExtendedToDouble(zero), 0.0);
    EXPECT_EQ(ZtUtilU16ToUnit(65535), 1.0);
    // 0.5 * 65535 is 32767.5, and the fraction is dropped rather than rounded up. Values outside 0
    // to 1 are clamped to the ends.
    EXPECT_EQ(ZtUtilUnitToU16(0.5), 32767);
    EXPECT_EQ(ZtUtilUnitToU16(2.0), 65535);
    EXPECT_EQ(ZtUtilUnitToU16(-1.0), 0);
}

TEST(UtilText, FindLowerBooleansAndTokens)
{
    uint32_t offset = 99;
    // The third argument turns on case-sensitive matching. The first match is reported, so offset
    // is 2 and not 4.
    EXPECT_TRUE(ZtUtilFindSubstring(ZtCharSpanMake("NA", 2), ZtCharSpanMake("banana", 6), false, offset));
    EXPECT_EQ(offset, 2u);
    EXPECT_FALSE(ZtUtilFindSubstring(ZtCharSpanMake("NA", 2), ZtCharSpanMake("banana", 6), true, offset));
    // An empty needle counts as not found, unlike in strstr.
    EXPECT_FALSE(ZtUtilFindSubstring(ZtCharSpanMake("", 0), ZtCharSpanMake("banana", 6), true, offset));
    EXPECT_FALSE(
        ZtUtilFindSubstring(ZtCharSpanMake("bananas", 7), ZtCharSpanMake("banana", 6), true, offset));

    bool value = false;
    EXPECT_TRUE(ZtUtilCharSpanToBoolean(ZtCharSpanMake("TRUE", 4), value));
    EXPECT_TRUE(value);
    EXPECT_TRUE(ZtUtilCharSpanToBoolean(ZtCharSpanMake("False", 5), value));
    EXPECT_FALSE(value);
    // The whole span has to match, so a trailing space is enough to refuse it.
    EXPECT_FALSE(ZtUtilCharSpanToBoolean(ZtCharSpanMake("true ", 5), value));

    char text[] = ",a,,bc,";
    // Leading, doubled and trailing separators produce no empty tokens. Passing null resumes where
    // the previous call stopped, so these calls depend on their order.
    EXPECT_STREQ(ZtUtilNextToken(text, ","), "a");
    EXPECT_STREQ(ZtUtilNextToken(nullptr, ","), "bc");
    EXPECT_EQ(ZtUtilNextToken(nullptr, ","), nullptr);
    // Clearing errno first proves that this call sets it. Asking again after the end was reported
    // gives 22, which is EINVAL.
    errno = 0;
    EXPECT_EQ(ZtUtilNextToken(nullptr, ","), nullptr);
    EXPECT_EQ(errno, 22);

    ZtCharSpan head, rest;
    EXPECT_TRUE(ZtUtilSplitSpanAtChar(ZtCharSpanMake("key=value", 9), '=', head, rest));
    EXPECT_EQ(std::string(head.chars, head.length), "key");
    EXPECT_EQ(std::string(rest.chars, rest.length), "value");
    // Without a separator the result is false, yet both outputs are still set: head takes the
    // whole span and rest is empty.
    EXPECT_FALSE(ZtUtilSplitSpanAtChar(ZtCharSpanMake("plain", 5), '=', head, rest));
    EXPECT_EQ(head.length, 5u);
    EXPECT_EQ(rest.length, 0u);

    char* csv = nullptr;
    // The loop never changes this flag itself, so the append call must clear it after the first
    // item for the commas to appear.
    bool first = true;
    for (const char* item : {"a", "b", "c"})
        ASSERT_TRUE(ZtUtilAppendCSV(csv, item, first));
    EXPECT_STREQ(csv, "a,b,c");
    ZtCStringFree(csv);
}

TEST(UtilBuildLineRanges, NativeAndWideText)
{
    ZtRange* ranges = nullptr;
    uint32_t count = 0;
    ASSERT_TRUE(ZtUtilBuildLineRanges("ab\n\ncde\n", 8, false, ranges, count));
    // The final newline ends the third line and does not open a fourth. The empty line between the
    // two newlines still gets a range, of length 0.
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(ranges[0].length, 2u);
    EXPECT_EQ(ranges[1].length, 0u);
    EXPECT_EQ(ranges[2].offset, 4u);
    EXPECT_EQ(ranges[2].length, 3u);
    ZtMemoryDeleteArray(ranges);
    const char16_t wide[] = u"x\ny";
    ASSERT_TRUE(ZtUtilBuildLineRanges(wide, 7, true, ranges, count)); // the odd last byte is lost
    ASSERT_EQ(count, 2u);
    // The size goes in as bytes but ranges come out in characters: y starts at byte 4, which is
    // unit 2.
    EXPECT_EQ(ranges[1].offset, 2u);
    EXPECT_EQ(ranges[1].length, 1u);
    ZtMemoryDeleteArray(ranges);
    ASSERT_TRUE(ZtUtilBuildLineRanges("", 0, false, ranges, count));
    EXPECT_EQ(count, 0u);
}

TEST(UtilResolvePath, SimplifiesSteps)
{
    // Each row is input and expected path. A step up removes the folder before it but cannot climb
    // above the root, so /a/../../b becomes /b. A leading .. in a relative path stays, as nothing
    // precedes it to remove. The double slash of a server path is kept, and a closing .. with no
    // slash after it is left alone.
    const char* const cases[][2] = {
        {"/a/b/../c/./d//e", "/a/c/d/e"},
        {"//server/share//x", "//server/share/x"},
        {"/../a", "/a"},
        {"/a/b/../../c", "/c"},
        {"a/../b", "b"},
        {"../a", "../a"},
        {"/a/../../b", "/b"},
        {"/x/../../y", "/y"},
        {"/a/b/..", "/a/b/.."},
        {"/a/./././b", "/a/b"},
        {"", ""},
    };
    for (const auto& c : cases) {
        ZtStringRef path = Make(c[0]), resolved = nullptr;
        ASSERT_TRUE(ZtUtilResolvePath(path, resolved));
        EXPECT_EQ(Text(resolved), c[1]) << c[0];
        ZtValueRelease(resolved);
        ZtValueRelease(path);
    }
    // The swap happens in place and in both directions, so the text must be a writable array and
    // not a literal.
    char swapped[] = "a/b\\c";
    ZtUtilSwapSlashes(swapped);
    EXPECT_STREQ(swapped, "a\\b/c");
}

TEST(UtilCharsets, TablesAndCodepoints)
{
    EXPECT_EQ(ZtUtilLanguageNameToCharset(ZtNAME("Japanese")), 2u);
    // An unknown language yields 0, which is also the number for ansi, so a caller cannot tell the
    // two apart.
    EXPECT_EQ(ZtUtilLanguageNameToCharset(ZtNAME("klingon")), 0u);
    ZtStringRef name = Make("SIMPLECHINESE");
    EXPECT_EQ(ZtUtilLanguageNameStringToCharset(name), 13u);
    ZtValueRelease(name);
    EXPECT_TRUE(ZtNameIsEqualToCaseless(ZtUtilCharsetToLanguageName(0), ZtNAME("ansi")));
    EXPECT_TRUE(ZtNameIsEqualToCaseless(ZtUtilCharsetToLanguageName(17), ZtNAME("unicode")));
    EXPECT_EQ(ZtUtilCharsetToLanguageName(99), nullptr);
    EXPECT_EQ(ZtUtilCharsetToWindowsCharset(5), 178u);
    EXPECT_EQ(ZtUtilCharsetFromWindowsCharset(181), 6u);
    EXPECT_EQ(ZtUtilCharsetFromWindowsCharset(1), 0u);
    // Some blocks share a number: 0x100 (Latin) and 0x3B1 (Greek) both give 12. The ideograph
    // 0x4E00 is used in several languages but gives 2, the number for Japanese.
    const std::pair<ZtChar, uint32_t> units[] = {{'A', 0},    {0x100, 12}, {0x3B1, 12}, {0x1F00, 12},
                                                 {0x627, 5},  {0x416, 7},  {0x5D0, 6},  {0xE01, 14},
                                                 {0xAC00, 4}, {0x4E00, 2}};
    for (auto [unit, charset] : units)
        EXPECT_EQ(ZtUtilCharsetOfCodepoint(unit), charset) << std::hex << uint32_t(unit);
}

TEST(UtilStringViews, WideAndNative)
{
    ZtStringRef native = Make("caf\xe9");
    ZtStringRef wide = nullptr;
    ASSERT_TRUE(ZtStringCreateWithChars(u"\x3b1\x3b2", 2, wide));
    {
        ZtWideCString view;
        ASSERT_TRUE(view.Lock(native));
        EXPECT_EQ(std::u16string(view.chars), u"caf\xe9");
        // The same view is locked again with no unlock between, so Lock has to replace what the
        // view held before. The inner scopes end both views before the strings are released.
        ASSERT_TRUE(view.Lock(wide));
        EXPECT_EQ(std::u16string(view.chars), u"\x3b1\x3b2");
        EXPECT_EQ(view.string, wide);
    }
    {
        ZtNativeCString view;
        ASSERT_TRUE(view.Lock(native));
        EXPECT_STREQ(view.chars, "caf\xe9");
        ASSERT_TRUE(view.Lock(wide));
        // Characters with no native equivalent turn into question marks, one for each.
        EXPECT_STREQ(view.chars, "??");
    }
    EXPECT_TRUE(ZtStringIsNative(native)) << "a view leaves the string as it was";
    ZtValueRelease(native);
    ZtValueRelease(wide);
}

TEST(ValueAssign, RetainsTheNewValueAndReleasesTheOld)
{
    ZtStringRef a = Make("a"), b = Make("b");
    ZtValueRef slot = nullptr;
    ZtValueAssign(slot, a);
    // One reference belongs to the test and one to the slot.
    EXPECT_EQ(ZtValueGetRetainCount(a), 2u);
    // Assigning the value already held must leave its count alone. If the slot owned the last
    // reference, releasing before retaining would destroy the value.
    ZtValueAssign(slot, a);
    EXPECT_EQ(ZtValueGetRetainCount(a), 2u);
    ZtValueAssign(slot, b);
    EXPECT_EQ(ZtValueGetRetainCount(a), 1u);
    EXPECT_EQ(slot, b);
    // Assigning null empties the slot and drops its reference, leaving only the test's own.
    ZtValueAssign(slot, nullptr);
    EXPECT_EQ(ZtValueGetRetainCount(b), 1u);
    ZtValueRelease(a);
    ZtValueRelease(b);
}

} // namespace

// ---- Character-set buffers, shared libraries and forwarding entries.

namespace {

struct CharsetCase
{
    uint32_t charset;
    // A std::string carries its own length, which the UTF-16 case needs because its bytes include
    // a zero.
    std::string bytes;
    std::u16string text;
};

class UtilCharsetBuffers : public testing::TestWithParam<CharsetCase>
{};

TEST_P(UtilCharsetBuffers, RoundTripMeasureAndRefuseSmallBuffers)
{
    const CharsetCase& c = GetParam();
    uint32_t size = uint32_t(c.bytes.size());
    // Buffer sizes are in bytes in both directions, so each UTF-16 unit counts as two.
    uint32_t wide = uint32_t(c.text.size() * 2);
    // A null output of size 0 asks only for the number of bytes needed.
    ASSERT_EQ(ZtUtilCharsetToUtf16Buffer(c.bytes.data(), size, nullptr, 0, c.charset), wide);
    std::u16string text(c.text.size(), u'\0');
    EXPECT_EQ(ZtUtilCharsetToUtf16Buffer(c.bytes.data(), size, text.data(), wide, c.charset), wide);
    EXPECT_EQ(text, c.text);
    // A buffer one byte short yields 0 rather than a truncated result.
    EXPECT_EQ(ZtUtilCharsetToUtf16Buffer(c.bytes.data(), size, text.data(), wide - 1, c.charset), 0u);

    ASSERT_EQ(ZtUtilUtf16ToCharsetBuffer(c.text.data(), wide, nullptr, 0, c.charset), size);
    std::string bytes(size, '\0');
    EXPECT_EQ(ZtUtilUtf16ToCharsetBuffer(c.text.data(), wide, bytes.data(), size, c.charset), size);
    EXPECT_EQ(bytes, c.bytes);
    EXPECT_EQ(ZtUtilUtf16ToCharsetBuffer(c.text.data(), wide, bytes.data(), size - 1, c.charset), 0u);
}

// The UTF-8 case takes 2 + 3 + 4 = 9 bytes but four units, or 8 bytes, since U+1F600 needs a
// surrogate pair. The case for charset 17 is little-endian UTF-16 and passes its length of 4, as
// the literal would otherwise end at the zero byte.
INSTANTIATE_TEST_SUITE_P(Charsets, UtilCharsetBuffers,
                         testing::Values(CharsetCase{0, "caf\xE9 \x80", u"caf\u00E9 \u20AC"},
                                         CharsetCase{2, "\x93\xFA\x96\x7B", u"\u65E5\u672C"},
                                         CharsetCase{13, "\xD6\xD0\xCE\xC4", u"\u4E2D\u6587"},
                                         CharsetCase{15, "\xE9\x80", u"\u00E9\u20AC"},
                                         CharsetCase{18, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
                                                     u"\u00E9\u20AC\U0001F600"},
                                         CharsetCase{17, std::string("A\0\xAC\x20", 4), u"A\u20AC"}));

TEST(UtilCharsetBuffers, EmptyInputProducesNothing)
{
    ZtChar unit;
    char byte;
    for (uint32_t charset : {0u, 17u, 18u}) {
        EXPECT_EQ(ZtUtilCharsetToUtf16Buffer("a", 0, &unit, 2, charset), 0u);
        // One byte is only half a UTF-16 unit, so there is no whole character to convert.
        EXPECT_EQ(ZtUtilUtf16ToCharsetBuffer(u"a", 1, &byte, 1, charset), 0u);
    }
}

// Points the engine's dispatcher at a test one while the test runs.
struct ScopedDispatcher
{
    ZtDispatcher dispatcher;
    // This initializer runs before the constructor body, so it captures the old pointer before it
    // is replaced.
    ZtDispatcher* saved = g_dispatcher;
    ScopedDispatcher() { g_dispatcher = &dispatcher; }
    // The body of a destructor runs before the members are destroyed, so the global stops pointing
    // at the test dispatcher while that still exists, even when an ASSERT leaves the test early.
    ~ScopedDispatcher() { g_dispatcher = saved; }
};

double CallCosine(void* library)
{
    auto cosine = reinterpret_cast<double (*)(double)>(ZtUtilResolveSymbol(library, "cos"));
    // The cosine of 0 is 1, so -1.0 marks a missing symbol and cannot pass for a real result.
    return cosine != nullptr ? cosine(0.0) : -1.0;
}

TEST(UtilLibraries, LoadsBySystemSearchAndMapping)
{
    void* library = ZtUtilLoadLibrary("libm.so.6");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(CallCosine(library), 1.0);
    EXPECT_EQ(ZtUtilResolveSymbol(library, "no_such_symbol_here"), nullptr);
    ZtUtilUnloadLibrary(library);
    // A stale handle is refused.
    EXPECT_EQ(ZtUtilResolveSymbol(library, "cos"), nullptr);

    EXPECT_EQ(ZtUtilLoadLibrary("libno_such_library_zt.so"), nullptr);
    // A path with a folder must not fall back to its bare file name, which the system search would
    // find.
    EXPECT_EQ(ZtUtilLoadLibrary("/no/such/libm.so.6"), nullptr);
    EXPECT_EQ(ZtUtilLoadLibrary(""), nullptr);

    ScopedDispatcher scoped;
    ZtStringRef path = Make("libm.so.6");
    // The mapping is stored as mathlib and looked up as MathLib, so the match ignores case. The
    // test drops its reference to the path before the lookup.
    ASSERT_TRUE(ZtDispatcherTestAccess::StoreLibraryMapping(scoped.dispatcher, "mathlib", path));
    ZtValueRelease(path);
    ZtStringRef name = Make("MathLib");
    library = ZtUtilLoadLibraryFromString(name);
    ZtValueRelease(name);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(CallCosine(library), 1.0);
    ZtUtilUnloadLibrary(library);
}

TEST(UtilLibraries, RetriesRelativeToTheProgramsFolder)
{
    // A copy of a system library beside the program, under a name the system search cannot find.
    std::string source;
    // The loop does not stop at a hit, so the last candidate that exists is the one copied.
    for (const char* candidate :
         {"/lib/x86_64-linux-gnu/libm.so.6", "/usr/lib/x86_64-linux-gnu/libm.so.6", "/lib64/libm.so.6"})
        if (std::filesystem::exists(candidate)) source = candidate;
    if (source.empty()) GTEST_SKIP() << "no libm to copy";
    std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    std::filesystem::path copy = folder / "libzt_util_test_beside.so";
    // Overwriting keeps a copy left behind by an interrupted run from making this call throw.
    std::filesystem::copy_file(source, copy, std::filesystem::copy_options::overwrite_existing);

    void* library = ZtUtilLoadLibrary("libzt_util_test_beside.so");
    // EXPECT and not ASSERT, so that the copy is still removed at the end when loading fails.
    EXPECT_NE(library, nullptr);
    EXPECT_EQ(CallCosine(library), 1.0);
    ZtUtilUnloadLibrary(library);
    // An absolute path is not retried.
    EXPECT_EQ(ZtUtilLoadLibrary("/libzt_util_test_beside.so"), nullptr);
    std::filesystem::remove(copy);
}

TEST(UtilForwarding, Base64AndUrl)
{
    ZtDataRef data;
    ASSERT_TRUE(ZtDataCreateWithBytes(reinterpret_cast<const uint8_t*>("Man"), 3, data));
    ZtStringRef encoded;
    ASSERT_TRUE(ZtUtilBase64Encode(data, encoded));
    // Three bytes fill four base64 characters exactly, so no padding appears: 4D 61 6E splits into
    // the 6-bit values 19, 22, 5 and 46, which are T, W, F and u.
    EXPECT_EQ(Text(encoded), "TWFu");
    ZtDataRef decoded;
    ASSERT_TRUE(ZtUtilBase64Decode(encoded, decoded));
    EXPECT_EQ(ZtDataGetLength(decoded), 3u);
    ZtValueRelease(decoded);
    ZtValueRelease(encoded);
    ZtValueRelease(data);

    ZtStringRef text = Make("a b\n");
    uint8_t* bytes;
    uint32_t length;
    ASSERT_TRUE(ZtUtilUrlEncode(text, false, bytes, length));
    // The line feed is sent as a carriage return and line feed pair, and decoding below folds the
    // pair back into one. The output is read by its length, not up to a terminator.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), length), "a+b%0D%0A");
    ZtMemoryDeallocate(bytes);
    ZtValueRelease(text);
    text = Make("a+b%0D%0A");
    ZtStringRef plain;
    ASSERT_TRUE(ZtUtilUrlDecode(text, true, plain));
    EXPECT_EQ(Text(plain), "a b\n");
    ZtValueRelease(plain);
    ZtValueRelease(text);
}

} // namespace
