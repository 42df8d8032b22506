/*
 * Fills the font table, saves it to a memory file and loads it back, and checks lookup, growth,
 * record bytes, damaged input and building from a walk over objects. The table is global, so the
 * fixture empties it before and after each test and also resets the byte-swap flag, the object
 * walk and the list of test objects. Save and Load move the table through memory handles, while
 * Entries copies it out in index order for comparison. Names made with Name stay in a held list
 * until TearDown, so tests can put them in tables and expected lists without releasing them.
 */
#include "engine/graphics/image/font_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/system/file_handle.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/font_doubles.h"

namespace {

// Names made by a test, released when it ends.
std::vector<ZtNameRef>& HeldNames()
{
    static std::vector<ZtNameRef> s_names;
    return s_names;
}

// The result is borrowed: the held list owns the reference, and a caller that released it too
// would release it twice. The length is in UTF-16 units.
ZtNameRef Name(const std::u16string& text)
{
    ZtNameRef t_name = nullptr;
    EXPECT_TRUE(ZtNameCreateWithChars(text.data(), uint32_t(text.size()), t_name));
    HeldNames().push_back(t_name);
    return t_name;
}

struct Entry
{
    ZtNameRef name;
    uint16_t size;
    uint16_t style;
    bool unicode;
    bool operator==(const Entry& other) const
    {
        // Names are compared by reference, not by text. The round trips pass only because a name
        // loaded from bytes is the same object as one made from equal text.
        return name == other.name && size == other.size && style == other.style && unicode == other.unicode;
    }
};

std::vector<Entry> Entries()
{
    std::vector<Entry> t_entries;
    for (uint32_t i = 0; i < ZtFontTableGetCount(); ++i) {
        Entry e{};
        // Style comes before size here and in ZtFontTableFind, but size before style in
        // ZtFontTableIndexOf. Both are 16-bit integers, so swapping them compiles without
        // complaint.
        ZtFontTableGetEntry(i, e.name, e.style, e.size, e.unicode);
        t_entries.push_back(e);
    }
    return t_entries;
}

std::vector<uint8_t> Save(uint32_t version)
{
    ZtSystemFileHandle* t_writer = ZtFileCreateMemoryWriter();
    EXPECT_EQ(ZtFontTableSave(t_writer, version), 0u);
    void* t_block = nullptr;
    size_t t_length = 0;
    // Hands the written block over to the caller, which is why it is copied and then freed below.
    EXPECT_EQ(ZtFileTakeMemoryBuffer(t_writer, t_block, t_length), 0u);
    std::vector<uint8_t> t_bytes(static_cast<uint8_t*>(t_block), static_cast<uint8_t*>(t_block) + t_length);
    ZtMemoryDeallocate(t_block);
    return t_bytes;
}

uint32_t Load(const std::vector<uint8_t>& bytes, uint32_t version)
{
    ZtSystemFileHandle* t_reader = ZtFileCreateMemoryReader(bytes.data(), bytes.size());
    uint32_t t_error = ZtFontTableLoad(t_reader, version);
    ZtFileClose(t_reader);
    return t_error;
}

class FontTable : public ::testing::Test
{
protected:
    // Stack files hold big-endian integers: the engine swaps from start-up on.
    void SetUp() override
    {
        g_ioByteSwap = true;
        ZtFontTableClear();
    }
    void TearDown() override
    {
        g_ioByteSwap = false;
        ZtFontTableClear();
        ZtFontTableSetObjectWalk(nullptr);
        ZtTestFontObjects().clear();
        // Released after the table and the list of test objects are empty, so that neither still
        // names them.
        for (ZtNameRef t_name : HeldNames())
            ZtValueRelease(t_name);
        HeldNames().clear();
    }
};

TEST_F(FontTable, EntriesAreFoundAddedAndDefaulted)
{
    // Find only searches. IndexOf adds a missing font when its last argument is true. Name, size,
    // style and the unicode flag together form the key, so each of the next two changed calls
    // makes a new entry, and repeating the first gives 0 again.
    EXPECT_EQ(ZtFontTableFind(ZtNAME("Arial"), 85, 12, false), kZtFontTableNoIndex); // empty
    EXPECT_EQ(ZtFontTableIndexOf(ZtNAME("Arial"), 12, 85, false, true), 0u);
    EXPECT_EQ(ZtFontTableIndexOf(ZtNAME("Arial"), 12, 85, true, true), 1u);
    EXPECT_EQ(ZtFontTableIndexOf(ZtNAME("Arial"), 12, 0x57, false, true), 2u);
    EXPECT_EQ(ZtFontTableIndexOf(ZtNAME("Arial"), 12, 85, false, true), 0u);
    EXPECT_EQ(ZtFontTableFind(ZtNAME("Arial"), 0x57, 12, false), 2u);
    // A font not in the table gives no index, never another entry's.
    EXPECT_EQ(ZtFontTableFind(ZtNAME("Courier"), 85, 12, false), kZtFontTableNoIndex);
    EXPECT_EQ(ZtFontTableFind(ZtNAME("Arial"), 85, 13, false), kZtFontTableNoIndex);
    EXPECT_EQ(ZtFontTableGetCount(), 3u);
    // The size keeps 15 bits beside the flag.
    EXPECT_EQ(ZtFontTableIndexOf(ZtNAME("Arial"), 0x8000 | 12, 85, false, false), 0u);
    ZtNameRef t_name;
    uint16_t t_style, t_size;
    bool t_unicode;
    // 3 is the first index past the three entries. The other sum is 0x18002, whose low 16 bits are
    // 0x8002, also past the end. Both give the default font instead of failing.
    for (uint32_t t_index : {3u, 0x10003u + 0x7FFFu}) {
        ZtFontTableGetEntry(t_index, t_name, t_style, t_size, t_unicode);
        EXPECT_EQ(t_name, ZtNAME("Helvetica"));
        EXPECT_EQ(t_style, 85);
        EXPECT_EQ(t_size, 14);
        EXPECT_FALSE(t_unicode);
    }
    ZtFontTableGetEntry(0x10001, t_name, t_style, t_size, t_unicode); // taken as 16 bits: entry 1
    EXPECT_TRUE(t_unicode);
    // Sizes 0 to 39 take indexes 3 to 42. Indexes already handed out must stay valid while the
    // table grows past 32 entries.
    for (uint16_t t_more = 0; t_more < 40; ++t_more)
        EXPECT_EQ(ZtFontTableIndexOf(ZtNAME("Times"), t_more, 85, false, true), 3u + t_more);
    EXPECT_EQ(ZtFontTableGetCount(), 43u);
}

TEST_F(FontTable, ATableThatCannotGrowGivesNoIndex)
{
    ZtNameRef t_name = ZtNAME("Grown");
    for (uint16_t t_size = 0; t_size < 32; ++t_size)
        ASSERT_EQ(ZtFontTableIndexOf(t_name, t_size, 85, false, true), t_size);
    // The 33rd entry needs the table to double: when it cannot, no index (and nothing added).
    uint16_t t_next = 100;
    ZtTestFailEachAllocation([&] {
        uint32_t t_count = ZtFontTableGetCount();
        uint32_t t_index = ZtFontTableIndexOf(t_name, t_next++, 85, false, true);
        if (t_index == kZtFontTableNoIndex) {
            EXPECT_EQ(ZtFontTableGetCount(), t_count);
            return false;
        }
        return t_index == 32;
    });
}

TEST_F(FontTable, RecordsRoundTrip)
{
    const struct
    {
        uint32_t version;
        std::vector<Entry> entries;
    } cases[] = {
        {5500,
         {{ZtNAME("DejaVu Sans"), 12, 0x1157, false},
          {ZtNAME("Liberation Serif"), 14, 85, true},
          {ZtNAME(""), 9, 85, false}}},
        {8000,
         {{ZtNAME("DejaVu Sans"), 12, 0x1157, false},
          {Name(u"Ünïcødé 字体"), 20, 0x0255, true},
          {Name(std::u16string(20000, u'é')), 32767, 85, false}}},
    };
    for (const auto& c : cases) {
        ZtFontTableClear();
        for (const Entry& e : c.entries)
            ZtFontTableIndexOf(e.name, e.size, e.style, e.unicode, true);
        std::vector<uint8_t> t_bytes = Save(c.version);
        // Emptied between saving and loading, so the entries compared below can come only from the
        // bytes.
        ZtFontTableClear();
        ASSERT_EQ(Load(t_bytes, c.version), 0u) << c.version;
        EXPECT_EQ(Entries(), c.entries) << c.version;
    }
}

TEST_F(FontTable, RecordLayoutIsBigEndianWithTheUnicodeMark)
{
    ZtFontTableIndexOf(ZtNAME("Ab"), 12, 0x0157, true, true);
    // The fields are count, size, style, name length and name. The unicode flag is written as
    // ",unicode" after the name: 2 + 8 = 10 bytes, and 11 in the older version, whose length
    // includes a closing zero.
    const std::vector<uint8_t> t_native = {0,   1,   0,   12,  0x01, 0x57, 0,   11,  'A', 'b',
                                           ',', 'u', 'n', 'i', 'c',  'o',  'd', 'e', 0};
    const std::vector<uint8_t> t_utf8 = {0,   1,   0,   12,  0x01, 0x57, 0,   10,  'A',
                                         'b', ',', 'u', 'n', 'i',  'c',  'o', 'd', 'e'};
    EXPECT_EQ(Save(5500), t_native);
    EXPECT_EQ(Save(7000), t_utf8);
    // Whatever follows the comma, the flag is set.
    ZtFontTableClear();
    const std::vector<uint8_t> t_other = {0, 1, 0, 9, 0, 85, 0, 5, 'X', ',', 'j', 'p', 'n'};
    ASSERT_EQ(Load(t_other, 8000), 0u);
    EXPECT_EQ(Entries(), (std::vector<Entry>{{ZtNAME("X"), 9, 85, true}}));
}

TEST_F(FontTable, BadRecordsFailWithWholeEntriesOnly)
{
    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
        uint32_t entries;
    } cases[] = {
        {"empty", {}, 0},
        {"count beyond the data", {0xFF, 0xFF, 0, 12, 0, 85, 0, 1, 'A'}, 0},
        {"second entry cut", {0, 2, 0, 12, 0, 85, 0, 1, 'A', 0, 14, 0, 85, 0, 9, 'B'}, 1},
        {"length beyond the data", {0, 1, 0, 12, 0, 85, 0xBF, 0xFF, 0x00, 0x10, 'A'}, 0},
    };
    // The table is not cleared between cases. The last case expects no entries right after one
    // that left an entry, so a load must drop the old contents even when it fails.
    for (const auto& c : cases) {
        EXPECT_NE(Load(c.bytes, 8000), 0u) << c.name;
        EXPECT_EQ(ZtFontTableGetCount(), c.entries) << c.name;
        for (const Entry& e : Entries())
            EXPECT_NE(e.name, nullptr) << c.name;
    }
}

