// Entry points of exec operations whose modules are not part of this build yet, called by the
// built-in function classes and the arithmetic and array commands. Each definition is weak and
// leaves the status at 0 without an error entry, so that a script using it stops; the module's own
// definition replaces it as soon as it is linked in. Listed by module:
//   Network: CachedUrls, DNSServers, HostName, OpenSockets, HostAddress, HostAddressToName,
//     PeerAddress, UrlStatus
//   Interface: CapsLockKey, ClickChar, ClickField, ClickH, ClickLoc, ClickStack, ClickV, ColorNames,
//     CommandKey, ControlKey, FocusedObject, FoundField, FoundLoc, KeysDown, MainStacks, MouseChar,
//     MouseClick, MouseColor, MouseControl, MouseH, MouseLoc, MouseStack, MouseV, MovingControls,
//     OpenStacks, OptionKey, ScreenColors, ScreenDepth, ScreenLoc, ScreenName, SelectedField,
//     SelectedImage, SelectedObject, ShiftKey, Stacks, WaitDepth, FlushEvents, GlobalLoc, LocalLoc,
//     ControlAtLoc, ControlAtScreenLoc
//   Pasteboard: Clipboard, DragDestination, DragSource, DropChunk
//   Multimedia: Movie, QTEffects, QTVersion, RecordCompressionTypes, RecordLoudness, Sound
//   Text: FontLanguage, FontSizes, FontNames
//
// Results are new references for the caller to release.
#pragma once

#include <cstdint>

#include "engine/core/colour.h"
#include "engine/core/geometry_types.h"
#include "foundation/include/zt_foundation.h"

class ZtExecContext;

// ---- Network
void ZtNetworkEvalCachedUrls(ZtExecContext& context, ZtStringRef& r_result);
void ZtNetworkEvalDNSServers(ZtExecContext& context, ZtStringRef& r_result);
void ZtNetworkEvalHostName(ZtExecContext& context, ZtStringRef& r_result);
void ZtNetworkEvalOpenSockets(ZtExecContext& context, ZtStringRef& r_result);
void ZtNetworkEvalHostAddress(ZtExecContext& context, ZtNameRef socket, ZtStringRef& r_result);
void ZtNetworkEvalHostAddressToName(ZtExecContext& context, ZtStringRef address, ZtStringRef& r_result);
void ZtNetworkEvalPeerAddress(ZtExecContext& context, ZtNameRef socket, ZtStringRef& r_result);
void ZtNetworkEvalUrlStatus(ZtExecContext& context, ZtStringRef url, ZtStringRef& r_result);

