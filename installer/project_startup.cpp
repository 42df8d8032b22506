// The installer's start-up: the last step of opening the engine finds the project embedded in the
// program's own file, reads its capsule section by section (main stack, auxiliary stacks, startup
// script, digests) and starts it like an application: "startUp" to the main stack, then the main
// stack opens.

#include <cstring>
#include <string>

#include "engine/controls/paint_tools.h"
#include "engine/core/globals.h"
#include "engine/core/mode_hooks.h"
#include "engine/core/screen.h"
#include "engine/graphics/image/image_rep.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "engine/system/system.h"
#include "installer/capsule_reader.h"
#include "installer/project_section.h"
#include "installer/project_startup.h"

namespace {

// The project section's first word counts the capsule area from the section's start; a project
// needs more than this.
constexpr uint32_t kMinimumProjectWord = 16;
// With this bit set the capsule lies in a file beside the program instead of in the section.
constexpr uint32_t kCapsuleInFileBit = 0x80000000u;
// Startup scripts are read in pieces of this size as they arrive.
constexpr uint64_t kScriptPiece = 4096;

bool Fail(const char* message)
{
    ZtSystemSetResultText(message);
    return false;
}

} // namespace

bool ZtInstallerReadStartupScript(ZtSystemFileHandle* stream, uint64_t length, ZtStringRef& r_text)
{
    r_text = nullptr;
    ZtStringRef text = nullptr;
    if (!ZtStringCreateMutable(0, text)) return false;
    uint8_t piece[kScriptPiece];
    bool ok = true;
    for (uint64_t left = length; left > 0 && ok;) {
        uint64_t wanted = left < kScriptPiece ? left : kScriptPiece;
        if (ZtFileReadExact(piece, wanted, stream) != kZtFileStatusOk) {
            ok = false;
            break;
        }
        const void* nul = std::memchr(piece, 0, size_t(wanted));
        size_t count = nul != nullptr ? size_t(static_cast<const uint8_t*>(nul) - piece) : size_t(wanted);
        ok = ZtStringAppendNativeChars(text, reinterpret_cast<const ZtNativeChar*>(piece), uint32_t(count));
        // The rest of the section after the NUL is skipped by the reader.
        if (nul != nullptr) break;
        left -= wanted;
    }
    if (!ok || !ZtStringCopyAndRelease(text, r_text)) {
        ZtValueRelease(text);
        r_text = nullptr;
        return false;
    }
    return true;
}

namespace {

// Runs the startup script in the main stack's context: statements, as the body of a one-off
// handler of that stack. Its outcome does not matter to the start-up.
void RunStartupScript(ZtStack* stack, ZtStringRef text)
{
    stack->DoScriptText(text);
}

} // namespace

bool ZtModeLoadProjectSection(void* a_record, const uint8_t (&digest)[16], uint32_t type, uint64_t length,
                              ZtSystemFileHandle* stream)
{
    ZtStartupRecord* record = static_cast<ZtStartupRecord*>(a_record);
    if (record->ended) return Fail("unexpected data encountered");
    switch (type) {
    case kZtCapsuleSectionEnd:
        record->ended = true;
        return true;
    case kZtCapsuleSectionPrologue: {
        uint8_t prologue[8];
        if (ZtFileReadExact(prologue, sizeof prologue, stream) != kZtFileStatusOk)
            return Fail("failed to read project prologue");
        return true;
    }
    case kZtCapsuleSectionDigest: {
        uint8_t stored[16];
        if (ZtFileReadExact(stored, sizeof stored, stream) != kZtFileStatusOk)
            return Fail("failed to read project checksum");
        if (std::memcmp(stored, digest, sizeof stored) != 0) return Fail("project checksum mismatch");
        return true;
    }
    case kZtCapsuleSectionMainStack: {
        ZtStack* stack = nullptr;
        // A second main stack would replace the one that scripts already run in.
        if (record->main_stack != nullptr || record->dispatcher->LoadHomeStack(stream, stack) != 0 ||
            stack == nullptr)
            return Fail("failed to read project stack");
        record->main_stack = stack;
        g_defaultStack = g_staticDefaultStack = stack;
        return true;
    }
    case kZtCapsuleSectionAuxiliaryStack: {
        ZtStack* stack = nullptr;
        if (record->dispatcher->LoadStackFromStream(nullptr, nullptr, stream, stack) != 0)
            return Fail("failed to read auxillary stack");
        return true;
    }
    case kZtCapsuleSectionStartupScript: {
        // The script runs in the main stack, which must come first.
        if (record->main_stack == nullptr) return Fail("failed to read project stack");
        ZtStringRef text = nullptr;
        if (!ZtInstallerReadStartupScript(stream, length, text)) return Fail("failed to read startup script");
        RunStartupScript(record->main_stack, text);
        ZtValueRelease(text);
        return true;
    }
    default:
        return Fail("unrecognized section encountered");
    }
}

