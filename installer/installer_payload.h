// The installer's one open payload archive, from the ".payload" section or a zip file, and the
// operations of the payload verbs that write files: extraction and patching into a replacement
// file. The open payload is reference counted: a close while a verb still reads it (from a
// "payloadProgress" handler) only forgets it, and the archive and its mapping go when the last
// running verb lets go of it.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"
#include "installer/payload_archive.h"

struct ZtInstallerPayload;

// The texts the opening reports.
enum ZtInstallerOpenStatus : uint32_t
{
    kZtInstallerOpened = 0,
    kZtInstallerAlreadyOpen = 1,
    kZtInstallerCannotMapFile = 2,     // "could not load paylod from file"
    kZtInstallerNoPayload = 3,         // "could not find payload"
    kZtInstallerCannotOpenPayload = 4, // "could not open payload"
};

// Opens the payload: the zip file at the UTF-8 native `path`, or (null) the ".payload" section.
// Nothing happens when one is open.
uint32_t ZtInstallerOpenPayload(const char* path);
// Forgets the open payload (nothing when none is open).
void ZtInstallerClosePayload();
// The open payload with one more reference for the caller, or null.
ZtInstallerPayload* ZtInstallerRetainPayload();
void ZtInstallerReleasePayload(ZtInstallerPayload* payload);
ZtPayloadArchive* ZtInstallerPayloadGetArchive(ZtInstallerPayload* payload);

// The outcome of writing an entry to a file.
enum ZtInstallerWriteStatus : uint32_t
{
    kZtInstallerWritten = 0,
    kZtInstallerCannotOpenFile = 1,
    kZtInstallerFailed = 2,
};

// Extracts the entry into a replacement of the file at the engine path; `progress` (may be null)
// sees each block after it is written. The target is replaced only when the whole entry was written.
uint32_t ZtInstallerExtractToFile(ZtPayloadArchive* archive, ZtStringRef entry, ZtStringRef path,
                                  ZtPayloadExtractCallback progress, void* context);
// Reads the patch and the base entries and writes the patched file into a replacement of the file at
// the engine path, replaced only when the patch applied.
bool ZtInstallerPatchToFile(ZtPayloadArchive* archive, ZtStringRef patch, ZtStringRef base, ZtStringRef path);
