// The group's record: members nested and unscrolled, backgrounds read as shared, default margins
// read as none of its own, the optional fields in every version, a foreign tag left unread, and
// nesting that a crafted file cannot take past its bound.

#include <vector>

#include <gtest/gtest.h>

#include "engine/controls/scrollbar.h"
#include "engine/core/globals.h"
#include "engine/objects/card.h"
#include "engine/objects/group.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/system/file_handle.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/script_test_doubles.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Saves groups to memory and reads them back. The byte order switch is a global, so it has to be
// the same for Save and Load: it is on for the length of each test and off again afterwards.
class GroupRecordTest : public testing::Test
{
protected:
    void SetUp() override { g_ioByteSwap = true; }
    void TearDown() override { g_ioByteSwap = false; }

    // Returns the whole record, with the group's tag as its first byte and the end tag as its
    // last. Tests rely on both positions when they cut or alter the bytes.
    static Bytes Save(ZtGroup& group, uint32_t version)
    {
        ZtSystemFileHandle* handle = ZtFileCreateMemoryWriter();
        EXPECT_EQ(group.Save(handle, false, false, version), 0u);
        void* block = nullptr;
        size_t length = 0;
        Bytes bytes;
        if (ZtFileTakeMemoryBuffer(handle, block, length) == 0) {
            // The buffer now belongs to the caller, so the bytes are copied out before it is
            // freed.
            bytes.assign(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + length);
            ZtMemoryDeallocate(block);
        }
        return bytes;
    }
    // Reads a group record after its tag; `r_left` is how many bytes the reader left unread.
    static uint32_t Load(ZtGroup& group, const Bytes& bytes, uint32_t version, size_t* r_left = nullptr)
    {
        // The first byte is left out because group.Load expects its caller to have read the tag
        // already.
        ZtSystemFileHandle* handle = ZtFileCreateMemoryReader(bytes.data() + 1, bytes.size() - 1);
        uint32_t status = group.Load(handle, version);
        // Must be worked out before the handle is closed. For a record of 101 bytes the reader is
        // given 100, so if it stops at position 99, `r_left` is 1.
        if (r_left != nullptr) *r_left = bytes.size() - 1 - size_t(handle->Tell());
        ZtFileClose(handle);
        return status;
    }
    // Makes a named group with the given rectangle and appends it to `group`. The new member is
    // returned so that the caller can nest further members in it or change its flags.
    static ZtGroup* Member(ZtGroup& group, const char* name, ZtRectangle rect)
    {
        auto* member = new ZtGroup;
        member->StoreName(ZtNAME(name));
        member->SetRect(rect);
        group.AppendControl(member);
        return member;
    }

    // Owner of the groups in the tests. As part of the fixture it outlives the groups that are
    // locals of a test.
    ZtStack m_stack;
};

TEST_F(GroupRecordTest, AnEmptyGroupIsItsObjectRecordPropertySetsAndTheEndTag)
{
    ZtGroup group;
    group.SetOwner(&m_stack);
    Bytes bytes = Save(group, 8000);
    ZtSystemFileHandle* handle = ZtFileCreateMemoryWriter();
    // The qualified call runs the ZtControl part alone and bypasses the group's own Save, which is
    // the one being compared. The expected bytes are then the group tag, this block with the
    // property sets, and the end tag.
    ASSERT_EQ(group.ZtControl::Save(handle, false, false, 8000), 0u);
    ASSERT_EQ(group.SavePropertySets(handle, 8000), 0u);
    void* block = nullptr;
    size_t length = 0;
    ASSERT_EQ(ZtFileTakeMemoryBuffer(handle, block, length), 0u);
    Bytes expected = {kZtObjectTagGroup};
    expected.insert(expected.end(), static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + length);
    expected.push_back(kZtObjectTagGroupEnd);
    ZtMemoryDeallocate(block);
    EXPECT_EQ(bytes, expected);
}

