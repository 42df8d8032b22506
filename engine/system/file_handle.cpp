// Memory file handles and the stream functions over any file handle.
#include "engine/system/file_handle.h"

#include <cstring>
#include <new>

#include "engine/core/globals.h"
#include "foundation/include/zt_foundation.h"

namespace {
// Writers grow their block in whole pages.
constexpr size_t kMemoryHandleStep = 4096;
} // namespace

// A reader borrows the block without copying it, so the block must outlive the handle. The const
// is cast away only because both kinds share the member: Write, Truncate and TakeBuffer turn
// readers down.
ZtMemoryFileHandle::ZtMemoryFileHandle(const void* block, size_t length)
    : m_block(static_cast<uint8_t*>(const_cast<void*>(block))), m_length(length), m_reader(true)
{}

ZtMemoryFileHandle::ZtMemoryFileHandle() = default;

ZtMemoryFileHandle::~ZtMemoryFileHandle()
{
    // Only a writer owns its block. TakeBuffer clears the pointer, so a block that was handed over
    // is not freed here.
    if (!m_reader) ZtMemoryDeallocate(m_block);
}

// The handle deletes itself, so it must have been made with new and cannot be touched after this
// call.
void ZtMemoryFileHandle::Close()
{
    delete this;
}

// A short read is a success. With length 10 and position 8, asking for 5 delivers 2 and marks the
// handle exhausted; asking for exactly 2 delivers both and leaves the mark unset until the next
// read. The subtraction relies on the position never passing the length, which Seek, Write and
// Truncate keep true.
bool ZtMemoryFileHandle::Read(void* buffer, uint64_t count, uint64_t& r_read)
{
    size_t left = m_length - m_position;
    size_t delivered = count < left ? size_t(count) : left;
    if (delivered != 0) std::memcpy(buffer, m_block + m_position, delivered);
    m_position += delivered;
    if (delivered < count) m_exhausted = true;
    r_read = delivered;
    return true;
}

bool ZtMemoryFileHandle::Write(const void* bytes, uint64_t count)
{
    if (m_reader) return false;
    if (count == 0) return true;
    // Leaves room for the sum below and for rounding it up by one step, so neither can overflow.
    if (count > SIZE_MAX - m_position - kMemoryHandleStep) return false;
    size_t end = m_position + size_t(count);
    if (end > m_capacity) {
        // Rounds to the page above the end, even when the end is itself a multiple: 100 gives
        // 4096, and 4096 gives 8192.
        size_t capacity = (end / kMemoryHandleStep + 1) * kMemoryHandleStep;
        void* grown = nullptr;
        if (!ZtMemoryReallocate(m_block, capacity, grown)) return false;
        m_block = static_cast<uint8_t*>(grown);
        m_capacity = capacity;
    }
    std::memcpy(m_block + m_position, bytes, size_t(count));
    m_position = end;
    // Overwriting inside the data does not shorten it: length 10, position 2 and 3 bytes written
    // give position 5 and still length 10.
    if (m_position > m_length) m_length = m_position;
    return true;
}

bool ZtMemoryFileHandle::Seek(int64_t offset, ZtFileSeekOrigin origin)
{
    int64_t base = origin == kZtFileSeekFromStart     ? 0
                   : origin == kZtFileSeekFromCurrent ? int64_t(m_position)
                                                      : int64_t(m_length);
    // Offsets come from files and scripts: refuse any sum that would overflow.
    if ((offset > 0 && base > INT64_MAX - offset) || (offset < 0 && base < INT64_MIN - offset)) return false;
    int64_t target = base + offset;
    // The end itself is a valid target but nothing beyond it, so a later write cannot leave a gap.
    // With length 10, an offset of -3 from the end gives 7, while +1 is refused and changes
    // nothing.
    if (target < 0 || uint64_t(target) > m_length) return false;
    m_position = size_t(target);
    m_exhausted = false;
    return true;
}

// Drops what lies after the current position; the capacity stays for later writes.
bool ZtMemoryFileHandle::Truncate()
{
    if (m_reader) return false;
    m_length = m_position;
    return true;
}

bool ZtMemoryFileHandle::PutBack(uint8_t)
{
    // The byte itself is not stored: a memory block still holds it.
    if (m_position != 0) m_position -= 1;
    return true;
}

