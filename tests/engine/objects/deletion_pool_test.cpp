// Deletion pools: where a deleted object is parked and when it is freed; weak handles after deletion.

#include "engine/objects/deletion_pool.h"

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/objects/object.h"
#include "engine/objects/redraw.h"
#include "tests/support/alloc_failure.h"

namespace {

// Counts its own destruction.
class Counted : public ZtObject
{
public:
    // The counter is borrowed from the fixture and must outlive the object, because the destructor
    // writes to it.
    explicit Counted(int* destroyed) : m_destroyed(destroyed) {}
    ~Counted() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

class DeletionPoolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears away whatever pools an earlier user left, so a test starts with a new root pool
        // and no pending action.
        ZtDeletionPoolFinalize();
        ZtDeletionPoolInitialize();
        g_pendingActions = 0;
    }
    void TearDown() override
    {
        // Frees objects that are still parked while m_destroyed exists, since their destructors
        // count into it.
        ZtDeletionPoolFinalize();
        g_pendingActions = 0;
    }
    int m_destroyed = 0;
};

TEST_F(DeletionPoolTest, AnObjectMadeAtTopLevelAndDeletedInAWaitIsFreedWhenTheWaitReturns)
{
    // Made while the root pool is current, and that decides where it is parked, not the pool that
    // is open when it is deleted.
    Counted* object = new Counted(&m_destroyed);
    ZtDeletionPoolPush(true);
    object->ScheduleDeletion(false);
    // Parked in the root, which is not current: no safe point inside the wait frees it.
    EXPECT_EQ(g_pendingActions & kZtPendingActionFreeDeleted, 0u);
    ZtDeletionPoolDrain();
    EXPECT_EQ(m_destroyed, 0);
    // Closing the wait makes the root current again and drains it, so the object goes without
    // another call.
    ZtDeletionPoolPop(true);
    EXPECT_EQ(m_destroyed, 1);
}

TEST_F(DeletionPoolTest, AnObjectRunningAHandlerOfItsOwnIsFreedOnlyOnceItReturns)
{
    for (bool in_wait : {false, true}) {
        SCOPED_TRACE(in_wait ? "made in a wait that returns meanwhile" : "made at top level");
        m_destroyed = 0;
        if (in_wait) ZtDeletionPoolPush(true);
        Counted* object = new Counted(&m_destroyed);
        // Marks the object as running its own handler. Until the matching EndOwnHandlerRun,
        // neither a drain nor a closing pool may free it, or the handler would return into a
        // destroyed object.
        ASSERT_TRUE(object->BeginOwnHandlerRun(nullptr));
        object->ScheduleDeletion(false);
        ZtDeletionPoolDrain();
        // The object's own pool closes while the handler still runs. The object must survive that
        // and be freed by a later drain of the pool around it.
        if (in_wait) ZtDeletionPoolPop(true);
        EXPECT_EQ(m_destroyed, 0);
        EXPECT_NE(g_pendingActions & kZtPendingActionFreeDeleted, 0u) << "the next safe point tries again";
        object->EndOwnHandlerRun(false);
        ZtDeletionPoolDrain();
        EXPECT_EQ(m_destroyed, 1);
    }
}

TEST_F(DeletionPoolTest, AnObjectMadeInAReturnedWaitIsParkedInTheNearestOpenPool)
{
    ZtDeletionPoolPush(true);
    ZtDeletionPoolPush(true);
    // Made in the inner wait, which closes before the deletion. The outer wait's pool is then the
    // nearest open one, and since it is current, parking there sets the pending action.
    Counted* object = new Counted(&m_destroyed);
    ZtDeletionPoolPop(true);
    ZtDeletionPool* open = ZtDeletionPoolGetCurrent();
    object->ScheduleDeletion(false);
    EXPECT_NE(g_pendingActions & kZtPendingActionFreeDeleted, 0u);
    EXPECT_EQ(m_destroyed, 0);
    // The mask of all ones asks for every kind of pending action. Running them empties the current
    // pool but does not close it, as the check below shows.
    ZtEngineRunPendingActions(~0u);
    EXPECT_EQ(m_destroyed, 1);
    EXPECT_EQ(ZtDeletionPoolGetCurrent(), open);
    ZtDeletionPoolPop(true);
}

TEST_F(DeletionPoolTest, AnObjectOutlivingTwoReturnedWaitsIsParkedInTheRoot)
{
    // The outer wait closes while only the inner (closed) one still counts as its user; deleting
    // the object releases both records on the way up to the root.
    ZtDeletionPool* root = ZtDeletionPoolGetCurrent();
    ZtDeletionPoolPush(true);
    ZtDeletionPoolPush(true);
    Counted* object = new Counted(&m_destroyed);
    ZtDeletionPoolPop(true);
    ZtDeletionPoolPop(true);
    ASSERT_EQ(ZtDeletionPoolGetCurrent(), root);
    object->ScheduleDeletion(false);
    EXPECT_NE(g_pendingActions & kZtPendingActionFreeDeleted, 0u);
    EXPECT_EQ(m_destroyed, 0);
    ZtEngineRunPendingActions(~0u);
    EXPECT_EQ(m_destroyed, 1);
}

