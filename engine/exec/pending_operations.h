// Entry points of exec operations whose modules are not part of this build yet, called by the
// built-in function classes and the arithmetic and array commands. Each definition is weak and
// leaves the status at 0 without an error entry, so that a script using it stops; the module's own
// definition replaces it as soon as it is linked in. Listed by module:
//   Scripting: AlternateLanguages
//   Network: CachedUrls, DNSServers, HostName, OpenSockets, HostAddress, HostAddressToName,
//     PeerAddress, UrlStatus
//   Interface: MovingControls (the module's queries of the user interface are declared in
//     engine/exec/interface/screen_queries.h and simulated_input.h)
//   Security: CipherNames, Encrypt, RandomBytes
//   Pasteboard: Clipboard, DragDestination, DragSource, DropChunk
//   Files: Directories, DiskSpace, OpenFiles, OpenProcesses, OpenProcessesIds, ProcessId,
//     TempName, DriverNames, Drives, AliasReference, LongFilePath, ShortFilePath, Shell,
//     SpecialFolderPath, DeleteRegistry, ListRegistry
//   Legacy: HeapSpace, MenuObject, Menus, ScreenType, ScreenVendor, StackSpace, HasMemory, IsNumber
//   Multimedia: Movie, QTEffects, QTVersion, RecordCompressionTypes, RecordLoudness, Sound
//   Text: FontLanguage, FontSizes, FontNames
//   Module language runtime: ExtensionCatchError, WidgetPopupRun (declared in
//     modules/widget_services.h)
//
// Results are new references for the caller to release.
#pragma once

#include <cstdint>

#include "engine/core/colour.h"
#include "engine/core/geometry_types.h"
#include "engine/exec/interface/screen_queries.h"
#include "engine/exec/interface/simulated_input.h"
#include "foundation/include/zt_foundation.h"

class ZtExecContext;

// ---- Scripting
void ZtScriptingEvalAlternateLanguages(ZtExecContext& context, ZtStringRef& r_result);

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
void ZtInterfaceEvalMovingControls(ZtExecContext& context, ZtStringRef& r_result);

// ---- Security
void ZtSecurityEvalCipherNames(ZtExecContext& context, ZtStringRef& r_result);
void ZtSecurityEvalEncrypt(ZtExecContext& context, ZtStringRef text, ZtStringRef& r_result);
void ZtSecurityEvalRandomBytes(ZtExecContext& context, uint32_t count, ZtDataRef& r_result);

// ---- Pasteboard
void ZtPasteboardEvalClipboard(ZtExecContext& context, ZtNameRef& r_result);
void ZtPasteboardEvalDragDestination(ZtExecContext& context, ZtStringRef& r_result);
void ZtPasteboardEvalDragSource(ZtExecContext& context, ZtStringRef& r_result);
void ZtPasteboardEvalDropChunk(ZtExecContext& context, ZtStringRef& r_result);

// ---- Files
void ZtFilesEvalDirectories(ZtExecContext& context, ZtStringRef& r_result);
void ZtFilesEvalDiskSpace(ZtExecContext& context, double& r_result);
void ZtFilesEvalOpenFiles(ZtExecContext& context, ZtStringRef& r_result);
void ZtFilesEvalOpenProcesses(ZtExecContext& context, ZtStringRef& r_result);
void ZtFilesEvalOpenProcessesIds(ZtExecContext& context, ZtStringRef& r_result);
void ZtFilesEvalProcessId(ZtExecContext& context, int32_t& r_result);
void ZtFilesEvalTempName(ZtExecContext& context, ZtStringRef& r_result);
void ZtFilesEvalDriverNames(ZtExecContext& context, ZtStringRef& r_result);
void ZtFilesEvalDrives(ZtExecContext& context, ZtStringRef& r_result);
void ZtFilesEvalAliasReference(ZtExecContext& context, ZtStringRef path, ZtStringRef& r_result);
void ZtFilesEvalLongFilePath(ZtExecContext& context, ZtStringRef path, ZtStringRef& r_result);
void ZtFilesEvalShortFilePath(ZtExecContext& context, ZtStringRef path, ZtStringRef& r_result);
void ZtFilesEvalShell(ZtExecContext& context, ZtStringRef command, ZtStringRef& r_result);
void ZtFilesEvalSpecialFolderPath(ZtExecContext& context, ZtStringRef folder, ZtStringRef& r_result);
void ZtFilesEvalDeleteRegistry(ZtExecContext& context, ZtStringRef key, bool& r_result);
void ZtFilesEvalListRegistry(ZtExecContext& context, ZtStringRef key, ZtStringRef& r_result);

// ---- Legacy
void ZtLegacyEvalHeapSpace(ZtExecContext& context, int32_t& r_result);
void ZtLegacyEvalMenuObject(ZtExecContext& context, ZtStringRef& r_result);
void ZtLegacyEvalMenus(ZtExecContext& context, ZtStringRef& r_result);
void ZtLegacyEvalScreenType(ZtExecContext& context, ZtNameRef& r_result);
void ZtLegacyEvalScreenVendor(ZtExecContext& context, ZtNameRef& r_result);
void ZtLegacyEvalStackSpace(ZtExecContext& context, int32_t& r_result);
void ZtLegacyEvalHasMemory(ZtExecContext& context, uint32_t amount, bool& r_result);
void ZtLegacyEvalIsNumber(ZtExecContext& context, ZtStringRef text, bool& r_result);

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
