// Object moves: speed and duration, progress along segments, late passes that skip segments, the end
// of a move with and without messages, locks that stop and shift the clocks, stopping, listing, and
// paths too short or too long for narrow counts.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/objects/control.h"
#include "engine/script/keyword_tables.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/test_text.h"

namespace {

// Drives the moves of a ZtScreen on a clock set by hand and compares what the moving objects were
// told with expected log lines. AddMove puts an object in the ring of moves, ContinueMoves
// advances the ring to a given time, and StopMove takes an object out. Mover and CardMover write
// their placements and messages through Log into the fixture's m_log, which this pointer reaches
// while a test runs. Path points are centres but logged positions are top left corners, so for
// these 20 by 10 objects the point 110,5 shows as 100,0.
std::vector<std::string>* s_log = nullptr;

void Log(const std::string& line)
{
    // Outside a running test the pointer is null and the line is dropped.
    if (s_log != nullptr) s_log->push_back(line);
}

// Leaves the size out, so a log line shows where an object was put but not whether its size
// changed.
std::string Where(const char* how, ZtRectangle rect)
{
    return std::string(how) + " " + std::to_string(rect.x) + "," + std::to_string(rect.y);
}

// A screen whose clock the test sets.
class ClockScreen : public ZtScreen
{
public:
    double GetMoveClock() override { return now; }
    // Tests set this directly. Continue passes its own time and leaves this alone, so a move added
    // after a pass still starts at this value.
    double now = 1000.0;
};

// A control 20 by 10 (half size 10, 5) that logs how it is placed and what it is sent.
class Mover : public ZtControl
{
public:
    // Puts the centre at 10,5, which is why paths that begin there cause no placement when the
    // move is added.
    explicit Mover(const char* label) : m_label(label) { SetRect({0, 0, 20, 10}); }
    uint32_t GetType() const override { return kZtChunkTypeButton; }
    void LayerSetRect(ZtRectangle rect, bool force_full) override
    {
        // The two words let a plain "layer" in an expected log also prove that no full update was
        // forced.
        Log(Where(force_full ? "layer full" : "layer", rect));
        // The call goes on to the base class, so logging does not take the place of the placement
        // itself.
        ZtControl::LayerSetRect(rect, force_full);
    }
    uint32_t Message(ZtNameRef name, ZtParameter*, bool, bool, bool) override
    {
        Log(m_label + " " + ZtTestText(ZtNameGetString(name)));
        if (on_message != nullptr) {
            ZtObject* doomed = on_message;
            // Cleared before the delete, so a later message cannot delete the same object twice.
            on_message = nullptr;
            delete doomed;
        }
        return 10;
    }
    // Returns the label, which makes ListMovingControls show short names the test can compare.
    bool GetLongId(ZtStringRef& r_id) override { return ZtStringCreateWithCString(m_label.c_str(), r_id); }
    // An object to destroy on the next message, or null. Once that message has come the test must
    // not touch or delete it.
    ZtObject* on_message = nullptr;

private:
    std::string m_label;
};

// A card: placed through ChangeRect.
class CardMover : public ZtObject
{
public:
    CardMover() { SetRect({0, 0, 20, 10}); }
    uint32_t GetType() const override { return kZtChunkTypeCard; }
    // Logs the rectangle and does not call the base class.
    void OnGeometryChanged(ZtRectangle rect) override { Log(Where("geometry", rect)); }
};

class ObjectMovesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The names must exist before a move ends, as its message is looked up and compared by
        // name; TearDown releases them last.
        ASSERT_TRUE(ZtEngineCreateNames());
        s_log = &m_log;
        g_screen = &m_screen;
        // 100 pixels per second, so the common path from 10,5 to 110,5 takes one second when no
        // duration is given.
        g_moveSpeed = 100;
        // In milliseconds: a pass with a move under way brings its deadline to 0.02 seconds from
        // now.
        g_syncRate = 20;
        g_lockMessages = false;
    }
    void TearDown() override
    {
        // The screen and the log are members of the fixture and die with it, so the globals that
        // point to them are cleared first.
        g_screen = nullptr;
        g_lockMessages = false;
        s_log = nullptr;
        ZtEngineReleaseNames();
    }
    void Continue(double now)
    {
        // Far enough ahead for the pass to bring it nearer; the result is dropped, as callers of
        // this helper check placements only.
        double deadline = now + 60;
        m_screen.ContinueMoves(now, deadline);
    }
    std::vector<std::string> m_log;
    ClockScreen m_screen;
};

