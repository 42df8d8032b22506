// Chunk ranges: 1-based script positions, singly or in pairs and negative from the end, resolved into
// 0-based start and count by one strict or lenient rule for every unit, and the chunk unit mappings
// that let characters and code points of simple strings take the code unit paths.
//
// The arithmetic runs in 64 bits: positions are 32-bit signed, lengths 32-bit unsigned, and neither
// their sums nor their differences may wrap.

#include "foundation/include/zt_chunk.h"
#include "foundation/include/zt_error.h"
#include "foundation/include/zt_string.h"
#include "foundation/value_private.h"

namespace {

// The units of a value of `length` units inside a context range: its count, cut at the value's end.
uint32_t UnitsInside(uint32_t length, const ZtRange* range)
{
    if (range == nullptr) return length;
    if (range->offset >= length) return 0;
    uint32_t available = length - range->offset;
    return range->length < available ? range->length : available;
}

uint32_t CountBytes(void* context, const ZtRange* range)
{
    return UnitsInside(ZtDataGetLength(static_cast<ZtDataRef>(context)), range);
}

uint32_t CountCodeunits(void* context, const ZtRange* range)
{
    return UnitsInside(ZtStringGetLength(static_cast<ZtStringRef>(context)), range);
}

uint32_t CountElements(void* context, const ZtRange* range)
{
    return UnitsInside(ZtProperListGetLength(static_cast<ZtProperListRef>(context)), range);
}

uint32_t CountCharacters(void* context, const ZtRange* range)
{
    ZtStringRef string = static_cast<ZtStringRef>(context);
    uint32_t length = ZtStringGetLength(string);
    ZtRange units = range != nullptr ? *range : ZtRange{0, length};
    ZtRange characters;
    // Unmapping clamps the range to the text, so it only fails on a broken string.
    if (ZT_NEVER(!ZtStringUnmapGraphemeIndices(string, units, characters))) return UnitsInside(length, range);
    return characters.length;
}

// The unit count, asked of the callback once and only when needed.
class LazyCount
{
public:
    LazyCount(ZtChunkCountCallback callback, void* context, const ZtRange* range)
        : m_callback(callback), m_context(context), m_range(range)
    {}

    int64_t Get()
    {
        if (!m_known) {
            m_value = m_callback != nullptr ? m_callback(m_context, m_range) : 0;
            m_known = true;
        }
        return m_value;
    }

private:
    ZtChunkCountCallback m_callback;
    void* m_context;
    const ZtRange* m_range;
    uint32_t m_value = 0;
    bool m_known = false;
};

} // namespace

bool ZtChunkResolveRange(bool strict, bool allow_before, bool allow_after, int32_t first, int32_t last,
                         ZtChunkCountCallback count_units, void* context, const ZtRange* context_range,
                         uint32_t& r_start, uint32_t& r_count)
{
    LazyCount length(count_units, context, context_range);
    int64_t start = first >= 0 ? int64_t(first) - 1 : int64_t(first) + length.Get();
    // The 1-based position of the last unit.
    int64_t end = last >= 0 ? int64_t(last) : int64_t(last) + length.Get() + 1;
    int64_t clamped_start = start > 0 ? start : 0;
    int64_t count = end - clamped_start;

    if (strict) {
        int64_t limit = length.Get() + 1;
        // The end is measured from the clamped start: from the empty position before the first unit a
        // range still ends where its last position says. A range that ends before the first unit
        // names nothing.
        int64_t range_end = clamped_start + count;
        if (start < -1 || (start == -1 && !allow_before) || count == 0 || range_end < 0 ||
            range_end > limit || (range_end == limit && !allow_after))
            return false;
    }

    r_start = uint32_t(clamped_start);
    r_count = count > 0 ? uint32_t(count) : 0;
    return true;
}

bool ZtChunkResolveIndex(bool strict, bool allow_before, bool allow_after, int32_t index,
                         ZtChunkCountCallback count_units, void* context, const ZtRange* context_range,
                         uint32_t& r_start, uint32_t& r_count)
{
    LazyCount length(count_units, context, context_range);
    int64_t start = index >= 0 ? int64_t(index) - 1 : int64_t(index) + length.Get();

    if (strict) {
        int64_t units = length.Get();
        if (start < -1 || (start == -1 && !allow_before) || start + 1 > units + 1 ||
            (start == units && !allow_after))
            return false;
    }

    r_start = start > 0 ? uint32_t(start) : 0;
    r_count = start >= 0 ? 1 : 0;
    return true;
}

