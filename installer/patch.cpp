// Applying patches. Every count read from the patch is checked in 64-bit arithmetic before it is
// used, so no sum can wrap and no run can leave its block.

#include "installer/patch.h"

#include <cstring>

#include "engine/objects/io/stack_file_io.h"
#include "foundation/include/zt_foundation.h"

bool ZtPatchMemorySource::ReadBytes(void* buffer, size_t count)
{
    if (count > m_length - m_position) return false;
    if (count > 0) std::memcpy(buffer, m_data + m_position, count);
    m_position += count;
    return true;
}

bool ZtPatchMemorySource::ReadUInt32(uint32_t& r_value)
{
    uint8_t bytes[4];
    if (!ReadBytes(bytes, 4)) return false;
    r_value = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    return true;
}

bool ZtPatchFileSink::Sync()
{
    return ZtFileSeekFromStart(m_file, 0) == kZtFileStatusOk;
}

bool ZtPatchFileSink::WriteBytes(const void* bytes, size_t count)
{
    return count == 0 || ZtFileWrite(bytes, 1, count, m_file) == kZtFileStatusOk;
}

bool ZtPatchFileSink::WriteUInt32(uint32_t value)
{
    return ZtIOWriteUInt32(value, m_file) == kZtIOStatusOk;
}

namespace {

struct Buffers
{
    uint8_t* base = nullptr;
    uint8_t* output = nullptr;
    uint32_t* control = nullptr;
    uint8_t* difference = nullptr;
    uint8_t* extra = nullptr;
    ~Buffers()
    {
        ZtMemoryDeallocate(base);
        ZtMemoryDeallocate(output);
        ZtMemoryDeallocate(control);
        ZtMemoryDeallocate(difference);
        ZtMemoryDeallocate(extra);
    }
};

// A block of at least one byte, so that empty blocks need no case of their own.
template <typename T> bool Allocate(uint64_t count, T*& r_block)
{
    void* block = nullptr;
    if (count > SIZE_MAX / sizeof(T)) return ZtErrorThrowOutOfMemory();
    if (!ZtMemoryAllocate(count > 0 ? size_t(count) * sizeof(T) : 1, block)) return false;
    r_block = static_cast<T*>(block);
    return true;
}

} // namespace

bool ZtPatchApply(ZtPatchSource& patch, ZtPatchSource& base, ZtPatchSink& sink)
{
    uint32_t c = 0, d = 0, e = 0, n = 0;
    if (!patch.ReadUInt32(c) || !patch.ReadUInt32(d) || !patch.ReadUInt32(e) || !patch.ReadUInt32(n))
        return false;
    uint64_t b = base.GetSize();
    // A negative control length is no count at all.
    int32_t signed_c = int32_t(c);
    if (signed_c < 0) return false;
    uint64_t words = uint64_t(signed_c / 4);
    // Each output byte comes from a difference byte or an extra byte: an output longer than both
    // blocks together cannot be made, and its buffer is never allocated. The blocks must also be
    // there in the patch before anything is allocated for them.
    if (uint64_t(n) > uint64_t(d) + uint64_t(e)) return false;
    uint64_t patch_size = patch.GetSize();
    if (patch_size < 16 || words * 4 + uint64_t(d) + uint64_t(e) > patch_size - 16) return false;
    if (b > SIZE_MAX) return false;

    Buffers buffers;
    if (!Allocate(b, buffers.base) || !Allocate(n, buffers.output) || !Allocate(words, buffers.control) ||
        !Allocate(d, buffers.difference) || !Allocate(e, buffers.extra))
        return false;
    std::memset(buffers.output, 0, n);

    if (!base.ReadBytes(buffers.base, size_t(b))) return false;
    for (uint64_t i = 0; i < words; ++i)
        if (!patch.ReadUInt32(buffers.control[i])) return false;
    if (!patch.ReadBytes(buffers.difference, d) || !patch.ReadBytes(buffers.extra, e)) return false;

    uint64_t new_position = 0, difference_position = 0, extra_position = 0, word = 0;
    int64_t base_position = 0;
    while (new_position < n) {
        if (words - word < 3) return false;
        int32_t x = int32_t(buffers.control[word]);
        int32_t y = int32_t(buffers.control[word + 1]);
        int32_t z = int32_t(buffers.control[word + 2]);
        word += 3;
        if (x < 0 || y < 0) return false;
        if (new_position + uint64_t(x) > n || difference_position + uint64_t(x) > d) return false;
        std::memcpy(buffers.output + new_position, buffers.difference + difference_position, size_t(x));
        for (int64_t i = 0; i < x; ++i) {
            int64_t at = base_position + i;
            if (at >= 0 && uint64_t(at) < b) buffers.output[new_position + uint64_t(i)] += buffers.base[at];
        }
        difference_position += uint64_t(x);
        new_position += uint64_t(x);
        base_position += x;
        // An extra run that would pass the output or the extra block is a broken patch: skipping it
        // would leave zero bytes in the file and report success.
        if (new_position + uint64_t(y) > n || extra_position + uint64_t(y) > e) return false;
        std::memcpy(buffers.output + new_position, buffers.extra + extra_position, size_t(y));
        new_position += uint64_t(y);
        extra_position += uint64_t(y);
        base_position += z;
    }
    return sink.WriteBytes(buffers.output, n);
}
