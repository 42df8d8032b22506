// Images.

#include "engine/controls/image.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>

#include "engine/controls/button.h"
#include "engine/controls/compressed_bitmap.h"
#include "engine/controls/magnifier.h"
#include "engine/controls/paint_tools.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/graphics/codecs/image_export.h"
#include "engine/graphics/image/image_file_lookup.h"
#include "engine/graphics/image/image_rep.h"
#include "engine/graphics/image/pattern.h"
#include "engine/graphics/layer/context.h"
#include "engine/graphics/layer/context_draw.h"
#include "engine/objects/deletion_pool.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/text/field.h"

// Keeps an image's content as a reference-counted m_rep, along with what follows from it: the
// frame shown, the transform, the rectangle and the list of objects that show the image. New
// content from bytes, a record, a bitmap or a file name goes through SetImageRep, which drops what
// was derived from the old content and tells the users. ResizeToRep and EndEdit bracket a spell of
// use and must be paired. UpdateTransform fits the content to the rectangle, and
// LockBitmapTransformed draws through the result into a bitmap that has to go back through
// UnlockBitmap. While this global is set, ResizeToRep decodes the first frame whatever the image's
// own flags say.
bool g_imageForcePreload = false;

namespace {

// `rect` at the new size around the same centre: each edge moves by half the change, rounded down.
ZtRectangle CentredResize(ZtRectangle rect, uint32_t width, uint32_t height)
{
    // Plain division rounds towards zero, so negative changes are treated apart: 5 gives 2, and -5
    // gives -3.
    auto half = [](int32_t change) { return change >= 0 ? change / 2 : -((-change + 1) / 2); };
    ZtRectangle t_new = rect;
    // Growing from width 100 to 105 at x 10 is a change of -5, so x becomes 7: three pixels are
    // added on the left and two on the right.
    t_new.x = int16_t(rect.x + half(int32_t(rect.width) - int32_t(width)));
    t_new.y = int16_t(rect.y + half(int32_t(rect.height) - int32_t(height)));
    t_new.width = uint16_t(width);
    t_new.height = uint16_t(height);
    return t_new;
}

} // namespace

ZtImage::ZtImage()
{
    ChangeFlags(kZtControlFlagShowBorder | kZtObjectFlagTraversal, false);
}

// The copy shares the source's content by taking a reference of its own. Its repeats start again
// from the full count, not from where the source's animation stands.
ZtImage::ZtImage(const ZtImage& source)
    : ZtControl(source), m_xhot(source.m_xhot),
      m_yhot(source.m_yhot), m_angle(source.m_angle), m_repeat_count(source.m_repeat_count),
      m_remaining_repeats(source.m_repeat_count), m_palindrome_frames(source.m_palindrome_frames),
      m_resize_quality(source.m_resize_quality), m_file_name(source.m_file_name != nullptr ? ZtRetain(source.m_file_name) : nullptr),
      m_rep(ZtImageRepRetain(source.m_rep))
{
    m_flags &= ~kZtImageFlagEditing;
    std::copy(std::begin(source.m_center_rect), std::end(source.m_center_rect), std::begin(m_center_rect));
    // A copy of an image being painted gets the picture as it is now, in a content of its own; a
    // copy of a selection has its hot spot in the middle.
    if (m_rep != nullptr && m_rep->GetType() == kZtImageRepTypeMutable) {
        auto* t_editing = static_cast<ZtMutableImageRep*>(m_rep);
        // Asked before CompressEditedBitmap, which puts compressed content in place of the mutable
        // one this pointer refers to.
        bool t_selected = t_editing->HasSelection();
        CompressEditedBitmap();
        m_angle = 0;
        uint32_t t_width, t_height;
        // The size is that of the new compressed content: 41 by 20 puts the hot spot at 20, 10.
        if (t_selected && GetSourceGeometry(t_width, t_height)) {
            m_xhot = int16_t(t_width / 2);
            m_yhot = int16_t(t_height / 2);
        }
    }
}

// Editing is ended first, so that the copy is made from committed content. Returns null when there
// is no memory.
ZtControl* ZtImage::Clone(bool new_ids, ZtObject* owner, uint32_t)
{
    StopEditing();
    ZtImage* copy = new (std::nothrow) ZtImage(*this);
    if (copy == nullptr) return nullptr;
    if (owner != nullptr) copy->SetOwner(owner);
    if (new_ids) {
        // A new id must be unique in the stack the copy will live in, so the owner's stack hands
        // it out; without an owner it is this image's stack.
        ZtStack* stack = owner != nullptr ? owner->GetStack() : GetStack();
        if (stack != nullptr) copy->StoreId(stack->NewId());
    }
    return copy;
}

ZtImage::~ZtImage()
{
    // The engine must not go on editing an image that is gone.
    if (g_editedImage == this) g_editedImage = nullptr;
    if (g_selectionImage == this) g_selectionImage = nullptr;
    if (g_magnifiedImage == this) g_magnifiedImage = nullptr;
    // An image can be open more than once, so it is closed until the count is down to 0.
    while (GetOpenCount() != 0)
        Close();
    // Users must not keep drawing an image that is gone.
    NotifyReferrers(true);
    FreeReferrers();
    ZtImageRepRelease(m_rep);
    ZtImageRepRelease(m_resampled);
    ZtValueRelease(m_file_name);
    FreeAsideColors();
}

