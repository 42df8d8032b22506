// The control base: construction, the lookups every control answers for itself, and the base
// behaviour of the operations the concrete controls override.

#include "engine/objects/control.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <utility>

#include "engine/controls/button.h"
#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/graphics/render/bitmap_effects.h"
#include "engine/objects/card.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/objects/redraw.h"
#include "engine/script/error_list.h"
#include "engine/script/statement.h"

ZtControl* g_mouseControl = nullptr;
int16_t g_dragOffsetX = 0;
int16_t g_dragOffsetY = 0;
double g_resizeAspect = 1.0;

ZtControl::ZtControl()
{
    SetRect({-1, -1, 16 * kZtControlSizeUnit, 4 * kZtControlSizeUnit});
    ResetLayerState();
}

ZtControl::ZtControl(const ZtControl& source)
    : ZtObject(source), m_left_margin(source.m_left_margin), m_right_margin(source.m_right_margin),
      m_top_margin(source.m_top_margin), m_bottom_margin(source.m_bottom_margin),
      m_layer_mode(source.m_layer_mode)
{
    if (source.m_bitmap_effects != nullptr) ZtBitmapEffectsAssign(m_bitmap_effects, source.m_bitmap_effects);
    SetState(kZtControlStateFocused, false);
    ResetLayerState();
}

ZtControl::~ZtControl()
{
    if (g_mouseControl == this) g_mouseControl = nullptr;
    ZtBitmapEffectsFree(m_bitmap_effects);
}

void ZtControl::Draw(ZtDrawingContext*, ZtRectangle, bool, bool) {}

bool ZtControl::TakeKeyboardFocus(ZtControl* control)
{
    return control == this;
}

ZtControl* ZtControl::Clone(bool, ZtObject*, uint32_t)
{
    fprintf(stderr, "Control: ERROR tried to clone control id %d\n", int(GetId()));
    return nullptr;
}

ZtControl* ZtControl::FindNth(uint32_t type, uint16_t& x_count)
{
    if (type != GetType() && type != 48) return nullptr;
    if (x_count == 0) return this;
    x_count--;
    return nullptr;
}

ZtControl* ZtControl::FindByName(uint32_t type, ZtNameRef name)
{
    if (type != GetType() && type != 48) return nullptr;
    return HasName(name) ? this : nullptr;
}

ZtControl* ZtControl::FindById(uint32_t type, uint32_t id, bool also_alternate_id)
{
    if (type != GetType() && type != 48) return nullptr;
    if (GetId() == id || (also_alternate_id && GetAlternateId() == id)) return this;
    return nullptr;
}

bool ZtControl::CountUntil(uint32_t type, ZtControl* stop, uint16_t& x_count)
{
    if (type == GetType() || type == 48) x_count++;
    return stop == this;
}

bool ZtControl::IntersectsRect(ZtRectangle rect)
{
    if (!IsVisible(false) && !ShowsInvisibles()) return false;
    ZtRectangle own = GetRect();
    int64_t left = own.x > rect.x ? own.x : rect.x;
    int64_t top = own.y > rect.y ? own.y : rect.y;
    int64_t right = int64_t(own.x) + own.width < int64_t(rect.x) + rect.width ? int64_t(own.x) + own.width
                                                                              : int64_t(rect.x) + rect.width;
    int64_t bottom = int64_t(own.y) + own.height < int64_t(rect.y) + rect.height
                         ? int64_t(own.y) + own.height
                         : int64_t(rect.y) + rect.height;
    return right > left && bottom > top;
}

void ZtControl::InstallAccelerators(ZtStack*) {}
void ZtControl::RemoveAccelerators(ZtStack*) {}
ZtCardData* ZtControl::DetachCardData(uint32_t, bool)
{
    return nullptr;
}
void ZtControl::AttachCardData(ZtCardData*, uint32_t) {}
void ZtControl::PruneCardData() {}
void ZtControl::CollapseCardData(bool) {}
bool ZtControl::SetHScroll(int32_t, bool)
{
    return true;
}
bool ZtControl::SetVScroll(int32_t, bool)
{
    return true;
}
void ZtControl::ReadScrollbars() {}
void ZtControl::LayoutScrollbars() {}
void ZtControl::ResetScrollbars(bool) {}
void ZtControl::FlipHorizontal() {}
void ZtControl::FlipVertical() {}

