// The payload archive: a minimal reader of a zip archive that lies in memory already mapped (the
// ".payload" section of the program, or a mapped zip file). The directory is read once at open into
// a table of entries; entries are found by name caselessly and inflated one at a time, delivered
// block by block. Nothing is verified but the entries' checksums and the bounds of every record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/include/zt_foundation.h"
#include "platform/win32/include/zt_win32_types.h"

struct ZtPayloadEntry
{
    ZtStringRef name;
    uint32_t method; // 0 stored, 8 deflated
    uint32_t crc;
    uint32_t compressed_size;
    uint32_t uncompressed_size;
    uint32_t offset; // of the local header
    bool is_link;    // marked as a symbolic link by the program that made the archive
};

struct ZtPayloadArchive
{
    const uint8_t* data; // not the archive's
    size_t length;
    uint32_t count; // entries read
    ZtPayloadEntry* entries;
};

struct ZtPayloadDescription
{
    uint32_t crc;
    uint32_t compressed_size;
    uint32_t uncompressed_size;
};

// Bytes of an entry as they are inflated: `offset` is where they lie in the entry, `total` its
// uncompressed size. False stops the extraction with failure.
typedef bool (*ZtPayloadExtractCallback)(void* context, const uint8_t* bytes, uint32_t count, uint32_t offset,
                                         uint32_t total);
typedef bool (*ZtPayloadNameCallback)(void* context, ZtStringRef name);

// Reads the end record and the directory of the `length` bytes at `data`, which must stay mapped
// while the archive is open. False (the out-of-memory error pending when that was the cause) for an
// empty or malformed archive, and for one holding an entry name that would not stay inside the
// folder it is extracted to: absolute, with "..", a backslash, a drive or a NUL.
bool ZtPayloadArchiveOpen(const void* data, size_t length, ZtPayloadArchive*& r_archive);
// Frees the entry names, the table and the record.
void ZtPayloadArchiveClose(ZtPayloadArchive* archive);
// Calls `callback` with each entry name in directory order; false at the first false answer.
bool ZtPayloadArchiveForEachName(ZtPayloadArchive* archive, ZtPayloadNameCallback callback, void* context);
// False when no entry has the name.
bool ZtPayloadArchiveDescribe(ZtPayloadArchive* archive, ZtStringRef name,
                              ZtPayloadDescription& r_description);
// Delivers the entry's bytes through `callback`: a stored entry in one call (also when it is
// empty), a deflated one per 65536 bytes of output. False for a missing entry, a local header or
// data outside the archive, a method other than stored or deflated, a symbolic link, a size that
// deflate cannot make of the compressed size, a corrupt stream, output other than the entry's size,
// a checksum that differs (after delivery), or a false answer of the callback.
bool ZtPayloadArchiveExtract(ZtPayloadArchive* archive, ZtStringRef name, ZtPayloadExtractCallback callback,
                             void* context);
// The whole entry in a new block (ZtMemoryAllocate) of its uncompressed size; the caller frees it.
bool ZtPayloadArchiveReadEntry(ZtPayloadArchive* archive, ZtStringRef name, uint8_t*& r_block,
                               size_t& r_size);

// A file mapped read-only as a whole.
struct ZtInstallerFileMapping
{
    HANDLE file;
    HANDLE mapping;
    const void* view;
    size_t length;
};

// Opens the existing file at the native path (shared read access), maps it read-only and maps a
// view of all of it; any failing step releases what was made and fails (an empty file cannot be
// mapped).
bool ZtInstallerMapFile(const char* path, ZtInstallerFileMapping& r_mapping);
// Unmaps the view and closes the mapping and the file.
void ZtInstallerUnmapFile(ZtInstallerFileMapping& x_mapping);
