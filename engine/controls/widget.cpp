// The widget control: its record, the forwarding of input and life-cycle changes to the widget layer,
// property routing between the object model and the module, drawing and cloning.

#include "engine/controls/widget.h"

#include <algorithm>
#include <new>

#include "engine/core/engine_names.h"
#include "engine/core/geometry.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/graphics/layer/raster.h"
#include "engine/graphics/render/drawing_context.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/objects/properties/control_property_table.h"
#include "engine/objects/properties/property_table.h"
#include "engine/objects/stack.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"
#include "modules/widget/native_layer.h"
#include "engine/exec/extensions.h"
#include "modules/engine_bindings/engine_bindings.h"
#include "modules/widget/widget.h"
#include "modules/widget_event_manager.h"
#include "modules/widget_services.h"

namespace {

// Hosts a module's widget instance inside a control. Bind creates the instance from a kind name
// and a saved rep, and ReleaseRoot lets it go. While an instance exists, opening, input, geometry
// changes and painting are passed on to g_widgetEventManager, and properties the object model does
// not answer are looked up on the instance. Without one the control still behaves as an object and
// keeps the rep that could not be loaded, so that saving or cloning can pass it on. Load and Clone
// both end in Bind, and Save and Clone both take the rep from CopyRep.
#define ZT_GET(C, T, member) ZtPropertyAccessorOf(&ZtPropertyGetAdapter<C, T, &C::member>)
// The row has no setter: the kind is read-only as a property and changes through Bind.
const ZtPropertyTableRow kWidgetRows[] = {
    {kZtPropertyKind, false, kZtPropertyTypeName, nullptr, ZT_GET(ZtWidget, ZtNameRef, GetKindProperty),
     nullptr, false, false, 0},
};
#undef ZT_GET

// The count must match the rows of kWidgetRows; the control's table is linked in as the parent.
const ZtPropertyTable kWidgetPropertyTable = {&kZtControlPropertyTable, 1, kWidgetRows};

// The property ids the object model answers for a widget; every other id goes to the module.
bool IsObjectProperty(uint32_t id, bool getting)
{
    struct Range
    {
        uint32_t first, last;
    };
    // Both ends of a range are included. Id 225 falls in the gap between the first two ranges, so
    // it goes to the module.
    static const Range kRanges[] = {
        {215, 224}, {226, 260}, {262, 263}, {267, 272}, {274, 274}, {276, 276}, {287, 287}, {290, 290},
        {296, 296}, {298, 298}, {314, 314}, {317, 317}, {355, 358}, {361, 365}, {454, 454}, {456, 456},
        {515, 515}, {616, 616}, {620, 620}, {647, 648}, {657, 657}, {729, 729}, {736, 736},
    };
    for (const Range& range : kRanges)
        if (id >= range.first && id <= range.last) return true;
    // These two ids are answered by the object model only when read; setting them goes to the
    // module.
    return getting && (id == 610 || id == 649);
}

// For failures the widget tolerates: the error is taken off and released, so that later code does
// not find it still pending.
void DropPendingError()
{
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
}

} // namespace

// Turns a numeric property id into the name a module knows it by. The first matching row decides,
// so where several keywords share an id their order in the table matters. Id 658 falls back to
// "url" when no row has it, and an id without any match gives the empty name.
ZtNameRef ZtWidgetLookupPropertyName(uint32_t property)
{
    const ZtKeywordEntry* rows = nullptr;
    uint16_t count = 0;
    ZtKeywordGetTable(kZtKeywordTableFactors, rows, count);
    for (uint16_t i = 0; i < count; i++)
        if (rows[i].type == kZtKeywordTypeProperty && rows[i].id == property) return ZtNAME(rows[i].name);
    if (property == 658) return ZtNAME("url");
    return kZtEmptyName;
}

// ---- Life.

ZtWidget::~ZtWidget()
{
    ReleaseRoot();
    ZtValueRelease(m_kind);
    ZtValueRelease(m_kept_rep);
}

