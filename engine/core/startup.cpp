// The process entry and the fibres of the engine.

#include "engine/core/startup.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/engine_initialize.h"
#include "engine/core/engine_open.h"
#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/system/elevated_slave.h"
#include "engine/core/mode_hooks.h"
#include "modules/module_libraries.h"
#include "modules/script_runtime.h"
#include "platform/win32/include/zt_win32_command_line.h"
#include "platform/win32/include/zt_win32_fiber.h"
#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_message_box.h"
#include "platform/win32/include/zt_win32_process.h"

namespace {

constexpr uint32_t kFiberCommit = 65536;
constexpr uint32_t kMinimumStackSize = 65536;
constexpr uint32_t kStackStep = 1048576;

[[noreturn]] void EndProcess(int32_t code)
{
    std::exit(code);
}

bool IsBlank(WCHAR unit)
{
    return unit == u' ' || unit == u'\t';
}

// What follows the program word of a command line, and the white space after it.
const WCHAR* CommandTail(const WCHAR* line)
{
    const WCHAR* p = line;
    if (*p == u'"') {
        ++p;
        while (*p != 0 && *p != u'"')
            ++p;
    } else {
        while (*p != 0 && !IsBlank(*p))
            ++p;
    }
    if (*p != 0) ++p;
    while (IsBlank(*p))
        ++p;
    return p;
}

void ReleaseStringArray(ZtStringRef* array, uint32_t count)
{
    if (array == nullptr) return;
    for (uint32_t i = 0; i < count; ++i)
        if (array[i] != nullptr) ZtValueRelease(array[i]);
    ZtMemoryDeleteArray(array);
}

uint32_t CountStrings(const ZtStringRef* array)
{
    uint32_t count = 0;
    while (array != nullptr && array[count] != nullptr)
        ++count;
    return count;
}

// The arguments: element 0 the program path, then the words of the command line after the first.
bool BuildArguments(const std::u16string& path, int32_t& r_count, ZtStringRef*& r_arguments)
{
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (words == nullptr || count < 1) {
        LocalFree(words);
        count = 1;
        words = nullptr;
    }
    ZtStringRef* arguments;
    if (!ZtMemoryNewArray(uint32_t(count), arguments)) {
        LocalFree(words);
        return false;
    }
    bool ok = ZtStringCreateWithChars(path.data(), uint32_t(path.size()), arguments[0]);
    for (int i = 1; ok && i < count; ++i)
        ok = ZtStringCreateWithWString(words[i], arguments[i]);
    LocalFree(words);
    if (!ok) {
        ReleaseStringArray(arguments, uint32_t(count));
        return false;
    }
    r_count = count;
    r_arguments = arguments;
    return true;
}

// One string per "name=value" entry of the environment block, in order, then a null.
bool BuildEnvironment(ZtStringRef*& r_environment)
{
    ZtStringRef* environment;
    uint32_t capacity = 0;
    if (!ZtMemoryNewArrayWithCount(1, environment, capacity)) return false;
    uint32_t count = 0;
    LPWSTR block = GetEnvironmentStringsW();
    bool ok = true;
    for (const WCHAR* entry = block; ok && entry != nullptr && *entry != 0;) {
        size_t length = std::char_traits<char16_t>::length(entry);
        // One spare element always stays for the final null.
        ok = (count + 1 < capacity || ZtMemoryResizeArray(count + 2, environment, capacity)) &&
             ZtStringCreateWithChars(entry, uint32_t(length), environment[count]);
        if (ok) ++count;
        entry += length + 1;
    }
    FreeEnvironmentStringsW(block);
    if (!ok) {
        ReleaseStringArray(environment, count);
        return false;
    }
    environment[count] = nullptr;
    r_environment = environment;
    return true;
}

// NUL-terminated UTF-16 of a string; empty for null.
std::u16string WideOf(ZtStringRef string)
{
    if (string == nullptr) return std::u16string();
    std::u16string wide(ZtStringGetLength(string), u'\0');
    ZtStringGetChars(string, ZtRangeMake(0, uint32_t(wide.size())), wide.data());
    return wide;
}

void* CreateFiberOfReserve(uint32_t reserve)
{
    return CreateFiberEx(kFiberCommit, reserve, 0, ZtEngineMainFiber, nullptr);
}

} // namespace

bool ZtEngineIsElevatedCommandLine(const char* command_line)
{
    static const char kPrefix[] = "-elevated-slave";
    constexpr size_t kPrefixLength = sizeof(kPrefix) - 1;
    if (command_line == nullptr || std::strncmp(command_line, kPrefix, kPrefixLength) != 0) return false;
    if (std::strlen(command_line) != kPrefixLength + 8) return false;
    for (size_t i = kPrefixLength; i < kPrefixLength + 8; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(command_line[i]))) return false;
    return true;
}

