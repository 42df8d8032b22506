// The scrollbar: a control that shows a value inside a range as a scrollbar (arrows, track and
// thumb), a scale (a slider with an optional value label) or a progress bar. Scripts use it as a
// control of its own; fields and groups embed two of them and move them through SetScrollValues and
// SetThumbPosition, and are told after every move of the thumb (ReadScrollbars) and when the
// scrollbar goes away (DetachScrollbar).
#pragma once

#include <cstdint>

#include "engine/objects/control.h"

// Bits of the scrollbar's flags word, beside the object's own.
enum : uint32_t
{
    kZtScrollbarFlagOrientationMask = 0x7,
    kZtScrollbarFlagHorizontal = 0x1,
    kZtScrollbarFlagShowBorder = 0x20,
    kZtScrollbarFlagOpaque = 0x40,
    kZtScrollbarFlagThreeD = 0x100,
    kZtScrollbarFlagValuesPresent = 0x4000,
    kZtScrollbarFlagScale = 0x8000,
    kZtScrollbarFlagCustomRange = 0x10000,
    kZtScrollbarFlagShowValue = 0x20000,
    kZtScrollbarFlagProgress = 0x40000,
};

// Bits of the scrollbar's state word, beside the control's own.
enum : uint32_t
{
    kZtScrollbarStateDragging = 0x2000,
};

// The "style" property's codes.
enum : int32_t
{
    kZtScrollbarStyleScrollbar = 0,
    kZtScrollbarStyleScale = 1,
    kZtScrollbarStyleProgress = 2,
};

// What a press on the scrollbar is doing (one scrollbar is pressed at a time).
enum ZtScrollbarPressMode : uint8_t
{
    kZtScrollbarPressNone = 0,
    kZtScrollbarPressBeginning = 1,
    kZtScrollbarPressEnd = 2,
    kZtScrollbarPressLineDec = 3,
    kZtScrollbarPressLineInc = 4,
    kZtScrollbarPressPageDec = 5,
    kZtScrollbarPressPageInc = 6,
};
extern uint8_t g_scrollbarPressMode;
// The value at the start of a thumb drag.
extern double g_scrollbarDragStart;

// The values record a native theme is given: start, position, end, thumb size, page and line steps.
struct ZtScrollbarThemeValues
{
    double start;
    double position;
    double end;
    double thumb_size;
    double page_increment;
    double line_increment;
};
extern ZtScrollbarThemeValues g_scrollbarThemeValues;

// Theme widget kinds the scrollbar draws as.
enum : uint32_t
{
    kZtThemeWidgetSpinArrows = 19,
    kZtThemeWidgetScrollbar = 24,
    kZtThemeWidgetProgress = 44,
    kZtThemeWidgetSlider = 49,
};

struct ZtWidgetInfo;

class ZtScrollbar : public ZtControl
{
public:
    // 20 by 20, range 0..65535, thumb 8192, line 512, page 8192, traversal on.
    ZtScrollbar();
    // All values, texts and the number format; the hot part and the embedded bit are not copied.
    ZtScrollbar(const ZtScrollbar& source);
    // Tells the linked control that the scrollbar goes away.
    ~ZtScrollbar() override;

    uint32_t GetType() const override { return 51; }
    const char* GetTypeName() const override { return "scrollbar"; }
    const ZtPropertyTable* GetPropertyTable() const override;

    // ---- The record (tag 15, scrollbar_record.cpp).
    uint32_t Save(ZtSystemFileHandle* handle, bool without_id, bool subclass_extended,
                  uint32_t version) override;
    uint32_t Load(ZtSystemFileHandle* handle, uint32_t version) override;
    uint32_t SaveExtendedProps(ZtObjectOutputStream& stream, bool without_id, uint32_t version) override;
    uint32_t LoadExtendedProps(ZtObjectInputStream& stream, uint32_t version, uint32_t remaining) override;

    // ---- Life cycle.
    // The first open of a plain scrollbar gives it border width 2 and makes a side of 16 into 20.
    void Open() override;
    ZtControl* Clone(bool new_ids, ZtObject* owner, uint32_t part_id) override;

    // ---- Input (scrollbar_events.cpp).
    bool KeyDown(ZtStringRef text, uint32_t key) override;
    bool MouseMove(int32_t x, int32_t y) override;
    void MouseLeave() override;
    bool MouseDown(uint16_t button) override;
    bool MouseUp(uint16_t button, bool released_outside) override;
    bool MouseDoubleDown(uint16_t button) override;
    bool MouseDoubleUp(uint16_t button) override;
    // Auto-repeat of a held arrow or page area ("internal", then "internal2").
    void Timer(ZtNameRef name, ZtParameter* parameters) override;

