// The capsule reader. Input is fed to raw inflate in whole 4-byte units and never its last 4 bytes,
// which belong after the end of the deflate stream. Every count and position is 64-bit, so no
// length read from a header can wrap.

#include "installer/capsule_reader.h"

#include <cstring>
#include <new>
#include <zlib.h>

#include "engine/core/digest.h"
#include "engine/core/mode_hooks.h"
#include "engine/system/system.h"

// Pulls raw-deflate input through zlib on demand and cuts the decompressed bytes into sections.
// Queued blocks are copied into the input buffer, inflated, and counted into the MD5 as the bytes
// are made. ZtCapsuleReaderProcess parses headers from the output buffer and calls the callback:
// until the final input is queued, sections are buffered whole first; after that, a section's
// stream calls back into the same reader and inflates as it is read. The stream and the parser
// share one position in the data, so a stream is of no use once the next header is parsed.
#define ZT_NEVER(condition) __builtin_expect(!!(condition), 0)

namespace {

// The starting size of both buffers, the unit the output buffer grows by, and the size of the
// scratch space for skipping. It is a multiple of 4, so refills of the input buffer stay in whole
// units.
constexpr size_t kBufferStep = 4096;
// Input bytes held back from inflate: they come after the deflate stream.
constexpr size_t kHeldBack = 4;

// One queued piece of input, backed either by memory (`data` set) or by a file (`file` set).
// Blocks are built with positional initialisers, so the order of the fields matters.
struct ZtCapsuleInputBlock
{
    ZtCapsuleInputBlock* next;
    uint64_t left;
    const uint8_t* data;
    ZtSystemFileHandle* file;
    // A borrowed block leaves its data or file alone when it is freed; otherwise the block owns
    // them.
    bool borrowed;
    // Offset of the next unread byte, from `data` or from the start of the file; it grows as
    // `left` shrinks.
    uint64_t position;
};

void FreeBlock(ZtCapsuleInputBlock* block)
{
    if (!block->borrowed) {
        if (block->file != nullptr) ZtFileClose(block->file);
        if (block->data != nullptr) ZtMemoryDeallocate(const_cast<uint8_t*>(block->data));
    }
    delete block;
}

} // namespace

struct ZtCapsuleReader
{
    ZtCapsuleInputBlock* first = nullptr;
    ZtCapsuleInputBlock* last = nullptr;
    bool final = false;
    // The sum of `left` over the queued blocks. Bytes already copied to the input buffer are not
    // in it.
    uint64_t queued = 0;
    // Set when a section is too large to buffer whole; it holds processing back until the final
    // input is queued.
    bool paused = false;
    // No more input will come, either because the deflate stream ended or because the final queue
    // ran short. Output may still be waiting inside zlib when only this flag is set.
    bool ended = false;
    // The deflate stream itself has ended (not merely the input).
    bool stream_ended = false;

    uint8_t* input = nullptr;
    size_t input_start = 0; // first unread byte
    size_t input_fill = 0;
    size_t input_capacity = 0;

    uint8_t* output = nullptr;
    size_t output_start = 0; // first byte not yet delivered
    size_t output_fill = 0;
    size_t output_capacity = 0;

    z_stream inflater = {};
    bool inflater_started = false;

    ZtMd5Context md5 = {};
    // The MD5 as it stood after the last accepted section; it is refreshed there and not while a
    // section is being read.
    uint8_t digest[16] = {};

    // When set, `last_byte` is delivered again before anything from the output buffer or from
    // inflate.
    bool pushed_back = false;
    uint8_t last_byte = 0;
    // The end of what the section stream may read. It is the bare data length during the callback
    // and is widened to take in the padding afterwards.
    uint64_t section_length = 0;
    uint64_t section_position = 0;

    ZtCapsuleSectionCallback callback = nullptr;
    void* context = nullptr;
};