TEST_F(GroupRecordTest, RoundTripsInEveryVersion)
{
    // 2400 lies below the 2700 limit of the extended block and the rest lie at or above it, so
    // both layouts are read back.
    for (uint32_t version : {2400u, 2700u, 5500u, 7000u, 8000u}) {
        SCOPED_TRACE(version);
        ZtGroup group;
        group.SetOwner(&m_stack);
        group.StoreId(1003);
        group.SetRect({0, 0, 200, 100});
        ZtStringRef label = nullptr;
        ASSERT_TRUE(ZtStringCreateWithCString("Choices", label));
        group.SetLabel(label);
        ZtValueRelease(label);
        // One margin that differs from the default is enough to keep the own-margins flag through
        // the round trip; the right margin still reads back as the default.
        group.SetLeftMargin(7);
        group.ChangeFlags(kZtGroupFlagOwnMargins, true);
        group.SetClipsToRect(true);
        Member(group, "one", {10, 10, 20, 20});
        ZtGroup* two = Member(group, "two", {40, 10, 20, 20});
        Member(*two, "nested", {42, 12, 5, 5});
        Bytes bytes = Save(group, version);

        ZtGroup read;
        read.SetOwner(&m_stack);
        // Starts at a value other than 0, so the 0 checked below must come from Load.
        size_t left = 99;
        ASSERT_EQ(Load(read, bytes, version, &left), 0u);
        EXPECT_EQ(left, 0u);
        EXPECT_EQ(read.GetId(), 1003u);
        EXPECT_EQ(ZtTestUtf8(read.GetLabel()), "Choices");
        EXPECT_EQ(read.GetLeftMargin(), 7);
        EXPECT_EQ(read.GetRightMargin(), kZtControlDefaultMargin);
        EXPECT_NE(read.GetFlags() & kZtGroupFlagOwnMargins, 0u);
        EXPECT_EQ(read.ClipsToRect(), version >= 2700) << "the extended block exists from 2700";
        ZtControl* first = read.GetControls();
        ASSERT_NE(first, nullptr);
        // Next gives the members in the order they were appended. The cast relies on Member having
        // made a group.
        auto* second = static_cast<ZtGroup*>(first->Next());
        EXPECT_TRUE(first->HasName(ZtNAME("one")));
        EXPECT_TRUE(second->HasName(ZtNAME("two")));
        EXPECT_EQ(second->GetRect().x, 40);
        ASSERT_NE(second->GetControls(), nullptr);
        // A nested member keeps its own coordinates: x is 42 as it was set, not 2 relative to its
        // parent at 40.
        EXPECT_EQ(second->GetControls()->GetRect().x, 42);
        EXPECT_EQ(second->GetControls()->GetOwner(), second);
    }
}

TEST_F(GroupRecordTest, MembersAreWrittenUnscrolled)
{
    ZtGroup group;
    group.SetOwner(&m_stack);
    Member(group, "wide", {0, 0, 100, 20});
    group.ComputeRect(false);
    group.ChangeFlags(kZtControlFlagLockLocation, true);
    // The rectangle runs from -4 to 36 while the member is 100 wide, so 64 of it lies beyond the
    // right edge and a scroll of 20 is possible. The qualified call bypasses any SetRect of the
    // group itself.
    group.ZtObject::SetRect({-4, -4, 40, 28});
    ASSERT_TRUE(group.SetHScroll(20, false));
    ASSERT_EQ(group.GetHScroll(), 20);
    EXPECT_EQ(group.GetControls()->GetRect().x, -20);
    Bytes bytes = Save(group, 8000);
    EXPECT_EQ(g_objectSaveOffset.x, 0) << "restored after the members";

    ZtGroup read;
    read.SetOwner(&m_stack);
    ASSERT_EQ(Load(read, bytes, 8000), 0u);
    // The member stood at -20 with a scroll of 20, so it is written at -20 + 20 = 0.
    EXPECT_EQ(read.GetControls()->GetRect().x, 0) << "written at its position plus the scroll";
    // The group that was read gets the same rectangle and scroll as the first one, which must
    // bring its member back to -20.
    read.ComputeRect(false);
    read.ChangeFlags(kZtControlFlagLockLocation, true);
    read.ZtObject::SetRect({-4, -4, 40, 28});
    ASSERT_TRUE(read.SetHScroll(20, false));
    EXPECT_EQ(read.GetControls()->GetRect().x, -20) << "scrolled again, the same picture";
}

