// Fuzzes chunk iteration and chunk range resolution. The first byte picks the unit (invalid codes
// included), the storage form and the option; the second the delimiter's length and a chunk to look
// for; then two 32-bit positions, the delimiter and the text. Every chunk must lie inside the walk,
// after the one before; delimited chunks must be what a plain search for the delimiter gives; counting
// must agree with walking; matched exactly, a chunk must be among the chunks and be found no later
// than its own number; resolved ranges must respect the text's length.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/include/zt_foundation.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

static ZtStringRef MakeText(const uint8_t* data, size_t size, bool wide)
{
    ZtStringRef string = nullptr;
    bool made;
    if (!wide) {
        made = ZtStringCreateWithNativeChars(data, uint32_t(size), string);
    } else {
        std::vector<ZtChar> units(size / 2);
        for (size_t i = 0; i < units.size(); i++)
            units[i] = ZtChar(data[2 * i] | data[2 * i + 1] << 8);
        made = ZtStringCreateWithChars(units.data(), uint32_t(units.size()), string);
    }
    if (!made) std::abort();
    return string;
}

static ZtChunkIterator* Create(ZtStringRef text, const ZtRange* range, ZtChunkUnit unit,
                               ZtStringRef delimiter, ZtStringOptions options)
{
    return ZtChunkIteratorCreate(text, range, unit, delimiter, delimiter, options);
}

// The chunks between delimiters found one search at a time.
static std::vector<ZtRange> SearchChunks(ZtStringRef text, ZtStringRef delimiter, ZtStringOptions options)
{
    std::vector<ZtRange> chunks;
    uint32_t end = ZtStringGetLength(text);
    uint32_t position = 0;
    while (position < end) {
        ZtRange found;
        if (!ZtStringFind(text, ZtRange{position, end - position}, delimiter, options, &found)) {
            chunks.push_back(ZtRange{position, end - position});
            break;
        }
        chunks.push_back(ZtRange{position, found.offset - position});
        position = found.offset + found.length;
    }
    return chunks;
}

static int32_t ReadInt32(const uint8_t* bytes)
{
    uint32_t value =
        uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    int32_t signed_value;
    std::memcpy(&signed_value, &value, sizeof value);
    return signed_value;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 10 || size > 4096) return 0;
    ZtChunkUnit unit = ZtChunkUnit(data[0] & 15);
    bool wide = (data[0] & 16) != 0;
    ZtStringOptions options = ZtStringOptions((data[0] >> 5) & 3);
    size_t delimiter_size = (data[1] & 3) * (wide ? 2 : 1);
    uint32_t pick = data[1] >> 2;
    int32_t first = ReadInt32(data + 2);
    int32_t last = ReadInt32(data + 6);
    if (size - 10 < delimiter_size) return 0;
    ZtStringRef delimiter = MakeText(data + 10, delimiter_size, wide);
    ZtStringRef text = MakeText(data + 10 + delimiter_size, size - 10 - delimiter_size, wide);
    uint32_t length = ZtStringGetLength(text);

    // Resolve the positions as a range of the text's code units, and walk that range.
    uint32_t start, count;
    if (!ZtChunkResolveCodeunitRange(text, nullptr, first, last, false, false, false, start, count))
        std::abort();
    // A reversed range resolves to count 0 wherever it starts.
    if (ZtChunkResolveCodeunitRange(text, nullptr, first, last, true, true, true, start, count) &&
        count != 0 && uint64_t(start) + count > uint64_t(length) + 1)
        std::abort();
    if (ZtChunkResolveCharacterIndex(text, nullptr, first, true, false, false, start, count) &&
        (count != 1 || start >= length))
        std::abort();
    ZtRange walk = ZtRange{start, count};

    ZtChunkIterator* iterator = Create(text, &walk, unit, delimiter, options);
    bool supported = unit != kZtChunkUnitToken && unit <= kZtChunkUnitCodeunit;
    if ((iterator != nullptr) != supported) std::abort();
    if (iterator == nullptr) {
        if (ZtErrorIsPending()) std::abort();
        ZtValueRelease(text);
        ZtValueRelease(delimiter);
        return 0;
    }
    uint32_t walk_start = start < length ? start : length;
    uint32_t walk_end = uint64_t(start) + count < length ? start + count : length;
    uint32_t position = walk_start;
    uint32_t chunks = 0;
    while (iterator->Next()) {
        ZtRange chunk = iterator->GetChunkRange();
        if (chunk.offset < position || uint64_t(chunk.offset) + chunk.length > walk_end) std::abort();
        position = chunk.offset + chunk.length;
        if (++chunks > length + 1) std::abort();
    }
    delete iterator;

    // The whole text: the same chunks as a plain search, counting agrees with walking, and a chunk is
    // among the chunks.
    iterator = Create(text, nullptr, unit, delimiter, options);
    std::vector<ZtRange> walked;
    while (iterator->Next())
        walked.push_back(iterator->GetChunkRange());
    delete iterator;
    bool delimited = unit == kZtChunkUnitLine || unit == kZtChunkUnitItem;
    if (delimited) {
        std::vector<ZtRange> searched = SearchChunks(text, delimiter, options);
        if (searched.size() != walked.size()) std::abort();
        for (size_t i = 0; i < walked.size(); i++)
            if (searched[i].offset != walked[i].offset || searched[i].length != walked[i].length)
                std::abort();
    }
    iterator = Create(text, nullptr, unit, delimiter, options);
    if (iterator->CountChunks() != walked.size()) std::abort();
    delete iterator;

    // Exact matching only: folding and normalisation may match a chunk's text elsewhere first, and a
    // lone surrogate unit is no code point that a search could match.
    bool exact = options == kZtStringOptionCompareExact;
    if (!walked.empty()) {
        uint32_t index = pick % walked.size();
        ZtStringRef target;
        if (!ZtStringCopySubstring(text, walked[index], target)) std::abort();
        bool checked = exact;
        for (uint32_t i = 0; i < walked[index].length; i++) {
            ZtChar unit_at = ZtStringGetCharAtIndex(target, i);
            if (unit_at >= 0xD800 && unit_at <= 0xDFFF) checked = false;
        }
        iterator = Create(text, nullptr, unit, delimiter, options);
        bool among = iterator->IsAmong(target);
        delete iterator;
        if (walked[index].length != 0 && checked && !among) std::abort();
        iterator = Create(text, nullptr, unit, delimiter, options);
        uint32_t offset = iterator->ChunkOffset(target, 0, nullptr, true);
        delete iterator;
        if (walked[index].length != 0 && checked && (offset == 0 || offset > index + 1)) std::abort();
        iterator = Create(text, nullptr, unit, delimiter, options);
        uint32_t limit = pick;
        s_sink = iterator->ChunkOffset(target, pick & 3, &limit, false);
        delete iterator;
        ZtValueRelease(target);
    }

    uint32_t word_position = first >= 0 ? uint32_t(first) : 0;
    ZtChunkScanWord(text, delimiter, options, (pick & 1) != 0, word_position);
    if (first >= 0 && (word_position < uint32_t(first) && uint32_t(first) <= length)) std::abort();

    ZtValueRelease(text);
    ZtValueRelease(delimiter);
    return 0;
}
