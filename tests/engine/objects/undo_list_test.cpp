// The undo list: saving states, undoing and redoing in reverse order, and what freeing the list or
// destroying an object does to the nodes and to the objects only the records keep.

#include "engine/objects/undo_list.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/objects/object.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/test_text.h"

namespace {

// Collects what the test objects report, so a test can compare the order of the list's calls with
// an expected sequence. The fixture points it at its own vector for the length of a test and back
// to null in TearDown. While it is null, logging does nothing, so an object may still be destroyed
// then.
std::vector<std::string>* s_log = nullptr;

void Log(const std::string& line)
{
    if (s_log != nullptr) s_log->push_back(line);
}

// Logs what the list does to it. Its Undo negates a move, so that undoing twice restores the
// record, and can destroy another object (or itself) to reach the list in the middle of a walk.
class UndoObject : public ZtObject
{
public:
    explicit UndoObject(const char* label) : m_label(label) {}
    ~UndoObject() override { Log(m_label + " destroyed"); }
    uint32_t Message(ZtNameRef name, ZtParameter*, bool change_default, bool from_send, bool force) override
    {
        // The flags are appended just when set, so "a undoChanged default" also proves that
        // from_send and force were false.
        Log(m_label + " " + ZtTestText(ZtNameGetString(name)) + (change_default ? " default" : "") +
            (from_send ? " send" : "") + (force ? " force" : ""));
        return 10;
    }
    void Undo(void* record) override
    {
        ZtUndoRecord* undo = static_cast<ZtUndoRecord*>(record);
        // The value is logged before it is negated: a record saved with dx 3 logs 3 on the first
        // undo and -3 on the second.
        Log(m_label + " undo " + std::to_string(undo->kind) + " " + std::to_string(undo->dx));
        undo->dx = int16_t(-undo->dx);
        // The pointer is copied and cleared before the delete because the victim may be this very
        // object. After the delete no member may be touched, and a victim that is another object
        // is not deleted again by the next undo.
        if (victim != nullptr) {
            ZtObject* doomed = victim;
            victim = nullptr;
            delete doomed;
        }
    }
    void FreeUndo(void* record) override
    {
        // Logs the kind without deleting the record, which stays the list's business.
        Log(m_label + " free " + std::to_string(static_cast<ZtUndoRecord*>(record)->kind));
    }
    ZtObject* victim = nullptr;

private:
    std::string m_label;
};

// Makes a record for SaveState to take over. A failed creation fails the test and gives null;
// EXPECT is used because ASSERT cannot return from a function with a result.
ZtUndoRecord* Record(uint32_t kind, int16_t dx = 0)
{
    ZtUndoRecord* record = nullptr;
    EXPECT_TRUE(ZtUndoRecordCreate(kind, record));
    if (record != nullptr) record->dx = dx;
    return record;
}

class UndoListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The names come first, since the messages sent on saving are logged by name.
        ASSERT_TRUE(ZtEngineCreateNames());
        s_log = &m_log;
        // Tests delete objects without telling m_list, so the removal of their nodes depends on
        // the list being reachable through this global.
        g_undoList = &m_list;
    }
    void TearDown() override
    {
        // Frees what a test left behind while the names, the global and the log are still in
        // place. Objects local to the test body are gone by now, so a node of theirs that survived
        // would be used here after its object.
        m_list.FreeAll();
        g_undoList = nullptr;
        s_log = nullptr;
        ZtEngineReleaseNames();
    }
    std::vector<std::string> m_log;
    ZtUndoList m_list;
};