TEST_F(GroupRecordTest, BackgroundsReadAsSharedAndNestedGroupsAsGroupOnly)
{
    struct Case
    {
        bool background;
        bool nested_background;
    } const kCases[] = {{false, false}, {true, false}, {true, true}};
    for (const Case& c : kCases) {
        ZtGroup group;
        group.SetOwner(&m_stack);
        // A background is a group without the group-only flag, so the flag is set to the opposite
        // of the case.
        group.ChangeFlags(kZtGroupFlagGroupOnly, !c.background);
        ZtGroup* nested = Member(group, "inner", {0, 0, 5, 5});
        nested->ChangeFlags(kZtGroupFlagGroupOnly, !c.nested_background);
        // In the last case the nested group is saved as a shared background, and it must still be
        // read as neither. The outer group's shared flag is not set here at all, so its value
        // after reading comes from being a background.
        nested->ChangeFlags(kZtGroupFlagShared, c.nested_background);
        Bytes bytes = Save(group, 8000);
        ZtGroup read;
        read.SetOwner(&m_stack);
        ASSERT_EQ(Load(read, bytes, 8000), 0u);
        EXPECT_EQ(read.IsBackground(), c.background);
        EXPECT_EQ(read.IsShared(), c.background);
        auto* inner = static_cast<ZtGroup*>(read.GetControls());
        EXPECT_FALSE(inner->IsBackground());
        EXPECT_FALSE(inner->IsShared());
    }
}

TEST_F(GroupRecordTest, DefaultMarginsAreReadAsNoneOfItsOwn)
{
    ZtGroup group;
    group.SetOwner(&m_stack);
    // The flag is set but the margins are left at their defaults. Reading must drop the flag,
    // since such margins are the same as having none.
    group.ChangeFlags(kZtGroupFlagOwnMargins, true);
    Bytes bytes = Save(group, 8000);
    ZtGroup read;
    read.SetOwner(&m_stack);
    ASSERT_EQ(Load(read, bytes, 8000), 0u);
    EXPECT_EQ(read.GetFlags() & kZtGroupFlagOwnMargins, 0u);
    EXPECT_EQ(read.GetTopMargin(), kZtControlDefaultMargin);
}

TEST_F(GroupRecordTest, AForeignTagEndsTheGroupAndIsLeftUnread)
{
    ZtGroup group;
    group.SetOwner(&m_stack);
    Member(group, "one", {0, 0, 5, 5});
    Bytes bytes = Save(group, 8000);
    // The end tag replaced by the tag of a card record.
    bytes.back() = kZtObjectTagCard;
    ZtGroup read;
    read.SetOwner(&m_stack);
    size_t left = 0;
    EXPECT_EQ(Load(read, bytes, 8000, &left), 0u);
    // The single byte left is the card's tag, which stays there for whoever reads the next record.
    // The group still loads with status 0 and keeps the member it had read.
    EXPECT_EQ(left, 1u);
    EXPECT_NE(read.GetControls(), nullptr);
}

TEST_F(GroupRecordTest, NestingPastTheBoundFailsCleanly)
{
    // The depth counts all groups, the outermost included. Exactly the maximum loads, one more is
    // refused with status 2, and 5000 gives that same status.
    struct Case
    {
        uint32_t depth;
        uint32_t status;
    } const kCases[] = {{kZtGroupMaximumNesting, 0}, {kZtGroupMaximumNesting + 1, 2}, {5000, 2}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.depth);
        ZtGroup leaf;
        leaf.SetOwner(&m_stack);
        Bytes one = Save(leaf, 8000);
        // Every level opens a group before the innermost one and closes after it.
        Bytes open(one.begin(), one.end() - 1);
        Bytes bytes;
        for (uint32_t i = 0; i < c.depth; ++i)
            bytes.insert(bytes.end(), open.begin(), open.end());
        bytes.insert(bytes.end(), c.depth, kZtObjectTagGroupEnd);
        ZtGroup read;
        read.SetOwner(&m_stack);
        EXPECT_EQ(Load(read, bytes, 8000), c.status);
    }
}

