// File handles: the abstract byte stream through which every file, pipe, device, memory block,
// mapped file and decompressing reader is read and written, and the stream functions that the rest
// of the engine calls instead of the handle's operations. Positions and sizes are 64-bit.
#pragma once

#include <cstddef>
#include <cstdint>

// The text encoding of a file or process stream. Open files and processes also know "text, not yet
// decided" and "binary".
enum ZtFileEncoding : uint32_t
{
    kZtFileEncodingText = 0,
    kZtFileEncodingNative = 1,
    kZtFileEncodingUtf8 = 2,
    kZtFileEncodingUtf16 = 3,
    kZtFileEncodingUtf16Le = 4,
    kZtFileEncodingUtf16Be = 5,
    kZtFileEncodingUtf32 = 6,
    kZtFileEncodingUtf32Le = 7,
    kZtFileEncodingUtf32Be = 8,
    kZtFileEncodingBinary = 9,
};

// Where a seek counts from.
enum ZtFileSeekOrigin : int32_t
{
    kZtFileSeekFromEnd = -1,
    kZtFileSeekFromCurrent = 0,
    kZtFileSeekFromStart = 1,
};

// Status codes of the stream functions.
enum ZtFileStatus : uint32_t
{
    kZtFileStatusOk = 0,
    kZtFileStatusError = 2,
    kZtFileStatusEnd = 3,
};

class ZtMemoryFileHandle;

class ZtSystemFileHandle
{
public:
    // Releases the underlying resource and deletes the handle.
    virtual void Close() = 0;
    // True once a read has reached the end.
    virtual bool IsExhausted() = 0;
    // Reads up to `count` bytes into `buffer`; `r_read` gets the count delivered.
    virtual bool Read(void* buffer, uint64_t count, uint64_t& r_read) = 0;
    // True only when every byte was written.
    virtual bool Write(const void* bytes, uint64_t count) = 0;
    virtual bool Seek(int64_t offset, ZtFileSeekOrigin origin) = 0;
    // Ends the file at the current position.
    virtual bool Truncate() = 0;
    // Drops read-ahead so that the position is exact.
    virtual bool Sync() = 0;
    // Writes buffered data through.
    virtual bool Flush() = 0;
    // Pushes one byte back in front of the next read.
    virtual bool PutBack(uint8_t byte) = 0;
    virtual int64_t Tell() = 0;
    // The underlying native descriptor (as an integer in a pointer) or memory block.
    virtual void* GetFilePointer() = 0;
    virtual int64_t GetFileSize() = 0;
    // Hands over an owned memory block (allocated with ZtMemoryAllocate's family: free it with
    // ZtMemoryDeallocate); false for handles that hold none.
    virtual bool TakeBuffer(void*& r_block, size_t& r_length) = 0;
    // The handle as a stream over a block of memory, which readers may take bytes from directly;
    // null for every other kind of handle.
    virtual ZtMemoryFileHandle* AsMemoryStream() { return nullptr; }
    // Whether bytes taken from the source wait in the handle for the next read (a pipe's read-ahead
    // or a byte pushed back), so that the source's end is not yet the stream's end.
    virtual bool HoldsInput() { return false; }

protected:
    virtual ~ZtSystemFileHandle() = default;
};

// A byte stream over a block of memory: a reader over a caller's block (not owned, never written),
// or a growable writer that owns its block.
class ZtMemoryFileHandle : public ZtSystemFileHandle
{
public:
    // A reader over `length` bytes at `block`, which the caller keeps alive and frees.
    ZtMemoryFileHandle(const void* block, size_t length);
    // An empty writer that owns its block.
    ZtMemoryFileHandle();

    void Close() override;
    bool IsExhausted() override { return m_exhausted; }
    bool Read(void* buffer, uint64_t count, uint64_t& r_read) override;
    bool Write(const void* bytes, uint64_t count) override;
    bool Seek(int64_t offset, ZtFileSeekOrigin origin) override;
    bool Truncate() override;
    bool Sync() override { return true; }
    bool Flush() override { return true; }
    bool PutBack(uint8_t byte) override;
    int64_t Tell() override { return int64_t(m_position); }
    void* GetFilePointer() override { return m_block; }
    int64_t GetFileSize() override { return int64_t(m_length); }
    bool TakeBuffer(void*& r_block, size_t& r_length) override;
    ZtMemoryFileHandle* AsMemoryStream() override { return this; }

protected:
    ~ZtMemoryFileHandle() override;

    uint8_t* m_block = nullptr;
    size_t m_position = 0;
    size_t m_length = 0;
    size_t m_capacity = 0;
    bool m_exhausted = false;
    // A reader lends its block: it never writes, grows, truncates or frees it.
    bool m_reader = false;
};

