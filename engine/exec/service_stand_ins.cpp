// Least forms of the Interface and Pasteboard services that object
// chunks call, for as long as the objects and modules that answer them (stacks, cards, controls,
// fields and the screens) are not part of this build.
// Lookups find nothing and throw their not-found error, containers hold no text, and putting into an
// object fails. Each is a weak definition so that the module's own definition (or a test's object
// tree) replaces it; delete each one as its owner lands.

#include "engine/exec/interface/object_references.h"
#include "engine/script/exec_context.h"

#define ZT_STAND_IN __attribute__((weak))

namespace {

// The error a lookup of this kind throws when it finds nothing.
void NotFound(ZtExecContext& context, uint32_t code)
{
    context.Throw(code);
}

} // namespace

ZT_STAND_IN void ZtInterfaceExecPutIntoField(ZtExecContext& context, ZtStringRef, uint32_t, ZtObjectRef,
                                             uint32_t, uint32_t)
{
    context.SetStatus(kZtExecStatusError);
}

ZT_STAND_IN void ZtInterfaceExecPutIntoObject(ZtExecContext& context, ZtStringRef, uint32_t, ZtObjectRef)
{
    context.SetStatus(kZtExecStatusError);
}

ZT_STAND_IN void ZtPasteboardEvalDragSourceAsObject(ZtExecContext& context, ZtObjectRef&)
{
    NotFound(context, 92);
}

ZT_STAND_IN void ZtPasteboardEvalDragDestinationAsObject(ZtExecContext& context, ZtObjectRef&)
{
    NotFound(context, 92);
}

ZT_STAND_IN void ZtInterfaceCountObjects(ZtExecContext& context, ZtObjectRef, uint32_t, uint32_t, bool,
                                         uint32_t& r_count)
{
    r_count = 0;
    context.SetStatus(kZtExecStatusError);
}
