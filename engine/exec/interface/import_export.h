// The exec operations of the import and export commands: files, snapshots and arrays brought into
// objects, and images, snapshots and objects written out as files, data or arrays; and the palette
// settings the export command builds from its palette clause.
#pragma once

#include <cstdint>

#include "engine/core/geometry_types.h"
#include "engine/core/screen.h"
#include "engine/graphics/codecs/image_export.h"
#include "engine/graphics/codecs/palette.h"

class ZtExecContext;
class ZtObject;

// ---- Import.

void ZtInterfaceExecImportSnapshotOfScreen(ZtExecContext& context, const ZtRectangle* rectangle,
                                           const ZtPoint* size);
void ZtInterfaceExecImportSnapshotOfStack(ZtExecContext& context, ZtStringRef stack, ZtStringRef display,
                                          const ZtRectangle* rectangle, const ZtPoint* size);
void ZtInterfaceExecImportSnapshotOfObject(ZtExecContext& context, ZtObject* object,
                                           const ZtRectangle* rectangle, bool effects, const ZtPoint* size);
// A widget made from the array's "$kind" and "$state" in the target group or card (none: the current
// card); its long id goes into "it". Errors: 134 the stack cannot be modified, 873 a kind that is not
// a string or a state that is not an array.
void ZtInterfaceExecImportObjectFromArray(ZtExecContext& context, ZtArrayRef array, ZtObject* target);
void ZtInterfaceExecImportAudioClip(ZtExecContext& context, ZtStringRef file);
void ZtInterfaceExecImportVideoClip(ZtExecContext& context, ZtStringRef file);
// A new image from the file (and the mask, when given) in the target group or card, or on the
// current card.
void ZtInterfaceExecImportImage(ZtExecContext& context, ZtStringRef file, ZtStringRef mask, ZtObject* target);
void ZtLegacyExecImportEps(ZtExecContext& context, ZtStringRef file);
void ZtLegacyExecImportHypercardStack(ZtExecContext& context, ZtStringRef file);

// ---- Export. `palette` is null for none; `mask` may be null.

// A widget's "$kind" and "$state"; the empty array for any other object. The caller releases it.
// A widget whose parts cannot be read leaves the status at 0.
void ZtInterfaceEvalObjectAsArray(ZtExecContext& context, ZtObject* object, ZtArrayRef& r_array);
void ZtInterfaceExecExportSnapshotOfScreenToFile(ZtExecContext& context, const ZtRectangle* rectangle,
                                                 const ZtPoint* size, uint32_t format,
                                                 const ZtImagePaletteSettings* palette,
                                                 const ZtImageMetadata& metadata, ZtStringRef file,
                                                 ZtStringRef mask);
void ZtInterfaceExecExportSnapshotOfScreen(ZtExecContext& context, const ZtRectangle* rectangle,
                                           const ZtPoint* size, uint32_t format,
                                           const ZtImagePaletteSettings* palette, const ZtImageMetadata& metadata,
                                           ZtDataRef& r_data);
void ZtInterfaceExecExportSnapshotOfStackToFile(ZtExecContext& context, ZtStringRef stack,
                                                ZtStringRef display, const ZtRectangle* rectangle,
                                                const ZtPoint* size, uint32_t format,
                                                const ZtImagePaletteSettings* palette,
                                                const ZtImageMetadata& metadata, ZtStringRef file,
                                                ZtStringRef mask);
void ZtInterfaceExecExportSnapshotOfStack(ZtExecContext& context, ZtStringRef stack, ZtStringRef display,
                                          const ZtRectangle* rectangle, const ZtPoint* size, uint32_t format,
                                          const ZtImagePaletteSettings* palette, const ZtImageMetadata& metadata,
                                          ZtDataRef& r_data);
void ZtInterfaceExecExportSnapshotOfObjectToFile(ZtExecContext& context, ZtObject* object,
                                                 const ZtRectangle* rectangle, bool effects,
                                                 const ZtPoint* size, uint32_t format,
                                                 const ZtImagePaletteSettings* palette,
                                                 const ZtImageMetadata& metadata, ZtStringRef file,
                                                 ZtStringRef mask);
void ZtInterfaceExecExportSnapshotOfObject(ZtExecContext& context, ZtObject* object,
                                           const ZtRectangle* rectangle, bool effects, const ZtPoint* size,
                                           uint32_t format, const ZtImagePaletteSettings* palette,
                                           const ZtImageMetadata& metadata, ZtDataRef& r_data);
// `image` is null for the default export image.
void ZtInterfaceExecExportImageToFile(ZtExecContext& context, ZtObject* image, uint32_t format,
                                      const ZtImagePaletteSettings* palette, const ZtImageMetadata& metadata,
                                      ZtStringRef file, ZtStringRef mask);
void ZtInterfaceExecExportImage(ZtExecContext& context, ZtObject* image, uint32_t format,
                                const ZtImagePaletteSettings* palette, const ZtImageMetadata& metadata,
                                ZtDataRef& r_data);

// ---- The steps the import and export commands share.

// A snapshot of the screen area (none: the user chooses, or the whole screen) or of the window, as
// a new bitmap for the caller (ZtImageBitmapDestroy); null when the screen gives none. The
// rectangle receives the captured area.
struct ZtImageBitmap;
ZtImageBitmap* ZtInterfaceSnapshotScreen(ZtRectangle* x_rectangle, ZtWindowRef window, const ZtPoint* size);
// A new audio (or video) clip of the default stack read from the file. Errors: 679 file access,
// 264 the default stack cannot be modified, 262 the file cannot be opened, 263 it is no clip.
void ZtInterfaceImportClipFromFile(ZtExecContext& context, ZtStringRef file, bool video);
// Writes the bitmap in the format to the file (and its mask to the mask file), each replaced only
// once its bytes are complete. Errors: 679, 189 an output cannot be written, 190 the export failed
// (the files are left as they were).
bool ZtInterfaceExportBitmapToFile(ZtExecContext& context, const ZtImageBitmap* bitmap, uint32_t format,
                                   const ZtImagePaletteSettings* palette, bool dither, const ZtImageMetadata& metadata,
                                   ZtStringRef file, ZtStringRef mask);
// The same as new data (empty for a bitmap without width or height); error 190.
bool ZtInterfaceExportBitmapToData(ZtExecContext& context, const ZtImageBitmap* bitmap, uint32_t format,
                                   const ZtImagePaletteSettings* palette, bool dither, const ZtImageMetadata& metadata,
                                   ZtDataRef& r_data);
// What "export image" without an image exports: the first selected object, else the last image of
// the default stack's current card; null when there is neither.
ZtObject* ZtInterfaceGetDefaultExportImage();

// ---- Palette settings of the export command.

// The web-safe palette: the 216 colours.
void ZtInterfaceEvalWebSafeImagePaletteSettings(ZtExecContext& context, ZtImagePaletteSettings& r_palette);
// An optimal palette of `count` colours (null: 256); any count outside 1 to 256 throws 706.
void ZtInterfaceEvalOptimalImagePaletteSettings(ZtExecContext& context, const uint32_t* count,
                                                ZtImagePaletteSettings& r_palette);
// The palette's own copy of the colours; no colours throws 705.
void ZtInterfaceEvalCustomImagePaletteSettings(ZtExecContext& context, const ZtColor* colours, uint32_t count,
                                               ZtImagePaletteSettings& r_palette);
// Frees the colours of a custom palette.
void ZtExportPaletteFree(ZtExecContext& context, ZtImagePaletteSettings& x_palette);
