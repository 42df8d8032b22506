// What the widget layer uses of the extension layer and of the engine bindings: the conversions of
// values between scripts and modules, the report of a pending module error into a script context, and
// the counter that blocks script access while module code must not touch scripts.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtExecContext;
class ZtObject;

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

// A new script object value for the object (or none) and the part id.
bool ZtEngineScriptObjectCreate(ZtObject* object, uint32_t part_id, ZtValueRef& r_script_object);
// Sends the message to the object as a function call or a command with the arguments; the value of
// "the result" afterwards (null when empty). A send that ends in error fails with "script error".
bool ZtEngineSendToObject(bool is_function, ZtStringRef message, ZtObject* object, ZtProperListRef arguments,
                          ZtValueRef& r_result);
// Queues the message with the arguments for the object at the engine's next wait.
bool ZtEnginePostToObject(ZtStringRef message, ZtObject* object, ZtProperListRef arguments);
// The bodies of the script object property getter and setter, for an object known to exist.
bool ZtEngineGetPropertyOfObject(ZtStringRef property, ZtObject* object, uint32_t part_id,
                                 ZtValueRef& r_value);
bool ZtEngineSetPropertyOfObject(ZtStringRef property, ZtValueRef value, ZtObject* object, uint32_t part_id);
