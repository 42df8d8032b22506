// The HTML text writer: the exact text it writes for styled paragraphs, lists and characters that
// need references, that the HTML reader reads it back to the same paragraphs, and the "htmltext"
// getters.

#include <string>

#include <gtest/gtest.h>

#include "engine/script/exec_context.h"
#include "engine/text/field.h"
#include "engine/text/html_entities.h"
#include "engine/text/paragraph.h"
#include "tests/support/field_double.h"
#include "tests/support/script_test_doubles.h"

namespace {

// Frees a whole ring made by Read. Remove takes the head out and moves `ring` on, so the loop ends
// once the last paragraph has gone; a null ring is left alone. The parameter is a copy, so the
// caller's own pointer still holds the old address and must not be used afterwards.
void DeleteRing(ZtParagraph* ring)
{
    while (ring != nullptr)
        delete ring->Remove(ring);
}

// Copies the bytes by their stored length rather than up to a zero byte. The copy is independent
// of the data value, which callers release right after.
std::string DataText(ZtDataRef data)
{
    return std::string(reinterpret_cast<const char*>(ZtDataGetBytePtr(data)), ZtDataGetLength(data));
}

// Parses HTML given as native bytes and hands the ring of paragraphs to the caller, who frees it
// with DeleteRing. The ring is not put into the field.
ZtParagraph* Read(ZtField& field, const std::string& html)
{
    ZtStringRef text = nullptr;
    EXPECT_TRUE(ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(html.data()),
                                              uint32_t(html.size()), text));
    // Starts as null, so a failed import is recorded by the check below and does not return a
    // stray pointer.
    ZtParagraph* ring = nullptr;
    EXPECT_TRUE(field.ImportHtml(text, ring));
    ZtValueRelease(text);
    return ring;
}

// Exports the code units from `start` up to but not including `finish`. The default finish lies
// far beyond these texts, so it stands for the end of the ring. With `effective` false only what
// the paragraphs set themselves is written.
std::string Write(ZtField& field, ZtParagraph* ring, bool effective = false, uint32_t start = 0,
                  uint32_t finish = 0x7fffffff)
{
    ZtDataRef html = nullptr;
    EXPECT_TRUE(field.ExportHtmlFromParagraphs(ring, start, finish, effective, html));
    std::string out = DataText(html);
    ZtValueRelease(html);
    return out;
}

