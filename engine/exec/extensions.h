// Extension modules in the engine: compiled modules that scripts load (from a file or from data) and
// unload; a library module's exported handlers answer the messages nothing else on the message path
// handled. Also the one set of conversions through which script values become module values of a
// type and module values come back as script values, shared by extensions, widgets and the engine
// bindings.
#pragma once

#include "foundation/include/zt_foundation.h"
#include "modules/script_runtime.h"

class ZtExecContext;
class ZtParameter;

// The load and unload statements. Once their operands are evaluated they never fail the script:
// the outcome is "the result" (empty on success, else the reason).
void ZtExtensionLoadFromFile(ZtExecContext& context, ZtStringRef path, ZtStringRef resource_path);
void ZtExtensionLoadFromData(ZtExecContext& context, ZtDataRef data, ZtStringRef resource_path);
void ZtExtensionUnload(ZtExecContext& context, ZtStringRef name);
// The names of the loaded extensions, newest first. The caller releases `r_list`.
bool ZtExtensionListLoaded(ZtProperListRef& r_list);
// The load-library hook for foreign bindings of loaded extensions: a library name maps to
// "<resource path>/code/linux-x86_64/<name>.so" for a module loaded with a resource path.
bool ZtExtensionLibraryResolver(ZtScriptModuleRef module, ZtStringRef library, ZtStringRef& r_path);
// Offers a message to the loaded libraries: 10 when none exports a handler of the name, 1 after a
// successful call, 0 after a failure (reported on the context).
uint32_t ZtExtensionDispatchMessage(ZtExecContext& context, ZtNameRef message, ZtParameter* parameters);
// Turns the pending foundation error, when there is one, into script errors on the context (863
// domain, 864 message, and 865 target and 866 row of the backtrace's first level). Always false.
bool ZtExtensionThrowPendingError(ZtExecContext& context);

// Converts `x_value` in place to a value of `type` when the rules allow; `r_converted` tells which.
// False only with an error pending.
bool ZtExtensionConvertToModuleValue(ZtExecContext& context, ZtTypeInfoRef type, ZtValueRef& x_value,
                                     bool& r_converted);
// The same, raising "cannot convert value" when the value cannot be converted.
bool ZtExtensionConvertToModuleValueOrThrow(ZtExecContext& context, ZtTypeInfoRef type, ZtValueRef& x_value);
// Converts a module value in place to a script value, raising "unrepresentable value" for lists,
// sets, custom values, handlers, type infos, errors and foreign values.
bool ZtExtensionConvertToScriptValue(ZtExecContext& context, ZtValueRef& x_value);
