// The main loop's turn, the transient settings, the busy cursor, front and back scripts and the
// delivery of signals.

#include "engine/core/main_loop.h"

#include <new>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/redraw.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/objects/tooltip.h"
#include "engine/platform/windows/clipboard.h"
#include "engine/script/exec_context.h"
#include "engine/script/parameter.h"
#include "engine/system/sockets.h"
#include "engine/system/system.h"

namespace {

void SendToDefaultCard(ZtNameRef name, ZtParameter* parameters)
{
    if (g_defaultStack == nullptr) return;
    ZtCard* card = g_defaultStack->GetCard();
    if (card != nullptr) card->Message(name, parameters);
}

ZtStack* CursorStack(ZtStack* stack)
{
    if (stack != nullptr) return stack;
    if (g_mouseStack != nullptr) return g_mouseStack;
    return g_defaultStack;
}

bool AddScript(ZtScriptListEntry*& x_ring, ZtObject* object)
{
    ZtScriptListEntry* entry = new (std::nothrow) ZtScriptListEntry;
    if (entry == nullptr) return false;
    entry->object = object;
    entry->AppendTo(x_ring);
    return true;
}

void RemoveMarked(ZtScriptListEntry*& x_ring)
{
    while (ZtUtilRemoveFirstMarked(x_ring)) {
    }
}

void FreeRing(ZtScriptListEntry*& x_ring)
{
    while (x_ring != nullptr)
        delete x_ring->Remove(x_ring);
}

} // namespace

void ZtEngineMainLoopIteration()
{
    // Recursion depth is measured from this turn's frame while the turn runs; the frame the measure
    // came from before is the base again afterwards, so nothing measures from a frame that is gone.
    struct StackBase
    {
        char* saved = g_stackBase;
        ~StackBase() { g_stackBase = saved; }
    } restore;
    char base;
    g_stackBase = &base;

    uint32_t iconified = g_openStacks != nullptr ? g_openStacks->CountIconified() : 0;
    bool no_messages = g_screen == nullptr || g_screen->GetPendingMessageCount() == 0;
    bool no_stacks = g_openStacks == nullptr || g_openStacks->IsEmpty();
    if (iconified == 0 && no_messages && no_stacks && ZtSocketsGetOpenCount() == 0) {
        SendToDefaultCard(g_nameShutDown, nullptr);
        g_quitRequested = 1;
        return;
    }

    if (g_screen != nullptr) g_screen->Wait(g_mainLoopWaitSlice, true, true);

    ZtEngineResetTransientSettings(true);
    if (g_pendingActions & kZtPendingActionUpdateScreen)
        ZtEngineRunPendingActions(kZtPendingActionUpdateScreen);
    g_outOfMemoryAbort = false;

    if (g_traceDoneTarget != nullptr) {
        ZtObject* target = g_traceDoneTarget;
        g_traceDoneTarget = nullptr;
        target->Message(g_nameTraceDone, nullptr);
    }

    if (g_stacksAwaitingDeletion != nullptr && !g_stacksAwaitingDeletion->IsEmpty()) {
        // A tip may belong to an object of a stack that goes now.
        if (g_tooltip != nullptr) g_tooltip->Close();
        g_stacksAwaitingDeletion->DestroyAll();
    }

    ZtEngineRemoveMarkedScripts();
    ZtEngineDeliverSignals();
    g_defaultStack = g_staticDefaultStack;
    ZtSystemSetAlarm(0);
}

void ZtEngineResetTransientSettings(bool full)
{
    if (full) {
        if (g_busyCursor || g_scriptCursor) {
            if (!g_lockCursor) g_scriptCursor = false;
            g_busyCursor = false;
            ZtStack* stack = CursorStack(nullptr);
            if (stack != nullptr) stack->ResetCursor(true);
        }
        ZtRedrawUnlockScreenAll();
        if (g_menubarUpdatePending) {
            if (g_screen != nullptr) g_screen->UpdateMenubar(true);
            g_menubarUpdatePending = false;
        }
        // The selection redraws itself once it exists; the request is taken either way.
        g_selectionRedrawPending = false;
    }

    g_lockMessages = false;
    g_lockRecent = false;
    g_lockErrors = false;
    g_lockErrorsSetter = nullptr;
    g_errorSuppression = 0;
    g_errorDialogObject = nullptr;
    g_interruptPending = false;
    g_dragSpeed = 0;
    g_messagePathSetting = 0;
    g_messagePathCompanion = false;
    g_exitToTop = false;
    if (g_screen != nullptr) g_screen->SetMovesLocked(false);
    g_movesLocked = false;
    // Locks a script left on the clipboard are released one by one, so what it wrote is published.
    while (g_clipboardLockCount > 0) {
        --g_clipboardLockCount;
        if (g_clipboard != nullptr) g_clipboard->Unlock();
    }
}

