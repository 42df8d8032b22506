// The installer's start-up: the last step of opening the engine finds the project embedded in the
// program's own file and starts it.

#include "engine/core/globals.h"
#include "engine/script/variable.h"
#include "engine/core/mode_hooks.h"
#include "installer/project_section.h"

namespace {

// The project section's first word counts the capsule area from the section's start; a project
// needs more than this.
constexpr uint32_t kMinimumProjectWord = 16;
// With this bit set the capsule lies in a file beside the program instead of in the section.
constexpr uint32_t kCapsuleInFileBit = 0x80000000u;

bool IsUsableSection(const ZtInstallerSection& section, uint32_t word)
{
    if (word <= kMinimumProjectWord) return false;
    // A capsule area that reaches past the section would be read from whatever follows it.
    return (word & kCapsuleInFileBit) != 0 || word <= section.size;
}

} // namespace

uint32_t ZtModeLoadProject(ZtDispatcher*)
{
    ZtInstallerSection section;
    uint32_t word;
    if (!ZtInstallerFindSection(".project", section) ||
        !ZtInstallerReadSectionWord("/proc/self/exe", section, word) || !IsUsableSection(section, word)) {
        if (g_resultVariable != nullptr) g_resultVariable->SetValue(ZtSTR("installer corrupted"));
        return 2;
    }
    return 0;
}
