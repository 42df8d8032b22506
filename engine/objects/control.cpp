// The control base: construction, the lookups every control answers for itself, and the base
// behaviour of the operations the concrete controls override.

#include "engine/objects/control.h"

#include <cstdio>
#include <new>

#include "engine/core/engine_names.h"
#include "engine/graphics/render/bitmap_effects.h"
#include "engine/objects/group.h"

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

void ZtControl::StoreMargin(int16_t& x_margin, int16_t value)
{
    x_margin = value;
}
void ZtControl::SetLeftMargin(int16_t value)
{
    StoreMargin(m_left_margin, value);
}
void ZtControl::SetRightMargin(int16_t value)
{
    StoreMargin(m_right_margin, value);
}
void ZtControl::SetTopMargin(int16_t value)
{
    StoreMargin(m_top_margin, value);
}
void ZtControl::SetBottomMargin(int16_t value)
{
    StoreMargin(m_bottom_margin, value);
}

void ZtControl::SetMargins(const ZtMargins& margins)
{
    if (margins.form == 0) {
        m_left_margin = m_right_margin = m_top_margin = m_bottom_margin = margins.left;
        return;
    }
    m_left_margin = margins.left;
    m_top_margin = margins.top;
    m_right_margin = margins.right;
    m_bottom_margin = margins.bottom;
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
bool ZtControl::Delete()
{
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
void ZtControl::ResizeToMouse(int32_t, int32_t) {}
bool ZtControl::HitResizeHandle(int32_t, int32_t)
{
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
void ZtControl::AttachToParent(uint32_t, bool) {}
void ZtControl::SendNewMessage() {}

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
    default:
        return nullptr;
    }
}
