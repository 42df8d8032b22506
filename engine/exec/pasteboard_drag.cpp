// The Pasteboard module's drag settings and queries (the drag action, image and allowed actions,
// the objects a drag started from and is over, as long ids for the "dragSource" and
// "dragDestination" functions and as references for chunks naming them, and the chunk of a drop),
// and the paste statement.

#include "engine/core/globals.h"
#include "engine/exec/interface/object_references.h"
#include "engine/exec/pasteboard.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/object.h"
#include "engine/script/exec_context.h"
#include "engine/text/field.h"

namespace {

// A chunk naming the source or destination of a drag when there is none.
constexpr uint32_t kErrorNoSuchObject = 92;

// The drag actions: none, and the copy that accepting a drop asks for.
constexpr int32_t kDragActionNone = 0;
constexpr int32_t kDragActionCopy = 2;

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

void ZtPasteboardGetAcceptDrop(ZtExecContext&, bool& r_value)
{
    r_value = g_dragAction != kDragActionNone;
}

void ZtPasteboardSetAcceptDrop(ZtExecContext&, bool value)
{
    g_dragAction = value ? kDragActionCopy : kDragActionNone;
}

void ZtPasteboardGetDragAction(ZtExecContext&, int32_t& r_value)
{
    r_value = int32_t(g_dragAction);
}

void ZtPasteboardSetDragAction(ZtExecContext&, int32_t value)
{
    g_dragAction = uint32_t(value);
}

void ZtPasteboardGetDragImage(ZtExecContext&, uint32_t& r_value)
{
    r_value = g_dragImageId;
}

void ZtPasteboardSetDragImage(ZtExecContext&, uint32_t value)
{
    g_dragImageId = value;
}

void ZtPasteboardGetDragImageOffset(ZtExecContext&, ZtPoint*& x_value)
{
    if (g_dragImageId == 0)
        x_value = nullptr;
    else
        *x_value = g_dragImageOffset;
}

void ZtPasteboardSetDragImageOffset(ZtExecContext&, const ZtPoint* value)
{
    g_dragImageOffset = value != nullptr ? *value : ZtPoint{0, 0};
}

void ZtPasteboardGetAllowableDragActions(ZtExecContext&, uint32_t& r_value)
{
    r_value = g_allowedDragActions;
}

void ZtPasteboardSetAllowableDragActions(ZtExecContext&, uint32_t value)
{
    g_allowedDragActions = value;
}

void ZtPasteboardEvalDropChunk(ZtExecContext& context, ZtStringRef& r_result)
{
    r_result = nullptr;
    if (g_dropField == nullptr) {
        r_result = ZtRetain(kZtEmptyString);
        return;
    }
    if (!g_dropField->GetCharChunk(g_dropCharacter, g_dropCharacter, r_result, false)) {
        r_result = nullptr;
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        context.SetStatus(kZtExecStatusError);
    }
}
