// The payload archive reader. Every field read from the archive is checked against the archive's
// bounds before it is used, in 64-bit arithmetic so that no sum wraps.

#include "installer/payload_archive.h"

#include <cstring>
#include <new>
#include <string>
#include <zlib.h>

#include "installer/payload_crc.h"
#include "platform/win32/include/zt_win32_file.h"
#include "platform/win32/include/zt_win32_handle.h"

// The double negation reduces the condition to 0 or 1 before it is compared with the expected 0;
// the hint changes branch layout, not the result.
#define ZT_NEVER(condition) __builtin_expect(!!(condition), 0)

namespace {

// These three sizes cover the fixed part of a zip record. Names, extra fields and comments follow
// it and have to be added from the lengths stored in the record.
constexpr uint32_t kLocalHeaderSize = 30;
constexpr uint32_t kCentralRecordSize = 46;
constexpr uint32_t kEndRecordSize = 22;
// No directory record is shorter than this many bytes on average: a directory claiming more
// entries than that is refused before its table is allocated.
constexpr uint64_t kBytesPerEntry = 48;
// Size of the buffer that inflated output passes through, and so the largest piece a callback gets
// from a deflated entry.
constexpr uint32_t kOutputBlock = 65536;
// Deflate never makes more than about 1032 bytes of one byte of input.
constexpr uint64_t kDeflateMaximumRatio = 1032;

constexpr uint32_t kMethodStored = 0;
constexpr uint32_t kMethodDeflated = 8;

uint16_t Read16(const uint8_t* bytes)
{
    // Zip numbers are little-endian. Putting them together byte by byte works at any alignment,
    // which matters because records start at arbitrary offsets.
    return uint16_t(bytes[0] | bytes[1] << 8);
}

uint32_t Read32(const uint8_t* bytes)
{
    // The bytes are widened before the shift: a byte of 0x80 or more moved up 24 bits would not
    // fit a signed int. The bytes 50 4B 01 02 give 0x02014B50.
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

bool HasSignature(const uint8_t* bytes, uint8_t third, uint8_t fourth)
{
    // Reads four bytes unconditionally, so the caller must have checked that they lie inside the
    // archive. The last two tell the records apart: 1, 2 for a directory record, 3, 4 for a local
    // header, 5, 6 for the end record.
    return bytes[0] == 'P' && bytes[1] == 'K' && bytes[2] == third && bytes[3] == fourth;
}

// Whether the name would leave the folder it is extracted to, or could not be a file name there.
bool IsUnsafeName(const uint8_t* name, uint32_t length)
{
    if (length == 0) return false;
    if (name[0] == '/') return true;
    // Setting bit 0x20 folds upper case onto lower, so "C:" (0x43 becomes 0x63) is caught as well
    // as "c:".
    if (length >= 2 && name[1] == ':' && ((name[0] | 0x20) >= 'a' && (name[0] | 0x20) <= 'z')) return true;
    for (uint32_t i = 0; i < length; ++i) {
        if (name[i] == 0 || name[i] == '\\') return true;
        // Two dots in a row are refused wherever they stand, so a name such as "a..b" fails too,
        // not just a ".." path component.
        if (name[i] == '.' && i + 1 < length && name[i + 1] == '.') return true;
    }
    return false;
}

// Made by a Unix program and marked as a symbolic link in the high word of the attributes.
bool IsLink(uint16_t made_by, uint32_t attributes)
{
    // The high byte of the maker field names the host system, 3 being Unix. The high word then
    // holds the Unix mode: attributes of 0xA1FF0000 give octal 120777, whose type bits are
    // 0120000, a link.
    return (made_by >> 8) == 3 && ((attributes >> 16) & 0170000) == 0120000;
}

ZtPayloadEntry* FindEntry(ZtPayloadArchive* archive, ZtStringRef name)
{
    // A linear search in directory order, so among names that compare equal the first one wins.
    // The pointer leads into the archive's table and is good until the archive is closed.
    for (uint32_t i = 0; i < archive->count; ++i)
        if (ZtStringIsEqualTo(archive->entries[i].name, name, kZtStringOptionCompareCaselessNormalized))
            return &archive->entries[i];
    return nullptr;
}

voidpf InflateAllocate(voidpf, uInt items, uInt size)
{
    void* block = nullptr;
    // On a 32-bit build the product could wrap, so it is tested by division first. Z_NULL makes
    // zlib report Z_MEM_ERROR to DeliverDeflated.
    if (size != 0 && items > SIZE_MAX / size) return Z_NULL;
    if (!ZtMemoryAllocate(size_t(items) * size, block)) return Z_NULL;
    return block;
}

void InflateFree(voidpf, voidpf block)
{
    ZtMemoryDeallocate(block);
}

bool DeliverStored(const ZtPayloadEntry& entry, const uint8_t* data, ZtPayloadExtractCallback callback,
                   void* context)
{
    // Reads by the uncompressed size, which LocateData has checked against the end of the archive.
    // The callback gets the bytes even when the checksum is wrong, so a receiver must discard them
    // if the result is false.
    uint32_t crc = ZtPayloadCrc32(0, data, entry.uncompressed_size);
    bool delivered = callback(context, data, entry.uncompressed_size, 0, entry.uncompressed_size);
    return delivered && crc == entry.crc;
}

bool DeliverDeflated(const ZtPayloadEntry& entry, const uint8_t* data, ZtPayloadExtractCallback callback,
                     void* context)
{
    void* buffer = nullptr;
    if (!ZtMemoryAllocate(kOutputBlock, buffer)) return false;
    z_stream stream = {};
    stream.zalloc = InflateAllocate;
    stream.zfree = InflateFree;
    // The cast is there for zlib's non-const input pointer; inflate does not write to its input.
    // The whole entry is given at once, so the loop never has to refill it.
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = entry.compressed_size;
    // Negative window bits select raw deflate data, as zip stores it, without a zlib header or
    // trailer; 15 allows the full 32 KB window.
    if (inflateInit2(&stream, -15) != Z_OK) {
        // Only running out of memory stops zlib from starting.
        ZtErrorThrowOutOfMemory();
        ZtMemoryDeallocate(buffer);
        return false;
    }
    uint32_t crc = 0;
    uint64_t offset = 0;
    bool ok = true;
    for (;;) {
        // The same buffer is filled again on every turn, so a callback must copy what it wants to
        // keep. An entry of 150000 bytes arrives as 65536, 65536 and 18928 bytes at offsets 0,
        // 65536 and 131072.
        stream.next_out = static_cast<Bytef*>(buffer);
        stream.avail_out = kOutputBlock;
        // A truncated stream cannot loop forever: once inflate can make no progress it returns
        // Z_BUF_ERROR, which the next test treats as failure.
        int status = inflate(&stream, Z_SYNC_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            if (status == Z_MEM_ERROR) ZtErrorThrowOutOfMemory();
            ok = false;
            break;
        }
        uint32_t produced = kOutputBlock - stream.avail_out;
        if (produced > 0) {
            // A stream that makes more than the entry's size would hand out bytes nobody asked for.
            if (offset + produced > entry.uncompressed_size) {
                ok = false;
                break;
            }
            if (!callback(context, static_cast<const uint8_t*>(buffer), produced, uint32_t(offset),
                          entry.uncompressed_size)) {
                ok = false;
                break;
            }
            crc = ZtPayloadCrc32(crc, static_cast<const uint8_t*>(buffer), produced);
            offset += produced;
        }
        if (status == Z_STREAM_END) {
            // The size is compared as well, since a stream may end early. An empty entry gets here
            // without any callback and passes if its recorded checksum is 0.
            ok = crc == entry.crc && offset == entry.uncompressed_size;
            break;
        }
    }
    inflateEnd(&stream);
    ZtMemoryDeallocate(buffer);
    return ok;
}

// The destination CopyPiece writes to: a block owned by ZtPayloadArchiveReadEntry and its size in
// bytes.
struct ReadContext
{
    uint8_t* block;
    size_t size;
};

bool CopyPiece(void* context, const uint8_t* bytes, uint32_t count, uint32_t offset, uint32_t)
{
    auto* read = static_cast<ReadContext*>(context);
    uint64_t start = offset;
    // The sum is made in 64 bits, so a large offset cannot wrap round and pass the test.
    if (start + count > read->size) return false;
    if (count > 0) std::memcpy(read->block + start, bytes, count);
    return true;
}

} // namespace

bool ZtPayloadArchiveOpen(const void* data, size_t length, ZtPayloadArchive*& r_archive)
{
    r_archive = nullptr;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // The minimum length also keeps the subtraction that starts the search below from wrapping.
    if (bytes == nullptr || length < kEndRecordSize) return false;

    // The end record: the last position from the end at which a record fits with its comment.
    uint64_t end = 0;
    bool found = false;
    // The decrement happens in the test, so the body sees length - 22 first and 0 last without the
    // unsigned counter going below zero. For 100 bytes it runs from 78 down to 0.
    for (uint64_t p = length - kEndRecordSize + 1; p-- > 0;) {
        const uint8_t* record = bytes + p;
        if (!HasSignature(record, 5, 6)) continue;
        uint64_t on_disk = Read16(record + 8), total = Read16(record + 10);
        uint64_t size = Read32(record + 12), offset = Read32(record + 16), comment = Read16(record + 20);
        // The signature can also turn up inside a comment or data, so a candidate must have
        // plausible fields or the search goes on. Three entries, for example, need a directory of
        // at least 144 bytes. The directory must start before the record, which rules out an
        // archive that is nothing but an end record.
        if (p + kEndRecordSize + comment <= length && offset < p && size < length && on_disk <= total &&
            on_disk * kBytesPerEntry <= size) {
            end = p;
            found = true;
            break;
        }
    }
    if (!found) return false;
    const uint8_t* record = bytes + end;
    uint32_t on_disk = Read16(record + 8), total = Read16(record + 10);
    uint64_t directory = Read32(record + 16);

    void* record_block = nullptr;
    if (!ZtMemoryAllocate(sizeof(ZtPayloadArchive), record_block)) return false;
    // The count starts at 0 and grows with each stored entry, so ZtPayloadArchiveClose can clean
    // up a half-read archive.
    auto* archive = static_cast<ZtPayloadArchive*>(record_block);
    *archive = ZtPayloadArchive{bytes, length, 0, nullptr};
    void* table = nullptr;
    if (total > 0 && !ZtMemoryNewArray(total, sizeof(ZtPayloadEntry), table)) {
        ZtMemoryDeallocate(archive);
        return false;
    }
    archive->entries = static_cast<ZtPayloadEntry*>(table);

    uint64_t q = directory;
    bool ok = true;
    for (uint32_t i = 0; i < on_disk && ok; ++i) {
        // The fixed part must end before the end record does begin; this is tested first because
        // the signature and the fields below are read from it.
        if (q + kCentralRecordSize > end || !HasSignature(bytes + q, 1, 2)) {
            ok = false;
            break;
        }
        const uint8_t* central = bytes + q;
        uint64_t name_length = Read16(central + 28), extra = Read16(central + 30),
                 comment = Read16(central + 32);
        uint64_t next = q + kCentralRecordSize + name_length + extra + comment;
        ZtPayloadEntry entry = {};
        entry.method = Read16(central + 10);
        entry.crc = Read32(central + 16);
        entry.compressed_size = Read32(central + 20);
        entry.uncompressed_size = Read32(central + 24);
        entry.offset = Read32(central + 42);
        entry.is_link = IsLink(Read16(central + 4), Read32(central + 38));
        const uint8_t* name = central + kCentralRecordSize;
        // The order matters: the name is known to lie before the end record only once `next` has
        // passed, and IsUnsafeName reads it.
        if (next > end || entry.offset > directory || entry.compressed_size > directory ||
            IsUnsafeName(name, uint32_t(name_length))) {
            ok = false;
            break;
        }
        if (!ZtStringCreateWithNativeChars(name, uint32_t(name_length), entry.name)) {
            ok = false;
            break;
        }
        // There are fewer records on this disk than entries in all: the table holds room for both.
        if (ZT_NEVER(i >= total)) {
            // The name is not in the table yet, so closing the archive would not release it.
            ZtValueRelease(entry.name);
            ok = false;
            break;
        }
        // From here the table owns the name, and closing the archive releases it.
        archive->entries[archive->count++] = entry;
        q = next;
    }
    if (!ok) {
        ZtPayloadArchiveClose(archive);
        return false;
    }
    r_archive = archive;
    return true;
}

void ZtPayloadArchiveClose(ZtPayloadArchive* archive)
{
    if (archive == nullptr) return;
    // Goes by the entries stored, not the table's capacity, as slots after a failed record were
    // never filled.
    for (uint32_t i = 0; i < archive->count; ++i)
        ZtValueRelease(archive->entries[i].name);
    ZtMemoryDeleteArray(archive->entries);
    ZtMemoryDeallocate(archive);
}

bool ZtPayloadArchiveForEachName(ZtPayloadArchive* archive, ZtPayloadNameCallback callback, void* context)
{
    for (uint32_t i = 0; i < archive->count; ++i)
        if (!callback(context, archive->entries[i].name)) return false;
    return true;
}

bool ZtPayloadArchiveDescribe(ZtPayloadArchive* archive, ZtStringRef name,
                              ZtPayloadDescription& r_description)
{
    const ZtPayloadEntry* entry = FindEntry(archive, name);
    if (entry == nullptr) return false;
    // These are the directory's figures. The local header is not looked at, so an entry can be
    // described here and still be refused by extraction.
    r_description = ZtPayloadDescription{entry->crc, entry->compressed_size, entry->uncompressed_size};
    return true;
}

namespace {

// The entry's data in the archive, when its local header and data lie wholly inside it and it can
// be delivered at all.
bool LocateData(ZtPayloadArchive* archive, const ZtPayloadEntry& entry, const uint8_t*& r_data)
{
    if (entry.is_link) return false;
    if (entry.method != kMethodStored && entry.method != kMethodDeflated) return false;
    uint64_t offset = entry.offset;
    if (offset + kLocalHeaderSize > archive->length) return false;
    const uint8_t* local = archive->data + offset;
    if (!HasSignature(local, 3, 4)) return false;
    // The local header has its own name and extra lengths, which may differ from the directory's,
    // so the data is found by these. With offset 100, an 8-byte name and no extra field it starts
    // at 138.
    uint64_t start = offset + kLocalHeaderSize + Read16(local + 26) + Read16(local + 28);
    if (start > archive->length || start + entry.compressed_size > archive->length) return false;
    if (entry.method == kMethodStored && start + entry.uncompressed_size > archive->length) return false;
    // The added 1 leaves room for very small inputs: 10 compressed bytes may claim up to 11 * 1032
    // = 11352 bytes. This keeps a tiny entry from making ZtPayloadArchiveReadEntry allocate a huge
    // block.
    if (entry.method == kMethodDeflated &&
        entry.uncompressed_size > (uint64_t(entry.compressed_size) + 1) * kDeflateMaximumRatio)
        return false;
    r_data = archive->data + start;
    return true;
}

} // namespace

bool ZtPayloadArchiveExtract(ZtPayloadArchive* archive, ZtStringRef name, ZtPayloadExtractCallback callback,
                             void* context)
{
    const ZtPayloadEntry* entry = FindEntry(archive, name);
    const uint8_t* data = nullptr;
    if (entry == nullptr || !LocateData(archive, *entry, data)) return false;
    if (entry->method == kMethodStored) return DeliverStored(*entry, data, callback, context);
    return DeliverDeflated(*entry, data, callback, context);
}

bool ZtPayloadArchiveReadEntry(ZtPayloadArchive* archive, ZtStringRef name, uint8_t*& r_block, size_t& r_size)
{
    r_block = nullptr;
    r_size = 0;
    const ZtPayloadEntry* entry = FindEntry(archive, name);
    const uint8_t* data = nullptr;
    // Checked before allocating, although extraction checks again, so that the claimed size has
    // been held against the archive first.
    if (entry == nullptr || !LocateData(archive, *entry, data)) return false;
    void* block = nullptr;
    // An empty entry still gets a block of its own, so that the caller frees what it got.
    if (!ZtMemoryAllocate(entry->uncompressed_size > 0 ? entry->uncompressed_size : 1, block)) return false;
    ReadContext read = {static_cast<uint8_t*>(block), entry->uncompressed_size};
    // The same name finds the same entry again, so the block has the right size. On failure it may
    // be partly filled and is freed, leaving the caller with null and 0.
    if (!ZtPayloadArchiveExtract(archive, name, CopyPiece, &read)) {
        ZtMemoryDeallocate(block);
        return false;
    }
    r_block = static_cast<uint8_t*>(block);
    r_size = entry->uncompressed_size;
    return true;
}

bool ZtInstallerMapFile(const char* path, ZtInstallerFileMapping& r_mapping)
{
    // The empty state is set first, so after any failure the result can still be given to
    // ZtInstallerUnmapFile.
    r_mapping = ZtInstallerFileMapping{INVALID_HANDLE_VALUE, nullptr, nullptr, 0};
    // The path is UTF-8; the host's files take UTF-16.
    ZtStringRef text = nullptr;
    if (!ZtStringCreateWithBytes(path, uint32_t(std::strlen(path)), kZtStringEncodingUTF8, false, text))
        return false;
    uint32_t length = ZtStringGetLength(text);
    std::u16string wide(length, u'\0');
    for (uint32_t i = 0; i < length; ++i)
        wide[i] = char16_t(ZtStringGetCharAtIndex(text, i));
    ZtValueRelease(text);
    // CreateFileW stops at the first NUL, so a path holding one would open some other file.
    if (wide.find(u'\0') != std::u16string::npos) return false;

    // Sharing for reading alone keeps others from opening the file for writing while it is mapped.
    // Failure here is INVALID_HANDLE_VALUE, whereas CreateFileMappingW below returns null.
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size) || size.QuadPart <= 0 || uint64_t(size.QuadPart) > SIZE_MAX) {
        CloseHandle(file);
        return false;
    }
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping == nullptr) {
        CloseHandle(file);
        return false;
    }
    // Zero offset and zero length map the view from the start to the end of the mapping.
    const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    if (view == nullptr) {
        CloseHandle(mapping);
        CloseHandle(file);
        return false;
    }
    r_mapping = ZtInstallerFileMapping{file, mapping, view, size_t(size.QuadPart)};
    return true;
}

void ZtInstallerUnmapFile(ZtInstallerFileMapping& x_mapping)
{
    // Releases in the reverse order of creation. The tests accept a partly filled or zeroed
    // structure, and the reset at the end makes a second call do nothing.
    if (x_mapping.view != nullptr) UnmapViewOfFile(x_mapping.view);
    if (x_mapping.mapping != nullptr) CloseHandle(x_mapping.mapping);
    if (x_mapping.file != INVALID_HANDLE_VALUE && x_mapping.file != nullptr) CloseHandle(x_mapping.file);
    x_mapping = ZtInstallerFileMapping{INVALID_HANDLE_VALUE, nullptr, nullptr, 0};
}
