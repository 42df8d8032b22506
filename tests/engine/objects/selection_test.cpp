// The selection: what adding replaces, the lock, removal with its message, the layer order, drags
// with the grid, undo states of moves and deletions, and duplicating drags.

#include "engine/objects/selection.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/objects/undo_list.h"
#include "engine/script/error_list.h"
#include "engine/script/keyword_tables.h"
#include "tests/support/script_test_doubles.h"
#include "tests/support/test_text.h"

namespace {

// Where the test doubles write. It points at the fixture's m_log during a test and is null
// otherwise, when Log drops its lines.
std::vector<std::string>* s_log = nullptr;

void Log(const std::string& line)
{
    if (s_log != nullptr) s_log->push_back(line);
}

// Records each message that reaches the stack under the stack's label and handles nothing further,
// so the log tells stack "one" from stack "two".
class LabelledStack : public ZtStack
{
public:
    explicit LabelledStack(const char* label) : m_label(label) {}
    uint32_t Message(ZtNameRef name, ZtParameter*, bool, bool, bool) override
    {
        Log(m_label + " " + ZtTestText(ZtNameGetString(name)));
        return 10;
    }

private:
    std::string m_label;
};

class LabelledCard : public ZtCard
{
public:
    uint32_t Message(ZtNameRef name, ZtParameter*, bool, bool, bool) override
    {
        Log("card " + ZtTestText(ZtNameGetString(name)));
        return 10;
    }
    // Both cards answer the same id, so "card" in Selected() says that a card is selected but not
    // which.
    bool GetLongId(ZtStringRef& r_id) override { return ZtStringCreateWithCString("card", r_id); }
};

// A button that logs its messages and placements, leaves its card when deleted and clones itself
// one label further ("a" copies as "a'").
class Button : public ZtControl
{
public:
    Button(const char* label, ZtCard* card, ZtRectangle rect) : m_label(label), m_card(card)
    {
        // Owner and rectangle are set before the card learns of the button. SetRect is used and
        // not LayerSetRect, so the first placement leaves no line in the log.
        SetOwner(card);
        SetRect(rect);
        if (card != nullptr) card->AddObject(this);
    }
    uint32_t GetType() const override { return kZtChunkTypeButton; }
    uint32_t Message(ZtNameRef name, ZtParameter*, bool, bool, bool) override
    {
        // Messages whose name has no string are passed over in the log.
        if (ZtNameGetString(name) != nullptr) Log(m_label + " " + ZtTestText(ZtNameGetString(name)));
        return 10;
    }
    bool GetLongId(ZtStringRef& r_id) override { return ZtStringCreateWithCString(m_label.c_str(), r_id); }
    void LayerSetRect(ZtRectangle rect, bool force_full) override
    {
        // Logs the requested top left corner, not a distance, before the base class applies it.
        Log(m_label + " to " + std::to_string(rect.x) + "," + std::to_string(rect.y));
        ZtControl::LayerSetRect(rect, force_full);
    }
    bool Delete() override
    {
        // The card must drop its reference before the deletion goes on. Clearing m_card keeps a
        // second Delete from removing the button again.
        if (m_card != nullptr) m_card->RemoveChild(this);
        m_card = nullptr;
        return ZtControl::Delete();
    }
    ZtControl* Clone(bool, ZtObject*, uint32_t) override
    {
        // The copy goes onto the same card through the constructor, at the same place as the
        // original. It is listed in copies because the fixture, not the card, deletes it in
        // TearDown.
        Button* copy = new Button((m_label + "'").c_str(), m_card, GetRect());
        copies.push_back(copy);
        return copy;
    }
    const std::string& Label() const { return m_label; }
    // Static because Clone has no way to reach the fixture. TearDown empties it so that the copies
    // of one test are not seen by the next.
    static std::vector<Button*> copies;

private:
    std::string m_label;
    ZtCard* m_card;
};

std::vector<Button*> Button::copies;

class SelectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ZtEngineCreateNames());
        s_log = &m_log;
        g_undoList = &m_undo;
        g_selection = &m_selection;
        g_grid = false;
        // Each stack gets one card, so an object's card also decides which stack it belongs to.
        m_one.AppendCard(m_card_one = new LabelledCard);
        m_two.AppendCard(m_card_two = new LabelledCard);
    }
    void TearDown() override
    {
        // The lock goes first, because a locked selection ignores ClearQuiet. The selection and
        // the undo records are then emptied before the copies they may refer to are deleted, and
        // the names are released last.
        m_selection.SetLocked(false);
        m_selection.ClearQuiet();
        m_undo.FreeAll();
        for (Button* copy : Button::copies)
            delete copy;
        Button::copies.clear();
        g_selection = nullptr;
        g_undoList = nullptr;
        g_grid = false;
        s_log = nullptr;
        ZtEngineReleaseNames();
    }
    // Gives the selected objects' ids, one to a line, in selection order. Comparing this text
    // therefore checks the order as well as the members.
    std::string Selected()
    {
        ZtStringRef ids;
        EXPECT_TRUE(m_selection.GetLongIds(ids));
        std::string text = ZtTestText(ids);
        ZtValueRelease(ids);
        return text;
    }
    std::vector<std::string> m_log;
    ZtUndoList m_undo;
    ZtSelection m_selection;
    LabelledStack m_one{"one"}, m_two{"two"};
    LabelledCard* m_card_one = nullptr;
    LabelledCard* m_card_two = nullptr;
};