void ZtControl::GetThemeInfo(ZtThemeDrawInfo& r_info)
{
    r_info.state = 0;
    if ((GetFlags() & kZtObjectFlagDisabled) != 0) r_info.state = 1;
    r_info.attributes = 0;
    r_info.control = this;
}

void ZtControl::DetachScrollbar(ZtScrollbar*) {}

ZtControl* ZtControl::HitTest(int32_t x, int32_t y)
{
    if (!IsVisible(false) && !ShowsInvisibles()) return nullptr;
    return IntersectsRect({int16_t(x), int16_t(y), 1, 1}) ? this : nullptr;
}

ZtRectangle ZtControl::GetEffectiveRect()
{
    return GetRectangle(true);
}

void ZtControl::Open()
{
    ZtObject::Open();
}

void ZtControl::Close()
{
    if (GetOpenCount() == 1 && g_mouseControl == this) g_mouseControl = nullptr;
    ZtObject::Close();
}

void ZtControl::KeyboardFocus()
{
    ZtObject::KeyboardFocus();
}
void ZtControl::KeyboardUnfocus()
{
    ZtObject::KeyboardUnfocus();
}
bool ZtControl::KeyDown(ZtStringRef text, uint32_t key)
{
    return ZtObject::KeyDown(text, key);
}

bool ZtControl::MouseMove(int32_t x, int32_t y)
{
    m_mouse_x = int16_t(x);
    m_mouse_y = int16_t(y);
    return false;
}

void ZtControl::MouseLeave() {}
bool ZtControl::MouseDoubleDown(uint16_t)
{
    return false;
}
bool ZtControl::MouseDoubleUp(uint16_t)
{
    return false;
}
void ZtControl::Timer(ZtNameRef name, ZtParameter* parameters)
{
    ZtObject::Timer(name, parameters);
}
int32_t ZtControl::GetEffectiveOutset() const
{
    return 0;
}
void ZtControl::Select()
{
    ZtObject::Select();
}
void ZtControl::Deselect()
{
    ZtObject::Deselect();
}
namespace {

// The deletion message of a control type, or null for the types that send none.
ZtNameRef DeletionMessage(uint32_t type)
{
    switch (type) {
    case 47:
        return g_nameDeleteGroup;
    case 49:
        return g_nameDeleteButton;
    case 51:
        return g_nameDeleteScrollbar;
    case 52:
        return g_nameDeletePlayer;
    case 53:
        return g_nameDeleteImage;
    case 54:
        return g_nameDeleteGraphic;
    case 55:
        return g_nameDeleteEPS;
    case 56:
        return g_nameDeleteWidget;
    case 59:
        return g_nameDeleteField;
    default:
        return nullptr;
    }
}

// Gives every member of the group, nested ones included, the next id of the stack.
void RenumberMembers(ZtGroup* group, ZtStack* stack)
{
    ZtControl* first = group->GetControls();
    ZtControl* child = first;
    while (child != nullptr) {
        child->StoreId(stack->NewId());
        if (child->GetType() == kZtChunkTypeGroup) RenumberMembers(static_cast<ZtGroup*>(child), stack);
        child = static_cast<ZtControl*>(child->Next());
        if (child == first) break;
    }
}

} // namespace

