// The engine's process-wide globals: plain variables of the main thread, each given its default by
// ZtEngineClearGlobals before anything else runs. Globals that start-up creates (the screen, the
// dispatcher, the templates, the lists of stacks) start null and are made by ZtEngineOpen.
//
// Other modules may add their globals here: declare them in the section of their area, define them
// in globals.cpp and give them their default in ZtEngineClearGlobals.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtAudioClip;
class ZtButton;
class ZtCard;
class ZtGroup;
class ZtClipboard;
class ZtDispatcher;
class ZtErrorList;
class ZtField;
class ZtImage;
class ZtImageList;
class ZtObject;
class ZtPlayer;
class ZtPrinter;
class ZtScreen;
class ZtSelection;
class ZtStack;
class ZtStackList;
class ZtTheme;
class ZtUndoList;
class ZtVariable;
class ZtVideoClip;
class ZtWidgetEventManager;
struct ZtScriptListEntry;

// ---- Process entry and fibres.

// The instance handle given to the process entry.
extern void* g_instance;
// The command line after the program name.
extern ZtStringRef g_commandTail;
// The fibre made from the main thread.
extern void* g_mainFiber;
// The reserve of the main-loop fibre in use (also the initialisation fibre's), and the reserve that
// scripts ask for. Both start at 1 MiB as static values; ZtEngineClearGlobals leaves them alone.
extern uint32_t g_stackSize;
extern uint32_t g_requestedStackSize;
// Stack bytes a script may use before a recursion error, measured down from g_stackBase.
extern uint32_t g_recursionLimit;
// An address near the top of the stack that runs the engine; every fibre body, the initialisation
// and every main-loop turn record it anew.
extern char* g_stackBase;
// Set by the script's quit and by the main loop's automatic shutdown.
extern uint32_t g_quitRequested;
// The exit code that the script's quit stored; ZtEngineClose returns it.
extern int32_t g_exitCode;
// Where the run-time library keeps the main thread's error number (the system interface reads it).
extern int* g_errnoLocation;

// ---- Command-line options and modes.

extern bool g_noUi;
extern char* g_displayName; // a foundation-allocated C string, or null
extern uint32_t g_visualId;
extern bool g_noPixmaps;
extern bool g_xft;
extern bool g_sharedOff;
extern bool g_sharedOn;
// Stack files are read through memory mapping unless "-m" is given.
extern bool g_mmapStackFiles;
// Secure mode: the flag and the permission bits of the system services.
extern bool g_secureMode;
extern uint32_t g_secureModeFlags;
// The program's own path, and its name and arguments as the engine keeps them.
extern ZtStringRef g_programPath;
extern ZtStringRef ZtCommandName;
extern ZtArrayRef ZtCommandArguments;
// The environment imported at start-up (a foundation array keyed by name), or null.
extern ZtArrayRef g_environment;
// The stack-file primitives swap their 16- and 32-bit values while this is set (the file is
// big-endian, the host little-endian); start-up sets it once.
extern bool g_ioByteSwap;
// Set while a stack file or object-stream record written on a Mac is read: translated string reads
// convert Mac Roman to the native set.
extern bool g_ioStackFromMac;
// Set while a stack file is read when any object of it read a behaviour reference: the loaded
// stack's parent scripts wait to be resolved once the whole file is in.
extern bool g_ioBehaviorReferenceRead;

// ---- Tunables that scripts read and set through global properties.

