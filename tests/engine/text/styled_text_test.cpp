// Styled text objects: the record they write (the tag, then one record per paragraph), reading
// stops at the first byte that is not a paragraph tag and leaves it for the caller, a failing
// paragraph leaves the object empty, the ring's ownership, and the object stream carrying one.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/objects/control.h"
#include "engine/objects/io/object_block.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/system/file_handle.h"
#include "engine/text/paragraph.h"
#include "engine/text/styled_text.h"
#include "tests/support/record_test_support.h"
#include "tests/support/script_test_doubles.h"

namespace {

// Stack files hold big-endian words.
struct BigEndian
{
    BigEndian() { g_ioByteSwap = true; }
    ~BigEndian() { g_ioByteSwap = false; }
};

ZtParagraph* Ring(std::initializer_list<const char*> texts)
{
    ZtParagraph* ring = nullptr;
    for (const char* text : texts) {
        ZtParagraph* paragraph = new ZtParagraph;
        ZtStringRef string = ZtTestString(text);
        paragraph->SetText(string);
        ZtValueRelease(string);
        paragraph->AppendTo(ring);
    }
    return ring;
}

std::string Texts(ZtParagraph* ring)
{
    std::string out;
    for (ZtParagraph* paragraph = ring; paragraph != nullptr;) {
        if (!out.empty()) out += '|';
        ZtStringRef text = paragraph->GetText();
        for (uint32_t i = 0; i < ZtStringGetLength(text); i++)
            out += char(ZtStringGetNativeCharAtIndex(text, i));
        paragraph = static_cast<ZtParagraph*>(paragraph->Next());
        if (paragraph == ring) break;
    }
    return out;
}

std::vector<uint8_t> Saved(ZtStyledText& text)
{
    return ZtTestSaveRecord(text, 7000);
}

TEST(StyledText, SavesTheTagAndEachParagraph)
{
    BigEndian big_endian;
    ZtStyledText empty;
    EXPECT_EQ(Saved(empty), std::vector<uint8_t>{kZtObjectTagStyledText});

    ZtStyledText text;
    text.SetParagraphs(Ring({"ab", "c"}));
    // Each paragraph: tag 12, the UTF-8 text with its compact length, then its one default run
    // (tag 13, the flags word, the font index, and the doubled index and length).
    EXPECT_EQ(Saved(text), (std::vector<uint8_t>{25, 12, 0, 2, 'a', 'b', 13, 0x27, 0, 0, 8, 0, 0, 0, 0, 0, 4,
                                                  12, 0, 1, 'c', 13, 0x27, 0, 0, 8, 0, 0, 0, 0, 0, 2}));
}

TEST(StyledText, LoadsParagraphsUpToTheNextRecord)
{
    BigEndian big_endian;
    struct Case
    {
        std::vector<uint8_t> bytes; // after the tag 25
        uint32_t status;
        const char* texts;
        int64_t position; // where the handle stands afterwards
    };
    const Case kCases[] = {
        {{0}, 0, "", 0},
        {{12, 0, 2, 'a', 'b', 26, 0, 1, 'c', 0, 7}, kZtIOStatusError, "", -1},
        {{12, 0, 2, 'a', 'b', 26, 0, 1, 'c', 0, 2, 0, 0, 7}, 0, "ab|c", 13},
        {{12, 0, 1, 'x', 12, 0, 1, 'y', 13, 0, 0}, kZtIOStatusError, "", -1},
        {{12, 0, 5, 'x'}, kZtIOStatusError, "", -1},
        {{}, kZtIOStatusEnd, "", -1},
    };
    for (const Case& c : kCases) {
        ZtSystemFileHandle* handle = ZtFileCreateMemoryReader(c.bytes.data(), c.bytes.size());
        ZtStyledText text;
        const uint32_t status = text.Load(handle, 7000);
        EXPECT_EQ(status == 0, c.status == 0) << c.texts;
        EXPECT_EQ(Texts(text.GetParagraphs()), c.texts);
        if (c.position >= 0) {
            EXPECT_EQ(ZtFileTell(handle), c.position);
        }
        ZtFileClose(handle);
    }
}

TEST(StyledText, HandsItsRingOverAndTravelsInAnObjectStream)
{
    ZtStyledText text;
    text.SetParagraphs(Ring({"one", "two"}));
    ZtDataRef data = nullptr;
    ASSERT_TRUE(ZtObjectStreamSerializeObject(&text, 0, data));
    ZtObject* objects = nullptr;
    ASSERT_TRUE(ZtObjectStreamReadObjects(data, nullptr, objects));
    ZtValueRelease(data);
    ASSERT_NE(objects, nullptr);
    ASSERT_EQ(objects->GetType(), 0u);
    auto* read = static_cast<ZtStyledText*>(objects);
    ZtParagraph* ring = read->TakeParagraphs(nullptr);
    EXPECT_EQ(Texts(ring), "one|two");
    EXPECT_EQ(read->GetParagraphs(), nullptr) << "taking leaves the object empty";
    EXPECT_EQ(read->TakeParagraphs(nullptr), nullptr);
    while (ring != nullptr)
        delete ring->Remove(ring);
    delete objects;
}

} // namespace