TEST_F(SelectionTest, AddingExtendsOrReplacesTheSelection)
{
    // Objects a and b share the card of the first stack, while c lies on the card of the second.
    Button a("a", m_card_one, {0, 0, 10, 10}), b("b", m_card_one, {20, 0, 10, 10}),
        c("c", m_card_two, {0, 0, 10, 10});
    struct Case
    {
        std::vector<ZtObject*> added;
        const char* selected;
    };
    const Case kCases[] = {
        {{&a, &b}, "a\nb"},
        // A control of another stack replaces the selection.
        {{&a, &c}, "c"},
        // Anything added after a card replaces it.
        {{m_card_one, &a}, "a"},
        // A card after a control of its stack extends it.
        {{&a, m_card_one}, "a\ncard"},
        // An object is selected once.
        {{&a, &a}, "a"},
    };
    for (const Case& k : kCases) {
        m_selection.ClearQuiet();
        for (ZtObject* object : k.added)
            ASSERT_TRUE(m_selection.Add(object, false));
        EXPECT_EQ(Selected(), k.selected);
        // An object's selected flag and its place in the list are kept separately and must agree.
        // This also covers objects that a later Add pushed out, such as a in the second case.
        for (ZtObject* object : {static_cast<ZtObject*>(&a), static_cast<ZtObject*>(&b),
                                 static_cast<ZtObject*>(&c), static_cast<ZtObject*>(m_card_one)})
            EXPECT_EQ((object->GetState() & kZtObjectStateSelected) != 0, m_selection.Contains(object));
    }
    // Every Add and clearing above was a quiet one.
    EXPECT_TRUE(m_log.empty());
}

TEST_F(SelectionTest, MessagesGoWhereEachChangeLands)
{
    Button a("a", m_card_one, {0, 0, 10, 10}), b("b", m_card_one, {20, 0, 10, 10});
    ASSERT_TRUE(m_selection.Add(&a, true));
    ASSERT_TRUE(m_selection.Add(&b, false));
    // The four messages expected below come from the first Add, this Remove, the Replace and the
    // first Clear. The quiet Add of b leaves no line, and Clear tells a, which by then is the only
    // object selected.
    m_selection.Remove(&a, true);
    ASSERT_TRUE(m_selection.Replace(&a));
    m_selection.Clear(true);
    // Clearing an empty selection says nothing.
    m_selection.Clear(true);
    EXPECT_EQ(m_log, (std::vector<std::string>{"a selectedObjectChanged", "a selectedObjectChanged",
                                               "a selectedObjectChanged", "a selectedObjectChanged"}));
    EXPECT_TRUE(m_selection.IsEmpty());
    EXPECT_EQ(a.GetState() & kZtObjectStateSelected, 0u);
}

