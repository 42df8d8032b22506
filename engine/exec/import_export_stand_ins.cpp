// Least forms of the import and export operations, for as long as the code that answers them
// (image, clip, EPS and widget creation on cards, snapshots of the screen and of objects) is not
// part of this build: each does nothing. Each is a weak definition so that the module's own
// definition (or a test's recording double) replaces it; delete each one as its owner lands.

#include "engine/exec/interface/import_export.h"
#include "foundation/include/zt_foundation.h"

// Gives each import and export operation a definition that links and returns at once, without
// reading its arguments or touching the context. The forms that write to a file and the imports
// have empty bodies. The forms that return data set their result to the shared empty data value,
// retained once for the caller. The macro marks every definition weak, so a normal definition of
// the same function wins at link time without a duplicate symbol error.
#define ZT_STAND_IN __attribute__((weak))

// The parameter list must match the declaration in import_export.h. A different list would define
// another overload and leave the declared function without this body.
ZT_STAND_IN void ZtInterfaceExecImportSnapshotOfScreen(ZtExecContext&, const ZtRectangle*, const ZtPoint*) {}
ZT_STAND_IN void ZtInterfaceExecImportSnapshotOfStack(ZtExecContext&, ZtStringRef, ZtStringRef,
                                                      const ZtRectangle*, const ZtPoint*)
{}
ZT_STAND_IN void ZtInterfaceExecImportSnapshotOfObject(ZtExecContext&, ZtObject*, const ZtRectangle*, bool,
                                                       const ZtPoint*)
{}
// The context's status stays as the caller left it, so no error is raised.
ZT_STAND_IN void ZtInterfaceExecImportVideoClip(ZtExecContext&, ZtStringRef) {}
ZT_STAND_IN void ZtInterfaceExecImportImage(ZtExecContext&, ZtStringRef, ZtStringRef, ZtObject*) {}

// There is no result to hand back, so an empty body is enough; neither string is used and no file
// is written.
ZT_STAND_IN void ZtInterfaceExecExportSnapshotOfScreenToFile(ZtExecContext&, const ZtRectangle*,
                                                             const ZtPoint*, uint32_t,
                                                             const ZtPaletteSettings*, const ZtImageMetadata&,
                                                             ZtStringRef, ZtStringRef)
{}
ZT_STAND_IN void ZtInterfaceExecExportSnapshotOfScreen(ZtExecContext&, const ZtRectangle*, const ZtPoint*,
                                                       uint32_t, const ZtPaletteSettings*,
                                                       const ZtImageMetadata&, ZtDataRef& r_data)
{
    // The retain gives the caller a reference of its own. Without it, the caller's release would
    // take away a count that belongs to the shared constant.
    r_data = ZtRetain(kZtEmptyData);
}
ZT_STAND_IN void ZtInterfaceExecExportSnapshotOfStackToFile(ZtExecContext&, ZtStringRef, ZtStringRef,
                                                            const ZtRectangle*, const ZtPoint*, uint32_t,
                                                            const ZtPaletteSettings*, const ZtImageMetadata&,
                                                            ZtStringRef, ZtStringRef)
{}
ZT_STAND_IN void ZtInterfaceExecExportSnapshotOfStack(ZtExecContext&, ZtStringRef, ZtStringRef,
                                                      const ZtRectangle*, const ZtPoint*, uint32_t,
                                                      const ZtPaletteSettings*, const ZtImageMetadata&,
                                                      ZtDataRef& r_data)
{
    // Whatever the reference held before is overwritten without a release, so it should come in
    // holding nothing.
    r_data = ZtRetain(kZtEmptyData);
}
ZT_STAND_IN void ZtInterfaceExecExportSnapshotOfObjectToFile(ZtExecContext&, ZtObject*, const ZtRectangle*,
                                                             bool, const ZtPoint*, uint32_t,
                                                             const ZtPaletteSettings*, const ZtImageMetadata&,
                                                             ZtStringRef, ZtStringRef)
{}
ZT_STAND_IN void ZtInterfaceExecExportSnapshotOfObject(ZtExecContext&, ZtObject*, const ZtRectangle*, bool,
                                                       const ZtPoint*, uint32_t, const ZtPaletteSettings*,
                                                       const ZtImageMetadata&, ZtDataRef& r_data)
{
    // Set whatever the arguments are; the object is not looked at, so a null one gives the same
    // result.
    r_data = ZtRetain(kZtEmptyData);
}
ZT_STAND_IN void ZtInterfaceExecExportImageToFile(ZtExecContext&, ZtObject*, uint32_t,
                                                  const ZtPaletteSettings*, const ZtImageMetadata&,
                                                  ZtStringRef, ZtStringRef)
{}
ZT_STAND_IN void ZtInterfaceExecExportImage(ZtExecContext&, ZtObject*, uint32_t, const ZtPaletteSettings*,
                                            const ZtImageMetadata&, ZtDataRef& r_data)
{
    // The caller receives a real data value of length zero, not a null reference.
    r_data = ZtRetain(kZtEmptyData);
}

