// The engine's globals and their defaults.

#include "engine/core/globals.h"

#include <cstring>

#include "engine/exec/strings/regex.h"

void* g_instance = nullptr;
ZtStringRef g_commandTail = nullptr;
void* g_mainFiber = nullptr;
uint32_t g_stackSize = 1048576;
uint32_t g_requestedStackSize = 1048576;
uint32_t g_recursionLimit = 400000;
char* g_stackBase = nullptr;
uint32_t g_quitRequested = 0;
int32_t g_exitCode = 0;
int* g_errnoLocation = nullptr;

bool g_noUi = false;
char* g_displayName = nullptr;
uint32_t g_visualId = 0;
bool g_noPixmaps = false;
bool g_xft = true;
bool g_sharedOff = false;
bool g_sharedOn = false;
bool g_mmapStackFiles = true;
bool g_secureMode = false;
uint32_t g_secureModeFlags = 0;
ZtStringRef g_programPath = nullptr;
ZtStringRef ZtCommandName = nullptr;
ZtArrayRef ZtCommandArguments = nullptr;
ZtArrayRef g_environment = nullptr;
bool g_ioByteSwap = false;
ZtStringRef g_shellCommand = nullptr;
bool g_hideConsoleWindows = false;
bool g_ioStackFromMac = false;
bool g_ioBehaviorReferenceRead = false;

uint32_t g_idleRate = 200;
uint32_t g_blinkRate = 600;
uint32_t g_repeatDelay = 250;
uint32_t g_syncRate = 20;
uint32_t g_effectRate = 2000;
uint32_t g_doubleClickDistance = 4;
uint32_t g_doubleClickInterval = 250;
uint32_t g_tooltipDelay = 500;
uint32_t g_tooltipTime = 5000;
uint16_t g_tooltipBackColor[3] = {255 * 257, 255 * 257, 207 * 257};
const char* g_tooltipFontName = "Helvetica";
uint16_t g_tooltipTextSize = 12;
uint32_t g_moveSpeed = 200;
bool g_navigationArrows = true;
bool g_pointerFocus = true;
bool g_raiseMenus = true;
bool g_activatePalettes = true;
bool g_raisePalettes = true;
bool g_proportionalThumbs = true;
bool g_allowInterrupts = true;
bool g_hidePalettes = false;
bool g_emacsKeyBindings = false;
bool g_lockMessages = false;
bool g_lockRecent = false;
bool g_lockCursor = false;
bool g_lockMenus = false;
bool g_lockErrors = false;
uint16_t g_extendKey = 5;
double ZtGlobalScreenGamma = 2.2;
double g_socketTimeout = 10.0;
double g_mainLoopWaitSlice = 60.0;
char g_recordCompression[5] = "raw ";
char g_recordInput[5] = "dflt";
uint16_t g_recordSampleSize = 8;
uint16_t g_recordChannels = 1;
double g_recordRate = 22.05;
bool g_grid = true;
uint16_t g_gridSize = 4;
bool g_twelveHourTime = true;
bool ZtExplicitVariables = false;
int32_t g_randomSeed = 0;
uint16_t g_lookAndFeel = 2;
bool g_screenFeatures[3] = {false, false, false};

bool g_movesLocked = false;
int32_t g_errorSuppression = 0;
ZtObject* g_errorDialogObject = nullptr;
bool g_interruptPending = false;
uint16_t g_dragSpeed = 0;
uint32_t g_messagePathSetting = 0;
bool g_messagePathCompanion = false;
bool g_exitToTop = false;
uint32_t g_clipboardLockCount = 0;
bool g_busyCursor = false;
bool g_scriptCursor = false;
bool g_menubarUpdatePending = false;
bool g_selectionRedrawPending = false;
ZtObject* g_currentObject = nullptr;
ZtObject* g_targetObject = nullptr;
bool g_dynamicPath = false;
ZtCard* g_dynamicCard = nullptr;
ZtObject* g_lockErrorsSetter = nullptr;
uint16_t g_debugContextIndex = 0xffff;
bool g_messageWatch = false;
uint16_t g_traceDelay = 500;
ZtObject* g_dragSource = nullptr;
ZtObject* g_dragDestination = nullptr;
bool g_showInvisibles = false;
uint32_t g_targetPart = 0;
uint32_t g_pendingActions = 0;
bool g_outOfMemoryAbort = false;
ZtObject* g_traceDoneTarget = nullptr;
uint16_t g_pendingSignals[2] = {0, 0};
uint32_t g_waitDepth = 0;