// Lets go of the instance. The member is cleared before the release, so code reached during the
// release finds a control without an instance.
void ZtWidget::ReleaseRoot()
{
    ZtValueRef root = m_root_widget;
    m_root_widget = nullptr;
    if (root == nullptr) return;
    // The widget value may outlive the control (a module keeps it): it must not reach back.
    ZtWidgetData* data = ZtWidgetGetData(root);
    // A count above 1 means someone else still holds the value. At 1 the release below drops the
    // last reference, so the host is left as it is.
    if (data != nullptr && ZtValueGetRetainCount(root) > 1) data->host = nullptr;
    ZtValueRelease(root);
}

const ZtPropertyTable* ZtWidget::GetPropertyTable() const
{
    return &kWidgetPropertyTable;
}

bool ZtWidget::VisitSelf(ZtObjectVisitor* visitor)
{
    return visitor->OnWidget(this);
}

void ZtWidget::GetKindProperty(ZtExecContext&, ZtNameRef& r_kind)
{
    r_kind = GetKind();
}

// The name comes back retained, so the caller has to release it; a widget without a kind gives the
// empty name.
ZtNameRef ZtWidget::GetKind() const
{
    return ZtRetain(m_kind != nullptr ? m_kind : kZtEmptyName);
}

// Replaces the instance with a new one of `kind`, restored from `rep` when there is one. On
// success the kept rep is dropped, because the instance now supplies the state. On failure the
// control has the new kind but no instance, and the rep is kept for CopyRep. The caller keeps its
// own references and deals with the pending error.
bool ZtWidget::Bind(ZtNameRef kind, ZtValueRef rep)
{
    ReleaseRoot();
    ZtNameRef old_kind = m_kind;
    // The new kind is retained before the old one is released, so passing the control's own m_kind
    // does not free it midway.
    m_kind = ZtRetain(kind);
    ZtValueRelease(old_kind);
    // Save writes kZtNull for a widget without a rep; treated as none here, it skips the load
    // handler.
    if (rep == kZtNull) rep = nullptr;

    ZtValueRef root = nullptr;
    bool ok = ZtWidgetCreateRoot(this, kind, root);
    if (ok) {
        // The root is stored before the rep is loaded, so that the ReleaseRoot below also frees an
        // instance whose load failed.
        m_root_widget = root;
        if (rep != nullptr) ok = ZtWidgetOnLoad(root, rep);
    }
    if (ok) {
        ZtValueRelease(m_kept_rep);
        m_kept_rep = nullptr;
        // Open notifies only when an instance exists, so a control that was opened without one has
        // to announce it here.
        if (GetOpenCount() != 0 && g_widgetEventManager != nullptr) g_widgetEventManager->OnOpen(this);
        return true;
    }
    ReleaseRoot();
    // A failed bind without a rep leaves an earlier kept rep untouched, and a rep that is already
    // the kept one needs no second reference.
    if (rep != nullptr && rep != m_kept_rep) {
        ZtValueRef old = m_kept_rep;
        m_kept_rep = ZtValueRetain(rep);
        ZtValueRelease(old);
    }
    return false;
}

// Returns a retained rep for the caller to release, or null when there is none. A live instance is
// asked for its current state first; m_kept_rep answers for a control whose module could not be
// loaded.
ZtValueRef ZtWidget::CopyRep()
{
    if (m_root_widget != nullptr) {
        ZtValueRef rep = nullptr;
        if (ZtWidgetOnSave(m_root_widget, rep) && rep != nullptr) return rep;
        DropPendingError();
    }
    return m_kept_rep != nullptr ? ZtValueRetain(m_kept_rep) : nullptr;
}

