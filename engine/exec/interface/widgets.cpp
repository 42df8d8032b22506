// Widgets as the import and export statements carry them, an array of the widget's module kind and
// saved state, and the back and forward commands, which reach the widget's own handlers.

#include "engine/core/globals.h"
#include "engine/exec/interface.h"
#include "engine/exec/interface/import_export.h"
#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "modules/widget_services.h"

namespace {

enum : uint32_t
{
    kChunkTypeWidget = 58,
    kErrorCantModify = 134,
    kErrorBadWidgetArray = 873,
};

constexpr const char* kKeyKind = "$kind";
constexpr const char* kKeyState = "$state";

void DropPendingError()
{
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
}

// The value under `key`, borrowed; none when the array has no such key.
ZtValueRef ElementOf(ZtArrayRef array, const char* key)
{
    ZtValueRef value = nullptr;
    if (array == nullptr || !ZtArrayFetchValue(array, false, ZtNAME(key), value)) return nullptr;
    return value;
}

void CallWidgetHandler(ZtObject* widget, const char* handler)
{
    if (widget == nullptr || widget->GetType() != kChunkTypeWidget) return;
    ZtWidgetCallHandler(static_cast<ZtControl*>(widget), ZtNAME(handler), kZtEmptyProperList);
}

// The handler with the text as its one argument; nothing when the list cannot be made.
void CallWidgetHandlerWithText(ZtObject* widget, const char* handler, ZtStringRef text)
{
    if (widget == nullptr || widget->GetType() != kChunkTypeWidget) return;
    ZtValueRef argument = text != nullptr ? ZtValueRef(text) : ZtValueRef(kZtEmptyString);
    ZtProperListRef arguments = nullptr;
    if (!ZtProperListCreate(&argument, 1, arguments)) {
        DropPendingError();
        return;
    }
    ZtWidgetCallHandler(static_cast<ZtControl*>(widget), ZtNAME(handler), arguments);
    ZtValueRelease(arguments);
}

} // namespace

void ZtInterfaceExecImportObjectFromArray(ZtExecContext& context, ZtArrayRef array, ZtObject* target)
{
    ZtStack* stack = target != nullptr ? target->GetStack() : g_defaultStack;
    if (stack != nullptr && (stack->GetFlags() & kZtStackFlagCantModify) != 0) {
        context.Throw(kErrorCantModify);
        return;
    }
    // Both keys must be there: a missing one is no widget's kind or state, though none would
    // convert to the empty string or the empty array.
    ZtStringRef kind_text = nullptr;
    ZtArrayRef state = nullptr;
    ZtValueRef kind_value = ElementOf(array, kKeyKind), state_value = ElementOf(array, kKeyState);
    if (kind_value == nullptr || state_value == nullptr || !context.ConvertToString(kind_value, kind_text) ||
        !context.ConvertToArray(state_value, state, true)) {
        ZtValueRelease(kind_text);
        DropPendingError();
        context.Throw(kErrorBadWidgetArray);
        return;
    }
    ZtNameRef kind = nullptr;
    bool named = ZtNameCreateAndRelease(kind_text, kind);
    if (!named) ZtValueRelease(kind_text);
    ZtObject* owner = target;
    if (owner == nullptr && g_defaultStack != nullptr) owner = g_defaultStack->GetCard();
    ZtControl* widget = nullptr;
    bool made = named && owner != nullptr && ZtWidgetCreate(kind, state, widget) && widget != nullptr;
    ZtValueRelease(kind);
    ZtValueRelease(state);
    if (!made) {
        DropPendingError();
        context.SetStatus(kZtExecStatusError);
        return;
    }
    widget->SetOwner(owner);
    widget->AttachToParent(3, false);
    ZtStringRef id = nullptr;
    if (!widget->GetLongId(id)) {
        DropPendingError();
        context.SetStatus(kZtExecStatusError);
        return;
    }
    context.SetItToValue(id);
    ZtValueRelease(id);
}

void ZtInterfaceEvalObjectAsArray(ZtExecContext& context, ZtObject* object, ZtArrayRef& r_array)
{
    r_array = nullptr;
    if (object == nullptr || object->GetType() != kChunkTypeWidget) {
        r_array = ZtRetain(kZtEmptyArray);
        return;
    }
    auto* widget = static_cast<ZtControl*>(object);
    ZtNameRef kind = nullptr;
    ZtValueRef state = nullptr;
    ZtArrayRef array = nullptr;
    bool ok = ZtWidgetGetKind(widget, kind) && ZtWidgetGetState(widget, state) &&
              ZtArrayCreateMutable(array) && ZtArrayStoreValue(array, false, ZtNAME(kKeyKind), kind) &&
              ZtArrayStoreValue(array, false, ZtNAME(kKeyState), state);
    ZtValueRelease(kind);
    ZtValueRelease(state);
    if (!ok) {
        ZtValueRelease(array);
        DropPendingError();
        context.SetStatus(kZtExecStatusError);
        return;
    }
    r_array = array;
}

// The statements have checked that the object is a widget (879 otherwise).
void ZtInterfaceExecGoBackInWidget(ZtExecContext&, ZtObject* widget)
{
    CallWidgetHandler(widget, "OnGoBack");
}

void ZtInterfaceExecGoForwardInWidget(ZtExecContext&, ZtObject* widget)
{
    CallWidgetHandler(widget, "OnGoForward");
}

// The statements have checked that the object is a widget (880 and 881 otherwise).
void ZtInterfaceExecLaunchUrlInWidget(ZtExecContext&, ZtStringRef url, ZtObject* widget)
{
    CallWidgetHandlerWithText(widget, "OnLaunchUrl", url);
}

void ZtInterfaceExecDoInWidget(ZtExecContext&, ZtStringRef script, ZtObject* widget)
{
    CallWidgetHandlerWithText(widget, "OnDo", script);
}