TEST_F(UndoListTest, AnEmptyListUndoesNothingAndSendsNothing)
{
    EXPECT_FALSE(m_list.Undo());
    EXPECT_EQ(m_list.GetObject(), nullptr);
    EXPECT_EQ(m_list.GetRecord(), nullptr);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(UndoListTest, EachSavedStateSendsUndoChangedAndTwoUndosRunInReverseOrder)
{
    UndoObject a("a"), b("b"), c("c");
    // Kept to show that the list stores this very record and not a copy: GetRecord must return the
    // same pointer, and the undos must change its dx.
    ZtUndoRecord* first = Record(kZtUndoMove, 1);
    ASSERT_TRUE(m_list.SaveState(&a, first));
    ASSERT_TRUE(m_list.SaveState(&b, Record(kZtUndoMove, 2)));
    ASSERT_TRUE(m_list.SaveState(&c, Record(kZtUndoResize, 3)));
    EXPECT_EQ(m_log, (std::vector<std::string>{"a undoChanged default", "b undoChanged default",
                                               "c undoChanged default"}));
    EXPECT_EQ(m_list.GetObject(), &a);
    EXPECT_EQ(m_list.GetRecord(), first);

    m_log.clear();
    // One Undo runs the whole list and leaves it reversed. The first call goes a, b, c with 1, 2,
    // 3, and the second goes c, b, a with the negated values.
    ASSERT_TRUE(m_list.Undo());
    ASSERT_TRUE(m_list.Undo());
    EXPECT_EQ(m_log, (std::vector<std::string>{"a undo 0 1", "b undo 0 2", "c undo 1 3", "c undo 1 -3",
                                               "b undo 0 -2", "a undo 0 -1"}));
    // Back where it started: the first node is the first saved, its move as recorded.
    EXPECT_EQ(m_list.GetObject(), &a);
    EXPECT_EQ(first->dx, 1);
}

TEST_F(UndoListTest, FreeingTheListDestroysTheObjectsOnlyTheRecordsKeep)
{
    struct Case
    {
        uint32_t kind;
        bool destroys_object;
        uint32_t ring_objects;
    };
    // Freeing a record destroys its object for a delete and the objects in its ring for the two
    // ring kinds. For the other kinds the saved object lives on and still belongs to the test.
    const Case kCases[] = {
        {kZtUndoMove, false, 0},       {kZtUndoResize, false, 0},          {kZtUndoDelete, true, 0},
        {kZtUndoRedoDelete, false, 0}, {kZtUndoObjectRingFirst, false, 2}, {kZtUndoObjectRingLast, false, 1},
        {kZtUndoPaint, false, 0},
    };
    for (const Case& c : kCases) {
        m_log.clear();
        UndoObject* object = new UndoObject("x");
        ZtUndoRecord* record = Record(c.kind);
        // The ring objects are reachable just through the record from here on, so their
        // "destroyed" lines show that freeing the record freed them.
        for (uint32_t i = 0; i < c.ring_objects; ++i)
            (new UndoObject(("ring" + std::to_string(i)).c_str()))->AppendTo(record->objects);
        ASSERT_TRUE(m_list.SaveState(object, record));
        m_log.clear();
        m_list.FreeAll();
        // The order matters: FreeUndo is called on the object while it still exists, then the
        // object goes, then the ring from its head.
        std::vector<std::string> expected = {"x free " + std::to_string(c.kind)};
        if (c.destroys_object) expected.push_back("x destroyed");
        for (uint32_t i = 0; i < c.ring_objects; ++i)
            expected.push_back("ring" + std::to_string(i) + " destroyed");
        EXPECT_EQ(m_log, expected) << c.kind;
        EXPECT_EQ(m_list.GetObject(), nullptr);
        EXPECT_FALSE(m_list.Undo());
        // Deleting it in the delete case as well would free it twice.
        if (!c.destroys_object) delete object;
    }
}

TEST_F(UndoListTest, DestroyingAnObjectRemovesEveryNodeOfIt)
{
    // A control moved and then resized has two nodes; neither may outlive it.
    UndoObject* moved = new UndoObject("moved");
    UndoObject other("other");
    ASSERT_TRUE(m_list.SaveState(moved, Record(kZtUndoMove, 5)));
    ASSERT_TRUE(m_list.SaveState(&other, Record(kZtUndoMove, 6)));
    ASSERT_TRUE(m_list.SaveState(moved, Record(kZtUndoResize, 7)));
    // Takes out the first and third of the three nodes, leaving the one of "other" between them.
    // The undo and the free that follow would otherwise call into a destroyed object.
    delete moved;
    m_log.clear();
    ASSERT_TRUE(m_list.Undo());
    EXPECT_EQ(m_log, (std::vector<std::string>{"other undo 0 6"}));
    m_log.clear();
    m_list.FreeAll();
    EXPECT_EQ(m_log, (std::vector<std::string>{"other free 0"}));
}

TEST_F(UndoListTest, ADeletedObjectDyingWhileTheListIsFreedTakesItsOtherNodesAlong)
{
    UndoObject* deleted = new UndoObject("deleted");
    ASSERT_TRUE(m_list.SaveState(deleted, Record(kZtUndoDelete)));
    ASSERT_TRUE(m_list.SaveState(deleted, Record(kZtUndoMove)));
    m_log.clear();
    // The delete node is freed first and destroys the object, whose destruction drops the move
    // node too. That is why "deleted free 0" is missing from the log: the walk has to cope with
    // its next node vanishing.
    m_list.FreeAll();
    EXPECT_EQ(m_log, (std::vector<std::string>{"deleted free 2", "deleted destroyed"}));
    EXPECT_EQ(m_list.GetObject(), nullptr);
}

TEST_F(UndoListTest, ObjectsDestroyedDuringAnUndoLeaveBothHalvesOfTheWalk)
{
    UndoObject* victim = new UndoObject("victim");
    UndoObject* self = new UndoObject("self");
    UndoObject killer("killer");
    // The list will hold victim 1, killer 2, victim 3, self 4. When killer is undone, victim's
    // node 1 has already been undone and node 3 is still to come, and both must go. The undo of
    // self then deletes the object whose method is running, so just killer's node remains.
    killer.victim = victim;
    self->victim = self;
    ASSERT_TRUE(m_list.SaveState(victim, Record(kZtUndoMove, 1)));
    ASSERT_TRUE(m_list.SaveState(&killer, Record(kZtUndoMove, 2)));
    ASSERT_TRUE(m_list.SaveState(victim, Record(kZtUndoMove, 3)));
    ASSERT_TRUE(m_list.SaveState(self, Record(kZtUndoMove, 4)));
    m_log.clear();
    ASSERT_TRUE(m_list.Undo());
    EXPECT_EQ(m_log, (std::vector<std::string>{"victim undo 0 1", "killer undo 0 2", "victim destroyed",
                                               "self undo 0 4", "self destroyed"}));
    EXPECT_EQ(m_list.GetObject(), &killer);
    m_log.clear();
    ASSERT_TRUE(m_list.Undo());
    EXPECT_EQ(m_log, (std::vector<std::string>{"killer undo 0 -2"}));
}

TEST_F(UndoListTest, SavingFailsCleanlyAtEveryAllocation)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP() << "needs allocation failure";
    // Nothing is logged in this test, as the body may run many times and no expectation reads the
    // log.
    s_log = nullptr;
    ZtTestFailEachAllocation([this] {
        // The record of a deleted object keeps it: a failure to save it destroys it.
        UndoObject* deleted = new UndoObject("deleted");
        ZtUndoRecord* record;
        // Without a record the object still belongs to the test, so it is deleted here. Once
        // SaveState has been called, even a failure must not be followed by a delete.
        if (!ZtUndoRecordCreate(kZtUndoDelete, record)) {
            delete deleted;
            return false;
        }
        if (!m_list.SaveState(deleted, record)) return false;
        // Destroys the saved object through its delete record and leaves the list empty for
        // another run.
        m_list.FreeAll();
        return true;
    });
}

} // namespace
