// The Pasteboard module's drag queries (the objects a drag started from and is over, as long ids
// for the "dragSource" and "dragDestination" functions and as references for chunks naming them),
// and the paste statement.

#include "engine/core/globals.h"
#include "engine/exec/interface/object_references.h"
#include "engine/exec/pasteboard.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/object.h"
#include "engine/script/exec_context.h"

namespace {

// A chunk naming the source or destination of a drag when there is none.
constexpr uint32_t kErrorNoSuchObject = 92;

void GiveReference(ZtExecContext& context, ZtObject* object, ZtObjectRef& r_object)
{
    if (object == nullptr) {
        context.Throw(kErrorNoSuchObject);
        return;
    }
    r_object = ZtObjectRef{object, 0};
}

// The long id, or the empty string without an object.
void GiveLongId(ZtExecContext& context, ZtObject* object, ZtStringRef& r_result)
{
    r_result = nullptr;
    if (object == nullptr) {
        r_result = ZtRetain(kZtEmptyString);
        return;
    }
    if (!object->GetLongId(r_result)) {
        r_result = nullptr;
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        context.SetStatus(kZtExecStatusError);
    }
}

} // namespace

void ZtPasteboardEvalDragSourceAsObject(ZtExecContext& context, ZtObjectRef& r_object)
{
    GiveReference(context, g_dragSource, r_object);
}

void ZtPasteboardEvalDragDestinationAsObject(ZtExecContext& context, ZtObjectRef& r_object)
{
    GiveReference(context, g_dragDestination, r_object);
}

void ZtPasteboardEvalDragSource(ZtExecContext& context, ZtStringRef& r_result)
{
    GiveLongId(context, g_dragSource, r_result);
}

void ZtPasteboardEvalDragDestination(ZtExecContext& context, ZtStringRef& r_result)
{
    GiveLongId(context, g_dragDestination, r_result);
}

void ZtPasteboardExecPaste(ZtExecContext& context)
{
    ZtObject* pasted = nullptr;
    if (g_dispatcher == nullptr || !g_dispatcher->Paste(pasted, true)) {
        context.SetTheResultToCString("can't paste (empty clipboard or locked destination)");
        return;
    }
    if (pasted == nullptr) return;
    ZtStringRef id = nullptr;
    GiveLongId(context, pasted, id);
    if (id == nullptr) return;
    context.SetItToValue(id);
    ZtValueRelease(id);
}
