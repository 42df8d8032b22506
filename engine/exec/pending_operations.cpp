// Weak entry points of exec operations whose modules are not part of this build yet.

#include "engine/exec/pending_operations.h"

#include "engine/controls/button.h"
#include "engine/exec/engine.h"
#include "engine/exec/files.h"
#include "engine/exec/interface.h"
#include "engine/exec/legacy.h"
#include "engine/exec/scripting.h"
#include "engine/exec/security.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/io/hypercard_import.h"
#include "engine/objects/io/object_stream.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/platform/windows/windows_screen.h"
#include "engine/script/exec_context.h"
#include "engine/system/externals.h"
#include "engine/system/security_library.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"
#include "modules/widget_services.h"

#define ZT_PENDING __attribute__((weak))

namespace {

// The operation cannot run in this build: the script stops here.
void Pending(ZtExecContext& context)
{
    context.SetStatus(kZtExecStatusError);
}

} // namespace

ZT_PENDING void ZtMultimediaEvalMovie(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtMultimediaEvalQTEffects(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtMultimediaEvalQTVersion(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtMultimediaEvalRecordCompressionTypes(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtMultimediaEvalRecordLoudness(ZtExecContext& context, int32_t&)
{
    Pending(context);
}

ZT_PENDING void ZtMultimediaEvalSound(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

// Operations of modules not in this build.

ZT_PENDING void ZtMultimediaEvalMCISendString(ZtExecContext& context, ZtStringRef, ZtStringRef&)
{
    Pending(context);
}

// The effect and record dialogs, of modules not in this build.
ZT_PENDING void ZtMultimediaExecAnswerEffect(ZtExecContext& context)
{
    Pending(context);
}

ZT_PENDING void ZtMultimediaExecAnswerRecord(ZtExecContext& context)
{
    Pending(context);
}

ZT_PENDING void ZtPrintingExecAnswerPrinter(ZtExecContext& context, bool)
{
    Pending(context);
}

ZT_PENDING void ZtPrintingExecAnswerPageSetup(ZtExecContext& context, bool)
{
    Pending(context);
}

// Operations of modules not in this build.
ZT_PENDING void ZtGraphicsExecPrepareImage(ZtExecContext& context, ZtObject*)
{
    Pending(context);
}

ZT_PENDING void ZtGraphicsExecPrepareImageFile(ZtExecContext& context, ZtStringRef)
{
    Pending(context);
}

ZT_PENDING void ZtMultimediaExecPlayAudioClip(ZtExecContext& context, ZtObject*, uint32_t, ZtStringRef, bool)
{
    Pending(context);
}

ZT_PENDING void ZtMultimediaExecPlayPlayerOperation(ZtExecContext& context, ZtObject*, uint32_t, ZtStringRef, uint32_t, uint32_t)
{
    Pending(context);
}

ZT_PENDING void ZtMultimediaExecPlayVideoClip(ZtExecContext& context, ZtObject*, uint32_t, ZtStringRef, bool, const ZtPoint*, ZtStringRef)
{
    Pending(context);
}

ZT_PENDING void ZtMultimediaExecPrepareVideoClip(ZtExecContext& context, ZtObject*, uint32_t, ZtStringRef, bool, const ZtPoint*, ZtStringRef)
{
    Pending(context);
}

ZT_PENDING void ZtMultimediaExecPlayVideoOperation(ZtExecContext& context, ZtObject*, uint32_t, ZtStringRef, uint32_t)
{
    Pending(context);
}

ZT_PENDING void ZtMultimediaExecPlayLastVideoOperation(ZtExecContext& context, uint32_t)
{
    Pending(context);
}

ZT_PENDING void ZtMultimediaExecStopPlaying(ZtExecContext& context)
{
    Pending(context);
}

// Printing, a module not in this build.
ZT_PENDING void ZtPrintingExecPrintAnchor(ZtExecContext& context, ZtStringRef, ZtPoint)
{
    Pending(context);
}

ZT_PENDING void ZtPrintingExecPrintLink(ZtExecContext& context, uint32_t, ZtStringRef, ZtRectangle)
{
    Pending(context);
}

ZT_PENDING void ZtPrintingExecPrintNativeBookmark(ZtExecContext& context, ZtStringRef, uint32_t, ZtPoint, bool)
{
    Pending(context);
}

ZT_PENDING void ZtPrintingExecPrintUnicodeBookmark(ZtExecContext& context, ZtDataRef, uint32_t, ZtPoint, bool)
{
    Pending(context);
}

ZT_PENDING void ZtPrintingExecPrintBreak(ZtExecContext& context)
{
    Pending(context);
}

ZT_PENDING void ZtPrintingExecPrintAllCards(ZtExecContext& context, ZtObject*, bool)
{
    Pending(context);
}

ZT_PENDING void ZtPrintingExecPrintRectOfAllCards(ZtExecContext& context, ZtObject*, bool, ZtPoint, ZtPoint)
{
    Pending(context);
}

ZT_PENDING void ZtPrintingExecPrintCard(ZtExecContext& context, ZtObject*)
{
    Pending(context);
}

ZT_PENDING void ZtPrintingExecPrintRectOfCard(ZtExecContext& context, ZtObject*, ZtPoint, ZtPoint)
{
    Pending(context);
}

ZT_PENDING void ZtPrintingExecPrintCardIntoRect(ZtExecContext& context, ZtObject*, ZtRectangle)
{
    Pending(context);
}

ZT_PENDING void ZtPrintingExecPrintRectOfCardIntoRect(ZtExecContext& context, ZtObject*, ZtPoint, ZtPoint, ZtRectangle)
{
    Pending(context);
}

ZT_PENDING void ZtPrintingExecPrintSomeCards(ZtExecContext& context, int32_t)
{
    Pending(context);
}

ZT_PENDING void ZtPrintingExecPrintRectOfSomeCards(ZtExecContext& context, int32_t, ZtPoint, ZtPoint)
{
    Pending(context);
}

// Interface and Files operations of object state, launching and renaming not answered yet.
ZT_PENDING void ZtInterfaceExecLaunchUrlInWidget(ZtExecContext& context, ZtStringRef, ZtObject*)
{
    Pending(context);
}

ZT_PENDING void ZtMultimediaExecRecord(ZtExecContext& context, ZtStringRef)
{
    Pending(context);
}

ZT_PENDING void ZtMultimediaExecRecordPause(ZtExecContext& context)
{
    Pending(context);
}

ZT_PENDING void ZtMultimediaExecRecordResume(ZtExecContext& context)
{
    Pending(context);
}

// ---- Module language runtime: no module errors are raised.

ZT_PENDING bool ZtExtensionCatchError(ZtExecContext&)
{
    return false;
}



// ---- Called by the command statements: operations of modules that are not part of this build
// yet, and operations of modules built alongside whose own definitions replace these.

ZT_PENDING void ZtPrintingExecCancelPrinting(ZtExecContext& context)
{
    Pending(context);
}

ZT_PENDING void ZtMultimediaExecStartPlayer(ZtExecContext& context, ZtObject*)
{
    Pending(context);
}

ZT_PENDING void ZtMultimediaExecStopPlayingObject(ZtExecContext& context, ZtObject*)
{
    Pending(context);
}

ZT_PENDING void ZtMultimediaExecStopRecording(ZtExecContext& context)
{
    Pending(context);
}

ZT_PENDING void ZtIdeExecHideMessageBox(ZtExecContext& context)
{
    Pending(context);
}

ZT_PENDING void ZtIdeExecShowMessageBox(ZtExecContext& context)
{
    Pending(context);
}

ZT_PENDING void ZtEngineExecLoadExtensionFromData(ZtExecContext& context, ZtDataRef, ZtStringRef)
{
    Pending(context);
}

ZT_PENDING void ZtEngineExecLoadExtensionFromFile(ZtExecContext& context, ZtStringRef, ZtStringRef)
{
    Pending(context);
}

ZT_PENDING void ZtEngineExecUnloadExtension(ZtExecContext& context, ZtStringRef)
{
    Pending(context);
}

ZT_PENDING void ZtPrintingExecOpenPrintingToDestination(ZtExecContext& context, ZtStringRef, ZtStringRef, ZtArrayRef)
{
    Pending(context);
}

ZT_PENDING void ZtPrintingExecOpenPrintingWithDialog(ZtExecContext& context, bool)
{
    Pending(context);
}

ZT_PENDING void ZtPrintingExecOpenPrinting(ZtExecContext& context)
{
    Pending(context);
}

ZT_PENDING void ZtPrintingExecClosePrinting(ZtExecContext& context)
{
    Pending(context);
}

ZT_PENDING bool ZtSecurityEnsureLibrary()
{
    return false;
}

ZT_PENDING bool ZtSecurityListCiphers(ZtStringRef& r_list, ZtStringRef& r_error)
{
    r_list = static_cast<ZtStringRef>(ZtRetain(kZtEmptyString));
    return ZtStringCreateWithCString("ssl library not found", r_error);
}

ZT_PENDING bool ZtSecurityRsa(bool, ZtStringRef, bool, ZtStringRef, ZtStringRef, ZtValueRef& r_result,
                              ZtStringRef& r_error, uint32_t& r_error_number)
{
    r_result = nullptr;
    r_error_number = 0;
    if (!ZtStringCreateWithCString("ssl library not found", r_error)) r_error = nullptr;
    return false;
}

ZT_PENDING bool ZtSecurityBlockCipher(bool, ZtNameRef, ZtStringRef, ZtStringRef, bool, ZtStringRef, ZtStringRef,
                                      uint32_t, ZtValueRef& r_result, ZtStringRef& r_error,
                                      uint32_t& r_error_number)
{
    r_result = nullptr;
    r_error_number = 0;
    if (!ZtStringCreateWithCString("ssl library not found", r_error)) r_error = nullptr;
    return false;
}


// Without the window layer's styles and marks a stack's window has nothing to update.
ZT_PENDING void ZtStack::UpdateExtendedStyle() {}
ZT_PENDING void ZtStack::UpdateWindowModifiedMark() {}
ZT_PENDING void ZtStack::EnableWindow(bool) {}

// Until the stack's cursor handling lands a stack keeps the cursor it has when the standard cursors
// are rebuilt.
ZT_PENDING void ZtStack::ForgetStandardCursor() {}

// Until the screen lists the adapters' addresses there are none to list.
ZT_PENDING bool ZtWindowsListIPAddresses(ZtStringRef& r_text)
{
    return ZtStringCopy(kZtEmptyString, r_text);
}
