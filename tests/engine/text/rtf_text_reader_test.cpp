// The RTF text reader: paragraphs, character and paragraph formatting, Unicode characters and
// skipping, code pages, tables, both list schemes, fields, errors; and the "rtftext" setters.

#include <string>

#include <gtest/gtest.h>

#include "engine/script/exec_context.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"
#include "engine/text/rtf_text_reader.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/field_double.h"
#include "tests/support/script_test_doubles.h"

namespace {

// Deletes the paragraphs from the head on. Remove has to take the head by reference and move it
// along, to null after the last paragraph, since nothing else in the loop changes it.
void DeleteRing(ZtParagraph* ring)
{
    while (ring != nullptr)
        delete ring->Remove(ring);
}

// Imports the text and gives a description of the paragraphs. ImportRtf must return true even
// where the reading stops early, so a broken text shows up here as fewer paragraphs and not as a
// failed import.
std::string Import(const char* rtf)
{
    ZtTestField field;
    ZtStringRef text = ZtTestString(rtf);
    ZtParagraph* ring = nullptr;
    EXPECT_TRUE(field.ImportRtf(text, ring));
    ZtValueRelease(text);
    std::string out = ZtTestDescribeParagraphs(ring);
    DeleteRing(ring);
    return out;
}

// The first paragraph's text as UTF-16 code units.
std::u16string Units(const char* rtf)
{
    ZtTestField field;
    ZtStringRef text = ZtTestString(rtf);
    ZtParagraph* ring = nullptr;
    EXPECT_TRUE(field.ImportRtf(text, ring));
    ZtValueRelease(text);
    std::u16string out;
    for (uint32_t i = 0; ring != nullptr && i < ZtStringGetLength(ring->GetText()); i++)
        out += char16_t(ZtStringGetCharAtIndex(ring->GetText(), i));
    DeleteRing(ring);
    return out;
}

TEST(RtfTextReader, ReadsParagraphsAndFormatting)
{
    struct Case
    {
        const char* rtf;
        const char* paragraphs;
    };
    // Sizes are half points scaled by 2/3, so \fs24 gives 16; spacing is in twentieths, so \sb200
    // gives 10. Plain text has style 85, to which bold adds 2, italic 256 and a link 16384. Colour
    // 1 is the first after the empty entry made by the leading semicolon; \cf9, which the table
    // lacks, gives no colour. \ls1 leads through its override to the list with id 7, and \ilvl1
    // counts from zero, so it picks the second level.
    const Case kCases[] = {
        {"{\\rtf1 abc\\par def}", "abc[style 85]|def[style 85]"},
        {"{\\rtf1 abc\\par}", "abc[style 85]"},
        {"{\\rtf1 {\\b bold}plain}", "bold[style 87]plain[style 85]"},
        {"{\\rtf1 \\i1 x\\i0 y}", "x[style 341]y[style 85]"},
        {"{\\rtf1 \\fs24 big}", "big[style 85 size 16]"},
        {"{\\rtf1 \\fs99999999 huge}", "huge[style 85 size 65535]"},
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset0 Serif;}{\\f1 Mono;}}\\f1 m\\f0 s}",
         "m[font Mono style 85]s[font Serif style 85]"},
        // A character of a font name given as a unit, its fallback skipped.
        {"{\\rtf1{\\fonttbl{\\f0 Caf\\u233?;}}\\f0 c}", "c[font Caf\xc3\xa9 style 85]"},
        {"{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\cf1 r\\cf9 n}",
         "r[style 85 color 255,0,0]n[style 85]"},
        {"{\\rtf1 \\qc\\sb200 c\\par\\pard l}", "(align 1 above 10)c[style 85]|l[style 85]"},
        {"{\\rtf1 a\\cell b\\cell c\\row d}", "a\tb\tc[style 85]|d[style 85]"},
        {"{\\rtf1 a\\line b}", "a[style 85]|b[style 85]"},
        {"{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt go}}after}",
         "go[style 16469 link x]after[style 85]"},
        {"{\\rtf1 {\\field{\\*\\fldinst YQMETADATA \"m\"}{\\fldrslt t}}}", "t[style 85 meta m]"},
        {"{\\rtf1 {\\*\\pn\\pnlvlblt{\\pntxtb x}}one\\par\\pard two}",
         "(list 1/1)one[style 85]|two[style 85]"},
        {"{\\rtf1{\\*\\listtable{\\list\\listid7{\\listlevel\\levelnfc23{\\leveltext x;}}"
         "{\\listlevel\\levelnfc0}}}{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}}\\ls1\\ilvl1 n}",
         "(list 4/2)n[style 85]"},
        // List text of tabs alone marks a paragraph that continues its item.
        {"{\\rtf1{\\*\\listtable{\\list\\listid1{\\listlevel\\levelnfc0}}}{\\*\\listoverridetable{"
         "\\listoverride"
         "\\listid1\\ls1}}\\ls1{\\listtext\\tab 1.\\tab}a\\par\\ls1{\\listtext\\tab\\tab}b}",
         "(list 4/1)a[style 85]|(list 9/1)b[style 85]"},
        {"{\\rtf1 {\\*\\stylesheet skipped}{\\info x}kept}", "kept[style 85]"},
        {"{\\rtf1 before\\par}} after", "before[style 85]"}, // an unbalanced brace stops the reading
        {"{\\rtf1 a\\", ""},                                 // so does a lone backslash at the end
        {"", ""},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Import(c.rtf), c.paragraphs) << c.rtf;
}