namespace {

// Appends the block and takes ownership of it. An empty block is freed at once, so the queue never
// holds one, but its `final` still counts: adding zero bytes with `final` set is a way to mark the
// end.
bool Queue(ZtCapsuleReader* reader, ZtCapsuleInputBlock* block, bool final)
{
    if (block->left == 0) {
        FreeBlock(block);
    } else {
        if (reader->last != nullptr)
            reader->last->next = block;
        else
            reader->first = block;
        reader->last = block;
        reader->queued += block->left;
    }
    if (final) reader->final = true;
    return true;
}

// Copies up to `count` bytes of queued input (a whole number of 4-byte units unless the queue
// holds at least `count`); the count copied in `r_taken`.
bool ZtCapsuleReaderTakeInput(ZtCapsuleReader* reader, uint8_t* destination, uint64_t count,
                              uint64_t& r_taken)
{
    r_taken = 0;
    // A short queue gives whole units only: with 10 bytes queued and 4092 asked for, 8 are taken
    // and 2 stay queued for OnlyPaddingLeft.
    if (count > reader->queued) count = reader->queued & ~uint64_t(3);
    while (count > 0 && reader->first != nullptr) {
        ZtCapsuleInputBlock* block = reader->first;
        uint64_t piece = count < block->left ? count : block->left;
        if (block->data != nullptr) {
            // The position is kept in the block and files are sought before each read, so blocks
            // that share one handle do not disturb each other.
            std::memcpy(destination, block->data + block->position, size_t(piece));
        } else if (ZtFileSeekFromStart(block->file, int64_t(block->position)) != kZtFileStatusOk ||
                   ZtFileReadExact(destination, piece, block->file) != kZtFileStatusOk) {
            return false;
        }
        destination += piece;
        count -= piece;
        r_taken += piece;
        reader->queued -= piece;
        block->position += piece;
        block->left -= piece;
        if (block->left == 0) {
            reader->first = block->next;
            if (reader->first == nullptr) reader->last = nullptr;
            FreeBlock(block);
        }
    }
    return true;
}

// One decompression step: up to `count` bytes into `destination`; the count made in `r_produced`.
bool ZtCapsuleReaderInflate(ZtCapsuleReader* reader, uint8_t* destination, uint64_t count,
                            uint64_t& r_produced)
{
    r_produced = 0;
    if (count == 0) return true;
    z_stream& stream = reader->inflater;
    stream.next_out = destination;
    // zlib counts in 32 bits: larger requests are made in turns by the callers' loops.
    stream.avail_out = uInt(count < 0x40000000u ? count : 0x40000000u);
    // Kept so that the bytes made can be worked out at the end, as zlib counts avail_out down.
    uInt asked = stream.avail_out;
    for (;;) {
        size_t unread = reader->input_fill - reader->input_start;
        // With 4 or fewer unread bytes nothing is offered, though inflate may still write output
        // it holds from earlier input.
        size_t offered = unread > kHeldBack ? unread - kHeldBack : 0;
        stream.next_in = reader->input + reader->input_start;
        stream.avail_in = uInt(offered);
        // Once the stream has ended inflate is not called again, so later requests make 0 bytes
        // and succeed.
        int answer = reader->stream_ended ? Z_STREAM_END : inflate(&stream, Z_NO_FLUSH);
        reader->input_start += offered - stream.avail_in;
        // Z_BUF_ERROR is not among the failures: it only says that no progress was possible, as
        // when nothing was offered, and the loop then fetches more input.
        if (answer == Z_DATA_ERROR || answer == Z_MEM_ERROR || answer == Z_STREAM_ERROR ||
            answer == Z_NEED_DICT)
            return false;
        if (answer == Z_STREAM_END) reader->ended = reader->stream_ended = true;
        // Stopping here with fewer bytes than asked is no error. In particular, fewer than 4
        // queued bytes are not fetched, and the caller has to compare the count made.
        if (stream.avail_out == 0 || reader->ended || reader->queued < 4) break;

        // More input: the unread bytes go to the front of the buffer, then the queue fills it.
        unread = reader->input_fill - reader->input_start;
        // After inflate has used what it was offered, normally just the held-back bytes remain, so
        // the move is tiny and frees nearly the whole buffer.
        if (unread < 16) {
            std::memmove(reader->input, reader->input + reader->input_start, unread);
            reader->input_start = 0;
            reader->input_fill = unread;
        }
        size_t room = reader->input_capacity - reader->input_fill;
        uint64_t wanted = room < kBufferStep ? room : kBufferStep;
        // Inflate takes all it is offered while it has room to write, so the buffer always has room
        // here; without it the loop would spin.
        if (ZT_NEVER(wanted == 0)) return false;
        uint64_t taken = 0;
        if (!ZtCapsuleReaderTakeInput(reader, reader->input + reader->input_fill, wanted, taken))
            return false;
        reader->input_fill += size_t(taken);
        // The final queue could not fill the request, so this was the last refill. The loop still
        // goes round once more to inflate what has just arrived, then leaves because `ended` is
        // set.
        if (reader->final && taken < wanted) reader->ended = true;
        ZtModeNoteInflateProgress();
        if (taken == 0 && reader->ended) {
            // Nothing new arrived: one last pass over what is buffered.
            continue;
        }
    }
    uint64_t produced = asked - stream.avail_out;
    // The digest covers bytes when they are made, not when they are delivered. Callers must
    // therefore not decompress past the current section, or its digest would take in part of the
    // next one.
    ZtMd5Update(reader->md5, destination, size_t(produced));
    r_produced = produced;
    return true;
}

// Makes the output buffer hold `count` undelivered bytes where the input allows; the caller
// compares afterwards.
bool ZtCapsuleReaderEnsure(ZtCapsuleReader* reader, uint64_t count)
{
    size_t held = reader->output_fill - reader->output_start;
    if (held >= count) return true;
    // Undelivered bytes move to the front, which makes pointers taken into the buffer earlier
    // stale; callers have to fetch them again.
    if (reader->output_start != 0) {
        std::memmove(reader->output, reader->output + reader->output_start, held);
        reader->output_fill = held;
        reader->output_start = 0;
    }
    if (count > reader->output_capacity) {
        // Guards the rounding below against wrapping. The capacity goes up to a whole step: 5000
        // bytes need 8192.
        if (count > SIZE_MAX - kBufferStep) return false;
        size_t capacity = size_t((count + kBufferStep - 1) / kBufferStep * kBufferStep);
        void* grown = reader->output;
        if (!ZtMemoryReallocate(grown, capacity, grown)) return false;
        reader->output = static_cast<uint8_t*>(grown);
        reader->output_capacity = capacity;
    }
    while (reader->output_fill < count) {
        uint64_t produced = 0;
        // Asks for exactly the missing bytes, not a full buffer, so that the MD5 stays level with
        // the section being assembled.
        if (!ZtCapsuleReaderInflate(reader, reader->output + reader->output_fill, count - reader->output_fill,
                                    produced))
            return false;
        reader->output_fill += size_t(produced);
        if (produced == 0 || reader->ended) break;
    }
    return true;
}

// ---- Section streams in final mode.

uint32_t ZtCapsuleSectionRead(void* a_reader, void* a_buffer, uint64_t count, uint64_t& r_read)
{
    ZtCapsuleReader* reader = static_cast<ZtCapsuleReader*>(a_reader);
    uint8_t* buffer = static_cast<uint8_t*>(a_buffer);
    r_read = 0;
    if (count == 0) return kZtFileStatusOk;
    uint64_t left = reader->section_length - reader->section_position;
    // Reads are cut off at the section's end, so a callback cannot run into the padding or the
    // next header.
    uint64_t wanted = count < left ? count : left;
    uint64_t delivered = 0;
    // Bytes come in stream order: the one put back, then those left in the output buffer (from an
    // earlier pass that was not final), then fresh ones inflated straight into the caller's
    // buffer.
    if (wanted > 0 && reader->pushed_back) {
        buffer[delivered++] = reader->last_byte;
        reader->pushed_back = false;
    }
    size_t held = reader->output_fill - reader->output_start;
    if (delivered < wanted && held > 0) {
        size_t piece = wanted - delivered < held ? size_t(wanted - delivered) : held;
        std::memcpy(buffer + delivered, reader->output + reader->output_start, piece);
        reader->output_start += piece;
        delivered += piece;
    }
    while (delivered < wanted) {
        uint64_t produced = 0;
        if (!ZtCapsuleReaderInflate(reader, buffer + delivered, wanted - delivered, produced)) {
            // Bytes delivered before the failure still count, which keeps the position true to
            // what was consumed.
            reader->section_position += delivered;
            r_read = delivered;
            return kZtFileStatusError;
        }
        delivered += produced;
        if (produced == 0) break;
    }
    if (delivered > 0) reader->last_byte = buffer[delivered - 1];
    reader->section_position += delivered;
    r_read = delivered;
    // Fewer bytes than asked: the section (or the data) is at its end.
    return delivered < count ? kZtFileStatusEnd : kZtFileStatusOk;
}

// Moves forward only, by consuming bytes in the same order as a read; a target behind the position
// or past the section's end is refused before anything is consumed.
bool ZtCapsuleSectionSeek(void* a_reader, int64_t target)
{
    ZtCapsuleReader* reader = static_cast<ZtCapsuleReader*>(a_reader);
    if (target < 0 || uint64_t(target) < reader->section_position ||
        uint64_t(target) > reader->section_length)
        return false;
    uint64_t skip = uint64_t(target) - reader->section_position;
    // The byte put back was already taken from the data, so skipping it uses up one position
    // without touching the buffer or inflate.
    if (skip > 0 && reader->pushed_back) {
        reader->pushed_back = false;
        reader->section_position += 1;
        skip -= 1;
    }
    size_t held = reader->output_fill - reader->output_start;
    size_t from_buffer = skip < held ? size_t(skip) : held;
    reader->output_start += from_buffer;
    reader->section_position += from_buffer;
    skip -= from_buffer;
    uint8_t scratch[kBufferStep];
    while (skip > 0) {
        uint64_t piece = skip < kBufferStep ? skip : kBufferStep;
        uint64_t produced = 0;
        // Skipped bytes are still decompressed, as the digest must include them. A short piece
        // means the data ended inside the section.
        if (!ZtCapsuleReaderInflate(reader, scratch, piece, produced) || produced != piece) return false;
        reader->section_position += piece;
        skip -= piece;
    }
    return true;
}

// Steps back by a single byte. A second step without a read or skip between them is refused, and
// so is one at the section's start.
bool ZtCapsuleSectionPutBack(void* a_reader, int64_t offset)
{
    ZtCapsuleReader* reader = static_cast<ZtCapsuleReader*>(a_reader);
    if (offset != -1 || reader->pushed_back || reader->section_position == 0) return false;
    reader->section_position -= 1;
    reader->pushed_back = true;
    return true;
}

int64_t ZtCapsuleSectionTell(void* a_reader)
{
    return int64_t(static_cast<ZtCapsuleReader*>(a_reader)->section_position);
}

const ZtFileCallbackTable kSectionCallbacks = {ZtCapsuleSectionRead, ZtCapsuleSectionSeek,
                                               ZtCapsuleSectionPutBack, ZtCapsuleSectionTell};

// Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8.
uint64_t RoundUp4(uint64_t value)
{
    return (value + 3) & ~uint64_t(3);
}

// What is left of the input once the sections are read: only the deflate stream's zero padding may
// remain, fewer than 8 bytes.
bool OnlyPaddingLeft(ZtCapsuleReader* reader)
{
    uint8_t tail[8];
    size_t unread = reader->input_fill - reader->input_start;
    // This bound also keeps the copies below inside `tail`, since buffered and queued bytes
    // together are at most 7.
    if (unread + reader->queued >= sizeof tail) return false;
    std::memcpy(tail, reader->input + reader->input_start, unread);
    uint64_t taken = 0;
    uint64_t queued = reader->queued;
    // The queue's last bytes are no whole 4-byte unit when its length is odd: take them directly.
    while (reader->first != nullptr && taken < queued) {
        ZtCapsuleInputBlock* block = reader->first;
        uint64_t piece = block->left;
        if (block->data != nullptr) {
            std::memcpy(tail + unread, block->data + block->position, size_t(piece));
        } else if (ZtFileSeekFromStart(block->file, int64_t(block->position)) != kZtFileStatusOk ||
                   ZtFileReadExact(tail + unread, piece, block->file) != kZtFileStatusOk) {
            return false;
        }
        unread += size_t(piece);
        taken += piece;
        reader->queued -= piece;
        reader->first = block->next;
        if (reader->first == nullptr) reader->last = nullptr;
        FreeBlock(block);
    }
    for (size_t i = 0; i < unread; ++i)
        if (tail[i] != 0) return false;
    return true;
}

} // namespace

