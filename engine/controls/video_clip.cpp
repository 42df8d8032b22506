// Video clips: the movie bytes a stack keeps and their record.

#include "engine/controls/video_clip.h"

#include <cmath>
#include <cstring>

#include "engine/core/globals.h"
#include "engine/objects/control.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"

// Keeps a movie's bytes in a block the clip owns, and writes them to and reads them from the
// clip's record together with a frame rate and a scale. Those two fields are in the record only
// when their flag bits are set: the setters raise the bits, and Save and Load test them in the
// same order, which must stay the same on both sides. Load hands the bytes it reads to SetData,
// which frees the previous block. A copied clip duplicates the bytes, so each clip frees its own
// block.
ZtVideoClip::ZtVideoClip(const ZtVideoClip& source)
    : ZtObject(source), m_scale(source.m_scale), m_frame_rate(source.m_frame_rate)
{
    if (source.m_data == nullptr || source.m_size == 0) return;
    if (!ZtMemoryAllocateTyped(source.m_size, m_data)) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        m_data = nullptr;
        // m_size is still 0 here: it is set only after the bytes are copied, so a failed copy has
        // neither data nor size.
        return;
    }
    std::memcpy(m_data, source.m_data, source.m_size);
    m_size = source.m_size;
}

ZtVideoClip::~ZtVideoClip()
{
    ZtMemoryDeallocate(m_data);
}

void ZtVideoClip::SetData(uint8_t* data, uint32_t size)
{
    // The old block is freed first, so `data` must not be the block the clip already holds.
    ZtMemoryDeallocate(m_data);
    m_data = data;
    m_size = data != nullptr ? size : 0;
}

void ZtVideoClip::SetScale(double scale)
{
    m_scale = scale;
    // Without this bit Save leaves the scale out, and a clip loaded from that record keeps the
    // default 1.0.
    ChangeFlags(kZtVideoClipFlagScale, true);
}

void ZtVideoClip::SetFrameRate(uint16_t rate)
{
    m_frame_rate = rate;
    ChangeFlags(kZtVideoClipFlagFrameRate, true);
}

bool ZtVideoClip::Delete()
{
    ZtObject* owner = GetOwner();
    if (owner != nullptr && owner->GetType() == kZtChunkTypeStack)
        static_cast<ZtStack*>(owner)->RemoveVideoClip(this);
    return ZtObject::Delete();
}

void ZtVideoClip::Paste()
{
    ZtStack* top = g_openStacks != nullptr ? g_openStacks->GetTopStack() : nullptr;
    if (top != nullptr) top->AppendVideoClip(this);
}

uint32_t ZtVideoClip::Save(ZtSystemFileHandle* handle, bool without_id, bool, uint32_t version)
{
    uint32_t status = ZtIOWriteUInt8(kZtObjectTagVideoClip, handle);
    if (status == 0) status = ZtObject::Save(handle, without_id, false, version);
    if (status == 0) status = ZtIOWriteBytesWithLength(m_data, m_size, handle, 4, false);
    if (status == 0 && (GetFlags() & kZtVideoClipFlagFrameRate) != 0)
        status = ZtIOWriteUInt16(m_frame_rate, handle);
    if (status == 0 && (GetFlags() & kZtVideoClipFlagScale) != 0) {
        // Whole 1/65535 steps, kept within what the 32-bit field holds.
        double steps = std::trunc(m_scale * 65535.0);
        // The negated test also catches a NaN, which would pass both plain comparisons and reach
        // the cast. A scale of 1.5 gives 98302.5, is stored as 98302 and reads back as about
        // 1.49999.
        if (!(steps >= -2147483648.0)) steps = -2147483648.0;
        if (steps > 2147483647.0) steps = 2147483647.0;
        status = ZtIOWriteInt32(int32_t(steps), handle);
    }
    if (status == 0) status = SavePropertySets(handle, version);
    return status;
}

uint32_t ZtVideoClip::Load(ZtSystemFileHandle* handle, uint32_t version)
{
    uint32_t status = ZtObject::Load(handle, version);
    if (status != 0) return status;
    char* data = nullptr;
    uint32_t size = 0;
    if ((status = ZtIOReadBytesWithLength(data, size, handle, 4, false, false)) != 0) return status;
    SetData(reinterpret_cast<uint8_t*>(data), size);
    if ((GetFlags() & kZtVideoClipFlagFrameRate) != 0 &&
        (status = ZtIOReadUInt16(&m_frame_rate, handle)) != 0)
        return status;
    if ((GetFlags() & kZtVideoClipFlagScale) != 0) {
        int32_t steps = 0;
        if ((status = ZtIOReadInt32(&steps, handle)) != 0) return status;
        m_scale = steps / 65535.0;
    }
    return LoadPropertySets(handle, version);
}
