// In-memory object blocks: the magic and big-endian length of each block, round trips of stacks,
// cards with their controls and groups under each magic, legacy blocks read at their richest
// record, several blocks in a row, and bad data that yields no objects at all.

#include "engine/objects/io/object_block.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/objects/card.h"
#include "engine/objects/card_object_ref.h"
#include "engine/objects/group.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/objects/stack.h"
#include "engine/system/file_handle.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/script_test_doubles.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Write makes blocks through the writer, Block frames a body by hand so that its header can be
// wrong, Record gives one bare record to compare with, and Read turns the result into a short
// text. The writer can thus be checked against expected bytes and the reader against damaged ones.
class ObjectBlocks : public testing::Test
{
protected:
    // The flag is global, so TearDown must clear it again or later tests in the same process would
    // run with the other byte order.
    void SetUp() override { g_ioByteSwap = true; }
    void TearDown() override { g_ioByteSwap = false; }

    // The writer takes the objects in order and is not touched again after the finish call. When
    // the finish gives no data the result is an empty vector, which callers must rule out before
    // they index into it.
    static Bytes Write(const std::vector<ZtObject*>& objects, bool legacy)
    {
        ZtObjectStreamWriter* writer = ZtObjectStreamWriterCreate(legacy);
        EXPECT_NE(writer, nullptr);
        for (ZtObject* object : objects)
            ZtObjectStreamWriteObject(writer, object, 0);
        ZtDataRef data = nullptr;
        ZtObjectStreamWriterFinish(writer, data);
        Bytes bytes;
        if (data != nullptr) bytes.assign(ZtDataGetBytePtr(data), ZtDataGetBytePtr(data) + ZtDataGetLength(data));
        ZtValueRelease(data);
        return bytes;
    }
    // One record of `object` at `version`, as the block body holds it.
    static Bytes Record(ZtObject& object, uint32_t version)
    {
        ZtSystemFileHandle* handle = ZtFileCreateMemoryWriter();
        EXPECT_EQ(ZtObjectStreamWriteObjectRecord(version, handle, &object, 0), 0u);
        void* block = nullptr;
        size_t length = 0;
        Bytes bytes;
        if (ZtFileTakeMemoryBuffer(handle, block, length) == 0) {
            bytes.assign(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + length);
            ZtMemoryDeallocate(block);
        }
        return bytes;
    }
    // The magic must hold at least eight characters, and no closing zero is copied. length_change
    // alters just the length field: a body of 300 bytes gives 00 00 01 2C, and with a change of 1
    // it gives 00 00 01 2D while the body stays at 300.
    static Bytes Block(const char* magic, const Bytes& body, int64_t length_change = 0)
    {
        Bytes bytes(magic, magic + 8);
        uint32_t length = uint32_t(int64_t(body.size()) + length_change);
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(uint8_t(length >> shift));
        bytes.insert(bytes.end(), body.begin(), body.end());
        return bytes;
    }
    // The objects read, each as "type:name", or "none".
    std::string Read(const Bytes& bytes, ZtStack* target = nullptr)
    {
        ZtDataRef data = nullptr;
        EXPECT_TRUE(ZtDataCreateWithBytes(bytes.data(), uint32_t(bytes.size()), data));
        ZtObject* objects = nullptr;
        bool read = ZtObjectStreamReadObjects(data, target, objects);
        ZtValueRelease(data);
        if (!read) {
            EXPECT_EQ(objects, nullptr);
            return "none";
        }
        std::string text;
        while (objects != nullptr) {
            // Remove takes the head out of the list and moves `objects` on through its argument.
            // The object has to be out of the list before it is deleted below, and its name and
            // references are read while it still exists.
            ZtObject* object = objects->Remove(objects);
            text += std::to_string(object->GetType());
            text += ':';
            text += ZtTestUtf8(ZtNameGetString(object->GetName()));
            text += ' ';
            if (object->GetType() == kZtChunkTypeCard) {
                // Only the first reference is printed, which is enough for cards that hold one
                // object: a card Home with the group Inner gives "45:Home [Inner] ".
                ZtCardObjectRef* ref = static_cast<ZtCard*>(object)->GetObjectRefs();
                if (ref != nullptr && ref->GetObject() != nullptr) {
                    text += '[';
                    text += ZtTestUtf8(ZtNameGetString(ref->GetObject()->GetName()));
                    text += "] ";
                }
            }
            delete object;
        }
        return text;
    }

    // Owner of the groups and cards that the tests build as locals. As a fixture member it is
    // destroyed after the test body has ended, so it outlives them.
    ZtStack m_stack;
};

