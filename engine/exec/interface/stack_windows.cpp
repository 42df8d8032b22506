// Opening stacks in a window mode (beside a parent for sheets and drawers, at a control for popups),
// closing them and saving them to their files.

#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/exec/interface.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/exec/interface/stack_file_version.h"
#include "engine/objects/redraw.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/variable.h"

namespace {

// Numbers for the `mode` argument, apart from the last one, which is an alignment. The three menu
// modes have to stay consecutive, because IsMenuMode tests them as a range: 7, 8 and 9 pass, while
// sheet (6) and drawer (13) do not.
enum : uint32_t
{
    kModeSheet = 6,
    kModePulldown = 7,
    kModePopup = 8,
    kModeOption = 9,
    kModeDrawer = 13,
    // Positions and alignment of a sheet.
    kAlignCentre = 3,
};

bool IsMenuMode(uint32_t mode)
{
    return mode >= kModePulldown && mode <= kModeOption;
}

// The default stack when it is open or no stack is on top, else the top stack.
ZtStack* DefaultOrTopStack()
{
    // Without a list of open stacks there is no top stack, so the default stack is the answer even
    // when it is closed. Both can be null, so callers must test the result.
    ZtStack* top = g_openStacks != nullptr ? g_openStacks->GetTopStack() : nullptr;
    if (g_defaultStack != nullptr && (g_defaultStack->IsOpen() || top == nullptr)) return g_defaultStack;
    return top != nullptr ? top : g_defaultStack;
}

// Null when no object is running and there is no default stack; the name lookups test for that
// before they search.
ZtStack* RunningStack(ZtExecContext& context)
{
    return context.GetObject() != nullptr ? context.GetObject()->GetStack() : g_defaultStack;
}

// Opens the stack in the mode with the running context on the context stack. "toplevel", and the
// stack's own mode when that is toplevel, make the opened stack the default stack; every other mode
// leaves the default stack as it was.
void ZtInterfaceOpenStackInMode(ZtExecContext& context, ZtStack* stack, ZtStack* parent, ZtRectangle rect,
                                uint32_t position, uint32_t alignment, uint32_t mode)
{
    if (!IsMenuMode(mode)) ZtCursorBeginBusy(RunningStack(context), false);
    // Taken before the stack opens, so that the code below can put both globals back whatever the
    // opening did to them. Tracing stays off for the whole of OpenWithMode.
    ZtStack* saved_default = g_defaultStack;
    bool saved_trace = g_debuggerTracing;
    g_debuggerTracing = false;
    // Sheets, menus, drawers and mode 16 drop every screen lock before they open; modes up to 2
    // leave the locks in place.
    if (mode > 2) ZtRedrawUnlockScreenAll();
    bool pushed = ZtExecContextStackPush(&context);
    stack->OpenWithMode(rect, mode, parent, position, alignment);
    // Popped only if the push worked, otherwise an entry belonging to an outer context would be
    // removed.
    if (pushed) ZtExecContextStackPop();
    g_debuggerTracing = saved_trace;
    // The mode is read back because 16 leaves the choice to the stack. Asking for 16 and ending in
    // 1 or 2 makes this stack the default; ending in any other mode restores the saved one. Asking
    // for 2 restores it too, even though the stack then reports 2.
    uint32_t now = stack->GetMode();
    if ((mode == 1 || mode == 16) && (now == 1 || now == 2))
        g_defaultStack = stack;
    else
        g_defaultStack = saved_default;
}

// Settles the parent before anything opens, so error 582 leaves the stack as it was. `this_stack`
// wins over the name, and a null or empty name means no parent was given.
void ZtInterfaceOpenStackWithParent(ZtExecContext& context, ZtStack* stack, ZtNameRef parent_name,
                                    bool this_stack, uint32_t position, uint32_t alignment, uint32_t mode)
{
    ZtStack* parent = nullptr;
    if (this_stack) {
        parent = g_defaultStack;
    } else if (parent_name != nullptr && !ZtNameIsEmpty(parent_name)) {
        // The name is searched from the running object's stack, which need not be the default
        // stack.
        ZtStack* from = RunningStack(context);
        parent = from != nullptr ? from->FindStackByName(parent_name) : nullptr;
        if (parent == nullptr) {
            context.Throw(582);
            return;
        }
    }
    // A parent that was asked for must be open. No parent, or the stack named as its own parent,
    // takes the fallback instead.
    if (parent != nullptr && parent != stack) {
        if (!parent->IsOpen()) {
            context.Throw(582);
            return;
        }
    } else {
        parent = DefaultOrTopStack();
    }
    ZtRectangle rect = parent != nullptr ? parent->GetRect() : stack->GetRect();
    ZtInterfaceOpenStackInMode(context, stack, parent, rect, position, alignment, mode);
}

// The stack of that name seen from the running object's stack; "can't find stack" in an empty
// result when there is none.
ZtStack* FindByName(ZtExecContext& context, ZtNameRef name)
{
    ZtStack* from = RunningStack(context);
    ZtStack* stack = from != nullptr ? from->FindStackByName(name) : nullptr;
    // A result that already holds text is kept, so a message left there earlier is not
    // overwritten.
    if (stack == nullptr && (g_resultVariable == nullptr || g_resultVariable->IsEmptyValue()))
        context.SetTheResultToCString("can't find stack");
    return stack;
}

// The type is tested before the cast, so null and objects of other types give null, on which the
// callers return without an error.
ZtStack* AsStack(ZtObject* object)
{
    return object != nullptr && object->GetType() == kZtChunkTypeStack ? static_cast<ZtStack*>(object)
                                                                       : nullptr;
}

// Shared by all the save commands. The result is cleared first, even if disk access is then
// refused. `newest` takes precedence over `format`, and a null `file` is handed on to SaveToFile
// as it is.
void Save(ZtExecContext& context, ZtObject* object, ZtStringRef file, ZtStringRef format, bool newest)
{
    context.SetTheResultToEmpty();
    if (!context.EnsureDiskAccessIsAllowed()) return;
    ZtStack* stack = AsStack(object);
    if (stack == nullptr) return;
    // Used when neither `newest` nor a format is given. A format replaces it: "5.5" becomes 5 x
    // 1000 + 5 x 100 = 5500.
    int32_t version = int32_t(g_stackFileVersion);
    if (newest) {
        version = -1;
    } else if (format != nullptr) {
        ZtStackFileVersion parsed = 0;
        ZtInterfaceStackFileVersionParse(context, format, &parsed);
        // A refused format throws error 632 and leaves `parsed` at 0; returning here keeps that 0
        // from being used as a version.
        if (context.GetStatus() != kZtExecStatusNormal) return;
        version = int32_t(parsed);
    }
    stack->SaveToFile(file, version);
}

} // namespace