TEST_F(SelectionTest, TheLockKeepsTheSelectionThroughClearing)
{
    Button a("a", m_card_one, {0, 0, 10, 10}), b("b", m_card_two, {20, 0, 10, 10});
    ASSERT_TRUE(m_selection.Add(&a, false));
    ZtUndoRecord* record;
    ASSERT_TRUE(ZtUndoRecordCreate(kZtUndoMove, record));
    // Puts something in the undo list so that the test can see whether clearing discards it.
    ASSERT_TRUE(m_undo.SaveState(&a, record));
    m_selection.SetLocked(true);
    m_selection.Clear(true);
    m_selection.ClearQuiet();
    // Replace still adds, even from another stack.
    ASSERT_TRUE(m_selection.Replace(&b));
    EXPECT_EQ(Selected(), "a\nb");
    // A clearing stopped by the lock must leave the undo list alone too.
    EXPECT_EQ(m_undo.GetObject(), &a);
    m_selection.SetLocked(false);
    m_selection.Clear(false);
    EXPECT_EQ(Selected(), "");
    // Clearing starts a fresh undo list.
    EXPECT_EQ(m_undo.GetObject(), nullptr);
}

TEST_F(SelectionTest, SortingFollowsTheLayersOfTheCard)
{
    Button a("a", m_card_one, {0, 0, 10, 10}), b("b", m_card_one, {20, 0, 10, 10}),
        c("c", m_card_one, {40, 0, 10, 10});
    // Added in an order that differs from the layers, which follow the order in which the buttons
    // were constructed.
    for (Button* button : {&c, &a, &b})
        ASSERT_TRUE(m_selection.Add(button, false));
    m_selection.MakeFirst(&b);
    // MakeFirst moves b to the front, and c and a keep their order behind it.
    EXPECT_EQ(Selected(), "b\nc\na");
    EXPECT_EQ(m_selection.GetFirst(), &b);
    m_selection.SortByLayer();
    EXPECT_EQ(Selected(), "a\nb\nc");
}

TEST_F(SelectionTest, ADragMovesEveryObjectAndRecordsTheDistance)
{
    struct Case
    {
        bool grid;
        std::vector<ZtPoint> path;
        std::vector<std::string> log;
        // What EndMove must answer, and whether an undo record must exist afterwards.
        bool recorded;
    };
    const Case kCases[] = {
        {false, {{15, 12}, {17, 13}}, {"a to 5,2", "b to 25,2", "a to 7,3", "b to 27,3"}, true},
        // The first object snaps to the grid and the others keep their distance to it.
        {true, {{16, 12}, {27, 13}}, {"a to 10,0", "b to 30,0", "a to 20,0", "b to 40,0"}, true},
        // Back where it started: nothing to undo.
        {false, {{15, 12}, {10, 10}}, {"a to 5,2", "b to 25,2", "a to 0,0", "b to 20,0"}, false},
    };
    for (const Case& c : kCases) {
        // Built anew for each case, so every drag begins from the same places.
        Button a("a", m_card_one, {0, 0, 10, 10}), b("b", m_card_one, {20, 0, 10, 10});
        g_grid = c.grid;
        g_gridSize = 10;
        ASSERT_TRUE(m_selection.Add(&a, false));
        ASSERT_TRUE(m_selection.Add(&b, false));
        m_selection.StartMove(10, 10, false);
        for (ZtPoint point : c.path)
            m_selection.MoveTo(point.x, point.y);
        EXPECT_EQ(m_log, c.log);
        // Drops the placements, leaving only what EndMove itself sends.
        m_log.clear();
        EXPECT_EQ(m_selection.EndMove(), c.recorded);
        if (c.recorded) {
            EXPECT_EQ(m_log, (std::vector<std::string>{"a undoChanged", "b undoChanged"}));
            ZtRectangle end = a.GetRect();
            auto* record = static_cast<ZtUndoRecord*>(m_undo.GetRecord());
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->kind, kZtUndoMove);
            // Object a started at 0,0, so its final position equals the distance of the whole
            // drag, such as 7,3 in the first case.
            EXPECT_EQ(record->dx, end.x);
            EXPECT_EQ(record->dy, end.y);
        } else {
            EXPECT_TRUE(m_log.empty());
            // This case follows two recorded ones, so null also shows that none of their records
            // is left.
            EXPECT_EQ(m_undo.GetObject(), nullptr);
        }
        m_log.clear();
        // Clears while a and b still exist, since both are destroyed at the end of this round.
        m_selection.ClearQuiet();
    }
}

