// The card's record: its references after the property sets, the byte that ends them left for the
// next record, the legacy form below 2700 that leaves the card's own flags and ink alone, the
// object-stream form with the objects' own records, and loaders that fail cleanly.

#include <vector>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/objects/card.h"
#include "engine/objects/card_object_ref.h"
#include "engine/objects/control.h"
#include "engine/objects/group.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/objects/stack.h"
#include "engine/system/file_handle.h"
#include "tests/support/alloc_failure.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The record readers and writers report a failure by their status alone; the allocation helper
// expects the out-of-memory error of a failing run to be pending.
bool SucceededByStatus(uint32_t status)
{
    if (status != 0 && !ZtErrorIsPending()) ZtErrorThrowOutOfMemory();
    return status == 0;
}

Bytes TakeBytes(ZtSystemFileHandle* handle)
{
    void* block = nullptr;
    size_t length = 0;
    Bytes bytes;
    if (ZtFileTakeMemoryBuffer(handle, block, length) == 0) {
        bytes.assign(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + length);
        ZtMemoryDeallocate(block);
    }
    return bytes;
}

class CardRecordTest : public testing::Test
{
protected:
    void SetUp() override { g_ioByteSwap = true; }
    void TearDown() override { g_ioByteSwap = false; }

    // A card that refers to the ids, in that order.
    static void AddReferences(ZtCard& card, std::initializer_list<uint32_t> ids)
    {
        for (uint32_t id : ids) {
            auto* ref = new ZtCardObjectRef;
            ref->SetCard(&card);
            ref->SetId(id);
            ZtCardObjectRef* head = card.GetObjectRefs();
            if (head == nullptr) {
                // The card takes its first reference through a control, then the id is set.
                ZtControl control;
                control.StoreId(id);
                ASSERT_TRUE(card.AddObject(&control));
                card.GetObjectRefs()->ClearObject();
                delete ref;
            } else {
                head->Previous()->Append(ref);
            }
        }
    }
    static std::vector<uint32_t> Ids(const ZtCard& card)
    {
        std::vector<uint32_t> ids;
        ZtCardObjectRef* head = card.GetObjectRefs();
        for (ZtCardObjectRef* ref = head; ref != nullptr;) {
            ids.push_back(ref->GetId());
            ref = ref->GetNext();
            if (ref == head) break;
        }
        return ids;
    }
    // The card's record (its tag included) and what the object base writes of it.
    static Bytes Save(ZtCard& card, uint32_t version)
    {
        ZtSystemFileHandle* handle = ZtFileCreateMemoryWriter();
        EXPECT_EQ(card.Save(handle, false, false, version), 0u);
        return TakeBytes(handle);
    }

    ZtStack m_stack;
};

TEST_F(CardRecordTest, ReferencesFollowThePropertySetsAndEndAtTheNextTag)
{
    for (uint32_t version : {2400u, 2700u, 5500u, 7000u, 8000u}) {
        SCOPED_TRACE(version);
        ZtCard card;
        card.SetOwner(&m_stack);
        card.SetRect({5, 9, 300, 200});
        card.StoreId(1002);
        card.ChangeFlags(kZtCardFlagLegacy, false);
        AddReferences(card, {1003, 1005});
        Bytes bytes = Save(card, version);
        ASSERT_GT(bytes.size(), 11u);
        EXPECT_EQ(bytes[0], kZtObjectTagCard);
        const Bytes refs = {7, 0, 0, 3, 235, 7, 0, 0, 3, 237};
        EXPECT_TRUE(std::equal(refs.begin(), refs.end(), bytes.end() - 10));
        // The stack's next record follows.
        bytes.push_back(kZtObjectTagGroup);

        ZtSystemFileHandle* in = ZtFileCreateMemoryReader(bytes.data() + 1, bytes.size() - 1);
        ZtCard read;
        read.SetOwner(&m_stack);
        EXPECT_EQ(read.Load(in, version), 0u);
        uint8_t next = 0;
        EXPECT_EQ(ZtIOReadUInt8(&next, in), 0u);
        EXPECT_EQ(next, kZtObjectTagGroup) << "left for the next record";
        ZtFileClose(in);
        EXPECT_EQ(Ids(read), (std::vector<uint32_t>{1003, 1005}));
        EXPECT_EQ(read.GetId(), 1002u);
        EXPECT_EQ(read.GetRect().x, 5);
        EXPECT_EQ(read.GetRect().y, 0) << "the stack sizes its cards";
        EXPECT_EQ(read.GetInk(), 3u);
        EXPECT_EQ((read.GetFlags() & kZtCardFlagLegacy) != 0, version < 2700);
    }
}