bool ZtControl::Delete()
{
    ZtObject* owner = GetOwner();
    ZtStack* stack = GetStack();
    if (owner == nullptr || GetRunningHandlers() != 0 ||
        (stack != nullptr && (stack->GetFlags() & kZtStackFlagCantModify) != 0)) {
        ZtExecErrors.AddAtPosition(347, 0, 0);
        return false;
    }
    ZtNameRef message = DeletionMessage(GetType());
    if (message != nullptr) Message(message, nullptr);
    if (GetType() == kZtChunkTypeGroup) Message(g_nameDeleteBackground, nullptr);
    // The handlers may have moved or deleted the control's owner meanwhile: it leaves the owner it
    // has now.
    owner = GetOwner();
    stack = GetStack();
    if (stack != nullptr && stack->GetCard() != nullptr && stack->GetCard() != owner)
        stack->GetCard()->ForgetObject(this);
    if (owner != nullptr && owner->GetType() == kZtChunkTypeCard) {
        static_cast<ZtCard*>(owner)->RemoveChild(this);
    } else if (owner != nullptr && owner->GetType() == kZtChunkTypeGroup) {
        ZtGroup* group = static_cast<ZtGroup*>(owner);
        group->TakeControl(this, true);
        group->ComputeRect(false);
    } else if (stack != nullptr) {
        if (stack->GetCard() != nullptr) stack->GetCard()->RemoveChild(this);
        stack->RemoveControl(this);
    }
    if (g_dragDestination == this) g_dragDestination = nullptr;
    if (g_menuObject == this) g_menuObject = nullptr;
    if (g_mouseControl == this) g_mouseControl = nullptr;
    return ZtObject::Delete();
}
void ZtControl::Paste()
{
    ZtObject::Paste();
}
void ZtControl::Undo(void* record)
{
    ZtObject::Undo(record);
}

void ZtControl::LayerSetRect(ZtRectangle rectangle, bool)
{
    ZtRectangle old_area = GetEffectiveRect();
    ChangeRect(rectangle);
    if (GetOpenCount() > 0) LayerInvalidateMove(old_area, false);
    // The old and the new area wait for the next update pass.
    if (GetOpenCount() > 0 && (IsVisible(false) || ShowsInvisibles())) ZtRedrawRequestUpdate();
}

void ZtControl::MouseEnter()
{
    g_mouseControl = this;
}

void ZtControl::SendMouseLeave()
{
    if (g_mouseControl == this) g_mouseControl = nullptr;
}

void ZtControl::SendMouseUp(uint16_t button)
{
    SetState(kZtControlStateGrabbed, false);
    MessageWithNumber(g_nameMouseUp, button);
}

bool ZtControl::PointerToolMouseDown(uint16_t, bool)
{
    return false;
}
bool ZtControl::PointerToolMouseUp(uint16_t, bool, bool)
{
    return false;
}
double ZtControlResizeAspect(ZtRectangle rect)
{
    // A control without width keeps no proportion a resize could follow.
    return rect.width == 0 ? 0.0 : double(rect.height) / double(rect.width);
}

void ZtControl::ResizeToMouse(int32_t x, int32_t y)
{
    uint8_t modifiers = g_screen != nullptr ? g_screen->QueryModifiers() : 0;
    ResizeToPoint(x, y, (modifiers & kZtModifierShift) != 0, (modifiers & kZtModifierAlt) != 0, false);
}

