// Fibres over mmap'd stacks and the hand-written switch of fiber_switch_x86_64.cpp. Each thread
// keeps its running fibre in a thread-local pointer; a fibre record holds the saved stack pointer
// while the fibre is suspended. Builds with AddressSanitizer tell it about every stack change, and
// fibre stacks are registered with valgrind when its client header is present.

#include "zt_win32_fiber.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "fiber_switch.h"
#include "zt_win32_kernel.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZT_WIN32_FIBER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZT_WIN32_FIBER_ASAN 1
#endif
#endif
#ifndef ZT_WIN32_FIBER_ASAN
#define ZT_WIN32_FIBER_ASAN 0
#endif

#if ZT_WIN32_FIBER_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#define ZT_WIN32_FIBER_VALGRIND 1
#else
#define ZT_WIN32_FIBER_VALGRIND 0
#endif

namespace {

constexpr SIZE_T kDefaultReserve = 1048576;

// Stacks above this are refused outright rather than handed to mmap, so that a size read from a
// script can never wrap the page rounding below.
constexpr SIZE_T kLargestReserve = SIZE_T(1) << 40;

struct FiberRecord
{
    void* saved_sp = nullptr; // valid while the fibre is suspended
    LPVOID data = nullptr;
    LPFIBER_START_ROUTINE start = nullptr;
    // The whole mapping, guard page included; null for a fibre made from a thread.
    void* mapping = nullptr;
    size_t mapping_size = 0;
    // The usable stack [stack_bottom, stack_bottom + stack_size). For a thread's fibre it is
    // learned from AddressSanitizer on the first switch away from it.
    const void* stack_bottom = nullptr;
    size_t stack_size = 0;
    unsigned valgrind_id = 0;
};

// The layer is linked into the executable, so its thread-locals can use the cheapest access model.
[[gnu::tls_model("initial-exec")]] thread_local FiberRecord* t_current = nullptr;

// The fibre that is switching away, so that the fibre it resumes can record its stack bounds.
[[maybe_unused, gnu::tls_model("initial-exec")]] thread_local FiberRecord* t_previous = nullptr;

[[noreturn]] void FiberFatal(const char* what)
{
    std::fprintf(stderr, "fatal: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

// Called on the resumed side of every switch: completes the stack change for AddressSanitizer and
// records the bounds of the stack just left.
void FinishSwitch([[maybe_unused]] void* fake_stack)
{
#if ZT_WIN32_FIBER_ASAN
    const void* bottom = nullptr;
    size_t size = 0;
    __sanitizer_finish_switch_fiber(fake_stack, &bottom, &size);
    if (t_previous != nullptr && t_previous->mapping == nullptr) {
        t_previous->stack_bottom = bottom;
        t_previous->stack_size = size;
    }
#endif
}

// Where a new fibre begins: the first switch to it "returns" here on its fresh stack.
[[noreturn]] void FiberEntry()
{
    FinishSwitch(nullptr);
    FiberRecord* self = t_current;
    self->start(self->data);
    FiberFatal("a fibre's start routine returned; fibres must switch away instead");
}

size_t PageSize()
{
    static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

} // namespace

LPVOID WINAPI ConvertThreadToFiber(LPVOID lpParameter)
{
    if (t_current != nullptr) {
        SetLastError(ERROR_ALREADY_FIBER);
        return nullptr;
    }
    FiberRecord* fiber = new (std::nothrow) FiberRecord;
    if (fiber == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    fiber->data = lpParameter;
    t_current = fiber;
    return fiber;
}

LPVOID WINAPI CreateFiberEx(SIZE_T dwStackCommitSize, SIZE_T dwStackReserveSize, DWORD /*dwFlags*/,
                            LPFIBER_START_ROUTINE lpStartAddress, LPVOID lpParameter)
{
    SIZE_T reserve = dwStackReserveSize != 0 ? dwStackReserveSize : kDefaultReserve;
    if (reserve < dwStackCommitSize) reserve = dwStackCommitSize;
    if (lpStartAddress == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (reserve > kLargestReserve) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    const size_t page = PageSize();
    const size_t stack_size = (reserve + page - 1) / page * page;
    const size_t mapping_size = stack_size + page;

    FiberRecord* fiber = new (std::nothrow) FiberRecord;
    if (fiber == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    void* mapping =
        mmap(nullptr, mapping_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED) {
        delete fiber;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Stacks grow down: the guard page is the lowest page of the mapping.
    if (mprotect(mapping, page, PROT_NONE) != 0) {
        munmap(mapping, mapping_size);
        delete fiber;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    fiber->data = lpParameter;
    fiber->start = lpStartAddress;
    fiber->mapping = mapping;
    fiber->mapping_size = mapping_size;
    fiber->stack_bottom = static_cast<char*>(mapping) + page;
    fiber->stack_size = stack_size;
#if ZT_WIN32_FIBER_VALGRIND
    // Valgrind takes the lowest and the highest byte of the stack.
    fiber->valgrind_id = VALGRIND_STACK_REGISTER(static_cast<char*>(mapping) + page,
                                                 static_cast<char*>(mapping) + mapping_size - 1);
#endif

    // Lay the frame that ZtWin32FiberSwitch pops: control words, six zeroed registers, then the
    // entry function as return address, above which a null word stands for the entry's own return
    // address. The top is 16-byte aligned, so the entry starts with the alignment of a call.
    uint16_t fpu_control;
    uint32_t sse_control;
    asm volatile("fnstcw %0" : "=m"(fpu_control));
    asm volatile("stmxcsr %0" : "=m"(sse_control));
    char* top = static_cast<char*>(mapping) + mapping_size;
    uint64_t* frame = reinterpret_cast<uint64_t*>(top - 16 - (kZtWin32FiberSwitchFrameSize - 8));
    frame[0] = fpu_control;
    frame[1] = sse_control;
    for (int i = 2; i < 8; ++i)
        frame[i] = 0;
    frame[8] = reinterpret_cast<uint64_t>(&FiberEntry);
    frame[9] = 0;
    fiber->saved_sp = frame;
    return fiber;
}

void WINAPI SwitchToFiber(LPVOID lpFiber)
{
    FiberRecord* from = t_current;
    FiberRecord* to = static_cast<FiberRecord*>(lpFiber);
    if (from == nullptr) FiberFatal("SwitchToFiber called on a thread that is not a fibre");
    if (to == from) return;
    t_current = to;
    t_previous = from;
#if ZT_WIN32_FIBER_ASAN
    void* fake_stack = nullptr;
    __sanitizer_start_switch_fiber(&fake_stack, to->stack_bottom, to->stack_size);
    ZtWin32FiberSwitch(&from->saved_sp, to->saved_sp);
    FinishSwitch(fake_stack);
#else
    ZtWin32FiberSwitch(&from->saved_sp, to->saved_sp);
#endif
}

void WINAPI DeleteFiber(LPVOID lpFiber)
{
    FiberRecord* fiber = static_cast<FiberRecord*>(lpFiber);
    if (fiber == nullptr) return;
    if (fiber == t_current) FiberFatal("DeleteFiber called on the running fibre");
    if (fiber->mapping != nullptr) {
#if ZT_WIN32_FIBER_ASAN
        // Frames still suspended on this stack leave poisoned shadow behind; clear it so that
        // whatever is mapped here next starts clean.
        __asan_unpoison_memory_region(fiber->stack_bottom, fiber->stack_size);
#endif
#if ZT_WIN32_FIBER_VALGRIND
        VALGRIND_STACK_DEREGISTER(fiber->valgrind_id);
#endif
        munmap(fiber->mapping, fiber->mapping_size);
    }
    delete fiber;
}

LPVOID WINAPI GetCurrentFiber(void)
{
    return t_current;
}

LPVOID WINAPI GetFiberData(void)
{
    return t_current != nullptr ? t_current->data : nullptr;
}
