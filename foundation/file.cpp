// Files and folders through the host layer's file calls: whole-file reads and replacements, file
// streams, deletion, folders, listings and file types, with the file error types.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unistd.h>

#include "foundation/include/zt_data.h"
#include "foundation/include/zt_error.h"
#include "foundation/include/zt_file.h"
#include "foundation/include/zt_name.h"
#include "foundation/include/zt_number.h"
#include "foundation/include/zt_proper_list.h"
#include "foundation/include/zt_stream.h"
#include "foundation/include/zt_string.h"
#include "foundation/include/zt_system.h"
#include "foundation/include/zt_typeinfo.h"
#include "foundation/proper_list_private.h"
#include "foundation/system_private.h"
#include "platform/win32/include/zt_win32_crt.h"
#include "platform/win32/include/zt_win32_file.h"
#include "platform/win32/include/zt_win32_kernel.h"

// Reads, replaces, opens, lists and deletes files and folders named by foundation strings. An
// operation first turns its path into a NativePath, then makes the host call, and on failure
// raises an error carrying the path, the error text and its number. Replacing a file writes a
// temporary beside it and renames that over the target. Opened handles go through
// OpenStreamOnHandle, which owns them from then on. ZtSFileInitialize has to run before anything
// here throws, because the three type globals start out null.
ZtTypeInfoRef kZtSFileIOErrorTypeInfo = nullptr;
ZtTypeInfoRef kZtSFileEndOfFileErrorTypeInfo = nullptr;
ZtTypeInfoRef kZtSFileInvalidPathErrorTypeInfo = nullptr;

namespace {

// A path in the host's form: a NUL-terminated UTF-16 copy of the foundation path (a ZtMemory
// block). The two forms are the same text here; the empty path and one holding a NUL have none.
class NativePath
{
public:
    NativePath() = default;
    // A copy would leave two objects freeing the same block.
    NativePath(const NativePath&) = delete;
    NativePath& operator=(const NativePath&) = delete;
    ~NativePath() { ZtMemoryDeallocate(m_chars); }

    // May be called again on the same object and then replaces the earlier text, as
    // CreateTemporaryBeside does on its repeated attempts.
    bool Make(ZtStringRef path)
    {
        uint32_t length = ZtStringGetLength(path);
        if (length == 0) return ThrowInvalid(path);
        ZtChar* chars;
        // One unit more than the length, for the terminator, which Length() leaves out.
        if (!ZtMemoryAllocateTyped((size_t(length) + 1) * sizeof(ZtChar), chars)) return false;
        ZtStringGetChars(path, ZtRangeMake(0, length), chars);
        chars[length] = 0;
        ZtMemoryDeallocate(m_chars);
        m_chars = chars;
        m_length = length;
        // Host calls stop at the first NUL, so a path with one inside would name a different,
        // shorter path. The object already owns chars at this point, so its destructor frees them
        // after this failure too.
        if (std::char_traits<ZtChar>::find(chars, length, 0) != nullptr) return ThrowInvalid(path);
        return true;
    }

    const ZtChar* Chars() const { return m_chars; }
    uint32_t Length() const { return m_length; }
    ZtChar* MutableChars() { return m_chars; }

private:
    static bool ThrowInvalid(ZtStringRef path)
    {
        return ZtErrorCreateAndThrow(kZtSFileInvalidPathErrorTypeInfo, "path", path, nullptr);
    }

