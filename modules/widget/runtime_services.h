// What the widget layer uses of the extension layer and of the engine bindings: the conversions of
// values between scripts and modules, the report of a pending module error into a script context, and
// the counter that blocks script access while module code must not touch scripts.
#pragma once

#include "foundation/include/zt_foundation.h"

class ZtExecContext;

// The pending foundation error, when there is one, as script errors of the context (863 domain, 864
// message, 865 target and 866 row of the first backtrace level). Always false.
bool ZtExtensionThrowPendingError(ZtExecContext& context);
// A module value made a script value in place; "unrepresentable value" when it has no script form.
bool ZtExtensionConvertToScriptValue(ZtExecContext& context, ZtValueRef& x_value);
// A script value made a value of the module type in place; "cannot convert value" when it does not
// convert.
bool ZtExtensionConvertToModuleValueOrThrow(ZtExecContext& context, ZtTypeInfoRef type, ZtValueRef& x_value);

// While raised, module code cannot resolve, read, send to or run scripts.
ZT_EXPORT void ZtEngineDisallowScriptAccess(void);
ZT_EXPORT void ZtEngineAllowScriptAccess(void);
ZT_EXPORT bool ZtEngineIsScriptAccessAllowed(void);