bool ZtCapsuleReaderCreate(ZtCapsuleSectionCallback callback, void* context, ZtCapsuleReader*& r_reader)
{
    r_reader = nullptr;
    ZtCapsuleReader* reader = new (std::nothrow) ZtCapsuleReader;
    if (reader == nullptr) return false;
    reader->callback = callback;
    reader->context = context;
    void* input = nullptr;
    void* output = nullptr;
    if (!ZtMemoryAllocate(kBufferStep, input) || !ZtMemoryAllocate(kBufferStep, output)) {
        ZtMemoryDeallocate(input);
        delete reader;
        return false;
    }
    reader->input = static_cast<uint8_t*>(input);
    reader->input_capacity = kBufferStep;
    reader->output = static_cast<uint8_t*>(output);
    reader->output_capacity = kBufferStep;
    // The version passed is the oldest this reader works with; zlib only checks its first digit.
    if (inflateInit2_(&reader->inflater, -15, "1.2.8", int(sizeof(z_stream))) != Z_OK) {
        ZtMemoryDeallocate(input);
        ZtMemoryDeallocate(output);
        delete reader;
        return false;
    }
    reader->inflater_started = true;
    ZtMd5Init(reader->md5);
    r_reader = reader;
    return true;
}

void ZtCapsuleReaderDestroy(ZtCapsuleReader* reader)
{
    if (reader == nullptr) return;
    while (reader->first != nullptr) {
        ZtCapsuleInputBlock* block = reader->first;
        reader->first = block->next;
        FreeBlock(block);
    }
    if (reader->inflater_started) inflateEnd(&reader->inflater);
    ZtMemoryDeallocate(reader->input);
    ZtMemoryDeallocate(reader->output);
    delete reader;
}

