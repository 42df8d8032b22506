// Other event loops in the process join the host's message wait as loop sources: a toolkit's main
// context or a media framework's bus gives descriptors to watch and a time limit before each wait
// and handles what fired after it, so timers, redraws and the engine's own events go on while a
// system dialog, a web view or a player is busy, and their events are handled without a thread.
#pragma once

#include <poll.h>

#include "foundation/include/zt_value.h"

struct ZtLoopSource
{
    // Called before each wait of the thread that added the source: writes at most `capacity`
    // descriptors with the events to watch and returns how many; may lower `*timeout_ms` (-1: no
    // limit of its own; 0: something is ready now).
    int (*prepare)(void* context, pollfd* descriptors, int capacity, int* timeout_ms);
    // Called after that wait with the same descriptors, their revents filled in (all zero when
    // none fired). Returns true when what it handled should end the wait as if a message came
    // (a dialog closed, a callback set a state the engine's loop looks at).
    bool (*dispatch)(void* context, pollfd* descriptors, int count);
    void* context;
};

// At most this many descriptors are watched for one source.
#define ZT_LOOP_SOURCE_MAX_DESCRIPTORS 24

// Adds `source` (its address is its identity; it must stay valid until removed) to the waits of
// the calling thread. Adding one already added does nothing. Returns false when the table is full.
ZT_EXPORT bool ZtLoopSourceAdd(const ZtLoopSource* source);
ZT_EXPORT void ZtLoopSourceRemove(const ZtLoopSource* source);

// Joins GLib's default main context, when GLib is loaded in the process (by a library that uses it),
// to the calling thread's waits, once for the whole process: every library that runs GLib sources
// calls it, and the first call makes the one loop source. False when GLib is not loaded or the
// context belongs to another thread.
ZT_EXPORT bool ZtLoopSourceJoinGlibMainContext();