bool g_preserveVariables = false;
int32_t g_tryDepth = 0;
uint32_t g_doStatementLimit = 10;
bool g_handlerPassed = false;
bool g_debuggerTracing = false;
uint16_t g_debuggerBreakpointCount = 0;

ZtScreen* g_screen = nullptr;
ZtDispatcher* g_dispatcher = nullptr;
ZtStack* g_defaultStack = nullptr;
ZtStack* g_staticDefaultStack = nullptr;
ZtStack* g_templateStack = nullptr;
ZtGroup* g_templateGroup = nullptr;
ZtCard* g_templateCard = nullptr;
ZtButton* g_templateButton = nullptr;
ZtField* g_templateField = nullptr;
ZtImage* g_templateImage = nullptr;
ZtPlayer* g_templatePlayer = nullptr;
ZtAudioClip* g_templateAudioClip = nullptr;
ZtVideoClip* g_templateVideoClip = nullptr;
ZtStackList* g_openStacks = nullptr;
ZtStackList* g_stacksAwaitingDeletion = nullptr;
ZtPrinter* g_defaultPrinter = nullptr;
ZtPrinter* g_currentPrinter = nullptr;
ZtTheme* g_theme = nullptr;
ZtImageList* g_patterns = nullptr;
ZtWidgetEventManager* g_widgetEventManager = nullptr;
ZtClipboard* g_clipboard = nullptr;
ZtClipboard* g_dragboard = nullptr;
ZtClipboard* g_selectionClipboard = nullptr;
uint32_t g_clipboardChangeCount = 0;
ZtVariable* g_resultVariable = nullptr;
ZtVariable* g_urlResultVariable = nullptr;
ZtVariable* g_dialogDataVariable = nullptr;
ZtVariable* g_messageVariable = nullptr;
ZtVariable* g_eachVariable = nullptr;
ZtScriptListEntry* g_frontScripts = nullptr;
ZtScriptListEntry* g_backScripts = nullptr;

uint32_t g_tool = 1;
uint32_t g_previousTool = 1;
ZtImage* g_editedImage = nullptr;
ZtImage* g_selectionImage = nullptr;
ZtObject* g_focusedObject = nullptr;
ZtUndoList* g_undoList = nullptr;
ZtSelection* g_selection = nullptr;
ZtAudioClip* g_playingAudioClip = nullptr;
ZtStack* g_playingAudioClipStack = nullptr;
ZtPlayer* g_players = nullptr;

const char* g_textFileType = nullptr;
const char* g_stackFileType = nullptr;
const char* g_serialSettings = nullptr;

const char* g_trueCString = "true";
const char* g_falseCString = "false";
const char* g_emptyCString = "";

void* g_standardCursors[kZtStandardCursorCount] = {};