TEST_F(ObjectMovesTest, SpeedAndDurationComeFromEachOther)
{
    struct Case
    {
        std::vector<ZtPoint> path;
        uint32_t move_speed;
        // 0 asks AddMove to work the duration out from the speed; a positive one is kept, and the
        // speed follows from it.
        double duration;
        double expected_duration;
        double expected_speed;
    };
    // 100 pixels at 200 per second take 0.5 seconds. With 2 seconds given, 300 pixels need 150 per
    // second whatever the move speed says, and the path with a corner is also 100 + 200 = 300
    // long. The last path is 50 long, from sides of 30 and 40.
    const Case kCases[] = {
        {{{0, 0}, {100, 0}}, 200, 0, 0.5, 200},
        {{{0, 0}, {300, 0}}, 50, 2, 2, 150},
        {{{0, 0}, {0, 100}, {200, 100}}, 7, 2, 2, 150},
        // A "movespeed" of 0 moves at one pixel per second.
        {{{0, 0}, {30, 40}}, 0, 0, 50, 1},
    };
    for (const Case& c : kCases) {
        Mover mover("m");
        g_moveSpeed = c.move_speed;
        double duration = c.duration;
        ASSERT_TRUE(m_screen.AddMove(&mover, c.path.data(), uint32_t(c.path.size()), duration, false));
        // AddMove writes the duration it settled on back through its argument.
        EXPECT_DOUBLE_EQ(duration, c.expected_duration);
        ASSERT_NE(m_screen.GetMovingObjects(), nullptr);
        EXPECT_DOUBLE_EQ(m_screen.GetMovingObjects()->speed, c.expected_speed);
        m_screen.StopMove(&mover, false);
        EXPECT_FALSE(m_screen.HasMovingObjects());
    }
}

TEST_F(ObjectMovesTest, TheCentreFollowsThePathAndTheEndSendsMoveStopped)
{
    Mover mover("m");
    double duration = 0;
    const ZtPoint path[] = {{10, 5}, {110, 5}};
    ASSERT_TRUE(m_screen.AddMove(&mover, path, 2, duration, false));
    // Already at the start: not placed.
    EXPECT_TRUE(m_log.empty());
    double start = m_screen.GetMovingObjects()->segment_start;
    EXPECT_DOUBLE_EQ(start, m_screen.now);

    double deadline = start + 60;
    double now = start + 0.25;
    m_screen.ContinueMoves(now, deadline);
    // One sync interval replaces the 60 seconds given, so the caller comes back in time for the
    // next step.
    EXPECT_DOUBLE_EQ(deadline, now + 0.02);
    // The same time again gives the same position, and an object already in place is not placed
    // again, so the log has one line for both passes.
    Continue(start + 0.25);
    Continue(start + 2);
    // A quarter of the way the centre is at 35,5, logged as 25,0. The pass at 2 seconds is past
    // the end, so it stops at the last point and then sends the message.
    EXPECT_EQ(m_log, (std::vector<std::string>{"layer 25,0", "layer 100,0", "m moveStopped"}));
    EXPECT_FALSE(m_screen.HasMovingObjects());
}