void ZtControl::ResizeToPoint(int32_t x, int32_t y, bool proportional, bool square, bool centered)
{
    if (g_grid && g_gridSize > 1) {
        int32_t grid = g_gridSize;
        x = (x + grid / 2) / grid * grid;
        y = (y + grid / 2) / grid * grid;
    }
    ZtRectangle rect = GetRect();
    int32_t left = rect.x, top = rect.y;
    int32_t right = left + rect.width, bottom = top + rect.height;
    uint32_t state = GetState();
    bool horizontal = (state & (kZtControlStateResizeLeft | kZtControlStateResizeRight)) != 0;
    bool vertical = (state & (kZtControlStateResizeTop | kZtControlStateResizeBottom)) != 0;
    int32_t old_left = left, old_right = right, old_top = top, old_bottom = bottom;

    // The dragged edge follows the point; past the opposite edge it becomes that edge and the
    // control is mirrored.
    if ((state & kZtControlStateResizeLeft) != 0) {
        left = x - g_dragOffsetX;
        if (left > right) {
            std::swap(left, right);
            SetState(kZtControlStateResizeLeft, false);
            SetState(kZtControlStateResizeRight, true);
            FlipHorizontal();
        }
    } else if ((state & kZtControlStateResizeRight) != 0) {
        right = x + g_dragOffsetX;
        if (right < left) {
            std::swap(left, right);
            SetState(kZtControlStateResizeRight, false);
            SetState(kZtControlStateResizeLeft, true);
            FlipHorizontal();
        }
    }
    if ((state & kZtControlStateResizeTop) != 0) {
        top = y - g_dragOffsetY;
        if (top > bottom) {
            std::swap(top, bottom);
            SetState(kZtControlStateResizeTop, false);
            SetState(kZtControlStateResizeBottom, true);
            FlipVertical();
        }
    } else if ((state & kZtControlStateResizeBottom) != 0) {
        bottom = y + g_dragOffsetY;
        if (bottom < top) {
            std::swap(top, bottom);
            SetState(kZtControlStateResizeBottom, false);
            SetState(kZtControlStateResizeTop, true);
            FlipVertical();
        }
    }
    state = GetState();
    int32_t width = right - left, height = bottom - top;
    if (proportional) {
        // The free side follows the proportions of the start, never below 1; a side of 0 at the
        // start leaves no proportion to follow (and nothing to divide by).
        bool ratio = g_resizeAspect > 0.0 && std::isfinite(g_resizeAspect);
        if (horizontal)
            height = std::max<int32_t>(1, ratio ? int32_t(width * g_resizeAspect + 0.5) : height);
        else if (vertical)
            width = std::max<int32_t>(1, ratio ? int32_t(height / g_resizeAspect + 0.5) : width);
    } else if (square) {
        width = height = std::min(width, height);
    }
    // The fixed edges stay where they were; the dragged ones take the size.
    if ((state & kZtControlStateResizeLeft) != 0)
        left = right - width;
    else
        right = left + width;
    if ((state & kZtControlStateResizeTop) != 0)
        top = bottom - height;
    else
        bottom = top + height;
    if (centered) {
        // The opposite edge moves by as much the other way: the control keeps its centre.
        int32_t grow_x = (right - left) - (old_right - old_left);
        int32_t grow_y = (bottom - top) - (old_bottom - old_top);
        if (horizontal) {
            if ((state & kZtControlStateResizeLeft) != 0)
                right += grow_x;
            else
                left -= grow_x;
        }
        if (vertical) {
            if ((state & kZtControlStateResizeTop) != 0)
                bottom += grow_y;
            else
                top -= grow_y;
        }
        if (right < left) right = left;
        if (bottom < top) bottom = top;
    }
    SetRect({int16_t(left), int16_t(top), uint16_t(std::clamp(right - left, 0, 65535)),
             uint16_t(std::clamp(bottom - top, 0, 65535))});
}

bool ZtControl::HitResizeHandle(int32_t x, int32_t y)
{
    if ((GetFlags() & kZtControlFlagLockLocation) != 0) return false;
    ZtRectangle handles[8];
    GetHandleRects(handles);
    ZtRectangle rect = GetRect();
    for (int i = 7; i >= 0; --i) {
        const ZtRectangle& h = handles[i];
        if (x < h.x - 1 || y < h.y - 1 || x >= h.x + h.width + 1 || y >= h.y + h.height + 1) continue;
        if (i <= 2) {
            SetState(kZtControlStateResizeTop, true);
            g_dragOffsetY = int16_t(y - rect.y);
        } else if (i >= 5) {
            SetState(kZtControlStateResizeBottom, true);
            g_dragOffsetY = int16_t(rect.y + rect.height - y);
        }
        if (i == 0 || i == 3 || i == 5) {
            SetState(kZtControlStateResizeLeft, true);
            g_dragOffsetX = int16_t(x - rect.x);
        } else if (i == 2 || i == 4 || i == 7) {
            SetState(kZtControlStateResizeRight, true);
            g_dragOffsetX = int16_t(rect.x + rect.width - x);
        }
        return true;
    }
    return false;
}