namespace {

// Queues the capsule: the file beside the program with bit 31 of the word, else the W − 4 bytes
// after the word in the program's own section.
bool QueueCapsule(ZtCapsuleReader* reader, const ZtInstallerSection& section, uint32_t word)
{
    if ((word & kCapsuleInFileBit) != 0) {
        ZtStringRef path = nullptr;
        bool queued =
            ZtStringFormat(path, "%@.dat", g_programPath) && ZtCapsuleReaderAddFile(reader, path, 0, true);
        ZtValueRelease(path);
        return queued;
    }
    ZtStringRef program = nullptr;
    if (!ZtStringCreateWithCString("/proc/self/exe", program)) return false;
    ZtSystemFileHandle* file = ZtSystemOpenFile(program, kZtFileOpenRead, true, false, 0);
    ZtValueRelease(program);
    return file != nullptr &&
           ZtCapsuleReaderAddFileRange(reader, file, section.offset + 4, word - 4, false, true);
}

} // namespace

uint32_t ZtModeLoadProject(ZtDispatcher* dispatcher)
{
    ZtImageRepCacheInitialize();

    ZtInstallerSection section;
    uint32_t word = 0;
    // A word beyond the section would read whatever follows it as the capsule.
    if (!ZtInstallerFindSection(".project", section) ||
        !ZtInstallerReadSectionWord("/proc/self/exe", section, word) || word <= kMinimumProjectWord ||
        ((word & kCapsuleInFileBit) == 0 && word > section.size)) {
        ZtSystemSetResultText("installer corrupted");
        return 2;
    }

    ZtStartupRecord record = {dispatcher, nullptr, false};
    ZtCapsuleReader* reader = nullptr;
    if (!ZtCapsuleReaderCreate(ZtModeLoadProjectSection, &record, reader)) return 2;
    if (!QueueCapsule(reader, section, word) || !ZtCapsuleReaderProcess(reader)) {
        ZtCapsuleReaderDestroy(reader);
        return 2;
    }
    ZtCapsuleReaderDestroy(reader);

    // A project without its main stack has nothing to start.
    ZtStack* stack = record.main_stack;
    if (stack == nullptr) {
        ZtSystemSetResultText("failed to read project stack");
        return 2;
    }
    g_defaultStack = g_staticDefaultStack = stack;
    dispatcher->SetProjectStack(stack);

    // A main stack with substacks runs its open-time preparation once, so that its objects have ids
    // and fonts before any of its substacks is used.
    stack->HoldSubstackResources(false);
    if (g_screen != nullptr) g_screen->ResetCursors();
    ZtPaintSetToolImages(stack);

    // Without a user interface only the main stack's scripts can end the process; a main stack whose
    // script does not compile would leave it waiting for good, so the start-up fails instead (the
    // parsing error is on standard error by then).
    if (g_noUi && !ZtStringIsEmpty(stack->GetScriptText()) && !stack->ParseScript(true)) {
        ZtSystemSetResultText("project stack script does not compile");
        return 2;
    }

    dispatcher->SendStartUp(true);
    if (g_quitRequested == 0) stack->OpenWithMode(stack->GetRect(), 1);
    return 0;
}