TEST_F(FontTable, LoadFailsCleanlyAtEachAllocation)
{
    ZtFontTableIndexOf(ZtNAME("DejaVu Sans"), 12, 85, false, true);
    ZtFontTableIndexOf(Name(u"Liberation Serif"), 14, 0x57, true, true);
    std::vector<uint8_t> t_bytes = Save(8000);
    ZtTestFailEachAllocation([&] {
        uint32_t t_error = Load(t_bytes, 8000);
        if (t_error == 0) {
            ZtFontTableClear();
            return true;
        }
        // The status alone reports the failure, and only whole entries stay.
        EXPECT_EQ(t_error, 2u);
        ZtErrorRef t_pending;
        EXPECT_FALSE(ZtErrorCatch(t_pending));
        for (const Entry& e : Entries())
            EXPECT_NE(e.name, nullptr);
        // ZtTestFailEachAllocation counts a failed run by the out-of-memory error it expects.
        return ZtErrorThrowOutOfMemory();
    });
}

TEST_F(FontTable, BuildingVisitsObjectsFieldsAndBlocks)
{
    using O = ZtTestFontObject;
    ZtTestFontObjects() = {
        {O::kObject, true, "Arial", 12, 85, false},
        {O::kObject, false, "Ignored", 40, 85, false},
        {O::kField, true, "Times", 14, 0x57, false},
        {O::kBlock, false, nullptr, 0, 0, false},       // the field's font, flagged unicode
        {O::kBlock, false, "Courier", 0, 0x155, false}, // its own font and style, the field's size
        {O::kRemembered, false, "Symbol", 9, 85, false},
        {O::kBlock, false, nullptr, 10, 0, false},
        {O::kObject, true, "Arial", 12, 85, false}, // already there
    };
    // Must be gone afterwards: building starts from an empty table and does not add to the old
    // one.
    ZtFontTableIndexOf(ZtNAME("Stale"), 1, 85, false, true);
    ZtFontTableSetObjectWalk(ZtTestFontObjectWalk);
    // Only the address of the list, cast to satisfy the signature. It is no engine object and must
    // not be used as one.
    ZtObject* t_any = reinterpret_cast<ZtObject*>(&ZtTestFontObjects());
    ZtFontTableBuild(t_any, 0);
    // "Ignored" has no font set of its own and gives no entry. The first block takes Times, 14 and
    // 0x57 from its field, and the Courier block takes only the size 14. The remembered Symbol
    // font adds nothing itself, but the block after it inherits its name and style and replaces 9
    // by 10. Entries from blocks carry the unicode flag, and the repeated Arial is not added
    // twice.
    EXPECT_EQ(Entries(), (std::vector<Entry>{{ZtNAME("Arial"), 12, 85, false},
                                             {ZtNAME("Times"), 14, 0x57, false},
                                             {ZtNAME("Times"), 14, 0x57, true},
                                             {ZtNAME("Courier"), 14, 0x155, true},
                                             {ZtNAME("Symbol"), 10, 85, true}}));
}

} // namespace