// The script's view of the rep. Unlike CopyRep, it throws a failed save into the context instead
// of dropping the error, and gives kZtNull rather than null when there is no state.
bool ZtWidget::GetState(ZtExecContext& context, ZtValueRef& r_state)
{
    r_state = nullptr;
    ZtValueRef rep = nullptr;
    if (m_root_widget != nullptr) {
        if (!ZtWidgetOnSave(m_root_widget, rep)) return ZtExtensionThrowPendingError(context);
    } else if (m_kept_rep != nullptr) {
        rep = ZtValueRetain(m_kept_rep);
    }
    if (rep == nullptr) rep = ZtValueRetain(kZtNull);
    // The conversion replaces `rep` in place, so it is this variable that is released on failure
    // and handed to the caller on success.
    if (!ZtExtensionConvertToScriptValue(context, rep)) {
        ZtValueRelease(rep);
        return ZtExtensionThrowPendingError(context);
    }
    r_state = rep;
    return true;
}

// The tool of the stack the widget is in, or the global tool while it has no stack.
uint32_t ZtWidget::Tool() const
{
    ZtStack* stack = GetStack();
    return stack != nullptr ? stack->GetTool(const_cast<ZtWidget*>(this)) : g_tool;
}

bool ZtWidget::IsInRunMode() const
{
    uint32_t tool = Tool();
    // The help tool counts as running here, whereas the key and mouse handlers below pass input to
    // the module only under the browse tool.
    return tool == kZtToolBrowse || tool == kZtToolHelp;
}

void ZtWidget::SetMouseOver(bool over)
{
    if (over)
        g_mouseControl = this;
    else if (g_mouseControl == this)
        g_mouseControl = nullptr;
}

// Moves the pending error into a fresh context for this widget and posts the error dialog. An
// object already recorded for the dialog is kept, so the first one to report stays the one named.
void ZtWidget::ReportError()
{
    ZtExecContext context(this, nullptr, nullptr);
    ZtExtensionThrowPendingError(context);
    if (g_errorDialogObject == nullptr) g_errorDialogObject = this;
    PostErrorDialog();
}

// ---- The record.

uint32_t ZtWidget::Save(ZtSystemFileHandle* handle, bool without_id, bool subclass_extended, uint32_t version)
{
    // For older formats the widget is left out entirely, tag included, and the save still counts
    // as successful.
    if (version < kZtWidgetFileVersion) return 0;
    // The rep is fetched before the tag is written, so the module's save handler has finished
    // before any byte of the record goes out.
    ZtValueRef rep = CopyRep();
    uint32_t status = ZtIOWriteUInt8(kZtObjectTagWidget, handle);
    // The object part is written by ZtObject, not ZtControl, and Load reads it the same way;
    // changing one side alone would shift every field after it.
    if (status == 0) status = ZtObject::Save(handle, without_id, subclass_extended, version);
    if (status == 0)
        status = ZtIOWriteNameVersioned(m_kind != nullptr ? m_kind : kZtEmptyName, handle, true, 2);
    // A missing rep is written as kZtNull because Load expects a value at this place in every
    // record.
    if (status == 0) status = ZtIOWriteValue(rep != nullptr ? rep : kZtNull, handle);
    if (status == 0) status = SavePropertySets(handle, version);
    ZtValueRelease(rep);
    return status;
}

uint32_t ZtWidget::Load(ZtSystemFileHandle* handle, uint32_t version)
{
    uint32_t status = ZtObject::Load(handle, version);
    if (status != 0) return status;
    ZtNameRef kind = nullptr;
    if ((status = ZtIOReadNameVersioned(kind, handle, true, 2)) != 0) return status;
    ZtValueRef rep = nullptr;
    if ((status = ZtIOReadValue(rep, handle)) != 0) {
        ZtValueRelease(kind);
        return status;
    }
    // A module that is missing or fails leaves the control without an instance, keeping the rep.
    if (!Bind(kind, rep)) DropPendingError();
    // Bind took its own references, so the two read here are released whether or not it succeeded.
    ZtValueRelease(kind);
    ZtValueRelease(rep);
    return LoadPropertySets(handle, version);
}

