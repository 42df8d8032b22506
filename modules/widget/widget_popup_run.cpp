// The exec library's widget popup. In a file of its own so that a test of the exec library can stand
// in for it.

#include "modules/widget/widget_popup.h"
#include "modules/widget_services.h"

bool ZtWidgetPopupRun(ZtNameRef kind, ZtPoint point, ZtArrayRef properties, ZtValueRef& r_result)
{
    return ZtWidgetPopupShow(kind, point, properties, r_result);
}
