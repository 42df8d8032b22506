// The RTF text writer: the exact document it writes for styled paragraphs (tables, paragraph and
// character formatting, fields, lists, escaped characters), that the RTF reader's paragraphs write
// the same document again, and the "rtftext" getters.

#include <string>

#include <gtest/gtest.h>

#include "engine/script/exec_context.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"
#include "tests/support/field_double.h"
#include "tests/support/script_test_doubles.h"

namespace {

// Takes the pointer by value, so the caller's own copy dangles afterwards and must not be used
// again.
void DeleteRing(ZtParagraph* ring)
{
    while (ring != nullptr)
        delete ring->Remove(ring);
}

std::string Text(ZtStringRef string)
{
    std::string out;
    for (uint32_t i = 0; i < ZtStringGetLength(string); i++)
        out += char(ZtStringGetNativeCharAtIndex(string, i));
    return out;
}

// A field whose runs default to the font "Serif" at 16, which RTF gives as 24 half points, in a
// colour of its own (its borders have none).
class RtfTextWriter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZtExecContext context;
        ZtStringRef font = ZtTestString("Serif");
        field.SetTextFont(context, font);
        ZtValueRelease(font);
        const uint16_t size = 16;
        field.SetTextSize(context, &size);
        // These bytes are the \red16\green32\blue48 of the expected colour tables.
        field.SetColor(kZtColorSlotFore, ZtColorFromBytes(0x10, 0x20, 0x30), nullptr);
    }

    // The caller owns the ring and has to delete it; the field only lends its reader and defaults.
    ZtParagraph* ReadHtml(const char* html)
    {
        ZtStringRef text = ZtTestString(html);
        ZtParagraph* ring = nullptr;
        EXPECT_TRUE(field.ImportHtml(text, ring));
        ZtValueRelease(text);
        return ring;
    }

    // Leaves the ring with the caller. The default range runs far past the end of any text used
    // here, so it stands for the whole ring, and a failed export gives an empty string after its
    // failure is recorded.
    std::string Write(ZtParagraph* ring, uint32_t start = 0, uint32_t finish = 0x7fffffff)
    {
        ZtStringRef rtf = nullptr;
        EXPECT_TRUE(field.ExportRtfFromParagraphs(ring, start, finish, rtf));
        std::string out = rtf != nullptr ? Text(rtf) : "";
        ZtValueRelease(rtf);
        return out;
    }

    // What the paragraphs the RTF reader makes of `rtf` write.
    std::string Rewrite(const std::string& rtf)
    {
        ZtStringRef text = ZtTestString(rtf.c_str());
        ZtParagraph* ring = nullptr;
        EXPECT_TRUE(field.ImportRtf(text, ring));
        ZtValueRelease(text);
        // The ring has to be written before it is deleted, as the writer works from the paragraphs
        // themselves.
        std::string out = Write(ring);
        DeleteRing(ring);
        return out;
    }

    ZtTestField field;
};

// The header of a document that uses just the field's defaults. The empty first entry of the
// colour table is number 0 and black is number 1, so the field's colour is number 2, hence the
// \cf2 in the expected text. Cases with another font or colour spell out a header of their own.
const std::string kTables = "{\\rtf1\\ansi {\\fonttbl{\\f0\\fnil \\fcharset0 "
                            "Serif;}}\n{\\colortbl;\\red0\\green0\\blue0;\\red16\\green32\\blue48;}\n";