// Empty data clears the content and counts as success. Data that cannot be read returns false and
// leaves the old content and the file name in place.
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
            // SetImageRep has taken its own reference, so the one from creation is given up here.
            // The other callers of SetImageRep in these methods do the same.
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

namespace {

// The casts in TellReferrer rest on these two numbers, so they must agree with what GetType
// returns for ZtButton and ZtField.
constexpr uint32_t kButtonType = 49;
constexpr uint32_t kFieldType = 59;
// The stack state bit under which its objects take no changes.
constexpr uint32_t kStackStateNoChanges = 0x20000000;

// The user's own notice of a change; false when it no longer shows the image. Buttons show images as
// icons and fields in runs of their text; other users keep nothing to update.
bool TellReferrer(ZtObject* object, ZtImage* image, bool forget)
{
    if (object->GetType() == kButtonType)
        return static_cast<ZtButton*>(object)->NotifyImageChanged(image, forget);
    if (object->GetType() == kFieldType)
        return static_cast<ZtField*>(object)->NotifyImageChanged(image, forget);
    // False makes NotifyReferrers drop the user from the list.
    return false;
}

} // namespace

// Tells the users one by one and unlinks those that are gone or no longer show the image. With
// `forget` they are all told and all unlinked.
void ZtImage::NotifyReferrers(bool forget)
{
    ZtImageReferrer* node = m_referrers;
    // The earlier value is put back at the end, not false, so a notice nested in another does not
    // end the outer one's protection. While it is set, AddReferrer frees no nodes.
    const bool notifying = m_notifying;
    m_notifying = true;
    while (node != nullptr) {
        // Taken before the notice, because a user that adds itself again has its node moved to the
        // front, and a node that is not kept is freed below.
        ZtImageReferrer* next = node->next;
        ZtObject* object = node->object->Get();
        // The order matters: the user is told before `forget` is looked at, otherwise a dying
        // image would be forgotten without notice.
        bool keep = object != nullptr && TellReferrer(object, this, forget) && !forget;
        if (!keep) {
            // A user's notice unlinks no node (a field laying its text out again may add itself
            // back, but drops nothing meanwhile), so the next node is still linked.
            if (node->previous != nullptr)
                node->previous->next = node->next;
            else
                m_referrers = node->next;
            if (node->next != nullptr) node->next->previous = node->previous;
            node->object->Release();
            ZtMemoryDelete(node);
        }
        node = next;
    }
    m_notifying = notifying;
}

// Puts the object at the front of the list, with one node at most for each object, and clears out
// users that no longer exist on the way. False for null, or when the node or the handle cannot be
// had.
bool ZtImage::AddReferrer(ZtObject* object)
{
    if (object == nullptr) return false;
    ZtImageReferrer* found = nullptr;
    for (ZtImageReferrer* node = m_referrers; node != nullptr;) {
        ZtImageReferrer* next = node->next;
        ZtObject* user = node->object->Get();
        // During a notice dead nodes stay linked, since NotifyReferrers may hold one of them as
        // its next node.
        if (user == nullptr && !m_notifying) {
            if (node->previous != nullptr)
                node->previous->next = next;
            else
                m_referrers = next;
            if (next != nullptr) next->previous = node->previous;
            node->object->Release();
            ZtMemoryDelete(node);
        } else if (user == object) {
            found = node;
        }
        node = next;
    }
    if (found != nullptr) {
        // Already in front, so there is nothing to move. Past this test the node has a
        // predecessor, which the next line relies on.
        if (found == m_referrers) return true;
        found->previous->next = found->next;
        if (found->next != nullptr) found->next->previous = found->previous;
    } else {
        void* block = nullptr;
        if (!ZtMemoryNew(sizeof(ZtImageReferrer), block)) return false;
        ZtObjectHandle* handle = object->GetHandle();
        // The list has not been touched yet, so giving back the block is all the cleaning up there
        // is.
        if (handle == nullptr) {
            ZtMemoryDelete(block);
            return false;
        }
        found = new (block) ZtImageReferrer{handle, nullptr, nullptr};
    }
    found->previous = nullptr;
    found->next = m_referrers;
    if (m_referrers != nullptr) m_referrers->previous = found;
    m_referrers = found;
    return true;
}

// Unlinks without telling anybody. The destructor calls it after NotifyReferrers(true), for users
// that added themselves back during that notice.
void ZtImage::FreeReferrers()
{
    while (m_referrers != nullptr) {
        ZtImageReferrer* next = m_referrers->next;
        m_referrers->object->Release();
        ZtMemoryDelete(m_referrers);
        m_referrers = next;
    }
}

// Takes a reference of its own; the caller keeps the one it has. Null clears the content, and
// setting the content already held does nothing, not even a notice.
void ZtImage::SetImageRep(ZtImageRep* rep)
{
    if (rep == m_rep) return;
    ZtImageRepRetain(rep);
    ZtImageRepRelease(m_rep);
    m_rep = rep;
    // Both the transform and the resampled frames were worked out from the old content.
    // UpdateTransform makes the transform anew when it next runs.
    m_has_transform = false;
    ZtImageRepRelease(m_resampled);
    m_resampled = nullptr;
    // Setting the same number again brings it into the new content's range: frame 7 becomes 2 when
    // there are three frames. Frame 0 needs no such check.
    if (m_current_frame != 0) SetCurrentFrame(m_current_frame);
    NotifyReferrers(false);
}

