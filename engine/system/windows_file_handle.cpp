// File handles over native handles (files, pipes, devices, the standard handles) and over read-only
// mappings of files. Files on disk and the output pipes of children read ahead into a buffer of
// their own.

#include <cerrno>
#include <cstring>
#include <new>

#include "engine/system/windows_system.h"
#include "platform/win32/include/zt_win32_file.h"
#include "platform/win32/include/zt_win32_kernel.h"

namespace {

// A read never asks the system for more than this at once.
constexpr uint64_t kReadPiece = 4194304;
// The read-ahead of a file: the first fill after a move, and the most a fill grows to.
constexpr uint32_t kAheadFirst = 512;
constexpr uint32_t kAheadMost = 65536;

// Keeps the system error where the engine's errno-based reporting finds it.
void StoreSystemError()
{
    errno = int(GetLastError());
}

} // namespace

ZtWindowsFileHandle::ZtWindowsFileHandle(HANDLE handle, bool is_pipe, bool is_standard_input,
                                         bool reads_ahead)
    : m_handle(handle), m_ahead_fill(kAheadFirst), m_reads_ahead(reads_ahead), m_is_pipe(is_pipe),
      m_is_standard_input(is_standard_input)
{}

bool ZtWindowsFileHandle::GiveBackAhead()
{
    if (Ahead() != 0) {
        LARGE_INTEGER distance;
        distance.QuadPart = -int64_t(Ahead());
        if (!SetFilePointerEx(m_handle, distance, nullptr, FILE_CURRENT)) {
            StoreSystemError();
            return false;
        }
    }
    m_ahead_start = m_ahead_end = 0;
    m_ahead_fill = kAheadFirst;
    return true;
}

// Delivers from the read-ahead, filling it again while it is empty; a read at least as large as the
// next fill goes straight into the caller's buffer.
bool ZtWindowsFileHandle::ReadThroughAhead(uint8_t* buffer, uint64_t count, uint64_t& x_delivered)
{
    while (x_delivered < count) {
        uint64_t wanted = count - x_delivered;
        if (Ahead() != 0) {
            uint64_t taken = wanted < Ahead() ? wanted : Ahead();
            std::memcpy(buffer + x_delivered, m_ahead.get() + m_ahead_start, size_t(taken));
            m_ahead_start += uint32_t(taken);
            x_delivered += taken;
            continue;
        }
        if (m_ahead == nullptr && wanted < m_ahead_fill)
            m_ahead.reset(new (std::nothrow) uint8_t[kAheadMost]);
        bool direct = m_ahead == nullptr || wanted >= m_ahead_fill;
        DWORD asked = direct ? DWORD(wanted < kReadPiece ? wanted : kReadPiece) : DWORD(m_ahead_fill);
        DWORD got = 0;
        if (!ReadFile(m_handle, direct ? buffer + x_delivered : m_ahead.get(), asked, &got, nullptr)) {
            StoreSystemError();
            return false;
        }
        // A piece of nothing is the end of the file.
        if (got == 0) {
            m_exhausted = true;
            return true;
        }
        if (direct) {
            x_delivered += got;
            continue;
        }
        m_ahead_start = 0;
        m_ahead_end = got;
        if (m_ahead_fill < kAheadMost) m_ahead_fill *= 2;
    }
    return true;
}

bool ZtWindowsFileHandle::ReadPipe(uint8_t* buffer, uint64_t count, uint64_t& r_read)
{
    uint64_t delivered = 0;
    if (m_put_back >= 0) {
        buffer[delivered++] = uint8_t(m_put_back);
        m_put_back = -1;
    }
    if (delivered < count && Ahead() != 0) {
        uint64_t taken = count - delivered < Ahead() ? count - delivered : Ahead();
        std::memcpy(buffer + delivered, m_ahead.get() + m_ahead_start, size_t(taken));
        m_ahead_start += uint32_t(taken);
        delivered += taken;
    }
    r_read = delivered;
    if (delivered == count) return true;

    // Only what the pipe holds now: a read never waits for the writer.
    DWORD available = 0;
    if (!PeekNamedPipe(m_handle, nullptr, 0, nullptr, &available, nullptr)) {
        DWORD error = GetLastError();
        if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) {
            m_exhausted = true;
            // Bytes taken before the end are still delivered.
            return delivered > 0;
        }
        StoreSystemError();
        return delivered > 0;
    }
    uint64_t wanted = count - delivered;
    if (wanted > available) wanted = available;
    if (wanted > kReadPiece) wanted = kReadPiece;
    if (wanted == 0) return true;

    // A short read takes everything the pipe holds (up to the buffer's size), so that a script
    // reading a line costs one call of the system per buffer, not one per byte.
    bool ahead = m_reads_ahead && wanted < kAheadMost;
    if (ahead && m_ahead == nullptr) m_ahead.reset(new (std::nothrow) uint8_t[kAheadMost]);
    ahead = ahead && m_ahead != nullptr;
    DWORD asked = ahead ? DWORD(available < kAheadMost ? available : kAheadMost) : DWORD(wanted);
    DWORD got = 0;
    if (!ReadFile(m_handle, ahead ? m_ahead.get() : buffer + delivered, asked, &got, nullptr)) {
        if (GetLastError() == ERROR_HANDLE_EOF)
            m_exhausted = true;
        else
            StoreSystemError();
        return false;
    }
    if (!ahead) {
        r_read = delivered + got;
        return true;
    }
    m_ahead_start = 0;
    m_ahead_end = got;
    uint64_t taken = wanted < got ? wanted : got;
    std::memcpy(buffer + delivered, m_ahead.get(), size_t(taken));
    m_ahead_start = uint32_t(taken);
    r_read = delivered + taken;
    return true;
}

