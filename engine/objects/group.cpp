// Groups: construction, the members ring, lookups through the members, the rectangle from the
// members and margins, scrolling, deletion and the pointer routed to the member under it.

#include "engine/objects/group.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/controls/button.h"
#include "engine/controls/scrollbar.h"
#include "engine/core/engine_names.h"
#include "engine/core/geometry.h"
#include "engine/core/globals.h"
#include "engine/core/number_reader.h"
#include "engine/core/util.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/graphics/image/font.h"
#include "engine/graphics/render/drawing_context.h"
#include "engine/objects/card.h"
#include "engine/objects/stack.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"

// Keeps a ring of member controls and passes opening, drawing, lookups, focus and pointer events
// through it. AddControl, InsertControl and TakeControl end in ComputeRect, which derives the
// content rectangle from the members and then either fits the frame around it or, for a locked or
// clipping group, clamps the scroll. Scrolling moves the members themselves, so their rectangles
// already include the shift. MouseMove chooses m_mouse_child, and later presses and releases go to
// it unless a scrollbar or the pointer tool claims them. ForgetChild clears such pointers when a
// member goes away.
ZtGroup* g_setAsideGroups = nullptr;

namespace {

// The thickness of a group's own scrollbars until a script sets it.
constexpr uint16_t kDefaultScrollbarWidth = 16;

// Returns true after a full round or for an empty ring, and false as soon as f answers false.
// Searches turn this round: their callback answers false to stop at a hit.
template <typename F> bool ForEachChild(ZtControl* ring, F f)
{
    if (ring == nullptr) return true;
    ZtControl* child = ring;
    do {
        // The next control is read before f runs, so f may unlink the current one, provided it is
        // not the control the walk began with, which marks the end of the round.
        ZtControl* next = static_cast<ZtControl*>(child->Next());
        if (!f(child)) return false;
        child = next;
    } while (child != ring);
    return true;
}

// Returns false just for a handler that ended in an error. An object without the handler counts as
// success, so callers can go on to the next member.
bool SendIfPresent(ZtObject* object, ZtNameRef name, uint8_t bit)
{
    // The order matters: the presence bits are read after the script has been parsed.
    object->ParseScript(false);
    if ((object->GetHandlerPresence() & bit) == 0) return true;
    return object->Message(name, nullptr) != kZtExecStatusError;
}

ZtRectangle Moved(ZtRectangle rect, int32_t dx, int32_t dy)
{
    // The sum is formed in 32 bits and then cut to a 16-bit coordinate, so a result beyond -32768
    // to 32767 does not survive the cast.
    rect.x = int16_t(rect.x + dx);
    rect.y = int16_t(rect.y + dy);
    return rect;
}

} // namespace

// A new group takes part in focus traversal, has radio behaviour and is marked group-only;
// CloneAsBackground later exchanges that last flag for the shared one.
ZtGroup::ZtGroup() : m_scrollbar_width(kDefaultScrollbarWidth)
{
    ChangeFlags(uint32_t(kZtObjectFlagTraversal) | kZtGroupFlagRadioBehavior | kZtGroupFlagGroupOnly, true);
    ChangeFlags(0x20 | 0x40, false);
}

// Makes a deep copy: the members and the group's own scrollbars are duplicated and belong to the
// copy, while the label string gains one more reference.
ZtGroup::ZtGroup(const ZtGroup& source)
    : ZtControl(source), m_hscroll(source.m_hscroll), m_vscroll(source.m_vscroll),
      m_scrollbar_width(source.m_scrollbar_width), m_content_rect(source.m_content_rect),
      m_group_bits(source.m_group_bits)
{
    if (source.m_label != nullptr) m_label = ZtRetain(source.m_label);
    for (ZtScrollbar* ZtGroup::*own : {&ZtGroup::m_vscrollbar, &ZtGroup::m_hscrollbar}) {
        if (source.*own == nullptr) continue;
        this->*own = new (std::nothrow) ZtScrollbar(*(source.*own));
        // A scrollbar is adopted by the copy and not by the source. When the allocation fails the
        // pointer stays null, which the other methods accept as having no scrollbar.
        if (this->*own != nullptr) ZtScrollbarAdopt(this->*own, this);
    }
    ForEachChild(source.m_controls, [this](ZtControl* child) {
        // The ids are kept here; Clone renews them afterwards when asked. A member that cannot be
        // cloned is left out and the walk goes on, so the copy may have fewer members than the
        // source.
        ZtControl* copy = child->Clone(false, this, 0);
        if (copy != nullptr) AppendControl(copy);
        return true;
    });
}

ZtGroup::~ZtGroup()
{
    // The group may have been opened several times. Closing it down to zero while the members and
    // scrollbars still exist gives them their matching Close calls before they are deleted.
    while (GetOpenCount() > 0)
        Close();
    // Remove moves the head on to a remaining member, or to null after the last one, and that is
    // what ends the loop.
    while (m_controls != nullptr)
        delete m_controls->Remove(m_controls);
    for (ZtScrollbar* scrollbar : {m_vscrollbar, m_hscrollbar}) {
        if (scrollbar == nullptr) continue;
        // The link to a control is cut first, so the scrollbar's destructor does not find a group
        // that is being destroyed.
        scrollbar->SetLinkedControl(nullptr);
        delete scrollbar;
    }
    m_vscrollbar = m_hscrollbar = nullptr;
    ZtValueRelease(m_label);
}

bool ZtGroup::VisitSelf(ZtObjectVisitor* visitor)
{
    return visitor->OnGroup(this);
}

// Stops at the first member whose visit answers false and passes that on. The group's own
// scrollbars are not part of the ring and are not visited here.
bool ZtGroup::VisitChildren(uint32_t flags, uint32_t part_id, ZtObjectVisitor* visitor)
{
    return ForEachChild(m_controls, [&](ZtControl* child) { return child->Visit(flags, part_id, visitor); });
}

// The group resolves its own parent script before those of its members. The first failure ends the
// walk, so the members after it stay untouched.
bool ZtGroup::ResolveParentScript()
{
    if (!ZtControl::ResolveParentScript()) return false;
    return ForEachChild(m_controls, [](ZtControl* child) { return child->ResolveParentScript(); });
}