bool ZtCapsuleReaderAddMemory(ZtCapsuleReader* reader, const void* data, uint64_t length, bool final)
{
    ZtCapsuleInputBlock* block = new (std::nothrow)
        ZtCapsuleInputBlock{nullptr, length, static_cast<const uint8_t*>(data), nullptr, true, 0};
    if (block == nullptr) return false;
    return Queue(reader, block, final);
}

bool ZtCapsuleReaderAddFileRange(ZtCapsuleReader* reader, ZtSystemFileHandle* file, uint64_t offset,
                                 uint64_t length, bool borrowed, bool final)
{
    ZtCapsuleInputBlock* block =
        new (std::nothrow) ZtCapsuleInputBlock{nullptr, length, nullptr, file, borrowed, offset};
    if (block == nullptr) {
        if (!borrowed) ZtFileClose(file);
        return false;
    }
    return Queue(reader, block, final);
}

bool ZtCapsuleReaderAddFile(ZtCapsuleReader* reader, ZtStringRef path, uint64_t offset, bool final)
{
    ZtSystemFileHandle* file = ZtSystemOpenFile(path, kZtFileOpenRead, true, false, 0);
    if (file == nullptr) return false;
    int64_t size = ZtFileGetSize(file);
    if (size < 0 || offset > uint64_t(size)) {
        ZtFileClose(file);
        return false;
    }
    // Nothing is left to read at the exact end, so no block is queued, but the end of input is
    // still recorded.
    if (offset == uint64_t(size)) {
        ZtFileClose(file);
        if (final) reader->final = true;
        return true;
    }
    return ZtCapsuleReaderAddFileRange(reader, file, offset, uint64_t(size) - offset, false, final);
}