TEST_F(RtfTextWriter, WritesTheDocumentAndReadsBackToTheSame)
{
    struct Case
    {
        const char* html; // read with the HTML reader to make the paragraphs
        std::string rtf;
    };
    // Formatting is written where it changes: after bold x, italic y needs \i and \b0 but no new
    // font, size or colour. Closing a group undoes what was set in it, so text after a link gets
    // \f0 \fs24 \cf2 again. U+1F600 becomes the surrogates 55357 and 56832, each with its own
    // fallback. Lengths are multiplied by 20, so a left indent of 10 is \li200 and padding of 3 is
    // \brdsp60; font sizes are multiplied by 3/2, so 10 is \fs15.
    const Case kCases[] = {
        {"ab", kTables + "\\pard \\f0 \\fs24 \\cf2 ab\n}"},
        {"a\\b{c}", kTables + "\\pard \\f0 \\fs24 \\cf2 a\\'5Cb\\'7Bc\\'7D\n}"},
        {"&#20013;&eacute;x&#128512;",
         kTables + "\\pard \\f0 \\fs24 \\cf2 \\u20013?\\'E9x\\u55357?\\u56832?\n}"},
        {"<p>a</p><p>b</p>", kTables + "\\pard \\f0 \\fs24 \\cf2 a\n\\par \\pard b\n}"},
        // An empty last paragraph ends itself, so that it is read back.
        {"<p>a</p><p></p>", kTables + "\\pard \\f0 \\fs24 \\cf2 a\n\\par \\pard \\par \n}"},
        {"<b>x</b><i>y</i><strike><u>z</u></strike>",
         kTables + "\\pard \\b \\f0 \\fs24 \\cf2 x\\i \\b0 y\\i0 \\strike \\ul z\n}"},
        {"<sub>d</sub><sup>u</sup>n", kTables + "\\pard \\sub \\f0 \\fs24 \\cf2 d\\super u\\nosupersub n\n}"},
        {"<a href=\"u\">l</a>n", kTables + "\\pard {\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt \\f0 "
                                           "\\fs24 \\cf2 l}}\\f0 \\fs24 \\cf2 n\n}"},
        {"<a name=\"m\">l</a>",
         kTables + "\\pard {\\field{\\*\\fldinst YQANCHOR \"m\"}{\\fldrslt \\f0 \\fs24 \\cf2 l}}\n}"},
        {"<span metadata=\"md\">s</span>",
         kTables + "\\pard {\\field{\\*\\fldinst YQMETADATA \"md\"}{\\fldrslt \\f0 \\fs24 \\cf2 s}}\n}"},
        // Braces and backslashes of a link or a font name are escaped.
        {"<a href=\"{x}\\\">l</a>",
         kTables +
             "\\pard {\\field{\\*\\fldinst HYPERLINK \"\\{x\\}\\\\\"}{\\fldrslt \\f0 \\fs24 \\cf2 l}}\n}"},
        {"<font face=\"a}b\">f</font>",
         "{\\rtf1\\ansi {\\fonttbl{\\f0\\fnil \\fcharset0 a\\}b;}}\n{\\colortbl;\\red0\\green0\\blue0;"
         "\\red16\\green32\\blue48;}\n\\pard \\f0 \\fs24 \\cf2 f\n}"},
        // The background colour of a run is written inside the group opened for it.
        {"<font bgcolor=\"#FF0000\">r</font>",
         "{\\rtf1\\ansi {\\fonttbl{\\f0\\fnil \\fcharset0 "
         "Serif;}}\n{\\colortbl;\\red0\\green0\\blue0;\\red16\\green32\\blue48;\\red255\\green0\\blue0;}\n"
         "\\pard {\\f0 \\fs24 \\cf2 \\cb3\\chcbpat3 r}\n}"},
        {"<font face=\"Mono\" size=\"10\" color=\"#0000FF\">f</font>",
         "{\\rtf1\\ansi {\\fonttbl{\\f0\\fnil \\fcharset0 "
         "Mono;}}\n{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}\n"
         "\\pard \\f0 \\fs15 \\cf2 f\n}"},
        {"<p align=\"center\" leftindent=\"10\" rightindent=\"4\" firstindent=\"6\" spaceabove=\"2\" "
         "spacebelow=\"1\" "
         "borderwidth=\"1\" bordercolor=\"#000000\" padding=\"3\" bgcolor=\"#00FF00\">c</p><p "
         "align=\"right\">r</p>",
         "{\\rtf1\\ansi {\\fonttbl{\\f0\\fnil \\fcharset0 Serif;}}\n"
         "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green255\\blue0;\\red16\\green32\\blue48;"
         "\\red0\\green0\\blue0;}\n"
         "\\pard \\cbpat2 \\box\\brdrw20\\brdrcf1\\brdsp60 \\fi120 \\li200 \\ri80 \\qc \\sb40 \\sa20 \\f0 "
         "\\fs24 \\cf3 c\n"
         "\\par \\pard \\qr r\n}"},
    };
    for (const Case& c : kCases) {
        ZtParagraph* ring = ReadHtml(c.html);
        const std::string rtf = Write(ring);
        EXPECT_EQ(rtf, c.rtf) << c.html;
        // Compared with what was just written and not with the expected text, so a change in the
        // writer's form fails the check above while a loss in the reader fails this one.
        EXPECT_EQ(Rewrite(rtf), rtf) << c.html;
        DeleteRing(ring);
    }
}

