// The widget event manager turns the pointer and key events that widget controls receive into
// widget events ("OnMouseDown", "OnClick" ...) for the widget under the pointer inside the control's
// tree. It tracks the widget the pointer is over, the widget that captured the pointer since a press,
// the pressed buttons, click counting and the target a widget sees while an event bubbles up from one
// of its children. One exists for the life of the engine (g_widgetEventManager).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/graphics/layer/context.h"
#include "foundation/include/zt_foundation.h"

class ZtControl;
class ZtWidget;
class ZtParameter;

class ZtWidgetEventManager
{
public:
    ZtWidgetEventManager(uint32_t double_click_interval, uint32_t double_click_distance);
    ~ZtWidgetEventManager();
    ZtWidgetEventManager(const ZtWidgetEventManager&) = delete;
    ZtWidgetEventManager& operator=(const ZtWidgetEventManager&) = delete;

    // ---- Called by the widget control. Coordinates are the card's.
    bool MouseMove(ZtWidget* control, int32_t x, int32_t y);
    // The pointer left the widget control (also when a drag and drop starts from it).
    void MouseLeave(ZtControl* control);
    bool MouseDown(ZtWidget* control, uint16_t button);
    bool MouseUp(ZtWidget* control, uint16_t button, bool released_outside);
    bool MouseDoubleDown(ZtWidget* control, uint16_t button);
    bool MouseDoubleUp(ZtWidget* control, uint16_t button);
    // Wheel keys become "OnMouseScroll"; always false, so the control's own key handling runs too.
    bool KeyDown(ZtWidget* control, ZtStringRef text, uint32_t key);
    bool KeyUp(ZtWidget*, ZtStringRef, uint32_t) { return false; }
    void KeyboardFocus(ZtWidget*) {}
    void KeyboardUnfocus(ZtWidget*) {}
    // The control when a widget is under the point, else null.
    ZtControl* HitTest(ZtWidget* control, int32_t x, int32_t y);
    void Timer(ZtWidget* control, ZtNameRef message, ZtParameter* parameters);
    void Paint(ZtWidget* control, ZtGContextRef context);
    void OnOpen(ZtWidget* control);
    void OnClose(ZtWidget* control);
    void OnToolChanged(ZtWidget* control, uint32_t tool);
    void OnLayerChanged(ZtWidget* control);
    void OnVisibilityChanged(ZtWidget* control, bool visible);
    void OnGeometryChanged(ZtWidget* control);
    void OnParentPropertyChanged(ZtWidget* control);

    // ---- Called by the widget glue.
    void OnWidgetPlaced(ZtValueRef child);
    void OnWidgetUnplaced(ZtValueRef child);

    // ---- Called by the widget bindings.
    ZtGPoint GetMousePosition() const { return {m_mouse_x, m_mouse_y}; }
    ZtGPoint GetClickPosition() const { return {m_click_x, m_click_y}; }
    static ZtGPoint GetCurrentMousePosition();
    static ZtGPoint GetCurrentClickPosition();
    uint32_t GetClickButton() const { return m_click_button; }
    uint32_t GetClickCount() const { return m_click_count; }
    // The target during event delivery (borrowed), or null.
    ZtValueRef GetTarget() const { return m_target; }
    // Answers the previous target.
    ZtValueRef SetTarget(ZtValueRef target);

    ZtValueRef GetMouseFocus() const { return m_mouse_focus; }
    ZtValueRef GetMouseGrab() const { return m_mouse_grab; }
    uint32_t GetButtonMask() const { return m_button_mask; }

private:
    using Sender = bool (*)(ZtValueRef widget, void* context, bool& r_passed);
    // Delivers from the widget up its owners: only while each passes, or to all with `all_owners`.
    bool Bubble(bool all_owners, ZtValueRef widget, Sender sender, void* context);
    using PointerSender = bool (*)(ZtValueRef widget, bool& r_passed);
    bool BubbleEvent(bool all_owners, ZtValueRef widget, PointerSender sender);
    void EnterWidget(ZtValueRef widget);
    void LeaveWidget(ZtValueRef widget);
    bool PressButton(ZtValueRef widget, uint16_t button);
    bool ReleaseButton(ZtValueRef widget, uint16_t button);
    void CancelPress(ZtValueRef widget);
    void SetFocus(ZtValueRef widget);
    void SetGrab(ZtValueRef widget);
    // Whether the widget's tree belongs to the control.
    static bool BelongsTo(ZtValueRef widget, ZtControl* control);
    // Whether `widget` is `ancestor` or lies inside its subtree.
    static bool IsInSubtree(ZtValueRef widget, ZtValueRef ancestor);

    float m_mouse_x;
    float m_mouse_y;
    float m_click_x;
    float m_click_y;
    uint32_t m_click_time = 0;
    uint32_t m_click_count = 0;
    uint32_t m_click_button = 0;
    uint32_t m_button_mask = 0;
    ZtValueRef m_mouse_focus = nullptr;
    ZtValueRef m_mouse_grab = nullptr;
    ZtValueRef m_target = nullptr;
    uint32_t m_double_click_time;
    float m_double_click_distance;
    uint8_t m_flags = 0;
    // Kept for touch input, which no platform of this engine delivers to widgets.
    struct TouchSlot
    {
        uint32_t id;
        uint32_t in_use;
        float x, y;
    };
    std::vector<TouchSlot> m_touch_slots;
};
