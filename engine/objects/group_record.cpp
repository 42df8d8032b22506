// The group's record: its object record, label, margins and bounding rectangle, property sets and
// its members' records nested inside it, written unscrolled.

#include <new>

#include "engine/controls/scrollbar.h"
#include "engine/objects/card.h"
#include "engine/objects/group.h"
#include "engine/objects/io/object_stream.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/system/file_handle.h"

namespace {

// How deep the group being read is nested in other groups.
uint32_t s_loadDepth = 0;

// Adds (dx, dy) to the save offset while it lives.
class SaveOffsetShift
{
public:
    // The old offset is kept whole and put back by the destructor, so nested shifts add up and
    // undo themselves in reverse order, on early returns too.
    SaveOffsetShift(int32_t dx, int32_t dy) : m_saved(g_objectSaveOffset)
    {
        g_objectSaveOffset.x = int16_t(g_objectSaveOffset.x + dx);
        g_objectSaveOffset.y = int16_t(g_objectSaveOffset.y + dy);
    }
    ~SaveOffsetShift() { g_objectSaveOffset = m_saved; }
    SaveOffsetShift(const SaveOffsetShift&) = delete;
    SaveOffsetShift& operator=(const SaveOffsetShift&) = delete;

private:
    ZtPoint m_saved;
};

// Counts one level of nesting for the length of a scope, so the count drops again on every way out
// of Load.
class DepthGuard
{
public:
    DepthGuard() { ++s_loadDepth; }
    ~DepthGuard() { --s_loadDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

} // namespace

// The group's own object record is written before the offset is shifted, so the group keeps its
// outer position. What follows is written in a fixed order without markers: Load reads the same
// parts back in the same order, with the flags telling which optional ones are there.
uint32_t ZtGroup::Save(ZtSystemFileHandle* handle, bool without_id, bool subclass_extended, uint32_t version)
{
    uint32_t status = ZtIOWriteUInt8(kZtObjectTagGroup, handle);
    // A group that clips asks for the extended part even when no subclass needs it, because
    // SaveExtendedProps is where the clip bit is written.
    if (status == 0)
        status = ZtControl::Save(handle, without_id, subclass_extended || ClipsToRect(), version);
    if (status != 0) return status;

    // With m_hscroll 40 and a content rectangle at x -30, the x written is 10, plus any offset
    // from an enclosing group.
    SaveOffsetShift shift(m_hscroll, m_vscroll);
    uint32_t flags = GetFlags();
    if ((flags & kZtGroupFlagHasLabel) != 0) {
        // Load makes the same choice from the version and bit 0x40, so the two conditions must
        // change together.
        if (version >= 7000)
            status = ZtIOWriteStringVersioned(GetLabel(), handle, true, 2);
        else
            status = ZtIOWriteStringNativeOrUTF16(GetLabel(), handle, (GetTextAttributeSet() & 0x40) != 0, 2);
    }
    if (status == 0 && (flags & kZtGroupFlagOwnMargins) != 0) {
        status = ZtIOWriteInt16(m_left_margin, handle);
        if (status == 0) status = ZtIOWriteInt16(m_right_margin, handle);
        if (status == 0) status = ZtIOWriteInt16(m_top_margin, handle);
        if (status == 0) status = ZtIOWriteInt16(m_bottom_margin, handle);
    }
    if (status == 0 && (flags & kZtGroupFlagBoundingRect) != 0) {
        status = ZtIOWriteInt16(int16_t(m_content_rect.x + g_objectSaveOffset.x), handle);
        if (status == 0) status = ZtIOWriteInt16(int16_t(m_content_rect.y + g_objectSaveOffset.y), handle);
        if (status == 0) status = ZtIOWriteUInt16(m_content_rect.width, handle);
        if (status == 0) status = ZtIOWriteUInt16(m_content_rect.height, handle);
    }
    if (status == 0) status = SavePropertySets(handle, version);
    if (status == 0 && m_vscrollbar != nullptr)
        status = m_vscrollbar->Save(handle, without_id, false, version);
    if (status == 0 && m_hscrollbar != nullptr)
        status = m_hscrollbar->Save(handle, without_id, false, version);
    if (status == 0 && m_controls != nullptr) {
        // The controls form a ring, so the loop ends on coming back to the first one. The next
        // control is fetched even after a failed save, which the loop condition then catches.
        ZtControl* child = m_controls;
        do {
            status = child->Save(handle, without_id, false, version);
            child = static_cast<ZtControl*>(child->Next());
        } while (status == 0 && child != m_controls);
    }
    // Written only after everything before it succeeded. Load takes this tag as the end of the
    // group.
    if (status == 0) status = ZtIOWriteUInt8(kZtObjectTagGroupEnd, handle);
    return status;
}

uint32_t ZtGroup::SaveExtendedProps(ZtObjectOutputStream& stream, bool without_id, uint32_t version)
{
    // Bit 0 of the tag's flags holds the clip setting, and the tag has a body of length 0.
    uint32_t status = stream.WriteTag(ClipsToRect() ? 1 : 0, 0);
    if (status == 0) status = ZtObject::SaveExtendedProps(stream, without_id, version);
    return status;
}

uint32_t ZtGroup::LoadExtendedProps(ZtObjectInputStream& stream, uint32_t version, uint32_t remaining)
{
    uint32_t flags = 0, length = 0, tag_size = 0;
    uint32_t status = stream.ReadTag(flags, length, tag_size);
    if (status != 0) return status;
    // Adding in 64 bits keeps a huge length from wrapping past the test. It also ensures that the
    // subtraction in the last line cannot go below zero.
    if (uint64_t(length) + tag_size > remaining) return kZtIOStatusError;
    SetClipsToRect((flags & 1) != 0);
    // A body, which Save never writes, is passed over without being stored, so the base class
    // starts at its own data.
    if (length != 0 && (status = stream.Read(nullptr, length)) != 0) return status;
    return ZtObject::LoadExtendedProps(stream, version, remaining - tag_size - length);
}

uint32_t ZtGroup::Load(ZtSystemFileHandle* handle, uint32_t version)
{
    // A crafted file could nest groups until the reading fibre's stack runs out.
    if (s_loadDepth >= kZtGroupMaximumNesting) return kZtIOStatusError;
    // Taken after the limit test, so a refused group is not counted. Each nested group comes back
    // here through control->Load in the tag loop below.
    DepthGuard depth;

    uint32_t status = ZtControl::Load(handle, version);
    if (status != 0) return status;
    if (IsBackground()) ChangeFlags(kZtGroupFlagShared, true);
    // Bit 0x80 brings 0x40 with it, so 0x80 becomes 0xC0. This has to come before the label, whose
    // encoding is chosen by 0x40 in versions below 7000.
    if ((GetTextAttributeSet() & 0x80) != 0) StoreTextAttributeSet(uint8_t(GetTextAttributeSet() | 0x40));

    uint32_t flags = GetFlags();
    if ((flags & kZtGroupFlagHasLabel) != 0) {
        ZtStringRef label = nullptr;
        if (version >= 7000)
            status = ZtIOReadStringVersioned(label, handle, true, 2);
        else
            status = ZtIOReadStringNativeOrUTF16(label, handle, (GetTextAttributeSet() & 0x40) != 0, 2);
        if (status != 0) return status;
        // The old label is let go only once the new one has been read, so a failed read leaves the
        // group with a valid label.
        ZtValueRelease(m_label);
        m_label = label;
    }
    if ((flags & kZtGroupFlagOwnMargins) != 0) {
        bool all_default = false;
        if ((status = LoadMargins(handle, all_default)) != 0) return status;
        // With the flag off, the next Save writes no margins for this group.
        if (all_default) ChangeFlags(kZtGroupFlagOwnMargins, false);
    }
    // Read into a local so that a short read leaves m_content_rect alone. The values are also
    // needed at the end tag, after ComputeContentRect has run.
    ZtRectangle bounding = m_content_rect;
    if ((flags & kZtGroupFlagBoundingRect) != 0) {
        if ((status = ZtIOReadInt16(&bounding.x, handle)) != 0) return status;
        if ((status = ZtIOReadInt16(&bounding.y, handle)) != 0) return status;
        if ((status = ZtIOReadUInt16(&bounding.width, handle)) != 0) return status;
        if ((status = ZtIOReadUInt16(&bounding.height, handle)) != 0) return status;
        m_content_rect = bounding;
    }
    if ((status = LoadPropertySets(handle, version)) != 0) return status;

    // Each pass reads one tag byte and the record behind it. A break inside the switch only goes
    // on to the next tag; the loop is left by returning.
    for (;;) {
        uint8_t tag = 0;
        if ((status = ZtIOReadUInt8(&tag, handle)) != 0) return status;
        switch (tag) {
        case kZtObjectTagGroupEnd:
            // Only version 1000 files get this test: when the rectangle stored as bounding equals
            // the group's own rectangle in all four values, both flag bits are cleared.
            if (version == 1000) {
                ComputeContentRect();
                ZtRectangle rect = GetRect();
                if (rect.x == bounding.x && rect.y == bounding.y && rect.width == bounding.width &&
                    rect.height == bounding.height)
                    ChangeFlags(0x20 | 0x40, false);
            }
            return 0;
        case kZtObjectTagGroup:
        case kZtObjectTagButton:
        case kZtObjectTagField:
        case kZtObjectTagImage:
        case kZtObjectTagScrollbar:
        case kZtObjectTagMagnifier:
        case kZtObjectTagColorPalette:
        case kZtObjectTagGraphic:
        case kZtObjectTagEps:
        case kZtObjectTagPlayer:
        case kZtObjectTagWidget: {
            ZtControl* control = ZtControlNewForTag(tag);
            if (control == nullptr) return kZtIOStatusError;
            // The owner is set before loading, so the control already has its group while its
            // record is read.
            control->SetOwner(this);
            status = control->Load(handle, version);
            // A scrollbar the group takes as its own skips AppendTo and never joins m_controls,
            // which matches Save writing the two scrollbars apart from the controls.
            if (status == 0 && tag == kZtObjectTagScrollbar &&
                TakeOwnScrollbar(static_cast<ZtScrollbar*>(control)))
                break;
            if (status == 0 && tag == kZtObjectTagGroup) {
                // A group inside a group is never a background.
                control->ChangeFlags(kZtGroupFlagGroupOnly, true);
                control->ChangeFlags(kZtGroupFlagShared, false);
            }
            if (status != 0) {
                // The control is not in any list yet, so it can simply be deleted.
                delete control;
                return status;
            }
            control->AppendTo(m_controls);
            break;
        }
        default:
            // The tag belongs to the next record.
            if (!handle->Seek(-1, kZtFileSeekFromCurrent)) return kZtIOStatusError;
            // A group without an end tag is therefore accepted, and the caller reads the same byte
            // again as its own tag.
            return 0;
        }
    }
}

// The first scrollbar goes to the vertical slot if that flag is set, the next to the horizontal
// one, which is the order Save writes them in. With no free flagged slot the result is false and
// Load keeps the scrollbar as an ordinary control.
bool ZtGroup::TakeOwnScrollbar(ZtScrollbar* scrollbar)
{
    uint32_t flags = GetFlags();
    ZtScrollbar** slot = nullptr;
    if ((flags & kZtGroupFlagVScrollbar) != 0 && m_vscrollbar == nullptr)
        slot = &m_vscrollbar;
    else if ((flags & kZtGroupFlagHScrollbar) != 0 && m_hscrollbar == nullptr)
        slot = &m_hscrollbar;
    if (slot == nullptr) return false;
    *slot = scrollbar;
    ZtScrollbarAdopt(scrollbar, this);
    // The vertical scrollbar's width becomes the thickness that LayoutScrollbars uses for both.
    if (slot == &m_vscrollbar) m_scrollbar_width = scrollbar->GetRect().width;
    return true;
}