void* ZtEngineCreateMainLoopFiber(void* (*create)(uint32_t reserve))
{
    if (g_requestedStackSize < kMinimumStackSize) g_requestedStackSize = kMinimumStackSize;
    void* fiber = create(g_requestedStackSize);
    while (fiber == nullptr && g_requestedStackSize >= kStackStep) {
        g_requestedStackSize -= kStackStep;
        // A request that drops below the minimum is raised to it again, as a new request would be.
        if (g_requestedStackSize < kMinimumStackSize) g_requestedStackSize = kMinimumStackSize;
        fiber = create(g_requestedStackSize);
        if (g_requestedStackSize == kMinimumStackSize) break;
    }
    if (fiber == nullptr) return nullptr;
    g_stackSize = g_requestedStackSize;
    if (g_recursionLimit > g_stackSize - kMinimumStackSize)
        g_recursionLimit = g_stackSize - kMinimumStackSize;
    return fiber;
}

int32_t ZtEngineMain(void* instance, void* previous_instance, const char* command_line, int32_t show)
{
    if (ZtEngineIsElevatedCommandLine(command_line))
        return ZtEngineRunElevatedSlave(instance, previous_instance, command_line, show);

    ZtModeAttachConsole();
    SetErrorMode(SEM_FAILCRITICALERRORS);
    ZtModePreInitialize();
    g_instance = instance;

    // Engine paths are the host's paths here, so the program path and the arguments are used as
    // they are: no separator is rewritten.
    std::u16string path = ZtEngineProgramPath();
    std::u16string line = GetCommandLineW();
    std::u16string tail = CommandTail(line.c_str());

    if (!ZtValueInitialize()) EndProcess(-1);
    if (!ZtSInitialize()) EndProcess(-1);
    if (!ZtModuleLibrariesInitialize()) EndProcess(-1);
    if (!ZtScriptInitialize()) EndProcess(-1);

    if (!ZtStringCreateWithChars(tail.data(), uint32_t(tail.size()), g_commandTail)) EndProcess(-1);

    ZtEngineInitFiberParams params = {0, nullptr, nullptr, 0};
    if (!BuildArguments(path, params.argument_count, params.arguments)) EndProcess(-1);
    if (!BuildEnvironment(params.environment)) EndProcess(-1);

    // The object linking layer and the text services are optional: failures are ignored.
    OleInitialize(nullptr);

    g_mainFiber = ConvertThreadToFiber(nullptr);
    if (g_mainFiber == nullptr) g_mainFiber = GetCurrentFiber();
    if (g_mainFiber == nullptr) EndProcess(-1);

    void* init_fiber = CreateFiberEx(kFiberCommit, g_stackSize, 0, ZtEngineInitFiber, &params);
    if (init_fiber == nullptr) EndProcess(-1);
    SwitchToFiber(init_fiber);
    DeleteFiber(init_fiber);
    if (params.result == 0) ZtEngineReportStartupError();

    while (g_quitRequested == 0) {
        void* fiber = ZtEngineCreateMainLoopFiber(CreateFiberOfReserve);
        if (fiber == nullptr) EndProcess(-1);
        SwitchToFiber(fiber);
        DeleteFiber(fiber);
    }

    char base;
    g_stackBase = &base;
    int32_t exit_code = ZtEngineClose();

    ZtValueRelease(g_commandTail);
    g_commandTail = nullptr;
    OleUninitialize();
    // The strings go before the library that made them stops.
    ReleaseStringArray(params.environment, CountStrings(params.environment));
    ReleaseStringArray(params.arguments, uint32_t(params.argument_count));
    ZtScriptFinalize();
    ZtModuleLibrariesFinalize();
    ZtSFinalize();
    ZtValueFinalize();
    return exit_code;
}

void ZtEngineInitFiber(void* raw)
{
    auto* params = static_cast<ZtEngineInitFiberParams*>(raw);
    g_errnoLocation = &errno;
    params->result =
        ZtEngineInitialize(params->argument_count, params->arguments, params->environment) ? 1 : 0;
    SwitchToFiber(g_mainFiber);
}

void ZtEngineMainFiber(void*)
{
    char base;
    g_stackBase = &base;
    g_errnoLocation = &errno;
    while (g_quitRequested == 0) {
        ZtEngineMainLoopIteration();
        if (g_requestedStackSize != g_stackSize) break;
    }
    SwitchToFiber(g_mainFiber);
}

void ZtEngineReportStartupError()
{
    ZtStringRef title = nullptr, text = nullptr;
    ZtModeGetStartupErrorMessage(title, text);
    std::u16string wide_title = WideOf(title), wide_text = WideOf(text);
    MessageBoxW(nullptr, text != nullptr ? wide_text.c_str() : nullptr,
                title != nullptr ? wide_title.c_str() : nullptr, MB_OK);
    if (title != nullptr) ZtValueRelease(title);
    if (text != nullptr) ZtValueRelease(text);
    EndProcess(-1);
}

std::u16string ZtEngineProgramPath()
{
    // However long the path: the buffer grows until the whole of it fits.
    std::vector<WCHAR> buffer(MAX_PATH + 1);
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (length == 0) return std::u16string();
        if (length < buffer.size()) return std::u16string(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}
