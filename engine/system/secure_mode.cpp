// The secure-mode tests and checks over the engine's flags word.

#include "engine/system/secure_mode.h"

#include "engine/core/globals.h"
#include "engine/script/error_list.h"

// Guards each category of access with one bit of the shared word g_secureModeFlags. The quiet
// tests only read that word, while the checks go through Check, which also records an error at the
// script position. ZtSecureModeBar adds bits and nothing here clears them. The error numbers stand
// both in this table and in the check functions, so the two must be changed together.
const ZtSecureModeCategory kZtSecureModeCategories[10] = {
    {"disk", kZtSecureModeDisk, 679},
    {"network", kZtSecureModeNetwork, 680},
    {"process", kZtSecureModeProcess, 681},
    {"registryRead", kZtSecureModeRegistryRead, 0},
    {"registryWrite", kZtSecureModeRegistryWrite, 0},
    {"printing", kZtSecureModePrinting, 684},
    {"privacy", kZtSecureModePrivacy, 685},
    {"applescript", kZtSecureModeAppleScript, 696},
    {"doalternate", kZtSecureModeDoAlternate, 697},
    {"external", kZtSecureModeExternal, 0},
};

namespace {

bool Allowed(uint32_t bit)
{
    // With flags 0x005, disk (0x001) and process (0x004) are barred, while network (0x002) gives 0
    // and is allowed.
    return (g_secureModeFlags & bit) == 0;
}

bool Check(uint32_t bit, uint32_t error, uint16_t line, uint16_t column)
{
    if (Allowed(bit)) return true;
    ZtExecErrors.AddAtPosition(error, line, column);
    return false;
}

} // namespace

void ZtSecureModeBar(uint32_t bits)
{
    g_secureModeFlags |= bits & kZtSecureModeAll;
}

void ZtSecureModeAllowOnly(uint32_t allowed)
{
    // Allowing 0x003 inverts to 0xFFFFFFFC, which ZtSecureModeBar masks to 0x3FC: all but disk and
    // network are barred. A category barred earlier stays barred even when it is listed in
    // `allowed`.
    ZtSecureModeBar(~allowed);
}

bool ZtSecureModeCanAccessDisk()
{
    return Allowed(kZtSecureModeDisk);
}

bool ZtSecureModeCanAccessNetwork()
{
    return Allowed(kZtSecureModeNetwork);
}

bool ZtSecureModeCanPrint()
{
    return Allowed(kZtSecureModePrinting);
}

bool ZtSecureModeCanUseAppleScript()
{
    return Allowed(kZtSecureModeAppleScript);
}

bool ZtSecureModeCanDoAlternate()
{
    return Allowed(kZtSecureModeDoAlternate);
}

bool ZtSecureModeCanLoadExternals()
{
    // A refusal here is silent: the category has no error number, so the caller gets just the
    // answer.
    return Allowed(kZtSecureModeExternal);
}

bool ZtSecureModeCheckDisk(uint16_t line, uint16_t column)
{
    return Check(kZtSecureModeDisk, 679, line, column);
}

bool ZtSecureModeCheckNetwork(uint16_t line, uint16_t column)
{
    return Check(kZtSecureModeNetwork, 680, line, column);
}

bool ZtSecureModeCheckProcess(uint16_t line, uint16_t column)
{
    return Check(kZtSecureModeProcess, 681, line, column);
}

bool ZtSecureModeCheckPrinting(uint16_t line, uint16_t column)
{
    return Check(kZtSecureModePrinting, 684, line, column);
}

bool ZtSecureModeCheckPrivacy(uint16_t line, uint16_t column)
{
    return Check(kZtSecureModePrivacy, 685, line, column);
}

bool ZtSecureModeCheckAppleScript(uint16_t line, uint16_t column)
{
    return Check(kZtSecureModeAppleScript, 696, line, column);
}

bool ZtSecureModeCheckDoAlternate(uint16_t line, uint16_t column)
{
    return Check(kZtSecureModeDoAlternate, 697, line, column);
}
