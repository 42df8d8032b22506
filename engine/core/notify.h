// The notification queue: how other threads get work done on the main thread. A worker posts a
// callback with a context; the main thread runs it on its next pass through a wait. A poster may
// block until its callback has run. Callbacks posted as "safe" run only in a wait that dispatches
// (where scripts may run); the others run in every wait.
#pragma once

#include "platform/win32/include/zt_win32_handle.h"

// A callback of the queue. `cancelled` is true only for a cancel-aware callback that runs because the
// queue is shutting down; a callback that is not cancel-aware is then dropped without being called.
typedef void (*ZtNotifyCallback)(void* context, bool cancelled);

// Starts the queue and records the calling thread as the main thread; does nothing when it runs
// already. False when the wake event cannot be made. The screen's constructor calls it.
bool ZtNotifyInitialize();
// Shuts the queue down: cancel-aware callbacks still queued are told so, blocked posters are
// released (their ZtNotifyPost answers false, since their callback never ran), everything else is
// freed. The screen's destructor calls it.
void ZtNotifyFinalize();

// Posts `callback` with `context`. Any thread may post. With `block`
// the call returns only after the callback has run on the main thread, and answers true; a blocking
// post from the main thread runs the callback at once, unless it is `safe`, which is refused (false):
// only a dispatching wait could run it, and the poster would wait for ever. False also when the
// queue is shutting down (nothing runs) or memory runs out.
bool ZtNotifyPost(ZtNotifyCallback callback, void* context, bool block, bool safe, bool cancel_aware);

// Runs the normal list and, when `safe_allowed`, the safe list, until each is empty (callbacks
// posted meanwhile run too). True when any callback ran. Main thread only.
bool ZtNotifyDispatch(bool safe_allowed);

// Sets the wake event, ending one wait that listens to it.
void ZtNotifyWake();
// The wake event (auto-reset), for waits that listen to it; null while the queue is not running.
HANDLE ZtNotifyGetWakeEvent();

// Whether the calling thread is the one that started the queue.
bool ZtNotifyIsMainThread();
