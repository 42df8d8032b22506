// The builtins of the module "__builtin__": the counters and conditions that compiled repeat loops
// call, and the throw statement. Compiled modules bind them by name as functions of the program; the
// foreign-call layer finds them in the table below first, so they bind even where the program's own
// symbols are not exported; the native functions of the built-in modules are found in their
// generated table the same way.

#include <algorithm>
#include <cstring>

#include "modules/vm/module_private.h"

bool ZtScriptBuiltinRepeatCounted(uint32_t* x_count)
{
    if (*x_count == 0) return false;
    --*x_count;
    return true;
}

// Comparisons with a value that is not a number (NaN) are false, as the loops need.
bool ZtScriptBuiltinRepeatUpToCondition(double counter, double limit)
{
    return counter <= limit;
}

double ZtScriptBuiltinRepeatUpToIterate(double counter, double step)
{
    return counter + step;
}

bool ZtScriptBuiltinRepeatDownToCondition(double counter, double limit)
{
    return counter >= limit;
}

double ZtScriptBuiltinRepeatDownToIterate(double counter, double step)
{
    return counter + step;
}

bool ZtScriptBuiltinThrow(ZtStringRef reason)
{
    ZtErrorThrowGeneric(reason);
    return false;
}

namespace {

struct BuiltinFunction
{
    const char* name;
    void* function;
};

const BuiltinFunction kBuiltinFunctions[] = {
    {"ZtScriptBuiltinRepeatCounted", reinterpret_cast<void*>(ZtScriptBuiltinRepeatCounted)},
    {"ZtScriptBuiltinRepeatUpToCondition", reinterpret_cast<void*>(ZtScriptBuiltinRepeatUpToCondition)},
    {"ZtScriptBuiltinRepeatUpToIterate", reinterpret_cast<void*>(ZtScriptBuiltinRepeatUpToIterate)},
    {"ZtScriptBuiltinRepeatDownToCondition", reinterpret_cast<void*>(ZtScriptBuiltinRepeatDownToCondition)},
    {"ZtScriptBuiltinRepeatDownToIterate", reinterpret_cast<void*>(ZtScriptBuiltinRepeatDownToIterate)},
    {"ZtScriptBuiltinThrow", reinterpret_cast<void*>(ZtScriptBuiltinThrow)},
};

} // namespace

void* ZtScriptFindBuiltinFunction(const char* name)
{
    for (const BuiltinFunction& entry : kBuiltinFunctions)
        if (std::strcmp(entry.name, name) == 0) return entry.function;
    const ZtBuiltinModuleSymbol* first = kZtBuiltinModuleSymbols;
    const ZtBuiltinModuleSymbol* last = kZtBuiltinModuleSymbols + kZtBuiltinModuleSymbolCount;
    const ZtBuiltinModuleSymbol* found = std::lower_bound(
        first, last, name, [](const ZtBuiltinModuleSymbol& symbol, const char* key) {
            return std::strcmp(symbol.name, key) < 0;
        });
    return found != last && std::strcmp(found->name, name) == 0 ? found->address : nullptr;
}