// Numbers out of range are brought to the nearest frame: of five frames, -4 shows 0 and 9 shows 4.
// Content with one frame or none goes to 0 without a notice.
void ZtImage::SetCurrentFrame(int32_t index)
{
    ZtStack* t_stack = GetStack();
    // A stack that refuses changes keeps its images on the frame they show.
    if (t_stack != nullptr && (t_stack->GetState() & kStackStateNoChanges) != 0) return;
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
    if (GetOpenCount() != 0) LayerRedrawAll();
}

// Moves one frame in the current direction. Only a step that would leave the range ends a pass and
// reaches the repeat count below.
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
    // The end of a pass counts one repeat off and the last one stops on the last frame; a negative
    // count repeats for ever.
    if (m_remaining_repeats > 0) m_remaining_repeats--;
    if (m_remaining_repeats == 0) {
        m_state &= ~kZtImageStateAnimationNeeded;
        return;
    }
    if (m_palindrome_frames) {
        // Turning round skips the end frame, which is already showing: four frames run 0 1 2 3 2 1
        // 0 1. `t_backwards` still holds the direction before the turn. Each turn costs one
        // repeat.
        m_state ^= kZtImageStateAnimatingBackwards;
        t_next = t_backwards ? 1 : int32_t(t_count) - 2;
    } else {
        t_next = t_backwards ? int32_t(t_count) - 1 : 0;
    }
    SetCurrentFrame(t_next);
}

bool ZtImage::MakePattern(ZtPattern*& r_pattern)
{
    // The picture at its own size, through its transform, for the duration.
    ResizeToRep();
    bool t_ok;
    if (m_rep != nullptr) {
        // ResizeToRep updates the transform only in its outermost call, so inside another spell of
        // use it has to be done here.
        UpdateTransform();
        ZtGAffineTransform t = m_has_transform ? m_transform : ZtGAffineTransformMakeIdentity();
        uint32_t t_filter = m_resize_quality == 1   ? kZtGImageFilterMedium
                            : m_resize_quality == 2 ? kZtGImageFilterHigh
                                                    : kZtGImageFilterNone;
        t_ok = ZtPatternCreateWithImageRep(m_rep, t.a, t.b, t.c, t.d, t.tx, t.ty, t_filter, r_pattern);
    } else {
        // Without content the pattern is a cleared bitmap of the rectangle's size, with at least
        // one pixel each way.
        ZtImageBitmap* t_bitmap;
        ZtRectangle t_rectangle = GetRect();
        uint32_t t_width = t_rectangle.width != 0 ? t_rectangle.width : 1;
        uint32_t t_height = t_rectangle.height != 0 ? t_rectangle.height : 1;
        t_ok = ZtImageBitmapCreate(t_width, t_height, t_bitmap);
        if (t_ok) {
            ZtImageBitmapClear(t_bitmap);
            t_bitmap->has_mask = true;
            ZtGRaster t_raster;
            t_ok = ZtPatternCreateWithRaster(ZtImageBitmapToRaster(t_raster, t_bitmap, true), 1.0f,
                                             kZtGImageFilterNone, r_pattern);
            ZtImageBitmapDestroy(t_bitmap);
        }
    }
    // Both branches come through here, failed or not, because ResizeToRep has raised the nesting
    // count.
    EndEdit();
    return t_ok;
}

// Draws the image through the transform into a new bitmap that just holds the result, or has
// exactly the target size. The caller owns the bitmap; `r_bitmap` is set only on success.
bool ZtImageRenderTransformed(ZtGImageRef image, const ZtGAffineTransform& transform, uint32_t filter,
                              const uint32_t* target_size, ZtImageBitmap*& r_bitmap)
{
    if (image == nullptr) return false;
    ZtGRectangle t_source = {0, 0, float(ZtGImageGetWidth(image)), float(ZtGImageGetHeight(image))};
    ZtGRectangle t_bounds = ZtGRectangleApplyAffineTransform(t_source, transform);
    // Rounded outwards so that no edge pixel is cut off: a span from 0.5 to 10.2 starts at 0 and
    // is 11 wide.
    float t_left = std::floor(t_bounds.x), t_top = std::floor(t_bounds.y);
    double t_width = std::ceil(double(t_bounds.x) + t_bounds.width) - t_left;
    double t_height = std::ceil(double(t_bounds.y) + t_bounds.height) - t_top;
    // Moves the result's top left corner to the bitmap's origin; a turned image would otherwise
    // lie partly at negative coordinates.
    ZtGAffineTransform t_transform =
        ZtGAffineTransformConcat(ZtGAffineTransformMakeTranslation(-t_left, -t_top), transform);
    if (target_size != nullptr && t_width >= 1 && t_height >= 1) {
        t_transform = ZtGAffineTransformConcat(
            ZtGAffineTransformMakeScale(float(target_size[0] / t_width), float(target_size[1] / t_height)),
            t_transform);
        t_width = target_size[0];
        t_height = target_size[1];
    }
    // Written as a negated test so that a size that is not a number is refused too.
    if (!(t_width >= 1 && t_height >= 1 && t_width <= 32767 && t_height <= 32767)) return false;
    ZtImageBitmap* t_bitmap;
    if (!ZtImageBitmapCreate(uint32_t(t_width), uint32_t(t_height), t_bitmap)) return false;
    ZtImageBitmapClear(t_bitmap);
    ZtGRaster t_raster;
    ZtGContextRef t_context = nullptr;
    bool t_ok = ZtGContextCreateWithRaster(ZtImageBitmapToRaster(t_raster, t_bitmap, true), t_context);
    if (t_ok) {
        ZtGContextConcatCTM(t_context, t_transform);
        ZtGContextDrawImage(t_context, image, t_source, ZtGImageFilter(filter));
        t_ok = ZtGContextIsValid(t_context);
        ZtGContextRelease(t_context);
    }
    if (!t_ok) {
        ZtImageBitmapDestroy(t_bitmap);
        return false;
    }
    r_bitmap = ZtImageBitmapCheckTransparency(t_bitmap);
    return true;
}