    // Stores the rectangle and recomputes the bar extent.
    void SetRect(ZtRectangle rectangle) override;

    // ---- Values.
    // The owner's range: start 0, `end`, the position, thumb and page `thumb`, line `line`; no
    // message and no redraw.
    void SetScrollValues(double position, double thumb, double line, double end);
    double GetThumbPosition() const { return m_thumb_position; }
    // Sets and redraws when it changed; no message, no clamping.
    void SetThumbPosition(double value);
    // An embedded scrollbar redraws through its owner, sends no key messages of its own and acts as
    // under the browse tool.
    void SetEmbedded(bool on);
    bool IsEmbedded() const { return m_embedded; }
    void SetLinkedControl(ZtControl* control) { m_linked_control = control; }
    ZtControl* GetLinkedControl() const { return m_linked_control; }
    // Changes the border width keeping the inner bar's size: the short side grows by twice the change.
    void SetBorderWidthKeepingSize(uint8_t width);
    // Clamps the value into the range, redraws, sends `message` (and "scrollbarDrag" after it when it
    // was not handled), and has the linked control read its scrollbars again.
    void MoveThumb(double value, ZtNameRef message);
    // Disabled, or (outside "Motif") a plain scrollbar whose thumb covers the whole range.
    bool IsInactive() const;
    // The control's own redraw, or through the owner when embedded.
    void Redraw();
    void RedrawPart(uint32_t part);
    // Range 0..65535, no custom range, empty texts.
    void ResetRange();
    void ComputeBarExtent();
    // The control rectangle less the room of a value label.
    ZtRectangle GetBarRect() const;
    // Horizontal exactly when wider than high (the orientation bits follow at every draw).
    bool IsHorizontal() const { return GetRect().width > GetRect().height; }
    bool IsScale() const { return (GetFlags() & kZtScrollbarFlagScale) != 0; }
    bool IsProgress() const { return (GetFlags() & kZtScrollbarFlagProgress) != 0; }
    bool IsPlain() const { return (GetFlags() & (kZtScrollbarFlagScale | kZtScrollbarFlagProgress)) == 0; }

    double GetThumbSize() const { return m_thumb_size; }
    double GetLineIncrement() const { return m_line_increment; }
    double GetPageIncrement() const { return m_page_increment; }
    double GetStartValue() const { return m_start_value; }
    double GetEndValue() const { return m_end_value; }
    uint16_t GetBarExtent() const { return m_bar_extent; }
    uint8_t GetHotPart() const { return m_hot_part; }
    // The position formatted with the number format, as a new string.
    bool FormatPosition(double value, ZtStringRef& r_text) const;

    // ---- Drawing (scrollbar_draw.cpp).
    void Draw(ZtDrawingContext* context, ZtRectangle dirty, bool isolated, bool sprite) override;
    int32_t GetThemeClass() const override;
    void GetThemeInfo(ZtThemeDrawInfo& r_info) override;
    // The theme part GetThemeInfo describes (6 the thumb, 2 to 5 arrows and page areas, else hot).
    int32_t GetThemePart() const override;
    uint32_t GetThemeWidget() const;
    // The thumb rectangle for a position; width or height 0 when there is no thumb.
    ZtRectangle GetThumbRect(double position) const;
    void DrawValue(ZtDrawingContext* context, ZtRectangle thumb);
    void DrawScale(ZtDrawingContext* context, ZtRectangle bar, ZtRectangle thumb);
    void DrawScaleClassic(ZtDrawingContext* context, ZtRectangle bar, ZtRectangle thumb);
    void DrawTicks(ZtDrawingContext* context, ZtRectangle thumb);
    void DrawThumbClassic(ZtDrawingContext* context, ZtRectangle thumb);
    void DrawProgress(ZtDrawingContext* context, ZtRectangle fill, int32_t end);
    void DrawProgressClassic(ZtDrawingContext* context, ZtRectangle fill, int32_t end);