uint32_t ZtWidget::SaveExtendedProps(ZtObjectOutputStream& stream, bool without_id, uint32_t version)
{
    return SaveBaseExtendedProps(stream, without_id, version);
}

uint32_t ZtWidget::LoadExtendedProps(ZtObjectInputStream& stream, uint32_t version, uint32_t remaining)
{
    return LoadBaseExtendedProps(stream, version, remaining);
}

// ---- Opening and closing.

void ZtWidget::Open()
{
    // Read before ZtControl::Open changes the count: only the first of nested opens is reported to
    // the module.
    bool first = GetOpenCount() == 0;
    ZtControl::Open();
    if (first && m_root_widget != nullptr && g_widgetEventManager != nullptr)
        g_widgetEventManager->OnOpen(this);
}

void ZtWidget::Close()
{
    // A count of 1 means this is the last close. The module is told before the base class closes
    // the control.
    if (GetOpenCount() == 1 && m_root_widget != nullptr && g_widgetEventManager != nullptr)
        g_widgetEventManager->OnClose(this);
    ZtControl::Close();
}

// ---- Input.

void ZtWidget::KeyboardFocus()
{
    ZtControl::KeyboardFocus();
    // The state is checked after the base call, so the module hears of the focus only if the
    // control really has it.
    if ((GetState() & kZtControlStateFocused) != 0 && m_root_widget != nullptr &&
        g_widgetEventManager != nullptr)
        g_widgetEventManager->KeyboardFocus(this);
}

void ZtWidget::KeyboardUnfocus()
{
    // The reverse order of KeyboardFocus: the module is told before the base class handles the
    // loss of focus.
    if (m_root_widget != nullptr && g_widgetEventManager != nullptr)
        g_widgetEventManager->KeyboardUnfocus(this);
    ZtControl::KeyboardUnfocus();
}

bool ZtWidget::KeyDown(ZtStringRef text, uint32_t key)
{
    // A key the module does not handle falls through to the control's own handling.
    if (m_root_widget != nullptr && Tool() == kZtToolBrowse && g_widgetEventManager != nullptr &&
        g_widgetEventManager->KeyDown(this, text, key))
        return true;
    return ZtControl::KeyDown(text, key);
}

bool ZtWidget::KeyUp(ZtStringRef text, uint32_t key)
{
    // Key releases go straight to ZtObject and are not offered to the module.
    return ZtObject::KeyUp(text, key);
}

bool ZtWidget::MouseMove(int32_t x, int32_t y)
{
    uint32_t tool = Tool();
    // A widget that is hidden, unless invisible objects are shown, ignores the move; a disabled
    // one does so only under the browse tool, so it can still be edited.
    if ((!IsVisible(false) && !ShowsInvisibles()) ||
        ((GetFlags() & kZtObjectFlagDisabled) != 0 && tool == kZtToolBrowse))
        return false;
    // While editing or during a drag the move belongs to the control. MouseLeave makes the same
    // choice, so moves and leaves reach the same side.
    if (tool != kZtToolBrowse || (g_dispatcher != nullptr && g_dispatcher->IsDragging()))
        return ZtControl::MouseMove(x, y);
    // The position is recorded even when there is no instance to receive the move.
    RecordMousePosition(x, y);
    if (m_root_widget == nullptr || g_widgetEventManager == nullptr) return false;
    return g_widgetEventManager->MouseMove(this, x, y);
}

void ZtWidget::MouseLeave()
{
    if (Tool() == kZtToolBrowse && (g_dispatcher == nullptr || !g_dispatcher->IsDragging())) {
        if (m_root_widget != nullptr && g_widgetEventManager != nullptr)
            g_widgetEventManager->MouseLeave(this);
        return;
    }
    ZtControl::MouseLeave();
}

void ZtWidget::BeginDrag()
{
    ZtObject::BeginDrag();
}