ZtControl* ZtGroup::Clone(bool new_ids, ZtObject* owner, uint32_t)
{
    ZtGroup* copy = new (std::nothrow) ZtGroup(*this);
    if (copy == nullptr) return nullptr;
    if (owner != nullptr) copy->SetOwner(owner);
    if (new_ids) {
        // New ids come from the stack the copy is going to, which can differ from the source's
        // stack. Without a stack the copy keeps the ids it was copied with.
        ZtStack* stack = owner != nullptr ? owner->GetStack() : GetStack();
        if (stack != nullptr) {
            copy->StoreId(stack->NewId());
            ForEachChild(copy->m_controls, [stack](ZtControl* child) {
                child->StoreId(stack->NewId());
                return true;
            });
        }
    }
    return copy;
}

// ---- The members ring.

void ZtGroup::AppendControl(ZtControl* control)
{
    // Just links the control: it neither opens it nor recomputes the rectangle. AddControl does
    // both on top of this.
    control->SetOwner(this);
    control->AppendTo(m_controls);
}

void ZtGroup::AddControl(ZtControl* control)
{
    AppendControl(control);
    // A member has to be open as many times as its group. In a group opened twice the new member
    // gets two Open calls, which the group's two Close calls later balance.
    for (uint32_t i = 0; i < GetOpenCount(); ++i)
        control->Open();
    ComputeRect(false);
}

void ZtGroup::InsertControl(ZtControl* control, ZtControl* before)
{
    control->SetOwner(this);
    // A null or foreign neighbour means the end of the ring. The head needs InsertTo because
    // m_controls itself has to move: in a ring, the place before an unmoved head is the last
    // place.
    if (before == nullptr || before->GetOwner() != this)
        control->AppendTo(m_controls);
    else if (before == m_controls)
        control->InsertTo(m_controls);
    else
        before->InsertBefore(control);
    for (uint32_t i = 0; i < GetOpenCount(); ++i)
        control->Open();
    ComputeRect(false);
}

// Changes the order alone: the member stays open and the rectangle is not recomputed, since the
// union of the members does not depend on their order.
void ZtGroup::RelayerChild(ZtControl* control, ZtControl* before)
{
    // A control cannot be placed before itself: once removed, it would no longer mark a place in
    // the ring.
    if (control == before || control->GetOwner() != this) return;
    // The removal comes first because it can change the head. In the ring A, B, C, moving A before
    // B makes B the head, so the test below chooses InsertTo and A is first again.
    control->Remove(m_controls);
    if (before == nullptr || before->GetOwner() != this)
        control->AppendTo(m_controls);
    else if (before == m_controls)
        control->InsertTo(m_controls);
    else
        before->InsertBefore(control);
}

// Unlinks the control without deleting it, so it passes to the caller. With `forget` false, the
// focus and mouse pointers may go on naming it, and the caller has to deal with them.
void ZtGroup::TakeControl(ZtControl* control, bool forget)
{
    if (forget) ForgetChild(control);
    control->Remove(m_controls);
    // Takes back one Close for each time the group is open, the counterpart of the loop in
    // AddControl.
    for (uint32_t i = 0; i < GetOpenCount(); ++i)
        control->Close();
    ComputeRect(false);
}

void ZtGroup::SetControls(ZtControl* ring)
{
    // The former ring is neither closed nor deleted here, so its controls must already be in other
    // hands. A null ring leaves the group empty.
    m_controls = ring;
    ForEachChild(m_controls, [this](ZtControl* child) {
        child->SetOwner(this);
        return true;
    });
}

// Clears pointers by address without touching the control itself.
void ZtGroup::ForgetChild(ZtControl* control)
{
    if (m_focused_child == control) m_focused_child = nullptr;
    if (m_previously_focused_child == control) m_previously_focused_child = nullptr;
    if (m_release_child == control) m_release_child = nullptr;
    if (m_mouse_child == control) m_mouse_child = nullptr;
    ZtObject* owner = GetOwner();
    // The focus and the pointer run through nested groups link by link. If a field in an inner
    // group goes away, the outer group still points at the inner one, so it is told to forget that
    // too.
    if (owner != nullptr && owner->GetType() == kZtChunkTypeGroup)
        static_cast<ZtGroup*>(owner)->ForgetChild(this);
}

void ZtGroup::SetLabel(ZtStringRef label)
{
    // The new label is retained before the old one is released, so setting the same string again
    // cannot free it in between.
    if (label != nullptr) ZtValueRetain(label);
    ZtValueRelease(m_label);
    m_label = label;
    ChangeFlags(kZtGroupFlagHasLabel, !ZtStringIsEmpty(label));
}

// ---- Opening.

void ZtGroup::Open()
{
    // The base class opens first, so the count read at the end of the method already includes this
    // opening, and 1 means the first.
    ZtControl::Open();
    ForEachChild(m_controls, [this](ZtControl* child) {
        // Ownership is set again before the member opens, so its opening code finds this group as
        // its owner.
        child->SetOwner(this);
        child->Open();
        return true;
    });
    for (ZtScrollbar* scrollbar : {m_vscrollbar, m_hscrollbar})
        if (scrollbar != nullptr) scrollbar->Open();
    if (GetOpenCount() == 1 && (m_vscrollbar != nullptr || m_hscrollbar != nullptr)) LayoutScrollbars();
}

void ZtGroup::Close()
{
    // A surplus Close is ignored, so the members' open counts stay in step with the group's.
    if (GetOpenCount() == 0) return;
    ForEachChild(m_controls, [](ZtControl* child) {
        child->Close();
        return true;
    });
    for (ZtScrollbar* scrollbar : {m_vscrollbar, m_hscrollbar})
        if (scrollbar != nullptr) scrollbar->Close();
    // Read before the base class closes, so 1 means that this is the last closing.
    // m_previously_focused_child is kept, and KeyboardFocus can return to it after a later
    // opening.
    if (GetOpenCount() == 1) m_focused_child = m_mouse_child = m_release_child = nullptr;
    ZtControl::Close();
}

