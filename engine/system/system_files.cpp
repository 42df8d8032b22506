// Whole-file loads and saves of file URLs. Loads read to the end of the file rather than trusting
// its size, which special files report as 0; saves over an existing regular file write a new file
// beside it and rename that over the old one, so a failed save loses nothing.

#include <cstring>
#include <new>
#include <string>

#include "engine/core/cstring_util.h"
#include "engine/core/globals.h"
#include "engine/core/util.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "engine/system/secure_mode.h"
#include "engine/system/system.h"
#include "platform/win32/include/zt_win32_crt.h"
#include "platform/win32/include/zt_win32_crypt.h"
#include "platform/win32/include/zt_win32_file.h"
#include "platform/win32/include/zt_win32_kernel.h"

namespace {

// Loads read in pieces of this size.
constexpr size_t kLoadPiece = 65536;

bool DiskAccessBarred()
{
    return !ZtSecureModeCanAccessDisk();
}

void ClearResult()
{
    if (g_resultVariable != nullptr) g_resultVariable->Clear();
}

// Reads the whole file at `path` into a block of the foundation allocator; false with the result
// set on failure.
bool ReadWholeFile(ZtStringRef path, uint8_t*& r_bytes, size_t& r_length, size_t* r_capacity = nullptr)
{
    r_bytes = nullptr;
    r_length = 0;
    if (DiskAccessBarred()) {
        ZtSystemSetResultText("can't open file");
        return false;
    }
    ZtSystemFileHandle* file = ZtSystemOpenFile(path, kZtFileOpenRead, true, false, 0);
    if (file == nullptr) {
        ZtSystemSetResultText("can't open file");
        return false;
    }
    // The bytes go straight into one block sized from the file (grown if the file grows meanwhile),
    // so a large file is copied once.
    int64_t size = ZtFileGetSize(file);
    size_t capacity = size > 0 && uint64_t(size) < SIZE_MAX / 2 ? size_t(size) + 1 : kLoadPiece;
    void* block = nullptr;
    size_t length = 0;
    bool ok = ZtMemoryAllocate(capacity, block);
    while (ok) {
        if (length == capacity) {
            void* grown = nullptr;
            ok = capacity < SIZE_MAX / 2 && ZtMemoryReallocate(block, capacity * 2, grown);
            if (!ok) break;
            block = grown;
            capacity *= 2;
        }
        uint64_t got = 0;
        uint32_t status = ZtFileRead(static_cast<uint8_t*>(block) + length, capacity - length, file, got);
        if (status == kZtFileStatusError) ok = false;
        length += size_t(got);
        if (status == kZtFileStatusEnd || (ok && got == 0)) break;
    }
    ZtFileClose(file);
    if (!ok) {
        ZtMemoryDeallocate(block);
        ZtSystemSetResultText("error reading file");
        return false;
    }
    r_bytes = static_cast<uint8_t*>(block);
    r_length = length;
    if (r_capacity != nullptr) *r_capacity = capacity;
    return true;
}

ZtStringEncoding StringEncodingOf(ZtFileEncoding encoding)
{
    switch (encoding) {
    case kZtFileEncodingUtf8:
        return kZtStringEncodingUTF8;
    case kZtFileEncodingUtf16:
        return kZtStringEncodingUTF16;
    case kZtFileEncodingUtf16Le:
        return kZtStringEncodingUTF16LE;
    case kZtFileEncodingUtf16Be:
        return kZtStringEncodingUTF16BE;
    case kZtFileEncodingUtf32:
        return kZtStringEncodingUTF32;
    case kZtFileEncodingUtf32Le:
        return kZtStringEncodingUTF32LE;
    case kZtFileEncodingUtf32Be:
        return kZtStringEncodingUTF32BE;
    default:
        return kZtStringEncodingNative;
    }
}

size_t MarkLength(ZtFileEncoding encoding)
{
    switch (encoding) {
    case kZtFileEncodingUtf8:
        return 3;
    case kZtFileEncodingUtf16Le:
    case kZtFileEncodingUtf16Be:
        return 2;
    case kZtFileEncodingUtf32Le:
    case kZtFileEncodingUtf32Be:
        return 4;
    default:
        return 0;
    }
}

// Writes `count` bytes as the whole content of the file at the engine path.
bool WriteWholeFile(ZtStringRef path, const void* bytes, size_t count)
{
    if (DiskAccessBarred()) {
        ZtSystemSetResultText("can't open file");
        return false;
    }
    ZtStringRef resolved = nullptr, native = nullptr;
    bool converted = ZtSystemResolvePath(path, resolved) && ZtSystemPathToNative(resolved, native);
    ZtValueRelease(resolved);
    ZtWideCString wide;
    if (!converted || !wide.Lock(native)) {
        ZtValueRelease(native);
        ZtSystemSetResultText("can't open file");
        return false;
    }
    const WCHAR* target = reinterpret_cast<const WCHAR*>(wide.chars);

    // An existing regular file (not a link, which is written through) is replaced by a rename.
    DWORD attributes = GetFileAttributesW(target);
    struct _stat64 status;
    bool replace = attributes != INVALID_FILE_ATTRIBUTES &&
                   (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 && _wstat64(target, &status) == 0 &&
                   (status.mode & 0170000) == 0100000;

    std::u16string temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    if (replace) {
        HCRYPTPROV provider = 0;
        if (CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)) {
            for (int attempt = 0; attempt < 16 && file == INVALID_HANDLE_VALUE; ++attempt) {
                uint8_t random[8];
                if (!CryptGenRandom(provider, sizeof random, random)) break;
                temporary = std::u16string(target) + u".";
                for (uint8_t byte : random) {
                    temporary += u"0123456789abcdef"[byte >> 4];
                    temporary += u"0123456789abcdef"[byte & 15];
                }
                temporary += u"~";
                file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
                if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
            }
            CryptReleaseContext(provider, 0);
        }
    } else {
        file = CreateFileW(target, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    ZtValueRelease(native);
    if (file == INVALID_HANDLE_VALUE) {
        ZtSystemSetResultText("can't open file");
        return false;
    }
    bool written = true;
    const uint8_t* data = static_cast<const uint8_t*>(bytes);
    for (size_t left = count; left > 0 && written;) {
        DWORD piece = DWORD(left < 0x40000000u ? left : 0x40000000u);
        DWORD put = 0;
        written = WriteFile(file, data, piece, &put, nullptr) && put == piece;
        data += piece;
        left -= piece;
    }
    if (replace) written = written && FlushFileBuffers(file);
    bool closed = CloseHandle(file);
    if (replace) {
        written = written && closed && _wchmod(temporary.c_str(), int(status.mode & 07777)) == 0 &&
                  MoveFileExW(temporary.c_str(), target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        if (!written) DeleteFileW(temporary.c_str());
    }
    if (!written) {
        ZtSystemSetResultText("error writing file");
        return false;
    }
    return true;
}

} // namespace

namespace {

// The encoding a text file's bytes announce, read from the bytes themselves by the same rule as
// from a file.
ZtFileEncoding EncodingOfBytes(const uint8_t* bytes, size_t length)
{
    ZtFileEncoding encoding = kZtFileEncodingNative;
    if (ZtSystemFileHandle* reader = ZtFileCreateMemoryReader(bytes, length)) {
        encoding = ZtFileDetectByteOrderMark(reader);
        reader->Close();
    }
    return encoding;
}

} // namespace

bool ZtSystemDecodeTextFile(const uint8_t* bytes, size_t length, ZtStringRef& r_text)
{
    r_text = nullptr;
    ZtFileEncoding encoding = EncodingOfBytes(bytes, length);
    size_t skip = MarkLength(encoding);
    ZtStringRef decoded = nullptr;
    // Strings count in 32 bits: a longer text cannot be held and is refused rather than cut.
    if (length - skip > UINT32_MAX || !ZtStringCreateWithBytes(bytes + skip, uint32_t(length - skip),
                                                               StringEncodingOf(encoding), false, decoded))
        return false;
    if (!ZtTextNormalizeLineEndingsAndRelease(decoded, r_text)) {
        ZtValueRelease(decoded);
        r_text = nullptr;
        return false;
    }
    return true;
}

bool ZtSystemLoadTextFile(ZtStringRef path, ZtStringRef& r_text)
{
    r_text = nullptr;
    uint8_t* bytes = nullptr;
    size_t length = 0, capacity = 0;
    if (!ReadWholeFile(path, bytes, length, &capacity)) {
        ZtStringCopy(kZtEmptyString, r_text);
        return false;
    }
    bool ok;
    if (length != 0 && capacity < UINT32_MAX && EncodingOfBytes(bytes, length) == kZtFileEncodingNative) {
        // Native text without a mark is the file's bytes as they are: the block becomes the text,
        // with no copy of a large file.
        ZtStringRef decoded = nullptr;
        ok = ZtStringCreateWithNativeCharBufferAndRelease(reinterpret_cast<ZtNativeChar*>(bytes), uint32_t(length),
                                                          uint32_t(capacity), decoded);
        if (ok) {
            bytes = nullptr;
            ok = ZtTextNormalizeLineEndingsAndRelease(decoded, r_text);
            if (!ok) {
                ZtValueRelease(decoded);
                r_text = nullptr;
            }
        }
    } else {
        ok = ZtSystemDecodeTextFile(bytes, length, r_text);
    }
    ZtMemoryDeallocate(bytes);
    if (!ok) {
        ZtSystemSetResultText("error reading file");
        ZtStringCopy(kZtEmptyString, r_text);
        return false;
    }
    ClearResult();
    return true;
}

bool ZtSystemLoadBinaryFile(ZtStringRef path, ZtDataRef& r_data)
{
    r_data = nullptr;
    uint8_t* bytes = nullptr;
    size_t length = 0;
    if (!ReadWholeFile(path, bytes, length)) {
        r_data = static_cast<ZtDataRef>(ZtRetain(kZtEmptyData));
        return false;
    }
    bool ok = length <= UINT32_MAX && ZtDataCreateWithBytes(bytes, uint32_t(length), r_data);
    ZtMemoryDeallocate(bytes);
    if (!ok) {
        ZtSystemSetResultText("error reading file");
        r_data = static_cast<ZtDataRef>(ZtRetain(kZtEmptyData));
        return false;
    }
    ClearResult();
    return true;
}

bool ZtSystemSaveTextFile(ZtStringRef path, ZtStringRef text)
{
    // Text files keep LF line endings on this system.
    ZtNativeChar* bytes = nullptr;
    uint32_t count = 0;
    if (!ZtStringConvertToNative(text, bytes, count)) {
        ZtSystemSetResultText("error writing file");
        return false;
    }
    bool saved = WriteWholeFile(path, bytes, count);
    ZtMemoryDeallocate(bytes);
    if (saved) ClearResult();
    return saved;
}

bool ZtSystemSaveBinaryFile(ZtStringRef path, ZtDataRef data)
{
    bool saved = WriteWholeFile(path, ZtDataGetBytePtr(data), ZtDataGetLength(data));
    if (saved) ClearResult();
    return saved;
}
