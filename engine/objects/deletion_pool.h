// Deletion pools: a deleted object is freed only where no running handler can still refer to it.
// Every dispatching wait opens a pool around its loop and closes it afterwards. This holds the
// nesting that the waits drive; parking and freeing objects in the pools joins it with the object
// model.
#pragma once

#include <cstdint>

// Makes the root pool; ZtEngineOpen calls it.
void ZtDeletionPoolInitialize();
// Frees the root pool; ZtEngineClose calls it.
void ZtDeletionPoolFinalize();
// Opens a pool for a dispatching wait, and closes the innermost one.
void ZtDeletionPoolPush();
void ZtDeletionPoolPop();
// The number of pools open above the root.
uint32_t ZtDeletionPoolGetDepth();
