// Importing movie files into video clips.

#include "engine/controls/video_clip.h"
#include "engine/graphics/codecs/image_loader.h"
#include "engine/system/file_handle.h"

// Names the clip from the path, then replaces its data with the rest of the stream; a failed read
// leaves the old data in place.
bool ZtVideoClip::Import(ZtStringRef name, ZtSystemFileHandle* stream)
{
    void* bytes = nullptr;
    uint32_t size = 0;
    if (!StoreNameFromPathLeaf(name) || stream == nullptr || !ZtImageReadStreamRemainder(stream, bytes, size))
        return false;
    SetData(static_cast<uint8_t*>(bytes), size);
    return true;
}