bool ZtGroup::OpenChildren(bool pre_open)
{
    // The message name and the presence bit have to be chosen as a pair, or the test would look
    // for one handler and send the other message.
    ZtNameRef name = pre_open ? g_namePreOpenControl : g_nameOpenControl;
    uint8_t bit = pre_open ? kZtHandlerPresencePreOpenControl : kZtHandlerPresenceOpenControl;
    return ForEachChild(m_controls, [&](ZtControl* child) {
        // A nested group hears the message before its own members do. A handler that fails ends
        // the walk, and the false result travels up through the enclosing groups.
        if (!SendIfPresent(child, name, bit)) return false;
        if (child->GetType() == kZtChunkTypeGroup)
            return static_cast<ZtGroup*>(child)->OpenChildren(pre_open);
        return true;
    });
}

bool ZtGroup::CloseChildren()
{
    return ForEachChild(m_controls, [](ZtControl* child) {
        // The reverse of opening: the members of a nested group are told first, then the nested
        // group itself.
        if (child->GetType() == kZtChunkTypeGroup && !static_cast<ZtGroup*>(child)->CloseChildren())
            return false;
        return SendIfPresent(child, g_nameCloseControl, kZtHandlerPresenceCloseControl);
    });
}

// ---- Deleting.

namespace {

// The callback answers false on meeting a running handler, so the walk's result is inverted.
// Nested groups are searched to any depth, and an empty ring gives false.
bool AnyMemberRunning(ZtControl* ring)
{
    return !ForEachChild(ring, [](ZtControl* child) {
        if (child->GetRunningHandlers() != 0) return false;
        if (child->GetType() == kZtChunkTypeGroup)
            return !AnyMemberRunning(static_cast<ZtGroup*>(child)->GetControls());
        return true;
    });
}

} // namespace

bool ZtGroup::Delete()
{
    // Deleting the group deletes its members as well, so it is refused while one of them still has
    // a handler running.
    if ((GetFlags() & kZtGroupFlagCantDelete) != 0 || AnyMemberRunning(m_controls)) {
        ZtExecErrors.AddAtPosition(347, 0, 0);
        return false;
    }
    return ZtControl::Delete();
}

// ---- Lookups.

ZtControl* ZtGroup::FindNth(uint32_t type, uint16_t& x_count)
{
    // x_count counts down across the whole nested walk, and a group takes its turn before its
    // members. If group A holds group B and group C follows A, index 2 falls to 1 at A, to 0 at B,
    // and C is the answer.
    if (type == kZtChunkTypeGroup || type == kZtChunkTypeControl) {
        if (x_count == 0) return this;
        x_count--;
    }
    ZtControl* found = nullptr;
    ForEachChild(m_controls, [&](ZtControl* child) {
        found = child->FindNth(type, x_count);
        return found == nullptr;
    });
    return found;
}

ZtControl* ZtGroup::FindByName(uint32_t type, ZtNameRef name)
{
    // The group is tested before its members, so it wins over a member of the same name. For other
    // types it skips itself but still searches inside.
    if ((type == kZtChunkTypeGroup || type == kZtChunkTypeControl) && HasName(name)) return this;
    ZtControl* found = nullptr;
    ForEachChild(m_controls, [&](ZtControl* child) {
        found = child->FindByName(type, name);
        return found == nullptr;
    });
    return found;
}

ZtControl* ZtGroup::FindById(uint32_t type, uint32_t id, bool also_alternate_id)
{
    // The alternate id counts just when the caller asks for it; GetObjectById does not.
    if ((type == kZtChunkTypeGroup || type == kZtChunkTypeControl) &&
        (GetId() == id || (also_alternate_id && GetAlternateId() == id)))
        return this;
    ZtControl* found = nullptr;
    ForEachChild(m_controls, [&](ZtControl* child) {
        found = child->FindById(type, id, also_alternate_id);
        return found == nullptr;
    });
    return found;
}

bool ZtGroup::CountUntil(uint32_t type, ZtControl* stop, uint16_t& x_count)
{
    // Counts in the same order as FindNth, group before members, so positions from one fit the
    // other. The stop control is itself counted when its type fits, and a null stop counts the
    // whole group.
    if (type == kZtChunkTypeGroup || type == kZtChunkTypeControl) x_count++;
    if (stop == this) return true;
    bool reached = false;
    ForEachChild(m_controls, [&](ZtControl* child) {
        reached = child->CountUntil(type, stop, x_count);
        return !reached;
    });
    return reached;
}

bool ZtGroup::TakeKeyboardFocus(ZtControl* control)
{
    if (control == this) return true;
    // The inner negation ends the walk at the first member that answers true, and the outer one
    // turns that early end into a true result.
    return !ForEachChild(m_controls,
                         [control](ZtControl* child) { return !child->TakeKeyboardFocus(control); });
}

// ---- Geometry and scrolling.

void ZtGroup::MoveChildren(int32_t dx, int32_t dy)
{
    if (dx == 0 && dy == 0) return;
    ForEachChild(m_controls, [dx, dy](ZtControl* child) {
        // A nested group's SetRect moves its own members in turn, so the shift reaches the whole
        // tree.
        child->SetRect(Moved(child->GetRect(), dx, dy));
        return true;
    });
    // The content rectangle travels with the members, so no recomputation is needed after a move.
    m_content_rect = Moved(m_content_rect, dx, dy);
}