TEST_F(SelectionTest, ADuplicatingDragCopiesOnlyOnceTheFirstObjectLeavesItsPlace)
{
    Button a("a", m_card_one, {0, 0, 10, 10}), b("b", m_card_one, {20, 0, 10, 10});
    g_grid = true;
    g_gridSize = 10;
    ASSERT_TRUE(m_selection.Add(&b, false));
    // Object b is added first and so leads the drag, although a lies below it. Selection order and
    // layer order differ on purpose.
    ASSERT_TRUE(m_selection.Add(&a, false));
    // Puts b in the state of a button being dragged, to show below that this state passes to its
    // copy.
    b.SetState(kZtControlStateButtonDown | kZtControlStateMoving, true);
    m_selection.StartMove(10, 10, true);
    // Within the first snap position: no copies.
    m_selection.MoveTo(13, 12);
    EXPECT_TRUE(Button::copies.empty());
    EXPECT_TRUE(m_selection.GetDuplicateOnDrag());
    m_log.clear();
    // The distance is now 11,2, so b would be at 31,2 and snaps to 30,0. Leaving its place is what
    // triggers the copying.
    m_selection.MoveTo(21, 12);
    ASSERT_EQ(Button::copies.size(), 2u);
    // Copied in layer order; the copies are the selection, and only they move. The copy of the first
    // object (b) is told and takes over the drag.
    EXPECT_EQ(Selected(), "a'\nb'");
    EXPECT_EQ(m_log, (std::vector<std::string>{"b' selectedObjectChanged", "a' to 10,0", "b' to 30,0"}));
    EXPECT_EQ(a.GetRect().x, 0);
    EXPECT_EQ(b.GetRect().x, 20);
    EXPECT_EQ(b.GetState() & (kZtControlStateButtonDown | kZtControlStateMoving | kZtObjectStateSelected),
              0u);
    // Clones are listed as they are made, from the lowest layer up, so the copy of b comes second.
    EXPECT_EQ(Button::copies[1]->Label(), "b'");
    EXPECT_EQ(Button::copies[1]->GetState() & (kZtControlStateButtonDown | kZtControlStateMoving),
              kZtControlStateButtonDown | kZtControlStateMoving);
    EXPECT_FALSE(m_selection.GetDuplicateOnDrag());
}

TEST_F(SelectionTest, DeletingRecordsEachControlWithItsLayerForUndo)
{
    Button keep("keep", m_card_one, {0, 0, 10, 10});
    // These two live on the heap because the undo records take them over when they are deleted.
    // The button keep is never deleted through the selection and can be a local.
    Button* lower = new Button("lower", m_card_one, {0, 0, 10, 10});
    Button* upper = new Button("upper", m_card_one, {0, 0, 10, 10});
    // With nothing selected there is nothing to delete, and the answer is false.
    EXPECT_FALSE(m_selection.DeleteAll());
    ASSERT_TRUE(m_selection.Add(upper, false));
    ASSERT_TRUE(m_selection.Add(lower, false));
    ASSERT_TRUE(m_selection.DeleteAll());
    // Each control hears of its deletion before the undo list records it.
    EXPECT_EQ(m_log, (std::vector<std::string>{"upper deleteButton", "upper undoChanged", "lower deleteButton",
                                               "lower undoChanged", "one selectedObjectChanged"}));
    EXPECT_TRUE(m_selection.IsEmpty());
    auto* record = static_cast<ZtUndoRecord*>(m_undo.GetRecord());
    ASSERT_NE(record, nullptr);
    // The current record is that of the control deleted first, not last.
    EXPECT_EQ(m_undo.GetObject(), upper);
    EXPECT_EQ(record->kind, kZtUndoDelete);
    // Layers count from 1: keep is 1, lower 2 and upper 3. The number is read while all three are
    // still on the card.
    EXPECT_EQ(record->layer, 3u);
    // The records keep the deleted controls; freeing them destroys them (the sanitizers see a leak
    // otherwise).
    m_undo.FreeAll();
    uint16_t count = 0;
    m_card_one->CountObjects(48, 0, nullptr, count);
    // Only keep is left on the card.
    EXPECT_EQ(count, 1u);
}

} // namespace