// False when there is no content or its size cannot be had. Callers then use the rectangle's size
// or leave the geometry alone.
bool ZtImage::GetSourceGeometry(uint32_t& r_width, uint32_t& r_height)
{
    return m_rep != nullptr && m_rep->GetGeometry(r_width, r_height);
}

bool ZtImage::SetCompressedBitmap(const ZtCompressedBitmap* record)
{
    ZtImageRep* t_rep = nullptr;
    if (record == nullptr) return false;
    // Run-length records decode themselves; encoded files and pictures keep their bytes as they are.
    bool t_ok;
    if (record->kind == kZtImageCompressionNone)
        t_ok = ZtImageRepCreateWithCompressedBitmap(record, t_rep);
    else if (record->kind == kZtImageCompressionMetafile)
        t_ok = ZtImageRepCreateWithCompressedData(record->data, record->size, t_rep);
    else
        t_ok = ZtImageRepCreateWithData(record->data, record->size, t_rep);
    if (!t_ok) return false;
    SetImageRep(t_rep);
    t_rep->Release();
    return true;
}

bool ZtImage::CompressEditedBitmap()
{
    bool t_ok = false;
    if (m_rep != nullptr && m_rep->GetType() == kZtImageRepTypeMutable) {
        // SetCompressedBitmap replaces m_rep while this frame's bitmap is still locked. The extra
        // reference keeps the old content alive until it is unlocked.
        ZtImageRep* t_rep = m_rep->Retain();
        ZtImageBitmap* t_bitmap = nullptr;
        if (t_rep->LockBitmapFrame(0, 1.0, t_bitmap)) {
            ZtCompressedBitmap* t_record = nullptr;
            t_ok = ZtImageBitmapCompress(t_bitmap, (m_flags & kZtImageFlagDontDither) == 0, t_record) &&
                   SetCompressedBitmap(t_record);
            ZtCompressedBitmapFree(t_record);
            t_rep->UnlockBitmapFrame(0, t_bitmap);
        }
        t_rep->Release();
    }
    // Done whatever the outcome, so this image stops being the edited one even when false is
    // returned.
    if (g_editedImage == this) g_editedImage = nullptr;
    return t_ok;
}

// The result tells whether the image is open, not whether any editing was going on.
bool ZtImage::StopEditing()
{
    if (GetOpenCount() == 0) return false;
    if (IsEditing()) {
        CommitEditing();
        m_state &= ~kZtImageStateNaturalResize;
        m_flags &= ~kZtImageFlagEditing;
    }
    return true;
}

// Undoes one ResizeToRep. A call without a matching one changes nothing and returns false.
bool ZtImage::EndEdit()
{
    if (m_edit_nesting == 0) return false;
    if (g_screen != nullptr) g_screen->CancelMessages(this, ZtNAME("internal"), nullptr);
    m_animation_armed = false;
    if (GetOpenCount() != 0) StopEditing();
    m_edit_nesting--;
    return true;
}

// Only the outermost call fits the rectangle to the content, decodes the first frame and restarts
// the animation; nested calls just count. EndEdit must follow each call.
void ZtImage::ResizeToRep()
{
    uint32_t t_width, t_height;
    if (m_edit_nesting == 0 && GetSourceGeometry(t_width, t_height)) {
        ZtRectangle t_old = GetRect(), t_new = t_old;
        if ((t_width != t_old.width || t_height != t_old.height) &&
            (m_flags & kZtImageFlagLockLocation) == 0) {
            t_new = CentredResize(t_old, t_width, t_height);
            // The qualified call goes straight to the base version. The transform is updated after
            // it, because it depends on the new rectangle.
            ZtObject::SetRect(t_new);
        }
        UpdateTransform();
        if ((m_flags & kZtImageFlagPreload) != 0 || g_bufferImages || g_imageForcePreload)
            PreloadFirstFrame();
        bool t_moved = t_new.x != t_old.x || t_new.y != t_old.y || t_new.width != t_old.width ||
                       t_new.height != t_old.height;
        if (GetOpenCount() != 0 && t_moved) LayerNotifyRectChanged(t_old);
        // m_rep cannot be null here, as the size was obtained from it. An animation starts its
        // repeats afresh.
        if (m_rep->GetFrameCount() > 1) {
            m_remaining_repeats = m_repeat_count;
            m_state |= kZtImageStateAnimationNeeded;
        }
    }
    // Raised even when there was no content to fit, so that EndEdit always has its counterpart.
    m_edit_nesting++;
}

