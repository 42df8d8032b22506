// The standard library's byte operations on binary data: counting, searching, fetching and storing
// bytes by 1-based index or range, byte codes, random bytes, and comparison and joining of data.

#include "modules/library/standard_library.h"

#include "modules/library/library_support.h"

using namespace zt_library;

namespace {

void ReplaceBytes(ZtDataRef& x_target, ZtRange range, ZtDataRef value)
{
    ZtDataRef copy = nullptr;
    if (!ZtDataMutableCopy(x_target, copy)) return;
    ZtDataRef result = nullptr;
    if (!ZtDataReplace(copy, range, value) || !ZtDataCopyAndRelease(copy, result)) {
        ZtValueRelease(copy);
        return;
    }
    Store(x_target, result);
}

void CopyBytes(ZtDataRef data, ZtRange range, ZtDataRef& r_result)
{
    ZtDataRef result = nullptr;
    if (ZtDataCopyRange(data, range, result)) r_result = result;
}

// The 1-based position within the whole data of the first (or last) occurrence of `needle` inside
// `range` (the foundation answers offsets within the range); 0 for none or an empty needle.
uint32_t FindBytes(bool is_last, ZtDataRef needle, ZtDataRef data, ZtRange range)
{
    if (ZtDataIsEmpty(needle)) return 0;
    uint32_t found = 0;
    bool any = is_last ? ZtDataLastIndexOf(data, needle, range, found)
                       : ZtDataFirstIndexOf(data, needle, range, found);
    return any ? range.offset + found + 1 : 0;
}

ZtRange BytesFrom(ZtDataRef data, uint32_t start, int32_t count)
{
    uint32_t length = ZtDataGetLength(data);
    if (start > length) start = length;
    uint32_t available = length - start;
    uint32_t wanted = count < 0 ? available : uint32_t(count);
    return ZtRange{start, wanted < available ? wanted : available};
}

bool ResolveByteIndex(ZtDataRef data, int32_t index, bool allow_before, bool allow_after, ZtRange& r_bytes)
{
    if (!ZtChunkResolveByteIndex(data, nullptr, index, true, allow_before, allow_after, r_bytes.offset,
                                 r_bytes.length))
        return ThrowOutOfRange();
    return true;
}

void JoinData(ZtDataRef first, ZtDataRef second, ZtDataRef& r_result)
{
    ZtDataRef result = nullptr;
    if (ZtDataCreateWithData(result, first != nullptr ? first : kZtEmptyData,
                             second != nullptr ? second : kZtEmptyData))
        r_result = result;
}

} // namespace

// ---- Bytes.

void ZtByteEvalNumberOfBytesIn(ZtDataRef data, uint32_t& r_count)
{
    r_count = ZtDataGetLength(data);
}

void ZtByteEvalIsAmongTheBytesOf(ZtDataRef needle, ZtDataRef data, bool is_not, bool& r_result)
{
    if (ZtDataGetLength(needle) != 1) {
        Throw("needle must be a single byte");
        return;
    }
    r_result = ZtDataContains(data, needle) != is_not;
}

void ZtByteEvalContainsBytes(ZtDataRef data, ZtDataRef needle, bool& r_result)
{
    r_result = ZtDataContains(data, needle);
}

void ZtByteEvalBeginsWithBytes(ZtDataRef data, ZtDataRef needle, bool& r_result)
{
    r_result = ZtDataBeginsWith(data, needle);
}

void ZtByteEvalEndsWithBytes(ZtDataRef data, ZtDataRef needle, bool& r_result)
{
    r_result = ZtDataEndsWith(data, needle);
}

void ZtByteEvalOffsetOfBytesInRange(ZtDataRef needle, ZtDataRef data, bool is_last, uint32_t start,
                                    int32_t count, uint32_t& r_offset)
{
    r_offset = FindBytes(is_last, needle, data, BytesFrom(data, start, count));
}

void ZtByteEvalOffsetOfBytes(bool is_last, ZtDataRef needle, ZtDataRef data, uint32_t& r_offset)
{
    r_offset = FindBytes(is_last, needle, data, BytesFrom(data, 0, -1));
}

void ZtByteEvalOffsetOfBytesAfter(bool is_last, ZtDataRef needle, int32_t index, ZtDataRef data,
                                  uint32_t& r_offset)
{
    ZtRange at{0, 0};
    if (!ResolveByteIndex(data, index, true, false, at)) return;
    r_offset = FindBytes(is_last, needle, data, BytesFrom(data, at.offset + at.length, -1));
}

void ZtByteEvalOffsetOfBytesBefore(bool is_first, ZtDataRef needle, int32_t index, ZtDataRef data,
                                   uint32_t& r_offset)
{
    if (index == 0) {
        r_offset = FindBytes(!is_first, needle, data, BytesFrom(data, 0, -1));
        return;
    }
    ZtRange at{0, 0};
    if (!ResolveByteIndex(data, index, false, true, at)) return;
    r_offset = FindBytes(!is_first, needle, data, ZtRange{0, at.offset});
}