void ZtInterfaceExecOpenStack(ZtExecContext& context, ZtObject* object, uint32_t mode)
{
    ZtStack* stack = AsStack(object);
    if (stack == nullptr) return;
    // Lends only its rectangle; the parent passed on is null.
    ZtStack* reference = DefaultOrTopStack();
    ZtInterfaceOpenStackInMode(context, stack, nullptr,
                               reference != nullptr ? reference->GetRect() : stack->GetRect(), 0, 0, mode);
}

void ZtInterfaceExecOpenStackByName(ZtExecContext& context, ZtNameRef name, uint32_t mode)
{
    ZtStack* stack = FindByName(context, name);
    if (stack != nullptr) ZtInterfaceExecOpenStack(context, stack, mode);
}

void ZtInterfaceExecSheetStack(ZtExecContext& context, ZtObject* object, ZtNameRef parent, bool this_stack)
{
    ZtStack* stack = AsStack(object);
    if (stack != nullptr)
        ZtInterfaceOpenStackWithParent(context, stack, parent, this_stack, 0, kAlignCentre, kModeSheet);
}

void ZtInterfaceExecSheetStackByName(ZtExecContext& context, ZtNameRef name, ZtNameRef parent,
                                     bool this_stack)
{
    ZtStack* stack = FindByName(context, name);
    if (stack != nullptr) ZtInterfaceExecSheetStack(context, stack, parent, this_stack);
}

void ZtInterfaceExecDrawerStack(ZtExecContext& context, ZtObject* object, ZtNameRef parent, bool this_stack,
                                uint32_t position, uint32_t alignment)
{
    ZtStack* stack = AsStack(object);
    if (stack != nullptr)
        ZtInterfaceOpenStackWithParent(context, stack, parent, this_stack, position, alignment, kModeDrawer);
}