    // ---- The property table's accessors (properties/scrollbar_properties.cpp).
    void GetStyle(ZtExecContext& context, int32_t& r_style);
    void SetStyle(ZtExecContext& context, int32_t style);
    void GetThumbSizeProperty(ZtExecContext& context, double& r_size);
    void SetThumbSizeProperty(ZtExecContext& context, double size);
    void GetThumbPositionProperty(ZtExecContext& context, double& r_position);
    void SetThumbPositionProperty(ZtExecContext& context, double position);
    void GetLineIncrementProperty(ZtExecContext& context, double& r_increment);
    void SetLineIncrementProperty(ZtExecContext& context, double increment);
    void GetPageIncrementProperty(ZtExecContext& context, double& r_increment);
    void SetPageIncrementProperty(ZtExecContext& context, double increment);
    void GetOrientation(ZtExecContext& context, int32_t& r_orientation);
    void GetNumberFormat(ZtExecContext& context, ZtStringRef& r_format);
    void SetNumberFormat(ZtExecContext& context, ZtStringRef format);
    void GetStartValueProperty(ZtExecContext& context, ZtStringRef& r_value);
    void SetStartValueProperty(ZtExecContext& context, ZtStringRef value);
    void GetEndValueProperty(ZtExecContext& context, ZtStringRef& r_value);
    void SetEndValueProperty(ZtExecContext& context, ZtStringRef value);
    void GetShowValue(ZtExecContext& context, bool& r_on);
    void SetShowValue(ZtExecContext& context, bool on);

    // ---- What a record carries, for the readers and the tests.
    ZtStringRef GetStartText() const { return m_start_text != nullptr ? m_start_text : kZtEmptyString; }
    ZtStringRef GetEndText() const { return m_end_text != nullptr ? m_end_text : kZtEmptyString; }
    void GetFormat(uint16_t& r_width, uint16_t& r_maximum, uint16_t& r_minimum) const
    {
        r_width = m_format_width, r_maximum = m_format_max_decimals, r_minimum = m_format_min_decimals;
    }

private:
    // Every setter's end: values present, and an open scrollbar recomputes its extent and redraws.
    void ValuesChanged();
    // Sets the start or end from a text (empty resets the range); false with error 354.
    bool SetRangeEnd(ZtExecContext& context, ZtStringRef text, bool end);
    // The magnitude, negative when the range does not ascend.
    double Directed(double magnitude) const;
    // The tool in effect: the browse tool for an embedded scrollbar.
    uint32_t ToolInEffect() const;
    // The press mode a press at the pointer chooses.
    uint8_t PressModeAt(int32_t x, int32_t y, bool shift) const;
    // One repeat step of the press mode; a page step that reached the pointer ends the mode.
    void RepeatStep();
    void EndDrag();
    // Drag with button 2: the thumb centred under the pointer.
    void JumpToPointer();
    void DragTo(int32_t x, int32_t y);
    void FillThemeValues() const;
    // The state bits of the theme record.
    uint32_t ThemeState() const;
    // The native theme's record for the scrollbar at `position`: false when no theme in use
    // draws the scrollbar's widget kind.
    bool NativeWidget(double position, ZtWidgetInfo& r_widget) const;
    void DrawTrackAndArrows(ZtDrawingContext* context, ZtRectangle inner, bool classic);
    void DrawBorder(ZtDrawingContext* context, bool classic);

    double m_thumb_position = 0;
    double m_thumb_size = 8192;
    double m_line_increment = 512;
    double m_page_increment = 8192;
    uint16_t m_bar_extent = 0;
    uint16_t m_format_width = 0;
    uint16_t m_format_max_decimals = 0;
    uint16_t m_format_min_decimals = 0;
    ZtStringRef m_start_text = nullptr;
    ZtStringRef m_end_text = nullptr;
    double m_start_value = 0;
    double m_end_value = 65535;
    uint8_t m_hot_part = 0;
    bool m_embedded = false;
    ZtControl* m_linked_control = nullptr;
    // The pointer position when a thumb drag began.
    int16_t m_press_x = 0;
    int16_t m_press_y = 0;
};

// The engine's template scrollbar that embedded scrollbars are copied from; null until the engine
// makes its templates (a new scrollbar stands in then).
extern ZtScrollbar* g_templateScrollbar;

// A scrollbar for a field or group: a copy of the template owned by `owner`, out of traversal, with
// the owner's threeD and disabled flags, embedded and acting as under the browse tool. Null when
// memory runs out.
ZtScrollbar* ZtScrollbarMakeEmbedded(ZtControl* owner);
// Makes a read scrollbar one of `owner`'s own: owned by it, the owner's disabled flag, embedded.
void ZtScrollbarAdopt(ZtScrollbar* scrollbar, ZtControl* owner);