bool ZtWidget::MouseDown(uint16_t button)
{
    // While a menu is popped the object handles the button, whatever the tool.
    if ((GetState() & kZtObjectStateMenuPopped) != 0) return ZtObject::MouseDown(button);
    switch (Tool()) {
    case kZtToolBrowse:
        if (m_root_widget != nullptr && g_widgetEventManager != nullptr)
            g_widgetEventManager->MouseDown(this, button);
        // The press counts as handled even without an instance, so it is not passed on as
        // unhandled.
        return true;
    case kZtToolPointer:
        // The state bit pairs a press with its release: a second press before the release is
        // refused, and MouseUp refuses a release without a press.
        if ((GetState() & kZtControlStateButtonDown) != 0) return false;
        SetState(kZtControlStateButtonDown, true);
        // Only button 1 works the pointer tool, which selects and moves controls; other buttons
        // just send the message.
        if (button == 1)
            PointerToolMouseDown(button, true);
        else
            MessageWithNumber(g_nameMouseDown, button);
        return true;
    default:
        MessageWithNumber(g_nameMouseDown, button);
        return true;
    }
}

bool ZtWidget::MouseUp(uint16_t button, bool released_outside)
{
    if ((GetState() & kZtObjectStateMenuPopped) != 0) return ZtObject::MouseUp(button, released_outside);
    switch (Tool()) {
    case kZtToolBrowse:
        if (m_root_widget != nullptr && g_widgetEventManager != nullptr)
            g_widgetEventManager->MouseUp(this, button, released_outside);
        return true;
    case kZtToolPointer:
        if ((GetState() & kZtControlStateButtonDown) == 0) return false;
        SetState(kZtControlStateButtonDown, false);
        // Clearing the state applies to every button, but only button 1 has a pointer action to
        // finish.
        if (button == 1) PointerToolMouseUp(button, true, released_outside);
        return true;
    default:
        return true;
    }
}

bool ZtWidget::MouseDoubleDown(uint16_t button)
{
    // Double clicks are forwarded without looking at the tool; false means no instance took the
    // click.
    return m_root_widget != nullptr && g_widgetEventManager != nullptr &&
           g_widgetEventManager->MouseDoubleDown(this, button);
}

bool ZtWidget::MouseDoubleUp(uint16_t button)
{
    return m_root_widget != nullptr && g_widgetEventManager != nullptr &&
           g_widgetEventManager->MouseDoubleUp(this, button);
}

void ZtWidget::Timer(ZtNameRef name, ZtParameter* parameters)
{
    // Timers with this name belong to the widget layer. They end here even without an instance and
    // do not reach the control's own timer handling.
    if (name == g_nameInternal) {
        if (m_root_widget != nullptr && g_widgetEventManager != nullptr)
            g_widgetEventManager->Timer(this, name, parameters);
        return;
    }
    ZtControl::Timer(name, parameters);
}

bool ZtWidget::Delete()
{
    // Deleting the control while one of its handlers runs would pull the instance from under it.
    if (m_in_use != 0) return false;
    // The instance is released only once the base class has agreed, so a refused delete leaves the
    // widget working.
    if (!ZtControl::Delete()) return false;
    ReleaseRoot();
    return true;
}

// ---- Notifications.

void ZtWidget::OnParentPropertyChanged()
{
    if (m_root_widget != nullptr && g_widgetEventManager != nullptr)
        g_widgetEventManager->OnParentPropertyChanged(this);
}

void ZtWidget::OnToolChanged(uint32_t tool)
{
    ZtControl::OnToolChanged(tool);
    if (m_root_widget != nullptr && g_widgetEventManager != nullptr)
        g_widgetEventManager->OnToolChanged(this, tool);
}

void ZtWidget::OnGeometryChanged(ZtRectangle rectangle)
{
    ZtControl::OnGeometryChanged(rectangle);
    if (m_root_widget != nullptr && g_widgetEventManager != nullptr)
        g_widgetEventManager->OnGeometryChanged(this);
}