// Can be called again after more input is added: an incomplete header or section stays in the
// output buffer and is parsed afresh by the next call.
bool ZtCapsuleReaderProcess(ZtCapsuleReader* reader)
{
    if (!reader->final && reader->paused) return true;
    bool ok = true;
    for (;;) {
        // A header: one word, or two when the first has its top bit set.
        if (!ZtCapsuleReaderEnsure(reader, 4)) {
            ok = false;
            break;
        }
        if (reader->output_fill - reader->output_start < 4) break;
        const uint8_t* bytes = reader->output + reader->output_start;
        uint32_t header =
            uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
        // The first word holds 7 bits of type and 24 of length: 0x02000010 is type 2, length 16.
        uint32_t type = header >> 24 & 0x7F;
        uint64_t length = header & 0xFFFFFF;
        size_t header_size = 4;
        if ((header & 0x80000000u) != 0) {
            if (!ZtCapsuleReaderEnsure(reader, 8)) {
                ok = false;
                break;
            }
            if (reader->output_fill - reader->output_start < 8) break;
            // Fetched again because the second call to ZtCapsuleReaderEnsure may have moved or
            // reallocated the buffer.
            bytes = reader->output + reader->output_start;
            uint32_t extension =
                uint32_t(bytes[4]) << 24 | uint32_t(bytes[5]) << 16 | uint32_t(bytes[6]) << 8 | bytes[7];
            // The second word adds 24 higher bits of type and 8 of length. 0x83000010 followed by
            // 0x00000101 gives type 3 + 128 = 131 and length 16 + 16777216 = 16777232.
            type |= (extension >> 8) << 7;
            length |= uint64_t(extension & 0xFF) << 24;
            header_size = 8;
        }

        ZtSystemFileHandle* stream = nullptr;
        if (!reader->final) {
            if (length > kZtCapsuleLargeSection) {
                // The header has not been consumed, so the final pass finds this section again
                // from its beginning.
                reader->paused = true;
                break;
            }
            // Header, data and padding together: a 4-byte header with 5 bytes of data takes 12.
            uint64_t whole = RoundUp4(header_size + length);
            if (!ZtCapsuleReaderEnsure(reader, whole)) {
                ok = false;
                break;
            }
            if (reader->output_fill - reader->output_start < whole) break;
            stream =
                ZtFileCreateMemoryReader(reader->output + reader->output_start + header_size, size_t(length));
        } else {
            // The header is consumed before the callback, because the section stream reads from
            // `output_start` onwards.
            reader->output_start += header_size;
            reader->pushed_back = false;
            reader->section_length = length;
            reader->section_position = 0;
            stream = new (std::nothrow) ZtCallbackFileHandle(kSectionCallbacks, reader);
        }
        if (stream == nullptr) {
            ok = false;
            break;
        }

        bool accepted = reader->callback(reader->context, reader->digest, type, length, stream);
        if (accepted && reader->final) {
            // The rest of the section and its padding are decompressed and dropped.
            reader->section_length = RoundUp4(length);
            accepted = stream->Seek(int64_t(reader->section_length), kZtFileSeekFromStart);
        }
        if (accepted) {
            // Taken after the padding has been decompressed and before the next header is, so the
            // next section sees the digest of all that precedes it.
            ZtMd5Peek(reader->md5, reader->digest);
            if (!reader->final) {
                // Everything the section occupied has been delivered.
                reader->output_start += size_t(RoundUp4(header_size + length));
            }
            if (reader->output_start == reader->output_fill) reader->output_start = reader->output_fill = 0;
        }
        stream->Close();
        if (!accepted) {
            ok = false;
            break;
        }
    }
    if (reader->final) {
        // The order matters: OnlyPaddingLeft empties the queue as it checks, and is reached only
        // when no output is left over and the deflate stream has ended.
        bool whole =
            reader->output_fill == reader->output_start && reader->stream_ended && OnlyPaddingLeft(reader);
        return ok && whole;
    }
    return ok;
}