    ZtChar* m_chars = nullptr;
    uint32_t m_length = 0;
};

// The system's text for an error code, without the line break system texts end with; "Unknown
// error" for 0 or a code without text. The caller releases `r_description`.
bool CopyErrorDescription(DWORD code, ZtStringRef& r_description)
{
    // With the allocate flag, FormatMessageW stores a pointer to a buffer of its own here. That is
    // why the address is cast below and why LocalFree must free it.
    LPWSTR text = nullptr;
    DWORD length = 0;
    // Inserts are ignored because system texts can hold markers such as %1, for which there are no
    // arguments here.
    if (code != 0)
        length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                                    FORMAT_MESSAGE_ALLOCATE_BUFFER,
                                nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    // "Access is denied." with its CR and LF has 19 units and is cut to 17. A text of nothing but
    // such characters ends at 0 and becomes "Unknown error".
    while (length > 0 && (text[length - 1] == u'\r' || text[length - 1] == u'\n' || text[length - 1] == u' '))
        --length;
    bool made = length == 0 ? (r_description = ZtRetain(ZtSTR("Unknown error")), true)
                            : ZtStringCreateWithChars(text, length, r_description);
    // The pointer is still null when no text was found; LocalFree accepts that.
    LocalFree(text);
    return made;
}

// Throws the file I/O error with `message` for the system error `code`, with the pairs "path",
// "description" and "error_code", and `temp_path` when given. Returns false.
bool ThrowFileError(const char* message, ZtStringRef path, DWORD code, ZtStringRef temp_path = nullptr)
{
    ZtStringRef description;
    // When the description or the number cannot be made, the function still returns false, but the
    // file error itself is not thrown.
    if (!CopyErrorDescription(code, description)) return false;
    ZtNumberRef number;
    if (!ZtNumberCreateWithUnsignedInteger(code, number)) {
        ZtValueRelease(description);
        return false;
    }
    // The message is a template filled from these keys. A null temp_path is left out of the info
    // array, because the pair reader skips null values, so it needs no separate call.
    ZtErrorCreateAndThrowWithMessage(kZtSFileIOErrorTypeInfo, ZtSTR(message), "path", path, "description",
                                     description, "error_code", number, "temp_path", temp_path, nullptr);
    ZtValueRelease(number);
    ZtValueRelease(description);
    return false;
}

// The same for a C library error number.
bool ThrowFileErrnoError(const char* message, ZtStringRef path, int number_value)
{
    ZtStringRef description;
    if (number_value == 0)
        description = ZtRetain(ZtSTR("Unknown error"));
    else if (!ZtStringCreateWithCString(strerror(number_value), description))
        return false;
    // This goes under the same "error_code" key as in ThrowFileError, so that key holds either a
    // system code or an errno value.
    ZtNumberRef number;
    if (!ZtNumberCreateWithInteger(number_value, number)) {
        ZtValueRelease(description);
        return false;
    }
    ZtErrorCreateAndThrowWithMessage(kZtSFileIOErrorTypeInfo, ZtSTR(message), "path", path, "description",
                                     description, "error_code", number, nullptr);
    ZtValueRelease(number);
    ZtValueRelease(description);
    return false;
}

// Wraps an open file handle in a run-time-file stream with the C library `mode`. The handle is the
// stream's (or closed) afterwards, whatever happens.
bool OpenStreamOnHandle(HANDLE handle, bool append, const char* mode, ZtStringRef path, ZtStreamRef& r_stream)
{
    // Ownership moves outwards step by step: handle, descriptor, FILE, stream. A failure closes
    // just the outermost owner reached, since that also closes what it wraps; closing the handle
    // as well would close it twice.
    int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), append ? _O_APPEND : 0);
    if (descriptor < 0) {
        // Read first, because the clean-up call may overwrite errno.
        int number = errno;
        CloseHandle(handle);
        return ThrowFileErrnoError("Failed to open file '%{path}': %{description}", path, number);
    }
    FILE* file = fdopen(descriptor, mode);
    if (file == nullptr) {
        int number = errno;
        close(descriptor);
        return ThrowFileErrnoError("Failed to open file '%{path}': %{description}", path, number);
    }
    if (!ZtSStreamCreateWithFile(file, r_stream)) {
        std::fclose(file);
        return false;
    }
    return true;
}