void ZtGroup::ComputeContentRect()
{
    // With this flag the content rectangle is not derived from the members and keeps its present
    // value.
    if ((GetFlags() & kZtGroupFlagBoundingRect) != 0) return;
    ZtRectangle own = GetRect();
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;
    // Hidden members count as well, since no visibility test is made. Members are measured where
    // scrolling has put them.
    ForEachChild(m_controls, [&](ZtControl* child) {
        ZtRectangle r = child->GetRect();
        int32_t r_right = r.x + int32_t(r.width), r_bottom = r.y + int32_t(r.height);
        // The first member supplies the starting extremes. Starting from zero would stretch the
        // content to the origin.
        if (!any) {
            left = r.x, top = r.y, right = r_right, bottom = r_bottom;
            any = true;
        } else {
            left = std::min(left, int32_t(r.x)), top = std::min(top, int32_t(r.y));
            right = std::max(right, r_right), bottom = std::max(bottom, r_bottom);
        }
        return true;
    });
    // An empty group shrinks to its margins at its own corner. With x 100 and side margins of 4,
    // left and right begin at 104 and end at 100 and 108, a width of 8.
    if (!any) {
        left = right = own.x + m_left_margin;
        top = bottom = own.y + m_top_margin;
    }
    left -= m_left_margin, top -= m_top_margin;
    right += m_right_margin, bottom += m_bottom_margin;
    if ((GetFlags() & kZtControlFlagShowBorder) != 0) {
        int32_t border = GetBorderWidth();
        left -= border, top -= border, right += border, bottom += border;
    }
    // Negative margins can put the right edge before the left one; the clamp keeps such a size
    // from becoming a huge unsigned number.
    m_content_rect = {int16_t(left), int16_t(top), uint16_t(std::max(0, right - left)),
                      uint16_t(std::max(0, bottom - top))};
}

