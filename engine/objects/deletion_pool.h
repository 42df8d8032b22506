// Deletion pools and weak handles: a deleted object is freed only where no running handler can still
// refer to it. Every dispatching wait opens a pool around its loop and closes it afterwards; an object
// is parked in the pool that was current when it was made (or the nearest open one above it) and
// freed when that pool is drained. A weak handle tells its holders whether its object still exists.
#pragma once

#include <cstdint>

#include "engine/core/ring.h"

class ZtObject;

// One pool. `users` counts the live objects made while it was current plus its nested pools that are
// still alive; `deletions` is a ring of parked objects through their own links.
struct ZtDeletionPool
{
    uint32_t users;
    ZtDeletionPool* parent;
    ZtObject* deletions;
    uint8_t flags;
    // Pushes that could not open a pool while this one was current; each makes its own Pop do
    // nothing, so a Pop never closes a pool that its Push did not open.
    uint32_t failed_pushes;
};

enum : uint8_t
{
    kZtDeletionPoolFlagClosed = 0x01,
};

// Makes the root pool; ZtEngineOpen calls it.
void ZtDeletionPoolInitialize();
// Closes every pool, freeing the parked objects on the way, then frees the root; ZtEngineClose calls
// it.
void ZtDeletionPoolFinalize();
// Opens a pool for a dispatching wait (nothing when `open` is false): first frees the current pool's
// parked objects. When no pool can be made the current one stays current and the matching Pop does
// nothing.
void ZtDeletionPoolPush(bool open);
// Closes the innermost pool (nothing when `close` is false): frees its parked objects, makes its
// parent current and frees the parent's parked objects.
void ZtDeletionPoolPop(bool close);
// Frees the parked objects of the current pool, including any that their destructors park.
void ZtDeletionPoolDrain();
// The current pool, or null before ZtDeletionPoolInitialize.
ZtDeletionPool* ZtDeletionPoolGetCurrent();

// Registers a new object with the current pool; the object's destructor calls Leave.
ZtDeletionPool* ZtDeletionPoolEnter();
void ZtDeletionPoolLeave(ZtDeletionPool* pool);

// A weak handle on an object, shared by the object and every holder. Its object becomes null when
// the object is deleted or destroyed; the record lives until the last holder releases it.
class ZtObjectHandle
{
public:
    void Retain() { ++m_references; }
    // Drops a reference; at zero the object (when there still is one) forgets the handle and the
    // record is freed.
    void Release();
    ZtObject* Get() const { return m_object; }
    bool IsValid() const { return m_object != nullptr; }

private:
    friend class ZtObject;
    uint32_t m_references = 0;
    ZtObject* m_object = nullptr;
};
