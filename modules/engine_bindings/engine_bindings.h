// The engine bindings of the module language: functions that module code binds by name to reach the
// script engine (script objects, sends, script text, the engine log), and the counter by which widget
// code forbids script access while a widget runs outside its host.
//
// They follow the foundation's convention: a failure leaves an error pending. "Access" functions do
// nothing while script access is not allowed; those that need an existing object fail with
// "com.tarvenix.engine.ScriptObjectDoesNotExistError" when it is gone.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtObject;
struct ZtRunloopAction;
typedef void (*ZtRunloopCallback)(void* context);

ZT_EXPORT ZtTypeInfoRef kZtEngineScriptObjectTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtEngineScriptObjectDoesNotExistErrorTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtEngineScriptObjectNoContextErrorTypeInfo;

// Start and stop, with the module libraries.
ZT_EXPORT bool ZtEngineModuleInitialize(void);
ZT_EXPORT void ZtEngineModuleFinalize(void);

// The script-access counter: access is allowed while it is 0.
ZT_EXPORT void ZtEngineDisallowScriptAccess(void);
ZT_EXPORT void ZtEngineAllowScriptAccess(void);
ZT_EXPORT bool ZtEngineIsScriptAccessAllowed(void);

// "com.tarvenix.engine.ScriptObject": a weak handle on an engine object and a part id.
ZT_EXPORT ZtTypeInfoRef ZtEngineScriptObjectTypeInfo(void);
// A new script object of the object (or none) and part. The caller releases `r_object`.
ZT_EXPORT bool ZtEngineScriptObjectCreate(ZtObject* object, uint32_t part_id, ZtValueRef& r_object);
ZT_EXPORT void ZtEngineEvalScriptObjectExists(ZtValueRef object, bool& r_exists);
ZT_EXPORT void ZtEngineEvalScriptObjectDoesNotExist(ZtValueRef object, bool& r_does_not_exist);

// Sends the message (a function call when `is_function`) with the arguments to the object; the value
// of "the result" after it (null when empty). The caller releases `r_result`.
ZT_EXPORT bool ZtEngineSendToObject(bool is_function, ZtStringRef message, ZtObject* object,
                                    ZtProperListRef arguments, ZtValueRef& r_result);
ZT_EXPORT void ZtEngineExecSendToScriptObjectWithArguments(bool is_function, ZtStringRef message,
                                                           ZtValueRef object, ZtProperListRef arguments,
                                                           ZtValueRef& r_result);
ZT_EXPORT void ZtEngineExecSendToScriptObject(bool is_function, ZtStringRef message, ZtValueRef object,
                                              ZtValueRef& r_result);
// Whether the last send ran its handler normally.
ZT_EXPORT void ZtEngineEvalMessageWasHandled(bool& r_handled);
ZT_EXPORT void ZtEngineEvalMessageWasNotHandled(bool& r_not_handled);

// Runs script text in the context of the default stack's current card; "the result" after it.
ZT_EXPORT void ZtEngineExecExecuteScript(ZtStringRef script, ZtValueRef& r_result);

// Appends the value's description to the engine log; the lines logged between two turns of the
// engine's wait reach the default stack's current card in one "logChanged" message.
ZT_EXPORT void ZtEngineExecLog(ZtValueRef value);
// Logs the format with each "%@" replaced by the description of the next value ("<unknown>" for a
// value without one, "<overflow>" when the values are used up).
ZT_EXPORT void ZtEngineExecLogWithValues(ZtStringRef format, ZtProperListRef values);

// The object a chunk text names in the context of the default stack; a text that names none (or
// does not end with the chunk) gives a script object with no object.
ZT_EXPORT void ZtEngineExecResolveScriptObject(ZtStringRef chunk_text, ZtValueRef& r_object);
// The owner with the same part id; a main stack's is a script object with no object.
ZT_EXPORT void ZtEngineEvalOwnerOfScriptObject(ZtValueRef object, ZtValueRef& r_owner);

// Properties: a name that is one built-in property keyword is that property, any other a custom
// property of the object's current set.
ZT_EXPORT bool ZtEngineGetPropertyOfObject(ZtStringRef property, ZtObject* object, uint32_t part_id,
                                           ZtValueRef& r_value);
ZT_EXPORT bool ZtEngineSetPropertyOfObject(ZtStringRef property, ZtValueRef value, ZtObject* object,
                                           uint32_t part_id);
ZT_EXPORT void ZtEngineExecGetPropertyOfScriptObject(ZtStringRef property, ZtValueRef object, ZtValueRef& r_value);
ZT_EXPORT void ZtEngineExecSetPropertyOfScriptObject(ZtStringRef property, ZtValueRef value, ZtValueRef object);

// Queues the message with the arguments for the object, delivered at the engine's next wait.
ZT_EXPORT bool ZtEnginePostToObject(ZtStringRef message, ZtObject* object, ZtProperListRef arguments);
ZT_EXPORT void ZtEngineExecPostToScriptObjectWithArguments(ZtStringRef message, ZtValueRef object,
                                                           ZtProperListRef arguments);
ZT_EXPORT void ZtEngineExecPostToScriptObject(ZtStringRef message, ZtValueRef object);

// A script object (part id 0) for each direct child, in the order the object visits them.
ZT_EXPORT void ZtEngineEvalChildrenOfScriptObject(ZtValueRef object, ZtProperListRef& r_children);

// Taking part in the engine's wait: an action runs its callback on every turn of the wait; a wait
// lasts up to 60 seconds and returns after the first event; breaking it wakes the wait now.
ZT_EXPORT bool ZtEngineAddRunloopAction(ZtRunloopCallback callback, void* context, ZtRunloopAction*& r_action);
ZT_EXPORT void ZtEngineRemoveRunloopAction(ZtRunloopAction* action);
ZT_EXPORT bool ZtEngineRunloopWait(void);
ZT_EXPORT void ZtEngineRunloopBreakWait(void);