TEST_F(DeletionPoolTest, KeepAndFalseFlagsChangeNothing)
{
    ZtDeletionPool* root = ZtDeletionPoolGetCurrent();
    Counted* object = new Counted(&m_destroyed);
    // With true nothing is parked, so the object still belongs to the test, which deletes it at
    // the end.
    object->ScheduleDeletion(true);
    // A false flag makes Push and Pop do nothing, so a caller can pass the same flag to both and
    // stay balanced.
    ZtDeletionPoolPush(false);
    EXPECT_EQ(ZtDeletionPoolGetCurrent(), root);
    ZtDeletionPoolPop(false);
    EXPECT_EQ(ZtDeletionPoolGetCurrent(), root);
    EXPECT_EQ(m_destroyed, 0);
    delete object;
}

TEST_F(DeletionPoolTest, APushThatOpenedNothingMakesItsPopDoNothing)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP() << "allocations cannot be made to fail";
    ZtDeletionPoolPush(true);
    ZtDeletionPool* outer = ZtDeletionPoolGetCurrent();
    // Makes the next allocation fail, the one the Push needs; 0 switches the failure off again.
    // The Push reports nothing, so its caller will still call Pop.
    ZtMemoryDebugFailAt(1);
    ZtDeletionPoolPush(true);
    ZtMemoryDebugFailAt(0);
    EXPECT_EQ(ZtDeletionPoolGetCurrent(), outer);
    // The failed Push's Pop must leave the enclosing wait's pool open.
    ZtDeletionPoolPop(true);
    EXPECT_EQ(ZtDeletionPoolGetCurrent(), outer);
    // This Pop belongs to the first Push and really closes its pool.
    ZtDeletionPoolPop(true);
    EXPECT_NE(ZtDeletionPoolGetCurrent(), outer);
}

TEST_F(DeletionPoolTest, ADestructorThatParksAnotherObjectIsDrainedToo)
{
    // Parks another object from within its destructor, so the pool grows while it is being
    // drained.
    struct Parker : public ZtObject
    {
        ZtObject* other = nullptr;
        ~Parker() override
        {
            if (other != nullptr) other->ScheduleDeletion(false);
        }
    };
    Counted* second = new Counted(&m_destroyed);
    Parker* first = new Parker;
    first->other = second;
    first->ScheduleDeletion(false);
    // One drain has to free both objects. Parker does not touch the counter, so the 1 below stands
    // for the second object.
    ZtDeletionPoolDrain();
    EXPECT_EQ(m_destroyed, 1);
}

TEST_F(DeletionPoolTest, AWeakHandleReadsNullAfterDeletionAndCanBeReleasedLater)
{
    Counted* object = new Counted(&m_destroyed);
    ZtObjectHandle* handle = object->GetHandle();
    ASSERT_NE(handle, nullptr);
    // Asking again returns the same handle with one more reference, so each GetHandle needs its
    // own Release. Giving this one back leaves the first valid.
    ZtObjectHandle* again = object->GetHandle();
    EXPECT_EQ(again, handle);
    again->Release();
    EXPECT_TRUE(handle->IsValid());
    EXPECT_EQ(handle->Get(), object);
    // Deleting detaches at once, before the pool frees the object.
    object->Delete();
    EXPECT_FALSE(handle->IsValid());
    EXPECT_EQ(handle->Get(), nullptr);
    // Delete has detached the handle but not freed the object; that takes parking and a drain.
    object->ScheduleDeletion(false);
    ZtDeletionPoolDrain();
    EXPECT_EQ(m_destroyed, 1);
    handle->Release();
}

TEST_F(DeletionPoolTest, AHandleOutlivingItsObjectWithoutDeleteReadsNull)
{
    ZtObjectHandle* handle;
    {
        // An automatic object goes through neither Delete nor a pool, so its destructor alone has
        // to detach the handle.
        ZtObject object;
        handle = object.GetHandle();
        ASSERT_NE(handle, nullptr);
    }
    EXPECT_EQ(handle->Get(), nullptr);
    handle->Release();
}

TEST_F(DeletionPoolTest, FinalizeFreesEveryParkedObjectInNestedPools)
{
    // One object belongs to the root and one to the wait's pool, so each pool holds a parked
    // object when Finalize runs, with the wait still open.
    Counted* outer = new Counted(&m_destroyed);
    ZtDeletionPoolPush(true);
    Counted* inner = new Counted(&m_destroyed);
    inner->ScheduleDeletion(false);
    outer->ScheduleDeletion(false);
    ZtDeletionPoolFinalize();
    EXPECT_EQ(m_destroyed, 2);
    // No pool is left after Finalize. TearDown calls it once more, so it has to cope with that
    // state.
    EXPECT_EQ(ZtDeletionPoolGetCurrent(), nullptr);
}

} // namespace