TEST_F(ObjectBlocks, EachObjectRoundTripsUnderEachMagic)
{
    ZtGroup group;
    group.SetOwner(&m_stack);
    group.StoreName(ZtNAME("Tools"));
    group.SetRect({10, 20, 30, 40});
    ZtCard card;
    card.SetOwner(&m_stack);
    card.StoreName(ZtNAME("Home"));
    ZtGroup* member = new ZtGroup;
    member->StoreId(1004);
    member->StoreName(ZtNAME("Inner"));
    ASSERT_TRUE(card.AddObject(member));
    ZtStack stack;
    stack.StoreName(ZtNAME("Whole"));

    struct Case
    {
        ZtObject* object;
        bool legacy;
        const char* magic;
        const char* read;
    };
    // Each expected text starts with the type number in decimal: 47 for the group, 45 for the
    // card, 41 for the stack. The stack is tried only under PLYX7000.
    const Case cases[] = {
        {&group, false, "PLYX7000", "47:Tools "},
        {&group, true, "PLYX2700", "47:Tools "},
        {&card, false, "PLYX7000", "45:Home [Inner] "},
        {&card, true, "PLYX2700", "45:Home [Inner] "},
        {&stack, false, "PLYX7000", "41:Whole "},
    };
    for (const Case& c : cases) {
        Bytes bytes = Write({c.object}, c.legacy);
        ASSERT_GE(bytes.size(), 12u) << c.read;
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), c.magic) << c.read;
        // The casts to unsigned matter: a bare byte is promoted to a signed int, and one of 0x80
        // or more shifted left by 24 would not fit in it.
        uint32_t length = uint32_t(bytes[8]) << 24 | uint32_t(bytes[9]) << 16 | uint32_t(bytes[10]) << 8 | bytes[11];
        EXPECT_EQ(length, bytes.size() - 12) << "a big-endian length of what follows";
        if (c.legacy) {
            // A legacy block holds the same object three times, at 2700, 5500 and 7000 in that
            // order, with nothing between the records.
            Bytes expected = Record(*c.object, 2700);
            Bytes second = Record(*c.object, 5500);
            Bytes third = Record(*c.object, 7000);
            expected.insert(expected.end(), second.begin(), second.end());
            expected.insert(expected.end(), third.begin(), third.end());
            EXPECT_EQ(Bytes(bytes.begin() + 12, bytes.end()), expected) << "three records in one block";
        } else {
            EXPECT_EQ(Bytes(bytes.begin() + 12, bytes.end()), Record(*c.object, 7000));
        }
        EXPECT_EQ(Read(bytes), c.read) << c.magic;
    }
    // A stack's tag follows its origin byte and font table.
    Bytes record = Record(stack, 7000);
    EXPECT_EQ(record[0], 0u) << "written here, not on a Mac";
    // The card must drop its reference before the test frees the group, because the card itself
    // lives until the end of the scope.
    card.RemoveChild(member);
    delete member;
}

TEST_F(ObjectBlocks, SeveralBlocksComeBackInOrder)
{
    ZtGroup first, second;
    first.SetOwner(&m_stack);
    second.SetOwner(&m_stack);
    first.StoreName(ZtNAME("One"));
    second.StoreName(ZtNAME("Two"));
    // The second check swaps the objects, so a reader that sorted them or gave one fixed order
    // would fail one of the two.
    EXPECT_EQ(Read(Write({&first, &second}, false)), "47:One 47:Two ");
    EXPECT_EQ(Read(Write({&second, &first}, true)), "47:Two 47:One ");
}

TEST_F(ObjectBlocks, ObjectsLandOnTheTargetsCurrentCardOrOnNoneWithoutCards)
{
    ZtGroup group;
    group.SetOwner(&m_stack);
    group.StoreName(ZtNAME("Tools"));
    Bytes bytes = Write({&group}, false);
    ZtStack without_cards;
    EXPECT_EQ(Read(bytes, &without_cards), "47:Tools ") << "a stack without cards has no card to land on";
    ZtStack with_card;
    ZtCard* card = new ZtCard;
    card->StoreId(with_card.NewId());
    with_card.AppendCard(card);
    EXPECT_EQ(Read(bytes, &with_card), "47:Tools ");
}

