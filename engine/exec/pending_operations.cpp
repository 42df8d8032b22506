// Weak entry points of exec operations whose modules are not part of this build yet.

#include "engine/exec/pending_operations.h"

#include "engine/exec/files.h"
#include "engine/exec/interface.h"
#include "engine/exec/legacy.h"

#include "engine/script/exec_context.h"
#include "modules/widget_services.h"

#define ZT_PENDING __attribute__((weak))

namespace {

// The operation cannot run in this build: the script stops here.
void Pending(ZtExecContext& context)
{
    context.SetStatus(kZtExecStatusError);
}

} // namespace

ZT_PENDING void ZtScriptingEvalAlternateLanguages(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtNetworkEvalCachedUrls(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtNetworkEvalDNSServers(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtNetworkEvalHostName(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtNetworkEvalOpenSockets(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtNetworkEvalHostAddress(ZtExecContext& context, ZtNameRef, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtNetworkEvalHostAddressToName(ZtExecContext& context, ZtStringRef, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtNetworkEvalPeerAddress(ZtExecContext& context, ZtNameRef, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtNetworkEvalUrlStatus(ZtExecContext& context, ZtStringRef, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalMovingControls(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtSecurityEvalCipherNames(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtSecurityEvalEncrypt(ZtExecContext& context, ZtStringRef, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtSecurityEvalRandomBytes(ZtExecContext& context, uint32_t, ZtDataRef&)
{
    Pending(context);
}

ZT_PENDING void ZtPasteboardEvalClipboard(ZtExecContext& context, ZtNameRef&)
{
    Pending(context);
}

ZT_PENDING void ZtPasteboardEvalDragDestination(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtPasteboardEvalDragSource(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtPasteboardEvalDropChunk(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtFilesEvalDirectories(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtFilesEvalDiskSpace(ZtExecContext& context, double&)
{
    Pending(context);
}

ZT_PENDING void ZtFilesEvalOpenFiles(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtFilesEvalOpenProcesses(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtFilesEvalOpenProcessesIds(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtFilesEvalProcessId(ZtExecContext& context, int32_t&)
{
    Pending(context);
}

ZT_PENDING void ZtFilesEvalTempName(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtFilesEvalDriverNames(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtFilesEvalDrives(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtFilesEvalAliasReference(ZtExecContext& context, ZtStringRef, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtFilesEvalLongFilePath(ZtExecContext& context, ZtStringRef, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtFilesEvalShortFilePath(ZtExecContext& context, ZtStringRef, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtFilesEvalShell(ZtExecContext& context, ZtStringRef, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtFilesEvalSpecialFolderPath(ZtExecContext& context, ZtStringRef, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtFilesEvalDeleteRegistry(ZtExecContext& context, ZtStringRef, bool&)
{
    Pending(context);
}

ZT_PENDING void ZtFilesEvalListRegistry(ZtExecContext& context, ZtStringRef, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtLegacyEvalHeapSpace(ZtExecContext& context, int32_t&)
{
    Pending(context);
}

ZT_PENDING void ZtLegacyEvalMenuObject(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtLegacyEvalMenus(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtLegacyEvalScreenType(ZtExecContext& context, ZtNameRef&)
{
    Pending(context);
}

ZT_PENDING void ZtLegacyEvalScreenVendor(ZtExecContext& context, ZtNameRef&)
{
    Pending(context);
}

ZT_PENDING void ZtLegacyEvalStackSpace(ZtExecContext& context, int32_t&)
{
    Pending(context);
}

ZT_PENDING void ZtLegacyEvalHasMemory(ZtExecContext& context, uint32_t, bool&)
{
    Pending(context);
}

ZT_PENDING void ZtLegacyEvalIsNumber(ZtExecContext& context, ZtStringRef, bool&)
{
    Pending(context);
}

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

ZT_PENDING void ZtTextEvalFontLanguage(ZtExecContext& context, ZtStringRef, ZtNameRef&)
{
    Pending(context);
}

ZT_PENDING void ZtTextEvalFontSizes(ZtExecContext& context, ZtStringRef, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtTextEvalFontNames(ZtExecContext& context, ZtStringRef, ZtStringRef&)
{
    Pending(context);
}

// Operations of the Interface, Legacy and Files modules that the object, selection, registry and
// resource functions call and that those modules do not answer yet.
ZT_PENDING void ZtInterfaceEvalIntersect(ZtExecContext& context, ZtObject*, uint32_t, ZtObject*, uint32_t,
                                         bool&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalIntersectWithThreshold(ZtExecContext& context, ZtObject*, uint32_t, ZtObject*,
                                                      uint32_t, ZtStringRef, bool&)
{
    Pending(context);
}

ZT_PENDING void ZtLegacyEvalTextHeightSum(ZtExecContext& context, ZtObject*, uint32_t, int32_t&)
{
    Pending(context);
}

ZT_PENDING void ZtLegacyEvalSelectedButton(ZtExecContext& context, bool, int32_t, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtLegacyEvalSelectedButtonOf(ZtExecContext& context, bool, int32_t, ZtObject*, uint32_t,
                                             ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtFilesEvalQueryRegistry(ZtExecContext& context, ZtStringRef, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtFilesEvalQueryRegistryWithType(ZtExecContext& context, ZtStringRef, ZtStringRef&,
                                                 ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtFilesEvalSetRegistry(ZtExecContext& context, ZtStringRef, ZtStringRef, bool&)
{
    Pending(context);
}

ZT_PENDING void ZtFilesEvalSetRegistryWithType(ZtExecContext& context, ZtStringRef, ZtStringRef, ZtStringRef,
                                               bool&)
{
    Pending(context);
}

ZT_PENDING void ZtFilesEvalCopyResource(ZtExecContext& context, ZtStringRef, ZtStringRef, ZtStringRef,
                                        ZtStringRef, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtFilesEvalCopyResourceWithNewId(ZtExecContext& context, ZtStringRef, ZtStringRef,
                                                 ZtStringRef, ZtStringRef, ZtStringRef, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtFilesEvalDeleteResource(ZtExecContext& context, ZtStringRef, ZtStringRef, ZtStringRef,
                                          ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtFilesEvalGetResource(ZtExecContext& context, ZtStringRef, ZtStringRef, ZtStringRef,
                                       ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtFilesEvalGetResources(ZtExecContext& context, ZtStringRef, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtFilesEvalGetResourcesWithType(ZtExecContext& context, ZtStringRef, ZtStringRef,
                                                ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtFilesEvalSetResource(ZtExecContext& context, ZtStringRef, ZtStringRef, ZtStringRef,
                                       ZtStringRef, ZtStringRef, ZtStringRef, ZtStringRef&)
{
    Pending(context);
}

// Operations of modules not in this build.
ZT_PENDING void ZtNetworkEvalHostNameToAddress(ZtExecContext& context, ZtStringRef, ZtNameRef, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtNetworkEvalHTTPProxyForURL(ZtExecContext& context, ZtStringRef, ZtStringRef, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtNetworkEvalHTTPProxyForURLWithPAC(ZtExecContext& context, ZtStringRef, ZtStringRef,
                                                    ZtStringRef, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtPasteboardEvalDragDropKeys(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtPasteboardEvalClipboardKeys(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtPasteboardEvalRawClipboardKeys(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtPasteboardEvalRawDragKeys(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtPasteboardEvalFullClipboardKeys(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtPasteboardEvalFullDragKeys(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtMultimediaEvalMCISendString(ZtExecContext& context, ZtStringRef, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtTextEvalFontStyles(ZtExecContext& context, ZtStringRef, uint32_t, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtTextEvalMeasureText(ZtExecContext& context, ZtObject*, ZtStringRef, ZtStringRef, bool,
                                      ZtStringRef&)
{
    Pending(context);
}

// Dialogs, a module not in this build.
ZT_PENDING void ZtDialogExecAnswerColor(ZtExecContext& context, const ZtColor*, ZtStringRef, bool)
{
    Pending(context);
}

ZT_PENDING void ZtDialogExecAnswerFileWithTypes(ZtExecContext& context, bool, ZtStringRef, ZtStringRef,
                                                const ZtStringRef*, uint32_t, ZtStringRef, bool)
{
    Pending(context);
}

ZT_PENDING void ZtDialogExecAnswerFileWithFilter(ZtExecContext& context, bool, ZtStringRef, ZtStringRef,
                                                 ZtStringRef, ZtStringRef, bool)
{
    Pending(context);
}

ZT_PENDING void ZtDialogExecAnswerFolder(ZtExecContext& context, bool, ZtStringRef, ZtStringRef, ZtStringRef,
                                         bool)
{
    Pending(context);
}

ZT_PENDING void ZtDialogExecAnswerNotify(ZtExecContext& context, uint32_t, ZtStringRef, const ZtStringRef*,
                                         uint32_t, ZtStringRef, bool)
{
    Pending(context);
}

ZT_PENDING void ZtDialogExecAskPassword(ZtExecContext& context, bool, ZtStringRef, ZtStringRef, bool,
                                        ZtStringRef, bool)
{
    Pending(context);
}

ZT_PENDING void ZtDialogExecAskFile(ZtExecContext& context, ZtStringRef, ZtStringRef, ZtStringRef, bool)
{
    Pending(context);
}

ZT_PENDING void ZtDialogExecAskFileWithFilter(ZtExecContext& context, ZtStringRef, ZtStringRef, ZtStringRef,
                                              ZtStringRef, bool)
{
    Pending(context);
}

ZT_PENDING void ZtDialogExecAskFileWithTypes(ZtExecContext& context, ZtStringRef, ZtStringRef,
                                             const ZtStringRef*, uint32_t, ZtStringRef, bool)
{
    Pending(context);
}

ZT_PENDING void ZtDialogExecAskQuestion(ZtExecContext& context, uint32_t, ZtStringRef, ZtStringRef, bool,
                                        ZtStringRef, bool)
{
    Pending(context);
}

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

// Interface operations of simulated input, moves, beeps and the focus not answered yet.
ZT_PENDING void ZtInterfaceExecMoveObjectAlong(ZtExecContext& context, ZtObject*, const ZtPoint*, uint32_t, bool, double, uint32_t, bool, bool)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceExecMoveObjectBetween(ZtExecContext& context, ZtObject*, ZtPoint, ZtPoint, double, uint32_t, bool, bool)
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

ZT_PENDING void ZtInterfaceExecReplaceInField(ZtExecContext& context, ZtStringRef, ZtStringRef, const ZtTextChunkRef&, bool)
{
    Pending(context);
}

ZT_PENDING void ZtFilesExecLaunchApp(ZtExecContext& context, ZtNameRef, ZtStringRef)
{
    Pending(context);
}

ZT_PENDING void ZtFilesExecLaunchDocument(ZtExecContext& context, ZtStringRef)
{
    Pending(context);
}

ZT_PENDING void ZtFilesExecLaunchUrl(ZtExecContext& context, ZtStringRef)
{
    Pending(context);
}

ZT_PENDING void ZtFilesExecRename(ZtExecContext& context, ZtStringRef, ZtStringRef)
{
    Pending(context);
}

// Operations of modules not in this build.
ZT_PENDING void ZtGraphicsExecFlipImage(ZtExecContext& context, ZtObject*, bool)
{
    Pending(context);
}

ZT_PENDING void ZtGraphicsExecFlipSelection(ZtExecContext& context, bool)
{
    Pending(context);
}

ZT_PENDING void ZtGraphicsExecRotateImage(ZtExecContext& context, ZtObject*, int32_t)
{
    Pending(context);
}

ZT_PENDING void ZtGraphicsExecRotateSelection(ZtExecContext& context, int32_t)
{
    Pending(context);
}

ZT_PENDING void ZtGraphicsExecCropImage(ZtExecContext& context, ZtObject*, ZtRectangle)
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

// ---- Module language runtime: no module errors are raised and no widget popup can run.

ZT_PENDING bool ZtExtensionCatchError(ZtExecContext&)
{
    return false;
}

ZT_PENDING bool ZtWidgetPopupRun(ZtNameRef, ZtPoint, ZtArrayRef, ZtValueRef& r_result)
{
    r_result = nullptr;
    return false;
}
