// The widget control (type 58, "widget"): an ordinary control of the card that hosts one instance
// of a widget module. It forwards drawing to the module's "OnPaint", input to the widget event
// manager, life-cycle changes to the widget glue, and every property the object model does not own
// to the module's properties; it keeps the module's saved state in its record ("OnSave"/"OnLoad").
#pragma once

#include <cstdint>

#include "engine/objects/control.h"
#include "foundation/include/zt_foundation.h"

enum : uint32_t
{
    kZtChunkTypeWidgetControl = 58,
    kZtPropertyKind = 729,
    // Stack files before this version cannot hold widgets.
    kZtWidgetFileVersion = 8000,
};

class ZtWidget : public ZtControl
{
public:
    ZtWidget() = default;
    // The control's copy: kind, kept rep and root widget start empty.
    ZtWidget(const ZtWidget& source) : ZtControl(source) {}
    ZtWidget& operator=(const ZtWidget&) = delete;
    ~ZtWidget() override;

    uint32_t GetType() const override { return kZtChunkTypeWidgetControl; }
    const char* GetTypeName() const override { return "widget"; }
    const ZtPropertyTable* GetPropertyTable() const override;
    bool VisitSelf(ZtObjectVisitor* visitor) override;

    // ---- The record (tag 28), written for stack files of 8000 and later only.
    uint32_t Save(ZtSystemFileHandle* handle, bool without_id, bool subclass_extended,
                  uint32_t version) override;
    uint32_t Load(ZtSystemFileHandle* handle, uint32_t version) override;
    uint32_t SaveExtendedProps(ZtObjectOutputStream& stream, bool without_id, uint32_t version) override;
    uint32_t LoadExtendedProps(ZtObjectInputStream& stream, uint32_t version, uint32_t remaining) override;

    // The first open runs the widget's open sequence, the last close its close sequence.
    void Open() override;
    void Close() override;
    void KeyboardFocus() override;
    void KeyboardUnfocus() override;
    bool KeyDown(ZtStringRef text, uint32_t key) override;
    bool KeyUp(ZtStringRef text, uint32_t key) override;
    bool MouseMove(int32_t x, int32_t y) override;
    void MouseLeave() override;
    void BeginDrag() override;
    bool MouseDown(uint16_t button) override;
    bool MouseUp(uint16_t button, bool released_outside) override;
    bool MouseDoubleDown(uint16_t button) override;
    bool MouseDoubleUp(uint16_t button) override;
    void Timer(ZtNameRef name, ZtParameter* parameters) override;
    // Refused while a handler of the widget runs; releases the root widget when done.
    bool Delete() override;
    void OnParentPropertyChanged() override;
    void OnToolChanged(uint32_t tool) override;
    void OnGeometryChanged(ZtRectangle rectangle) override;
    void SetVisible(ZtExecContext& context, uint32_t part_id, bool visible) override;
    void SetDisabled(ZtExecContext& context, uint32_t part_id, bool disabled) override;
    bool GetProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, ZtNameRef index,
                     bool effective, ZtExecValue& r_value) override;
    bool SetProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, ZtNameRef index,
                     bool effective, const ZtExecValue& value) override;
    bool GetCustomProperty(ZtExecContext& context, ZtNameRef set_name, ZtNameRef key,
                           ZtValueRef further_index, ZtExecValue& r_value) override;
    bool SetCustomProperty(ZtExecContext& context, ZtNameRef set_name, ZtNameRef key,
                           ZtValueRef further_index, const ZtExecValue& value) override;
    void Draw(ZtDrawingContext* context, ZtRectangle dirty, bool isolated, bool sprite) override;
    ZtControl* Clone(bool new_ids, ZtObject* owner, uint32_t part_id) override;
    bool IntersectsRect(ZtRectangle rect) override;
    ZtControl* HitTest(int32_t x, int32_t y) override;

    // Creates the instance and the root widget for the module `kind` and restores `rep` (null for
    // none) with "OnLoad". On failure the control has no instance, keeps `rep` and the error stays
    // pending.
    bool Bind(ZtNameRef kind, ZtValueRef rep);
    // The kind (a new reference) and the state as a script value (a new reference; on failure the
    // module error is reported into the context and false returned).
    ZtNameRef GetKind() const;
    using ZtObject::GetState;
    bool GetState(ZtExecContext& context, ZtValueRef& r_state);
    // The root widget value (borrowed), null without an instance.
    ZtValueRef GetWidget() const { return m_root_widget; }
    bool HasInstance() const { return m_root_widget != nullptr; }
    // Under the browse or the help tool.
    bool IsInRunMode() const;
    // The control becomes (or stops being) the engine's mouse control.
    void SetMouseOver(bool over);
    // Reports the pending module error of a widget handler no script waits for: "errorDialog".
    void ReportError();
    // The rep to save: what "OnSave" gives, else the kept rep; a new reference or null.
    ZtValueRef CopyRep();

    // Handlers of the widget running now; the control cannot be deleted meanwhile.
    void RaiseInUse() { m_in_use += 1; }
    void LowerInUse() { m_in_use -= 1; }
    uint32_t GetInUse() const { return m_in_use; }

    // The property accessor of "kind".
    void GetKindProperty(ZtExecContext& context, ZtNameRef& r_kind);

    // The tool in effect for the control in its stack.
    uint32_t Tool() const;

private:
    void ReleaseRoot();
    // Paints the widget through an offscreen raster of the dirty rectangle's size (printers).
    void DrawThroughRaster(ZtDrawingContext* context, ZtRectangle dirty);

    ZtNameRef m_kind = nullptr;
    ZtValueRef m_kept_rep = nullptr;
    ZtValueRef m_root_widget = nullptr;
    uint32_t m_in_use = 0;
};

// The keyword name of a property id the widget routes to its module: the first factor keyword of
// kind 22 with the id, "url" for 658, else the empty name. Borrowed.
ZtNameRef ZtWidgetLookupPropertyName(uint32_t property);