namespace {

bool Meets(ZtRectangle a, ZtRectangle b)
{
    // Edges are half-open: a rectangle from 0 with width 10 and one starting at 10 touch but do
    // not meet.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

} // namespace

void ZtGroup::Draw(ZtDrawingContext* context, ZtRectangle dirty, bool, bool)
{
    // The clip applies to the members alone. Scrollbars, border and label lie outside the content
    // area, so they are drawn after the restore.
    context->Save();
    context->ClipToRect(GetContentArea());
    // Drawing from the head of the ring puts later members on top, which is why MouseMove searches
    // from the other end.
    ForEachChild(m_controls, [&](ZtControl* child) {
        if ((child->IsVisible(false) || child->ShowsInvisibles()) && Meets(child->GetEffectiveRect(), dirty))
            child->Draw(context, dirty, false, false);
        return true;
    });
    context->Restore();
    for (ZtScrollbar* scrollbar : {m_hscrollbar, m_vscrollbar})
        if (scrollbar != nullptr && scrollbar->IsVisible(false) &&
            Meets(scrollbar->GetEffectiveRect(), dirty))
            scrollbar->Draw(context, dirty, false, false);
    ZtRectangle rect = GetRect();
    if ((GetFlags() & kZtControlFlagShowBorder) != 0) DrawOutline(context, rect, GetBorderWidth());
    if ((GetFlags() & kZtGroupFlagShowName) != 0 && !ZtStringIsEmpty(GetLabel()) && GetFont() != nullptr) {
        SetForeground(context, kZtColorSlotFore, false, false, false);
        // The label lies in the room the rectangle keeps for it above the content, over the border.
        DrawText(context, rect.x + int32_t(GetBorderWidth()) + 4,
                 rect.y + int32_t(ZtFontGetAscent(GetFont())), GetLabel(), GetFont());
    }
}

int32_t ZtGroup::LabelHeight() const
{
    if ((GetFlags() & kZtGroupFlagShowName) == 0 || GetFont() == nullptr) return 0;
    // Rounded up to whole pixels, so an ascent of 10.6 and a descent of 3.1 reserve 14.
    return int32_t(std::ceil(ZtFontGetAscent(GetFont()) + ZtFontGetDescent(GetFont())));
}

bool ZtGroup::HasBorder() const
{
    return (GetFlags() & kZtControlFlagShowBorder) != 0;
}

ZtRectangle ZtGroup::GetContentArea() const
{
    ZtRectangle area = GetRect();
    int32_t width = area.width, height = area.height;
    if ((GetFlags() & kZtControlFlagShowBorder) != 0) {
        int32_t border = GetBorderWidth();
        area.x = int16_t(area.x + border), area.y = int16_t(area.y + border);
        width -= 2 * border, height -= 2 * border;
    }
    // The label lies over the top border, so it costs just what exceeds the border. With height
    // 200, border 2, label 14 and a horizontal scrollbar of 16, the area starts 14 below the
    // frame's top and is 200 - 4 - 12 - 16 = 168 high.
    int32_t label_room = LabelHeight() - (HasBorder() ? int32_t(GetBorderWidth()) : 0);
    if (label_room > 0) {
        area.y = int16_t(area.y + label_room);
        height -= label_room;
    }
    if ((GetFlags() & kZtGroupFlagVScrollbar) != 0) width -= m_scrollbar_width;
    if ((GetFlags() & kZtGroupFlagHScrollbar) != 0) height -= m_scrollbar_width;
    // Clamped before narrowing, because a negative size would turn into a large unsigned one: -4
    // would become 65532.
    area.width = uint16_t(std::max(0, width));
    area.height = uint16_t(std::max(0, height));
    return area;
}

// Intersects the object's rectangle with those of the enclosing groups, climbing until an owner is
// not a group. An object outside a group gets its plain rectangle.
void ZtGroup::GetEffectiveRectInGroup(const ZtObject* object, ZtRectangle& r_rect)
{
    r_rect = object->GetRect();
    const ZtObject* owner = object->GetOwner();
    if (owner == nullptr || owner->GetType() != kZtChunkTypeGroup) return;
    ZtRectangle visible;
    GetEffectiveRectInGroup(owner, visible);
    r_rect = ZtUtilRectIntersect(r_rect, visible);
}

void ZtGroup::ComputeScrollLimits()
{
    // The limits follow from the content rectangle and the area each time a scroll is clamped; only
    // a scroll that the content no longer allows needs taking back.
    SetHScroll(0, false);
    SetVScroll(0, false);
}

bool ZtGroup::ComputeRect(bool)
{
    ZtRectangle old_rect = GetRect();
    ZtRectangle old_content = m_content_rect;
    ComputeContentRect();
    // A locked or clipping group keeps its frame and adjusts the scroll to the new content.
    // Otherwise the frame follows the content, with room added for the label and scrollbars.
    if ((GetFlags() & kZtControlFlagLockLocation) != 0 || ClipsToRect()) {
        ComputeScrollLimits();
        ResetScrollbars(false);
    } else {
        ZtRectangle rect = m_content_rect;
        // The label shown as the name takes its height above the content, less the border.
        int32_t label_room = LabelHeight() - (HasBorder() ? int32_t(GetBorderWidth()) : 0);
        if (label_room > 0) {
            rect.y = int16_t(rect.y - label_room);
            rect.height = uint16_t(rect.height + label_room);
        }
        if ((GetFlags() & kZtGroupFlagHScrollbar) != 0)
            rect.height = uint16_t(rect.height + m_scrollbar_width);
        if ((GetFlags() & kZtGroupFlagVScrollbar) != 0) rect.width = uint16_t(rect.width + m_scrollbar_width);
        // The members stay where they are: only the group's own rectangle follows them.
        ZtObject::SetRect(rect);
        // The frame now fits the content, so nothing is left to scroll. The members are not moved
        // back: their present positions become the unscrolled ones.
        m_hscroll = m_vscroll = 0;
        LayoutScrollbars();
    }
    ZtRectangle rect = GetRect();
    bool moved = rect.x != old_rect.x || rect.y != old_rect.y || rect.width != old_rect.width ||
                 rect.height != old_rect.height;
    bool content_changed = m_content_rect.x != old_content.x || m_content_rect.y != old_content.y ||
                           m_content_rect.width != old_content.width ||
                           m_content_rect.height != old_content.height;
    // Scrollbars show where the content lies in the frame: a frame that stayed shows it anew.
    if (!moved && content_changed && (GetFlags() & (kZtGroupFlagHScrollbar | kZtGroupFlagVScrollbar)) != 0)
        LayerRedrawContent();
    return moved || content_changed;
}

bool ZtGroup::Scroll(int32_t& x_scroll, int32_t delta, bool horizontal, bool redraw)
{
    uint32_t flags = GetFlags();
    bool unbounded =
        (flags & (horizontal ? kZtGroupFlagUnboundedHScroll : kZtGroupFlagUnboundedVScroll)) != 0;
    bool scrollbar = (flags & (horizontal ? kZtGroupFlagHScrollbar : kZtGroupFlagVScrollbar)) != 0;
    // Added in 64 bits, so a large delta cannot overflow before the clamp.
    int64_t scroll = int64_t(x_scroll) + delta;
    // The unbounded flag has effect just while there is no scrollbar in that direction. With
    // content 500, room 200 and scroll 250, a delta of 100 gives 350 and is clamped to 300.
    if (!unbounded || scrollbar) {
        ZtRectangle area = GetContentArea();
        int64_t content = horizontal ? m_content_rect.width : m_content_rect.height;
        int64_t room = horizontal ? area.width : area.height;
        if (scroll < 0 || content <= room)
            scroll = 0;
        else if (scroll > content - room)
            scroll = content - room;
    }
    int32_t old = x_scroll;
    // A scroll that ends where it was stops here: no member moves, nothing is redrawn and no
    // message is sent.
    if (scroll == old) return true;
    x_scroll = int32_t(scroll);
    // Members move against the scroll: going from 250 to 300 shifts them by -50.
    int32_t shift = old - x_scroll;
    if (horizontal)
        MoveChildren(shift, 0);
    else
        MoveChildren(0, shift);
    ZtScrollbar* own = horizontal ? m_hscrollbar : m_vscrollbar;
    // While m_reading_scrollbars is set, the thumb is not written back and no message goes out,
    // which keeps a scrollbar's own change from returning to it. The members still move.
    if (own != nullptr && !m_reading_scrollbars) own->SetThumbPosition(x_scroll);
    if (GetOpenCount() > 0) {
        if (redraw) LayerRedrawContent();
        if (!m_reading_scrollbars) MessageWithNumber(g_nameScrollbarDrag, x_scroll);
    }
    return true;
}

bool ZtGroup::SetHScroll(int32_t delta, bool redraw)
{
    return Scroll(m_hscroll, delta, true, redraw);
}

bool ZtGroup::SetVScroll(int32_t delta, bool redraw)
{
    return Scroll(m_vscroll, delta, false, redraw);
}

// ---- Member lookups.

namespace {

// Offers each member of the ring, bottom first, to `visit` until it answers a control.
template <typename Visit> ZtControl* FirstAnswer(ZtControl* ring, Visit visit)
{
    if (ring == nullptr) return nullptr;
    for (ZtControl* child = ring;;) {
        if (ZtControl* found = visit(child)) return found;
        child = static_cast<ZtControl*>(child->Next());
        if (child == ring) return nullptr;
    }
}

} // namespace

ZtControl* ZtGroup::GetObjectAtIndex(uint32_t index, uint32_t type)
{
    // Refused before the narrowing: 65536 would otherwise become 0 and find the first object.
    if (index > 0xFFFF) return nullptr;
    uint16_t countdown = uint16_t(index);
    // One countdown is shared by the members, so objects passed in one nested group are already
    // deducted when the next member is asked. The group itself is not counted.
    return FirstAnswer(m_controls, [&](ZtControl* child) { return child->FindNth(type, countdown); });
}

ZtControl* ZtGroup::GetObjectByOrdinal(uint32_t ordinal, uint32_t type)
{
    // Ordinals 11 to 20 map straight to the zero-based indexes 0 to 9, so no count is needed.
    if (ordinal >= 11 && ordinal <= 20) return GetObjectAtIndex(ordinal - 11, type);
    if (ordinal != 21 && ordinal != 24 && ordinal != 25) return nullptr;
    uint16_t count = 0;
    FirstAnswer(m_controls, [&](ZtControl* child) -> ZtControl* {
        // The callback answers null on purpose, which sends the walk round the whole ring and
        // leaves the total in `count`.
        child->CountUntil(type, nullptr, count);
        return nullptr;
    });
    // Without this test, count - 1 would wrap for an empty group.
    if (count == 0) return nullptr;
    // With a count of 5, ordinal 21 gives index 4, the last, and 24 gives index 2, the middle.
    // With a count of 4, ordinal 24 gives index 2, the third.
    uint32_t index = ordinal == 21   ? count - 1u
                     : ordinal == 24 ? count / 2u
                                     : uint32_t(ZtUtilRandomInteger(count));
    return GetObjectAtIndex(index, type);
}

ZtControl* ZtGroup::GetObjectById(uint32_t id, uint32_t type)
{
    return FirstAnswer(m_controls, [&](ZtControl* child) { return child->FindById(type, id, false); });
}

ZtControl* ZtGroup::GetObjectByName(ZtStringRef text, uint32_t type)
{
    if (text == nullptr) return nullptr;
    uint16_t position = 0;
    // Text that reads as a number is a position from 1 and is not tried as a name: "3" looks up
    // index 2 and "0" finds nothing.
    if (ZtUtilStringToUInt16(text, position))
        return position == 0 ? nullptr : GetObjectAtIndex(position - 1u, type);
    ZtNameRef name = nullptr;
    if (!ZtNameCreate(text, name)) {
        ZtErrorRef error;
        // The pending error is caught and released, so a failed lookup leaves no error behind and
        // just answers null.
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        return nullptr;
    }
    ZtControl* found =
        FirstAnswer(m_controls, [&](ZtControl* child) { return child->FindByName(type, name); });
    ZtValueRelease(name);
    return found;
}

void ZtGroup::SetRect(ZtRectangle rectangle)
{
    ZtRectangle old = GetRect();
    // The members move before the new rectangle is stored, while the old corner still tells the
    // distance: from x 10 to x 25 they shift by 15.
    MoveChildren(rectangle.x - old.x, rectangle.y - old.y);
    ZtObject::SetRect(rectangle);
    LayoutScrollbars();
    bool resized = rectangle.width != old.width || rectangle.height != old.height;
    // The state bit stops recursion: a resize handler that sets the rectangle again changes it
    // without sending a second message. A group without an owner sends none.
    if (resized && (GetState() & kZtGroupStateResizing) == 0 && GetOwner() != nullptr) {
        SetState(kZtGroupStateResizing, true);
        SendIfPresent(this, g_nameResizeControl, kZtHandlerPresenceResizeControl);
        SetState(kZtGroupStateResizing, false);
    }
}

// ---- Input.

bool ZtGroup::MouseMove(int32_t x, int32_t y)
{
    if (!IsVisible(false) && !ShowsInvisibles()) return false;
    RecordMousePosition(x, y);
    // A press on an own scrollbar keeps the pointer there until the release.
    ZtScrollbar* captured = (GetState() & kZtControlStateVScrollCapture) != 0   ? m_vscrollbar
                            : (GetState() & kZtControlStateHScrollCapture) != 0 ? m_hscrollbar
                                                                                : nullptr;
    if (captured != nullptr) {
        captured->MouseMove(x, y);
        return true;
    }
    // The group's own scrollbars are tried before the members, so a member scrolled beneath one
    // does not receive the move.
    if (ZtScrollbar* scrollbar = ScrollbarAt(x, y); scrollbar != nullptr) {
        scrollbar->RecordMousePosition(x, y);
        return true;
    }
    ZtControl* found = nullptr;
    if (m_controls != nullptr) {
        // Starts at the last member, which is drawn on top, and goes down. The first to accept the
        // move is the one under the pointer.
        ZtControl* child = static_cast<ZtControl*>(m_controls->Previous());
        for (;;) {
            if (child->MouseMove(x, y)) {
                found = child;
                break;
            }
            if (child == m_controls) break;
            child = static_cast<ZtControl*>(child->Previous());
        }
    }
    // The move's handlers may have taken the member out of the group.
    if (!HasMember(found)) found = nullptr;
    if (found != m_mouse_child) {
        ZtControl* old = m_mouse_child;
        // The new member is stored before the old one hears that the pointer left, so handlers run
        // by that call find the group up to date.
        m_mouse_child = found;
        if (old != nullptr) old->MouseLeave();
        // So may the leave handlers of the member it replaces.
        if (found != nullptr && !HasMember(found)) {
            // The leave handlers may already have chosen another member, so the pointer is cleared
            // just when it still names the one that is gone.
            if (m_mouse_child == found) m_mouse_child = nullptr;
            found = nullptr;
        }
        // A nested group gets no enter call here, since its own MouseMove has already dealt with
        // its members.
        if (found != nullptr && found->GetType() != kZtChunkTypeGroup) found->MouseEnter();
    }
    return found != nullptr;
}

bool ZtGroup::MouseDown(uint16_t button)
{
    if ((GetState() & kZtObjectStateMenuPopped) != 0) return ZtObject::MouseDown(button);
    uint32_t tool = CurrentTool();
    if (ZtScrollbar* scrollbar = ScrollbarAt(m_mouse_x, m_mouse_y);
        scrollbar != nullptr && tool == kZtToolBrowse) {
        // The capture bit makes MouseMove and MouseUp go to this scrollbar until the release, even
        // when the pointer leaves it.
        SetState(scrollbar == m_vscrollbar ? kZtControlStateVScrollCapture : kZtControlStateHScrollCapture,
                 true);
        scrollbar->RecordMousePosition(m_mouse_x, m_mouse_y);
        return scrollbar->MouseDown(button);
    }
    if (tool == kZtToolPointer && TakesPointerAsWhole()) {
        if (button != 1) {
            MessageWithNumber(g_nameMouseDown, button);
            return true;
        }
        // A second press before the release is taken as handled and does not start another action
        // of the pointer tool.
        if ((GetState() & kZtControlStateButtonDown) != 0) return true;
        SetState(kZtControlStateButtonDown, true);
        return PointerToolMouseDown(button, true);
    }
    if (m_mouse_child == nullptr) return false;
    // Set before the member sees the press, so code run by the press finds the button down. Both
    // marks are taken back if the member does not use it.
    SetState(kZtControlStateButtonDown, true);
    m_pressed = 1;
    if (!m_mouse_child->MouseDown(button)) {
        SetState(kZtControlStateButtonDown, false);
        m_pressed = 0;
        return false;
    }
    return true;
}

bool ZtGroup::MouseUp(uint16_t button, bool released_outside)
{
    if ((GetState() & kZtObjectStateMenuPopped) != 0) return ZtObject::MouseUp(button, released_outside);
    // A drag of a member's scrollbar ends at the last place the mouse was seen.
    if ((GetState() & kZtGroupStateScrollbarDrag) != 0) {
        SetState(kZtGroupStateScrollbarDrag, false);
        if (m_mouse_child != nullptr) {
            m_mouse_child->MouseMove(m_mouse_x, m_mouse_y);
            return m_mouse_child->MouseUp(button, released_outside);
        }
    }
    uint32_t capture = GetState() & (kZtControlStateVScrollCapture | kZtControlStateHScrollCapture);
    if (capture != 0) {
        // The capture ends before the scrollbar handles the release, so moves made from its
        // handlers reach the members again.
        SetState(capture, false);
        ZtScrollbar* scrollbar = capture == kZtControlStateVScrollCapture ? m_vscrollbar : m_hscrollbar;
        return scrollbar != nullptr && scrollbar->MouseUp(button, released_outside);
    }
    if (CurrentTool() == kZtToolPointer && TakesPointerAsWhole()) {
        if (button != 1) {
            MessageWithNumber(released_outside ? g_nameMouseRelease : g_nameMouseUp, button);
            return true;
        }
        return PointerToolMouseUp(button, true, released_outside);
    }
    if (m_mouse_child == nullptr) return false;
    SetState(kZtControlStateButtonDown, false);
    // Names the released member for the duration of its release, and MoveFocus prefers it during
    // that time. It is cleared once MouseUp returns.
    m_release_child = m_mouse_child;
    // The radio rule settles a press on a member radio button before the button sees its release.
    if (CurrentTool() != kZtToolPointer && m_mouse_child->GetType() == kZtChunkTypeButton)
        SetRadioHilite(nullptr, static_cast<ZtButton*>(m_mouse_child));
    m_pressed = 0;
    bool used = m_mouse_child->MouseUp(button, released_outside);
    m_release_child = nullptr;
    return used;
}

// The pointer tool acts on the group itself when the pointer is over no member, when selecting
// grouped controls is off, or when this group forbids it. Otherwise the member gets the click.
bool ZtGroup::TakesPointerAsWhole() const
{
    return m_mouse_child == nullptr || !g_selectGroupedControls ||
           (GetFlags() & kZtGroupFlagNoSelectGrouped) != 0;
}

// Serves both halves of a double click, with `up` choosing the half. The order of the tests
// follows MouseDown, so a double click reaches the same receiver as the single one before it.
bool ZtGroup::DoubleClickOnGroup(uint16_t button, bool up)
{
    if ((GetState() & kZtObjectStateMenuPopped) != 0)
        return up ? ZtObject::MouseDoubleUp(button) : ZtObject::MouseDoubleDown(button);
    uint32_t tool = CurrentTool();
    ZtScrollbar* scrollbar = ScrollbarAt(m_mouse_x, m_mouse_y);
    if (scrollbar != nullptr && tool == kZtToolBrowse) {
        scrollbar->RecordMousePosition(m_mouse_x, m_mouse_y);
        return up ? scrollbar->MouseDoubleUp(button) : scrollbar->MouseDoubleDown(button);
    }
    if (tool == kZtToolPointer && TakesPointerAsWhole())
        return up ? ZtControl::MouseDoubleUp(button) : ZtControl::MouseDoubleDown(button);
    if (m_mouse_child == nullptr) return false;
    return up ? m_mouse_child->MouseDoubleUp(button) : m_mouse_child->MouseDoubleDown(button);
}

bool ZtGroup::MouseDoubleDown(uint16_t button)
{
    return DoubleClickOnGroup(button, false);
}

bool ZtGroup::MouseDoubleUp(uint16_t button)
{
    return DoubleClickOnGroup(button, true);
}

void ZtGroup::BeginDrag()
{
    // A drag needs a press that a member accepted, which is what m_pressed records, and it is not
    // begun while a scrollbar holds the pointer.
    if (m_pressed == 0 || (GetState() & (kZtControlStateHScrollCapture | kZtControlStateVScrollCapture)) != 0 ||
        CurrentTool() != kZtToolBrowse)
        return;
    if (m_mouse_child != nullptr)
        m_mouse_child->BeginDrag();
    else
        ZtObject::BeginDrag();
}

void ZtGroup::MouseLeave()
{
    m_pressed = 0;
    ZtControl* child = m_mouse_child;
    // Cleared before the member is told, so a handler that leads back into this group does not
    // find the old member under the pointer.
    m_mouse_child = nullptr;
    if (child != nullptr) {
        SetState(kZtGroupStateScrollbarDrag, false);
        child->MouseLeave();
    } else {
        Message(g_nameMouseLeave, nullptr);
    }
    SetState(0x20 | 0x4000 | 0x8000, false);
}

void ZtGroup::KeyboardFocus()
{
    if ((GetState() & kZtControlStateFocused) != 0) return;
    // Returns to the member that last had the focus and searches for a new one just when there is
    // none.
    if (m_previously_focused_child != nullptr) {
        m_focused_child = m_previously_focused_child;
        SetState(kZtControlStateFocused, true);
        m_focused_child->KeyboardFocus();
        return;
    }
    if (MoveFocus(true)) return;
    // Nothing in the group takes the focus: the card moves on.
    ZtObject* owner = GetOwner();
    // Groups can be nested, so the climb goes past the enclosing ones to reach the card.
    while (owner != nullptr && owner->GetType() == kZtChunkTypeGroup)
        owner = owner->GetOwner();
    if (owner != nullptr && owner->GetType() == kZtChunkTypeCard)
        static_cast<ZtCard*>(owner)->FocusNext(false);
}

void ZtGroup::KeyboardUnfocus()
{
    if (m_focused_child == nullptr) return;
    ZtControl* child = m_focused_child;
    // The member is remembered for KeyboardFocus and KeyDown. The group's state is settled before
    // the member loses the focus, so its handlers see a group without it.
    m_previously_focused_child = child;
    m_focused_child = nullptr;
    SetState(kZtControlStateFocused, false);
    child->KeyboardUnfocus();
}

bool ZtGroup::HasMember(const ZtControl* control) const
{
    // Compares addresses and does not look into the control, so it can be asked about one that
    // handlers have taken away. Members of nested groups do not count.
    return control != nullptr &&
           !ForEachChild(m_controls, [control](ZtControl* candidate) { return candidate != control; });
}

// Returns false when the member left the group while the old one was losing the focus. The group
// then has no focused member.
bool ZtGroup::FocusChild(ZtControl* child)
{
    if (ZtControl* old = m_focused_child) {
        old->KeyboardUnfocus();
        // Its handlers may have taken `child` out of the group.
        if (!HasMember(child)) {
            m_focused_child = nullptr;
            SetState(kZtControlStateFocused, false);
            return false;
        }
    }
    // The pointer and the state are set before the member takes the focus, so its handlers already
    // find it as the focused one.
    m_focused_child = child;
    SetState(kZtControlStateFocused, true);
    child->KeyboardFocus();
    return true;
}

bool ZtGroup::MoveFocus(bool forward)
{
    uint32_t flags = GetFlags();
    // A group with tab group behaviour is a single stop: once it has the focus, the next step
    // leaves it at once.
    if ((flags & kZtGroupFlagTabGroupBehavior) != 0 && (GetState() & kZtControlStateFocused) != 0)
        return false;
    if ((flags & kZtObjectFlagVisible) == 0 && !ShowsInvisibles()) return false;
    if ((flags & kZtObjectFlagTraversal) == 0 || m_controls == nullptr) return false;
    if (m_release_child != nullptr && m_release_child != m_focused_child) return FocusChild(m_release_child);
    ZtControl* last = static_cast<ZtControl*>(m_controls->Previous());
    // The walk begins at the focused member itself and not at its neighbour, because a nested
    // group may still have a further member to move to.
    ZtControl* child = m_focused_child != nullptr ? m_focused_child : (forward ? m_controls : last);
    // From the focused member the walk goes on past it, up to the end of the ring (no wrap: the
    // focus leaves the group after its last member).
    for (;;) {
        bool taken = forward ? child->FocusNext() : child->FocusPrevious();
        // If the focused member kept the focus by moving it inside itself, there is nothing to
        // exchange and FocusChild is not called.
        if (taken) return child == m_focused_child || FocusChild(child);
        if (child == (forward ? last : m_controls)) break;
        child = static_cast<ZtControl*>(forward ? child->Next() : child->Previous());
    }
    return false;
}

bool ZtGroup::FocusNext()
{
    return MoveFocus(true);
}

bool ZtGroup::FocusPrevious()
{
    return MoveFocus(false);
}

bool ZtGroup::FocusNext(bool restart)
{
    // Dropping the focus makes the walk begin at the first member of the ring; FocusPrevious
    // begins at the last one in the same way.
    if (restart) KeyboardUnfocus();
    return MoveFocus(true);
}

bool ZtGroup::FocusPrevious(bool restart)
{
    if (restart) KeyboardUnfocus();
    return MoveFocus(false);
}

bool ZtGroup::KeyDown(ZtStringRef text, uint32_t key)
{
    // Without a focused member, the key goes to the one that had the focus before. It is stored as
    // focused, so the matching KeyUp reaches the same member.
    if (m_focused_child == nullptr) m_focused_child = m_previously_focused_child;
    if (m_focused_child == nullptr) return false;
    return m_focused_child->KeyDown(text, key);
}

bool ZtGroup::KeyUp(ZtStringRef text, uint32_t key)
{
    return m_focused_child != nullptr && m_focused_child->KeyUp(text, key);
}

// ---- Copies, adoption and changes from above.

ZtGroup* ZtGroup::CloneAsBackground(bool attach, ZtCard* card)
{
    ZtObject* owner = card;
    // Without a card, the default stack's current card becomes the owner, and failing that the
    // owner of this group.
    if (owner == nullptr && g_defaultStack != nullptr) owner = g_defaultStack->GetCard();
    ZtGroup* copy = static_cast<ZtGroup*>(Clone(true, owner != nullptr ? owner : GetOwner(), 0));
    if (copy == nullptr) return nullptr;
    // The flags change before the copy is attached, so the attaching code already sees a shared
    // group.
    copy->ChangeFlags(kZtGroupFlagGroupOnly, false);
    copy->ChangeFlags(kZtGroupFlagShared, true);
    // Placing it sends "newGroup" and "newBackground" on their way through the card.
    if (attach) copy->AttachToParent(0, false);
    return copy;
}

namespace {

// Gives the control, and every member of a group, a new id of the stack.
void RenewIds(ZtControl* control, ZtStack* stack)
{
    control->StoreId(stack->NewId());
    if (control->GetType() != kZtChunkTypeGroup) return;
    ForEachChild(static_cast<ZtGroup*>(control)->GetControls(), [stack](ZtControl* member) {
        RenewIds(member, stack);
        return true;
    });
}

} // namespace

bool ZtGroup::AdoptControls(ZtControl* ring, ZtCard* card)
{
    ZtStack* stack = card->GetStack();
    // The controls still know where they came from; those of another stack take new ids.
    ForEachChild(ring, [stack](ZtControl* control) {
        if (stack != nullptr && control->GetStack() != stack) RenewIds(control, stack);
        return true;
    });
    // This changes the controls' owner, so it has to come after the comparison of stacks above.
    SetControls(ring);
    ComputeRect(false);
    SetOwner(card);
    // Just a group without an id receives one; an existing id is kept, so references to it stay
    // valid.
    if (stack != nullptr && GetId() == 0) StoreId(stack->NewId());
    if (stack != nullptr) stack->AppendControl(this);
    return card->AddObject(this);
}

void ZtGroup::OnParentPropertyChanged()
{
    ForEachChild(m_controls, [this](ZtControl* child) {
        // Closed members are not asked to recompute their fonts, and an open one is redrawn just
        // when its fonts changed. The notice goes on to the member either way, so nested groups
        // pass it down.
        if (child->GetOpenCount() != 0 && child->RecomputeFonts(GetFont(), false)) child->RedrawStep();
        child->OnParentPropertyChanged();
        return true;
    });
}
