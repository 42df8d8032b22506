// Deletion pools and weak handles.

#include "engine/objects/deletion_pool.h"

#include <new>

#include "engine/core/globals.h"
#include "engine/objects/object.h"
#include "engine/objects/redraw.h"
#include "engine/script/keyword_tables.h"

namespace {

// The root lives as long as the engine is open; every other pool is a heap record.
ZtDeletionPool* s_root = nullptr;
ZtDeletionPool* s_current = nullptr;
// One freed record kept for the next wait, since waits nest deeply and often.
ZtDeletionPool* s_cached = nullptr;

void FreeRecord(ZtDeletionPool* pool)
{
    if (s_cached == nullptr) {
        s_cached = pool;
        return;
    }
    ZtMemoryDelete(pool);
}

// Frees one pool record that has no users left and takes its share off its parent; answers the parent.
ZtDeletionPool* ReleaseRecord(ZtDeletionPool* pool)
{
    ZtDeletionPool* parent = pool->parent;
    FreeRecord(pool);
    if (parent != nullptr && parent->users > 0) --parent->users;
    return parent;
}

// Releases a pool that has no users left; a parent that is closed and loses its last user this way
// goes too.
void ReleasePool(ZtDeletionPool* pool)
{
    while (pool != nullptr && pool != s_root) {
        ZtDeletionPool* parent = ReleaseRecord(pool);
        if (parent == nullptr) return;
        if ((parent->flags & kZtDeletionPoolFlagClosed) == 0 || parent->users != 0) return;
        pool = parent;
    }
}

// Gives the objects the current pool could not free yet to its parent, which becomes current when
// the pool closes.
void HandOnToParent()
{
    ZtDeletionPool* pool = s_current;
    while (pool->deletions != nullptr) {
        ZtObject* object = pool->deletions;
        object->Remove(pool->deletions);
        object->AppendTo(pool->parent->deletions);
    }
}

// Finds an object of a stack that is running a handler.
class RunningHandlerVisitor : public ZtObjectVisitor
{
public:
    bool OnObject(ZtObject* object) override
    {
        if (object->GetRunningHandlers() != 0) running = true;
        return !running;
    }
    bool running = false;
};

// Whether freeing the object now would pull a script from under a handler that runs: its own, or,
// for a stack, one of an object the stack holds (its cards, controls and substacks stay with it
// while it waits in a pool, so the walk only meets live objects).
bool IsRunningHandlers(ZtObject* object)
{
    if (object->GetRunningHandlers() != 0) return true;
    if (object->GetType() != kZtChunkTypeStack) return false;
    RunningHandlerVisitor visitor;
    object->Visit(kZtVisitRecurse | kZtVisitChildrenFirst, 0, &visitor);
    return visitor.running;
}

// Closes the current pool and makes its parent current.
void CloseCurrent()
{
    ZtDeletionPool* pool = s_current;
    s_current = pool->parent;
    pool->flags |= kZtDeletionPoolFlagClosed;
    if (pool->users == 0) ReleasePool(pool);
}

} // namespace

void ZtDeletionPoolInitialize()
{
    if (s_root != nullptr) return;
    void* block;
    if (!ZtMemoryNew(sizeof(ZtDeletionPool), block)) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        return;
    }
    s_root = static_cast<ZtDeletionPool*>(block);
    s_current = s_root;
}

void ZtDeletionPoolFinalize()
{
    if (s_root == nullptr) return;
    while (s_current != nullptr && s_current->parent != nullptr) {
        ZtDeletionPoolDrain();
        HandOnToParent();
        CloseCurrent();
        ZtDeletionPoolDrain();
    }
    ZtDeletionPoolDrain();
    // Objects that outlive the engine still name the root as their pool; they find it gone.
    ZtMemoryDelete(s_root);
    ZtMemoryDelete(s_cached);
    s_root = nullptr;
    s_current = nullptr;
    s_cached = nullptr;
}