// Ownership of the block passes to the caller, and the writer is left empty and usable. A reader
// refuses because the block is not its own to give.
bool ZtMemoryFileHandle::TakeBuffer(void*& r_block, size_t& r_length)
{
    if (m_reader) return false;
    void* block = m_block;
    if (block != nullptr && m_length != m_capacity) {
        // Shrinking to the length: an empty writer hands over a null block of length 0.
        if (m_length == 0) {
            ZtMemoryDeallocate(block);
            block = nullptr;
        } else {
            // Shrinking only gives back the unused end: a block that cannot shrink goes as it is.
            void* shrunk = nullptr;
            if (ZtMemoryReallocate(block, m_length, shrunk)) {
                block = shrunk;
            } else {
                // The failed shrink may have left an error pending. It is taken and dropped, as
                // this call still succeeds.
                ZtErrorRef error = nullptr;
                if (ZtErrorCatch(error)) ZtValueRelease(error);
            }
        }
    }
    r_block = block;
    r_length = m_length;
    m_block = nullptr;
    m_position = m_length = m_capacity = 0;
    m_exhausted = false;
    return true;
}

void ZtCallbackFileHandle::Close()
{
    delete this;
}

bool ZtCallbackFileHandle::Read(void* buffer, uint64_t count, uint64_t& r_read)
{
    // Zeroed first, so the count is defined even when the callback fails without setting it.
    r_read = 0;
    uint32_t status = m_callbacks.read(m_context, buffer, count, r_read);
    // The end is no failure: what was delivered before it counts, and the stream reports its end.
    if (status == kZtFileStatusEnd) m_exhausted = true;
    return status == kZtFileStatusOk || status == kZtFileStatusEnd;
}

bool ZtCallbackFileHandle::Seek(int64_t offset, ZtFileSeekOrigin origin)
{
    if (origin == kZtFileSeekFromStart) return m_callbacks.seek_from_start(m_context, offset);
    if (origin == kZtFileSeekFromCurrent) return m_callbacks.seek_from_current(m_context, offset);
    // There is no callback for seeking from the end, so ZtFileSeekFromEnd reports an error for
    // these handles.
    return false;
}

void ZtFileClose(ZtSystemFileHandle* handle)
{
    if (handle != nullptr) handle->Close();
}

// The end status can come together with data: asking a 10-byte memory block for 16 bytes gives a
// count of 10 and kZtFileStatusEnd. Callers have to use r_count before they stop.
uint32_t ZtFileRead(void* buffer, uint64_t count, ZtSystemFileHandle* handle, uint64_t& r_count)
{
    r_count = 0;
    if (handle == nullptr || buffer == nullptr || g_outOfMemoryAbort) return kZtFileStatusError;
    if (!handle->Read(buffer, count, r_count)) return kZtFileStatusError;
    return handle->IsExhausted() ? kZtFileStatusEnd : kZtFileStatusOk;
}

uint32_t ZtFileReadExact(void* buffer, uint64_t count, ZtSystemFileHandle* handle)
{
    if (handle == nullptr || buffer == nullptr || g_outOfMemoryAbort) return kZtFileStatusError;
    uint64_t read = 0;
    // Fewer bytes than asked for is an error here, though those that arrived are in the buffer and
    // the position has moved past them.
    if (!handle->Read(buffer, count, read) || read != count) return kZtFileStatusError;
    return kZtFileStatusOk;
}

uint32_t ZtFileWrite(const void* bytes, uint64_t size, uint64_t count, ZtSystemFileHandle* handle)
{
    // The division finds a product that would overflow before it is computed; testing size first
    // avoids dividing by zero.
    if (handle == nullptr || (size != 0 && count > UINT64_MAX / size)) return kZtFileStatusError;
    return handle->Write(bytes, size * count) ? kZtFileStatusOk : kZtFileStatusError;
}

static uint32_t SeekStatus(ZtSystemFileHandle* handle, int64_t offset, ZtFileSeekOrigin origin)
{
    if (handle == nullptr) return kZtFileStatusError;
    return handle->Seek(offset, origin) ? kZtFileStatusOk : kZtFileStatusError;
}

uint32_t ZtFileSeekFromStart(ZtSystemFileHandle* handle, int64_t offset)
{
    return SeekStatus(handle, offset, kZtFileSeekFromStart);
}

uint32_t ZtFileSeekFromCurrent(ZtSystemFileHandle* handle, int64_t offset)
{
    return SeekStatus(handle, offset, kZtFileSeekFromCurrent);
}

uint32_t ZtFileSeekFromEnd(ZtSystemFileHandle* handle, int64_t offset)
{
    return SeekStatus(handle, offset, kZtFileSeekFromEnd);
}

int64_t ZtFileTell(ZtSystemFileHandle* handle)
{
    return handle != nullptr ? handle->Tell() : 0;
}

int64_t ZtFileGetSize(ZtSystemFileHandle* handle)
{
    return handle != nullptr ? handle->GetFileSize() : 0;
}

// A null handle counts as ended, so a loop that reads until the end stops. For a memory handle the
// answer turns true only after a read came up short, not on merely standing at the end.
bool ZtFileIsAtEnd(ZtSystemFileHandle* handle)
{
    return handle == nullptr || handle->IsExhausted();
}

