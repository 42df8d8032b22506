// The HyperCard import: the picture code, the three containers, the conversion of a small stack
// made by hand (page order, marks, backgrounds, per-card texts and hilites, hidden pictures,
// scripts), the report of what was not converted, and hostile input failing cleanly.

#include "engine/objects/io/hypercard_import.h"

#include <gtest/gtest.h>

#include "engine/controls/button.h"
#include "engine/controls/image.h"
#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/exec/legacy.h"
#include "engine/objects/card.h"
#include "engine/objects/group.h"
#include "engine/objects/io/hypercard_reader.h"
#include "engine/objects/stack.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/variable.h"
#include "engine/system/file_handle.h"
#include "engine/text/field.h"
#include "tests/support/hypercard_fixture.h"
#include "tests/support/script_test_doubles.h"

namespace {

std::string Take(ZtStringRef string)
{
    std::string text = string != nullptr ? ZtTestUtf8(string) : "(null)";
    ZtValueRelease(string);
    return text;
}

std::string ImportStatus()
{
    ZtExecContext context;
    ZtStringRef value = nullptr;
    ZtLegacyGetHcImportStat(context, value);
    return Take(value);
}

std::string Hex(const std::vector<uint8_t>& bytes)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

TEST(HyperCardPicture, RowBytesAndByteCodes)
{
    EXPECT_EQ(ZtHyperCardRowBytes(10), 4u);
    EXPECT_EQ(ZtHyperCardRowBytes(32), 4u);
    EXPECT_EQ(ZtHyperCardRowBytes(33), 8u);
    const struct
    {
        std::string code;
        uint32_t height;
        const char* bits;
        const char* report; // the last line of "hcimportstat"
    } kCases[] = {
        // A repeat count of 3, then white rows.
        {"\xA3\x81", 3, "000000000000000000000000", ""},
        // One zero byte, then two bytes copied; one more copied.
        {std::string("\x21\xAA\xBB\x10\xCC", 5), 1, "00AABBCC", ""},
        // XOR with the row above: a row after a black row is inverted.
        {std::string("\x82\x8A\x40\x00\xFF\x00\xFF", 7), 2, "FFFFFFFFFF00FF00", ""},
        // Each byte XORed with the one to its left (not on the first row).
        {std::string("\x81\x8F\x40\x01\x00\x00\x00", 7), 2, "0000000001010101", ""},
        // Rows of the pattern bytes, which start as AA 55 ...
        {"\xA2\x84", 2, "AAAAAAAA55555555", ""},
        // The previous row again.
        {std::string("\x40\x12\x34\x56\x78\x85", 6), 2, "1234567812345678", ""},
        {"\x87", 1, "00000000", "Unknown BMAP opcode 87 at offset 0, line 0"},
        {std::string("\x20\x01", 2), 1, "01000000", "Error: ran off end of image at offset 2 line 0"},
        // Opcodes that write past the last row run off the end as well.
        {"\xFF", 1, "00000000", "Error: ran off end of image at offset 1 line 124"},
        {"\xA3\x82", 2, "FFFFFFFFFFFFFFFF", "Error: ran off end of image at offset 2 line 3"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.bits);
        ZtHyperCardResetPatterns();
        ZtLegacyClearHcImportStat();
        std::vector<uint8_t> bits;
        ASSERT_TRUE(ZtHyperCardDecodeBits(32, c.height, reinterpret_cast<const uint8_t*>(c.code.data()),
                                          c.code.size(), bits));
        EXPECT_EQ(Hex(bits), c.bits);
        EXPECT_EQ(ImportStatus(), c.report);
    }
    ZtLegacyClearHcImportStat();
}

TEST(HyperCardText, StyleBitsAndTheStyleTable)
{
    const struct
    {
        uint16_t bits, style;
    } kBits[] = {{0xFFFF, 0x55}, {0, 0x55}, {0x100, 0x57}, {0x300, 0x157}, {0x8400, 0x5055}, {0x00FF, 0x55}};
    for (const auto& c : kBits)
        EXPECT_EQ(ZtHyperCardTextStyle(c.bits), c.style) << c.bits;

    ZtHyperCardImporter importer;
    importer.fonts = {{3, "Geneva"}, {20, "Times"}};
    importer.styles = {{7, 20, 0x100, 14}, {8, 99, 0, 9}};
    std::string font;
    int16_t size = 0;
    uint16_t style = 0;
    EXPECT_TRUE(ZtHyperCardStyle(importer, 7, font, size, style));
    EXPECT_EQ(font, "Times");
    EXPECT_EQ(size, 14);
    EXPECT_EQ(style, 0x57);
    EXPECT_TRUE(ZtHyperCardStyle(importer, 8, font, size, style));
    EXPECT_EQ(font, "") << "a font the table lacks";
    EXPECT_FALSE(ZtHyperCardStyle(importer, 9, font, size, style));
    EXPECT_EQ(size, -1);
    EXPECT_EQ(style, 0x55);
}

class HyperCardImportTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ZtEngineCreateNames());
        ZtExecErrors.Clear();
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
        ZtHyperCardResetPatterns();
    }
    void TearDown() override
    {
        delete m_stack;
        ZtLegacyClearHcImportStat();
        delete g_resultVariable;
        g_resultVariable = nullptr;
        ZtExecErrors.Clear();
        ZtEngineReleaseNames();
    }
    uint32_t Import(const std::string& bytes, const char* path = "/stacks/Old Stack")
    {
        delete m_stack;
        m_stack = nullptr;
        ZtSystemFileHandle* handle = ZtFileCreateMemoryReader(bytes.data(), bytes.size());
        uint32_t status = ZtHyperCardImport(ZtSTR(path), handle, m_stack);
        ZtFileClose(handle);
        return status;
    }
    ZtStack* m_stack = nullptr;
};

