// Least forms of the Interface, Pasteboard and Files services that object
// chunks call, for as long as the objects and modules that answer them (stacks, cards, controls,
// fields, the folder listing and the screens) are not part of this build.
// Lookups find nothing and throw their not-found error, containers hold no text, and putting into an
// object fails. Each is a weak definition so that the module's own definition (or a test's object
// tree) replaces it; delete each one as its owner lands.

#include "engine/exec/files/folder_listing.h"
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

// Listings and screens belong to the Files and Interface modules.
ZT_STAND_IN void ZtFilesEvalFiles(ZtExecContext& context, ZtStringRef& r_list)
{
    r_list = nullptr;
    context.SetStatus(kZtExecStatusError);
}

ZT_STAND_IN void ZtFilesEvalDetailedFiles(ZtExecContext& context, ZtStringRef& r_list)
{
    ZtFilesEvalFiles(context, r_list);
}

ZT_STAND_IN void ZtFilesEvalFolders(ZtExecContext& context, ZtStringRef& r_list)
{
    ZtFilesEvalFiles(context, r_list);
}

ZT_STAND_IN void ZtFilesEvalDetailedFolders(ZtExecContext& context, ZtStringRef& r_list)
{
    ZtFilesEvalFiles(context, r_list);
}