void ZtWidget::SetVisible(ZtExecContext& context, uint32_t part_id, bool visible)
{
    // Visibility is compared before and after the base call, so setting the value it already has,
    // or a change that did not take effect, sends no notification.
    bool was = IsVisible(false);
    ZtControl::SetVisible(context, part_id, visible);
    bool now = IsVisible(false);
    if (was == now) return;
    // The native layer is told whether or not there is an instance.
    if (GetNativeLayer() != nullptr) GetNativeLayer()->OnVisibilityChanged(now);
    if (m_root_widget != nullptr && g_widgetEventManager != nullptr)
        g_widgetEventManager->OnVisibilityChanged(this, now);
}

void ZtWidget::SetDisabled(ZtExecContext& context, uint32_t part_id, bool disabled)
{
    bool was = (GetFlags() & kZtObjectFlagDisabled) != 0;
    ZtControl::SetDisabled(context, part_id, disabled);
    // A change of the disabled state reaches the module by the same notification as a change in a
    // parent.
    if (was != ((GetFlags() & kZtObjectFlagDisabled) != 0)) OnParentPropertyChanged();
}

// ---- Properties.

bool ZtWidget::GetProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, ZtNameRef index,
                           bool effective, ZtExecValue& r_value)
{
    if (IsObjectProperty(property, true))
        return ZtControl::GetProperty(context, part_id, property, index, effective, r_value);
    // The id becomes a name in the default property set, so the module is asked first and the
    // control's custom properties after it.
    return GetCustomProperty(context, kZtEmptyName, ZtWidgetLookupPropertyName(property), index, r_value);
}

bool ZtWidget::SetProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, ZtNameRef index,
                           bool effective, const ZtExecValue& value)
{
    if (IsObjectProperty(property, false))
        return ZtControl::SetProperty(context, part_id, property, index, effective, value);
    return SetCustomProperty(context, kZtEmptyName, ZtWidgetLookupPropertyName(property), index, value);
}

namespace {

// An index is a key below the property: a name that is not empty, or an element path.
bool HasIndex(ZtValueRef index)
{
    if (index == nullptr) return false;
    return ZtValueGetTypeCode(index) != kZtValueTypeCodeName || !ZtNameIsEmpty(static_cast<ZtNameRef>(index));
}

} // namespace

// Only the default set, with a null or empty name, is looked up on the instance. Named sets, and
// keys the module does not declare, go to the control's stored custom properties. With an index
// the module must have an element handler for the key; without one, the property itself.
bool ZtWidget::GetCustomProperty(ZtExecContext& context, ZtNameRef set_name, ZtNameRef key,
                                 ZtValueRef further_index, ZtExecValue& r_value)
{
    bool served = false;
    bool indexed = HasIndex(further_index);
    if (m_root_widget != nullptr && (set_name == nullptr || ZtNameIsEmpty(set_name))) {
        // The two types are needed only for the query; reading uses just its yes or no.
        ZtTypeInfoRef getter = nullptr, setter = nullptr;
        served = indexed ? ZtWidgetQueryElementHandler(m_root_widget, key, true, getter)
                         : ZtWidgetQueryProperty(m_root_widget, key, getter, setter);
    }
    if (!served) return ZtControl::GetCustomProperty(context, set_name, key, further_index, r_value);

    ZtValueRef value = nullptr;
    bool ok = indexed ? ZtWidgetGetElementProperty(m_root_widget, key, further_index, value)
                      : ZtWidgetGetProperty(m_root_widget, key, value);
    if (ok && value == nullptr) value = ZtValueRetain(kZtNull);
    if (ok) ok = ZtExtensionConvertToScriptValue(context, value);
    if (!ok) {
        ZtValueRelease(value);
        ZtExtensionThrowPendingError(context);
        context.SetStatus(kZtExecStatusError);
        return false;
    }
    // The caller's old value is released only after everything has succeeded, so a failure leaves
    // it intact. The new value's reference passes to r_value.
    ZtExecValueRelease(r_value);
    ZtExecValueSetValueRef(r_value, value);
    return true;
}