TEST_F(ObjectMovesTest, ObjectsBelowGroupsArePlacedThroughTheirRectangle)
{
    CardMover card;
    double duration = 1;
    // The card's centre starts at 10,5, not at 0,0, so adding the move already places it once, at
    // -10,-5.
    const ZtPoint path[] = {{0, 0}, {100, 0}};
    ASSERT_TRUE(m_screen.AddMove(&card, path, 2, duration, true));
    Continue(m_screen.now + 0.5);
    Continue(m_screen.now + 1);
    EXPECT_EQ(m_log, (std::vector<std::string>{"geometry -10,-5", "geometry 40,-5", "geometry 90,-5"}));
}

TEST_F(ObjectMovesTest, AMoveGivenNoTimeOrLessEndsAtOnceEvenOnAnEarlyClock)
{
    // A duration of 0 or less (or none at all) leaves each segment no time: looked at, even by a
    // clock read before the move began, it is finished, and the object stands at the end.
    for (double given : {-1.0, -1e300, std::nan("")}) {
        SCOPED_TRACE(given);
        m_log.clear();
        Mover mover("m");
        double duration = given;
        const ZtPoint path[] = {{10, 5}, {60, 5}, {110, 5}};
        ASSERT_TRUE(m_screen.AddMove(&mover, path, 3, duration, false));
        // Half a second before the start. One pass still goes through both segments, placing the
        // mover at the end of each, 60,5 and 110,5, before the message.
        Continue(m_screen.now - 0.5);
        EXPECT_EQ(m_log, (std::vector<std::string>{"layer 50,0", "layer 100,0", "m moveStopped"}));
        EXPECT_FALSE(m_screen.HasMovingObjects());
    }
}

TEST_F(ObjectMovesTest, ALatePassSkipsWholeSegmentsAndKeepsOnlyTheTimeLeft)
{
    Mover mover("m");
    g_moveSpeed = 10;
    double duration = 0;
    // Segments of 1, 1 and 10 seconds.
    const ZtPoint path[] = {{10, 5}, {20, 5}, {30, 5}, {130, 5}};
    ASSERT_TRUE(m_screen.AddMove(&mover, path, 4, duration, false));
    double start = m_screen.now;
    // The first two segments use up 2 of the 2.5 seconds, so the third is already half a second
    // late when it begins.
    Continue(start + 2.5);
    const ZtMovingObject* move = m_screen.GetMovingObjects();
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->segment, 2u);
    // 10 seconds less the 0.5 overrun. The clock restarts at the pass, so the segment covers its
    // full 100 pixels in 9.5 seconds and the move still ends 12 seconds after its start.
    EXPECT_DOUBLE_EQ(move->segment_duration, 9.5);
    EXPECT_DOUBLE_EQ(move->segment_start, start + 2.5);
    // Halfway through what is left of the long segment.
    Continue(start + 2.5 + 4.75);
    // The late pass places the mover at both segment ends but not partway along the third. Half of
    // that segment later the centre is at 30 + 50 = 80, logged as 70,0.
    EXPECT_EQ(m_log, (std::vector<std::string>{"layer 10,0", "layer 20,0", "layer 70,0"}));
}

TEST_F(ObjectMovesTest, TheEndOfAMoveTellsTheObjectAsAsked)
{
    struct Case
    {
        bool without_messages;
        bool lock_messages;
        bool sent;
        bool queued;
    };
    // Locked messages delay moveStopped to the queue; a move made without messages sends and
    // queues nothing, locked or not.
    const Case kCases[] = {
        {false, false, true, false},
        {false, true, false, true},
        {true, false, false, false},
        {true, true, false, false},
    };
    for (const Case& c : kCases) {
        m_log.clear();
        Mover mover("m");
        g_lockMessages = c.lock_messages;
        double duration = 1;
        const ZtPoint path[] = {{10, 5}, {20, 5}};
        ASSERT_TRUE(m_screen.AddMove(&mover, path, 2, duration, c.without_messages));
        Continue(m_screen.now + 1);
        EXPECT_FALSE(m_screen.HasMovingObjects());
        bool sent = !m_log.empty() && m_log.back() == "m moveStopped";
        EXPECT_EQ(sent, c.sent) << c.without_messages << c.lock_messages;
        ASSERT_EQ(m_screen.GetPendingMessageCount(), c.queued ? 1u : 0u);
        if (c.queued) {
            EXPECT_EQ(m_screen.GetPendingMessage(0).object, &mover);
            EXPECT_EQ(m_screen.GetPendingMessage(0).name, g_nameMoveStopped);
            // The queued message points at this case's mover, which is about to go out of scope,
            // and would also add to the next case's count.
            m_screen.CancelMessages(&mover, nullptr, nullptr);
        }
    }
}

