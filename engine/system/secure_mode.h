// Secure mode: categories of access (files, network, processes, the registry, printing, private
// data, other script languages, native plug-ins) that the engine refuses once their bit is set in
// g_secureModeFlags. Bits are only ever added during a run. The tests answer whether a category is
// allowed; the checks also add the category's script error when it is barred.
#pragma once

#include <cstdint>

// The category bits of g_secureModeFlags; a set bit bars the category.
enum ZtSecureModeFlags : uint32_t
{
    kZtSecureModeDisk = 0x001,
    kZtSecureModeNetwork = 0x002,
    kZtSecureModeProcess = 0x004,
    kZtSecureModeRegistryRead = 0x008,
    kZtSecureModeRegistryWrite = 0x010,
    kZtSecureModePrinting = 0x020,
    kZtSecureModePrivacy = 0x040,
    kZtSecureModeAppleScript = 0x080,
    kZtSecureModeDoAlternate = 0x100,
    kZtSecureModeExternal = 0x200,
    kZtSecureModeAll = 0x3FF,
};

// The categories by name ("disk" ... "external"), with the error a refusal raises (0: none of its own).
struct ZtSecureModeCategory
{
    const char* name;
    uint32_t bit;
    uint32_t error;
};
extern const ZtSecureModeCategory kZtSecureModeCategories[10];

// Bars the categories of `bits` in addition to those already barred (bits outside the ten are
// ignored); nothing is ever allowed again.
void ZtSecureModeBar(uint32_t bits);
// Bars every category that `allowed` leaves out.
void ZtSecureModeAllowOnly(uint32_t allowed);

bool ZtSecureModeCanAccessDisk();
bool ZtSecureModeCanAccessNetwork();
bool ZtSecureModeCanPrint();
bool ZtSecureModeCanUseAppleScript();
bool ZtSecureModeCanDoAlternate();
bool ZtSecureModeCanLoadExternals();

// True when allowed; otherwise the category's error goes to the execution error list at the line
// and column, and the answer is false.
bool ZtSecureModeCheckDisk(uint16_t line, uint16_t column);
bool ZtSecureModeCheckNetwork(uint16_t line, uint16_t column);
bool ZtSecureModeCheckProcess(uint16_t line, uint16_t column);
bool ZtSecureModeCheckPrinting(uint16_t line, uint16_t column);
bool ZtSecureModeCheckPrivacy(uint16_t line, uint16_t column);
bool ZtSecureModeCheckAppleScript(uint16_t line, uint16_t column);
bool ZtSecureModeCheckDoAlternate(uint16_t line, uint16_t column);
