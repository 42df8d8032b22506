// Streams over C library files: the process's standard input, output and error, and the files the
// file layer opens. One stream owns one FILE and is used by one thread (the unlocked calls).

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "foundation/include/zt_error.h"
#include "foundation/include/zt_name.h"
#include "foundation/include/zt_number.h"
#include "foundation/include/zt_stream.h"
#include "foundation/include/zt_string.h"
#include "foundation/include/zt_system.h"
#include "foundation/include/zt_typeinfo.h"
#include "foundation/system_private.h"

// Adapts C library FILE objects to the stream callback interface, keeping each FILE and the
// direction of its last transfer in the stream's extra bytes. Reads and writes first pass through
// one helper that repositions the file when the direction changes, then loop until the whole count
// is done or an error is thrown. C library failures other than end of file become one error type
// carrying errno and its text. The standard streams are cached and shared between callers.
// ZtSStreamInitialize has to run first, since it creates the error types.
ZtTypeInfoRef kZtStreamIOErrorTypeInfo = nullptr;
ZtTypeInfoRef kZtStreamEndOfFileErrorTypeInfo = nullptr;

namespace {

// The C library needs a positioning call (or a flush) between output and input on one file open for
// update; the stream remembers its last transfer and makes that call only when the direction
// changes, so reads start where the file position is and writes go where the mode puts them.
enum class LastTransfer : uint8_t
{
    kNone,
    kRead,
    kWrite,
};

struct FileStream
{
    FILE* file;
    LastTransfer last;
    // The process's standard files are flushed, never closed, when their stream goes: other code
    // of the process keeps using them.
    bool is_standard;
};

FileStream& StateOf(ZtStreamRef stream)
{
    return *static_cast<FileStream*>(ZtStreamGetExtraBytesPtr(stream));
}

ZtStreamRef s_standardStreams[3] = {nullptr, nullptr, nullptr};

void FileDestroy(ZtStreamRef stream)
{
    FileStream& state = StateOf(stream);
    if (state.file != nullptr) {
        if (state.is_standard)
            std::fflush(state.file);
        else
            std::fclose(state.file);
    }
    state.file = nullptr;
}

// The end flag is set only when a read runs into the end, so after reading exactly up to the last
// byte this still reports false until another read is tried.
bool FileIsFinished(ZtStreamRef stream, bool& r_finished)
{
    r_finished = feof_unlocked(StateOf(stream).file) != 0;
    return true;
}

// Makes the positioning call the C library needs before a transfer in direction `next`.
bool PrepareTransfer(FileStream& state, LastTransfer next)
{
    if (state.last != LastTransfer::kNone && state.last != next) {
        // Seeking by 0 keeps the position but satisfies the C library's rule. Repeated transfers
        // in one direction never get here, so files that cannot seek, such as pipes, still work
        // one way.
        if (fseeko(state.file, 0, SEEK_CUR) != 0) {
            state.last = LastTransfer::kNone;
            return ZtSStreamThrowIOError(errno, ZtSTR("Failed to seek in stream: %{description}"));
        }
    }
    state.last = next;
    return true;
}

bool FileRead(ZtStreamRef stream, void* r_buffer, size_t count)
{
    FileStream& state = StateOf(stream);
    if (!PrepareTransfer(state, LastTransfer::kRead)) return false;
    // The caller's buffer receives the bytes only once all of them have arrived.
    uint8_t* buffer;
    if (!ZtMemoryAllocateTyped(count, buffer)) return false;
    errno = 0;
    size_t done = 0;
    for (;;) {
        // Each pass asks only for the missing bytes: if 10 are wanted and 4 arrive before an
        // interruption, the next call puts 6 at buffer + 4.
        done += fread_unlocked(buffer + done, 1, count - done, state.file);
        if (done == count) {
            if (count != 0) std::memcpy(r_buffer, buffer, count);
            ZtMemoryDeallocate(buffer);
            return true;
        }
        if (feof_unlocked(state.file) != 0) {
            ZtMemoryDeallocate(buffer);
            // Bytes that arrived before the end are dropped, and the file position stays past
            // them.
            return ZtErrorCreateAndThrow(kZtStreamEndOfFileErrorTypeInfo, nullptr);
        }
        if (ferror_unlocked(state.file) != 0) {
            // errno is saved first because the calls that follow may change it. The error flag is
            // cleared so that a retry after EINTR does not see the old failure.
            int number = errno;
            clearerr_unlocked(state.file);
            if (number != EINTR) {
                ZtMemoryDeallocate(buffer);
                return ZtSStreamThrowIOError(number, ZtSTR("Failed to read from stream: %{description}"));
            }
        }
    }
}

// Unlike a read, a failed write can leave part of the data behind, since the first `done` bytes
// were already accepted. On a buffered file, success does not mean the bytes have reached the
// system yet.
bool FileWrite(ZtStreamRef stream, const void* buffer, size_t count)
{
    FileStream& state = StateOf(stream);
    if (!PrepareTransfer(state, LastTransfer::kWrite)) return false;
    errno = 0;
    size_t done = 0;
    while (done < count) {
        done += fwrite_unlocked(static_cast<const uint8_t*>(buffer) + done, 1, count - done, state.file);
        if (done < count && ferror_unlocked(state.file) != 0) {
            int number = errno;
            clearerr_unlocked(state.file);
            if (number != EINTR)
                return ZtSStreamThrowIOError(number, ZtSTR("Failed to write to stream: %{description}"));
        }
    }
    return true;
}

bool FileTell(ZtStreamRef stream, uint64_t& r_position)
{
    off_t position = ftello(StateOf(stream).file);
    if (position < 0)
        return ZtSStreamThrowIOError(errno, ZtSTR("Failed to get position in stream: %{description}"));
    r_position = static_cast<uint64_t>(position);
    return true;
}

bool FileSeek(ZtStreamRef stream, uint64_t position)
{
    FileStream& state = StateOf(stream);
    // off_t is signed, so a larger position would turn negative in the cast; it is refused before
    // the file is touched.
    if (position > static_cast<uint64_t>(INT64_MAX))
        return ZtSStreamThrowIOError(EINVAL, ZtSTR("Failed to seek in stream: %{description}"));
    if (fseeko(state.file, static_cast<off_t>(position), SEEK_SET) != 0)
        return ZtSStreamThrowIOError(errno, ZtSTR("Failed to seek in stream: %{description}"));
    // A seek satisfies the C library between transfers in either direction.
    state.last = LastTransfer::kNone;
    return true;
}

// The null entries are the two available counts, skip, mark and reset. ZtStreamSkip therefore
// falls back to tell and seek, and ReadBytes cannot check a length against the file in advance.
const ZtStreamCallbacks kFileStreamCallbacks = {
    FileDestroy, FileIsFinished, nullptr, FileRead, nullptr,  FileWrite,
    nullptr,     nullptr,        nullptr, FileTell, FileSeek,
};

bool CreateFileStream(FILE* file, bool is_standard, ZtStreamRef& r_stream)
{
    ZtStreamRef stream;
    if (!ZtStreamCreate(&kFileStreamCallbacks, sizeof(FileStream), stream)) return false;
    StateOf(stream) = FileStream{file, LastTransfer::kNone, is_standard};
    r_stream = stream;
    return true;
}

bool GetStandardStream(int which, FILE* current, ZtStreamRef& r_stream)
{
    ZtStreamRef& slot = s_standardStreams[which];
    // The cached stream is reused only while it wraps the FILE the caller passes now; if stdout
    // has been assigned another FILE, a new stream takes the slot.
    if (slot == nullptr || StateOf(slot).file != current) {
        setvbuf(current, nullptr, _IONBF, 0);
        ZtStreamRef stream;
        if (!CreateFileStream(current, true, stream)) return false;
        // The old stream is released only after the new one exists, so a failed creation leaves
        // the slot as it was.
        ZtValueRelease(slot);
        slot = stream;
    }
    r_stream = ZtRetain(slot);
    return true;
}

} // namespace