// The callbacks behind a callback handle. read answers 0 for success, 3 when it reached the end
// (with what it delivered before it), anything else for failure; the seeks answer true when they
// moved.
struct ZtFileCallbackTable
{
    uint32_t (*read)(void* context, void* buffer, uint64_t count, uint64_t& r_read);
    bool (*seek_from_start)(void* context, int64_t offset);
    bool (*seek_from_current)(void* context, int64_t offset);
    int64_t (*tell)(void* context);
};

// A read-only stream whose reads, seeks and position come from a table of callbacks over a
// context: the decompressing readers stream through it. Writes, truncation, push-back and handing
// over a buffer fail; seeks from the end fail; size and file pointer are 0.
class ZtCallbackFileHandle : public ZtSystemFileHandle
{
public:
    ZtCallbackFileHandle(const ZtFileCallbackTable& callbacks, void* context)
        : m_callbacks(callbacks), m_context(context)
    {}

    void Close() override;
    bool IsExhausted() override { return m_exhausted; }
    bool Read(void* buffer, uint64_t count, uint64_t& r_read) override;
    bool Write(const void*, uint64_t) override { return false; }
    bool Seek(int64_t offset, ZtFileSeekOrigin origin) override;
    bool Truncate() override { return false; }
    bool Sync() override { return true; }
    bool Flush() override { return true; }
    bool PutBack(uint8_t) override { return false; }
    int64_t Tell() override { return m_callbacks.tell(m_context); }
    void* GetFilePointer() override { return nullptr; }
    int64_t GetFileSize() override { return 0; }
    bool TakeBuffer(void*&, size_t&) override { return false; }

protected:
    ~ZtCallbackFileHandle() override = default;

private:
    ZtFileCallbackTable m_callbacks;
    void* m_context;
    bool m_exhausted = false;
};

// ---- Stream functions. They never take ownership of the handle, except ZtFileClose and the two
// take-buffer functions.

void ZtFileClose(ZtSystemFileHandle* handle);
// Reads up to `count` bytes: 0, 3 when the read reached the end (`r_count` holds what it delivered),
// 2 on failure, a missing handle or buffer, or while the engine's out-of-memory abort is raised.
uint32_t ZtFileRead(void* buffer, uint64_t count, ZtSystemFileHandle* handle, uint64_t& r_count);
// Reads exactly `count` bytes: 0, or 2 on a short read and as ZtFileRead.
uint32_t ZtFileReadExact(void* buffer, uint64_t count, ZtSystemFileHandle* handle);
// Writes size × count bytes: 0 or 2. A write to the standard input handle succeeds doing nothing.
uint32_t ZtFileWrite(const void* bytes, uint64_t size, uint64_t count, ZtSystemFileHandle* handle);
uint32_t ZtFileSeekFromStart(ZtSystemFileHandle* handle, int64_t offset);
uint32_t ZtFileSeekFromCurrent(ZtSystemFileHandle* handle, int64_t offset);
uint32_t ZtFileSeekFromEnd(ZtSystemFileHandle* handle, int64_t offset);
int64_t ZtFileTell(ZtSystemFileHandle* handle);
int64_t ZtFileGetSize(ZtSystemFileHandle* handle);
bool ZtFileIsAtEnd(ZtSystemFileHandle* handle);
uint32_t ZtFilePutBack(uint8_t byte, ZtSystemFileHandle* handle);
uint32_t ZtFileSync(ZtSystemFileHandle* handle);
// Writes `count` bytes at `position` from the start and goes back to where the handle stood: 0 or 2.
uint32_t ZtFileWriteAt(const void* bytes, uint64_t count, int64_t position, ZtSystemFileHandle* handle);
// The encoding its byte order mark gives the file (native without one); the position is kept.
ZtFileEncoding ZtFileDetectByteOrderMark(ZtSystemFileHandle* handle);

// A reader over the caller's `length` bytes at `block` (kept and freed by the caller); null when
// memory runs out.
ZtSystemFileHandle* ZtFileCreateMemoryReader(const void* block, size_t length);
// An empty, growable writer; null when memory runs out.
ZtSystemFileHandle* ZtFileCreateMemoryWriter();
// Takes the block of a memory writer (the caller frees it with ZtMemoryDeallocate) and closes the
// handle: 0, or 2 when the handle holds no block to hand over (it is closed all the same).
uint32_t ZtFileTakeMemoryBuffer(ZtSystemFileHandle* handle, void*& r_block, size_t& r_length);
// The same, failing (and freeing the block) when the length does not fit 32 bits.
uint32_t ZtFileTakeMemoryBuffer32(ZtSystemFileHandle* handle, void*& r_block, uint32_t& r_length);