void ZtControl::GetHandleRects(ZtRectangle r_rects[8]) const
{
    const int32_t s = kZtControlHandleSize;
    ZtRectangle rect = GetRect();
    const int32_t xs[3] = {rect.x - s / 2, rect.x + (rect.width - s) / 2, rect.x + rect.width - s / 2};
    const int32_t ys[3] = {rect.y - s / 2, rect.y + (rect.height - s) / 2, rect.y + rect.height - s / 2};
    int index = 0;
    for (int row = 0; row < 3; row++)
        for (int column = 0; column < 3; column++) {
            if (row == 1 && column == 1) continue;
            r_rects[index++] = {int16_t(xs[column]), int16_t(ys[row]), uint16_t(s), uint16_t(s)};
        }
}

void ZtControl::DrawSelectionHandles(ZtDrawingContext*) {}
void ZtControl::DrawSelected(ZtDrawingContext*, ZtRectangle) {}
void ZtControl::DrawFocusBorder(ZtDrawingContext*, ZtRectangle) {}
void ZtControl::StartCreate(int32_t, int32_t) {}
bool ZtControl::CanMove() const
{
    return true;
}
void ZtControl::Grab() {}
void ZtControl::AttachToParent(uint32_t kind, bool hidden)
{
    ZtObject* owner = GetOwner();
    ZtStack* stack = GetStack();
    ZtCard* card = owner != nullptr && owner->GetType() == kZtChunkTypeCard ? static_cast<ZtCard*>(owner)
                   : stack != nullptr                                       ? stack->GetCard()
                                                                            : nullptr;
    ZtRectangle rect = GetRect();
    if (kind == 3 && rect.x == -1 && rect.y == -1 && stack != nullptr) {
        ZtRectangle area = stack->GetCardRect();
        rect.x = int16_t(area.x + (int32_t(area.width) - rect.width) / 2);
        rect.y = int16_t(area.y + (int32_t(area.height) - rect.height) / 2);
        SetRect(rect);
    } else if (kind == 11) {
        rect.x = int16_t(std::clamp(rect.x + kZtControlPasteOffset, -32768, 32767));
        rect.y = int16_t(std::clamp(rect.y + kZtControlPasteOffset, -32768, 32767));
        SetRect(rect);
    }
    if (GetId() == 0 && stack != nullptr) {
        StoreId(stack->NewId());
        // Children that came along take ids of this stack too.
        if (GetType() == kZtChunkTypeGroup) RenumberMembers(static_cast<ZtGroup*>(this), stack);
    }
    if (hidden) SetFlag(kZtObjectFlagVisible, false);
    if (owner != nullptr && owner->GetType() == kZtChunkTypeGroup) {
        static_cast<ZtGroup*>(owner)->AddControl(this);
    } else if (card != nullptr) {
        SetOwner(card);
        if (stack != nullptr) stack->AppendControl(this);
        if (!card->AddObject(this)) {
            ZtErrorRef error;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
        }
    }
    SendNewMessage();
}

void ZtControl::SendNewMessage()
{
    ZtStringRef text = nullptr;
    ZtNameRef name = nullptr;
    if (ZtStringFormat(text, "new%s", GetTypeName()) && ZtNameCreateAndRelease(text, name)) {
        Message(name, nullptr);
        ZtValueRelease(name);
    } else {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
    }
    if (GetType() == kZtChunkTypeGroup) Message(g_nameNewBackground, nullptr);
}

void ZtControl::SetBitmapEffects(ZtBitmapEffects* effects)
{
    if (effects == m_bitmap_effects) return;
    ZtBitmapEffectsFree(m_bitmap_effects);
    m_bitmap_effects = effects;
}

void ZtControl::ResetLayerState()
{
    m_layer_kind = 0;
    m_layer_flags = 0;
    m_layer_id = 0;
    m_layer_dirty = true;
}

ZtControl* ZtControlNewForTag(uint8_t tag)
{
    switch (tag) {
    case kZtObjectTagGroup:
        return new (std::nothrow) ZtGroup();
    case kZtObjectTagButton:
        return new (std::nothrow) ZtButton();
    default:
        return nullptr;
    }
}
