// The HTML text reader: paragraphs, inline styles, lists, references and line breaks of the field's
// HTML dialect and of common HTML, the forms of input it takes, and the "htmltext" setters.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/field_double.h"
#include "tests/support/script_test_doubles.h"

namespace {

void DeleteRing(ZtParagraph* ring)
{
    while (ring != nullptr)
        delete ring->Remove(ring);
}

std::string Import(ZtValueRef html)
{
    ZtTestField field;
    ZtParagraph* ring = nullptr;
    EXPECT_TRUE(field.ImportHtml(html, ring));
    std::string out = ZtTestDescribeParagraphs(ring);
    DeleteRing(ring);
    return out;
}

std::string ImportText(const char* html)
{
    ZtStringRef text = ZtTestString(html);
    std::string out = Import(text);
    ZtValueRelease(text);
    return out;
}

TEST(HtmlTextReader, ReadsTheDialectAndCommonHtml)
{
    struct Case
    {
        const char* html;
        const char* paragraphs;
    };
    const Case kCases[] = {
        {"", ""},
        {"<p>a\nb</p>", "a b"},
        {"<pre>a\nb</pre>", "a|b"},
        {"<p>one</p>\n<p>two</p>", "one|two"},
        {"<p align=\"center\" spaceabove=4>c</p>", "(align 1 above 4)c"},
        {"<p>a<b>b</b><i>i</i></p>", "ab[style 87]i[style 341]"},
        {"<font face=\"Serif\" size=\"+1\">x</font><font size=3>y</font>", "x[font Serif size 17]y[size 3]"},
        {"<font size=\"+2147483647\">x</font><font size=\"+9\">y</font>", "x[size 65535]y[size 13]"},
        {"<a href=\"go\">l</a>", "l[style 16469 link go]"},
        {"<span metadata=\"m\">s</span>", "s[meta m]"},
        {"<font color=\"#FF0000\">r</font>", "r[color 255,0,0]"},
        {"a &amp b", "a &amp b"},
        // 150 is the en dash that byte stands for natively (its code unit's low byte shows).
        {"&lt;&#65;&#x42;&#150;&bogus;", "<AB\x13&bogus;"},
        {"x<br>y", "x|y"},
        {"<ol><li>a</li><li value=\"7\">b</li></ol>", "(list 4/1)a|(list 4/1 index 7)b"},
        {"<ol>dropped<li>kept</li></ol>", "(list 4/1)kept"},
        {"<ul type=\"square\"><li>a<p>b</p></li></ul>", "(list 3/1)a|(list 9/1)b"},
        // What follows a nested list continues the item that holds it.
        {"<ol><li>a<ol><li>b</li></ol>c</li><li>d</li></ol>",
         "(list 4/1)a|(list 4/2)b|(list 9/1)c|(list 4/1)d"},
        {"<condensed>c<b>b</b></condensed>", "c[style 53]b[style 55]"}, // bold keeps the width
        {"<h1>T</h1>body", "T[style 87 size 34]|body"},
        {"<title>t</title><td>d</td>", "td"},
        {"<unknown x=1>u</unknown> < a", "u < a"},
        {"broken <b", "broken "},
        {"<b =\"x\">kept</b>", "kept[style 87]"}, // a value without a name does not swallow the ">"
        {"<a href=\"a&amp;b&#59;\">l</a>", "l[style 16469 link a&b;]"},
        // References in attribute values keep their characters, native or not.
        {"<a href=\"&#20013;&eacute;&#150;\">l</a>", "l[style 16469 link \xe4\xb8\xad\xc3\xa9\xe2\x80\x93]"},
        {"<span metadata=\"&#x4E2D;\">s</span>", "s[meta \xe4\xb8\xad]"},
        // A reference has at most 16 characters between its ampersand and semicolon.
        {"&#000000000000065;&#0000000000000065;", "A&#0000000000000065;"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(ImportText(c.html), c.paragraphs) << c.html;
}

TEST(HtmlTextReader, TakesStringsNamesAndData)
{
    // A string that is not native is read as UTF-8; data is native until a "meta" tag says UTF-8.
    ZtStringRef unicode = nullptr;
    ASSERT_TRUE(ZtStringCreateWithChars(u"<b>\u4e2d</b>", 8, unicode));
    ZtTestField field;
    ZtParagraph* ring = nullptr;
    ASSERT_TRUE(field.ImportHtml(unicode, ring));
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ZtStringGetLength(ring->GetText()), 1u);
    EXPECT_EQ(ZtStringGetCharAtIndex(ring->GetText(), 0), 0x4e2d);
    DeleteRing(ring);
    ZtValueRelease(unicode);
    // Attribute values of UTF-8 input are characters too, whether they have a native form or not.
    const char16_t kLinked[] = u"<a href=\"caf\u00e9\u4e2d\">x</a>";
    ASSERT_TRUE(ZtStringCreateWithChars(kLinked, uint32_t(std::size(kLinked) - 1), unicode));
    EXPECT_EQ(Import(unicode), "x[style 16469 link caf\xc3\xa9\xe4\xb8\xad]");
    ZtValueRelease(unicode);

    const std::string bytes = "<meta charset=\"utf-8\">\xc3\xa9";
    ZtDataRef data = nullptr;
    ASSERT_TRUE(ZtDataCreateWithBytes(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()), data));
    EXPECT_EQ(Import(data), "\xe9");
    ZtValueRelease(data);
    ASSERT_TRUE(ZtDataCreateWithBytes(reinterpret_cast<const uint8_t*>("\xc3\xa9"), 2, data));
    EXPECT_EQ(Import(data), "\xc3\xa9") << "native bytes without the meta tag";
    ZtValueRelease(data);

    EXPECT_EQ(Import(ZtNAME("<i>n</i>")), "n[style 341]");
    EXPECT_EQ(Import(kZtTrue), "") << "other values read as empty text";
}

TEST(HtmlTextSetters, ReplaceTheRangeOrRefuseWhileTakingText)
{
    ZtTestField field;
    field.AddParagraph("abcdef");
    ZtStringRef html = ZtTestString("<p>X</p><p><b>Y</b></p>");
    ZtExecContext context;
    field.SetHtmlTextOfRange(context, 0, 2, 4, html);
    EXPECT_FALSE(context.HasError());
    EXPECT_EQ(ZtTestDescribeParagraphs(field.GetParagraphsForCard(0)), "abX|Y[style 87]ef");

    // While the field takes in styled text, a second set is refused with a message.
    g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
    field.SetState(kZtFieldStateTakingStyledText, true);
    ZtExecContext refused;
    field.SetHtmlText(refused, 0, html);
    field.SetState(kZtFieldStateTakingStyledText, false);
    EXPECT_FALSE(refused.HasError());
    EXPECT_EQ(ZtTestValueText(refused, g_resultVariable->GetValueRef()), "can't set HTMLtext while images are loading");
    delete g_resultVariable;
    g_resultVariable = nullptr;
    EXPECT_EQ(ZtTestDescribeParagraphs(field.GetParagraphsForCard(0)), "abX|Y[style 87]ef");

    field.SetHtmlText(context, 0, html);
    EXPECT_EQ(ZtTestDescribeParagraphs(field.GetParagraphsForCard(0)), "X|Y[style 87]");
    ZtValueRelease(html);
}

TEST(HtmlTextSetters, FailCleanlyWhenMemoryRunsOut)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP();
    ZtStringRef html = ZtTestString("<p align=right tabstops=\"20,40\" metadata=m>n<font face=Mono>e</font></p>"
                                    "<ol><li>w</li></ol><a href=x>&eacute;</a>");
    ZtTestField field;
    ZtStringRef original = ZtTestString("abcdefghij\nklmnop");
    ZtTestFailEachAllocation([&]() {
        if (!field.SetText(nullptr, original, false)) return false;
        const std::string before = field.FlaggedText();
        ZtExecContext context;
        field.SetHtmlTextOfRange(context, 0, 3, 14, html);
        if (!context.HasError()) return true;
        EXPECT_EQ(field.FlaggedText(), before) << "a failed set changes nothing";
        return false;
    });
    EXPECT_EQ(field.FlaggedText(), "abcne|w|\xe9nop");
    ZtValueRelease(original);
    ZtValueRelease(html);
}

} // namespace
