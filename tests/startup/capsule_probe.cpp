// A test copy of the product: the engine with the installer's own start-up, whose stack readers
// take any stream that begins with "PLYX" as a stack with one card and print a digest of the bytes
// they were handed. The card prints each message it gets, so the start-up tests see exactly what
// the packed capsule delivered and in which order (real stack files run in the script tests).

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/core/mode_hooks.h"
#include "engine/core/startup.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"
#include "engine/system/file_handle.h"

namespace {

class PrintingCard : public ZtCard
{
public:
    bool HasStepsAroundOwnStep() const override { return true; }
    uint32_t Handle(ZtHandlerType, ZtNameRef name, ZtParameter*, ZtObject*) override
    {
        ZtStringRef text = ZtNameGetString(name);
        std::string bytes;
        for (uint32_t i = 0; i < ZtStringGetLength(text); ++i)
            bytes += char(ZtStringGetCharAtIndex(text, i));
        std::printf("message %s\n", bytes.c_str());
        // The project's own stack may never be saved over the program.
        if (bytes == "startUp")
            std::printf("save allowed %u\n", ZtModeCanSaveStack(g_defaultStack) == 0 ? 1u : 0u);
        // Nobody is there to close the window: once open, the stack closes itself, and with no
        // stack left open the main loop shuts the engine down.
        if (bytes == "openCard" && GetStack() != nullptr) GetStack()->Close();
        return 1;
    }
};

uint32_t ReadStack(ZtDispatcher* dispatcher, const char* kind, ZtSystemFileHandle* stream, ZtStack*& r_stack)
{
    r_stack = nullptr;
    std::vector<uint8_t> bytes;
    for (;;) {
        uint8_t piece[8192];
        uint64_t got = 0;
        uint32_t status = ZtFileRead(piece, sizeof piece, stream, got);
        if (status == kZtFileStatusError) return 2;
        bytes.insert(bytes.end(), piece, piece + got);
        if (status == kZtFileStatusEnd) break;
    }
    if (bytes.size() < 4 || std::string(bytes.begin(), bytes.begin() + 4) != "PLYX") return 2;
    uint32_t sum = 0;
    for (uint8_t byte : bytes)
        sum = sum * 31 + byte;
    std::printf("%s stack %zu bytes sum %08x\n", kind, bytes.size(), sum);
    ZtStack* stack = new ZtStack;
    stack->AppendCard(new PrintingCard);
    dispatcher->AddMainStack(stack);
    r_stack = stack;
    return 0;
}

} // namespace

uint32_t ZtDispatcher::LoadHomeStack(ZtSystemFileHandle* stream, ZtStack*& r_stack)
{
    return ReadStack(this, "home", stream, r_stack);
}

uint32_t ZtDispatcher::LoadStackFromStream(ZtStringRef, ZtStringRef, ZtSystemFileHandle* stream,
                                           ZtStack*& r_stack)
{
    return ReadStack(this, "auxiliary", stream, r_stack);
}

int main(int argc, char** argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    int32_t code = ZtEngineMain(nullptr, nullptr, line.c_str(), 1);
    std::printf("exit %d\n", code);
    return code;
}
