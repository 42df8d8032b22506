// Weak entry points of exec operations whose modules are not part of this build yet.

#include "engine/exec/pending_operations.h"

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