void ZtDeletionPoolPush(bool open)
{
    if (!open || s_current == nullptr) return;
    ZtDeletionPoolDrain();
    ZtDeletionPool* pool = s_cached;
    if (pool != nullptr) {
        s_cached = nullptr;
        *pool = ZtDeletionPool{};
    } else {
        void* block;
        if (!ZtMemoryNew(sizeof(ZtDeletionPool), block)) {
            ZtErrorRef error;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
            ++s_current->failed_pushes;
            return;
        }
        pool = static_cast<ZtDeletionPool*>(block);
    }
    pool->parent = s_current;
    ++s_current->users;
    s_current = pool;
}

void ZtDeletionPoolPop(bool close)
{
    if (!close || s_current == nullptr) return;
    if (s_current->failed_pushes > 0) {
        --s_current->failed_pushes;
        return;
    }
    // The root is never closed: a Pop without its Push leaves it current.
    if (s_current->parent == nullptr) return;
    ZtDeletionPoolDrain();
    HandOnToParent();
    CloseCurrent();
    ZtDeletionPoolDrain();
}

void ZtDeletionPoolDrain()
{
    ZtDeletionPool* pool = s_current;
    if (pool == nullptr) return;
    // An object still running a handler (a substack or a card that a script of its own discarded)
    // waits in the pool until the handler has returned.
    ZtObject* running = nullptr;
    while (pool->deletions != nullptr) {
        ZtObject* object = pool->deletions;
        object->Remove(pool->deletions);
        if (IsRunningHandlers(object))
            object->AppendTo(running);
        else
            delete object;
    }
    if (running == nullptr) return;
    pool->deletions = running;
    g_pendingActions |= kZtPendingActionFreeDeleted;
}

ZtDeletionPool* ZtDeletionPoolGetCurrent()
{
    return s_current;
}

ZtDeletionPool* ZtDeletionPoolEnter()
{
    if (s_current != nullptr) ++s_current->users;
    return s_current;
}

void ZtDeletionPoolLeave(ZtDeletionPool* pool)
{
    // A pool from before the engine last closed is gone with its root.
    if (pool == nullptr || s_root == nullptr) return;
    if (pool->users > 0) --pool->users;
    if ((pool->flags & kZtDeletionPoolFlagClosed) != 0 && pool->users == 0) ReleasePool(pool);
}

void ZtObject::AddToDeletionPool()
{
    ZtDeletionPool* pool = m_deletion_pool;
    if (pool == nullptr) return;
    m_deletion_pool = nullptr;
    if (s_root == nullptr) {
        // The engine has closed: nothing will drain a pool, so the object goes now.
        delete this;
        return;
    }
    if (pool->users > 0) --pool->users;
    // One record at a time: a closed parent left without users is met, and released, by the next step.
    while ((pool->flags & kZtDeletionPoolFlagClosed) != 0)
        pool = pool->users == 0 ? ReleaseRecord(pool) : pool->parent;
    AppendTo(pool->deletions);
    if (pool == s_current) g_pendingActions |= kZtPendingActionFreeDeleted;
}

void ZtObject::ScheduleDeletion(bool keep)
{
    if (!keep) AddToDeletionPool();
}

ZtObjectHandle* ZtObject::GetHandle()
{
    if (m_handle == nullptr) {
        void* block;
        if (!ZtMemoryNew(sizeof(ZtObjectHandle), block)) {
            ZtErrorRef error;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
            return nullptr;
        }
        m_handle = new (block) ZtObjectHandle;
        m_handle->m_object = this;
    }
    m_handle->Retain();
    return m_handle;
}

void ZtObject::DetachHandle()
{
    if (m_handle == nullptr) return;
    m_handle->m_object = nullptr;
    // The object's own share: a handle nobody holds any more goes with it.
    if (m_handle->m_references == 0) ZtMemoryDelete(m_handle);
    m_handle = nullptr;
}

void ZtObjectHandle::Release()
{
    if (m_references > 0) --m_references;
    if (m_references != 0) return;
    if (m_object != nullptr) {
        m_object->m_handle = nullptr;
        m_object = nullptr;
    }
    ZtMemoryDelete(this);
}