// Each case is checked twice: the exact text written, then that reading this text gives the
// paragraphs it was written from. The first check pins the spelling, the second shows that nothing
// was lost.
TEST(HtmlTextWriter, WritesTheDialectAndReadsBackTheSameParagraphs)
{
    struct Case
    {
        const char* input; // read with the HTML reader to make the paragraphs
        const char* html;  // what the writer writes for them
    };
    // Input and output may differ in spelling where the meaning is the same: `&#150;` comes out as
    // `&ndash;`, a `<sup>` without a shift gains `shift="-4"`, and an `<ol>` without a type gains
    // `type="1"`.
    const Case kCases[] = {
        {"plain", "<p>plain</p>"},
        {"<p>a</p><p>b</p><p></p>", "<p>a</p>\n<p>b</p>\n<p></p>"},
        {"a &lt;&amp;&gt; \"q\"\t&eacute;&euro;&#20013;&#128512;",
         "<p>a &lt;&amp;&gt; \"q\"&#9;&eacute;&euro;&#20013;&#128512;</p>"},
        // A text of native characters only: each is written as the character it is.
        {"&ndash;&euro;&eacute;&#150;", "<p>&ndash;&euro;&eacute;&ndash;</p>"},
        {"<b>x<i>y</i></b>z", "<p><b>x<i>y</i></b>z</p>"},
        {"<i>x</i><b>y</b>", "<p><i>x</i><b>y</b></p>"},
        {"<strike><u>s</u></strike><condensed>c</condensed><expanded>e</expanded><box>b</box><threedbox>t</"
         "threedbox>",
         "<p><strike><u>s</u></strike><condensed>c</condensed><expanded>e</expanded><box>b</box>"
         "<threedbox>t</threedbox></p>"},
        {"<sup>u</sup><sub shift=\"2\">d</sub>", "<p><sup shift=\"-4\">u</sup><sub shift=\"2\">d</sub></p>"},
        {"<font face=\"Serif\" size=\"14\" color=\"#00FF00\" bgcolor=\"#0000FF\">f</font>",
         "<p><font face=\"Serif\" size=\"14\" color=\"#00FF00\" bgcolor=\"#0000FF\">f</font></p>"},
        {"<font face=\"Caf&eacute;\">f</font>", "<p><font face=\"Caf&eacute;\">f</font></p>"},
        {"<a href=\"a&quot;b\">l</a><a name=\"n\"><b>m</b></a>x",
         "<p><a href=\"a&quot;b\">l</a><a name=\"n\"><b>m</b></a>x</p>"},
        // An ampersand in an attribute is a reference too, so that the link reads back unchanged.
        {"<a href=\"x&amp;y\">l</a>", "<p><a href=\"x&amp;y\">l</a></p>"},
        {"<a href=\"x&amp;amp;y\">l</a>", "<p><a href=\"x&amp;amp;y\">l</a></p>"},
        {"<a href=\"&#20013;&ndash;\">l</a>", "<p><a href=\"&#20013;&ndash;\">l</a></p>"},
        {"<p metadata=\"pm\"><span metadata=\"m\"><i>s</i></span>t</p>",
         "<p metadata=\"pm\"><span metadata=\"m\"><i>s</i></span>t</p>"},
        {"<img src=\"pic\" char=\"x\">", "<p><img src=\"pic\" char=\"x\"></p>"},
        // Equal neighbouring images make one run; each stays an element of its own.
        {"<img src=\"pic\" char=\"x\"><img src=\"pic\" char=\"y\">a",
         "<p><img src=\"pic\" char=\"x\"><img src=\"pic\" char=\"y\">a</p>"},
        {"<p align=\"center\" leftindent=\"10\" rightindent=\"3\" spaceabove=\"4\" spacebelow=\"5\" "
         "tabstops=\"20,40\" "
         "bgcolor=\"#FF0000\" borderwidth=\"2\" bordercolor=\"#102030\" padding=\"1\" hgrid novgrid nowrap "
         "hidden>c</p>",
         "<p align=\"center\" leftindent=\"10\" rightindent=\"3\" spaceabove=\"4\" spacebelow=\"5\" "
         "tabstops=\"20,40\" "
         "bgcolor=\"#FF0000\" borderwidth=\"2\" bordercolor=\"#102030\" padding=\"1\" hgrid novgrid nowrap "
         "hidden>c</p>"},
        {"<p firstindent=\"-8\">f</p>", "<p firstindent=\"-8\">f</p>"},
        {"<ol><li>a</li><li>b</li></ol>",
         "<ol type=\"1\">\n<li>\n<p>a</p>\n</li>\n<li>\n<p>b</p>\n</li>\n</ol>"},
        {"<ol type=\"i\"><li value=\"7\"><p listindent=\"12\">a</p></li></ol>after",
         "<ol type=\"i\">\n<li value=\"7\"><p listindent=\"12\">a</p>\n</li>\n</ol><p>after</p>"},
        {"<ul type=\"circle\"><li>a<ul><li>b</li></ul></li></ul>",
         "<ul type=\"circle\">\n<li>\n<p>a</p>\n</li>\n<ul "
         "type=\"disc\">\n<li>\n<p>b</p>\n</li>\n</ul></ul>"},
        {"<ul><li>a<p>b</p></li></ul>", "<ul type=\"disc\">\n<li>\n<p>a</p>\n<p>b</p>\n</li>\n</ul>"},
        {"<ul><li>a</li></ul><ol type=\"A\"><li>b</li></ol>",
         "<ul type=\"disc\">\n<li>\n<p>a</p>\n</li>\n</ul><ol type=\"A\">\n<li>\n<p>b</p>\n</li>\n</ol>"},
    };
    for (const Case& c : kCases) {
        // A fresh field for each case keeps one case from influencing the next.
        ZtTestField field;
        ZtParagraph* ring = Read(field, c.input);
        const std::string html = Write(field, ring);
        EXPECT_EQ(html, c.html) << c.input;
        ZtParagraph* again = Read(field, html);
        // Compares descriptions of the paragraphs, not the HTML, since several spellings can
        // describe the same ring.
        EXPECT_EQ(ZtTestDescribeParagraphs(again), ZtTestDescribeParagraphs(ring)) << html;
        DeleteRing(again);
        DeleteRing(ring);
    }
}