bool ZtImage::CopyFrameImage(ZtGImageRef& r_image)
{
    if (m_rep == nullptr || m_rep->GetDataCompression() == kZtImageCompressionMetafile) return false;
    ZtGImageFrame t_frame = {nullptr, 1.0f, 1.0f};
    if (!m_rep->LockImageFrame(0, 1.0, t_frame)) return false;
    // Retained before the frame is unlocked, so the image outlives the lock. The caller has to
    // release it.
    r_image = ZtGImageRetain(t_frame.image);
    m_rep->UnlockImageFrame(0, t_frame);
    return true;
}

ZtCursorRef ZtImage::MakeCursor()
{
    if (g_screen == nullptr || m_rep == nullptr) return nullptr;
    // The picture at its own size, with its first frame decoded for the duration.
    bool t_forced = g_imageForcePreload;
    g_imageForcePreload = true;
    ResizeToRep();
    ZtImageBitmap* t_bitmap = nullptr;
    bool t_ok = CopyBitmap(true, t_bitmap);
    // The nesting and the global flag are put back before the result is tested, so a failed copy
    // leaves neither changed. The flag returns to its earlier value, which may have been true.
    EndEdit();
    g_imageForcePreload = t_forced;
    if (!t_ok) return nullptr;
    int32_t t_hot_x = m_xhot, t_hot_y = m_yhot;
    uint32_t t_limit = g_screen->GetMaximumCursorSize();
    uint32_t t_larger = std::max(t_bitmap->width, t_bitmap->height);
    ZtGRaster t_raster;
    ZtGImageRef t_image = nullptr;
    t_ok = ZtGImageCreateWithRaster(ZtImageBitmapToRaster(t_raster, t_bitmap, true), t_image);
    // A limit of 0 is taken as no limit.
    if (t_ok && t_limit != 0 && t_larger > t_limit) {
        // Scaled down proportionally with the best resampling, the hot spot with it.
        uint32_t t_size[2] = {std::max<uint32_t>(1, t_bitmap->width * t_limit / t_larger),
                              std::max<uint32_t>(1, t_bitmap->height * t_limit / t_larger)};
        // The hot spot shrinks by the same ratio as the picture. With a limit of 32, a 64 by 32
        // picture becomes 32 by 16 and a hot spot at 10, 20 moves to 5, 10. A 100 by 1 picture
        // would get height 0, which is raised to 1.
        t_hot_x = int32_t(t_hot_x * int64_t(t_limit) / t_larger);
        t_hot_y = int32_t(t_hot_y * int64_t(t_limit) / t_larger);
        ZtImageBitmap* t_scaled = nullptr;
        t_ok =
            ZtImageRenderTransformed(t_image,
                                     ZtGAffineTransformMakeScale(float(t_size[0]) / float(t_bitmap->width),
                                                                 float(t_size[1]) / float(t_bitmap->height)),
                                     kZtGImageFilterHigh, t_size, t_scaled);
        ZtGImageRelease(t_image);
        // Cleared because the full-size image is gone: if the scaling fails, the return below has
        // nothing left to release.
        t_image = nullptr;
        if (t_ok) {
            t_ok = ZtGImageCreateWithRaster(ZtImageBitmapToRaster(t_raster, t_scaled, true), t_image);
            ZtImageBitmapDestroy(t_scaled);
        }
    }
    ZtImageBitmapDestroy(t_bitmap);
    if (!t_ok) return nullptr;
    ZtCursorRef t_cursor = g_screen->CreateCursor(t_image, int16_t(t_hot_x), int16_t(t_hot_y));
    ZtGImageRelease(t_image);
    return t_cursor;
}

bool ZtImage::PreloadFirstFrame()
{
    if (m_rep == nullptr) return false;
    ZtStack* t_stack = GetStack();
    double t_scale = t_stack != nullptr ? t_stack->GetScaleFactor() : 1.0;
    ZtGImageFrame t_frame = {nullptr, 1.0f, 1.0f};
    // Nothing is done with the frame. The lock is taken only to have the content produce it at the
    // stack's scale.
    if (!m_rep->LockImageFrame(0, t_scale, t_frame)) return false;
    m_rep->UnlockImageFrame(0, t_frame);
    return true;
}

// ---- What the property accessors need of the image.

void ZtImage::GetGeometry(uint32_t& r_width, uint32_t& r_height)
{
    if (GetSourceGeometry(r_width, r_height)) return;
    ZtRectangle rectangle = GetRect();
    r_width = rectangle.width;
    r_height = rectangle.height;
}

// While the state bit is set, the size noted at the start of the resize is given instead of the
// content's.
void ZtImage::GetNaturalSize(uint32_t& r_width, uint32_t& r_height)
{
    if ((m_state & kZtImageStateNaturalResize) != 0) {
        r_width = m_resize_start_width;
        r_height = m_resize_start_height;
        return;
    }
    GetGeometry(r_width, r_height);
}

bool ZtImage::CopyBitmap(bool premultiplied, ZtImageBitmap*& r_bitmap)
{
    ZtImageBitmap* t_shown = nullptr;
    if (!LockBitmapTransformed(premultiplied, true, nullptr, t_shown)) return false;
    bool t_ok = ZtImageBitmapCopy(t_shown, r_bitmap);
    // Given back whether or not the copy succeeded, since the transformed bitmap occupies one of a
    // few slots.
    UnlockBitmap(t_shown);
    return t_ok;
}