extern uint32_t g_idleRate;            // "idlerate", milliseconds
extern uint32_t g_blinkRate;           // "blinkrate", milliseconds
extern uint32_t g_repeatDelay;         // "repeatdelay", milliseconds
extern uint32_t g_syncRate;            // "syncrate", milliseconds
extern uint32_t g_effectRate;          // "effectrate", milliseconds
extern uint32_t g_doubleClickDistance; // pixels
extern uint32_t g_doubleClickInterval; // milliseconds
extern uint32_t g_tooltipDelay;        // "tooltipdelay", milliseconds
extern uint32_t g_tooltipTime;         // how long a tip stays, milliseconds
extern uint16_t g_tooltipBackColor[3]; // red, green, blue in 16 bits each
extern const char* g_tooltipFontName;
extern uint16_t g_tooltipTextSize;
extern uint32_t g_moveSpeed; // "movespeed", pixels per second
extern bool g_navigationArrows;
extern bool g_pointerFocus;
extern bool g_raiseMenus;
extern bool g_activatePalettes;
extern bool g_raisePalettes;
extern bool g_proportionalThumbs;
extern bool g_allowInterrupts;
extern bool g_hidePalettes;
extern bool g_emacsKeyBindings;
extern bool g_lockMessages;
extern bool g_lockRecent;
extern bool g_lockCursor;
extern bool g_lockMenus;
extern bool g_lockErrors;
extern uint16_t g_extendKey;
extern double ZtGlobalScreenGamma;
extern double g_socketTimeout;      // seconds; the property reads and writes milliseconds
extern double g_mainLoopWaitSlice;  // seconds
extern char g_recordCompression[5]; // four-character codes
extern char g_recordInput[5];
extern uint16_t g_recordSampleSize;
extern uint16_t g_recordChannels;
extern double g_recordRate; // kilohertz
extern bool g_grid;
extern uint16_t g_gridSize;
// "twelvehourtime": the time forms use the 12-hour clock (the default).
extern bool g_twelveHourTime;
// "explicitvariables": undeclared words are errors instead of variables.
extern bool ZtExplicitVariables;
// "randomseed": the seed of the script's random numbers, set afresh at start-up.
extern int32_t g_randomSeed;
// The engine's look and feel (2 by default; the Windows theme's family when it loads).
extern uint16_t g_lookAndFeel;
// Answers of the screen's feature query for features 1, 2 and 3, asked once at start-up.
extern bool g_screenFeatures[3];

// ---- Script-transient settings (reset after every main-loop turn).

extern bool g_movesLocked;
// Raised around work whose script errors must not be reported; errors are kept while it is 0 or less.
extern int32_t g_errorSuppression;
extern ZtObject* g_errorDialogObject;
extern bool g_interruptPending;
extern uint16_t g_dragSpeed;
extern uint32_t g_messagePathSetting;
extern bool g_messagePathCompanion;
extern bool g_exitToTop;
extern uint32_t g_clipboardLockCount;
extern bool g_busyCursor;
extern bool g_scriptCursor;
extern bool g_menubarUpdatePending;
extern bool g_selectionRedrawPending;
// The object whose handler is running, as the message path keeps it.
extern ZtObject* g_currentObject;
// The target of the message being delivered ("the target") and the id of the card it was reached
// through.
extern ZtObject* g_targetObject;
extern uint32_t g_targetPart;
// While set, a stack hands a message that reached it to the dynamic card first; cleared for every
// message sent through ZtObject::Message.
extern bool g_dynamicPath;
extern ZtCard* g_dynamicCard;
// The object that last set the lock-error-dialogs setting; it receives "errorDialog" when set.
extern ZtObject* g_lockErrorsSetter;
// The index of the context the debugger inspects; 0xFFFF for none, set before each message.
extern uint16_t g_debugContextIndex;
// When set, every handler run is reported with "messageHandled" and every message that leaves the
// path unhandled with "messageNotHandled".
extern bool g_messageWatch;
// How long each traced step waits, in milliseconds ("tracedelay").
extern uint16_t g_traceDelay;
// The source and the destination of the drag under way, or null.
extern ZtObject* g_dragSource;
extern ZtObject* g_dragDestination;
// Whether invisible objects are shown (the "showInvisibles" property).
extern bool g_showInvisibles;
// The pending-actions word: bit 0 asks for the screen update pass, bit 2 for freeing the objects
// parked in the current deletion pool.
extern uint32_t g_pendingActions;
extern bool g_outOfMemoryAbort;
// The object that waits for "traceDone", or null.
extern ZtObject* g_traceDoneTarget;
// Pending operating-system signals of kinds 1 and 2.
extern uint16_t g_pendingSignals[2];
// How deeply waits nest.
extern uint32_t g_waitDepth;

// ---- Script execution.

