// Video clips.

#include "engine/controls/video_clip.h"

ZtVideoClip::~ZtVideoClip()
{
    ZtMemoryDeallocate(m_data);
}

void ZtVideoClip::TakeData(uint8_t* data, int32_t length)
{
    ZtMemoryDeallocate(m_data);
    m_data = data;
    m_data_length = data != nullptr ? length : 0;
}