// Lends the current frame as the content has it, at scale 1 and without the transform. It must be
// given back before the current frame changes, because UnlockBitmap works out the frame number
// again.
bool ZtImage::LockBitmap(ZtImageBitmap*& r_bitmap)
{
    uint32_t frame = m_current_frame > 0 ? uint32_t(m_current_frame) : 0;
    return m_rep != nullptr && m_rep->LockBitmapFrame(frame, 1.0, r_bitmap);
}

// Takes back both kinds of bitmap. One found in m_transformed_locks was made by
// LockBitmapTransformed and is destroyed; any other belongs to the content.
void ZtImage::UnlockBitmap(ZtImageBitmap* bitmap)
{
    for (ZtImageBitmap*& lent : m_transformed_locks) {
        // Free slots are null as well, so without the first test a null bitmap would match one of
        // them.
        if (bitmap == nullptr || bitmap != lent) continue;
        ZtImageBitmapDestroy(bitmap);
        lent = nullptr;
        return;
    }
    uint32_t frame = m_current_frame > 0 ? uint32_t(m_current_frame) : 0;
    if (m_rep != nullptr) m_rep->UnlockBitmapFrame(frame, bitmap);
}

// Works out m_transform from the content's size, the rectangle, the flips and the angle. Run it
// after any of these has changed. With an angle set, ApplyAngle takes over and may change the
// rectangle too.
void ZtImage::UpdateTransform()
{
    ZtRectangle rect = GetRect();
    uint32_t w = rect.width, h = rect.height;
    if (!GetSourceGeometry(w, h)) {
        // Set again in case the failed call wrote to them.
        w = rect.width;
        h = rect.height;
    }
    // Mirrored about the content's centre.
    ZtGAffineTransform t_flips = ZtGAffineTransformMakeIdentity();
    if (m_flips != 0) {
        // Moves the centre to the origin, mirrors and moves back: at width 100, x 10 goes to -40,
        // then 40, then 90.
        t_flips = ZtGAffineTransformMakeTranslation(-float(w) / 2, -float(h) / 2);
        t_flips = ZtGAffineTransformScale(t_flips, (m_flips & 1) != 0 ? -1.0f : 1.0f,
                                          (m_flips & 2) != 0 ? -1.0f : 1.0f);
        t_flips = ZtGAffineTransformTranslate(t_flips, float(w) / 2, float(h) / 2);
    }
    if (m_angle != 0) {
        ApplyAngle();
    } else if (rect.width == w && rect.height == h) {
        m_has_transform = m_flips != 0;
        m_transform = t_flips;
    } else {
        // Content 200 wide in a rectangle 100 wide is scaled by 0.5. Content of size 0 gets a
        // scale of 1 in place of a division by zero.
        m_transform = ZtGAffineTransformScale(t_flips, w != 0 ? float(rect.width) / float(w) : 1.0f,
                                              h != 0 ? float(rect.height) / float(h) : 1.0f);
        m_has_transform = true;
    }
    // The resampled frames serve only a plain scale to the rectangle's size with the same flips.
    if (m_resampled != nullptr) {
        // Read again, because ApplyAngle may have resized the rectangle since.
        rect = GetRect();
        bool keep = m_has_transform && m_transform.b == 0 && m_transform.c == 0 &&
                    static_cast<ZtDecoderImageRep*>(m_resampled)
                        ->Matches(rect.width, rect.height, m_transform.a == -1, m_transform.d == -1, m_rep);
        if (!keep) {
            ZtImageRepRelease(m_resampled);
            m_resampled = nullptr;
        }
    }
}