// A new, empty file beside `path` (in the same folder, so it can be renamed over it) for writing.
// `r_temp_path` and `r_temp_native` receive its path; the caller releases the path and the stream.
bool CreateTemporaryBeside(ZtStringRef path, const NativePath& native, ZtStringRef& r_temp_path,
                           NativePath& r_temp_native, ZtStreamRef& r_stream)
{
    // Cuts back to just after the last '/': "a/b/c.txt" gives 4, the text "a/b/", and a bare name
    // gives 0.
    uint32_t folder_length = native.Length();
    while (folder_length > 0 && native.Chars()[folder_length - 1] != u'/')
        --folder_length;
    // A name that is already taken only costs another try with a new random number. After 64 such
    // clashes the function gives up with the file-exists error; a different error ends it at once.
    for (int attempt = 0; attempt < 64; ++attempt) {
        uint32_t number;
        if (!ZtSRandomBytes(&number, sizeof number)) return false;
        char name[16];
        // For example "~0012ABCD.tmp": 13 characters and the terminator, which fit the 16 bytes.
        std::snprintf(name, sizeof name, "~%08X.tmp", number);
        // The folder part of the path (nothing for a name alone), then the new name.
        ZtStringRef folder, leaf, temp_path;
        if (!ZtStringCopySubstring(path, ZtRangeMake(0, folder_length), folder)) return false;
        if (!ZtStringCreateWithCString(name, leaf)) {
            ZtValueRelease(folder);
            return false;
        }
        bool made = ZtStringCreateWithStrings(temp_path, folder, leaf);
        ZtValueRelease(leaf);
        ZtValueRelease(folder);
        if (!made) return false;
        NativePath& temp_native = r_temp_native;
        if (!temp_native.Make(temp_path)) {
            ZtValueRelease(temp_path);
            return false;
        }
        // CREATE_NEW tests for the name and creates the file in one step, so an existing file is
        // never opened or emptied here.
        HANDLE handle = CreateFileW(temp_native.Chars(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            DWORD code = GetLastError();
            if (code == ERROR_FILE_EXISTS) {
                ZtValueRelease(temp_path);
                continue;
            }
            ThrowFileError("Failed to create temporary file for '%{path}': %{description}", path, code,
                           temp_path);
            ZtValueRelease(temp_path);
            return false;
        }
        // The handle is already closed when this call fails, so what remains is to delete the
        // empty file.
        if (!OpenStreamOnHandle(handle, false, "wb", temp_path, r_stream)) {
            DeleteFileW(temp_native.Chars());
            ZtValueRelease(temp_path);
            return false;
        }
        // Set only on success; the failure paths above release the path themselves.
        r_temp_path = temp_path;
        return true;
    }
    return ThrowFileError("Failed to create temporary file for '%{path}': %{description}", path,
                          ERROR_FILE_EXISTS);
}

} // namespace

// The chain stops at the first failure, leaving the later globals null. These templates serve
// errors thrown without a message of their own, as NativePath does with the invalid-path type.
bool ZtSFileInitialize()
{
    return ZtNamedErrorTypeInfoCreate(ZtNAME("tarvenix.lang.FileIOError"), ZtNAME("file"),
                                      ZtSTR("File input/output error for '%{path}': %{description}"),
                                      kZtSFileIOErrorTypeInfo) &&
           ZtNamedErrorTypeInfoCreate(ZtNAME("tarvenix.lang.EndOfFileError"), ZtNAME("file"),
                                      ZtSTR("End of file '%{path}'"), kZtSFileEndOfFileErrorTypeInfo) &&
           ZtNamedErrorTypeInfoCreate(ZtNAME("tarvenix.lang.InvalidFilenameError"), ZtNAME("file"),
                                      ZtSTR("No valid native path representation for path '%{path}'"),
                                      kZtSFileInvalidPathErrorTypeInfo);
}

void ZtSFileFinalize()
{
    for (ZtTypeInfoRef* slot :
         {&kZtSFileInvalidPathErrorTypeInfo, &kZtSFileEndOfFileErrorTypeInfo, &kZtSFileIOErrorTypeInfo}) {
        ZtValueRelease(*slot);
        *slot = nullptr;
    }
}