TEST_F(CardRecordTest, ACardWithoutObjectsEndsAtItsPropertySets)
{
    ZtCard card;
    card.SetOwner(&m_stack);
    Bytes bytes = Save(card, 8000);
    ZtObject plain;
    plain.SetOwner(&m_stack);
    ZtSystemFileHandle* handle = ZtFileCreateMemoryWriter();
    ASSERT_EQ(plain.Save(handle, false, false, 8000), 0u);
    ASSERT_EQ(plain.SavePropertySets(handle, 8000), 0u);
    Bytes expected = TakeBytes(handle);
    expected.insert(expected.begin(), kZtObjectTagCard);
    EXPECT_EQ(bytes, expected);

    // Read from the end of the data, the card is complete.
    ZtSystemFileHandle* in = ZtFileCreateMemoryReader(bytes.data() + 1, bytes.size() - 1);
    ZtCard read;
    read.SetOwner(&m_stack);
    EXPECT_EQ(read.Load(in, 8000), 0u);
    EXPECT_EQ(read.GetObjectRefs(), nullptr);
    ZtFileClose(in);
}

TEST_F(CardRecordTest, TheLegacyFormLeavesTheCardsFlagsAndInkAsTheyWere)
{
    ZtCard card;
    card.SetOwner(&m_stack);
    card.StoreInk(7);
    card.ChangeFlags(kZtCardFlagLegacy, false);
    uint32_t flags = card.GetFlags();
    Bytes bytes = Save(card, 2400);
    EXPECT_EQ(card.GetInk(), 7u);
    EXPECT_EQ(card.GetFlags(), flags);
    // The written flags carry the legacy bit: id (4), empty name (2), then the flags.
    ASSERT_GT(bytes.size(), 11u);
    uint32_t written =
        uint32_t(bytes[7]) << 24 | uint32_t(bytes[8]) << 16 | uint32_t(bytes[9]) << 8 | bytes[10];
    EXPECT_NE(written & kZtCardFlagLegacy, 0u);

    // A write that fails part way leaves them alone too.
    if (!ZtTestAllocationFailureIsAvailable()) return;
    ZtTestFailEachAllocation([&] {
        ZtSystemFileHandle* handle = ZtFileCreateMemoryWriter();
        if (handle == nullptr) return false;
        uint32_t status = card.Save(handle, false, false, 2400);
        ZtFileClose(handle);
        EXPECT_EQ(card.GetInk(), 7u);
        EXPECT_EQ(card.GetFlags(), flags);
        return SucceededByStatus(status);
    });
}

TEST_F(CardRecordTest, ObjectStreamsCarryTheObjectsAfterTheCard)
{
    ZtCard card;
    card.SetOwner(&m_stack);
    ZtGroup* group = new ZtGroup;
    group->StoreId(1004);
    group->StoreName(ZtNAME("Tools"));
    group->SetRect({10, 20, 30, 40});
    ASSERT_TRUE(card.AddObject(group));
    ZtSystemFileHandle* out = ZtFileCreateMemoryWriter();
    ASSERT_EQ(card.Save(out, false, false, 8000), 0u);
    ASSERT_EQ(card.SaveObjects(out, false, 8000), 0u);
    Bytes bytes = TakeBytes(out);
    card.RemoveChild(group);
    delete group;

    ZtSystemFileHandle* in = ZtFileCreateMemoryReader(bytes.data() + 1, bytes.size() - 1);
    ZtCard read;
    ASSERT_EQ(read.Load(in, 8000), 0u);
    ASSERT_EQ(read.LoadObjects(in, 8000), 0u);
    ZtFileClose(in);
    EXPECT_TRUE(read.OwnsObjects());
    ZtControl* object = read.GetObjectRefs()->GetObject();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetType(), 47u);
    EXPECT_EQ(object->GetId(), 1004u);
    EXPECT_TRUE(object->HasName(ZtNAME("Tools")));
    EXPECT_EQ(object->GetRect().y, 20);

    // A record that is not an object's ends the objects with 2.
    const uint8_t stack_tag[] = {kZtObjectTagStack, 0, 0, 0, 0};
    ZtCard other;
    AddReferences(other, {1004});
    in = ZtFileCreateMemoryReader(stack_tag, sizeof stack_tag);
    EXPECT_EQ(other.LoadObjects(in, 8000), 2u);
    ZtFileClose(in);
}

TEST_F(CardRecordTest, LoadingFailsCleanlyAtEveryAllocation)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP() << "needs failing allocations";
    ZtCard card;
    card.SetOwner(&m_stack);
    card.StoreName(ZtNAME("Front"));
    ZtGroup* outer = new ZtGroup;
    outer->StoreId(1003);
    outer->StoreName(ZtNAME("Outer"));
    ZtGroup* inner = new ZtGroup;
    inner->StoreId(1004);
    outer->AppendControl(inner);
    ASSERT_TRUE(card.AddObject(outer));
    ZtSystemFileHandle* out = ZtFileCreateMemoryWriter();
    ASSERT_EQ(card.Save(out, false, false, 8000), 0u);
    ASSERT_EQ(card.SaveObjects(out, false, 8000), 0u);
    Bytes bytes = TakeBytes(out);
    card.RemoveChild(outer);
    delete outer;

    ZtTestFailEachAllocation([&] {
        ZtSystemFileHandle* in = ZtFileCreateMemoryReader(bytes.data() + 1, bytes.size() - 1);
        if (in == nullptr) return false;
        auto* read = new ZtCard;
        uint32_t status = read->Load(in, 8000);
        if (status == 0) status = read->LoadObjects(in, 8000);
        ZtFileClose(in);
        delete read;
        return SucceededByStatus(status);
    });
}

} // namespace
