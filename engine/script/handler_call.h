// Calls of script handlers by name (ZtExecHandlerCall, declared with the expression base). What a
// call needs of the object layer — the executing object's own handlers and running one of them —
// comes through the table here, which the object layer installs.
#pragma once

#include <cstdint>

#include "engine/objects/object.h"
#include "engine/script/handler_call_cache.h"

class ZtHandler;
class ZtParameter;
class ZtBehaviorUse;

struct ZtHandlerCallObjectLayer
{
    // The handler of that type and name in the object's script, or null.
    ZtHandler* (*find_handler)(ZtObject* object, ZtHandlerType type, ZtNameRef name);
    // Runs one handler of the object's script (of a behavior's script when `use` is not null) and
    // answers its status.
    uint32_t (*exec_handler)(ZtObject* object, ZtHandler* handler, ZtParameter* parameters,
                             ZtBehaviorUse* use);
};

// Installs the table (kept by pointer); null goes back to the default, the object model's own
// lookup (ZtObject::FindHandler) and run (ZtObject::ExecHandler, ZtObject::ExecBehaviorHandler).
void ZtHandlerCallSetObjectLayer(const ZtHandlerCallObjectLayer* layer);

// Tells the message path, before a message named `name` sets out for `object`, which handler the
// object's compiled list answers for it, from the call site's memory (which must be of this name
// alone): the object's own step then runs it without the lookup.
void ZtHandlerCallNoteHandler(ZtHandlerCallCache& x_cache, ZtObject* object, ZtHandlerType type,
                              ZtNameRef name);

// The public handler of the object's own script that a message named `name` with these (bound)
// parameters may run itself, through ZtHandler::ExecuteForCall, instead of setting out along the
// path: when the object model's own run is installed, no front script stands, the object's step
// starts with its compiled script, no private handler could answer and the handler binds the
// parameters as plain values. Else null. From the call site's memory (of this name alone).
ZtHandler* ZtHandlerCallDirectHandler(ZtHandlerCallCache& x_cache, ZtObject* object, ZtHandlerType type,
                                      ZtNameRef name, ZtParameter* parameters);