TEST_F(ObjectBlocks, ALegacyBlockGivesItsRichestReadableRecord)
{
    ZtGroup a, b, c;
    for (ZtGroup* group : {&a, &b, &c})
        group->SetOwner(&m_stack);
    a.StoreName(ZtNAME("A"));
    b.StoreName(ZtNAME("B"));
    c.StoreName(ZtNAME("C"));
    // Three different groups stand in for the three records of one object, so the name that comes
    // back tells which record was used.
    Bytes poor = Record(a, 2700), middle = Record(b, 5500), rich = Record(c, 7000);
    Bytes damaged = rich;
    damaged[0] = 0;
    damaged.resize(damaged.size() / 2);

    struct Case
    {
        std::vector<Bytes> records;
        const char* read;
    };
    const Case cases[] = {
        {{poor, middle, rich}, "47:C "},
        {{poor, middle, damaged}, "47:B "}, // a damaged 7000 record leaves the 5500 one
        {{poor}, "47:A "},
    };
    for (const Case& k : cases) {
        Bytes body;
        for (const Bytes& record : k.records)
            body.insert(body.end(), record.begin(), record.end());
        EXPECT_EQ(Read(Block("PLYX2700", body)), k.read);
    }
}

TEST_F(ObjectBlocks, AnyBadBlockYieldsNoObjects)
{
    ZtGroup group;
    group.SetOwner(&m_stack);
    group.StoreName(ZtNAME("G"));
    Bytes good = Write({&group}, false);
    // Dropping the 12 header bytes leaves the bare record, which most cases below wrap again with
    // one thing wrong at a time.
    Bytes body(good.begin() + 12, good.end());

    struct Case
    {
        const char* name;
        Bytes bytes;
    };
    Bytes twice = good;
    twice.insert(twice.end(), good.begin(), good.end());
    Bytes good_then_short = good;
    // Eleven bytes is one less than a header. The first block is whole, so this case shows that
    // objects already read are dropped when a later block fails.
    good_then_short.insert(good_then_short.end(), good.begin(), good.begin() + 11);
    Bytes unclosed = body;
    // The record ends in a zero byte; changing it in place keeps the length right, so the header
    // gives no reason to refuse the block.
    unclosed.back() = 1;
    const Case cases[] = {
        {"empty", {}},
        {"eleven bytes", Bytes(good.begin(), good.begin() + 11)},
        {"an unknown magic", Block("PLYX9000", body)},
        {"a length past the data", Block("PLYX7000", body, 1)},
        {"a short record", Block("PLYX7000", Bytes(body.begin(), body.end() - 1), 0)},
        {"a record not closed by zero", Block("PLYX7000", unclosed)},
        {"a good block then a short one", good_then_short},
        {"an unknown tag", Block("PLYX7000", Bytes{0, 0, 0, 99, 0})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.bytes), "none") << c.name;
    // Two whole blocks in a row are fine, so the case above fails because of the cut header, not
    // because a second block is there.
    EXPECT_EQ(Read(twice), "47:G 47:G ");
    ZtObject* objects = nullptr;
    EXPECT_FALSE(ZtObjectStreamReadObjects(nullptr, nullptr, objects));
}

TEST_F(ObjectBlocks, WritingAndReadingFailCleanlyWithoutMemory)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP();
    ZtCard card;
    card.SetOwner(&m_stack);
    card.StoreName(ZtNAME("Home"));
    ZtGroup* member = new ZtGroup;
    member->StoreName(ZtNAME("Inner"));
    ASSERT_TRUE(card.AddObject(member));
    // Assigned only on the path that succeeds, so after the helper returns it holds the bytes of a
    // complete run.
    Bytes written;
    ZtTestFailEachAllocation([&] {
        ZtObjectStreamWriter* writer = ZtObjectStreamWriterCreate(true);
        if (writer == nullptr) return false;
        ZtObjectStreamWriteObject(writer, &card, 0);
        ZtDataRef data = nullptr;
        ZtObjectStreamWriterFinish(writer, data);
        if (data == nullptr) {
            // The writer reports failure by giving no data; the helper expects the error pending.
            ZtErrorThrowOutOfMemory();
            return false;
        }
        written.assign(ZtDataGetBytePtr(data), ZtDataGetBytePtr(data) + ZtDataGetLength(data));
        ZtValueRelease(data);
        return true;
    });
    EXPECT_EQ(Read(written), "45:Home [Inner] ");
    ZtDataRef data = nullptr;
    ASSERT_TRUE(ZtDataCreateWithBytes(written.data(), uint32_t(written.size()), data));
    ZtTestFailEachAllocation([&] {
        ZtObject* objects = nullptr;
        if (!ZtObjectStreamReadObjects(data, nullptr, objects)) {
            ZtErrorThrowOutOfMemory();
            return false;
        }
        while (objects != nullptr)
            delete objects->Remove(objects);
        return true;
    });
    ZtValueRelease(data);
    card.RemoveChild(member);
    delete member;
}

} // namespace