void ZtEngineSaveTransientSettings(ZtTransientSettings& r_settings)
{
    uint16_t lock = 0;
    ZtRedrawSaveLockState(lock);
    r_settings.screen_lock = lock;
    r_settings.error_suppression = g_errorSuppression;
    r_settings.busy_cursor = g_busyCursor;
    r_settings.lock_errors = g_lockErrors;
    r_settings.lock_messages = g_lockMessages;
    r_settings.moves_locked = g_screen != nullptr ? g_screen->GetMovesLocked() : g_movesLocked;
    r_settings.lock_recent = g_lockRecent;
    r_settings.interrupt_pending = g_interruptPending;
    r_settings.drag_speed = g_dragSpeed;
    r_settings.message_path_setting = g_messagePathSetting;
    r_settings.current_object = g_currentObject;
    r_settings.error_dialog_object = g_errorDialogObject;
    r_settings.exit_to_top = g_exitToTop;
    g_busyCursor = false;
}

void ZtEngineRestoreTransientSettings(const ZtTransientSettings& settings)
{
    ZtRedrawSetLockCount(uint16_t(settings.screen_lock));
    g_errorSuppression = settings.error_suppression;
    g_busyCursor = settings.busy_cursor != 0;
    g_lockErrors = settings.lock_errors != 0;
    g_lockMessages = settings.lock_messages != 0;
    if (g_screen != nullptr) g_screen->SetMovesLocked(settings.moves_locked != 0);
    g_movesLocked = settings.moves_locked != 0;
    g_lockRecent = settings.lock_recent != 0;
    g_interruptPending = settings.interrupt_pending != 0;
    g_dragSpeed = settings.drag_speed;
    g_messagePathSetting = settings.message_path_setting;
    g_currentObject = settings.current_object;
    g_errorDialogObject = settings.error_dialog_object;
    g_exitToTop = settings.exit_to_top != 0;
}

void ZtCursorBeginBusy(ZtStack* stack, bool force)
{
    if (g_lockCursor) return;
    g_busyCursor = true;
    ZtStack* target = CursorStack(stack);
    if (target != nullptr) target->ResetCursor(force);
}

void ZtCursorEndBusy(ZtStack* stack, bool force)
{
    if (g_lockCursor) return;
    g_busyCursor = false;
    ZtStack* target = CursorStack(stack);
    if (target != nullptr) target->ResetCursor(force);
}

uint32_t ZtEngineSendToFrontScripts(ZtHandlerType type, ZtNameRef name, ZtParameter* parameters)
{
    if (g_frontScripts == nullptr) return kZtExecStatusNotHandled;
    uint32_t result = kZtExecStatusNotHandled;
    ZtScriptListEntry* entry = g_frontScripts;
    do {
        ZtScriptListEntry* next = static_cast<ZtScriptListEntry*>(entry->Next());
        if (!entry->removed) {
            bool companion = g_messagePathCompanion;
            g_messagePathCompanion = g_messagePathSetting != 0;
            uint32_t status = entry->object->Handle(type, name, parameters, nullptr);
            g_messagePathCompanion = companion;
            if (status != kZtExecStatusNotHandled && status != kZtExecStatusPassed) return status;
            if (!(status == kZtExecStatusNotHandled && result == kZtExecStatusPassed)) result = status;
        }
        entry = next;
    } while (entry != g_frontScripts);
    return result;
}

bool ZtEngineAddFrontScript(ZtObject* object)
{
    return AddScript(g_frontScripts, object);
}

bool ZtEngineAddBackScript(ZtObject* object)
{
    return AddScript(g_backScripts, object);
}

void ZtEngineRemoveMarkedScripts()
{
    RemoveMarked(g_backScripts);
    RemoveMarked(g_frontScripts);
}

void ZtEngineFreeScriptRings()
{
    FreeRing(g_backScripts);
    FreeRing(g_frontScripts);
}

void ZtEngineDeliverSignals()
{
    static const char* const kKinds[2] = {"1", "2"};
    for (uint32_t kind = 0; kind < 2; ++kind) {
        while (g_pendingSignals[kind] > 0) {
            --g_pendingSignals[kind];
            bool ok;
            ZtValueRef value = ZtSTR(kKinds[kind]);
            ZtParameter* parameter = ZtParameter::CreateChain(&value, 1, ok);
            if (!ok) continue;
            SendToDefaultCard(g_nameSignal, parameter);
            delete parameter;
        }
    }
}