// On success the caller owns r_bytes, to be freed with ZtMemoryDeallocate, and r_count is the
// number of bytes really read. On failure neither is set.
bool ZtSFileGetContentsBytes(ZtStringRef path, uint8_t*& r_bytes, size_t& r_count)
{
    NativePath native;
    if (!native.Make(path)) return false;
    HANDLE file =
        CreateFileW(native.Chars(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return ThrowFileError("Failed to open file '%{path}': %{description}", path, GetLastError());
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size)) {
        // Taken before CloseHandle, which can overwrite the last error.
        DWORD code = GetLastError();
        CloseHandle(file);
        return ThrowFileError("Failed to read from '%{path}'; GetFileSizeEx() failed: %{description}", path,
                              code);
    }
    // The limit keeps the remaining count within the 32-bit DWORD that ReadFile takes: 4294967295
    // bytes is the largest size let through. The code is 0 because no system call failed.
    if (size.QuadPart >= (LONGLONG(1) << 32)) {
        CloseHandle(file);
        return ThrowFileError("File '%{path}' is too large", path, 0);
    }
    auto total = static_cast<size_t>(size.QuadPart);
    uint8_t* bytes;
    if (!ZtMemoryAllocateTyped(total, bytes)) {
        CloseHandle(file);
        return false;
    }
    size_t done = 0;
    // A read may deliver less than asked, so the loop carries on from where it stopped. Zero bytes
    // means end of file: if the file shrank after its size was taken, r_count ends below total.
    // Bytes added since then are not read.
    while (done < total) {
        DWORD got = 0;
        if (!ReadFile(file, bytes + done, static_cast<DWORD>(total - done), &got, nullptr)) {
            DWORD code = GetLastError();
            ZtMemoryDeallocate(bytes);
            CloseHandle(file);
            return ThrowFileError("Failed to read from file '%{path}': %{description}", path, code);
        }
        if (got == 0) break;
        done += got;
    }
    CloseHandle(file);
    r_bytes = bytes;
    r_count = done;
    return true;
}

