// The system layer's internal interface between its modules (random source, standard and file
// streams) and the byte-level cores under its functions over data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "foundation/include/zt_value.h"

// Start-up and shutdown steps of the system layer's modules, run by ZtSInitialize and ZtSFinalize.
bool ZtSFileInitialize();
void ZtSFileFinalize();
bool ZtSStreamInitialize();
void ZtSStreamFinalize();

// Fills `buffer` with `count` bytes from the system's cryptographic source. On failure the generic
// error is pending ("Failed to generate random data..." as the source reports).
bool ZtSRandomBytes(void* buffer, size_t count);

// A run-time-file stream over `file`, which it takes over on success (destroying the stream closes
// it). The caller releases `r_stream`.
bool ZtSStreamCreateWithFile(FILE* file, ZtStreamRef& r_stream);
// Writes what the stream buffers through to the disk; the stream I/O error on failure.
bool ZtSStreamSyncToDisk(ZtStreamRef stream);
// Throws the stream I/O error for the C library error `number` with the pairs "description" and
// "error_code", using `message` (may be null: the type's template). Returns false.
bool ZtSStreamThrowIOError(int number, ZtStringRef message);

// Whole-file contents as bytes: the cores of ZtSFileGetContents and ZtSFileSetContents, which wrap
// them in data. `r_bytes` is a ZtMemory block the caller deallocates; the file is under 4 GiB.
bool ZtSFileGetContentsBytes(ZtStringRef path, uint8_t*& r_bytes, size_t& r_count);
bool ZtSFileSetContentsBytes(ZtStringRef path, const void* bytes, size_t count);
