// The message wait's side of the loop sources: what every source of the waiting thread asked to
// watch, gathered before the wait and handed back after it.
#pragma once

#include "platform/win32/include/zt_win32_event_loop.h"

namespace zt_win32 {

struct LoopSourcePoll
{
    static constexpr int kMaxSources = 8;
    struct Taken
    {
        const ZtLoopSource* source;
        int first;
        int count;
    };
    Taken sources[kMaxSources];
    int source_count = 0;
    pollfd descriptors[kMaxSources * ZT_LOOP_SOURCE_MAX_DESCRIPTORS];
    int descriptor_count = 0;
};

// Asks each source of the calling thread for its descriptors; lowers `r_timeout_ms` (-1: none) to
// the smallest limit a source gives. Returns the number of descriptors gathered.
int LoopSourcesPrepare(LoopSourcePoll& r_poll, int& r_timeout_ms);
// Hands each source its descriptors with their revents; true when one asks the wait to end.
bool LoopSourcesDispatch(LoopSourcePoll& r_poll);

} // namespace zt_win32
