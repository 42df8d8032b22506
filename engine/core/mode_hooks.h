// The mode hooks: wherever the engine's behaviour depends on its build mode it calls one of these.
// Each mode links its own definitions of the whole set; this build links the installer's
// (installer/mode_hooks.cpp), the tests their own. The engine declares them; nothing in engine/
// includes the installer. The hooks hold no state.
#pragma once

#include <cstdint>

#include "engine/core/geometry_types.h"
#include "foundation/include/zt_foundation.h"

class ZtDispatcher;
class ZtExpression;
class ZtObject;
class ZtObjectInputStream;
class ZtObjectOutputStream;
class ZtStack;
class ZtStatement;
struct ZtColor;
typedef struct ZtOpaqueWindow* ZtWindowRef;
class ZtSystemFileHandle;

// ---- Start-up, environment and shutdown.

// Attaches to the parent's console when the system offers that; the first step of the process entry.
void ZtModeAttachConsole();
// Runs before the libraries start.
void ZtModePreInitialize();
// Whether the command name becomes the argument variable "$0".
bool ZtModeHasArgumentZero();
// Whether the engine keeps the program name and the argument array in globals.
bool ZtModeKeepsCommandArguments();
// Whether environment variables are imported (and become "$" globals).
bool ZtModeImportsEnvironment();
// Whether plain command-line words are opened as stacks.
bool ZtModeOpensCommandLineStacks();
// The mode's start-up, the last step of opening the engine: 0 on success, non-zero on failure (the
// reason is in "the result").
uint32_t ZtModeLoadProject(ZtDispatcher* dispatcher);
// The title and text of the start-up failure box; the caller releases both (either may be null).
void ZtModeGetStartupErrorMessage(ZtStringRef& r_title, ZtStringRef& r_text);
// The name the "environment" function answers.
ZtNameRef ZtModeGetEnvironmentName();
// True when the default stack's script handles "relaunch"; `r_name` is the default stack's name in
// either case (the caller releases it).
bool ZtModeGetRelaunchName(ZtStringRef& r_name);
bool ZtModeBrowserLibraryInitialize();
void ZtModeBrowserLibraryFinalize();

// ---- Statements, functions and script features.

// A statement of an id the statement factory does not handle itself, or null.
ZtStatement* ZtModeCreateInternalCommand(uint32_t statement_id);
// A function of an id the function factory does not handle itself, or null.
ZtExpression* ZtModeCreateFunction(uint32_t function_id);
// The folder the "resources" special folder names; the caller releases it.
bool ZtModeGetResourcesFolder(ZtStringRef& r_folder);
// Offered each text written to "msg" while a user interface exists; true when the mode showed it.
bool ZtModeHandleMessageBoxText(ZtStringRef text);
// The legacy statement form this mode does not support: adds its error and answers 0 (failure).
uint32_t ZtModeReportUnsupported();
// The mode's answer to the query function for its evaluated argument.
bool ZtModeQueryFunctionHook(ZtStringRef argument);
// Whether setting an object's script compiles it at once.
bool ZtModeShouldCompileScriptOnSet(uint32_t object_id);
// Whether a URL or host refused by secure mode is exempt.
bool ZtModeIsUrlAllowed(ZtStringRef url);
// Whether input events feed the security library's random generator.
bool ZtModeShouldSeedRandomFromEvents();

// ---- Stacks, stack files and objects.