// Turns the content about its centre. An unlocked image takes on the size of the turned picture; a
// locked one keeps its rectangle and has the turned picture scaled into it.
void ZtImage::ApplyAngle()
{
    ZtRectangle rect = GetRect();
    uint32_t w = rect.width, h = rect.height;
    if (!GetSourceGeometry(w, h)) {
        w = rect.width;
        h = rect.height;
    }
    bool locked = (m_flags & kZtImageFlagLockLocation) != 0;
    uint32_t t_new_width = w, t_new_height = h;
    if (!locked && m_angle == 0 && m_flips == 0) {
        m_has_transform = false;
        m_transform = ZtGAffineTransformMakeIdentity();
    } else {
        double t_radians = double(m_angle) * M_PI / 180.0;
        double c = std::fabs(std::cos(t_radians)), s = std::fabs(std::sin(t_radians));
        // The upright box around the turned content, rounded up: 100 by 50 at 30 degrees needs 112
        // by 94. The absolute values make this hold in all four quadrants.
        double t_width = std::ceil(w * c + h * s), t_height = std::ceil(w * s + h * c);
        // About the content's centre: turned (counter-clockwise on the screen for a positive angle),
        // mirrored, and centred in the turned size.
        ZtGAffineTransform t = ZtGAffineTransformMakeTranslation(-float(w) / 2, -float(h) / 2);
        t = ZtGAffineTransformRotate(t, -float(m_angle));
        if (m_flips != 0)
            t = ZtGAffineTransformScale(t, (m_flips & 1) != 0 ? -1.0f : 1.0f,
                                        (m_flips & 2) != 0 ? -1.0f : 1.0f);
        m_transform = ZtGAffineTransformTranslate(t, float(t_width) / 2, float(t_height) / 2);
        m_has_transform = true;
        if (locked) {
            // A turned size of 112 by 94 in a locked rectangle of 56 by 47 is scaled by 0.5 both
            // ways.
            m_transform = ZtGAffineTransformScale(m_transform, float(rect.width / t_width),
                                                  float(rect.height / t_height));
            t_new_width = rect.width;
            t_new_height = rect.height;
        } else {
            // Capped at the largest value the rectangle's 16-bit sides can hold.
            t_new_width = uint32_t(std::min(t_width, 65535.0));
            t_new_height = uint32_t(std::min(t_height, 65535.0));
        }
    }
    if (t_new_width != rect.width || t_new_height != rect.height) {
        // Recentred: half the change each way, the odd pixel to the right and down.
        auto t_shift = [](int32_t old_size, int32_t new_size) {
            int32_t t_change = old_size - new_size;
            // The correction by the old size lets a change and its reverse cancel out. From 100 to
            // 111 the shift is -6 and back again 6; from 101 to 112 it is -5 and back 5. Plain
            // halving would let the image creep at each turn.
            return (t_change >> 1) + ((t_change & 1) != 0 && (old_size & 1) != 0 ? 1 : 0);
        };
        ZtRectangle t_moved = rect;
        t_moved.x = int16_t(rect.x + t_shift(rect.width, int32_t(t_new_width)));
        t_moved.y = int16_t(rect.y + t_shift(rect.height, int32_t(t_new_height)));
        t_moved.width = uint16_t(t_new_width);
        t_moved.height = uint16_t(t_new_height);
        ZtObject::SetRect(t_moved);
    }
}

bool ZtImage::LockBitmapTransformed(bool premultiplied, bool update_transform, const uint32_t* target_size,
                                    ZtImageBitmap*& r_bitmap)
{
    // Callers that pass false get the transform and the rectangle as they stand; updating can
    // resize the image.
    if (update_transform) UpdateTransform();
    ZtImageBitmap** slot = nullptr;
    // The first free slot is taken, and with all of them lent out the call fails. The slot is
    // filled only on success, so a failure uses none up.
    for (ZtImageBitmap*& lent : m_transformed_locks)
        if (slot == nullptr && lent == nullptr) slot = &lent;
    if (m_rep == nullptr || slot == nullptr) return false;
    ZtRectangle rect = GetRect();
    uint32_t t_width = target_size != nullptr ? target_size[0] : rect.width;
    uint32_t t_height = target_size != nullptr ? target_size[1] : rect.height;
    ZtGAffineTransform t = m_has_transform ? m_transform : ZtGAffineTransformMakeIdentity();
    // Stretches the transformed picture from the rectangle's size to the target's: 200 for a
    // rectangle 100 wide doubles it. An empty rectangle is left out to avoid dividing by zero.
    if (rect.width != 0 && rect.height != 0)
        t = ZtGAffineTransformScale(t, float(t_width) / rect.width, float(t_height) / rect.height);
    if (ZtGAffineTransformIsIdentity(t)) {
        // The frame's bitmap is straight; the copy, in the form asked for, is the caller's to give
        // back like a drawn one.
        if (!LockBitmap(r_bitmap)) return false;
        ZtImageBitmap* t_copy = nullptr;
        bool t_copied = ZtImageBitmapCopy(r_bitmap, t_copy);
        UnlockBitmap(r_bitmap);
        if (!t_copied) return false;
        if (premultiplied) ZtImageBitmapPremultiply(t_copy);
        *slot = r_bitmap = t_copy;
        return true;
    }
    if (t_width < 1 || t_height < 1 || t_width > 32767 || t_height > 32767) return false;
    uint32_t t_frame_index = m_current_frame > 0 ? uint32_t(m_current_frame) : 0;
    // The larger of the two axis scales tells how much detail is needed: half size across and
    // double size down asks for 2. Turning does not affect it, as the lengths of the axes stay the
    // same.
    double t_density = std::max(std::hypot(double(t.a), double(t.b)), std::hypot(double(t.c), double(t.d)));
    ZtGImageFrame t_frame{};
    if (!m_rep->LockImageFrame(t_frame_index, t_density > 0 ? t_density : 1.0, t_frame)) return false;
    // The locked frame may have more pixels than the content has points. A 200 pixel frame of
    // content 100 wide is first scaled by 0.5, so that the transform still works in points.
    uint32_t t_source_width = 0, t_source_height = 0;
    GetSourceGeometry(t_source_width, t_source_height);
    float t_image_width = float(ZtGImageGetWidth(t_frame.image)),
          t_image_height = float(ZtGImageGetHeight(t_frame.image));
    // The frame's own pixels a point: its size against the content's.
    if (t_image_width > 0 && t_image_height > 0 && t_source_width != 0 && t_source_height != 0)
        t = ZtGAffineTransformConcat(t, ZtGAffineTransformMakeScale(float(t_source_width) / t_image_width,
                                                                    float(t_source_height) / t_image_height));
    ZtImageBitmap* t_bitmap = nullptr;
    bool t_ok = ZtImageBitmapCreate(t_width, t_height, t_bitmap);
    if (t_ok) {
        ZtImageBitmapClear(t_bitmap);
        t_bitmap->has_mask = true;
        t_bitmap->has_alpha = true;
        ZtGRaster t_raster;
        ZtGContextRef t_context = nullptr;
        t_ok = ZtGContextCreateWithRaster(ZtImageBitmapToRaster(t_raster, t_bitmap, true), t_context);
        if (t_ok) {
            uint32_t t_filter = m_resize_quality == 1   ? kZtGImageFilterMedium
                                : m_resize_quality == 2 ? kZtGImageFilterHigh
                                                        : kZtGImageFilterNone;
            ZtGContextConcatCTM(t_context, t);
            ZtGContextDrawImage(t_context, t_frame.image, ZtGRectangle{0, 0, t_image_width, t_image_height},
                                ZtGImageFilter(t_filter));
            t_ok = ZtGContextIsValid(t_context);
            ZtGContextRelease(t_context);
        }
        if (!t_ok) ZtImageBitmapDestroy(t_bitmap);
    }
    // The frame is unlocked before the result is tested, so a failed drawing gives it back too.
    m_rep->UnlockImageFrame(t_frame_index, t_frame);
    if (!t_ok) return false;
    if (!premultiplied) ZtImageBitmapUnpremultiply(t_bitmap);
    *slot = r_bitmap = t_bitmap;
    return true;
}

