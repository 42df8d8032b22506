// The player's record in stack files and object streams (tag 23): the object record, the file name,
// the selection, the play rate and the callbacks, then the property sets. Loudness, scale and the
// state of an open movie are not kept.

#include <cmath>

#include "engine/controls/player.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/system/file_handle.h"

namespace {

constexpr double kRateScale = 2147483647.0;
constexpr uint32_t kNoTime = 0xFFFFFFFF;

// The rate as the record stores it: a tenth of it over the full 32-bit range, truncated. Rates
// beyond what the field holds are stored as its ends, and what is not a number as 0.
int32_t RateCode(double rate)
{
    if (std::isnan(rate)) return 0;
    double code = std::trunc(rate / 10.0 * kRateScale);
    if (code >= kRateScale) return INT32_MAX;
    if (code <= -kRateScale - 1) return INT32_MIN;
    return int32_t(code);
}

} // namespace

uint32_t ZtPlayer::Save(ZtSystemFileHandle* handle, bool without_id, bool subclass_extended, uint32_t version)
{
    // A player made for one playback is no part of its stack.
    if (m_temporary) return 0;
    bool utf8 = version >= 7000;
    uint32_t status = ZtIOWriteUInt8(kZtObjectTagPlayer, handle);
    if (status == 0) status = ZtControl::Save(handle, without_id, subclass_extended, version);
    if (status == 0)
        status = ZtIOWriteStringVersioned(m_file_name != nullptr ? m_file_name : kZtEmptyString, handle, utf8, 2);
    if (status == 0) status = ZtIOWriteUInt32(m_start_time < 0 ? kNoTime : uint32_t(m_start_time), handle);
    if (status == 0) status = ZtIOWriteUInt32(m_end_time < 0 ? kNoTime : uint32_t(m_end_time), handle);
    if (status == 0) status = ZtIOWriteInt32(RateCode(m_play_rate), handle);
    if (status == 0)
        status = ZtIOWriteStringVersioned(m_callbacks != nullptr ? m_callbacks : kZtEmptyString, handle, utf8, 2);
    if (status == 0) status = SavePropertySets(handle, version);
    return status;
}

uint32_t ZtPlayer::Load(ZtSystemFileHandle* handle, uint32_t version)
{
    bool utf8 = version >= 7000;
    uint32_t status = ZtControl::Load(handle, version);
    if (status != 0) return status;
    ZtStringRef name = nullptr;
    if ((status = ZtIOReadStringVersioned(name, handle, utf8, 2)) != 0) return status;
    ZtValueRelease(m_file_name);
    m_file_name = name;
    uint32_t start = 0, end = 0;
    int32_t rate = 0;
    if ((status = ZtIOReadUInt32(&start, handle)) != 0) return status;
    if ((status = ZtIOReadUInt32(&end, handle)) != 0) return status;
    if ((status = ZtIOReadInt32(&rate, handle)) != 0) return status;
    m_start_time = int32_t(start);
    m_end_time = int32_t(end);
    m_play_rate = double(rate) * 10.0 / kRateScale;
    ZtStringRef callbacks = nullptr;
    if ((status = ZtIOReadStringVersioned(callbacks, handle, utf8, 2)) != 0) return status;
    ZtValueRelease(m_callbacks);
    m_callbacks = callbacks;
    return LoadPropertySets(handle, version);
}