// A new empty stack of the mode's stack class; false when out of memory.
bool ZtModeCreateStack(ZtStack*& r_stack);
// A copy of `source`; false when out of memory.
bool ZtModeCreateStackCopy(ZtStack* source, ZtStack*& r_stack);
// 0 when saving the stack may go on; otherwise the failure status with the reason in "the result".
uint32_t ZtModeCanSaveStack(ZtStack* stack);
// The stack-file writer's and reader's byte transfers: 0 on success, 2 on failure.
uint32_t ZtModeWriteStackBytes(const void* bytes, uint32_t count, ZtSystemFileHandle* stream);
uint32_t ZtModeReadStackBytes(void* bytes, uint32_t count, ZtSystemFileHandle* stream);
// The reader of an object's extended property block of `length` bytes at the stream's position,
// and the writer of one, both new for the caller (delete); null when memory runs out.
ZtObjectInputStream* ZtModeCreateObjectPropertyReader(ZtSystemFileHandle* stream, uint32_t length);
ZtObjectOutputStream* ZtModeCreateObjectPropertyWriter(ZtSystemFileHandle* stream);
// Whether the legacy array writer sets the top bit of the stored element count.
bool ZtModeMarksLegacyArrays();
// Whether the legacy array reader expects that bit.
bool ZtModeReadsMarkedLegacyArrays();
// Told the top bit of each legacy array count read.
void ZtModeNoteLegacyArrayRead(bool marked);
// Whether the stack loader uses its alternative header handling.
bool ZtModeUsesStackFileVariant();
void ZtModeNoteStackLoaded(ZtStack* stack);
void ZtModeNoteStackReplaced(ZtStack* old_stack, ZtStack* new_stack);
void ZtModeNoteObjectDestroyed(ZtObject* object);
void ZtModeNoteDispatcherName(ZtDispatcher* dispatcher);
// The timed message "internal" that reached the dispatcher.
void ZtModeHandleInternalTimer();

// ---- Windows, cursors, input and dialogs.

// Whether the platform's own windows, mouse capture and common dialogs are used.
bool ZtModeHasNativeWindows();
// Whether opening a modal stack waits until it closes.
bool ZtModeShouldWaitForModal();
void ZtModeNoteModalLoopEnded(ZtStack* stack);
bool ZtModeGetStackWindowGeometry(ZtStack* stack, ZtRectangle& r_rect);
void ZtModeNoteWindowGeometrySynced(ZtStack* stack);
void ZtModeNoteStackRectChanged(ZtStack* stack);
void ZtModeFocusStackWindow(ZtStack* stack);
void ZtModeSetStackCursor(ZtStack* stack);
void ZtModeResetCursors();
// The native handle of the stack's window, or null.
void* ZtModeGetStackWindowHandle(ZtStack* stack);
void* ZtModeGetPlayerParentWindow(ZtStack* stack);
// The window that owns common and printer dialogs, or null.
ZtWindowRef ZtModeGetDialogOwner();
bool ZtModeShouldDestroyPlayerWindow();
void ZtModeConfigureIme(bool on);
// With `activate`, places the input-method window at (x, y); otherwise deactivates it for the
// stack's window.
void ZtModeActivateIme(ZtStack* stack, bool activate, int16_t x, int16_t y);
void ZtModeNoteMenuOpened(ZtObject* menu);
void ZtModeNoteMenuClosed(ZtObject* menu);
void ZtModeNoteTooltipShown(ZtRectangle rect, uint16_t font_size, const ZtColor& text_colour,
                            const ZtColor& back_colour);
void ZtModeNoteTooltipClosed();
// Whether a message passed to the home stack, and the font recomputation, take the mode's route.
bool ZtModeHomeStackHook(ZtStack* stack);
bool ZtModeAllowsDpiAwareness();
void ZtModeNoteFileDialog(ZtStringRef prompt, ZtStringRef types, uint32_t flags, ZtStringRef& r_result);
void ZtModeNoteFolderDialog(ZtStringRef prompt, ZtStringRef initial, ZtStringRef& r_result);
void ZtModeNotePrinterSettings(ZtDataRef settings, ZtDataRef& r_settings);
void ZtModeNotePageSettings(ZtDataRef settings, ZtDataRef& r_settings);
// Called on every pass of every wait.
void ZtModeWaitHook();
// Called by the project reader each time it refills its input.
void ZtModeNoteInflateProgress();
