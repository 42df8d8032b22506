// Files and folders for the module language's file library: file streams, deletion, folders, their
// listings and file types. Paths use "/" as separator and are the host's own paths; failures throw
// one of the three file error types with the pairs "path", "description" and "error_code".
#pragma once

#include <cstdint>

#include "zt_value.h"

// "tarvenix.lang.FileIOError", "tarvenix.lang.EndOfFileError" and "tarvenix.lang.InvalidFilenameError",
// domain "file"; borrowed while the system layer runs.
ZT_EXPORT ZtTypeInfoRef kZtSFileIOErrorTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtSFileEndOfFileErrorTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtSFileInvalidPathErrorTypeInfo;

enum ZtSFileType : uint32_t
{
    kZtSFileTypeRegular = 1,
    kZtSFileTypeDirectory = 2,
    kZtSFileTypeSymbolicLink = 32,
};

enum ZtSFileOpenMode : uint32_t
{
    kZtSFileOpenModeRead = 1,
    kZtSFileOpenModeWrite = 2,
    kZtSFileOpenModeAppend = 4,
    // The file must not exist yet.
    kZtSFileOpenModeCreateOnly = 8,
};

// The whole file as immutable data (a file of 4 GiB or more is refused). The caller releases
// `r_data`.
ZT_EXPORT bool ZtSFileGetContents(ZtStringRef path, ZtDataRef& r_data);
// Replaces the file's contents, or makes the file: the data goes to a new temporary file in the same
// folder, reaches the disk, and is then renamed over the target, so a failure leaves the old
// contents as they were and no temporary file behind.
ZT_EXPORT bool ZtSFileSetContents(ZtStringRef path, ZtDataRef data);
// A stream on the file: read (the file must exist), write (created or truncated; with append,
// created or extended at the end; with create-only, newly created) or both (opened or created; with
// create-only, newly created). A mode with neither read nor write fails with no error pending. The
// caller releases `r_stream`.
ZT_EXPORT bool ZtSFileCreateStream(ZtStringRef path, uint32_t mode, ZtStreamRef& r_stream);
ZT_EXPORT bool ZtSFileDelete(ZtStringRef path);
ZT_EXPORT bool ZtSFileCreateDirectory(ZtStringRef path);
// Removes an empty folder.
ZT_EXPORT bool ZtSFileDeleteDirectory(ZtStringRef path);
// The names of the folder's entries as an immutable proper list of strings, in the order the system
// lists them, without "." and ".."; the empty list for an empty folder. A path that is not a folder
// fails with "... is not a directory". The caller releases `r_entries`.
ZT_EXPORT bool ZtSFileGetDirectoryEntries(ZtStringRef path, ZtProperListRef& r_entries);
// 1 regular file (or anything else that is not a folder), 2 folder, 32 symbolic link (only when
// `follow_links` is false; with it, a link counts as what it leads to).
ZT_EXPORT bool ZtSFileGetType(ZtStringRef path, bool follow_links, uint32_t& r_type);