namespace {

// Buttons of the stack's control list, as grouping finds them.
Button* StackButton(const char* label, ZtStack* stack, ZtCard* card, ZtRectangle rect)
{
    // Built without a card so that the constructor registers nothing. The id is stored first, and
    // then the button is put on the card and in the stack's control list, so callers do not delete
    // it.
    Button* button = new Button(label, nullptr, rect);
    button->StoreId(stack->NewId());
    button->SetOwner(card);
    card->AddObject(button);
    stack->AppendControl(button);
    return button;
}

TEST_F(SelectionTest, GroupingNeedsOneOwnerAndNoSharedGroup)
{
    ZtCard* second = new LabelledCard;
    m_one.AppendCard(second);
    Button* a = StackButton("a", &m_one, m_card_one, {0, 0, 10, 10});
    Button* b = StackButton("b", &m_one, second, {20, 0, 10, 10});
    ZtGroup* shared = new ZtGroup;
    // The shared group has the same owner as a, so the sharing alone is the reason for its
    // refusal. Button b fails because it belongs to the second card.
    shared->SetOwner(m_card_one);
    shared->SetFlag(kZtGroupFlagShared, true);
    m_one.AppendControl(shared);
    m_card_one->AddObject(shared);
    struct Case
    {
        ZtObject* second;
        const char* error;
    };
    const Case kCases[] = {{b, "782,4,7"}, {shared, "723,4,7"}};
    for (const Case& c : kCases) {
        ZtExecErrors.Clear();
        m_selection.ClearQuiet();
        ASSERT_TRUE(m_selection.Add(a, false));
        ASSERT_TRUE(m_selection.Add(c.second, false));
        // The two arguments come back behind the error number: Group(4, 7) gives "782,4,7" for b.
        EXPECT_FALSE(m_selection.Group(4, 7));
        EXPECT_EQ(ZtTestErrorText(ZtExecErrors), c.error);
        // Nothing changed.
        EXPECT_EQ(m_selection.GetFirst(), a);
        EXPECT_EQ(a->GetOwner(), m_card_one);
    }
    ZtExecErrors.Clear();
    m_selection.ClearQuiet();
    // Nothing selected, or no control first: nothing to do.
    EXPECT_TRUE(m_selection.Group(1, 1));
    ASSERT_TRUE(m_selection.Add(m_card_one, false));
    // A card as the first object counts as nothing to group, which is a success without an error.
    EXPECT_TRUE(m_selection.Group(1, 1));
    EXPECT_EQ(ZtExecErrors.GetCount(), 0u);
}

TEST_F(SelectionTest, GroupingPutsTheControlsInLayerOrderIntoASetAsideGroupFirst)
{
    ZtGroup* set_aside = new ZtGroup;
    ZtGroup* template_group = new ZtGroup;
    g_templateGroup = template_group;
    // The first round offers a set-aside group, which must be taken. The second has none, so a new
    // group must be made, and in neither round may the template itself be used.
    for (bool reuse : {true, false}) {
        if (reuse) set_aside->AppendTo(g_setAsideGroups);
        Button* lower = StackButton("lower", &m_one, m_card_one, {0, 0, 10, 10});
        Button* upper = StackButton("upper", &m_one, m_card_one, {30, 20, 10, 10});
        // Selected from the top down, so the member order checked below can only come from the
        // layers.
        ASSERT_TRUE(m_selection.Add(upper, false));
        ASSERT_TRUE(m_selection.Add(lower, false));
        ASSERT_TRUE(m_selection.Group(1, 1));
        ZtObject* made = m_selection.GetFirst();
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(made->GetType(), uint32_t(kZtChunkTypeGroup));
        ZtGroup* group = static_cast<ZtGroup*>(made);
        EXPECT_EQ(reuse, group == set_aside);
        EXPECT_NE(group, template_group);
        // The reused group has left the list, so the second round cannot find it again.
        EXPECT_EQ(g_setAsideGroups, nullptr);
        EXPECT_EQ(group->Next(), group->Previous());
        // The members, bottom first, owned by the group; the card holds the group instead.
        ASSERT_EQ(group->GetControls(), lower);
        EXPECT_EQ(lower->Next(), upper);
        EXPECT_EQ(upper->GetOwner(), group);
        EXPECT_EQ(group->GetOwner(), m_card_one);
        // A control is on the card either by itself or through its group, never both, so its own
        // reference must be gone.
        EXPECT_EQ(m_card_one->FindReference(lower), nullptr);
        EXPECT_NE(m_card_one->FindReference(group), nullptr) << reuse;
        EXPECT_NE(group->GetId(), 0u);
        EXPECT_EQ(lower->GetState() & kZtObjectStateSelected, 0u);
        // The next round must not begin with this group still selected.
        m_selection.ClearQuiet();
    }
    // The global is emptied first so that it never points at a deleted group.
    g_templateGroup = nullptr;
    delete template_group;
}

} // namespace