void ZtInterfaceExecDrawerStackByName(ZtExecContext& context, ZtNameRef name, ZtNameRef parent,
                                      bool this_stack, uint32_t position, uint32_t alignment)
{
    ZtStack* stack = FindByName(context, name);
    if (stack != nullptr) ZtInterfaceExecDrawerStack(context, stack, parent, this_stack, position, alignment);
}

// The drawer forms of older scripts open a drawer just as the current ones do.
void ZtInterfaceExecDrawerStackLegacy(ZtExecContext& context, ZtObject* stack, ZtNameRef parent,
                                      bool this_stack, uint32_t position, uint32_t alignment)
{
    ZtInterfaceExecDrawerStack(context, stack, parent, this_stack, position, alignment);
}

void ZtInterfaceExecDrawerStackByNameLegacy(ZtExecContext& context, ZtNameRef name, ZtNameRef parent,
                                            bool this_stack, uint32_t position, uint32_t alignment)
{
    ZtInterfaceExecDrawerStackByName(context, name, parent, this_stack, position, alignment);
}

void ZtInterfaceExecPopupStack(ZtExecContext& context, ZtObject* object, const ZtPoint* position,
                               uint32_t mode)
{
    ZtStack* stack = AsStack(object);
    // The menu belongs to the target object, or to the running object when there is no target.
    ZtObject* target = g_targetObject != nullptr ? g_targetObject : context.GetObject();
    if (stack == nullptr || target == nullptr) return;
    // A stack cannot pop up from an object inside itself; this is tested before OpenMenu ties the
    // two together.
    if (target->GetStack() == stack) {
        context.Throw(582);
        return;
    }
    // One popup at a time: a target that shows a menu already opens no other.
    if (!target->OpenMenu(stack)) return;
    // Done only after OpenMenu has accepted, so a refused popup leaves the pointer where it was.
    // Pulldown and option menus ignore `position`.
    if (mode == kModePopup && position != nullptr && g_screen != nullptr)
        g_screen->SetMouseLocation(target->GetStack(), *position);
    // The target's rectangle is converted through its own stack, and the menu is opened against
    // the outcome rather than a parent's rectangle.
    ZtRectangle rect = ZtUtilStackTransformRect(target->GetStack(), target->GetRect());
    ZtInterfaceOpenStackInMode(context, stack, nullptr, rect, 0, 0, mode);
    if (g_outOfMemoryAbort) context.SetStatus(kZtExecStatusError);
}

void ZtInterfaceExecPopupStackByName(ZtExecContext& context, ZtNameRef name, const ZtPoint* position,
                                     uint32_t mode)
{
    ZtStack* stack = FindByName(context, name);
    if (stack != nullptr) ZtInterfaceExecPopupStack(context, stack, position, mode);
}

// ---- Closing.

void ZtInterfaceExecCloseStack(ZtExecContext&, ZtObject* object)
{
    ZtStack* stack = AsStack(object);
    if (stack == nullptr) return;
    stack->Close();
    // Must stay last: the stack may be gone afterwards, so nothing here touches it again.
    stack->CheckDestroy();
}

void ZtInterfaceExecCloseDefaultStack(ZtExecContext& context)
{
    // With no default stack this does nothing, since AsStack turns null into an early return.
    ZtInterfaceExecCloseStack(context, g_defaultStack);
}

// ---- Saving.

void ZtInterfaceExecSaveStack(ZtExecContext& context, ZtObject* stack)
{
    Save(context, stack, nullptr, nullptr, false);
}

void ZtInterfaceExecSaveStackAs(ZtExecContext& context, ZtObject* stack, ZtStringRef file)
{
    Save(context, stack, file, nullptr, false);
}

void ZtInterfaceExecSaveStackWithVersion(ZtExecContext& context, ZtObject* stack, ZtStringRef format)
{
    Save(context, stack, nullptr, format, false);
}

void ZtInterfaceExecSaveStackAsWithVersion(ZtExecContext& context, ZtObject* stack, ZtStringRef file,
                                           ZtStringRef format)
{
    Save(context, stack, file, format, false);
}

void ZtInterfaceExecSaveStackWithNewestVersion(ZtExecContext& context, ZtObject* stack)
{
    Save(context, stack, nullptr, nullptr, true);
}

void ZtInterfaceExecSaveStackAsWithNewestVersion(ZtExecContext& context, ZtObject* stack, ZtStringRef file)
{
    Save(context, stack, file, nullptr, true);
}