void ZtByteFetchByteRangeOf(int32_t first, int32_t last, ZtDataRef data, ZtDataRef& r_result)
{
    ZtRange range{0, 0};
    if (ResolveBytes(data, first, last, range)) CopyBytes(data, range, r_result);
}

void ZtByteFetchByteOf(int32_t index, ZtDataRef data, ZtDataRef& r_result)
{
    ZtByteFetchByteRangeOf(index, index, data, r_result);
}

void ZtByteFetchFirstByteOf(ZtDataRef data, ZtDataRef& r_result)
{
    ZtByteFetchByteRangeOf(1, 1, data, r_result);
}

void ZtByteFetchLastByteOf(ZtDataRef data, ZtDataRef& r_result)
{
    ZtByteFetchByteRangeOf(-1, -1, data, r_result);
}

bool ZtByteRepeatForEachByte(uint32_t& x_index, ZtDataRef& r_byte, ZtDataRef data)
{
    if (x_index >= ZtDataGetLength(data)) return false;
    ZtDataRef byte = nullptr;
    if (!ZtDataCopyRange(data, ZtRange{x_index, 1}, byte)) return false;
    r_byte = byte;
    x_index += 1;
    return true;
}

void ZtByteStoreByteRangeOf(ZtDataRef value, int32_t first, int32_t last, ZtDataRef& x_data)
{
    ZtRange range{0, 0};
    if (ResolveBytes(x_data, first, last, range)) ReplaceBytes(x_data, range, value);
}

void ZtByteStoreByteOf(ZtDataRef value, int32_t index, ZtDataRef& x_data)
{
    ZtByteStoreByteRangeOf(value, index, index, x_data);
}

void ZtByteStoreFirstByteOf(ZtDataRef value, ZtDataRef& x_data)
{
    ZtByteStoreByteRangeOf(value, 1, 1, x_data);
}

void ZtByteStoreLastByteOf(ZtDataRef value, ZtDataRef& x_data)
{
    ZtByteStoreByteRangeOf(value, -1, -1, x_data);
}

void ZtByteExecDeleteByteRangeOf(int32_t first, int32_t last, ZtDataRef& x_data)
{
    ZtByteStoreByteRangeOf(kZtEmptyData, first, last, x_data);
}

void ZtByteExecDeleteByteOf(int32_t index, ZtDataRef& x_data)
{
    ZtByteStoreByteRangeOf(kZtEmptyData, index, index, x_data);
}

void ZtByteExecDeleteFirstByteOf(ZtDataRef& x_data)
{
    ZtByteStoreByteRangeOf(kZtEmptyData, 1, 1, x_data);
}

void ZtByteExecDeleteLastByteOf(ZtDataRef& x_data)
{
    ZtByteStoreByteRangeOf(kZtEmptyData, -1, -1, x_data);
}

void ZtByteEvalByteWithCode(uint32_t code, ZtDataRef& r_result)
{
    if (code > 255) {
        Throw("overflow in byte operation");
        return;
    }
    uint8_t byte = uint8_t(code);
    ZtDataRef result = nullptr;
    if (ZtDataCreateWithBytes(&byte, 1, result)) r_result = result;
}

void ZtByteEvalCodeOfByte(ZtDataRef data, uint32_t& r_code)
{
    if (ZtDataGetLength(data) != 1) {
        Throw("not a single byte");
        return;
    }
    r_code = ZtDataGetByteAtIndex(data, 0);
}

void ZtDataExecRandomBytes(uint32_t count, ZtDataRef& r_result)
{
    ZtDataRef result = nullptr;
    if (ZtSRandomData(count, result)) r_result = result;
}

// ---- Binary data.

void ZtBinaryEvalIsEqualTo(ZtDataRef left, ZtDataRef right, bool& r_result)
{
    r_result = ZtDataIsEqualTo(left, right);
}

void ZtBinaryEvalIsNotEqualTo(ZtDataRef left, ZtDataRef right, bool& r_result)
{
    r_result = !ZtDataIsEqualTo(left, right);
}

void ZtBinaryEvalIsLessThan(ZtDataRef left, ZtDataRef right, bool& r_result)
{
    r_result = ZtDataCompareTo(left, right) < 0;
}

void ZtBinaryEvalIsGreaterThan(ZtDataRef left, ZtDataRef right, bool& r_result)
{
    r_result = ZtDataCompareTo(left, right) > 0;
}

void ZtDataEvalEmpty(ZtDataRef& r_result)
{
    r_result = ZtRetain(kZtEmptyData);
}

void ZtBinaryEvalConcatenateBytes(ZtDataRef left, ZtDataRef right, ZtDataRef& r_result)
{
    JoinData(left, right, r_result);
}

void ZtBinaryExecPutBytesBefore(ZtDataRef value, ZtDataRef& x_target)
{
    if (ZtErrorIsPending()) return;
    ZtDataRef result = nullptr;
    JoinData(value, x_target, result);
    if (result != nullptr) Store(x_target, result);
}

void ZtBinaryExecPutBytesAfter(ZtDataRef value, ZtDataRef& x_target)
{
    if (ZtErrorIsPending()) return;
    ZtDataRef result = nullptr;
    JoinData(x_target, value, result);
    if (result != nullptr) Store(x_target, result);
}