TEST_F(RtfTextWriter, WritesListTablesAndLabels)
{
    ZtParagraph* bullets = ReadHtml("<ul><li>a</li><li>b</li></ul>");
    const std::string rtf = Write(bullets);
    EXPECT_EQ(
        rtf,
        kTables +
            "{\\*\\listtable{\\list\n{\\listlevel\\levelnfc23\\leveljc0\\levelstartat1\\levelfollow0"
            "{\\*\\levelmarker \\{disc\\}}{\\leveltext\\'01\\u8226.;}{\\levelnumbers;}\\f0 \\fs24 \\cf2 }\n"
            "\\listid1}\n}\n{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}\n}\n"
            "\\pard \\tx0\\ls1\\ilvl0{\\listtext\\tab\\f0 \\fs24 \\cf2 \\u8226.\\tab}\\f0 \\fs24 \\cf2 a\n"
            "\\par \\pard \\tx0\\ls1\\ilvl0{\\listtext\\tab\\u8226.\\tab}b\n}");
    EXPECT_EQ(Rewrite(rtf), rtf);
    DeleteRing(bullets);

    // Another style at a level the list has starts a second list, which holds that paragraph's
    // level, so that every list a paragraph names is in the table.
    ZtParagraph* changed =
        ReadHtml("<ul><li>a</li></ul><ol type=\"a\"><li>b</li><li><p listindent=\"9\">c</p></li></ol>");
    const std::string second = Write(changed);
    EXPECT_NE(second.find("\\listid2}"), std::string::npos) << second;
    // Here the level text has length 2: the placeholder \'00 for the number of level 0, then a
    // full stop. \levelnumbers gives the placeholder's position in it, counted from 1. Format 4 is
    // lowercase letters, which the labels "a." and "b." below bear out.
    EXPECT_NE(
        second.find("{\\listlevel\\levelnfc4\\leveljc0\\levelstartat1\\levelfollow0{\\leveltext\\'02\\'00.;}"
                    "{\\levelnumbers\\'01;}"),
        std::string::npos)
        << second;
    EXPECT_NE(second.find("\\pard \\tx0\\ls2\\ilvl0{\\listtext\\tab a.\\tab}b"), std::string::npos) << second;
    // A list indent hangs the first line by it and moves the text in by it for each level.
    EXPECT_NE(second.find("\\pard \\fi-180 \\li180 \\tx180\\ls2\\ilvl0{\\listtext\\tab b.\\tab}c"),
              std::string::npos)
        << second;
    DeleteRing(changed);
}

TEST_F(RtfTextWriter, WritesCombiningMarksThatComposeAsOneByte)
{
    const struct
    {
        std::u16string text;
        const char* written;
    } kCases[] = {
        {u"e\u0301", "\\'E9"},
        {u"x\u0301", "\\u120?\\u769?"},
        {u"\u00e9\u4e2d", "\\'E9\\u20013?"},
    };
    for (const auto& c : kCases) {
        // Built by hand and not with ReadHtml, so the writer gets exactly the code units listed.
        ZtParagraph* paragraph = new ZtParagraph;
        ZtStringRef text = nullptr;
        ASSERT_TRUE(ZtStringCreateWithChars(reinterpret_cast<const ZtChar*>(c.text.data()),
                                            uint32_t(c.text.size()), text));
        paragraph->SetText(text);
        paragraph->ResetBlocks();
        ZtValueRelease(text);
        EXPECT_EQ(Write(paragraph), kTables + "\\pard \\f0 \\fs24 \\cf2 " + c.written + "\n}");
        // A lone paragraph is a ring of one, so a single Remove empties it.
        delete paragraph->Remove(paragraph);
    }
}

TEST_F(RtfTextWriter, WritesRangesAndAnswersTheGetters)
{
    field.AddParagraph("abc");
    field.AddParagraph("de");
    // This ring still belongs to the field, so unlike the imported ones it is not deleted here.
    ZtParagraph* ring = field.GetParagraphsForCard(0);
    EXPECT_EQ(Write(ring, 1, 1), "{\\rtf1\\ansi \n}") << "an empty range is an empty document";
    // The break after "abc" takes position 3, which puts "d" at 4: the range 2 to 5 holds "c", the
    // break and "d". In the same way 4 to 6 below is exactly "de".
    EXPECT_EQ(Write(ring, 2, 5), kTables + "\\pard \\f0 \\fs24 \\cf2 c\n\\par \\pard d\n}");

    ZtExecContext context;
    ZtStringRef whole = nullptr;
    field.GetRtfText(context, 0, whole);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(Text(whole), kTables + "\\pard \\f0 \\fs24 \\cf2 abc\n\\par \\pard de\n}");
    ZtValueRelease(whole);
    ZtStringRef range = nullptr;
    field.GetRtfTextOfRange(context, 0, 4, 6, range);
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(Text(range), kTables + "\\pard \\f0 \\fs24 \\cf2 de\n}");
    ZtValueRelease(range);
    // Both getters share the context, so one check covers them.
    EXPECT_FALSE(context.HasError());
}

} // namespace
