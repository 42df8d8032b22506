// The exec operations of the import and export commands: files, snapshots and arrays brought into
// the default stack as images and clips, images and snapshots written out as files or data; and
// the palette settings the export command builds from its palette clause.

#include "engine/exec/interface/import_export.h"

#include <algorithm>
#include <new>

#include "engine/controls/audio_clip.h"
#include "engine/controls/image.h"
#include "engine/controls/video_clip.h"
#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/core/screen.h"
#include "engine/graphics/image/image_bitmap.h"
#include "engine/objects/card.h"
#include "engine/objects/selection.h"
#include "engine/objects/stack.h"
#include "engine/platform/windows/windows_screen.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "engine/system/file_handle.h"
#include "engine/system/system.h"
#include "engine/system/system_interface.h"

namespace {

// Three kinds of number share this enum: the kError codes go to Throw, kPlacementImported is the
// position argument of AttachToParent, and kChunkTypeImage is compared with GetType and used to
// count a card's images.
enum : uint32_t
{
    kErrorCantOpenOutput = 189,
    kErrorExportFailed = 190,
    kErrorNoExportSource = 191,
    kErrorNotAnImage = 192,
    kErrorBadWindowId = 261,
    kErrorCantOpenInput = 262,
    kErrorImportFailed = 263,
    kErrorCantModify = 264,
    kErrorNoObjectSnapshotForExport = 635,
    kErrorNoObjectSnapshotForImport = 636,
    kPlacementImported = 3,
    kChunkTypeImage = 53,
};

// Set on an image made by import before it reads its file: its first frame is decoded at once.
constexpr uint32_t kImportedImageFlags = kZtImageFlagPreload;

// Throws when it refuses, so callers just return on false. A missing default stack passes the
// check, which is why ImportClip tests g_defaultStack again before it appends a clip.
bool DefaultStackIsModifiable(ZtExecContext& context)
{
    if (g_defaultStack != nullptr && (g_defaultStack->GetFlags() & kZtStackFlagCantModify) != 0) {
        context.Throw(kErrorCantModify);
        return false;
    }
    return true;
}

// The stack whose cursor shows the engine busy: the running object's, else the default stack.
ZtStack* BusyStack(ZtExecContext& context)
{
    ZtObject* object = context.GetObject();
    ZtStack* stack = object != nullptr ? object->GetStack() : nullptr;
    return stack != nullptr ? stack : g_defaultStack;
}

// A window id written as an unsigned decimal integer, wrapped as the screen's window.
bool ParseWindowId(ZtStringRef text, ZtWindowRef& r_window)
{
    uint32_t length = ZtStringGetLength(text);
    // Nineteen digits give at most 9999999999999999999, which is below the 64 bit limit of
    // 18446744073709551615, so the sum in the loop cannot overflow and needs no check at each
    // step.
    if (length == 0 || length > 19) return false;
    uint64_t id = 0;
    for (uint32_t i = 0; i < length; i++) {
        ZtCodepoint c = ZtStringGetCharAtIndex(text, i);
        // Signs, spaces and hex prefixes all fail here, so the text has to be digits from end to
        // end. "4660" builds up as 4, 46, 466, 4660.
        if (c < '0' || c > '9') return false;
        id = id * 10 + uint64_t(c - '0');
    }
    // The result is cleared before the screen is asked, so a run without a screen returns false
    // with a null window. An earlier return leaves r_window as the caller set it.
    r_window = nullptr;
    return g_screen != nullptr && g_screen->WrapWindowId(uintptr_t(id), r_window);
}

// Whether a dither flag word lets the export dither.
bool DitherOf(const ZtObject* image)
{
    // The flag is stored in the negative, so a clear bit means dither, and so does having no image
    // at all. Snapshot exports pass the template image here, image exports the image being
    // written.
    return image == nullptr || (image->GetFlags() & kZtImageFlagDontDither) == 0;
}

// A new image on the card (or in the container) cloned from the template, holding `bitmap`.
void AttachSnapshotImage(ZtExecContext& context, ZtImageBitmap* bitmap)
{
    ZtImageBitmapCheckTransparency(bitmap);
    if (g_templateImage == nullptr) return;
    ZtControl* copy = g_templateImage->Clone(false, nullptr, 0);
    auto* image = static_cast<ZtImage*>(copy);
    // A failed clone and a refused bitmap share this exit; deleting a null image does nothing.
    // Failure is reported through the status, not through an error code.
    if (image == nullptr || !image->SetBitmap(bitmap, 1.0)) {
        delete image;
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // The clone arrives with the template's rectangle. Only its size is replaced by the bitmap's,
    // so the position set on the template is kept.
    ZtRectangle rect = image->GetRect();
    rect.width = uint16_t(bitmap->width);
    rect.height = uint16_t(bitmap->height);
    image->SetRect(rect);
    image->SetOwner(g_defaultStack);
    image->AttachToParent(kPlacementImported, false);
}

// Stands for "no rectangle given" where a rectangle must be passed by value or reference: zero
// size at the lowest 16 bit coordinates. Callers put it in a local copy when their rectangle
// pointer is null.
constexpr ZtRectangle kNoRectangle = {-32768, -32768, 0, 0};

// The object's picture for import and export: straight alpha, its transparency measured; null when
// there is none.
ZtImageBitmap* ObjectSnapshot(ZtObject* object, const ZtRectangle* rectangle, bool effects, const ZtPoint* size)
{
    if (object == nullptr) return nullptr;
    ZtObjectSize t_size = {0, 0};
    // Negative sizes are clamped to zero before the unsigned conversion: -5 by 40 becomes 0 by 40,
    // where a bare cast would turn -5 into 4294967291.
    if (size != nullptr) t_size = ZtObjectSize{uint32_t(std::max<int32_t>(size->x, 0)), uint32_t(std::max<int32_t>(size->y, 0))};
    ZtImageBitmap* bitmap = object->Snapshot(rectangle, size != nullptr ? &t_size : nullptr, 1.0f, effects);
    if (bitmap == nullptr) return nullptr;
    // The conversion works in place, so it must run once only on a bitmap; a second pass would
    // divide the colours by their alpha again.
    ZtImageBitmapUnpremultiply(bitmap);
    ZtImageBitmapCheckTransparency(bitmap);
    return bitmap;
}

// Split from ZtInterfaceImportClipFromFile so that each early return here still passes through the
// caller's end of the busy cursor.
void ImportClip(ZtExecContext& context, ZtStringRef file, bool video)
{
    if (!context.EnsureDiskAccessIsAllowed() || !DefaultStackIsModifiable(context)) return;
    ZtSystemFileHandle* handle = file != nullptr ? ZtSystemOpenFile(file, kZtFileOpenRead, false, false, 0) : nullptr;
    if (handle == nullptr) {
        context.Throw(kErrorCantOpenInput);
        return;
    }
    bool ok = false;
    if (video) {
        auto* clip = new (std::nothrow) ZtVideoClip;
        // The default stack is tested before the file is read, since a clip with nowhere to go
        // would be wasted work. On success the stack takes the clip over; otherwise it is still
        // owned here and deleted, which is harmless if the allocation gave null.
        ok = clip != nullptr && g_defaultStack != nullptr && clip->Import(file, handle);
        if (ok)
            g_defaultStack->AppendVideoClip(clip);
        else
            delete clip;
    } else {
        auto* clip = new (std::nothrow) ZtAudioClip;
        ok = clip != nullptr && g_defaultStack != nullptr && clip->Import(file, handle);
        if (ok)
            g_defaultStack->AppendAudioClip(clip);
        else
            delete clip;
    }
    // Both outcomes meet here, so the handle is closed once, before any error is thrown.
    ZtFileClose(handle);
    if (!ok) context.Throw(kErrorImportFailed);
}

// Opens a file to import from: the file-access and modifiable checks, then the file; null after
// the error is thrown.
ZtSystemFileHandle* OpenInput(ZtExecContext& context, ZtStringRef file)
{
    // Both checks come before the file is touched, and a refused disk access skips the stack
    // check. A null name takes the same path as a file that cannot be opened.
    if (!context.EnsureDiskAccessIsAllowed() || !DefaultStackIsModifiable(context)) return nullptr;
    ZtSystemFileHandle* handle = file != nullptr ? ZtSystemOpenFile(file, kZtFileOpenRead, false, false, 0) : nullptr;
    if (handle == nullptr) context.Throw(kErrorCantOpenInput);
    return handle;
}

// Both files are opened before any object is made, so a missing mask fails without leaving a
// half-built image. From there on success and failure run to the same closing lines.
void ImportImage(ZtExecContext& context, ZtStringRef file, ZtStringRef mask, ZtObject* target)
{
    ZtSystemFileHandle* handle = OpenInput(context, file);
    if (handle == nullptr) return;
    ZtSystemFileHandle* mask_handle = nullptr;
    if (mask != nullptr) {
        mask_handle = OpenInput(context, mask);
        if (mask_handle == nullptr) {
            // The mask's error has been thrown by OpenInput already; only the image file opened
            // before it is left to close.
            ZtFileClose(handle);
            return;
        }
    }
    // Stays null when there is no template or the clone fails; ok is then still false at the end,
    // and the import error is thrown.
    ZtImage* image = nullptr;
    if (g_templateImage != nullptr) {
        // The template belongs to the container while it is copied, so that the copy lands there.
        g_templateImage->SetOwner(target);
        image = static_cast<ZtImage*>(g_templateImage->Clone(false, target, 0));
        // The template's owner is reset straight after the copy, so the template does not stay
        // tied to the container.
        g_templateImage->SetOwner(nullptr);
    }
    bool ok = false;
    if (image != nullptr) {
        // With a container the clone was given its parent above; without one the default stack
        // becomes the owner before the image is attached.
        if (target == nullptr) image->SetOwner(g_defaultStack);
        image->SetFlag(kImportedImageFlags, true);
        // The import returns zero for success, the reverse of the bool results used elsewhere
        // here. The image is attached only after its data was read, so a failed import never shows
        // on the card.
        ok = image->ImportFromStream(file, handle, mask_handle) == 0;
        if (ok)
            image->AttachToParent(kPlacementImported, false);
        else
            delete image;
    }
    ZtFileClose(handle);
    if (mask_handle != nullptr) ZtFileClose(mask_handle);
    if (!ok) context.Throw(kErrorImportFailed);
}

// A screen or window snapshot for export, after the checks; null after the error is thrown.
ZtImageBitmap* ScreenSnapshotForExport(ZtExecContext& context, ZtStringRef window_id, const ZtRectangle* rectangle,
                                       const ZtPoint* size)
{
    // A null window id means the whole screen, and the window then stays null. Text that is not a
    // valid id is refused before the privacy check is made.
    ZtWindowRef window = nullptr;
    if (window_id != nullptr && !ParseWindowId(window_id, window)) {
        context.Throw(kErrorNoExportSource);
        return nullptr;
    }
    if (!context.EnsurePrivacyIsAllowed()) return nullptr;
    // A local copy is needed because ZtInterfaceSnapshotScreen may write back the area it took,
    // and the caller's rectangle is const.
    ZtRectangle area = rectangle != nullptr ? *rectangle : kNoRectangle;
    ZtImageBitmap* bitmap = ZtInterfaceSnapshotScreen(&area, window, size);
    if (bitmap == nullptr) context.Throw(kErrorNoExportSource);
    return bitmap;
}

// The image to export: the one given, else the default export image, which must be open; it must be
// an image.
ZtImage* ExportSource(ZtExecContext& context, ZtObject* image)
{
    ZtObject* source = image;
    if (source == nullptr) {
        // The default export image must be showing.
        source = ZtInterfaceGetDefaultExportImage();
        // Only the default choice has to be open; an image named by the caller is taken even when
        // it is closed.
        if (source == nullptr || source->GetOpenCount() == 0) {
            context.Throw(kErrorNoExportSource);
            return nullptr;
        }
    }
    // This guards the static_cast below on both routes: the caller may name any object, and the
    // default may be a selected object of another type.
    if (source->GetType() != kChunkTypeImage) {
        context.Throw(kErrorNotAnImage);
        return nullptr;
    }
    return static_cast<ZtImage*>(source);
}

// Each success must be matched by UnlockBitmap on the same image. On failure the error is thrown
// here, so callers only have to return.
bool LockFrame(ZtExecContext& context, ZtImage* image, ZtImageBitmap*& r_bitmap)
{
    if (image->LockBitmap(r_bitmap)) return true;
    context.Throw(kErrorExportFailed);
    return false;
}

// The bytes of a memory stream; the stream is closed.
bool TakeStreamData(ZtMemoryFileHandle* stream, ZtDataRef& r_data)
{
    void* block = nullptr;
    size_t length = 0;
    // The data length is 32 bit, so larger buffers are refused instead of cut: 5368709120 bytes
    // would otherwise be stored as 1073741824.
    bool ok = stream->TakeBuffer(block, length) && length <= UINT32_MAX &&
              ZtDataCreateWithBytes(static_cast<const uint8_t*>(block), uint32_t(length), r_data);
    // TakeBuffer hands the block over and the data object is made from its bytes, so the block is
    // freed here whether or not that worked.
    ZtMemoryDeallocate(block);
    stream->Close();
    return ok;
}

// The bitmap written in the format into memory: the image and, when `r_mask` is given, its mask.
bool ExportToMemory(const ZtImageBitmap* bitmap, uint32_t format, const ZtImagePaletteSettings* palette,
                    bool dither, const ZtImageMetadata& metadata, ZtDataRef& r_image, ZtDataRef* r_mask)
{
    // Cleared first so that the failure path can release it at any point. *r_mask is not cleared
    // here, so a caller that passes r_mask must set it to null beforehand.
    r_image = nullptr;
    auto* stream = new (std::nothrow) ZtMemoryFileHandle;
    auto* mask_stream = r_mask != nullptr ? new (std::nothrow) ZtMemoryFileHandle : nullptr;
    // The encoder runs only when every stream it needs was allocated; a null mask_stream reaches
    // it only when no mask was asked for.
    bool ok = stream != nullptr && (r_mask == nullptr || mask_stream != nullptr) &&
              ZtImageExport(bitmap, format, palette, dither, &metadata, stream, mask_stream);
    // The streams are drained even after a failed export, because TakeStreamData is also what
    // closes them. That is why ok stands last: with ok first, a failure would skip the call and
    // leave the stream open.
    ok = (stream == nullptr || TakeStreamData(stream, r_image)) && ok;
    if (mask_stream != nullptr) ok = TakeStreamData(mask_stream, *r_mask) && ok;
    // The result is all or nothing: if the image was made but its mask failed, both are released
    // and set to null.
    if (!ok) {
        ZtValueRelease(r_image);
        r_image = nullptr;
        if (r_mask != nullptr) {
            ZtValueRelease(*r_mask);
            *r_mask = nullptr;
        }
    }
    return ok;
}

} // namespace

// ---- Snapshots.

ZtImageBitmap* ZtInterfaceSnapshotScreen(ZtRectangle* x_rectangle, ZtWindowRef window, const ZtPoint* size)
{
    if (g_screen == nullptr) return nullptr;
    // Works on a copy, so a null x_rectangle is allowed and the caller's value changes only where
    // it is written back below.
    ZtRectangle area = x_rectangle != nullptr ? *x_rectangle : kNoRectangle;
    // The Windows screen scales to the size asked for and tells the area it took.
    if (g_windowsScreen != nullptr && g_screen == g_windowsScreen) {
        ZtImageBitmap* bitmap = g_windowsScreen->Snapshot(area, window, size);
        if (x_rectangle != nullptr) *x_rectangle = area;
        return bitmap;
    }
    // Other screens are not given the size, and the caller's rectangle stays as it was.
    return reinterpret_cast<ZtImageBitmap*>(g_screen->Snapshot(area, window));
}

// ---- Import.

void ZtInterfaceExecImportSnapshotOfScreen(ZtExecContext& context, const ZtRectangle* rectangle,
                                           const ZtPoint* size)
{
    // Both checks come before the capture, so nothing is read from the screen when either refuses.
    if (!DefaultStackIsModifiable(context) || !context.EnsurePrivacyIsAllowed()) return;
    ZtRectangle area = rectangle != nullptr ? *rectangle : kNoRectangle;
    ZtImageBitmap* bitmap = ZtInterfaceSnapshotScreen(&area, nullptr, size);
    if (bitmap == nullptr) return;
    AttachSnapshotImage(context, bitmap);
    ZtImageBitmapDestroy(bitmap);
}

// The stack argument is the text of a window id, not a stack name, and the unnamed string is
// ignored. Bad text throws kErrorBadWindowId, where the matching exports throw
// kErrorNoExportSource.
void ZtInterfaceExecImportSnapshotOfStack(ZtExecContext& context, ZtStringRef stack, ZtStringRef,
                                          const ZtRectangle* rectangle, const ZtPoint* size)
{
    if (!DefaultStackIsModifiable(context)) return;
    ZtWindowRef window = nullptr;
    if (!ParseWindowId(stack, window)) {
        context.Throw(kErrorBadWindowId);
        return;
    }
    if (!context.EnsurePrivacyIsAllowed()) return;
    ZtRectangle area = rectangle != nullptr ? *rectangle : kNoRectangle;
    ZtImageBitmap* bitmap = ZtInterfaceSnapshotScreen(&area, window, size);
    if (bitmap == nullptr) return;
    AttachSnapshotImage(context, bitmap);
    ZtImageBitmapDestroy(bitmap);
}

void ZtInterfaceExecImportSnapshotOfObject(ZtExecContext& context, ZtObject* object,
                                           const ZtRectangle* rectangle, bool effects, const ZtPoint* size)
{
    if (!DefaultStackIsModifiable(context)) return;
    ZtImageBitmap* bitmap = ObjectSnapshot(object, rectangle, effects, size);
    // ObjectSnapshot gives null for a missing object as well as for a failed picture, and both end
    // in this error.
    if (bitmap == nullptr) {
        context.Throw(kErrorNoObjectSnapshotForImport);
        return;
    }
    AttachSnapshotImage(context, bitmap);
    ZtImageBitmapDestroy(bitmap);
}

void ZtInterfaceImportClipFromFile(ZtExecContext& context, ZtStringRef file, bool video)
{
    // The stack is looked up once and kept, so that the begin and end calls name the same stack
    // whatever the import changes in between.
    ZtStack* busy = BusyStack(context);
    ZtCursorBeginBusy(busy, false);
    ImportClip(context, file, video);
    ZtCursorEndBusy(busy, false);
}

void ZtInterfaceExecImportAudioClip(ZtExecContext& context, ZtStringRef file)
{
    ZtInterfaceImportClipFromFile(context, file, false);
}

void ZtInterfaceExecImportVideoClip(ZtExecContext& context, ZtStringRef file)
{
    ZtInterfaceImportClipFromFile(context, file, true);
}

void ZtInterfaceExecImportImage(ZtExecContext& context, ZtStringRef file, ZtStringRef mask, ZtObject* target)
{
    ZtStack* busy = BusyStack(context);
    ZtCursorBeginBusy(busy, false);
    // Errors are thrown inside ImportImage, which returns normally on failure, so the busy cursor
    // is ended in every case.
    ImportImage(context, file, mask, target);
    ZtCursorEndBusy(busy, false);
}

// ---- Export.

bool ZtInterfaceExportBitmapToFile(ZtExecContext& context, const ZtImageBitmap* bitmap, uint32_t format,
                                   const ZtImagePaletteSettings* palette, bool dither,
                                   const ZtImageMetadata& metadata, ZtStringRef file, ZtStringRef mask)
{
    // Asked before the encoding, so a refused export costs no work. The return value tells whether
    // everything was saved; on false the caller needs no error of its own.
    if (!context.EnsureDiskAccessIsAllowed()) return false;
    // The picture is made in memory and each file is replaced only once its bytes are complete: a
    // failed export leaves the files that were there as they were.
    ZtDataRef image = nullptr, mask_image = nullptr;
    // Passing null for the mask result is what tells ExportToMemory to make no mask stream.
    if (!ExportToMemory(bitmap, format, palette, dither, metadata, image,
                        mask != nullptr ? &mask_image : nullptr)) {
        context.Throw(kErrorExportFailed);
        return false;
    }
    // Saving reports in "the result"; an export reports through its errors alone.
    ZtValueRef result = nullptr;
    // An unset result variable is remembered as kept being false and is cleared again below. If it
    // held "done" before the export, it holds "done" afterwards, whatever the saves wrote into it.
    bool kept =
        g_resultVariable != nullptr && !g_resultVariable->IsUnset() && g_resultVariable->CopyValue(result);
    // The mask is saved first, and the image file is not touched if that save fails. Without a
    // mask name only the image is written.
    bool saved =
        (mask == nullptr || ZtSystemSaveBinaryFile(mask, mask_image)) && ZtSystemSaveBinaryFile(file, image);
    if (kept)
        g_resultVariable->SetValue(result);
    else if (g_resultVariable != nullptr)
        g_resultVariable->Clear();
    ZtValueRelease(result);
    ZtValueRelease(image);
    ZtValueRelease(mask_image);
    // Thrown last, after the result variable is restored and the data released, so both outcomes
    // share the same cleanup.
    if (!saved) context.Throw(kErrorCantOpenOutput);
    return saved;
}

bool ZtInterfaceExportBitmapToData(ZtExecContext& context, const ZtImageBitmap* bitmap, uint32_t format,
                                   const ZtImagePaletteSettings* palette, bool dither,
                                   const ZtImageMetadata& metadata, ZtDataRef& r_data)
{
    r_data = nullptr;
    // An empty picture counts as success and gives empty data without calling the encoder: 0 by 40
    // returns kZtEmptyData. It is retained because the caller releases r_data like any other
    // result.
    if (bitmap->width == 0 || bitmap->height == 0) {
        r_data = ZtRetain(kZtEmptyData);
        return true;
    }
    bool ok = ExportToMemory(bitmap, format, palette, dither, metadata, r_data, nullptr);
    if (!ok) context.Throw(kErrorExportFailed);
    return ok;
}

ZtObject* ZtInterfaceGetDefaultExportImage()
{
    // The first selected object wins whatever its type; ExportSource does the check that it is an
    // image.
    ZtObject* first = g_selection != nullptr ? g_selection->GetFirst() : nullptr;
    if (first != nullptr) return first;
    ZtCard* card = g_defaultStack != nullptr ? g_defaultStack->GetCard() : nullptr;
    if (card == nullptr) return nullptr;
    uint16_t count = 0;
    card->CountObjects(kChunkTypeImage, 0, nullptr, count);
    // The count doubles as the number of the last image: a card with three images gives the third.
    // A card with none gives null.
    return count != 0 ? card->GetNthObject(count, kChunkTypeImage, 0) : nullptr;
}

void ZtInterfaceExecExportSnapshotOfScreenToFile(ZtExecContext& context, const ZtRectangle* rectangle,
                                                 const ZtPoint* size, uint32_t format,
                                                 const ZtImagePaletteSettings* palette,
                                                 const ZtImageMetadata& metadata, ZtStringRef file,
                                                 ZtStringRef mask)
{
    // The null window id asks for the whole screen. The helper has thrown its error when it
    // returns null, so a plain return is enough.
    ZtImageBitmap* bitmap = ScreenSnapshotForExport(context, nullptr, rectangle, size);
    if (bitmap == nullptr) return;
    // A snapshot has no image object of its own, so the template's dither flag decides. The
    // returned bool can be ignored because the export throws for itself.
    ZtInterfaceExportBitmapToFile(context, bitmap, format, palette, DitherOf(g_templateImage), metadata, file, mask);
    ZtImageBitmapDestroy(bitmap);
}

// When the snapshot fails, r_data is left untouched, so the caller should set it to null before
// the call.
void ZtInterfaceExecExportSnapshotOfScreen(ZtExecContext& context, const ZtRectangle* rectangle,
                                           const ZtPoint* size, uint32_t format,
                                           const ZtImagePaletteSettings* palette, const ZtImageMetadata& metadata,
                                           ZtDataRef& r_data)
{
    ZtImageBitmap* bitmap = ScreenSnapshotForExport(context, nullptr, rectangle, size);
    if (bitmap == nullptr) return;
    ZtInterfaceExportBitmapToData(context, bitmap, format, palette, DitherOf(g_templateImage), metadata, r_data);
    ZtImageBitmapDestroy(bitmap);
}

void ZtInterfaceExecExportSnapshotOfStackToFile(ZtExecContext& context, ZtStringRef stack, ZtStringRef,
                                                const ZtRectangle* rectangle, const ZtPoint* size,
                                                uint32_t format, const ZtImagePaletteSettings* palette,
                                                const ZtImageMetadata& metadata, ZtStringRef file,
                                                ZtStringRef mask)
{
    // The stack text is parsed as a decimal window id inside the helper, before the privacy check.
    ZtImageBitmap* bitmap = ScreenSnapshotForExport(context, stack, rectangle, size);
    if (bitmap == nullptr) return;
    ZtInterfaceExportBitmapToFile(context, bitmap, format, palette, DitherOf(g_templateImage), metadata, file, mask);
    ZtImageBitmapDestroy(bitmap);
}

void ZtInterfaceExecExportSnapshotOfStack(ZtExecContext& context, ZtStringRef stack, ZtStringRef,
                                          const ZtRectangle* rectangle, const ZtPoint* size, uint32_t format,
                                          const ZtImagePaletteSettings* palette, const ZtImageMetadata& metadata,
                                          ZtDataRef& r_data)
{
    ZtImageBitmap* bitmap = ScreenSnapshotForExport(context, stack, rectangle, size);
    if (bitmap == nullptr) return;
    ZtInterfaceExportBitmapToData(context, bitmap, format, palette, DitherOf(g_templateImage), metadata, r_data);
    // The snapshot is owned here and destroyed whether the export worked or not; the data returned
    // does not depend on it.
    ZtImageBitmapDestroy(bitmap);
}

void ZtInterfaceExecExportSnapshotOfObjectToFile(ZtExecContext& context, ZtObject* object,
                                                 const ZtRectangle* rectangle, bool effects,
                                                 const ZtPoint* size, uint32_t format,
                                                 const ZtImagePaletteSettings* palette,
                                                 const ZtImageMetadata& metadata, ZtStringRef file,
                                                 ZtStringRef mask)
{
    ZtImageBitmap* bitmap = ObjectSnapshot(object, rectangle, effects, size);
    if (bitmap == nullptr) {
        // The object route throws its own code here, since ObjectSnapshot reports failure only
        // through null.
        context.Throw(kErrorNoObjectSnapshotForExport);
        return;
    }
    ZtInterfaceExportBitmapToFile(context, bitmap, format, palette, DitherOf(g_templateImage), metadata, file, mask);
    ZtImageBitmapDestroy(bitmap);
}

void ZtInterfaceExecExportSnapshotOfObject(ZtExecContext& context, ZtObject* object,
                                           const ZtRectangle* rectangle, bool effects, const ZtPoint* size,
                                           uint32_t format, const ZtImagePaletteSettings* palette,
                                           const ZtImageMetadata& metadata, ZtDataRef& r_data)
{
    ZtImageBitmap* bitmap = ObjectSnapshot(object, rectangle, effects, size);
    if (bitmap == nullptr) {
        context.Throw(kErrorNoObjectSnapshotForExport);
        return;
    }
    // From here on r_data is always set: to the encoded bytes, to empty data for a picture without
    // area, or to null after an error.
    ZtInterfaceExportBitmapToData(context, bitmap, format, palette, DitherOf(g_templateImage), metadata, r_data);
    ZtImageBitmapDestroy(bitmap);
}

void ZtInterfaceExecExportImageToFile(ZtExecContext& context, ZtObject* image, uint32_t format,
                                      const ZtImagePaletteSettings* palette, const ZtImageMetadata& metadata,
                                      ZtStringRef file, ZtStringRef mask)
{
    ZtImage* source = ExportSource(context, image);
    ZtImageBitmap* bitmap = nullptr;
    // The order matters: the source is tested before it is locked, and both helpers have thrown
    // when they fail.
    if (source == nullptr || !LockFrame(context, source, bitmap)) return;
    ZtInterfaceExportBitmapToFile(context, bitmap, format, palette, DitherOf(source), metadata, file, mask);
    // The bitmap is borrowed from the image, so it is unlocked and not destroyed as the snapshots
    // are. The lock is held until the files are written.
    source->UnlockBitmap(bitmap);
}

void ZtInterfaceExecExportImage(ZtExecContext& context, ZtObject* image, uint32_t format,
                                const ZtImagePaletteSettings* palette, const ZtImageMetadata& metadata,
                                ZtDataRef& r_data)
{
    ZtImage* source = ExportSource(context, image);
    if (source == nullptr) return;
    uint32_t width = 0, height = 0;
    source->GetGeometry(width, height);
    // The size is read before locking, so an image without area returns empty data and never
    // reaches the frame lock, whose failure would throw an export error.
    if (width == 0 || height == 0) {
        r_data = ZtRetain(kZtEmptyData);
        return;
    }
    ZtImageBitmap* bitmap = nullptr;
    if (!LockFrame(context, source, bitmap)) return;
    ZtInterfaceExportBitmapToData(context, bitmap, format, palette, DitherOf(source), metadata, r_data);
    source->UnlockBitmap(bitmap);
}

// ---- Palette settings of the export command.

void ZtInterfaceEvalWebSafeImagePaletteSettings(ZtExecContext&, ZtImagePaletteSettings& r_palette)
{
    // There is no colour table here, so ZtExportPaletteFree has no memory to release for this
    // kind.
    r_palette = ZtImagePaletteSettings{kZtPaletteKindWebSafe, 256, nullptr, 0};
}

void ZtInterfaceEvalOptimalImagePaletteSettings(ZtExecContext& context, const uint32_t* count,
                                                ZtImagePaletteSettings& r_palette)
{
    uint32_t t_count = count != nullptr ? *count : 256;
    // A missing count means 256. The accepted range is 1 to 256 inclusive, so 0 and 257 both throw
    // and leave r_palette unchanged.
    if (t_count < 1 || t_count > 256) {
        context.Throw(706);
        return;
    }
    r_palette = ZtImagePaletteSettings{kZtPaletteKindOptimal, t_count, nullptr, 0};
}

void ZtInterfaceEvalCustomImagePaletteSettings(ZtExecContext& context, const ZtColor* colours, uint32_t count,
                                               ZtImagePaletteSettings& r_palette)
{
    ZtColor* t_colours = nullptr;
    // An empty list is refused before anything is allocated, and r_palette is left as it was.
    if (colours == nullptr || count == 0) {
        context.Throw(705);
        return;
    }
    if (!ZtMemoryNewArray(count, t_colours)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // The settings get their own copy, so the caller may free its colours at once. The copy has to
    // be given back through ZtExportPaletteFree.
    std::copy(colours, colours + count, t_colours);
    r_palette = ZtImagePaletteSettings{kZtPaletteKindCustom, count, t_colours, count};
}

void ZtExportPaletteFree(ZtExecContext&, ZtImagePaletteSettings& x_palette)
{
    // Only the custom kind owns its table, so the kind decides whether to free. The const_cast is
    // needed because the settings hold the colours as const, though this memory was allocated
    // above.
    if (x_palette.kind == kZtPaletteKindCustom) ZtMemoryDeleteArray(const_cast<ZtColor*>(x_palette.colours));
    // The pointer and its count are cleared together, so the settings no longer refer to freed
    // colours; the kind is left as it was.
    x_palette.colours = nullptr;
    x_palette.colour_count = 0;
}
