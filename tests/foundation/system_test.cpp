// The system layer's start-up, the stored command line and random data.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/include/zt_foundation.h"
#include "foundation/system_private.h"
#include "tests/support/alloc_failure.h"

namespace {

// Copies the text out as plain UTF-16, so the result outlives the string and can be compared by
// value. An empty string gives an empty buffer and a range of length 0.
std::u16string Units(ZtStringRef string)
{
    std::u16string units(ZtStringGetLength(string), u'\0');
    ZtStringGetChars(string, ZtRangeMake(0, ZtStringGetLength(string)), units.data());
    return units;
}

std::u16string StoredName()
{
    ZtStringRef name;
    // This has to be an EXPECT: a fatal assertion expands to a bare return, which does not compile
    // in a function that returns a value.
    EXPECT_TRUE(ZtSCommandLineGetName(name));
    std::u16string units = Units(name);
    ZtValueRelease(name);
    return units;
}

std::vector<std::u16string> StoredArguments()
{
    std::vector<std::u16string> arguments;
    ZtProperListRef list;
    EXPECT_TRUE(ZtSCommandLineGetArguments(list));
    // Checked here so that every test that reads the arguments also checks that the list handed
    // out cannot be changed and holds nothing but strings.
    EXPECT_FALSE(ZtProperListIsMutable(list));
    EXPECT_TRUE(ZtProperListIsListOfType(list, kZtValueTypeCodeString));
    // Fetched elements are borrowed from the list, so they are not released one by one; their text
    // is copied out before the list goes.
    for (uint32_t i = 0; i < ZtProperListGetLength(list); ++i)
        arguments.push_back(Units(static_cast<ZtStringRef>(ZtProperListFetchElementAtIndex(list, i))));
    ZtValueRelease(list);
    return arguments;
}

class SystemTest : public ::testing::Test
{
protected:
    // Each test gets a freshly started system layer, so a command line stored by one does not
    // reach the next. A fatal failure here makes the framework skip the test body.
    void SetUp() override { ASSERT_TRUE(ZtSInitialize()); }
    void TearDown() override { ZtSFinalize(); }
};

TEST_F(SystemTest, StartsWithAnEmptyCommandLine)
{
    EXPECT_EQ(StoredName(), u"");
    ZtProperListRef arguments;
    ASSERT_TRUE(ZtSCommandLineGetArguments(arguments));
    // Compares handles, not contents: with no arguments the getter gives the shared empty list. It
    // is still released like any other result.
    EXPECT_EQ(arguments, kZtEmptyProperList);
    ZtValueRelease(arguments);
    ZtStringRef filename;
    ASSERT_TRUE(ZtSCommandLineGetFilename(filename));
    EXPECT_EQ(Units(filename), u"");
    ZtValueRelease(filename);
}

struct CaptureCase
{
    std::vector<const char*> words;
    std::u16string name;
    std::vector<std::u16string> arguments;
};

// With no words at all even the name is empty. An empty word is kept as an argument, and UTF-8 is
// decoded: the last case's words of 2, 3 and 4 non-ASCII bytes end in 1, 1 and 2 UTF-16 units.
const CaptureCase kCaptureCases[] = {
    {{}, u"", {}},
    {{"prog"}, u"prog", {}},
    {{"/usr/bin/prog", "-x", ""}, u"/usr/bin/prog", {u"-x", u""}},
    {{"prog", "caf\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"},
     u"prog",
     {u"caf\u00E9", u"\u20AC", u"\U0001F600"}},
};

class CaptureTest : public SystemTest, public ::testing::WithParamInterface<CaptureCase>
{};

TEST_P(CaptureTest, StoresNameAndArguments)
{
    ZtStringRef filename;
    // The file name is set before the capture so that the check at the end can tell an untouched
    // value from the empty one at start-up.
    ASSERT_TRUE(ZtStringCreateWithCString("stack.zts", filename));
    ASSERT_TRUE(ZtSCommandLineSetFilename(filename));
    ZtValueRelease(filename);
    const CaptureCase& test = GetParam();
    // In the first case the count is 0 and the pointer of the empty vector may be null.
    ASSERT_TRUE(ZtSCommandLineCapture(static_cast<uint32_t>(test.words.size()), test.words.data()));
    EXPECT_EQ(StoredName(), test.name);
    EXPECT_EQ(StoredArguments(), test.arguments);
    // A capture never touches the file name.
    ASSERT_TRUE(ZtSCommandLineGetFilename(filename));
    EXPECT_EQ(Units(filename), u"stack.zts");
    ZtValueRelease(filename);
}

INSTANTIATE_TEST_SUITE_P(System, CaptureTest, ::testing::ValuesIn(kCaptureCases));

TEST_F(SystemTest, CapturesTheProcesssOwnCommandLine)
{
    ASSERT_TRUE(ZtSCommandLineCaptureWindows());
    std::vector<std::string> argv = ::testing::internal::GetArgvs();
    ASSERT_FALSE(argv.empty());
    // Widening char by char equals the stored text as long as the test program's own words are
    // plain ASCII.
    EXPECT_EQ(StoredName(), std::u16string(argv[0].begin(), argv[0].end()));
    std::vector<std::u16string> arguments = StoredArguments();
    // Fatal, because the loop below indexes the arguments by the length of argv. The name is left
    // out, so argv[i] is argument i - 1.
    ASSERT_EQ(arguments.size(), argv.size() - 1);
    for (size_t i = 1; i < argv.size(); ++i)
        EXPECT_EQ(arguments[i - 1], std::u16string(argv[i].begin(), argv[i].end()));
}

TEST_F(SystemTest, SettingTheNameReplacesIt)
{
    ZtStringRef name;
    ASSERT_TRUE(ZtStringCreateWithCString("other", name));
    EXPECT_TRUE(ZtSCommandLineSetName(name));
    // Released before the name is read back, so the check passes only if the system layer holds
    // the name by itself.
    ZtValueRelease(name);
    EXPECT_EQ(StoredName(), u"other");
}

TEST_F(SystemTest, SettingTheArgumentsReplacesThemUntilTheNextCapture)
{
    ZtStringRef words[2];
    ASSERT_TRUE(ZtStringCreateWithCString("-a", words[0]));
    ASSERT_TRUE(ZtStringCreateWithCString("b", words[1]));
    ZtProperListRef list;
    ASSERT_TRUE(ZtProperListCreate(reinterpret_cast<ZtValueRef*>(words), 2, list));
    // The list keeps its elements alive, so the test's own references can go at once.
    ZtValueRelease(words[0]);
    ZtValueRelease(words[1]);
    EXPECT_TRUE(ZtSCommandLineSetArguments(list));
    ZtValueRelease(list);
    EXPECT_EQ(StoredArguments(), (std::vector<std::u16string>{u"-a", u"b"}));

    // A mutable list changed after it was stored does not change what the caller got before.
    ZtProperListRef mutable_list, before;
    ASSERT_TRUE(ZtProperListCreateMutable(mutable_list));
    ASSERT_TRUE(ZtProperListPushElementOntoBack(mutable_list, ZtSTR("x")));
    EXPECT_TRUE(ZtSCommandLineSetArguments(mutable_list));
    // `before` is taken between the two pushes: it must stay at one element although the stored
    // list's source then grows to two.
    ASSERT_TRUE(ZtSCommandLineGetArguments(before));
    ASSERT_TRUE(ZtProperListPushElementOntoBack(mutable_list, ZtSTR("y")));
    EXPECT_EQ(ZtProperListGetLength(before), 1u);
    ZtValueRelease(before);
    ZtValueRelease(mutable_list);

    const char* const words_again[] = {"prog", "c"};
    ASSERT_TRUE(ZtSCommandLineCapture(2, words_again));
    EXPECT_EQ(StoredArguments(), (std::vector<std::u16string>{u"c"}));
}

TEST_F(SystemTest, CaptureFailsCleanlyWhenMemoryRunsOut)
{
    const char* const words[] = {"prog", "first", "second", "third"};
    // The lambda passes on the capture's own result, so the helper can tell a failed round from a
    // successful one. Afterwards the complete argument list is expected, with no partial one left
    // behind.
    ZtTestFailEachAllocation([&] { return ZtSCommandLineCapture(4, words); });
    EXPECT_EQ(StoredArguments(), (std::vector<std::u16string>{u"first", u"second", u"third"}));
}

TEST_F(SystemTest, RandomDataHasTheLengthAskedFor)
{
    // Single bytes can match by chance, one time in 256, so the two draws are compared at the
    // largest size alone. A count of 0 must give the shared empty data, compared by handle.
    for (uint32_t count : {0u, 1u, 7u, 4096u}) {
        ZtDataRef first, second;
        ASSERT_TRUE(ZtSRandomData(count, first));
        ASSERT_TRUE(ZtSRandomData(count, second));
        EXPECT_EQ(ZtDataGetLength(first), count);
        EXPECT_FALSE(ZtDataIsMutable(first));
        if (count == 0) {
            EXPECT_EQ(first, kZtEmptyData);
        }
        // Two draws of 4096 bytes are the same only if the source is broken.
        if (count == 4096) {
            EXPECT_FALSE(ZtDataIsEqualTo(first, second));
        }
        ZtValueRelease(first);
        ZtValueRelease(second);
    }
    EXPECT_FALSE(ZtErrorIsPending());
}

TEST_F(SystemTest, RandomRealsLieInTheUnitInterval)
{
    // Starts the extremes at the wrong ends, so the first value drawn replaces the lowest at once
    // and any value above 0 raises the highest.
    double lowest = 1, highest = 0;
    for (int i = 0; i < 2000; ++i) {
        double value = ZtSRandomReal();
        ASSERT_GE(value, 0.0);
        ASSERT_LT(value, 1.0);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    // Spread over the interval, not stuck in one corner of it.
    EXPECT_LT(lowest, 0.05);
    // For even draws, the chance that none of 2000 exceeds 0.95 is 0.95 to the power 2000, less
    // than one in 10 to the 44, so a failure is not bad luck.
    EXPECT_GT(highest, 0.95);
    EXPECT_FALSE(ZtErrorIsPending());
}

TEST_F(SystemTest, RandomBytesFillTheBuffer)
{
    // Both buffers start as zeros: calls that reported success without writing would leave them
    // equal and fail the comparison.
    std::vector<uint8_t> first(4096, 0), second(4096, 0);
    ASSERT_TRUE(ZtSRandomBytes(first.data(), first.size()));
    ASSERT_TRUE(ZtSRandomBytes(second.data(), second.size()));
    EXPECT_NE(first, second);
    EXPECT_TRUE(ZtSRandomBytes(nullptr, 0));
}

} // namespace
