// What the exec library asks of widget controls: making one from a kind and a saved state, reading
// its kind and state, and calling a handler of its root widget. Kept in a file of their own so that a
// test of the exec library can stand in for all four at once.

#include <new>

#include "engine/controls/widget.h"
#include "engine/script/exec_context.h"
#include "modules/widget/widget.h"
#include "modules/widget_services.h"

bool ZtWidgetCreate(ZtNameRef kind, ZtValueRef rep, ZtControl*& r_widget)
{
    auto* widget = new (std::nothrow) ZtWidget;
    if (widget == nullptr) {
        r_widget = nullptr;
        return false;
    }
    if (!widget->Bind(kind, rep)) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
    }
    r_widget = widget;
    return true;
}

bool ZtWidgetGetKind(ZtControl* widget, ZtNameRef& r_kind)
{
    if (widget == nullptr || widget->GetType() != kZtChunkTypeWidgetControl) return false;
    r_kind = static_cast<ZtWidget*>(widget)->GetKind();
    return true;
}

bool ZtWidgetGetState(ZtControl* widget, ZtValueRef& r_state)
{
    if (widget == nullptr || widget->GetType() != kZtChunkTypeWidgetControl) return false;
    ZtExecContext context(widget, nullptr, nullptr);
    return static_cast<ZtWidget*>(widget)->GetState(context, r_state);
}

void ZtWidgetCallHandler(ZtControl* widget, ZtNameRef name, ZtProperListRef arguments)
{
    if (widget == nullptr || widget->GetType() != kZtChunkTypeWidgetControl) return;
    ZtValueRef root = static_cast<ZtWidget*>(widget)->GetWidget();
    if (root != nullptr) ZtWidgetPost(root, name, arguments);
}