// ---- Unit forms.

bool ZtChunkResolveByteRange(ZtDataRef data, const ZtRange* context_range, int32_t first, int32_t last,
                             bool strict, bool allow_before, bool allow_after, uint32_t& r_start,
                             uint32_t& r_count)
{
    return ZtChunkResolveRange(strict, allow_before, allow_after, first, last, CountBytes, data,
                               context_range, r_start, r_count);
}

bool ZtChunkResolveByteIndex(ZtDataRef data, const ZtRange* context_range, int32_t index, bool strict,
                             bool allow_before, bool allow_after, uint32_t& r_start, uint32_t& r_count)
{
    return ZtChunkResolveIndex(strict, allow_before, allow_after, index, CountBytes, data, context_range,
                               r_start, r_count);
}

bool ZtChunkResolveCodeunitRange(ZtStringRef string, const ZtRange* context_range, int32_t first,
                                 int32_t last, bool strict, bool allow_before, bool allow_after,
                                 uint32_t& r_start, uint32_t& r_count)
{
    return ZtChunkResolveRange(strict, allow_before, allow_after, first, last, CountCodeunits, string,
                               context_range, r_start, r_count);
}

bool ZtChunkResolveCodeunitIndex(ZtStringRef string, const ZtRange* context_range, int32_t index, bool strict,
                                 bool allow_before, bool allow_after, uint32_t& r_start, uint32_t& r_count)
{
    return ZtChunkResolveIndex(strict, allow_before, allow_after, index, CountCodeunits, string,
                               context_range, r_start, r_count);
}

bool ZtChunkResolveCharacterRange(ZtStringRef string, const ZtRange* context_range, int32_t first,
                                  int32_t last, bool strict, bool allow_before, bool allow_after,
                                  uint32_t& r_start, uint32_t& r_count)
{
    return ZtChunkResolveRange(strict, allow_before, allow_after, first, last, CountCharacters, string,
                               context_range, r_start, r_count);
}

bool ZtChunkResolveCharacterIndex(ZtStringRef string, const ZtRange* context_range, int32_t index,
                                  bool strict, bool allow_before, bool allow_after, uint32_t& r_start,
                                  uint32_t& r_count)
{
    return ZtChunkResolveIndex(strict, allow_before, allow_after, index, CountCharacters, string,
                               context_range, r_start, r_count);
}

bool ZtChunkResolveElementRange(ZtProperListRef list, const ZtRange* context_range, int32_t first,
                                int32_t last, bool strict, bool allow_before, bool allow_after,
                                uint32_t& r_start, uint32_t& r_count)
{
    return ZtChunkResolveRange(strict, allow_before, allow_after, first, last, CountElements, list,
                               context_range, r_start, r_count);
}

bool ZtChunkResolveElementIndex(ZtProperListRef list, const ZtRange* context_range, int32_t index,
                                bool strict, bool allow_before, bool allow_after, uint32_t& r_start,
                                uint32_t& r_count)
{
    return ZtChunkResolveIndex(strict, allow_before, allow_after, index, CountElements, list, context_range,
                               r_start, r_count);
}

// ---- Unit mappings.

ZtChunkUnit ZtChunkEffectiveUnit(ZtStringRef string, ZtChunkUnit unit)
{
    if (unit == kZtChunkUnitCharacter && ZtStringIsTrivial(string)) return kZtChunkUnitCodeunit;
    if (unit == kZtChunkUnitCodepoint && ZtStringIsBasic(string)) return kZtChunkUnitCodeunit;
    return unit;
}

ZtChunkUnit ZtChunkUnitFromCharacterUnit(uint32_t character_unit)
{
    switch (character_unit) {
    case kZtStringUnitCodeunit:
        return kZtChunkUnitCodeunit;
    case kZtStringUnitCodepoint:
        return kZtChunkUnitCodepoint;
    default:
        return kZtChunkUnitCharacter;
    }
}