bool ZtSFileSetContentsBytes(ZtStringRef path, const void* bytes, size_t count)
{
    // The new contents go to a temporary file in the target's own folder, reach the disk, and only
    // then take the target's name in one rename: the old contents survive any failure, and no move
    // crosses file systems.
    NativePath native;
    if (!native.Make(path)) return false;
    ZtStringRef temp_path = nullptr;
    NativePath temp_native;
    ZtStreamRef stream = nullptr;
    if (!CreateTemporaryBeside(path, native, temp_path, temp_native, stream)) return false;
    // The sync runs only after a complete write, and nothing is renamed unless both succeeded.
    bool written = ZtStreamWrite(stream, bytes, count) && ZtSStreamSyncToDisk(stream);
    // Let go before the rename or the deletion, since a file still held open can block both.
    ZtValueRelease(stream);
    // A replaced file keeps its permission bits: the temporary was made with the default ones.
    struct _stat64 status;
    // With no target yet, _wstat64 fails and the temporary keeps its default mode. The mask drops
    // the file-type bits and keeps the permission bits: 0100644 becomes 0644.
    if (written && _wstat64(native.Chars(), &status) == 0 &&
        _wchmod(temp_native.Chars(), int(status.mode & 07777)) != 0) {
        // _wchmod reports through errno and not through the system's last error, so a fixed system
        // code is given.
        ThrowFileError("Failed to set the mode of file '%{temp_path}': %{description}", path,
                       ERROR_ACCESS_DENIED, temp_path);
        written = false;
    }
    // The first flag lets the move take a name already in use; the second holds back the return
    // until the move has reached the disk.
    if (written && !MoveFileExW(temp_native.Chars(), native.Chars(),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ThrowFileError("Failed to rename file '%{temp_path}' to '%{path}': %{description}", path,
                       GetLastError(), temp_path);
        written = false;
    }
    // Covers a failure at any step since the temporary was made; after a successful rename its old
    // name is gone and must not be touched.
    if (!written) DeleteFileW(temp_native.Chars());
    ZtValueRelease(temp_path);
    return written;
}

bool ZtSFileGetContents(ZtStringRef path, ZtDataRef& r_data)
{
    uint8_t* bytes;
    size_t count;
    if (!ZtSFileGetContentsBytes(path, bytes, count)) return false;
    // The core refuses files of 4 GiB or more, so the count fits.
    if (!ZtDataCreateWithBytesAndRelease(bytes, static_cast<uint32_t>(count), r_data)) {
        // The data object takes the block over only on success, so here it is still this
        // function's to free.
        ZtMemoryDeallocate(bytes);
        return false;
    }
    return true;
}

bool ZtSFileSetContents(ZtStringRef path, ZtDataRef data)
{
    return ZtSFileSetContentsBytes(path, ZtDataGetBytePtr(data), ZtDataGetLength(data));
}

// Turns the flags into a disposition, which settles creating and emptying, and a C mode, which
// must agree with the access asked for. Emptying has to come from the disposition, as fdopen with
// "wb" truncates nothing.
bool ZtSFileCreateStream(ZtStringRef path, uint32_t mode, ZtStreamRef& r_stream)
{
    bool reads = (mode & kZtSFileOpenModeRead) != 0, writes = (mode & kZtSFileOpenModeWrite) != 0;
    bool append = (mode & kZtSFileOpenModeAppend) != 0,
         create_only = (mode & kZtSFileOpenModeCreateOnly) != 0;
    if (!reads && !writes) return false;
    NativePath native;
    if (!native.Make(path)) return false;
    DWORD access, disposition;
    const char* c_mode;
    if (reads && writes) {
        access = GENERIC_READ | GENERIC_WRITE;
        // Opening for both never empties a file: OPEN_ALWAYS keeps what is there or makes a new
        // file, while create-only turns an existing file into an error.
        disposition = create_only ? CREATE_NEW : OPEN_ALWAYS;
        c_mode = append ? "ab+" : "rb+";
    } else if (reads) {
        // The append and create-only flags have no effect on a read-only open.
        access = GENERIC_READ;
        disposition = OPEN_EXISTING;
        c_mode = "r";
    } else {
        access = GENERIC_WRITE;
        // Create-only wins over append: both together give CREATE_NEW with "ab". Append alone
        // keeps the old contents, and plain writing discards them through CREATE_ALWAYS.
        disposition = create_only ? CREATE_NEW : append ? OPEN_ALWAYS : CREATE_ALWAYS;
        c_mode = append ? "ab" : "wb";
    }
    HANDLE handle =
        CreateFileW(native.Chars(), access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return ThrowFileError("Failed to open file '%{path}': %{description}", path, GetLastError());
    return OpenStreamOnHandle(handle, writes && append, c_mode, path, r_stream);
}

bool ZtSFileDelete(ZtStringRef path)
{
    NativePath native;
    if (!native.Make(path)) return false;
    if (!DeleteFileW(native.Chars()))
        return ThrowFileError("Failed to delete file %{path}: %{description}", path, GetLastError());
    return true;
}

// Makes only the last folder of the path; a missing parent or a name already in use is reported as
// an error.
bool ZtSFileCreateDirectory(ZtStringRef path)
{
    NativePath native;
    if (!native.Make(path)) return false;
    if (!CreateDirectoryW(native.Chars(), nullptr))
        return ThrowFileError("Failed to create directory %{path}: %{description}", path, GetLastError());
    return true;
}

// The folder must be empty, because the host call does not remove its contents.
bool ZtSFileDeleteDirectory(ZtStringRef path)
{
    NativePath native;
    if (!native.Make(path)) return false;
    if (!RemoveDirectoryW(native.Chars()))
        return ThrowFileError("Failed to delete directory %{path}: %{description}", path, GetLastError());
    return true;
}

// Gives bare entry names, without the folder in front and in the order the host reports them. The
// caller receives its own reference to the list.
bool ZtSFileGetDirectoryEntries(ZtStringRef path, ZtProperListRef& r_entries)
{
    NativePath native;
    if (!native.Make(path)) return false;
    // The search pattern is the folder (less one trailing separator) and "/*".
    uint32_t length = native.Length();
    if (native.Chars()[length - 1] == u'/') --length;
    ZtChar* pattern;
    // Three units more than the folder: the slash, the star and the terminator.
    if (!ZtMemoryAllocateTyped((size_t(length) + 3) * sizeof(ZtChar), pattern)) return false;
    std::memcpy(pattern, native.Chars(), length * sizeof(ZtChar));
    pattern[length] = u'/';
    pattern[length + 1] = u'*';
    pattern[length + 2] = 0;
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(pattern, &entry);
    ZtMemoryDeallocate(pattern);
    if (search == INVALID_HANDLE_VALUE) {
        // Not-found can mean a folder with no entries or a path that is no folder, so the
        // attributes decide between an empty list and an error. Any other code is reported as it
        // is.
        DWORD code = GetLastError();
        if (code != ERROR_FILE_NOT_FOUND)
            return ThrowFileError("Failed to get entries of directory %{path}: %{description}", path, code);
        DWORD attributes = GetFileAttributesW(native.Chars());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            ZtNumberRef number;
            if (!ZtNumberCreateWithInteger(2, number)) return false;
            ZtErrorCreateAndThrowWithMessage(
                kZtSFileIOErrorTypeInfo,
                ZtSTR("Failed to get entries of directory %{path}: %{path} is not a directory"), "path", path,
                "error_code", number, nullptr);
            ZtValueRelease(number);
            return false;
        }
        r_entries = ZtRetain(kZtEmptyProperList);
        return true;
    }
    ZtValueArray names;
    // Slots allocated, as against names.count, the slots filled. ZtMemoryResizeArray keeps it up
    // to date.
    uint32_t capacity = 0;
    bool listed = true;
    do {
        const std::u16string_view name(entry.cFileName);
        // In a do-while loop, continue jumps to the FindNextFileW test, so a skipped entry still
        // moves the search on.
        if (name == u"." || name == u"..") continue;
        if (names.count == capacity) {
            // Room grows 16, 32, 64 and so on, held at UINT32_MAX. When it can grow no further,
            // the listing fails as out of memory.
            uint64_t grown = capacity == 0 ? 16 : uint64_t(capacity) * 2;
            if (grown > UINT32_MAX) grown = UINT32_MAX;
            if (grown == capacity) {
                listed = ZtErrorThrowOutOfMemory();
                break;
            }
            if (!ZtMemoryResizeArray(static_cast<uint32_t>(grown), names.values, capacity)) {
                listed = false;
                break;
            }
        }
        ZtStringRef string;
        if (!ZtStringCreateWithChars(name.data(), static_cast<uint32_t>(name.size()), string)) {
            listed = false;
            break;
        }
        // The count rises only once the string exists, so the clean-up releases exactly the names
        // stored.
        names.values[names.count++] = string;
    } while (FindNextFileW(search, &entry));
    // Read before FindClose can overwrite it. FindNextFileW returns false both at the end and on
    // an error, and only ERROR_NO_MORE_FILES means that the listing is complete.
    DWORD code = listed ? GetLastError() : ERROR_SUCCESS;
    FindClose(search);
    if (listed && code != ERROR_NO_MORE_FILES) {
        ThrowFileError("Failed to get entries of directory %{path}: %{description}", path, code);
        listed = false;
    }
    // The list holds exactly its elements: the spare room goes before it takes the array over.
    if (listed && names.count < capacity) listed = ZtMemoryResizeArray(names.count, names.values, capacity);
    // On success the list owns the array and its strings. On failure, here or in any step above,
    // the names gathered so far are released and r_entries is not used.
    if (!listed || !ZtValueArrayTakeAsProperList(names, r_entries)) {
        ZtValueArrayRelease(names);
        return false;
    }
    return true;
}

bool ZtSFileGetType(ZtStringRef path, bool follow_links, uint32_t& r_type)
{
    NativePath native;
    if (!native.Make(path)) return false;
    DWORD attributes = GetFileAttributesW(native.Chars());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return ThrowFileError("Failed to get attributes from file '%{path}': %{description}", path,
                              GetLastError());
    // The link test comes first because a link to a folder can carry the folder flag as well. With
    // follow_links set, a link is classed by that flag alone. Whatever is neither counts as a
    // regular file.
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && !follow_links)
        r_type = kZtSFileTypeSymbolicLink;
    else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        r_type = kZtSFileTypeDirectory;
    else
        r_type = kZtSFileTypeRegular;
    return true;
}