TEST_F(HyperCardImportTest, EachContainerGivesTheSameStack)
{
    const struct
    {
        const char* label;
        std::string bytes;
        const char* report; // after the loading line
    } kCases[] = {
        {"bare", zt_test_hypercard::Bare(), ""},
        {"MacBinary", zt_test_hypercard::MacBinary(), "\nNot converting PICT id   128 \"Pic\""},
        {"BinHex", zt_test_hypercard::BinHex("STAK"), ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(Import(c.bytes), 0u);
        ASSERT_NE(m_stack, nullptr);
        EXPECT_EQ(ImportStatus(), std::string("Loading stack /stacks/Old Stack...") + c.report);
        EXPECT_TRUE(m_stack->HasName(ZtNAME("Old Stack")));
        EXPECT_TRUE(m_stack->GetHcAddressing());
        EXPECT_NE(m_stack->GetFlags() & kZtStackFlagHcStack, 0u);
        EXPECT_EQ(m_stack->GetRect().width, 300);
        EXPECT_EQ(m_stack->GetRect().height, 200);
        ZtStringRef script = nullptr;
        ZtExecContext context;
        m_stack->GetScript(context, script);
        EXPECT_EQ(Take(script), "on openStack\nif x <> y then beep\nend openStack");
        // The stack's own text: helvetica at 12 points, 16 high.
        ZtStringRef font = nullptr;
        m_stack->GetTextFont(context, font);
        EXPECT_EQ(Take(font), "helvetica");
        uint16_t size_value = 0;
        uint16_t* size = &size_value;
        m_stack->GetTextSize(context, size);
        ASSERT_NE(size, nullptr);
        EXPECT_EQ(*size, 12);
        EXPECT_EQ(m_stack->GetTextHeight(), 16);

        // The page order: card 2 (marked) first.
        ZtCard* first = m_stack->GetCards();
        ASSERT_NE(first, nullptr);
        ZtCard* second = static_cast<ZtCard*>(first->Next());
        ASSERT_NE(second, first);
        EXPECT_EQ(first->GetId(), 2u);
        EXPECT_EQ(second->GetId(), 1u);
        EXPECT_NE(first->GetFlags() & kZtCardFlagMark, 0u);
        EXPECT_EQ(second->GetFlags() & kZtCardFlagMark, 0u);
        EXPECT_NE(first->GetFlags() & kZtCardFlagDontSearch, 0u);
        EXPECT_NE(first->GetFlags() & kZtCardFlagCantDelete, 0u);

        // The background group on both cards, its field with each card's own text.
        auto* group = static_cast<ZtGroup*>(m_stack->FindControlById(kZtChunkTypeGroup, 100));
        ASSERT_NE(group, nullptr);
        EXPECT_TRUE(group->IsBackground());
        EXPECT_TRUE(group->IsShared());
        EXPECT_TRUE(first->PlacesObject(100));
        EXPECT_TRUE(second->PlacesObject(100));
        auto* field = static_cast<ZtField*>(group->GetControls());
        ASSERT_NE(field, nullptr);
        ASSERT_EQ(field->GetType(), 59u);
        EXPECT_TRUE(field->HasName(ZtNAME("Notes")));
        EXPECT_EQ(field->GetAlternateId(), 1u);
        EXPECT_EQ(field->GetRect().x, 8) << "grown by 2 on every side";
        EXPECT_EQ(field->GetRect().width, 104);
        EXPECT_NE(field->GetFlags() & kZtFieldFlagLockText, 0u);
        ZtColor colour = {0, 0, 0};
        EXPECT_TRUE(field->GetColor(0, colour)) << "shadowed text shows white";
        EXPECT_EQ(colour.red, 65535);
        EXPECT_EQ(colour.blue, 65535);
        // Each card's text goes to the field for that card; the field shows the last card's.
        EXPECT_EQ(ZtTestUtf8(field->GetText()), "Hello\nWorld");

        // The first card's button, hilited there, and its hidden picture.
        auto* button = static_cast<ZtButton*>(second->GetNthObject(1, kZtChunkTypeButton, kZtChunkTypeCard));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->HasName(ZtNAME("Go")));
        EXPECT_EQ(button->GetFamily(), 1u);
        EXPECT_EQ(button->GetFlags() & 0x40000061u, 0x40000061u) << "the bits of its style";
        EXPECT_EQ(button->GetFlags() & kZtButtonFlagSharedHilite, 0u);
        EXPECT_TRUE(button->GetHilite(second));
        EXPECT_FALSE(button->GetHilite(first));
        auto* picture = static_cast<ZtImage*>(m_stack->FindControlById(kZtChunkTypeImage, 300));
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(second->PlacesObject(300));
        EXPECT_EQ(picture->GetFlags() & kZtObjectFlagVisible, 0u) << "the card hides its picture";
        EXPECT_EQ(picture->GetRect().width, 32);
        EXPECT_EQ(picture->GetRect().height, 2);
    }
}

