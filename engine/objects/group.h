// A group: a control that owns a ring of child controls (nested groups included). It can scroll
// its children, keep margins around them, act as a radio family and one stop of keyboard
// traversal, and be shared between cards as a background.
#pragma once

#include <cstdint>

#include "engine/objects/control.h"

class ZtScrollbar;

// Flag bits of a group.
enum : uint32_t
{
    kZtGroupFlagRadioBehavior = 0x4000,
    kZtGroupFlagTabGroupBehavior = 0x8000,
    kZtGroupFlagCantDelete = 0x10000,
    kZtGroupFlagShowName = 0x40000,
    kZtGroupFlagOwnMargins = 0x80000,
    kZtGroupFlagHasLabel = 0x200000,
    kZtGroupFlagHScrollbar = 0x400000,
    kZtGroupFlagVScrollbar = 0x800000,
    kZtGroupFlagGroupOnly = 0x1000000,
    kZtGroupFlagBoundingRect = 0x2000000,
    kZtGroupFlagUnboundedHScroll = 0x10000000,
    kZtGroupFlagUnboundedVScroll = 0x20000000,
    kZtGroupFlagShared = 0x40000000,
};

class ZtGroup : public ZtControl
{
public:
    ZtGroup();
    // A copy of the group with copies of its children.
    ZtGroup(const ZtGroup& source);
    ~ZtGroup() override;

    uint32_t GetType() const override { return 47; }
    const char* GetTypeName() const override { return "group"; }

    // The group's record with its members nested inside it (tag 5 already read by the caller when
    // loading). A foreign tag after the members is left unread for the caller.
    uint32_t Save(ZtSystemFileHandle* handle, bool without_id, bool subclass_extended,
                  uint32_t version) override;
    uint32_t Load(ZtSystemFileHandle* handle, uint32_t version) override;

    // The children ring, bottom first (the group owns them), or null when empty.
    ZtControl* GetControls() const { return m_controls; }
    // Takes the control over as the top-most child.
    void AppendControl(ZtControl* control);

    bool IsBackground() const { return (GetFlags() & kZtGroupFlagGroupOnly) == 0; }
    bool IsShared() const { return (GetFlags() & kZtGroupFlagShared) != 0; }

protected:
    ZtControl* m_controls = nullptr;
    ZtControl* m_focused_child = nullptr;
    ZtControl* m_previously_focused_child = nullptr;
    ZtControl* m_release_child = nullptr;
    ZtControl* m_mouse_child = nullptr;
    ZtScrollbar* m_vscrollbar = nullptr;
    ZtScrollbar* m_hscrollbar = nullptr;
    int32_t m_hscroll = 0;
    int32_t m_vscroll = 0;
    uint16_t m_scrollbar_width = 0;
    ZtStringRef m_label = nullptr;
    ZtRectangle m_content_rect = {0, 0, 0, 0};
    int16_t m_position_cache = -1;
    uint8_t m_pressed = 0;
    uint8_t m_group_bits = 0;
};
