// Images.

#include "engine/controls/image.h"

#include "engine/core/globals.h"
#include "engine/graphics/image/image_rep.h"

ZtImage::~ZtImage()
{
    // The engine must not go on editing an image that is gone.
    if (g_editedImage == this) g_editedImage = nullptr;
    if (g_selectionImage == this) g_selectionImage = nullptr;
    ZtImageRepRelease(m_rep);
    ZtValueRelease(m_file_name);
}

bool ZtImage::ReplaceBitmap(const void* data, size_t size)
{
    bool t_ok = true;
    if (data == nullptr || size == 0) {
        SetImageRep(nullptr);
    } else {
        ZtImageRep* t_rep = nullptr;
        t_ok = ZtImageRepCreateWithData(data, size, t_rep);
        if (t_ok) {
            SetImageRep(t_rep);
            t_rep->Release();
            ZtValueRelease(m_file_name);
            m_file_name = nullptr;
        }
    }
    m_flags |= kZtImageFlagEncodedContent;
    m_changed = true;
    return t_ok;
}

void ZtImage::EndPaintEdit() {}

void ZtImage::EndSelection()
{
    // Without paint buffers there is no floating selection to commit; the state is cleared.
    if (g_selectionImage == this) g_selectionImage = nullptr;
}

void ZtImage::NotifyReferrers() {}

void ZtImage::LayerRedrawAll() {}

void ZtImage::SetImageRep(ZtImageRep* rep)
{
    if (rep == m_rep) return;
    ZtImageRepRetain(rep);
    ZtImageRepRelease(m_rep);
    m_rep = rep;
}

void ZtImage::SetCurrentFrame(int32_t index)
{
    uint32_t t_count = m_rep != nullptr ? m_rep->GetFrameCount() : 0;
    if (t_count <= 1) {
        m_current_frame = 0;
        return;
    }
    if (index < 0) index = 0;
    if (uint32_t(index) >= t_count) index = int32_t(t_count - 1);
    if (index == m_current_frame) return;
    m_current_frame = int16_t(index);
    NotifyReferrers();
    if (m_open_count != 0) LayerRedrawAll();
}

void ZtImage::AdvanceFrame()
{
    uint32_t t_count = m_rep != nullptr ? m_rep->GetFrameCount() : 0;
    if (t_count < 2) return;
    bool t_backwards = (m_state & kZtImageStateAnimatingBackwards) != 0;
    int32_t t_next = m_current_frame + (t_backwards ? -1 : 1);
    if (t_next >= 0 && uint32_t(t_next) < t_count) {
        SetCurrentFrame(t_next);
        return;
    }
    // The end of a pass: a negative count repeats for ever.
    if (m_remaining_repeats == 0) {
        m_state &= ~kZtImageStateAnimationNeeded;
        return;
    }
    if (m_remaining_repeats > 0) m_remaining_repeats--;
    if (m_palindrome_frames) {
        m_state ^= kZtImageStateAnimatingBackwards;
        t_next = t_backwards ? 1 : int32_t(t_count) - 2;
    } else {
        t_next = t_backwards ? int32_t(t_count) - 1 : 0;
    }
    SetCurrentFrame(t_next);
}
