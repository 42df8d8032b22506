// Loop sources in the message wait: a source's descriptors wake the wait and reach its dispatch
// with their events, its time limit shortens the wait, a dispatch can end the wait, sources run
// only in the thread that added them, and GLib's default context runs its sources in our waits.

#include "platform/win32/include/zt_win32_event_loop.h"

#include <dlfcn.h>
#include <unistd.h>

#include <thread>

#include <gtest/gtest.h>

#include "platform/win32/include/zt_win32_sync.h"
#include "platform/win32/include/zt_win32_window.h"

namespace {

// A source over one pipe: it counts its calls and the readable events it was given.
struct PipeSource
{
    int pipe_ends[2] = {-1, -1};
    int limit = -1;
    bool end_wait = false;
    int prepared = 0;
    int dispatched = 0;
    int readable = 0;
    ZtLoopSource source{Prepare, Dispatch, this};

    PipeSource() { EXPECT_EQ(pipe(pipe_ends), 0); }
    ~PipeSource()
    {
        ZtLoopSourceRemove(&source);
        close(pipe_ends[0]);
        close(pipe_ends[1]);
    }

    static int Prepare(void* context, pollfd* descriptors, int capacity, int* timeout_ms)
    {
        PipeSource& self = *static_cast<PipeSource*>(context);
        ++self.prepared;
        EXPECT_GE(capacity, 1);
        descriptors[0] = pollfd{self.pipe_ends[0], POLLIN, 0};
        *timeout_ms = self.limit;
        return 1;
    }

    static bool Dispatch(void* context, pollfd* descriptors, int count)
    {
        PipeSource& self = *static_cast<PipeSource*>(context);
        ++self.dispatched;
        EXPECT_EQ(count, 1);
        if ((descriptors[0].revents & POLLIN) != 0) {
            char byte;
            EXPECT_EQ(read(self.pipe_ends[0], &byte, 1), 1);
            ++self.readable;
            return self.end_wait;
        }
        return false;
    }
};

// Waits long enough that a source that never wakes the wait fails the test by its result.
constexpr DWORD kLongWait = 20000;

TEST(LoopSourceTest, ReadableDescriptorReachesDispatchAndItsAnswerEndsTheWait)
{
    PipeSource pipe_source;
    pipe_source.end_wait = true;
    ASSERT_TRUE(ZtLoopSourceAdd(&pipe_source.source));
    ASSERT_TRUE(ZtLoopSourceAdd(&pipe_source.source)); // a second add is the same source
    std::thread writer([&] { EXPECT_EQ(write(pipe_source.pipe_ends[1], "x", 1), 1); });
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, kLongWait, QS_ALLINPUT), WAIT_OBJECT_0);
    writer.join();
    EXPECT_EQ(pipe_source.readable, 1);
    EXPECT_EQ(pipe_source.prepared, pipe_source.dispatched);
}

TEST(LoopSourceTest, HandledEventThatAsksNothingKeepsWaitingAndTheLimitStillHolds)
{
    PipeSource pipe_source;
    ASSERT_TRUE(ZtLoopSourceAdd(&pipe_source.source));
    ASSERT_EQ(write(pipe_source.pipe_ends[1], "x", 1), 1);
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT), DWORD(WAIT_TIMEOUT));
    EXPECT_EQ(pipe_source.readable, 1);
    EXPECT_GE(pipe_source.dispatched, 2); // woken by the byte, then again at the wait's limit
    EXPECT_EQ(pipe_source.prepared, pipe_source.dispatched);
}

TEST(LoopSourceTest, SourceTimeLimitShortensAnEndlessWaitToAnotherRound)
{
    // With a limit of 0 the source is called at once, again and again: the third dispatch ends it.
    struct Counting
    {
        int rounds = 0;
        static int Prepare(void*, pollfd*, int, int* timeout_ms)
        {
            *timeout_ms = 0;
            return 0;
        }
        static bool Dispatch(void* context, pollfd*, int count)
        {
            EXPECT_EQ(count, 0);
            return ++static_cast<Counting*>(context)->rounds == 3;
        }
    } counting;
    const ZtLoopSource source{Counting::Prepare, Counting::Dispatch, &counting};
    ASSERT_TRUE(ZtLoopSourceAdd(&source));
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
    ZtLoopSourceRemove(&source);
    EXPECT_EQ(counting.rounds, 3);
}

TEST(LoopSourceTest, SourceOfAnotherThreadIsNotRunHere)
{
    PipeSource pipe_source;
    pipe_source.end_wait = true;
    std::thread adder([&] { EXPECT_TRUE(ZtLoopSourceAdd(&pipe_source.source)); });
    adder.join();
    ASSERT_EQ(write(pipe_source.pipe_ends[1], "x", 1), 1);
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 30, QS_ALLINPUT), DWORD(WAIT_TIMEOUT));
    EXPECT_EQ(pipe_source.prepared, 0);
}

// GLib's own functions, reached the way a library that brings GLib would have loaded it.
struct Glib
{
    void* library = nullptr;
    unsigned (*timeout_add)(unsigned, int (*)(void*), void*) = nullptr;
    unsigned (*idle_add)(int (*)(void*), void*) = nullptr;
};

TEST(LoopSourceTest, GlibSourcesRunInsideTheMessageWait)
{
    if (dlopen("libglib-2.0.so.0", RTLD_NOLOAD | RTLD_LAZY) == nullptr) {
        EXPECT_FALSE(ZtLoopSourceJoinGlibMainContext());
    }
    Glib glib;
    glib.library = dlopen("libglib-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(glib.library, nullptr) << "GLib is one of the test's packages";
    glib.timeout_add = reinterpret_cast<decltype(glib.timeout_add)>(dlsym(glib.library, "g_timeout_add"));
    glib.idle_add = reinterpret_cast<decltype(glib.idle_add)>(dlsym(glib.library, "g_idle_add"));
    ASSERT_TRUE(glib.timeout_add != nullptr && glib.idle_add != nullptr);
    ASSERT_TRUE(ZtLoopSourceJoinGlibMainContext());
    ASSERT_TRUE(ZtLoopSourceJoinGlibMainContext()); // joins once

    // An idle callback and a 20 ms timeout both run during one wait that nothing else ends; the
    // timeout posts a message, which ends the wait.
    static int idles;
    static int timeouts;
    idles = timeouts = 0;
    glib.idle_add([](void*) -> int { return ++idles, 0; }, nullptr);
    glib.timeout_add(
        20,
        [](void*) -> int {
            ++timeouts;
            PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0);
            return 0;
        },
        nullptr);
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, kLongWait, QS_ALLINPUT), WAIT_OBJECT_0);
    EXPECT_EQ(idles, 1);
    EXPECT_EQ(timeouts, 1);
    MSG message;
    EXPECT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, UINT(WM_USER));
}

} // namespace
