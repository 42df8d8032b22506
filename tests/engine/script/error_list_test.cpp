// Script error lists: line forms, hints, the first position, the entry limit, suppression and locking.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/script/error_list.h"
#include "engine/script/scanner.h"

namespace {

// Copy hands over a reference, which is released once the characters are in the result. The string
// is given its full length first because the characters are written straight into it.
std::string Text(const ZtErrorList& list)
{
    ZtStringRef text;
    EXPECT_TRUE(list.Copy(text));
    std::string out(ZtStringGetLength(text), '\0');
    ZtStringGetNativeChars(text, ZtRangeMake(0, uint32_t(out.size())),
                           reinterpret_cast<ZtNativeChar*>(out.data()));
    ZtValueRelease(text);
    return out;
}

// Most tests use a list of their own, but the suppression count is global and acts on that list
// too.
struct ErrorListTest : ::testing::Test
{
    ZtErrorList list;
    void TearDown() override
    {
        list.Clear();
        g_errorSuppression = 0;
    }
};

TEST_F(ErrorListTest, LineForms)
{
    ZtNumberRef half;
    ASSERT_TRUE(ZtNumberCreateWithReal(0.5, half));
    struct Case
    {
        ZtValueRef hint;
        const char* line;
    };
    // An entry reads code, line, column and, if there is one, the hint. A null or empty hint adds
    // no comma. "\nb" is not empty, so its comma is written before the cut at the line feed leaves
    // nothing.
    const Case cases[] = {
        {nullptr, "267,3,5"},       {kZtEmptyString, "267,3,5"}, {ZtSTR("a\nb"), "267,3,5,a"},
        {ZtSTR("\nb"), "267,3,5,"}, {half, "267,3,5,0.5"},       {kZtTrue, "267,3,5,true"},
    };
    for (const Case& c : cases) {
        list.Clear();
        list.Add(267, 3, 5, c.hint);
        EXPECT_EQ(Text(list), c.line);
        EXPECT_EQ(list.GetCount(), 1);
    }
    ZtValueRelease(half);

    list.Clear();
    // The largest 32-bit value shows that the number is written unsigned; as a signed one it would
    // read -1.
    list.AddWithNumber(5, 1, 2, 4294967295u);
    list.AddWithCString(6, 7, 8, "x,y");
    list.AddAtPosition(9, 0, 0);
    EXPECT_EQ(Text(list), "5,1,2,4294967295\n6,7,8,x,y\n9,0,0");
}

TEST_F(ErrorListTest, FirstPositionSkipsLineZero)
{
    uint16_t line, column;
    list.AddAtPosition(1, 0, 9);
    list.GetFirstPosition(line, column);
    EXPECT_EQ(line, 0);
    list.AddAtPosition(2, 4, 7);
    list.AddAtPosition(3, 5, 1);
    list.GetFirstPosition(line, column);
    EXPECT_EQ(line, 4);
    EXPECT_EQ(column, 7);
    list.Clear();
    list.GetFirstPosition(line, column);
    EXPECT_EQ(line, 0);
    EXPECT_TRUE(list.IsEmpty());
}

TEST_F(ErrorListTest, KeepsAtMost1025Entries)
{
    for (int i = 0; i < 1025; i++)
        list.AddAtPosition(100, 1, 1);
    EXPECT_EQ(list.GetCount(), 1025);
    std::string full = Text(list);
    // The entry past the limit is dropped; it does not push out the oldest one.
    list.AddAtPosition(200, 2, 2);
    EXPECT_EQ(Text(list), full);
    EXPECT_EQ(list.GetCount(), 1025);
}

TEST_F(ErrorListTest, SuppressedAndLocked)
{
    g_errorSuppression = 2;
    list.AddAtPosition(1, 1, 1);
    list.Add(2, 1, 1, ZtSTR("x"));
    // The second argument locks the list, which makes the given text final until Clear.
    list.SetText(ZtSTR("thrown"), true);
    EXPECT_EQ(Text(list), "");
    EXPECT_FALSE(list.IsLocked()) << "a suppressed throw neither records nor locks";
    g_errorSuppression = 0;

    list.SetText(ZtSTR("user text"), true);
    list.AddAtPosition(3, 1, 1);
    EXPECT_EQ(Text(list), "user text");
    EXPECT_TRUE(list.IsLocked());
    list.Clear();
    // Clear lifts the lock as well as emptying the list, so this entry is recorded again.
    list.AddAtPosition(3, 1, 1);
    EXPECT_EQ(Text(list), "3,1,1");
}

TEST_F(ErrorListTest, ClearingTheExecutionErrorsForgetsTheErrorObject)
{
    // Any address other than null will do here, because the test only compares the pointer.
    ZtObject* place = reinterpret_cast<ZtObject*>(&list);
    g_errorDialogObject = place;
    ZtParseErrors.Clear();
    list.Clear();
    EXPECT_EQ(g_errorDialogObject, place);
    ZtExecErrors.AddAtPosition(5, 1, 1);
    ZtExecErrors.Clear();
    EXPECT_EQ(g_errorDialogObject, nullptr);
    EXPECT_TRUE(ZtExecErrors.IsEmpty());
}

TEST_F(ErrorListTest, AtScanner)
{
    ZtScanner scanner(nullptr, nullptr, ZtSTR("put  xyz"));
    ZtTokenClass token_class;
    scanner.Next(token_class);
    // The second call moves past the two spaces to "xyz", whose text becomes the hint.
    scanner.Next(token_class);
    list.AddAtScanner(123, scanner);
    EXPECT_EQ(Text(list), "123,1,1,xyz");
}

} // namespace
