// The export walker's plain forms: text joined by line feeds, plain text with list labels numbered
// as the walk goes, and the labels of the numbered list styles.

#include <string>

#include <gtest/gtest.h>

#include "engine/script/exec_context.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"
#include "engine/text/text_export.h"
#include "tests/support/field_double.h"
#include "tests/support/script_test_doubles.h"

namespace {

TEST(TextExport, ListLabels)
{
    struct Case
    {
        uint32_t style;
        int32_t number;
        const char* label;
    };
    const Case kCases[] = {
        {4, 12, "12."},  {5, 1, "a."},     {5, 26, "z."},  {5, 27, "aa."}, {6, 53, "BA."},
        {5, 0, "."},     {7, 1994, "mcmxciv."}, {8, 4, "IV."}, {8, 5000, "MMMM."},
    };
    for (const Case& c : kCases) {
        std::string label;
        ASSERT_TRUE(ZtListFormatLabel(c.style, c.number, label));
        EXPECT_EQ(label, c.label) << c.style << " " << c.number;
    }
    std::string none;
    EXPECT_FALSE(ZtListFormatLabel(1, 3, none));
    EXPECT_FALSE(ZtListFormatLabel(9, 3, none)) << "a skip paragraph has no label";
}

TEST(TextExport, PlainTextNumbersListsAsTheWalkGoes)
{
    // Styles 4 decimal, 1 disc, 0 none; depth 1 unless given.
    struct Case
    {
        std::vector<std::pair<uint8_t, uint8_t>> lists; // style, depth of each paragraph
        uint32_t start;
        const char* plain;
    };
    const Case kCases[] = {
        {{{4, 1}, {4, 1}, {1, 1}, {0, 0}, {4, 1}}, 0, "1.\tp1\n2.\tp2\n\u2022\tp3\np4\n3.\tp5"},
        {{{4, 1}, {4, 1}, {0, 0}, {4, 1}}, 0, "1.\tp1\n2.\tp2\np3\n1.\tp4"},
        {{{4, 1}, {4, 2}, {4, 1}}, 0, "1.\tp1\n\t1.\tp2\n2.\tp3"}, // a tab per level below the first
        // From the second paragraph on: it keeps its number; from inside the first, that one has none.
        {{{4, 1}, {4, 1}}, 3, "2.\tp2"},
        {{{4, 1}, {4, 1}}, 1, "0.\t1\n1.\tp2"},
        {{{4, 1}, {9, 1}, {4, 1}}, 0, "1.\tp1\n\tp2\n2.\tp3"}, // a skip paragraph shows a tab alone
    };
    for (const Case& c : kCases) {
        ZtTestField field;
        for (size_t i = 0; i < c.lists.size(); i++) {
            std::string name = "p";
            name += std::to_string(i + 1);
            ZtParagraph* paragraph = field.AddParagraph(name.c_str());
            paragraph->SetList(c.lists[i].first, c.lists[i].second);
        }
        ZtExecContext context;
        ZtStringRef text = nullptr;
        ASSERT_TRUE(field.ExportPlainText(context, 0, c.start, 0x7fffffff, text));
        EXPECT_EQ(ZtTestUtf8(text), c.plain);
        ZtValueRelease(text);
        // The text form has no labels.
        ASSERT_TRUE(field.ExportText(context, 0, 0, 0x7fffffff, text));
        EXPECT_EQ(ZtTestUtf8(text).find('\t'), std::string::npos);
        ZtValueRelease(text);
    }
}

TEST(TextExport, TextOfRangesAndImportedLines)
{
    struct Case
    {
        std::vector<const char*> paragraphs;
        uint32_t start, finish;
        const char* text;
    };
    const Case kCases[] = {
        {{"", "", ""}, 0, 0x7fffffff, "\n\n"},
        {{"ab", "cd"}, 0, 3, "ab\n"}, // just past a separator: the next paragraph begins, empty
        {{"ab", "cd"}, 1, 1, ""},
        {{"ab", "cd"}, 1, 4, "b\nc"},
        {{"ab", "cd"}, 9, 12, ""}, // a start past the end is clamped to it
    };
    for (const Case& c : kCases) {
        ZtTestField field;
        for (const char* paragraph : c.paragraphs)
            field.AddParagraph(paragraph);
        ZtExecContext context;
        ZtStringRef text = nullptr;
        ASSERT_TRUE(field.ExportText(context, 0, c.start, c.finish, text));
        EXPECT_EQ(ZtTestUtf8(text), c.text) << c.start << "-" << c.finish;
        ZtValueRelease(text);
    }

    struct ImportCase
    {
        const char* text;
        const char* paragraphs;
    };
    const ImportCase kImports[] = {{"", ""}, {"a\n", "a|"}, {"a\r\nb", "a\r|b"}, {"\n\n", "||"}};
    for (const ImportCase& c : kImports) {
        ZtTestField field;
        ZtStringRef text = ZtTestString(c.text);
        ZtParagraph* ring = nullptr;
        ASSERT_TRUE(field.ImportText(text, ring));
        EXPECT_EQ(ZtTestDescribeParagraphs(ring), c.paragraphs) << c.text;
        while (ring != nullptr)
            delete ring->Remove(ring);
        ZtValueRelease(text);
    }
}

} // namespace
