// The installer's answers to the mode hooks. Most are constants or forward to the screen; the
// installer's own behaviour is the start-up failure text, its environment name and its refusal to
// save into the program. Its start-up from the embedded project is in project_startup.cpp.

#include "engine/core/mode_hooks.h"

#include <new>

#include "browser/browser.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/io/object_stream.h"
#include "engine/objects/stack.h"
#include "engine/script/error_list.h"
#include "engine/script/variable.h"
#include "engine/syntax/syntax_factory.h"
#include "engine/system/file_handle.h"
#include "engine/system/system.h"
#include "installer/internal_command.h"

namespace {

void SetResult(const char* text)
{
    if (g_resultVariable != nullptr) g_resultVariable->SetValue(ZtSTR(text));
}

ZtWindowRef WindowOf(ZtStack* stack)
{
    return stack != nullptr ? stack->GetWindow() : nullptr;
}

} // namespace

// ---- Start-up, environment and shutdown.

void ZtModeAttachConsole()
{
    // A process here always shares its parent's terminal: there is no console to attach to.
}

void ZtModePreInitialize() {}

bool ZtModeHasArgumentZero()
{
    return true;
}

bool ZtModeKeepsCommandArguments()
{
    return true;
}

bool ZtModeImportsEnvironment()
{
    return true;
}

bool ZtModeOpensCommandLineStacks()
{
    return false;
}

void ZtModeGetStartupErrorMessage(ZtStringRef& r_title, ZtStringRef& r_text)
{
    r_title = nullptr;
    r_text = nullptr;
    ZtStringCreateWithCString("Initialization Error", r_title);
    ZtValueRef result = g_resultVariable != nullptr ? g_resultVariable->GetValue() : nullptr;
    if (result != nullptr && ZtValueGetTypeCode(result) == kZtValueTypeCodeString &&
        !ZtStringIsEmpty(static_cast<ZtStringRef>(result)))
        r_text = ZtRetain(static_cast<ZtStringRef>(result));
    else
        ZtStringCreateWithCString("unknown reason", r_text);
}

ZtNameRef ZtModeGetEnvironmentName()
{
    return ZtNAME("installer");
}

bool ZtModeGetRelaunchName(ZtStringRef& r_name)
{
    ZtNameRef name = g_defaultStack != nullptr ? g_defaultStack->GetName() : nullptr;
    if (!ZtStringCopy(name != nullptr ? ZtNameGetString(name) : kZtEmptyString, r_name)) r_name = nullptr;
    return g_defaultStack != nullptr && g_defaultStack->HasHandler(kZtHandlerTypeMessage, ZtNAME("relaunch"));
}

bool ZtModeBrowserLibraryInitialize()
{
    return ZtBrowserLibraryInitialize();
}

void ZtModeBrowserLibraryFinalize()
{
    ZtBrowserLibraryFinalize();
}

// ---- Statements, functions and script features.

ZtStatement* ZtModeCreateInternalCommand(uint32_t statement_id)
{
    // Only the "_internal" statement is this build's own.
    if (statement_id != kZtStatementIdInternal) return nullptr;
    return new (std::nothrow) ZtInternalCommand;
}

ZtExpression* ZtModeCreateFunction(uint32_t)
{
    return nullptr;
}

bool ZtModeGetResourcesFolder(ZtStringRef& r_folder)
{
    return ZtSystemGetResourcesFolder(true, r_folder);
}

bool ZtModeHandleMessageBoxText(ZtStringRef)
{
    return false;
}

uint32_t ZtModeReportUnsupported()
{
    ZtExecErrors.AddAtPosition(702, 0, 0);
    return 0;
}

bool ZtModeQueryFunctionHook(ZtStringRef)
{
    return false;
}

bool ZtModeShouldCompileScriptOnSet(uint32_t object_id)
{
    return object_id != 0;
}

bool ZtModeIsUrlAllowed(ZtStringRef)
{
    return false;
}

bool ZtModeShouldSeedRandomFromEvents()
{
    return false;
}

// ---- Stacks, stack files and objects.

bool ZtModeCreateStack(ZtStack*& r_stack)
{
    r_stack = new (std::nothrow) ZtStack;
    return r_stack != nullptr;
}

bool ZtModeCreateStackCopy(ZtStack* source, ZtStack*& r_stack)
{
    ZtStack* stack = new (std::nothrow) ZtStack(*source);
    if (stack == nullptr) return false;
    r_stack = stack;
    return true;
}

uint32_t ZtModeCanSaveStack(ZtStack* stack)
{
    if (g_dispatcher != nullptr && stack != nullptr && stack == g_dispatcher->GetProjectStack()) {
        SetResult("can't save into installer");
        return 2;
    }
    return 0;
}