TEST_F(ObjectMovesTest, LockingStopsEveryClockAndUnlockingShiftsThem)
{
    Mover running("running"), later("later");
    double duration = 1;
    const ZtPoint path[] = {{10, 5}, {110, 5}};
    double start = m_screen.now;
    ASSERT_TRUE(m_screen.AddMove(&running, path, 2, duration, false));
    m_screen.now = start + 0.25;
    m_screen.SetMovesLocked(true);
    // Locks do not nest: the second call changes nothing, and the single unlock below ends both.
    m_screen.SetMovesLocked(true);
    // Locked: the passes move nothing, and a move started now counts from the lock.
    Continue(start + 2);
    EXPECT_TRUE(m_log.empty());
    // A full second into the lock, so a move stamped with the current time would differ from one
    // stamped with the time of the lock.
    m_screen.now = start + 1.25;
    ASSERT_TRUE(m_screen.AddMove(&later, path, 2, duration, false));
    m_screen.now = start + 3.25;
    m_screen.SetMovesLocked(false);
    EXPECT_FALSE(m_screen.GetMovesLocked());

    const ZtMovingObject* first = m_screen.GetMovingObjects();
    ASSERT_NE(first, nullptr);
    // The lock lasted from 0.25 to 3.25, so starts shift by 3 seconds. The first move keeps the
    // quarter second it had already run.
    EXPECT_DOUBLE_EQ(first->segment_start, start + 3);
    // Stamped 0.25 when added and shifted by 3, it starts at the moment of the unlock with its
    // whole duration ahead.
    EXPECT_DOUBLE_EQ(static_cast<const ZtMovingObject*>(first->Next())->segment_start, start + 3.25);
}

TEST_F(ObjectMovesTest, StoppingPlacesAtTheEndOnlyWithFinish)
{
    struct Case
    {
        bool finish;
        std::vector<std::string> log;
    };
    // Finishing jumps straight to the last point, 200,5, without visiting 110,5, and sends no
    // moveStopped.
    const Case kCases[] = {
        {true, {"layer 190,0"}},
        {false, {}},
    };
    for (const Case& c : kCases) {
        m_log.clear();
        Mover mover("m");
        double duration = 1;
        const ZtPoint path[] = {{10, 5}, {110, 5}, {200, 5}};
        ASSERT_TRUE(m_screen.AddMove(&mover, path, 3, duration, false));
        m_screen.StopMove(&mover, c.finish);
        // Stopping an object that no longer moves does nothing; a second placement would show in
        // the log.
        m_screen.StopMove(&mover, c.finish);
        EXPECT_EQ(m_log, c.log);
        EXPECT_FALSE(m_screen.HasMovingObjects());
    }
}

TEST_F(ObjectMovesTest, TheListingFollowsTheRingAndANewMoveReplacesTheOld)
{
    Mover a("a"), b("b"), c("c");
    double duration = 1;
    const ZtPoint path[] = {{10, 5}, {110, 5}};
    // The second move of a drops its first and joins at the end of the ring, hence the order b, c,
    // a.
    for (Mover* mover : {&a, &b, &c, &a})
        ASSERT_TRUE(m_screen.AddMove(mover, path, 2, duration, false));
    ZtStringRef text;
    ASSERT_TRUE(m_screen.ListMovingControls(text));
    EXPECT_EQ(ZtTestText(text), "b\nc\na");
    ZtValueRelease(text);
    for (Mover* mover : {&a, &b, &c})
        m_screen.StopMove(mover, false);
    // With nothing moving the listing still succeeds and gives an empty string, which has to be
    // released like any other.
    ASSERT_TRUE(m_screen.ListMovingControls(text));
    EXPECT_EQ(ZtTestText(text), "");
    ZtValueRelease(text);
}

