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

ZT_PENDING void ZtPrintingExecAnswerPrinter(ZtExecContext& context, bool)
{
    Pending(context);
}

ZT_PENDING void ZtPrintingExecAnswerPageSetup(ZtExecContext& context, bool)
{
    Pending(context);
}

// Operations of modules not in this build.
ZT_PENDING void ZtGraphicsExecPrepareImage(ZtExecContext& context, ZtObject*)
{
    Pending(context);
}

ZT_PENDING void ZtGraphicsExecPrepareImageFile(ZtExecContext& context, ZtStringRef)
{
    Pending(context);
}

// Printing, a module not in this build.
ZT_PENDING void ZtPrintingExecPrintAnchor(ZtExecContext& context, ZtStringRef, ZtPoint)
{
    Pending(context);
}

ZT_PENDING void ZtPrintingExecPrintLink(ZtExecContext& context, uint32_t, ZtStringRef, ZtRectangle)
{
    Pending(context);
}

ZT_PENDING void ZtPrintingExecPrintNativeBookmark(ZtExecContext& context, ZtStringRef, uint32_t, ZtPoint, bool)
{
    Pending(context);
}

ZT_PENDING void ZtPrintingExecPrintUnicodeBookmark(ZtExecContext& context, ZtDataRef, uint32_t, ZtPoint, bool)
{
    Pending(context);
}

ZT_PENDING void ZtPrintingExecPrintBreak(ZtExecContext& context)
{
    Pending(context);
}

ZT_PENDING void ZtPrintingExecPrintAllCards(ZtExecContext& context, ZtObject*, bool)
{
    Pending(context);
}

ZT_PENDING void ZtPrintingExecPrintRectOfAllCards(ZtExecContext& context, ZtObject*, bool, ZtPoint, ZtPoint)
{
    Pending(context);
}

ZT_PENDING void ZtPrintingExecPrintCard(ZtExecContext& context, ZtObject*)
{
    Pending(context);
}

ZT_PENDING void ZtPrintingExecPrintRectOfCard(ZtExecContext& context, ZtObject*, ZtPoint, ZtPoint)
{
    Pending(context);
}

ZT_PENDING void ZtPrintingExecPrintCardIntoRect(ZtExecContext& context, ZtObject*, ZtRectangle)
{
    Pending(context);
}

ZT_PENDING void ZtPrintingExecPrintRectOfCardIntoRect(ZtExecContext& context, ZtObject*, ZtPoint, ZtPoint, ZtRectangle)
{
    Pending(context);
}

ZT_PENDING void ZtPrintingExecPrintSomeCards(ZtExecContext& context, int32_t)
{
    Pending(context);
}

ZT_PENDING void ZtPrintingExecPrintRectOfSomeCards(ZtExecContext& context, int32_t, ZtPoint, ZtPoint)
{
    Pending(context);
}

// Interface and Files operations of object state, launching and renaming not answered yet.
ZT_PENDING void ZtInterfaceExecLaunchUrlInWidget(ZtExecContext& context, ZtStringRef, ZtObject*)
{
    Pending(context);
}

// ---- Module language runtime: no module errors are raised, no widget popup can run and no widget
// control can be made.

ZT_PENDING bool ZtExtensionCatchError(ZtExecContext&)
{
    return false;
}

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

ZT_PENDING void ZtPrintingExecCancelPrinting(ZtExecContext& context)
{
    Pending(context);
}

ZT_PENDING void ZtIdeExecHideMessageBox(ZtExecContext& context)
{
    Pending(context);
}

ZT_PENDING void ZtIdeExecShowMessageBox(ZtExecContext& context)
{
    Pending(context);
}

ZT_PENDING void ZtEngineExecLoadExtensionFromData(ZtExecContext& context, ZtDataRef, ZtStringRef)
{
    Pending(context);
}

ZT_PENDING void ZtEngineExecLoadExtensionFromFile(ZtExecContext& context, ZtStringRef, ZtStringRef)
{
    Pending(context);
}

ZT_PENDING void ZtEngineExecUnloadExtension(ZtExecContext& context, ZtStringRef)
{
    Pending(context);
}

ZT_PENDING void ZtPrintingExecOpenPrintingToDestination(ZtExecContext& context, ZtStringRef, ZtStringRef, ZtArrayRef)
{
    Pending(context);
}

ZT_PENDING void ZtPrintingExecOpenPrintingWithDialog(ZtExecContext& context, bool)
{
    Pending(context);
}

ZT_PENDING void ZtPrintingExecOpenPrinting(ZtExecContext& context)
{
    Pending(context);
}

ZT_PENDING void ZtPrintingExecClosePrinting(ZtExecContext& context)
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

