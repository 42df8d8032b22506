// Loop sources of other event loops run inside the host's message wait (see zt_win32_event_loop.h),
// and the one source that runs GLib's default main context, reached through the symbols of the
// GLib the loading library brought in, so the engine itself neither links nor needs GLib.

#include "platform/win32/include/zt_win32_event_loop.h"

#include <dlfcn.h>
#include <pthread.h>

#include <algorithm>
#include <mutex>

#include "platform/win32/src/event_loop_private.h"

namespace zt_win32 {
namespace {

constexpr int kMaxSources = LoopSourcePoll::kMaxSources;

struct Entry
{
    const ZtLoopSource* source;
    pthread_t thread;
};

std::mutex g_sourcesLock;
Entry g_sources[kMaxSources];
int g_sourceCount = 0;

} // namespace

int LoopSourcesPrepare(LoopSourcePoll& r_poll, int& r_timeout_ms)
{
    r_poll.source_count = 0;
    r_poll.descriptor_count = 0;
    {
        std::lock_guard<std::mutex> lock(g_sourcesLock);
        const pthread_t self = pthread_self();
        for (int i = 0; i < g_sourceCount; ++i)
            if (pthread_equal(g_sources[i].thread, self))
                r_poll.sources[r_poll.source_count++].source = g_sources[i].source;
    }
    for (int i = 0; i < r_poll.source_count; ++i) {
        LoopSourcePoll::Taken& taken = r_poll.sources[i];
        int limit = -1;
        taken.first = r_poll.descriptor_count;
        taken.count = taken.source->prepare(taken.source->context, r_poll.descriptors + taken.first,
                                            ZT_LOOP_SOURCE_MAX_DESCRIPTORS, &limit);
        taken.count = std::clamp(taken.count, 0, ZT_LOOP_SOURCE_MAX_DESCRIPTORS);
        r_poll.descriptor_count += taken.count;
        if (limit >= 0 && (r_timeout_ms < 0 || limit < r_timeout_ms)) r_timeout_ms = limit;
    }
    return r_poll.descriptor_count;
}

bool LoopSourcesDispatch(LoopSourcePoll& r_poll)
{
    bool woke = false;
    for (int i = 0; i < r_poll.source_count; ++i) {
        LoopSourcePoll::Taken& taken = r_poll.sources[i];
        // A source removed by an earlier source's dispatch is not called again.
        {
            std::lock_guard<std::mutex> lock(g_sourcesLock);
            const bool present = std::any_of(g_sources, g_sources + g_sourceCount, [&](const Entry& entry) {
                return entry.source == taken.source;
            });
            if (!present) continue;
        }
        if (taken.source->dispatch(taken.source->context, r_poll.descriptors + taken.first, taken.count))
            woke = true;
    }
    return woke;
}

} // namespace zt_win32

using namespace zt_win32;

bool ZtLoopSourceAdd(const ZtLoopSource* source)
{
    if (source == nullptr || source->prepare == nullptr || source->dispatch == nullptr) return false;
    std::lock_guard<std::mutex> lock(g_sourcesLock);
    for (int i = 0; i < g_sourceCount; ++i)
        if (g_sources[i].source == source) return true;
    if (g_sourceCount == kMaxSources) return false;
    g_sources[g_sourceCount++] = Entry{source, pthread_self()};
    return true;
}

void ZtLoopSourceRemove(const ZtLoopSource* source)
{
    std::lock_guard<std::mutex> lock(g_sourcesLock);
    for (int i = 0; i < g_sourceCount; ++i)
        if (g_sources[i].source == source) {
            std::copy(g_sources + i + 1, g_sources + g_sourceCount, g_sources + i);
            --g_sourceCount;
            return;
        }
}

namespace {

// The few GLib functions one iteration of a main context needs, in GLib's own C shapes. GLib's poll
// record (descriptor, events, revents as int, short, short) has the layout of pollfd on Linux.
struct GlibMainContext
{
    void* (*context_default)();
    int (*acquire)(void*);
    void (*release)(void*);
    int (*prepare)(void*, int*);
    int (*query)(void*, int, int*, pollfd*, int);
    int (*check)(void*, int, pollfd*, int);
    void (*dispatch)(void*);
    void* context = nullptr;
    int max_priority = 0;
    bool acquired = false;
};

GlibMainContext g_glib;

int GlibPrepare(void*, pollfd* descriptors, int capacity, int* timeout_ms)
{
    g_glib.acquired = g_glib.acquire(g_glib.context) != 0;
    if (!g_glib.acquired) return 0;
    const bool ready = g_glib.prepare(g_glib.context, &g_glib.max_priority) != 0;
    int timeout = -1;
    int count = g_glib.query(g_glib.context, g_glib.max_priority, &timeout, descriptors, capacity);
    // More descriptors than fit: the ones left out are looked at again soon.
    if (count > capacity) {
        count = capacity;
        if (timeout < 0 || timeout > 10) timeout = 10;
    }
    *timeout_ms = ready ? 0 : timeout;
    return count;
}

bool GlibDispatch(void*, pollfd* descriptors, int count)
{
    if (!g_glib.acquired) return false;
    if (g_glib.check(g_glib.context, g_glib.max_priority, descriptors, count) != 0)
        g_glib.dispatch(g_glib.context);
    g_glib.release(g_glib.context);
    g_glib.acquired = false;
    return false;
}

const ZtLoopSource g_glibSource = {GlibPrepare, GlibDispatch, nullptr};

template <typename Function> bool Bind(void* library, const char* name, Function& r_function)
{
    r_function = reinterpret_cast<Function>(dlsym(library, name));
    return r_function != nullptr;
}

} // namespace

bool ZtLoopSourceJoinGlibMainContext()
{
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    if (g_glib.context != nullptr) return ZtLoopSourceAdd(&g_glibSource);
    void* library = dlopen("libglib-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr) return false;
    GlibMainContext glib;
    const bool bound = Bind(library, "g_main_context_default", glib.context_default) &&
                       Bind(library, "g_main_context_acquire", glib.acquire) &&
                       Bind(library, "g_main_context_release", glib.release) &&
                       Bind(library, "g_main_context_prepare", glib.prepare) &&
                       Bind(library, "g_main_context_query", glib.query) &&
                       Bind(library, "g_main_context_check", glib.check) &&
                       Bind(library, "g_main_context_dispatch", glib.dispatch);
    // The handle stays open: GLib cannot be unloaded while its context runs in our waits.
    if (!bound) return false;
    glib.context = glib.context_default();
    if (glib.context == nullptr || glib.acquire(glib.context) == 0) return false;
    glib.release(glib.context);
    g_glib = glib;
    return ZtLoopSourceAdd(&g_glibSource);
}