bool ZtSStreamInitialize()
{
    for (ZtStreamRef& slot : s_standardStreams)
        slot = nullptr;
    return ZtNamedErrorTypeInfoCreate(ZtNAME("com.tarvenix.stream.IOError"), ZtNAME("stdio"),
                                      ZtSTR("Stream input/output error: %{description}"),
                                      kZtStreamIOErrorTypeInfo) &&
           ZtNamedErrorTypeInfoCreate(ZtNAME("com.tarvenix.stream.EndOfFileError"), ZtNAME("stdio"),
                                      ZtSTR("Reached end of file while reading from stream"),
                                      kZtStreamEndOfFileErrorTypeInfo);
}

void ZtSStreamFinalize()
{
    for (ZtStreamRef& slot : s_standardStreams) {
        ZtValueRelease(slot);
        slot = nullptr;
    }
    ZtValueRelease(kZtStreamEndOfFileErrorTypeInfo);
    kZtStreamEndOfFileErrorTypeInfo = nullptr;
    ZtValueRelease(kZtStreamIOErrorTypeInfo);
    kZtStreamIOErrorTypeInfo = nullptr;
}

// Returns false even when the error was thrown as intended, so callers can end with `return
// ZtSStreamThrowIOError(...)`.
bool ZtSStreamThrowIOError(int number, ZtStringRef message)
{
    ZtStringRef description;
    ZtNumberRef code;
    // The transfers set errno to 0 beforehand, so it can still be 0 when the error flag is up.
    // strerror(0) would not describe a failure, hence the fixed text.
    if (number == 0) {
        description = ZtRetain(ZtSTR("Unknown error"));
        code = ZtRetain(kZtZero);
    } else if (!ZtStringCreateWithCString(strerror(number), description)) {
        return false;
    } else if (!ZtNumberCreateWithInteger(number, code)) {
        ZtValueRelease(description);
        return false;
    }
    if (message != nullptr)
        ZtErrorCreateAndThrowWithMessage(kZtStreamIOErrorTypeInfo, message, "description", description,
                                         "error_code", code, nullptr);
    else
        ZtErrorCreateAndThrow(kZtStreamIOErrorTypeInfo, "description", description, "error_code", code,
                              nullptr);
    ZtValueRelease(code);
    ZtValueRelease(description);
    return false;
}

// On success the stream owns the FILE and closes it when destroyed; on failure it still belongs to
// the caller.
bool ZtSStreamCreateWithFile(FILE* file, ZtStreamRef& r_stream)
{
    return CreateFileStream(file, false, r_stream);
}

bool ZtSStreamSyncToDisk(ZtStreamRef stream)
{
    FILE* file = StateOf(stream).file;
    // The order matters: fflush moves the C library's buffer to the system, and fsync then forces
    // the system's copy to the device. fsync alone would miss bytes still buffered in the process.
    if (std::fflush(file) != 0 || fsync(fileno(file)) != 0)
        return ZtSStreamThrowIOError(errno, ZtSTR("Failed to write to stream: %{description}"));
    return true;
}

bool ZtSStreamGetStandardInput(ZtStreamRef& r_stream)
{
    return GetStandardStream(0, stdin, r_stream);
}

bool ZtSStreamGetStandardOutput(ZtStreamRef& r_stream)
{
    return GetStandardStream(1, stdout, r_stream);
}

bool ZtSStreamGetStandardError(ZtStreamRef& r_stream)
{
    return GetStandardStream(2, stderr, r_stream);
}
