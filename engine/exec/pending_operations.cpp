// Weak entry points of exec operations whose modules are not part of this build yet.

#include "engine/exec/pending_operations.h"

#include "engine/controls/button.h"
#include "engine/exec/engine.h"
#include "engine/exec/files.h"
#include "engine/exec/interface.h"
#include "engine/exec/legacy.h"
#include "engine/exec/scripting.h"
#include "engine/exec/security.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/io/hypercard_import.h"
#include "engine/objects/io/object_stream.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/platform/windows/windows_screen.h"
#include "engine/script/exec_context.h"
#include "engine/system/externals.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"
#include "modules/widget_event_manager.h"
#include "modules/widget_services.h"

#define ZT_PENDING __attribute__((weak))

namespace {

// The operation cannot run in this build: the script stops here.
void Pending(ZtExecContext& context)
{
    context.SetStatus(kZtExecStatusError);
}

} // namespace

// Operations of modules not in this build.

// Operations of modules not in this build.
ZT_PENDING void ZtGraphicsExecPrepareImage(ZtExecContext& context, ZtObject*)
{
    Pending(context);
}

ZT_PENDING void ZtGraphicsExecPrepareImageFile(ZtExecContext& context, ZtStringRef)
{
    Pending(context);
}

// Interface and Files operations of object state, launching and renaming not answered yet.
ZT_PENDING void ZtInterfaceExecLaunchUrlInWidget(ZtExecContext& context, ZtStringRef, ZtObject*)
{
    Pending(context);
}

// ---- Module language runtime: no widget popup can run and no widget control can be made.

ZT_PENDING bool ZtWidgetPopupRun(ZtNameRef, ZtPoint, ZtArrayRef, ZtValueRef& r_result)
{
    r_result = nullptr;
    return false;
}

ZT_PENDING bool ZtWidgetCreate(ZtNameRef, ZtValueRef, ZtControl*& r_widget)
{
    r_widget = nullptr;
    return false;
}

ZT_PENDING bool ZtWidgetGetKind(ZtControl*, ZtNameRef& r_kind)
{
    r_kind = nullptr;
    return false;
}

ZT_PENDING bool ZtWidgetGetState(ZtControl*, ZtValueRef& r_state)
{
    r_state = nullptr;
    return false;
}

ZT_PENDING void ZtWidgetCallHandler(ZtControl*, ZtNameRef, ZtProperListRef) {}

// ---- Called by the command statements: operations of modules that are not part of this build
// yet, and operations of modules built alongside whose own definitions replace these.

ZT_PENDING void ZtIdeExecHideMessageBox(ZtExecContext& context)
{
    Pending(context);
}

ZT_PENDING void ZtIdeExecShowMessageBox(ZtExecContext& context)
{
    Pending(context);
}

// Without the widget layer no widget is under the pointer.
ZT_PENDING void ZtWidgetEventManager::MouseLeave(ZtControl*) {}

// Without the window layer's styles and marks a stack's window has nothing to update.
ZT_PENDING void ZtStack::UpdateExtendedStyle() {}
ZT_PENDING void ZtStack::UpdateWindowModifiedMark() {}
ZT_PENDING void ZtStack::EnableWindow(bool) {}

// Until the stack's cursor handling lands a stack keeps the cursor it has when the standard cursors
// are rebuilt.
ZT_PENDING void ZtStack::ForgetStandardCursor() {}

