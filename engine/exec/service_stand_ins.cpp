// Least forms of the Interface, Engine and Pasteboard services that object
// chunks call, for as long as the objects and modules that answer them (stacks, cards, controls,
// fields and the screens) are not part of this build.
// Lookups find nothing and throw their not-found error, containers hold no text, and putting into an
// object fails. Each is a weak definition so that the module's own definition (or a test's object
// tree) replaces it; delete each one as its owner lands.

#include "engine/exec/interface/object_references.h"
#include "engine/exec/interface/screen_queries.h"
#include "engine/script/exec_context.h"

#define ZT_STAND_IN __attribute__((weak))

namespace {

// The error a lookup of this kind throws when it finds nothing.
void NotFound(ZtExecContext& context, uint32_t code)
{
    context.Throw(code);
}

} // namespace

ZT_STAND_IN void ZtInterfaceEvalTextOfContainer(ZtExecContext&, ZtObjectRef, ZtValueRef& r_text)
{
    r_text = ZtRetain(ZtValueRef(kZtEmptyString));
}

ZT_STAND_IN void ZtInterfaceExecPutIntoField(ZtExecContext& context, ZtStringRef, uint32_t, ZtObjectRef,
                                             uint32_t, uint32_t)
{
    context.SetStatus(kZtExecStatusError);
}

ZT_STAND_IN void ZtInterfaceExecPutIntoObject(ZtExecContext& context, ZtStringRef, uint32_t, ZtObjectRef)
{
    context.SetStatus(kZtExecStatusError);
}

ZT_STAND_IN void ZtEngineEvalTargetAsObject(ZtExecContext& context, ZtObjectRef&)
{
    NotFound(context, 92);
}

ZT_STAND_IN void ZtEngineEvalTemplateAsObject(ZtExecContext& context, uint32_t, ZtObjectRef&)
{
    NotFound(context, 92);
}

ZT_STAND_IN void ZtEngineEvalMenuObjectAsObject(ZtExecContext& context, ZtObjectRef&)
{
    NotFound(context, 92);
}

ZT_STAND_IN void ZtEngineEvalOwnerAsObject(ZtExecContext& context, ZtObjectRef, ZtObjectRef&)
{
    NotFound(context, 92);
}

ZT_STAND_IN void ZtEngineEvalOwner(ZtExecContext&, ZtObjectRef, ZtValueRef& r_value)
{
    r_value = ZtRetain(ZtValueRef(kZtEmptyString));
}

ZT_STAND_IN void ZtInterfaceEvalClickCharChunk(ZtExecContext&, ZtStringRef& r_string)
{
    r_string = ZtRetain(kZtEmptyString);
}

ZT_STAND_IN void ZtInterfaceEvalClickChunk(ZtExecContext&, ZtStringRef& r_string)
{
    r_string = ZtRetain(kZtEmptyString);
}

ZT_STAND_IN void ZtInterfaceEvalClickLine(ZtExecContext&, ZtStringRef& r_string)
{
    r_string = ZtRetain(kZtEmptyString);
}

ZT_STAND_IN void ZtInterfaceEvalClickText(ZtExecContext&, ZtStringRef& r_string)
{
    r_string = ZtRetain(kZtEmptyString);
}

ZT_STAND_IN void ZtInterfaceEvalFoundChunk(ZtExecContext&, ZtStringRef& r_string)
{
    r_string = ZtRetain(kZtEmptyString);
}

ZT_STAND_IN void ZtInterfaceEvalFoundLine(ZtExecContext&, ZtStringRef& r_string)
{
    r_string = ZtRetain(kZtEmptyString);
}

ZT_STAND_IN void ZtInterfaceEvalFoundText(ZtExecContext&, ZtStringRef& r_string)
{
    r_string = ZtRetain(kZtEmptyString);
}

ZT_STAND_IN void ZtInterfaceEvalMouseCharChunk(ZtExecContext&, ZtStringRef& r_string)
{
    r_string = ZtRetain(kZtEmptyString);
}

ZT_STAND_IN void ZtInterfaceEvalMouseChunk(ZtExecContext&, ZtStringRef& r_string)
{
    r_string = ZtRetain(kZtEmptyString);
}

ZT_STAND_IN void ZtInterfaceEvalMouseLine(ZtExecContext&, ZtStringRef& r_string)
{
    r_string = ZtRetain(kZtEmptyString);
}

ZT_STAND_IN void ZtInterfaceEvalMouseText(ZtExecContext&, ZtStringRef& r_string)
{
    r_string = ZtRetain(kZtEmptyString);
}

ZT_STAND_IN void ZtInterfaceEvalSelectedChunk(ZtExecContext&, ZtStringRef& r_string)
{
    r_string = ZtRetain(kZtEmptyString);
}

ZT_STAND_IN void ZtInterfaceEvalSelectedLine(ZtExecContext&, ZtStringRef& r_string)
{
    r_string = ZtRetain(kZtEmptyString);
}

ZT_STAND_IN void ZtInterfaceEvalSelectedText(ZtExecContext&, ZtStringRef& r_string)
{
    r_string = ZtRetain(kZtEmptyString);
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

// Screens belong to the Interface module.
ZT_STAND_IN void ZtInterfaceEvalScreenRect(ZtExecContext& context, bool, bool, ZtRectangle& r_rectangle)
{
    r_rectangle = ZtRectangle{0, 0, 0, 0};
    context.SetStatus(kZtExecStatusError);
}

ZT_STAND_IN void ZtInterfaceEvalScreenRects(ZtExecContext& context, bool, bool, ZtStringRef& r_list)
{
    r_list = nullptr;
    context.SetStatus(kZtExecStatusError);
}