TEST_F(HyperCardImportTest, APopupButtonKeepsItsMenuItsLineAndItsTitleWidth)
{
    // The "Go" button of the first card as a popup (style 11) on line 2 with a title 40 wide.
    std::string popup = zt_test_hypercard::Bare();
    size_t part = popup.find(std::string("Go\0", 3)) - 30;
    popup[part + 15] = 11;
    zt_test_hypercard::Put16(popup, part + 16, 2);
    zt_test_hypercard::Put16(popup, part + 18, 40);
    ASSERT_EQ(Import(popup), 0u);
    ZtButton* button = nullptr;
    for (ZtControl* control = m_stack->GetControls(); control != nullptr && button == nullptr;) {
        if (control->GetType() == kZtChunkTypeButton && control->HasName(ZtNAME("Go")))
            button = static_cast<ZtButton*>(control);
        control = static_cast<ZtControl*>(control->Next());
        if (control == m_stack->GetControls()) break;
    }
    ASSERT_NE(button, nullptr);
    ZtCard* first = static_cast<ZtCard*>(m_stack->GetCards()->Next());
    EXPECT_TRUE(first->PlacesObject(button->GetId()));
    EXPECT_EQ(button->GetMenuMode(), kZtButtonMenuModeOption);
    EXPECT_EQ(button->GetMenuHistory(), 2);
    EXPECT_EQ(button->GetLabelWidth(), 40);
    EXPECT_NE(button->GetFlags() & kZtButtonFlagHasLabelWidth, 0u);
    EXPECT_EQ(button->GetFlags() & kZtButtonFlagShowIcon, 0u) << "the title width is no icon";
}

TEST_F(HyperCardImportTest, AMaskFarFromItsImageIsDropped)
{
    // A "BMAP" block: the mask one black row at the origin, the image one black row 9000 pixels
    // away, so that their union would be 9056 by 9001 pixels.
    std::string block(64, '\0');
    const uint16_t kRects[] = {0, 0, 1, 32, 9000, 9000, 9001, 9032};
    for (size_t i = 0; i < 8; ++i)
        zt_test_hypercard::Put16(block, 32 + 2 * i, kRects[i]);
    zt_test_hypercard::Put32(block, 56, 1);
    block += "\x82\x82";
    ZtHyperCardPicture picture;
    picture.ReadBitmapBlock(reinterpret_cast<const uint8_t*>(block.data()), block.size(), 2);
    ZtImage* image = picture.MakeImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetRect().x, 8992);
    EXPECT_EQ(image->GetRect().y, 9000);
    EXPECT_EQ(image->GetRect().width, 64);
    EXPECT_EQ(image->GetRect().height, 1);
    delete image;
}