void ZtWindowsFileHandle::Close()
{
    if (m_handle != nullptr) CloseHandle(m_handle);
    delete this;
}

bool ZtWindowsFileHandle::Read(void* a_buffer, uint64_t count, uint64_t& r_read)
{
    r_read = 0;
    if (m_handle == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        StoreSystemError();
        return false;
    }
    uint8_t* buffer = static_cast<uint8_t*>(a_buffer);
    if (count == 0) return true;

    if (m_is_pipe) return ReadPipe(buffer, count, r_read);

    uint64_t delivered = 0;
    if (m_put_back >= 0) {
        buffer[delivered++] = uint8_t(m_put_back);
        m_put_back = -1;
    }
    if (m_reads_ahead) {
        bool read = ReadThroughAhead(buffer, count, delivered);
        r_read = delivered;
        return read;
    }
    // In pieces until the count is reached; a piece of nothing is the end of the file.
    while (delivered < count) {
        uint64_t piece = count - delivered < kReadPiece ? count - delivered : kReadPiece;
        DWORD got = 0;
        if (!ReadFile(m_handle, buffer + delivered, DWORD(piece), &got, nullptr)) {
            StoreSystemError();
            r_read = delivered;
            return false;
        }
        if (got == 0) {
            m_exhausted = true;
            break;
        }
        delivered += got;
    }
    r_read = delivered;
    return true;
}

bool ZtWindowsFileHandle::Write(const void* bytes, uint64_t count)
{
    if (m_is_standard_input) return true;
    if (m_handle == nullptr) return false;
    // The bytes go where the reader stands, not after what was read ahead (a pipe has no place to
    // stand: what it read ahead stays for the reads).
    if (!m_is_pipe && !GiveBackAhead()) return false;
    const uint8_t* data = static_cast<const uint8_t*>(bytes);
    while (count > 0) {
        DWORD piece = DWORD(count < kReadPiece ? count : kReadPiece);
        DWORD written = 0;
        if (!WriteFile(m_handle, data, piece, &written, nullptr) || written != piece) {
            StoreSystemError();
            return false;
        }
        data += piece;
        count -= piece;
    }
    return true;
}

bool ZtWindowsFileHandle::Seek(int64_t offset, ZtFileSeekOrigin origin)
{
    DWORD method = origin == kZtFileSeekFromStart     ? FILE_BEGIN
                   : origin == kZtFileSeekFromCurrent ? FILE_CURRENT
                                                      : FILE_END;
    LARGE_INTEGER distance;
    // A byte pushed back stands one place before the system's position, and the bytes read ahead
    // stand before it too.
    distance.QuadPart = offset;
    if (origin == kZtFileSeekFromCurrent) distance.QuadPart -= (m_put_back >= 0 ? 1 : 0) + int64_t(Ahead());
    if (!SetFilePointerEx(m_handle, distance, nullptr, method)) {
        StoreSystemError();
        return false;
    }
    m_put_back = -1;
    m_exhausted = false;
    m_ahead_start = m_ahead_end = 0;
    m_ahead_fill = kAheadFirst;
    return true;
}

bool ZtWindowsFileHandle::Truncate()
{
    return GiveBackAhead() && SetEndOfFile(m_handle);
}

bool ZtWindowsFileHandle::Sync()
{
    int64_t position = Tell();
    return Seek(position, kZtFileSeekFromStart);
}

bool ZtWindowsFileHandle::Flush()
{
    return FlushFileBuffers(m_handle);
}

bool ZtWindowsFileHandle::PutBack(uint8_t byte)
{
    if (m_put_back >= 0) return false;
    m_put_back = byte;
    return true;
}

int64_t ZtWindowsFileHandle::Tell()
{
    LARGE_INTEGER zero, position;
    zero.QuadPart = 0;
    if (!SetFilePointerEx(m_handle, zero, &position, FILE_CURRENT)) return 0;
    return position.QuadPart - (m_put_back >= 0 ? 1 : 0) - int64_t(Ahead());
}

int64_t ZtWindowsFileHandle::GetFileSize()
{
    LARGE_INTEGER size;
    return GetFileSizeEx(m_handle, &size) ? size.QuadPart : 0;
}

bool ZtWindowsFileHandle::TakeBuffer(void*& r_block, size_t& r_length)
{
    r_block = nullptr;
    r_length = 0;
    return false;
}

ZtMappedFileHandle::ZtMappedFileHandle(HANDLE mapping, const void* view, size_t length)
    : ZtMemoryFileHandle(view, length), m_mapping(mapping)
{}

void ZtMappedFileHandle::Close()
{
    UnmapViewOfFile(m_block);
    CloseHandle(m_mapping);
    delete this;
}
