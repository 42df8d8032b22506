// Replacement files over the host layer's files.

#include "engine/system/replacement_file.h"

#include <new>

#include "engine/core/util.h"
#include "engine/system/system.h"
#include "engine/system/windows_system.h"
#include "platform/win32/include/zt_win32_crt.h"
#include "platform/win32/include/zt_win32_crypt.h"
#include "platform/win32/include/zt_win32_file.h"
#include "platform/win32/include/zt_win32_handle.h"
#include "platform/win32/include/zt_win32_kernel.h"

// Writes new contents to a randomly named file in the target's folder and swaps it in with one
// rename. Open fixes the target path and creates that file, the caller fills it through the
// stream, and Commit or Abandon ends the cycle. LinkTarget belongs between Open and Commit, while
// the old file still stands at the target path. An empty m_temporary means there is nothing to
// delete, so Commit clears it whether or not the rename worked.
ZtReplacementFile::~ZtReplacementFile()
{
    Abandon();
}

bool ZtReplacementFile::Open(ZtStringRef path)
{
    Abandon();
    ZtStringRef resolved = nullptr, native = nullptr;
    bool converted = ZtStringGetLength(path) > 0 && ZtSystemResolvePath(path, resolved) &&
                     ZtSystemPathToNative(resolved, native);
    ZtValueRelease(resolved);
    ZtWideCString wide;
    if (!converted || !wide.Lock(native)) {
        ZtValueRelease(native);
        return false;
    }
    m_target.assign(reinterpret_cast<const char16_t*>(wide.chars));
    wide.Unlock();
    ZtValueRelease(native);

    // A link is replaced (its own mode says nothing of the file's); a regular file keeps its mode.
    DWORD attributes = GetFileAttributesW(m_target.c_str());
    // A target that does not exist yet skips this block, and the new file keeps its default mode.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
        struct _stat64 status;
        // The top bits give the file type, the low twelve the permissions: 0100666 is a regular
        // file with mode 0666.
        if (_wstat64(m_target.c_str(), &status) == 0 && (status.mode & 0170000) == 0100000) {
            m_mode = status.mode & 07777;
            m_keep_mode = true;
        }
    }

    HCRYPTPROV provider = 0;
    if (!CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)) return false;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 16 && file == INVALID_HANDLE_VALUE; ++attempt) {
        uint8_t random[8];
        if (!CryptGenRandom(provider, sizeof random, random)) break;
        // Eight random bytes become sixteen hex digits, high half first (0xA7 gives "a7"), between
        // "." and "~". Staying beside the target keeps the rename within one folder.
        m_temporary = m_target + u".";
        for (uint8_t byte : random) {
            m_temporary += u"0123456789abcdef"[byte >> 4];
            m_temporary += u"0123456789abcdef"[byte & 15];
        }
        m_temporary += u"~";
        // Created new: 0666 less the umask, and never an existing file or link of that name.
        file = CreateFileW(m_temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
        // Only a name already taken is worth another draw; a different error would most likely
        // repeat, so it ends the loop.
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    CryptReleaseContext(provider, 0);
    if (file == INVALID_HANDLE_VALUE) {
        m_temporary.clear();
        return false;
    }
    m_stream = new (std::nothrow) ZtWindowsFileHandle(file, false);
    if (m_stream == nullptr) {
        // Closed before deleting, since the file was opened without sharing and cannot be deleted
        // while the handle is open.
        CloseHandle(file);
        DeleteFileW(m_temporary.c_str());
        m_temporary.clear();
        ZtErrorThrowOutOfMemory();
        return false;
    }
    return true;
}

bool ZtReplacementFile::LinkTarget(ZtStringRef backup) const
{
    if (m_target.empty()) return false;
    ZtStringRef resolved = nullptr, native = nullptr;
    bool converted = ZtSystemResolvePath(backup, resolved) && ZtSystemPathToNative(resolved, native);
    ZtValueRelease(resolved);
    ZtWideCString wide;
    // CreateHardLinkW takes the new name first and fails if a file of that name already exists.
    bool linked = converted && wide.Lock(native) &&
                  CreateHardLinkW(reinterpret_cast<const char16_t*>(wide.chars), m_target.c_str(), nullptr);
    wide.Unlock();
    ZtValueRelease(native);
    return linked;
}

bool ZtReplacementFile::Commit()
{
    if (m_stream == nullptr) return false;
    // The stream is closed even when the flush fails, because the open handle would block both the
    // rename and the delete.
    bool ok = m_stream->Flush();
    m_stream->Close();
    m_stream = nullptr;
    // Set before the rename, so the target never shows up with the wrong permissions.
    if (ok && m_keep_mode) ok = _wchmod(m_temporary.c_str(), int(m_mode)) == 0;
    ok = ok && MoveFileExW(m_temporary.c_str(), m_target.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) DeleteFileW(m_temporary.c_str());
    m_temporary.clear();
    return ok;
}

void ZtReplacementFile::Abandon()
{
    if (m_stream != nullptr) {
        m_stream->Close();
        m_stream = nullptr;
    }
    if (!m_temporary.empty()) DeleteFileW(m_temporary.c_str());
    m_temporary.clear();
}