TEST_F(GroupRecordTest, LoadingFailsCleanlyAtEveryAllocation)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP() << "needs failing allocations";
    ZtGroup group;
    group.SetOwner(&m_stack);
    ZtStringRef label = nullptr;
    ASSERT_TRUE(ZtStringCreateWithCString("Label", label));
    group.SetLabel(label);
    ZtValueRelease(label);
    // Two levels of members and a label make loading allocate for nested groups as well as for the
    // outer one.
    Member(*Member(group, "outer", {0, 0, 9, 9}), "inner", {1, 1, 2, 2});
    Bytes bytes = Save(group, 8000);
    ZtTestFailEachAllocation([&] {
        auto* read = new ZtGroup;
        read->SetOwner(&m_stack);
        uint32_t status = Load(*read, bytes, 8000);
        // Deleted whether or not loading succeeded, so a partly read group must be fit for
        // destruction too.
        delete read;
        // A failed status does not by itself mean that an error is pending, so one is raised here
        // to go with the false result.
        if (status != 0 && !ZtErrorIsPending()) ZtErrorThrowOutOfMemory();
        return status == 0;
    });
}

} // namespace

namespace {

TEST_F(GroupRecordTest, OwnScrollbarsRoundTripBeforeTheMembersAndAScrollbarBeyondThemIsAMember)
{
    struct Case
    {
        bool vertical;
        bool horizontal;
    } const kCases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const Case& c : kCases) {
        ZtGroup group;
        group.SetOwner(&m_stack);
        // Set on the group before its scrollbars are made. After reading, the scrollbars must
        // carry the flag too.
        group.ChangeFlags(kZtObjectFlagDisabled, true);
        ZtExecContext context;
        group.SetVScrollbarProperty(context, c.vertical);
        group.SetHScrollbarProperty(context, c.horizontal);
        Member(group, "one", {0, 0, 40, 40});
        // An ordinary member that happens to be a scrollbar. Even when the group has none of its
        // own, as in the last case, it must not be taken for one.
        auto* member = new ZtScrollbar;
        member->SetRect({0, 50, 100, 16});
        group.AppendControl(member);
        group.ZtObject::SetRect({0, 0, 120, 80});
        // The rectangle was set through the ZtObject call, so the group's own scrollbars are laid
        // out explicitly before saving.
        group.LayoutScrollbars();
        Bytes bytes = Save(group, 8000);

        ZtGroup read;
        read.SetOwner(&m_stack);
        size_t left = 99;
        ASSERT_EQ(Load(read, bytes, 8000, &left), 0u) << c.vertical << c.horizontal;
        EXPECT_EQ(left, 0u);
        EXPECT_EQ(read.GetVScrollbar() != nullptr, c.vertical);
        EXPECT_EQ(read.GetHScrollbar() != nullptr, c.horizontal);
        for (ZtScrollbar* own : {read.GetVScrollbar(), read.GetHScrollbar()}) {
            if (own == nullptr) continue;
            EXPECT_EQ(own->GetOwner(), &read);
            EXPECT_TRUE(own->IsEmbedded());
            EXPECT_NE(own->GetFlags() & kZtObjectFlagDisabled, 0u) << "the group's disabled flag";
        }
        if (c.vertical) {
            EXPECT_EQ(read.GetScrollbarWidth(), read.GetVScrollbar()->GetRect().width);
        }
        uint32_t scrollbars = 0, members = 0;
        ZtControl* child = read.GetControls();
        // The members form a ring, so the walk ends on coming back to the first one. The loop
        // tests at the bottom because it starts at that first member, and it needs at least one
        // member to exist.
        do {
            ++members;
            if (child->GetType() == 51) ++scrollbars;
            child = static_cast<ZtControl*>(child->Next());
        } while (child != read.GetControls());
        // The group "one" and the appended scrollbar make 2 in each case, so the group's own
        // scrollbars are held apart from the ring.
        EXPECT_EQ(members, 2u);
        EXPECT_EQ(scrollbars, 1u) << "the scrollbar member stays a member";
    }
}

} // namespace