uint32_t ZtModeWriteStackBytes(const void* bytes, uint32_t count, ZtSystemFileHandle* stream)
{
    return ZtFileWrite(bytes, 1, count, stream);
}

uint32_t ZtModeReadStackBytes(void* bytes, uint32_t count, ZtSystemFileHandle* stream)
{
    return ZtFileReadExact(bytes, count, stream);
}

ZtObjectInputStream* ZtModeCreateObjectPropertyReader(ZtSystemFileHandle* stream, uint32_t length)
{
    return new (std::nothrow) ZtObjectInputStream(stream, length);
}

ZtObjectOutputStream* ZtModeCreateObjectPropertyWriter(ZtSystemFileHandle* stream)
{
    ZtObjectOutputStream* writer = new (std::nothrow) ZtObjectOutputStream(stream);
    // A writer without its buffer could write nothing.
    if (writer != nullptr && !writer->IsValid()) {
        delete writer;
        writer = nullptr;
    }
    return writer;
}

bool ZtModeMarksLegacyArrays()
{
    return false;
}

bool ZtModeReadsMarkedLegacyArrays()
{
    return false;
}

void ZtModeNoteLegacyArrayRead(bool) {}

bool ZtModeUsesStackFileVariant()
{
    return false;
}

void ZtModeNoteStackLoaded(ZtStack*) {}
void ZtModeNoteStackReplaced(ZtStack*, ZtStack*) {}
void ZtModeNoteObjectDestroyed(ZtObject*) {}
void ZtModeNoteDispatcherName(ZtDispatcher*) {}
void ZtModeHandleInternalTimer() {}

// ---- Windows, cursors, input and dialogs.

bool ZtModeHasNativeWindows()
{
    return true;
}

bool ZtModeShouldWaitForModal()
{
    return true;
}

void ZtModeNoteModalLoopEnded(ZtStack*) {}

bool ZtModeGetStackWindowGeometry(ZtStack* stack, ZtRectangle& r_rect)
{
    ZtWindowRef window = WindowOf(stack);
    if (g_screen == nullptr || window == nullptr) return false;
    return g_screen->PlatformGetWindowGeometry(window, r_rect);
}

void ZtModeNoteWindowGeometrySynced(ZtStack*) {}
void ZtModeNoteStackRectChanged(ZtStack*) {}

void ZtModeFocusStackWindow(ZtStack* stack)
{
    if (g_screen != nullptr) g_screen->SetInputFocus(WindowOf(stack));
}

void ZtModeSetStackCursor(ZtStack* stack)
{
    if (g_screen != nullptr && stack != nullptr) g_screen->SetCursor(WindowOf(stack), stack->GetCursor());
}

void ZtModeResetCursors()
{
    if (g_screen != nullptr) g_screen->ResetCursors();
}

void* ZtModeGetStackWindowHandle(ZtStack* stack)
{
    ZtWindowRef window = WindowOf(stack);
    if (g_screen == nullptr || window == nullptr) return nullptr;
    return g_screen->GetNativeWindowHandle(window);
}

void* ZtModeGetPlayerParentWindow(ZtStack* stack)
{
    return ZtModeGetStackWindowHandle(stack);
}

ZtWindowRef ZtModeGetDialogOwner()
{
    return WindowOf(g_defaultStack);
}

bool ZtModeShouldDestroyPlayerWindow()
{
    return true;
}

void ZtModeConfigureIme(bool on)
{
    if (g_screen != nullptr) g_screen->ConfigureIME(on);
}

void ZtModeActivateIme(ZtStack* stack, bool activate, int16_t x, int16_t y)
{
    if (g_screen == nullptr) return;
    if (activate)
        g_screen->ActivateIME(WindowOf(stack), x, y);
    else
        g_screen->DeactivateIME(WindowOf(stack));
}

void ZtModeNoteMenuOpened(ZtObject*) {}
void ZtModeNoteMenuClosed(ZtObject*) {}
void ZtModeNoteTooltipShown(ZtRectangle, uint16_t, const ZtColor&, const ZtColor&) {}
void ZtModeNoteTooltipClosed() {}

bool ZtModeHomeStackHook(ZtStack*)
{
    return false;
}

bool ZtModeAllowsDpiAwareness()
{
    return true;
}

void ZtModeNoteFileDialog(ZtStringRef, ZtStringRef, uint32_t, ZtStringRef&) {}
void ZtModeNoteFolderDialog(ZtStringRef, ZtStringRef, ZtStringRef&) {}
void ZtModeNotePrinterSettings(ZtDataRef, ZtDataRef&) {}
void ZtModeNotePageSettings(ZtDataRef, ZtDataRef&) {}
void ZtModeWaitHook() {}
void ZtModeNoteInflateProgress() {}