// Makes the bitmap's pixels the new content. When either step of making it fails, the old content
// stays. The second argument is not used.
bool ZtImage::SetBitmap(const ZtImageBitmap* bitmap, double)
{
    ZtDataRef pixels = nullptr;
    if (!ZtDataCreateWithBytes(reinterpret_cast<const uint8_t*>(bitmap->pixels),
                               uint32_t(size_t(bitmap->height) * bitmap->stride), pixels))
        return false;
    ZtImageRep* rep = nullptr;
    bool ok = ZtImageRepCreateWithPixels(pixels, bitmap->width, bitmap->height, kZtImagePixelFormatBGRA,
                                         false, rep);
    ZtValueRelease(pixels);
    if (!ok) return false;
    SetImageRep(rep);
    rep->Release();
    // Set directly, because SetCurrentFrame does nothing in a stack that refuses changes, and the
    // new content starts at its first frame.
    m_current_frame = 0;
    m_changed = true;
    return true;
}

// For use once new content is in place: fits the rectangle to it round the same centre unless the
// location is locked, restarts an animation and redraws.
void ZtImage::NoteContentChanged()
{
    uint32_t t_width, t_height;
    if (GetSourceGeometry(t_width, t_height) && (m_flags & kZtImageFlagLockLocation) == 0) {
        ZtRectangle t_old = GetRect();
        if (t_width != t_old.width || t_height != t_old.height) {
            ZtObject::SetRect(CentredResize(t_old, t_width, t_height));
            if (GetOpenCount() != 0) LayerNotifyRectChanged(t_old);
        }
    }
    if (m_rep != nullptr && m_rep->GetFrameCount() > 1) {
        // Without a count set by the user, -1 makes the animation run for ever, since AdvanceFrame
        // only counts down positive values.
        if ((m_flags & kZtImageFlagRepeatCountSet) == 0) m_repeat_count = -1;
        m_remaining_repeats = m_repeat_count;
        m_state |= kZtImageStateAnimationNeeded;
    }
    LayerRedrawAll();
}

namespace {

// Flag bits that say where the content came from and how it is stored.
constexpr uint32_t kContentFlags = 0x8000 | kZtImageFlagHasFileName | 0x20000 | 0x40000 | 0x80000 | 0x400000;

} // namespace

void ZtImage::SetFileName(ZtStringRef name)
{
    // An empty name also clears the content, and m_file_name becomes the empty string, not null.
    if (ZtStringGetLength(name) == 0) {
        SetImageRep(nullptr);
        m_current_frame = 0;
        m_flags &= ~kContentFlags;
        ZtValueRelease(m_file_name);
        m_file_name = ZtRetain(kZtEmptyString);
        return;
    }
    // A file that cannot be read gives no content; the name is kept all the same.
    ZtImageRep* rep = nullptr;
    uint32_t width, height;
    // Content that was found but cannot tell its size is treated like a file that cannot be read.
    if (ZtImageRepGetForFileName(name, GetStack(), rep) && !rep->GetGeometry(width, height)) {
        rep->Release();
        rep = nullptr;
    }
    if (rep == nullptr) {
        ZtErrorRef error;
        // The failure is not reported, so a pending error is taken and released here; left in
        // place, it could be mistaken for one of a later operation.
        if (ZtErrorCatch(error)) ZtValueRelease(error);
    }
    SetImageRep(rep);
    if (rep != nullptr) rep->Release();
    m_current_frame = 0;
    // The marks of the earlier source are cleared together before the file name's bit is set, so
    // none of them is left to describe the new content.
    m_flags = (m_flags & ~kContentFlags) | kZtImageFlagHasFileName;
    ZtStringRef copy = nullptr;
    if (ZtStringCopy(name, copy)) {
        // The old name is released only once the copy exists, which also covers a caller that
        // passes this image's own name.
        ZtValueRelease(m_file_name);
        m_file_name = copy;
    }
}