uint32_t ZtFilePutBack(uint8_t byte, ZtSystemFileHandle* handle)
{
    return handle != nullptr && handle->PutBack(byte) ? kZtFileStatusOk : kZtFileStatusError;
}

uint32_t ZtFileSync(ZtSystemFileHandle* handle)
{
    return handle != nullptr && handle->Sync() ? kZtFileStatusOk : kZtFileStatusError;
}

// Writes elsewhere and returns to the remembered position. The first step that fails ends the
// call, and the position may then have moved. In a memory writer the position can be at most the
// current length.
uint32_t ZtFileWriteAt(const void* bytes, uint64_t count, int64_t position, ZtSystemFileHandle* handle)
{
    if (handle == nullptr) return kZtFileStatusError;
    int64_t remembered = handle->Tell();
    if (!handle->Seek(position, kZtFileSeekFromStart) || !handle->Write(bytes, count) ||
        !handle->Seek(remembered, kZtFileSeekFromStart))
        return kZtFileStatusError;
    return kZtFileStatusOk;
}

// Reads `count` bytes from the start of the file into `bytes`; false when fewer arrive.
static bool ReadFromStart(ZtSystemFileHandle* handle, uint8_t* bytes, uint64_t count)
{
    uint64_t read = 0;
    return handle->Seek(0, kZtFileSeekFromStart) && handle->Read(bytes, count, read) && read == count;
}

// Only looks: the position is put back, so a caller that wants the text has to skip the mark
// itself. The size tests keep each read within the file.
ZtFileEncoding ZtFileDetectByteOrderMark(ZtSystemFileHandle* handle)
{
    if (handle == nullptr) return kZtFileEncodingNative;
    int64_t size = handle->GetFileSize();
    if (size < 0) return kZtFileEncodingNative;
    int64_t remembered = handle->Tell();
    ZtFileEncoding encoding = kZtFileEncodingNative;
    uint8_t mark[4] = {};
    // The four-byte marks come first because the little-endian UTF-32 mark begins with the UTF-16
    // one: FF FE 00 00 is UTF-32, while FF FE 41 00 falls through to UTF-16.
    if (size > 3 && ReadFromStart(handle, mark, 4) &&
        ((mark[0] == 0xFF && mark[1] == 0xFE && mark[2] == 0 && mark[3] == 0) ||
         (mark[0] == 0 && mark[1] == 0 && mark[2] == 0xFE && mark[3] == 0xFF)))
        encoding = mark[0] == 0xFF ? kZtFileEncodingUtf32Le : kZtFileEncodingUtf32Be;
    else if (size > 1 && ReadFromStart(handle, mark, 2) &&
             ((mark[0] == 0xFE && mark[1] == 0xFF) || (mark[0] == 0xFF && mark[1] == 0xFE)))
        encoding = mark[0] == 0xFE ? kZtFileEncodingUtf16Be : kZtFileEncodingUtf16Le;
    else if (size >= 3 && ReadFromStart(handle, mark, 3) && mark[0] == 0xEF && mark[1] == 0xBB &&
             mark[2] == 0xBF)
        encoding = kZtFileEncodingUtf8;
    handle->Seek(remembered, kZtFileSeekFromStart);
    return encoding;
}

// Null when memory runs out; the stream functions accept a null handle and report it as an error
// or as ended.
ZtSystemFileHandle* ZtFileCreateMemoryReader(const void* block, size_t length)
{
    return new (std::nothrow) ZtMemoryFileHandle(block, length);
}

ZtSystemFileHandle* ZtFileCreateMemoryWriter()
{
    return new (std::nothrow) ZtMemoryFileHandle();
}

// Closes the handle whether or not it gives up a buffer. An empty writer succeeds with a null
// block and length 0, so callers must judge by the status and not by the pointer.
uint32_t ZtFileTakeMemoryBuffer(ZtSystemFileHandle* handle, void*& r_block, size_t& r_length)
{
    r_block = nullptr;
    r_length = 0;
    if (handle == nullptr) return kZtFileStatusError;
    bool taken = handle->TakeBuffer(r_block, r_length);
    // Must follow TakeBuffer, since closing first would free the writer's block.
    handle->Close();
    return taken ? kZtFileStatusOk : kZtFileStatusError;
}

uint32_t ZtFileTakeMemoryBuffer32(ZtSystemFileHandle* handle, void*& r_block, uint32_t& r_length)
{
    r_length = 0;
    size_t length = 0;
    if (ZtFileTakeMemoryBuffer(handle, r_block, length) != kZtFileStatusOk) return kZtFileStatusError;
    // The handle is closed by now and the block belongs to this function, so a length that does
    // not fit 32 bits means freeing it here.
    if (length > UINT32_MAX) {
        ZtMemoryDeallocate(r_block);
        r_block = nullptr;
        return kZtFileStatusError;
    }
    r_length = uint32_t(length);
    return kZtFileStatusOk;
}
