// The project capsule reader: a streaming decoder of the raw-deflate capsule into typed sections.
// Input arrives as a queue of memory or file blocks; each section is handed to a callback as a
// read-only stream that decompresses on demand (in final mode), so a section of any size passes
// without the capsule ever being held whole. A running MD5 over every decompressed byte gives each
// section the digest of all that came before it.
#pragma once

#include <cstdint>

#include "engine/system/file_handle.h"
#include "foundation/include/zt_foundation.h"

// Section types the installer start-up knows.
enum ZtCapsuleSectionType : uint32_t
{
    kZtCapsuleSectionEnd = 0,
    kZtCapsuleSectionPrologue = 1,
    kZtCapsuleSectionDigest = 2,
    kZtCapsuleSectionMainStack = 3,
    kZtCapsuleSectionAuxiliaryStack = 6,
    kZtCapsuleSectionStartupScript = 8,
};

// Sections above this size are never buffered whole: without the final input they pause the reader.
constexpr uint64_t kZtCapsuleLargeSection = 1048576;

// Called with each section: the digest of everything decompressed before the section's header (all
// zero before the first section is complete), its type and length, and a stream over its data that
// the callback may read any part of. False stops the load.
typedef bool (*ZtCapsuleSectionCallback)(void* context, const uint8_t (&digest)[16], uint32_t type,
                                         uint64_t length, ZtSystemFileHandle* stream);

struct ZtCapsuleReader;

// A new reader; false when memory runs out (nothing is left behind).
bool ZtCapsuleReaderCreate(ZtCapsuleSectionCallback callback, void* context, ZtCapsuleReader*& r_reader);
// Frees the reader and every queued block (owned data freed, owned files closed).
void ZtCapsuleReaderDestroy(ZtCapsuleReader* reader);

// Queues `length` bytes at `data`, which the caller keeps alive until the reader is done; `final`
// says no input follows.
bool ZtCapsuleReaderAddMemory(ZtCapsuleReader* reader, const void* data, uint64_t length, bool final);
// Queues the file at the engine path from `offset` to its end; false when it cannot be opened or the
// offset lies beyond its end.
bool ZtCapsuleReaderAddFile(ZtCapsuleReader* reader, ZtStringRef path, uint64_t offset, bool final);
// Queues `length` bytes of an open file from `offset`. An unborrowed file is closed by the reader
// (also when this fails).
bool ZtCapsuleReaderAddFileRange(ZtCapsuleReader* reader, ZtSystemFileHandle* file, uint64_t offset,
                                 uint64_t length, bool borrowed, bool final);

// Decodes the sections the queued input allows. With the final input queued, true only when the
// whole capsule was read: every section complete, the deflate stream ended and nothing but its
// zero padding (fewer than 8 bytes) left over.
bool ZtCapsuleReaderProcess(ZtCapsuleReader* reader);