// Chooses between module and control as GetCustomProperty does, but the query also yields the type
// the module expects, which the value is converted to before it is set.
bool ZtWidget::SetCustomProperty(ZtExecContext& context, ZtNameRef set_name, ZtNameRef key,
                                 ZtValueRef further_index, const ZtExecValue& value)
{
    bool served = false;
    bool indexed = HasIndex(further_index);
    ZtTypeInfoRef type = nullptr;
    if (m_root_widget != nullptr && (set_name == nullptr || ZtNameIsEmpty(set_name))) {
        ZtTypeInfoRef getter = nullptr;
        served = indexed ? ZtWidgetQueryElementHandler(m_root_widget, key, false, type)
                         : ZtWidgetQueryProperty(m_root_widget, key, getter, type);
    }
    if (!served) return ZtControl::SetCustomProperty(context, set_name, key, further_index, value);

    ZtExecValue copy = ZtExecValueMakeNone();
    ZtValueRef converted = nullptr;
    if (!ZtExecValueCopy(value, copy) || !ZtExecValueToValueRef(context, copy, converted)) {
        // These statuses already record the failure in the context; with any other, the pending
        // error still has to be thrown into it.
        uint32_t status = context.GetStatus();
        if (status == kZtExecStatusError || status == kZtExecStatusNotHandled ||
            status == kZtExecStatusHandlerNotFound)
            return false;
        ZtExtensionThrowPendingError(context);
        context.SetStatus(kZtExecStatusError);
        return false;
    }
    if (converted == nullptr) converted = ZtValueRetain(kZtNull);
    // Without a declared type the value is passed on as it is.
    bool ok = type == nullptr || ZtExtensionConvertToModuleValueOrThrow(context, type, converted);
    if (ok)
        ok = indexed ? ZtWidgetSetElementProperty(m_root_widget, key, further_index, converted)
                     : ZtWidgetSetProperty(m_root_widget, key, converted);
    // The reference is released before the result is checked, which covers both outcomes.
    ZtValueRelease(converted);
    if (!ok) {
        ZtExtensionThrowPendingError(context);
        context.SetStatus(kZtExecStatusError);
        return false;
    }
    return true;
}

// ---- Drawing.

void ZtWidget::Draw(ZtDrawingContext* context, ZtRectangle dirty, bool isolated, bool sprite)
{
    if (context == nullptr) return;
    // An isolated draw is not wrapped in a layer of its own, so it skips both Begin here and End
    // at the bottom; the two tests must agree.
    if (!isolated) {
        if (!sprite) {
            // The blend level is a percentage scaled to 0..255: a level of 50 gives 127.
            context->SetOpacity(uint8_t(GetBlendLevel() * 255 / 100));
            context->SetFunction(ZtInk(GetInk()));
        }
        if (GetBitmapEffects() != nullptr) {
            // The negative inset enlarges the rectangle, making room for effects that reach
            // outside the widget.
            ZtRectangle area = ZtUtilRectInset(GetRect(), -GetEffectiveOutset());
            if (!context->BeginWithEffects(GetBitmapEffects(), area)) return;
            // Inside the effects layer the area to draw is the layer's clip, not the rectangle
            // passed in.
            dirty = context->GetClip();
        } else {
            context->Begin(true);
        }
    }

    // Without an instance a stippled placeholder is drawn in its place; the background and fill
    // style are then reset for whatever is drawn next.
    if (m_root_widget == nullptr || g_widgetEventManager == nullptr) {
        SetForeground(context, kZtColorSlotBack, false, false);
        context->SetBackground(context->GetWhite());
        context->SetFillStyle(kZtFillStyleOpaqueStippled, nullptr, 0, 0);
        context->FillRect(dirty, false);
        context->SetBackground(context->GetBlack());
        context->SetFillStyle(kZtFillStyleSolid, nullptr, 0, 0);
    } else if (context->GetType() == kZtDrawingContextTypePrinter) {
        DrawThroughRaster(context, dirty);
    } else {
        ZtGContextRef gcontext = nullptr;
        if (context->LockGContext(gcontext)) {
            g_widgetEventManager->Paint(this, gcontext);
            // Unlocked only after a successful lock; if the lock fails nothing is painted, but the
            // layer is still ended below.
            context->UnlockGContext(gcontext);
        }
    }

    if (!isolated) context->End();
}