TEST(HtmlTextWriter, ASkipParagraphThatOpensALevelKeepsItsText)
{
    // Text of a list that lies outside every item is not read back, so a "skip" paragraph that
    // opens a level begins an item.
    ZtTestField field;
    field.AddParagraph("a")->SetList(1, 1);
    // Style 9 is the "skip" style. At depth 2 it has no open item to continue, unlike the second
    // paragraph of `<ul><li>a<p>b</p></li></ul>`, which stays inside the item at its own depth.
    field.AddParagraph("b")->SetList(9, 2);
    // This ring belongs to the field, so only `again` is deleted below.
    ZtParagraph* ring = field.GetParagraphsForCard(0);
    const std::string html = Write(field, ring);
    EXPECT_EQ(html, "<ul type=\"disc\">\n<li>\n<p>a</p>\n</li>\n<ul>\n<li>\n<p>b</p>\n</li>\n</ul></ul>");
    ZtParagraph* again = Read(field, html);
    // The text and depth survive but the style does not: the paragraph went out with style 9 and
    // comes back with style 1, because it is now an item of its own.
    EXPECT_EQ(ZtTestDescribeParagraphs(again), "(list 1/1)a|(list 1/2)b");
    DeleteRing(again);
}

TEST(HtmlTextWriter, TheEffectiveFormWritesInheritedValues)
{
    ZtTestField field;
    // The paragraph sets nothing itself, so every attribute expected below is an inherited or
    // default value.
    field.AddParagraph("x");
    const std::string html = Write(field, field.GetParagraphsForCard(0), true);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // The text after `<font` is left out of the comparison.
    EXPECT_EQ(
        html.rfind("<p align=\"left\" firstindent=\"0\" leftindent=\"0\" rightindent=\"0\" spaceabove=\"0\" "
                   "spacebelow=\"0\" tabstops=\"\" borderwidth=\"0\" bordercolor=\"#000000\" padding=\"0\" "
                   "nohgrid novgrid wrap><sub shift=\"0\"><font",
                   0),
        0u)
        << html;
    EXPECT_NE(html.find(" size=\""), std::string::npos) << html;
    // The tags close in the reverse of their opening order, font before sub.
    EXPECT_NE(html.find("x</font></sub></p>"), std::string::npos) << html;
}

TEST(HtmlTextWriter, WritesARangeAndAnswersTheGetters)
{
    ZtTestField field;
    field.AddParagraph("abc");
    field.AddParagraph("def");
    // Offsets run through the whole field, and the break after a paragraph counts as one: "abc" is
    // 0 to 2, its break 3, and "def" begins at 4. So 2 to 5 takes "c", the break and "d", while
    // the empty range 1 to 1 writes no paragraph element at all.
    const struct
    {
        uint32_t start, finish;
        const char* html;
    } kRanges[] = {
        {1, 2, "<p>b</p>"},
        {2, 5, "<p>c</p>\n<p>d</p>"},
        {1, 1, ""},
    };
    for (const auto& range : kRanges)
        EXPECT_EQ(Write(field, field.GetParagraphsForCard(0), false, range.start, range.finish), range.html);

    ZtExecContext context;
    ZtValueRef whole = nullptr;
    field.GetHtmlText(context, 0, whole);
    // Stops the test here if there is no value, since the cast and the byte access below need one.
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(DataText(static_cast<ZtDataRef>(whole)), "<p>abc</p>\n<p>def</p>");
    ZtValueRelease(whole);
    ZtValueRef range = nullptr;
    // 4 to 7 is exactly "def", so neither "abc" nor the break before it leaves an empty paragraph
    // in the result.
    field.GetHtmlTextOfRangeAs(context, false, 0, 4, 7, range);
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(DataText(static_cast<ZtDataRef>(range)), "<p>def</p>");
    ZtValueRelease(range);
    // Both getters used the same context, so this one check covers them both.
    EXPECT_FALSE(context.HasError());
}

// Walks the code points rather than a list of names, so each name found must lead back to the very
// code point that gave it. Two code points sharing a name would fail for one of them.
TEST(HtmlEntities, NamesAndCharactersMatch)
{
    uint32_t named = 0;
    // 160, the no-break space, is the first Latin-1 character with a name, and the last name of
    // HTML 4.01 is at 9830. The names for the quotation mark, ampersand and angle brackets lie
    // below 160 and are not counted.
    for (uint32_t codepoint = 160; codepoint <= 10000; codepoint++) {
        const char* name = ZtHtmlEntityName(codepoint);
        if (name == nullptr) continue;
        // Code points without a name are skipped silently, so only this count reveals a name
        // missing from the table.
        named++;
        uint32_t back = 0;
        EXPECT_TRUE(ZtHtmlEntityLookup(name, std::char_traits<char>::length(name), back)) << name;
        EXPECT_EQ(back, codepoint) << name;
    }
    // The 96 Latin-1 names and the 152 others of HTML 4.01.
    EXPECT_EQ(named, 96u + 152u);
    // HTML 4.01 has no name for the apostrophe.
    EXPECT_EQ(ZtHtmlEntityName(39), nullptr);
}

} // namespace
