// Importing an image file into an image control.

#include "engine/controls/compressed_bitmap.h"
#include "engine/controls/image.h"
#include "engine/graphics/codecs/image_loader.h"
#include "engine/graphics/image/image_bitmap.h"
#include "engine/graphics/image/image_rep.h"

// Hands both streams to the importer, which yields either decoded pixels or a compressed record,
// and installs whichever came. The hot spot, size and repeat count change only once the new
// picture is set and its geometry is known. Returns 0 on success and 2 on failure.
uint32_t ZtImage::ImportFromStream(ZtStringRef path, ZtSystemFileHandle* stream, ZtSystemFileHandle* mask_stream)
{
    int16_t t_hot_spot[2] = {1, 1};
    ZtStringRef t_loader_name = nullptr;
    ZtCompressedBitmap* t_record = nullptr;
    ZtImageBitmap* t_bitmap = nullptr;
    bool t_ok = ZtImageImportFromStream(stream, mask_stream, t_hot_spot, t_loader_name, t_record, t_bitmap);
    if (t_ok) {
        // Pixels are preferred over a record. Both are released here whatever the setter returned,
        // so a setter must not keep these pointers.
        t_ok = t_bitmap != nullptr ? SetBitmap(t_bitmap, 1.0) : SetCompressedBitmap(t_record);
        ZtImageBitmapDestroy(t_bitmap);
        ZtCompressedBitmapFree(t_record);
    }
    uint32_t t_width = 0, t_height = 0;
    if (t_ok) t_ok = GetSourceGeometry(t_width, t_height);
    if (t_ok) {
        m_xhot = t_hot_spot[0];
        m_yhot = t_hot_spot[1];
        // A control with a locked location keeps its rectangle; otherwise it takes the source's
        // size at its present position.
        if ((m_flags & kZtImageFlagLockLocation) == 0) {
            ZtRectangle t_rect = GetRect();
            t_rect.width = uint16_t(t_width);
            t_rect.height = uint16_t(t_height);
            SetRect(t_rect);
        }
        // An animation repeats for ever unless a script chose a count of its own.
        if (GetImageRep() != nullptr && GetImageRep()->GetFrameCount() > 1) {
            if ((m_flags & kZtImageFlagRepeatCountSet) == 0) m_repeat_count = -1;
            m_remaining_repeats = m_repeat_count;
            m_state |= kZtImageStateAnimationNeeded;
        }
    }
    // A name already set is kept. Otherwise the loader's name is tried first, then one taken from
    // the path.
    if (GetName() == nullptr || ZtStringGetLength(ZtNameGetString(GetName())) == 0) {
        if (t_loader_name != nullptr && ZtStringGetLength(t_loader_name) != 0) {
            ZtNameRef t_name = nullptr;
            if (ZtNameCreate(t_loader_name, t_name)) {
                StoreName(t_name);
                ZtValueRelease(t_name);
            }
        } else if (path != nullptr && ZtStringGetLength(path) != 0) {
            StoreNameFromPathLeaf(path);
        }
    }
    ZtValueRelease(t_loader_name);
    return t_ok ? 0 : 2;
}
