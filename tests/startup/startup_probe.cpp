// A test copy of the engine: the engine with the installer's constant mode hooks and a start-up of
// its own in place of the embedded project. Its start-up reports what initialisation made of the
// command line and the environment, queues timed messages, has a worker thread post a notification,
// and leaves the main loop to shut down by itself; everything it sees goes to standard output, one
// line per fact, for the start-up tests to compare.

#include <cstdio>
#include <string>
#include <thread>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/mode_hooks.h"
#include "engine/core/notify.h"
#include "engine/core/screen.h"
#include "engine/core/startup.h"
#include "engine/core/util.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"
#include "engine/script/variable.h"
#include "engine/system/system.h"
#include "foundation/include/zt_proper_list.h"
#include "modules/module_libraries.h"
#include "modules/script_runtime.h"
#include "platform/win32/include/zt_win32_fiber.h"

namespace {

// Objects compute their fonts when they open, and the font library keeps its configuration for the
// life of the process: that is not a leak of the engine's.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

std::thread s_worker;
// The data the initialisation fibre was made with. Fibres are told apart by their data, which each
// fibre is given when it is made, not by their addresses: the allocator hands the address of a
// deleted fibre to the next one, so the main-loop fibre usually lives where the initialisation fibre
// did.
void* s_init_fiber_data = nullptr;

std::string Utf8(ZtValueRef value)
{
    if (value == nullptr) return "<null>";
    if (ZtValueGetTypeCode(value) == kZtValueTypeCodeNumber) {
        double number = ZtNumberFetchAsReal(static_cast<ZtNumberRef>(value));
        return std::to_string(long(number));
    }
    ZtStringRef string = static_cast<ZtStringRef>(value);
    std::string bytes;
    for (uint32_t i = 0; i < ZtStringGetLength(string); ++i)
        bytes += char(ZtStringGetCharAtIndex(string, i));
    return bytes;
}

void PrintGlobal(const char* name)
{
    ZtVariable* variable = ZtVariable::FindGlobal(ZtNAME(name));
    std::printf("%s=%s\n", name, variable != nullptr ? Utf8(variable->GetValue()).c_str() : "<none>");
}

const char* FiberName()
{
    void* fiber = GetCurrentFiber();
    if (fiber == g_mainFiber) return "main";
    if (s_init_fiber_data != nullptr && GetFiberData() == s_init_fiber_data) return "init";
    return "loop";
}

// Receives the timed messages and the messages sent to the card.
class Recorder : public ZtCard
{
public:
    bool HasStepsAroundOwnStep() const override { return true; }
    uint32_t Handle(ZtHandlerType, ZtNameRef name, ZtParameter*, ZtObject*) override
    {
        std::string text = Utf8(ZtNameGetString(name));
        std::printf("message %s on %s\n", text.c_str(), FiberName());
        // A script asking for another stack size: the next turn runs on a new fibre of that size.
        if (text == "second") g_requestedStackSize = 2097152;
        if (text == "first") std::printf("stack size %u\n", g_stackSize);
        return 1;
    }
};

Recorder* s_recorder = nullptr;

void Notified(void*, bool cancelled)
{
    std::printf("notified on %s%s\n", FiberName(), cancelled ? " cancelled" : "");
    // The keep-alive message has done its work: with it gone the engine may shut down.
    g_screen->CancelMessages(s_recorder, ZtNAME("keepAlive"), nullptr);
}

bool s_modules_started = false;
bool s_vm_started = false;

} // namespace

// The module libraries and the module machine of this copy report when they start and stop, and
// whether what they stand on is running at that moment: the system layer (and so the foundation)
// under the libraries, the libraries under the machine.
bool ZtModuleLibrariesInitialize(void)
{
    ZtProperListRef arguments;
    bool system_up = ZtSCommandLineGetArguments(arguments);
    if (system_up) ZtValueRelease(arguments);
    std::printf("modules start system=%d vm=%d\n", system_up ? 1 : 0, s_vm_started ? 1 : 0);
    s_modules_started = true;
    return true;
}

void ZtModuleLibrariesFinalize(void)
{
    std::printf("modules stop vm=%d\n", s_vm_started ? 1 : 0);
    s_modules_started = false;
}

bool ZtScriptInitialize(void)
{
    std::printf("vm start modules=%d\n", s_modules_started ? 1 : 0);
    s_vm_started = true;
    return true;
}

void ZtScriptFinalize(void)
{
    // The worker's post returned once the main loop ran it; its line comes before shutdown's.
    if (s_worker.joinable()) s_worker.join();
    std::printf("vm stop modules=%d\n", s_modules_started ? 1 : 0);
    s_vm_started = false;
}

uint32_t ZtModeLoadProject(ZtDispatcher* dispatcher)
{
    s_init_fiber_data = GetFiberData();
    std::printf("load on %s\n", FiberName());
    uint16_t count = 0;
    if (ZtVariable* counter = ZtVariable::FindGlobal(ZtNAME("$#"))) {
        PrintGlobal("$#");
        count = uint16_t(std::stoi(Utf8(counter->GetValue())));
    }
    for (uint16_t i = 0; i < count; ++i)
        PrintGlobal(std::string("$").append(std::to_string(i)).c_str());
    PrintGlobal("$ZTPROBE");
    PrintGlobal("$9X");
    PrintGlobal("$NOEQ");
    ZtValueRef noeq;
    std::printf("NOEQ key=%s\n", ZtArrayFetchValue(g_environment, true, ZtNAME("NOEQ"), noeq)
                                     ? std::string("'").append(Utf8(noeq)).append("'").c_str()
                                     : "<none>");
    ZtProperListRef plain;
    if (ZtSCommandLineGetArguments(plain)) {
        std::string words;
        for (uint32_t i = 0; i < ZtProperListGetLength(plain); ++i)
            words.append(i > 0 ? "," : "").append(Utf8(ZtProperListFetchElementAtIndex(plain, i)));
        std::printf("system arguments=%s\n", words.c_str());
        ZtValueRelease(plain);
    }
    std::printf("secure=%d noui=%d xft=%d\n", g_secureMode ? 1 : 0, g_noUi ? 1 : 0, g_xft ? 1 : 0);
    std::printf("seed %d random %d\n", g_randomSeed, ZtUtilRandomInteger(1000000000));

    ZtStack* stack = new ZtStack;
    s_recorder = new Recorder;
    stack->AppendCard(s_recorder);
    dispatcher->AddMainStack(stack);
    g_defaultStack = g_staticDefaultStack = stack;

    double now = ZtSystemGetCurrentTime();
    g_screen->AddMessage(s_recorder, ZtNAME("first"), now + 0.03, nullptr);
    g_screen->AddMessage(s_recorder, ZtNAME("second"), now + 0.01, nullptr);
    g_screen->AddMessage(s_recorder, ZtNAME("third"), now + 0.01, nullptr);
    g_screen->AddMessage(s_recorder, ZtNAME("keepAlive"), now + 3600, nullptr);

    s_worker = std::thread([] {
        bool ran = ZtNotifyPost(Notified, nullptr, true, false, false);
        std::printf("post %s\n", ran ? "ran" : "refused");
    });
    return 0;
}

int main(int argc, char** argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i)
        line.append(i > 1 ? " " : "").append(argv[i]);
    int32_t code = ZtEngineMain(nullptr, nullptr, line.c_str(), 1);
    if (s_worker.joinable()) s_worker.join();
    std::printf("exit %d\n", code);
    return code;
}