// ---- Interface
void ZtInterfaceEvalCapsLockKey(ZtExecContext& context, ZtNameRef& r_result);
void ZtInterfaceEvalClickChar(ZtExecContext& context, ZtStringRef& r_result);
void ZtInterfaceEvalClickField(ZtExecContext& context, ZtStringRef& r_result);
void ZtInterfaceEvalClickH(ZtExecContext& context, int32_t& r_result);
void ZtInterfaceEvalClickLoc(ZtExecContext& context, ZtStringRef& r_result);
void ZtInterfaceEvalClickStack(ZtExecContext& context, ZtStringRef& r_result);
void ZtInterfaceEvalClickV(ZtExecContext& context, int32_t& r_result);
void ZtInterfaceEvalColorNames(ZtExecContext& context, ZtStringRef& r_result);
void ZtInterfaceEvalCommandKey(ZtExecContext& context, ZtNameRef& r_result);
void ZtInterfaceEvalControlKey(ZtExecContext& context, ZtNameRef& r_result);
void ZtInterfaceEvalFocusedObject(ZtExecContext& context, ZtStringRef& r_result);
void ZtInterfaceEvalFoundField(ZtExecContext& context, ZtStringRef& r_result);
void ZtInterfaceEvalFoundLoc(ZtExecContext& context, ZtStringRef& r_result);
void ZtInterfaceEvalKeysDown(ZtExecContext& context, ZtStringRef& r_result);
void ZtInterfaceEvalMainStacks(ZtExecContext& context, ZtStringRef& r_result);
void ZtInterfaceEvalMouseChar(ZtExecContext& context, ZtStringRef& r_result);
void ZtInterfaceEvalMouseClick(ZtExecContext& context, bool& r_result);
void ZtInterfaceEvalMouseColor(ZtExecContext& context, ZtColor& r_result);
void ZtInterfaceEvalMouseControl(ZtExecContext& context, ZtStringRef& r_result);
void ZtInterfaceEvalMouseH(ZtExecContext& context, int32_t& r_result);
void ZtInterfaceEvalMouseLoc(ZtExecContext& context, ZtStringRef& r_result);
void ZtInterfaceEvalMouseStack(ZtExecContext& context, ZtStringRef& r_result);
void ZtInterfaceEvalMouseV(ZtExecContext& context, int32_t& r_result);
void ZtInterfaceEvalMovingControls(ZtExecContext& context, ZtStringRef& r_result);
void ZtInterfaceEvalOpenStacks(ZtExecContext& context, ZtStringRef& r_result);
void ZtInterfaceEvalOptionKey(ZtExecContext& context, ZtNameRef& r_result);
void ZtInterfaceEvalScreenColors(ZtExecContext& context, double& r_result);
void ZtInterfaceEvalScreenDepth(ZtExecContext& context, int32_t& r_result);
void ZtInterfaceEvalScreenLoc(ZtExecContext& context, ZtStringRef& r_result);
void ZtInterfaceEvalScreenName(ZtExecContext& context, ZtNameRef& r_result);
void ZtInterfaceEvalSelectedField(ZtExecContext& context, ZtStringRef& r_result);
void ZtInterfaceEvalSelectedImage(ZtExecContext& context, ZtStringRef& r_result);
void ZtInterfaceEvalSelectedObject(ZtExecContext& context, ZtStringRef& r_result);
void ZtInterfaceEvalShiftKey(ZtExecContext& context, ZtNameRef& r_result);
void ZtInterfaceEvalStacks(ZtExecContext& context, ZtStringRef& r_result);
void ZtInterfaceEvalWaitDepth(ZtExecContext& context, int32_t& r_result);
void ZtInterfaceEvalFlushEvents(ZtExecContext& context, ZtNameRef events, ZtStringRef& r_result);
void ZtInterfaceEvalGlobalLoc(ZtExecContext& context, ZtPoint point, ZtPoint& r_result);
void ZtInterfaceEvalLocalLoc(ZtExecContext& context, ZtPoint point, ZtPoint& r_result);
void ZtInterfaceEvalControlAtLoc(ZtExecContext& context, ZtPoint point, ZtStringRef& r_result);
void ZtInterfaceEvalControlAtScreenLoc(ZtExecContext& context, ZtPoint point, ZtStringRef& r_result);

// ---- Pasteboard
void ZtPasteboardEvalClipboard(ZtExecContext& context, ZtNameRef& r_result);
void ZtPasteboardEvalDragDestination(ZtExecContext& context, ZtStringRef& r_result);
void ZtPasteboardEvalDragSource(ZtExecContext& context, ZtStringRef& r_result);
void ZtPasteboardEvalDropChunk(ZtExecContext& context, ZtStringRef& r_result);

// ---- Multimedia
void ZtMultimediaEvalMovie(ZtExecContext& context, ZtStringRef& r_result);
void ZtMultimediaEvalQTEffects(ZtExecContext& context, ZtStringRef& r_result);
void ZtMultimediaEvalQTVersion(ZtExecContext& context, ZtStringRef& r_result);
void ZtMultimediaEvalRecordCompressionTypes(ZtExecContext& context, ZtStringRef& r_result);
void ZtMultimediaEvalRecordLoudness(ZtExecContext& context, int32_t& r_result);
void ZtMultimediaEvalSound(ZtExecContext& context, ZtStringRef& r_result);

// ---- Text
void ZtTextEvalFontLanguage(ZtExecContext& context, ZtStringRef font, ZtNameRef& r_result);
void ZtTextEvalFontSizes(ZtExecContext& context, ZtStringRef font, ZtStringRef& r_result);
void ZtTextEvalFontNames(ZtExecContext& context, ZtStringRef type, ZtStringRef& r_result);
