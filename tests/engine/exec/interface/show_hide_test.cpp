// Showing, hiding, marking and locking: the properties each form sets, in order, and the settings
// the locks change.

#include "engine/exec/interface/show_hide.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/exec/interface.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/objects/card.h"
#include "engine/objects/group.h"
#include "engine/objects/redraw.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"

namespace {

// Records each property set; "location" fails when told to.
class RecordingGroup : public ZtGroup
{
public:
    bool SetProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, ZtNameRef, bool,
                     const ZtExecValue& value) override
    {
        std::string entry = std::to_string(property) + "@" + std::to_string(part_id) + "=";
        if (value.type == kZtExecValueTypeBool) entry += value.bool_value ? "true" : "false";
        if (value.type == kZtExecValueTypePoint)
            entry += std::to_string(value.point_value.x) + "," + std::to_string(value.point_value.y);
        m_sets.push_back(entry);
        bool fail = property == 257 ? m_fail_location : m_fail_visible;
        if (fail) context.SetStatus(kZtExecStatusError);
        return !fail;
    }

    std::vector<std::string> m_sets;
    bool m_fail_location = false;
    bool m_fail_visible = false;
};

TEST(ShowHide, ShowingSetsTheLocationFirstAndHidingClearsVisible)
{
    struct Case
    {
        bool with_point;
        bool fail_location;
        bool fail_visible;
        std::vector<std::string> sets;
        uint32_t status;
    };
    const Case kCases[] = {
        {false, false, false, {"271@3=true"}, kZtExecStatusNormal},
        {true, false, false, {"257@3=10,20", "271@3=true"}, kZtExecStatusNormal},
        // A location that cannot be set stops the show.
        {true, true, false, {"257@3=10,20"}, kZtExecStatusError},
        // What the visibility setter reports does not stop the statement.
        {false, false, true, {"271@3=true"}, kZtExecStatusNormal},
    };
    for (const Case& c : kCases) {
        RecordingGroup group;
        group.m_fail_location = c.fail_location;
        group.m_fail_visible = c.fail_visible;
        ZtExecContext context;
        ZtPoint point = {10, 20};
        ZtInterfaceExecShowObject(context, &group, 3, c.with_point ? &point : nullptr);
        EXPECT_EQ(group.m_sets, c.sets) << (&c - kCases);
        EXPECT_EQ(context.GetStatus(), c.status) << (&c - kCases);
    }
    RecordingGroup group;
    ZtExecContext context;
    ZtInterfaceExecHideObject(context, &group);
    EXPECT_EQ(group.m_sets, std::vector<std::string>{"271@0=false"});
}

TEST(ShowHide, MarkingAllCardsReachesEveryCardOfTheDefaultStack)
{
    ZtStack stack;
    std::vector<ZtCard*> cards;
    for (int i = 0; i < 3; ++i) {
        auto* card = new ZtCard;
        stack.AppendCard(card);
        card->StoreId(stack.NewId());
        cards.push_back(card);
    }
    g_defaultStack = &stack;
    ZtExecContext context;
    ZtInterfaceExecMarkAllCards(context);
    for (ZtCard* card : cards)
        EXPECT_NE(card->GetFlags() & kZtCardFlagMark, 0u);
    ZtInterfaceExecUnmarkAllCards(context);
    for (ZtCard* card : cards)
        EXPECT_EQ(card->GetFlags() & kZtCardFlagMark, 0u);
    g_defaultStack = nullptr;
}

TEST(ShowHide, LocksAndUnlocksSwitchTheirSettings)
{
    ZtExecContext context;
    struct Case
    {
        void (*lock)(ZtExecContext&);
        void (*unlock)(ZtExecContext&);
        bool (*locked)();
    };
    const Case kCases[] = {
        {ZtInterfaceExecLockCursor, ZtInterfaceExecUnlockCursor, [] { return g_lockCursor; }},
        {ZtInterfaceExecLockMenus, ZtInterfaceExecUnlockMenus, [] { return g_lockMenus; }},
        {ZtInterfaceExecLockMoves, ZtInterfaceExecUnlockMoves, [] { return g_movesLocked; }},
        {ZtInterfaceExecLockRecent, ZtInterfaceExecUnlockRecent, [] { return g_lockRecent; }},
        {ZtInterfaceExecLockScreen, ZtInterfaceExecUnlockScreen, [] { return ZtRedrawIsScreenLocked(); }},
        {ZtInterfaceExecHideGroups, ZtInterfaceExecShowGroups, [] { return !g_underlineLinks; }},
    };
    for (const Case& c : kCases) {
        c.lock(context);
        EXPECT_TRUE(c.locked()) << (&c - kCases);
        c.unlock(context);
        EXPECT_FALSE(c.locked()) << (&c - kCases);
    }
    EXPECT_EQ(context.GetStatus(), uint32_t(kZtExecStatusNormal));
}

} // namespace