// The global property "preservevariables": script locals keep their values when a script is
// compiled again.
extern bool g_preserveVariables;
// Above 0 while a "try" runs: errors are then handled by the try and no debugger stop is offered.
extern int32_t g_tryDepth;
// The statement limit of "do" (the second field of "scriptlimits", 10 by default): a text with at
// least this many statements is refused; 0 means no limit.
extern uint32_t g_doStatementLimit;
// Set when a handler ends by passing its message; the message entry reads and clears it.
extern bool g_handlerPassed;
// Statements call the debugger while tracing is on or at least one breakpoint is set.
extern bool g_debuggerTracing;
extern uint16_t g_debuggerBreakpointCount;

// ---- Objects made at start-up.

extern ZtScreen* g_screen;
extern ZtDispatcher* g_dispatcher;
extern ZtStack* g_defaultStack;
extern ZtStack* g_staticDefaultStack;
extern ZtStack* g_templateStack;
// The templates new groups and cards are copied from; null when they could not be made.
extern ZtGroup* g_templateGroup;
extern ZtCard* g_templateCard;
// The templates of the other object types that have a class; null when they could not be made.
extern ZtButton* g_templateButton;
extern ZtField* g_templateField;
extern ZtImage* g_templateImage;
extern ZtPlayer* g_templatePlayer;
extern ZtAudioClip* g_templateAudioClip;
extern ZtVideoClip* g_templateVideoClip;
extern ZtStackList* g_openStacks;
extern ZtStackList* g_stacksAwaitingDeletion;
extern ZtPrinter* g_defaultPrinter;
extern ZtPrinter* g_currentPrinter;
extern ZtTheme* g_theme;
extern ZtImageList* g_patterns;
extern ZtWidgetEventManager* g_widgetEventManager;
extern ZtClipboard* g_clipboard;
extern ZtClipboard* g_dragboard;
extern ZtClipboard* g_selectionClipboard;
extern uint32_t g_clipboardChangeCount;
// The engine-held variables "Ztresult", "Zturlresult" and "Ztdialogdata", and the globals "msg"
// and "each".
extern ZtVariable* g_resultVariable;
extern ZtVariable* g_urlResultVariable;
extern ZtVariable* g_dialogDataVariable;
extern ZtVariable* g_messageVariable;
extern ZtVariable* g_eachVariable;
// Front and back scripts: rings of entries, each an object with a removed flag.
extern ZtScriptListEntry* g_frontScripts;
extern ZtScriptListEntry* g_backScripts;

// ---- Tools, editing and playback.

// The current tool ("browse" 1 by default) and the one before the last change.
extern uint32_t g_tool;
extern uint32_t g_previousTool;
// The image being edited with the paint tools, and the image that holds a floating selection; or
// null.
extern ZtImage* g_editedImage;
extern ZtImage* g_selectionImage;
// The object that holds the keyboard focus, or null.
extern ZtObject* g_focusedObject;
// The undo list and the selection; null until the engine opens.
extern ZtUndoList* g_undoList;
extern ZtSelection* g_selection;
// The audio clip that is playing and the stack that started it; or null.
extern ZtAudioClip* g_playingAudioClip;
extern ZtStack* g_playingAudioClipStack;
// The engine's list of players, chained through ZtPlayer::GetNextPlayer; or null.
extern ZtPlayer* g_players;

// ---- String settings.

extern const char* g_textFileType;  // "ttxtTEXT"
extern const char* g_stackFileType; // "ZtRDMSTK" or "PlyxRSTK"
extern const char* g_serialSettings;

// The legacy C-string constants.
extern const char* g_trueCString;
extern const char* g_falseCString;
extern const char* g_emptyCString;

// The number of standard cursors, and the cursors themselves (null until the screen makes them).
constexpr uint32_t kZtStandardCursorCount = 29;
extern void* g_standardCursors[kZtStandardCursorCount];

// Gives every engine global its default: zero, false, null or the empty string unless the global's
// comment or the engine's table of defaults says otherwise. Runs first in the engine's
// initialisation; the globals of the process entry (instance, command tail, main fibre, stack
// sizes) keep what the entry set.
void ZtEngineClearGlobals();

// The command interpreter that runs "shell" commands ("shellcommand"; null: "/bin/sh") and whether
// child processes start with their console windows hidden ("hideconsolewindows").
extern ZtStringRef g_shellCommand;
extern bool g_hideConsoleWindows;