// Paints the widget into an offscreen context the size of the dirty area and draws the result as
// an image, which is how it reaches a printer. The caller must have checked g_widgetEventManager.
// A failure leaves the area undrawn and raises no error.
void ZtWidget::DrawThroughRaster(ZtDrawingContext* context, ZtRectangle dirty)
{
    if (dirty.width == 0 || dirty.height == 0) return;
    ZtGContextRef gcontext = nullptr;
    if (!ZtGContextCreate(dirty.width, dirty.height, true, gcontext)) {
        DropPendingError();
        return;
    }
    // Moves the dirty area's corner to the origin: with dirty at (100, 50), that point lands on
    // pixel (0, 0), and DrawImage puts it back at (100, 50).
    ZtGContextTranslateCTM(gcontext, -float(dirty.x), -float(dirty.y));
    ZtGContextSave(gcontext);
    g_widgetEventManager->Paint(this, gcontext);
    ZtGContextRestore(gcontext);
    ZtGImageRef image = nullptr;
    if (ZtGContextCopyImage(gcontext, image)) {
        ZtImageDescriptor descriptor = {};
        descriptor.image = image;
        context->DrawImage(&descriptor, 0, 0, dirty.width, dirty.height, dirty.x, dirty.y);
        ZtGImageRelease(image);
    } else {
        DropPendingError();
    }
    ZtGContextRelease(gcontext);
}

// ---- Copies, intersection, hit testing.

ZtControl* ZtWidget::Clone(bool new_ids, ZtObject* owner, uint32_t)
{
    auto* copy = new (std::nothrow) ZtWidget(*this);
    if (copy == nullptr) return nullptr;
    if (owner != nullptr) copy->SetOwner(owner);
    if (new_ids) {
        // The new id comes from the stack the copy will live in, falling back to this widget's
        // stack when no owner is given.
        ZtStack* stack = owner != nullptr ? owner->GetStack() : GetStack();
        if (stack != nullptr) copy->StoreId(stack->NewId());
    }
    // The copy gets an instance of its own built from this widget's state. If the module fails,
    // the copy is still returned, and Bind has kept the rep in it.
    ZtValueRef rep = CopyRep();
    if (!copy->Bind(m_kind != nullptr ? m_kind : kZtEmptyName, rep)) DropPendingError();
    ZtValueRelease(rep);
    return copy;
}

bool ZtWidget::IntersectsRect(ZtRectangle rect)
{
    if (!IsVisible(false) && !ShowsInvisibles()) return false;
    ZtRectangle own = GetRect();
    int32_t left = std::max<int32_t>(rect.x, own.x), top = std::max<int32_t>(rect.y, own.y);
    int32_t right = std::min<int32_t>(rect.x + rect.width, own.x + own.width);
    int32_t bottom = std::min<int32_t>(rect.y + rect.height, own.y + own.height);
    // Rectangles that merely touch do not intersect: one ending at x 30 and one starting there
    // give left and right both 30.
    return right > left && bottom > top;
}

ZtControl* ZtWidget::HitTest(int32_t x, int32_t y)
{
    // Without an instance nothing is hit; otherwise the event manager decides which control the
    // point belongs to.
    if (m_root_widget == nullptr || g_widgetEventManager == nullptr) return nullptr;
    return g_widgetEventManager->HitTest(this, x, y);
}