TEST_F(ObjectMovesTest, APathOfFewerThanTwoPointsStartsNothing)
{
    for (uint32_t count : {0u, 1u}) {
        Mover mover("m");
        // Exactly as many points as given, so that a read past them is caught.
        std::vector<ZtPoint> path(count, ZtPoint{50, 50});
        double duration = 0;
        // Such a path counts as success, not failure. Its point 50,50 is away from the mover's
        // centre, so a placement would show in the log.
        EXPECT_TRUE(m_screen.AddMove(&mover, path.data(), count, duration, false));
        EXPECT_FALSE(m_screen.HasMovingObjects());
        EXPECT_TRUE(m_log.empty());
    }
}

TEST_F(ObjectMovesTest, APathOfMoreSegmentsThanSixteenBitsCountRunsToItsEnd)
{
    Mover mover("m");
    // 65537 points make 65536 segments, a count that would wrap to 0 in 16 bits.
    std::vector<ZtPoint> path(65537, ZtPoint{10, 5});
    path.back() = ZtPoint{110, 5};
    double duration = 0;
    ASSERT_TRUE(m_screen.AddMove(&mover, path.data(), uint32_t(path.size()), duration, false));
    // Every segment but the last has no length, so the duration is that of 100 pixels at 100 per
    // second.
    EXPECT_DOUBLE_EQ(duration, 1.0);
    Continue(m_screen.now + 2);
    // The empty segments place nothing, as the mover already stands at their ends.
    EXPECT_EQ(m_log, (std::vector<std::string>{"layer 100,0", "m moveStopped"}));
}

TEST_F(ObjectMovesTest, ObjectsDestroyedWhileMovingLeaveTheRing)
{
    Mover first("first");
    Mover* doomed = new Mover("doomed");
    Mover* victim = new Mover("victim");
    double duration = 1;
    const ZtPoint path[] = {{10, 5}, {110, 5}};
    for (Mover* mover : {&first, doomed, victim})
        ASSERT_TRUE(m_screen.AddMove(mover, path, 2, duration, false));
    // Deleted from the middle of the ring while moving; it must unlink itself, or the pass below
    // would reach freed memory.
    delete doomed;
    // The end of the first move destroys the next mover in the ring.
    first.on_message = victim;
    Continue(m_screen.now + 1);
    // The second of victim's move was up in this same pass, yet nothing is logged for it: it is
    // destroyed inside first's message. A pointer to the next move taken before that message would
    // dangle, so the pass has to find its way on afterwards.
    EXPECT_EQ(m_log, (std::vector<std::string>{"layer 100,0", "first moveStopped"}));
    EXPECT_FALSE(m_screen.HasMovingObjects());
}

TEST_F(ObjectMovesTest, AddingFailsCleanlyAtEveryAllocation)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP() << "needs allocation failure";
    Mover mover("m");
    const ZtPoint path[] = {{10, 5}, {110, 5}, {110, 50}};
    double duration = 1;
    ASSERT_TRUE(m_screen.AddMove(&mover, path, 2, duration, false));
    ZtTestFailEachAllocation([&] {
        // Reset for each attempt, since AddMove writes its result here and a value left over would
        // be taken as a given duration.
        double again = 0;
        if (!m_screen.AddMove(&mover, path, 3, again, false)) {
            // The move it had goes on.
            EXPECT_EQ(m_screen.GetMovingObjects()->last_segment, 1u);
            return false;
        }
        EXPECT_EQ(m_screen.GetMovingObjects()->last_segment, 2u);
        // The result tells the helper whether the adding went through.
        return true;
    });
}

} // namespace