TEST_F(HyperCardImportTest, WrongContainersAndOldFormatsAndHostileBytes)
{
    const std::string bare = zt_test_hypercard::Bare();
    // A BinHex file of another type, and text of no container, fail.
    EXPECT_EQ(Import(zt_test_hypercard::BinHex("TEXT")), 2u);
    EXPECT_EQ(m_stack, nullptr);
    EXPECT_EQ(Import("just some text that is no stack at all"), 2u);
    // A format above 2 fails; format 1 cards are 512 by 342.
    std::string newer = bare;
    newer[108] = 3;
    EXPECT_EQ(Import(newer), 2u);
    std::string older = bare;
    older[108] = 1;
    // The page entry size sits 4 bytes earlier in format 1.
    zt_test_hypercard::Put16(older, older.find("LIST") - 4 + 24, 6);
    ASSERT_EQ(Import(older), 0u);
    EXPECT_EQ(m_stack->GetRect().width, 512);
    EXPECT_EQ(m_stack->GetRect().height, 342);

    // Run-length codes that would expand past the largest stack are refused: a zero, then 0x90 255
    // over and over, 254 more zeros each, as the resource fork.
    const uint32_t runs = 1200000;
    std::string expanding(1, '\0');
    for (uint32_t i = 0; i < runs; ++i)
        expanding += "\x90\xFF";
    EXPECT_EQ(Import(zt_test_hypercard::BinHex("STAK", 1 + 254 * runs, expanding)), 2u);
    EXPECT_EQ(m_stack, nullptr);

    // A card whose id has its top bit set, with a button hilited on it, is built and freed cleanly.
    std::string high = bare;
    high[high.find("CARD") - 4 + 8] = char(0x80);
    high[high.find("PAGE") - 4 + 30] = char(0x80);
    ASSERT_EQ(Import(high), 0u);
    ASSERT_NE(m_stack->GetCards(), nullptr);
    EXPECT_EQ(static_cast<ZtCard*>(m_stack->GetCards()->Next())->GetId(), 0x80000001u);
    EXPECT_EQ(Import(bare), 0u);

    // Blocks that contradict themselves fail and load nothing: a page entry too short for a card id
    // and its mark, a card whose part count runs past its block, a resource type list that runs
    // past the fork.
    std::string short_entries = bare;
    zt_test_hypercard::Put16(short_entries, short_entries.find("LIST") - 4 + 28, 4);
    EXPECT_EQ(Import(short_entries), 2u);
    EXPECT_EQ(m_stack, nullptr);
    std::string many_parts = bare;
    zt_test_hypercard::Put16(many_parts, many_parts.find("CARD") - 4 + 40, 0xFFFF);
    EXPECT_EQ(Import(many_parts), 2u);
    EXPECT_EQ(m_stack, nullptr);
    std::string many_types = zt_test_hypercard::MacBinary();
    size_t fork = many_types.size() - zt_test_hypercard::ResourceFork().size();
    zt_test_hypercard::Put16(many_types, fork + 24 + 28, 5);
    EXPECT_EQ(Import(many_types), 2u);
    EXPECT_EQ(m_stack, nullptr);

    // Every cut of the file, and every byte flipped, reads cleanly or fails with 2.
    for (size_t length = 0; length < bare.size(); ++length) {
        ZtHyperCardImporter importer;
        uint32_t status =
            ZtHyperCardReadBytes(importer, reinterpret_cast<const uint8_t*>(bare.data()), length);
        EXPECT_EQ(status, 2u) << "cut at " << length;
    }
    for (size_t at = 0; at < bare.size(); ++at) {
        std::string damaged = bare;
        damaged[at] = char(~damaged[at]);
        ZtHyperCardImporter importer;
        uint32_t status =
            ZtHyperCardReadBytes(importer, reinterpret_cast<const uint8_t*>(damaged.data()), damaged.size());
        EXPECT_TRUE(status == 0 || status == 2) << at;
    }
}

} // namespace
