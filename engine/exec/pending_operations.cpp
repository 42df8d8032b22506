// Weak entry points of exec operations whose modules are not part of this build yet.

#include "engine/exec/pending_operations.h"

#include "engine/exec/files.h"
#include "engine/exec/interface.h"
#include "engine/exec/legacy.h"

#include "engine/script/exec_context.h"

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

ZT_PENDING void ZtInterfaceEvalCapsLockKey(ZtExecContext& context, ZtNameRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalClickChar(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalClickField(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalClickH(ZtExecContext& context, int32_t&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalClickLoc(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalClickStack(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalClickV(ZtExecContext& context, int32_t&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalColorNames(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalCommandKey(ZtExecContext& context, ZtNameRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalControlKey(ZtExecContext& context, ZtNameRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalFocusedObject(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalFoundField(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalFoundLoc(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalKeysDown(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalMainStacks(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalMouseChar(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalMouseClick(ZtExecContext& context, bool&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalMouseColor(ZtExecContext& context, ZtColor&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalMouseControl(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalMouseH(ZtExecContext& context, int32_t&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalMouseLoc(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalMouseStack(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalMouseV(ZtExecContext& context, int32_t&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalMovingControls(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalOpenStacks(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalOptionKey(ZtExecContext& context, ZtNameRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalScreenColors(ZtExecContext& context, double&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalScreenDepth(ZtExecContext& context, int32_t&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalScreenLoc(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalScreenName(ZtExecContext& context, ZtNameRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalSelectedField(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalSelectedImage(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalSelectedObject(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalShiftKey(ZtExecContext& context, ZtNameRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalStacks(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalWaitDepth(ZtExecContext& context, int32_t&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalFlushEvents(ZtExecContext& context, ZtNameRef, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalGlobalLoc(ZtExecContext& context, ZtPoint, ZtPoint&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalLocalLoc(ZtExecContext& context, ZtPoint, ZtPoint&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalControlAtLoc(ZtExecContext& context, ZtPoint, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalControlAtScreenLoc(ZtExecContext& context, ZtPoint, ZtStringRef&)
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
ZT_PENDING void ZtInterfaceEvalWithin(ZtExecContext& context, ZtObject*, uint32_t, ZtPoint, bool&)
{
    Pending(context);
}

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

ZT_PENDING void ZtInterfaceEvalMouse(ZtExecContext& context, uint32_t, ZtNameRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalSelectedLoc(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalSelectedChunkOf(ZtExecContext& context, ZtObject*, uint32_t, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalSelectedLineOf(ZtExecContext& context, ZtObject*, uint32_t, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalSelectedLocOf(ZtExecContext& context, ZtObject*, uint32_t, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalSelectedTextOf(ZtExecContext& context, ZtObject*, uint32_t, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalTopStack(ZtExecContext& context, ZtStringRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceEvalTopStackOf(ZtExecContext& context, uint32_t, ZtStringRef&)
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
ZT_PENDING void ZtInterfaceExecClickCmd(ZtExecContext& context, uint32_t, ZtPoint, uint16_t)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceExecDrag(ZtExecContext& context, uint32_t, ZtPoint, ZtPoint, uint16_t)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceExecType(ZtExecContext& context, ZtStringRef, uint16_t)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceExecMoveObjectAlong(ZtExecContext& context, ZtObject*, const ZtPoint*, uint32_t, bool, double, uint32_t, bool, bool)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceExecMoveObjectBetween(ZtExecContext& context, ZtObject*, ZtPoint, ZtPoint, double, uint32_t, bool, bool)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceExecBeep(ZtExecContext& context, uint32_t)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceExecFocusOn(ZtExecContext& context, ZtObject*)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceExecFocusOnNothing(ZtExecContext& context)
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
ZT_PENDING void ZtInterfaceExecEnableObject(ZtExecContext& context, ZtObject*, uint32_t)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceExecDisableObject(ZtExecContext& context, ZtObject*, uint32_t)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceExecHiliteObject(ZtExecContext& context, ZtObject*, uint32_t)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceExecUnhiliteObject(ZtExecContext& context, ZtObject*, uint32_t)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceExecEnableChunkOfButton(ZtExecContext& context, const ZtTextChunkRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceExecDisableChunkOfButton(ZtExecContext& context, const ZtTextChunkRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceExecHiliteChunkOfButton(ZtExecContext& context, const ZtTextChunkRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceExecUnhiliteChunkOfButton(ZtExecContext& context, const ZtTextChunkRef&)
{
    Pending(context);
}

ZT_PENDING void ZtInterfaceExecGrab(ZtExecContext& context, ZtObject*)
{
    Pending(context);
}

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