TEST(RtfTextReader, UnicodeCharactersAndCodePages)
{
    struct Case
    {
        const char* rtf;
        std::u16string units;
    };
    const Case kCases[] = {
        {"{\\rtf1 \\u8212?x}", u"\u2014x"},
        {"{\\rtf1 \\uc0\\u8212?}", u"\u2014?"},
        {"{\\rtf1 \\uc2\\u-3998 \\'41\\'42c}", u"\uf062c"},
        {"{\\rtf1 \\'e9}", u"\u00e9"},
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset204 Cyr;}}\\f0\\'e9}", u"\u0439"},
        {"{\\rtf1 \\bullet\\lquote\\rdblquote\\tab}", u"\u2022\u2018\u201d\t"},
        {"{\\rtf1 \\bin3 {}\\x}", u"{}\\x"},
        // The document code pages of other systems.
        {"{\\rtf1\\mac a\\'8e}", u"a\u00e9"},
        {"{\\rtf1\\pc a\\'82}", u"a\u00e9"},
        {"{\\rtf1\\pca a\\'d4}", u"a\u00c8"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Units(c.rtf), c.units) << c.rtf;
}

TEST(RtfTextReader, TokenizerErrorsStopTheReading)
{
    // In order: a hex escape cut short, one without hex digits, a brace too many, a control word
    // of 33 letters, a number of 20 digits, and two negative \bin lengths, the second of them
    // below the 32-bit range.
    const char* const kBad[] = {"\\'4",
                                "\\'zz",
                                "}}",
                                "\\abcdefghijklmnopqrstuvwxyzabcdefg",
                                "\\fs12345678901234567890",
                                "\\bin-5 abcdefg",
                                "\\bin-2147483649 x"};
    for (const char* rtf : kBad) {
        uint32_t calls = 0;
        const std::string text = std::string("{a\\par ") + rtf;
        // ZtRtfRead itself reports that it stopped, whereas ImportRtf returns true for a text with
        // a brace too many.
        EXPECT_FALSE(ZtRtfRead(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                               [](void* context, const ZtRtfParagraph*, const ZtRtfRun*) {
                                   // The lambda captures nothing and reaches the counter through
                                   // the context. It returns true each time, so the false result
                                   // comes from the text and not from the callback.
                                   ++*static_cast<uint32_t*>(context);
                                   return true;
                               },
                               &calls))
            << rtf;
        // Both calls belong to the paragraph "a", which is complete before the bad text begins.
        EXPECT_EQ(calls, 2u) << "what came before stays: " << rtf;
    }
}

TEST(RtfTextSetters, ReplaceTheRangeAndFailCleanly)
{
    ZtTestField field;
    field.AddParagraph("abcdef");
    ZtStringRef rtf = ZtTestString("{\\rtf1 X\\par {\\b Y}}");
    ZtExecContext context;
    // Replaces "cd": X joins the "ab" before the range, and the "ef" after it follows Y in the
    // second paragraph.
    field.SetRtfTextOfRange(context, 0, 2, 4, rtf);
    EXPECT_FALSE(context.HasError());
    EXPECT_EQ(ZtTestDescribeParagraphs(field.GetParagraphsForCard(0)), "abX[style 85]|Y[style 87]ef");
    EXPECT_EQ(field.GetState() & kZtFieldStateTakingStyledText, 0u);
    field.SetRtfText(context, 0, rtf);
    EXPECT_EQ(ZtTestDescribeParagraphs(field.GetParagraphsForCard(0)), "X[style 85]|Y[style 87]");
    ZtValueRelease(rtf);

    // A plain return and not a skip, as the checks above have already run.
    if (!ZtTestAllocationFailureIsAvailable()) return;
    ZtStringRef styled = ZtTestString("{\\rtf1{\\fonttbl{\\f0 Mono;}}{\\colortbl;\\red1\\green2\\blue3;}"
                                      "\\qr\\cbpat1 n\\f0\\cf1 e\\par {\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt w}}}");
    // The break is at 10 and "n" at 14, so the range 3 to 14 spans both paragraphs and leaves
    // "abc" and "nop" around the new text.
    ZtStringRef original = ZtTestString("abcdefghij\nklmnop");
    ZtTestFailEachAllocation([&]() {
        // Puts the same text back for each pass, whatever the pass before did to the field. This
        // call may itself run out of memory; the pass then counts as failed, with nothing to
        // compare yet.
        if (!field.SetText(nullptr, original, false)) return false;
        const std::string before = field.FlaggedText();
        ZtExecContext setter;
        field.SetRtfTextOfRange(setter, 0, 3, 14, styled);
        if (!setter.HasError()) return true;
        EXPECT_EQ(field.FlaggedText(), before) << "a failed set changes nothing";
        return false;
    });
    EXPECT_EQ(field.FlaggedText(), "abcne|wnop");
    ZtValueRelease(original);
    ZtValueRelease(styled);
}

} // namespace
