// Card references: resolved on first use once the control is in the stack, forgotten when the id
// changes, skipped by visits when no control has the id, and their 5-byte stack-file form.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/objects/card.h"
#include "engine/objects/card_object_ref.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/system/file_handle.h"

namespace {

// Counts the objects a visit reaches, which tells a skipped reference from a visited one although
// Visit returns true for both.
class Counting : public ZtObjectVisitor
{
public:
    bool OnObject(ZtObject*) override
    {
        ++visits;
        return true;
    }
    int visits = 0;
};

TEST(CardObjectRef, ResolvesLazilyForgetsOnIdChangeAndSkipsMissingControls)
{
    ZtStack stack;
    auto* card = new ZtCard;
    stack.AppendCard(card);
    ZtCardObjectRef ref;
    ref.SetCard(card);
    // The reference now has an id but no object, so the lookup has to happen later, in GetObject.
    ref.SetId(1500);
    Counting visitor;
    EXPECT_EQ(ref.GetObject(), nullptr) << "no control with the id yet";
    // A missing control is not an error: the visit reports success without calling the visitor.
    EXPECT_TRUE(ref.Visit(kZtVisitRecurse, 0, &visitor)) << "passed over";
    EXPECT_EQ(visitor.visits, 0);

    auto* first = new ZtGroup;
    first->StoreId(1500);
    first->SetOwner(&stack);
    stack.AppendControl(first);
    auto* second = new ZtGroup;
    second->StoreId(1501);
    second->SetOwner(&stack);
    stack.AppendControl(second);
    EXPECT_EQ(ref.GetObject(), first) << "found once the control is in the stack";
    EXPECT_TRUE(ref.Visit(0, 0, &visitor));
    EXPECT_EQ(visitor.visits, 1);
    // The object found for 1500 must be dropped here, or the next call would still return it.
    ref.SetId(1501);
    EXPECT_EQ(ref.GetObject(), second) << "the new id finds the other control";
    // Clearing the object clears the id too.
    ref.SetObject(nullptr);
    EXPECT_EQ(ref.GetId(), 0u);
}

TEST(CardObjectRef, RecordIsTheTagAndTheBigEndianId)
{
    // A global switch for byte order, so it is put back at the end for the tests that follow.
    g_ioByteSwap = true;
    const uint32_t ids[] = {1003, 1005, 0x01020304};
    ZtSystemFileHandle* out = ZtFileCreateMemoryWriter();
    for (uint32_t id : ids) {
        ZtCardObjectRef ref;
        ref.SetId(id);
        EXPECT_EQ(ref.Save(out), 0u);
    }
    void* block = nullptr;
    size_t length = 0;
    ASSERT_EQ(ZtFileTakeMemoryBuffer(out, block, length), 0u);
    std::string bytes(static_cast<char*>(block), length);
    ZtMemoryDeallocate(block);
    // 1003 is 0x3EB, written as 07 00 00 03 EB. The length of 15 is given because the data
    // contains zero bytes.
    EXPECT_EQ(bytes, std::string("\x07\x00\x00\x03\xeb\x07\x00\x00\x03\xed\x07\x01\x02\x03\x04", 15));
    // Load expects the tag to have been read already, so the reader starts one byte in and holds
    // just the four id bytes.
    ZtSystemFileHandle* in = ZtFileCreateMemoryReader(bytes.data() + 1, 4);
    ZtCardObjectRef back;
    EXPECT_EQ(back.Load(in), 0u);
    EXPECT_EQ(back.GetId(), 1003u);
    EXPECT_NE(back.Load(in), 0u) << "nothing left to read";
    ZtFileClose(in);
    g_ioByteSwap = false;
}

} // namespace