void ZtEngineClearGlobals()
{
    // What the process entry set before the engine initialises (the instance, the command tail, the
    // main fibre) stays, and so do the stack sizes, the program's static values: a re-created
    // main-loop fibre keeps the size a script asked for.
    g_recursionLimit = 400000;
    g_quitRequested = 0;
    g_exitCode = 0;

    g_noUi = false;
    g_displayName = nullptr;
    g_visualId = 0;
    g_noPixmaps = false;
    g_xft = true;
    g_sharedOff = false;
    g_sharedOn = false;
    g_mmapStackFiles = true;
    g_secureMode = false;
    g_secureModeFlags = 0;
    g_programPath = nullptr;
    ZtCommandName = nullptr;
    ZtCommandArguments = nullptr;
    g_environment = nullptr;
    g_ioByteSwap = false;
    ZtValueRelease(g_shellCommand);
    g_shellCommand = nullptr;
    g_hideConsoleWindows = false;
    g_ioStackFromMac = false;
    g_ioBehaviorReferenceRead = false;

    g_idleRate = 200;
    g_blinkRate = 600;
    g_repeatDelay = 250;
    g_syncRate = 20;
    g_effectRate = 2000;
    g_doubleClickDistance = 4;
    g_doubleClickInterval = 250;
    g_tooltipDelay = 500;
    g_tooltipTime = 5000;
    g_tooltipBackColor[0] = 255 * 257;
    g_tooltipBackColor[1] = 255 * 257;
    g_tooltipBackColor[2] = 207 * 257;
    g_tooltipFontName = "Helvetica";
    g_tooltipTextSize = 12;
    g_moveSpeed = 200;
    g_navigationArrows = g_pointerFocus = g_raiseMenus = g_activatePalettes = g_raisePalettes = true;
    g_proportionalThumbs = g_allowInterrupts = true;
    g_hidePalettes = g_emacsKeyBindings = g_lockMessages = g_lockRecent = g_lockCursor = false;
    g_lockMenus = g_lockErrors = false;
    g_extendKey = 5;
    ZtGlobalScreenGamma = 2.2;
    g_socketTimeout = 10.0;
    g_mainLoopWaitSlice = 60.0;
    std::memcpy(g_recordCompression, "raw ", 5);
    std::memcpy(g_recordInput, "dflt", 5);
    g_recordSampleSize = 8;
    g_recordChannels = 1;
    g_recordRate = 22.05;
    g_grid = true;
    g_gridSize = 4;
    g_twelveHourTime = true;
    g_lookAndFeel = 2;
    g_screenFeatures[0] = g_screenFeatures[1] = g_screenFeatures[2] = false;

    g_movesLocked = false;
    g_errorSuppression = 0;
    g_errorDialogObject = nullptr;
    g_interruptPending = false;
    g_dragSpeed = 0;
    g_messagePathSetting = 0;
    g_messagePathCompanion = false;
    g_exitToTop = false;
    g_clipboardLockCount = 0;
    g_busyCursor = g_scriptCursor = false;
    g_menubarUpdatePending = g_selectionRedrawPending = false;
    g_currentObject = nullptr;
    g_targetObject = nullptr;
    g_targetPart = 0;
    g_dragSource = g_dragDestination = nullptr;
    g_dynamicPath = false;
    g_dynamicCard = nullptr;
    g_lockErrorsSetter = nullptr;
    g_debugContextIndex = 0xffff;
    g_messageWatch = false;
    g_traceDelay = 500;
    g_showInvisibles = false;
    g_pendingActions = 0;
    g_outOfMemoryAbort = false;
    g_traceDoneTarget = nullptr;
    g_pendingSignals[0] = g_pendingSignals[1] = 0;
    g_waitDepth = 0;

    g_preserveVariables = false;
    g_tryDepth = 0;
    g_doStatementLimit = 10;
    g_handlerPassed = false;
    g_debuggerTracing = false;
    g_debuggerBreakpointCount = 0;

    g_screen = nullptr;
    g_dispatcher = nullptr;
    g_defaultStack = g_staticDefaultStack = g_templateStack = nullptr;
    g_templateGroup = nullptr;
    g_templateCard = nullptr;
    g_templateButton = nullptr;
    g_templateField = nullptr;
    g_templateImage = nullptr;
    g_templatePlayer = nullptr;
    g_templateAudioClip = nullptr;
    g_templateVideoClip = nullptr;
    g_openStacks = g_stacksAwaitingDeletion = nullptr;
    g_defaultPrinter = g_currentPrinter = nullptr;
    g_theme = nullptr;
    g_patterns = nullptr;
    g_widgetEventManager = nullptr;
    g_clipboard = g_dragboard = g_selectionClipboard = nullptr;
    g_clipboardChangeCount = 0;
    g_resultVariable = g_urlResultVariable = g_dialogDataVariable = nullptr;
    g_messageVariable = g_eachVariable = nullptr;
    g_frontScripts = g_backScripts = nullptr;

    g_tool = g_previousTool = 1;
    g_editedImage = g_selectionImage = nullptr;
    g_focusedObject = nullptr;
    g_undoList = nullptr;
    g_selection = nullptr;
    g_playingAudioClip = nullptr;
    g_playingAudioClipStack = nullptr;
    g_players = nullptr;

    g_textFileType = g_stackFileType = g_serialSettings = nullptr;
    g_trueCString = "true";
    g_falseCString = "false";
    g_emptyCString = "";
    for (void*& cursor : g_standardCursors)
        cursor = nullptr;

    ZtRegexFreeCache();
}
