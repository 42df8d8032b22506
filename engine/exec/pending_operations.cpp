// Weak entry points of exec operations whose modules are not part of this build yet.

#include "engine/exec/pending_operations.h"

#include "engine/script/exec_context.h"
#include "engine/system/security_library.h"

#define ZT_PENDING __attribute__((weak))

namespace {

// The operation cannot run in this build: the script stops here.
void Pending(ZtExecContext& context)
{
    context.SetStatus(kZtExecStatusError);
}

} // namespace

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

// ---- The crypto glue, until the security library is bound: no library.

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
