// Engine open and close: the single global objects of the engine, made in a fixed order and freed
// in the mirror order, and the engine hook registry.

#include "engine/core/engine_open.h"

#include <cstring>
#include <ctime>
#include <new>

#include <unistd.h>

#include "engine/controls/audio_clip.h"
#include "engine/controls/button.h"
#include "engine/controls/eps.h"
#include "engine/controls/graphic.h"
#include "engine/controls/path.h"
#include "engine/controls/image.h"
#include "engine/controls/paint_tools.h"
#include "engine/controls/player.h"
#include "engine/controls/player_recording.h"
#include "engine/controls/scrollbar.h"
#include "engine/controls/video_clip.h"
#include "engine/core/date_time.h"
#include "engine/core/engine_initialize.h"
#include "engine/core/engine_names.h"
#include "engine/core/event_queue.h"
#include "engine/core/geometry.h"
#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/core/mode_hooks.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/exec/interface/named_color.h"
#include "engine/exec/interface/visual_effect_queue.h"
#include "engine/exec/strings/regex.h"
#include "engine/graphics/image/font.h"
#include "engine/graphics/image/font_table.h"
#include "engine/graphics/image/pattern.h"
#include "engine/graphics/image/pixel_scale.h"
#include "engine/graphics/layer/context.h"
#include "engine/objects/card.h"
#include "engine/objects/deletion_pool.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/group.h"
#include "engine/objects/selection.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/objects/tooltip.h"
#include "engine/objects/undo_list.h"
#include "engine/platform/windows/clipboard.h"
#include "engine/platform/windows/printer.h"
#include "engine/platform/windows/theme_windows.h"
#include "engine/platform/windows/windows_screen.h"
#include "engine/script/behavior.h"
#include "engine/script/debugger_hooks.h"
#include "engine/script/error_list.h"
#include "engine/script/variable.h"
#include "engine/system/externals.h"
#include "engine/system/security_library.h"
#include "engine/system/sockets.h"
#include "engine/system/system.h"
#include "engine/text/field.h"
#include "modules/widget_event_manager.h"

namespace {

struct HookEntry
{
    HookEntry* next;
    uint32_t kind;
    const void* callbacks;
};

HookEntry* s_hooks = nullptr;

bool MakeVariable(const char* name, ZtVariable*& r_variable)
{
    return ZtVariable::CreateWithName(ZtNAME(name), r_variable);
}

bool MakeGlobal(ZtNameRef name, ZtVariable*& r_variable)
{
    return ZtVariable::EnsureGlobal(name, r_variable);
}

void DeleteVariable(ZtVariable*& x_variable)
{
    delete x_variable;
    x_variable = nullptr;
}

template <typename T> void Release(T*& x_value)
{
    if (x_value != nullptr) ZtValueRelease(x_value);
    x_value = nullptr;
}

// Secure mode from the environment: "ZtNOFILES" (case-sensitive) turns it on unless its value begins
// with the digit 0.
void ApplyNoFiles()
{
    if (g_environment == nullptr) return;
    ZtValueRef value;
    if (!ZtArrayFetchValue(g_environment, true, ZtNAME("ZtNOFILES"), value)) return;
    ZtStringRef text = static_cast<ZtStringRef>(value);
    if (ZtStringGetLength(text) > 0 && ZtStringGetCharAtIndex(text, 0) == u'0') return;
    g_secureMode = true;
    g_secureModeFlags = 1023;
}

bool KeepCommandArguments(int32_t count, ZtStringRef* arguments)
{
    if (!ZtModeKeepsCommandArguments()) {
        ZtCommandName = ZtRetain(kZtEmptyString);
        ZtCommandArguments = ZtRetain(kZtEmptyArray);
        return true;
    }
    ZtCommandName = ZtRetain(arguments[0]);
    ZtArrayRef array;
    if (!ZtArrayCreateMutable(array)) return false;
    for (int32_t i = 1; i < count; ++i) {
        if (!ZtArrayStoreValueAtIndex(array, uint32_t(i), arguments[i])) {
            ZtValueRelease(array);
            return false;
        }
    }
    ZtCommandArguments = array;
    return true;
}

// "ZtRDMSTK" when the program's file name begins with "dek", else "PlyxRSTK".
const char* StackFileType()
{
    ZtStringRef path = ZtCommandName;
    uint32_t length = path != nullptr ? ZtStringGetLength(path) : 0;
    uint32_t start = 0;
    for (uint32_t i = 0; i < length; ++i)
        if (ZtStringGetCharAtIndex(path, i) == u'/') start = i + 1;
    static const char16_t kPrefix[] = u"dek";
    if (length - start < 3) return "PlyxRSTK";
    for (uint32_t i = 0; i < 3; ++i)
        if (ZtStringGetCharAtIndex(path, start + i) != kPrefix[i]) return "PlyxRSTK";
    return "ZtRDMSTK";
}

// Seeds the script's random numbers from the system's random source; without one, from the time,
// the process id and an address of the engine's data, which differ from run to run.
void SeedRandomNumbers()
{
    ZtDataRef bytes;
    if (ZtSRandomData(sizeof g_randomSeed, bytes)) {
        std::memcpy(&g_randomSeed, ZtDataGetBytePtr(bytes), sizeof g_randomSeed);
        ZtValueRelease(bytes);
    } else {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        g_randomSeed = int32_t(uint32_t(std::time(nullptr)) + uint32_t(getpid()) +
                               uint32_t(reinterpret_cast<uintptr_t>(&g_randomSeed)));
    }
    ZtUtilRandomSeed();
}

// Images named by their id (fill patterns, cursors) are looked for from the object naming them.
ZtImage* ResolveImageById(ZtObject* object, uint32_t id)
{
    return object != nullptr ? static_cast<ZtImage*>(object->ResolveImageById(id)) : nullptr;
}

} // namespace

bool ZtEngineOpen(int32_t count, ZtStringRef* arguments, ZtStringRef* environment)
{
    ZtParseErrors.Clear();
    ZtExecErrors.Clear();

    if (!MakeVariable("Ztresult", g_resultVariable) || !MakeVariable("Zturlresult", g_urlResultVariable) ||
        !MakeVariable("Ztdialogdata", g_dialogDataVariable))
        return false;

    ZtUtilQuarterCircle();
    SeedRandomNumbers();
    if (!ZtGraphicsInitialize() || !ZtFontInitialize() || !ZtFontTableInitialize()) return false;
    g_patterns = new (std::nothrow) ZtImageList;
    if (g_patterns == nullptr) return false;
    g_imageResolveById = ResolveImageById;
    ZtResolutionInitialize(nullptr);
    ZtSecurityReset();

    if (!MakeGlobal(g_nameMsg, g_messageVariable)) return false;
    g_messageVariable->SetFlags(g_messageVariable->GetFlags() | 0x01);
    if (!MakeGlobal(g_nameEach, g_eachVariable)) return false;

    if (!ZtEngineImportEnvironment(environment)) return false;
    ApplyNoFiles();
    if (!KeepCommandArguments(count, arguments)) return false;

    ZtDeletionPoolInitialize();
    if (!ZtModeCreateStack(g_templateStack)) g_templateStack = nullptr;
    // A template that cannot be made stays null; what copies it skips it.
    g_templateGroup = new (std::nothrow) ZtGroup;
    g_templateCard = new (std::nothrow) ZtCard;
    g_templateButton = new (std::nothrow) ZtButton;
    g_templateField = new (std::nothrow) ZtField;
    g_templateImage = new (std::nothrow) ZtImage;
    g_templatePlayer = new (std::nothrow) ZtPlayer;
    g_templateScrollbar = new (std::nothrow) ZtScrollbar;
    g_templateEps = new (std::nothrow) ZtEps;
    g_templateGraphic = new (std::nothrow) ZtGraphic;
    g_templateAudioClip = new (std::nothrow) ZtAudioClip;
    g_templateVideoClip = new (std::nothrow) ZtVideoClip;
    if (g_templateAudioClip != nullptr) g_templateAudioClip->InitLoudness();

    // A clipboard that cannot be made stays null; what uses it skips it.
    g_clipboard = ZtClipboardCreateSystem();
    g_dragboard = ZtClipboardCreateDragboard();
    g_selectionClipboard = ZtClipboardCreateSelection();
    g_clipboardChangeCount = 0;
    // A failed undo list or selection stays null; what uses them skips them.
    g_undoList = new (std::nothrow) ZtUndoList;
    g_selection = new (std::nothrow) ZtSelection;
    g_openStacks = new (std::nothrow) ZtStackList;
    g_stacksAwaitingDeletion = new (std::nothrow) ZtStackList;
    // The recent cards and the cards pushed by "push"; a failed one stays null and is skipped.
    g_recentCards = new (std::nothrow) ZtRecentCards;
    g_cardPushStack = new (std::nothrow) ZtCardPushStack;
    if (g_openStacks == nullptr || g_stacksAwaitingDeletion == nullptr) return false;
    // Fonts loaded or unloaded later change what the open stacks show.
    ZtFontSetRecomputeFontsHook([] {
        if (g_openStacks != nullptr) g_openStacks->RecomputeFonts();
    });

    g_textFileType = "ttxtTEXT";
    g_stackFileType = StackFileType();
    g_serialSettings = "baud=9600 parity=N data=8 stop=1";

    g_dispatcher = new (std::nothrow) ZtDispatcher;
    if (g_dispatcher == nullptr) return false;

    if (g_noUi) {
        g_screen = new (std::nothrow) ZtScreen;
        if (g_screen == nullptr) return false;
    } else {
        g_screen = ZtScreenCreateWindowsScreen();
        if (g_screen == nullptr || !g_screen->Open()) return false;
        // The native look; when it cannot load, controls draw their own.
        g_theme = ZtWindowsThemeCreate();
        if (g_theme != nullptr) g_theme->Load();
    }

    // The interface module starts from its idle state: no backdrop and no cursor chosen.
    ZtInterfaceInitialize();
    g_dispatcher->Open();
    // The tooltip belongs to the engine; without it tips are simply not shown.
    g_tooltip = new (std::nothrow) ZtTooltip;
    if (g_tooltip != nullptr && !g_dispatcher->AddAuxiliaryStack(g_tooltip)) {
        delete g_tooltip;
        g_tooltip = nullptr;
    }

    for (uint32_t feature = 1; feature <= 3; ++feature)
        g_screenFeatures[feature - 1] = g_screen->HasFeature(feature);

    g_defaultPrinter = g_screen->CreatePrinter();
    g_currentPrinter = g_defaultPrinter;
    if (g_defaultPrinter != nullptr) g_defaultPrinter->InitializeDefaults();

    g_widgetEventManager =
        new (std::nothrow) ZtWidgetEventManager(g_doubleClickInterval, g_doubleClickDistance);

    g_resultVariable->Clear();

    return ZtModeLoadProject(g_dispatcher) == 0;
}

int32_t ZtEngineClose()
{
    if (!g_noUi && g_screen != nullptr) {
        g_screen->DisableBackdrop(false);
        g_screen->DisableBackdrop(true);
    }

    if (g_openStacks != nullptr) g_openStacks->CloseAll();
    if (g_selection != nullptr) g_selection->Clear(false);

    ZtAudioStopCurrentClip();
    // A recording in progress is finished into its file.
    ZtRecordingStop();

    g_lockMessages = true;
    ZtSystemKillAllProcesses();

    // The last contents published outlive the process.
    for (ZtClipboard* clipboard : {g_clipboard, g_dragboard, g_selectionClipboard})
        if (clipboard != nullptr) clipboard->FlushToSystem();

    ZtSocketsDestroyAll();

    if (g_tooltip != nullptr) {
        if (g_dispatcher != nullptr) g_dispatcher->RemoveAuxiliaryStack(g_tooltip);
        delete g_tooltip;
        g_tooltip = nullptr;
    }
    if (g_dispatcher != nullptr) {
        g_dispatcher->Close();
        delete g_dispatcher;
        g_dispatcher = nullptr;
    }
    delete g_templateStack;
    g_templateStack = nullptr;
    delete g_templateGroup;
    g_templateGroup = nullptr;
    delete g_templateButton;
    g_templateButton = nullptr;
    delete g_templatePlayer;
    g_templatePlayer = nullptr;
    delete g_templateScrollbar;
    g_templateScrollbar = nullptr;
    delete g_templateEps;
    g_templateEps = nullptr;
    delete g_templateGraphic;
    g_templateGraphic = nullptr;
    ZtPathFreeCaches();
    delete g_templateAudioClip;
    g_templateAudioClip = nullptr;
    delete g_templateVideoClip;
    g_templateVideoClip = nullptr;
    while (g_setAsideGroups != nullptr)
        delete g_setAsideGroups->Remove(g_setAsideGroups);
    // Groups emptied by ungrouping are kept for undo until the engine closes.
    ZtStackFreeUngroupedGroups();
    delete g_templateCard;
    g_templateCard = nullptr;
    delete g_theme;
    g_theme = nullptr;
    ZtButtonFreeMarkImages();
    ZtPaintToolsFinalize();
    if (g_screen != nullptr) g_screen->Close(true);
    delete g_templateImage;
    g_templateImage = nullptr;
    delete g_templateField;
    g_templateField = nullptr;

    delete g_selection;
    g_selection = nullptr;
    delete g_stacksAwaitingDeletion;
    g_stacksAwaitingDeletion = nullptr;
    delete g_openStacks;
    g_openStacks = nullptr;
    ZtDeletionPoolFinalize();
    delete g_recentCards;
    g_recentCards = nullptr;
    delete g_cardPushStack;
    g_cardPushStack = nullptr;

    DeleteVariable(g_resultVariable);
    DeleteVariable(g_urlResultVariable);
    DeleteVariable(g_dialogDataVariable);
    // Every entry goes, marked or not: nothing refers to the rings once the engine has closed.
    ZtEngineRemoveMarkedScripts();
    ZtEngineFreeScriptRings();
    g_messageVariable = nullptr;
    g_eachVariable = nullptr;
    ZtVariable::FreeGlobals();
    ZtRegexFreeCache();
    ZtInterfaceFinalizeSettings();
    ZtInterfaceFinalize();
    ZtDebuggerClearBreakpoints(nullptr);
    ZtDebuggerClearWatchedVariables();
    ZtBehaviorFinalize();

    ZtParseErrors.Clear();
    ZtExecErrors.Clear();
    for (ZtClipboard** clipboard : {&g_clipboard, &g_dragboard, &g_selectionClipboard}) {
        if (*clipboard != nullptr) (*clipboard)->Release();
        *clipboard = nullptr;
    }
    // A printer of an unfinished job to a destination goes first.
    ZtPrinterReturnToDefault();
    if (g_defaultPrinter != nullptr) {
        g_defaultPrinter->FinalizeAll();
        delete g_defaultPrinter;
    }
    g_defaultPrinter = g_currentPrinter = nullptr;
    delete g_widgetEventManager;
    g_widgetEventManager = nullptr;

    ZtSecurityFinalize();
    ZtSystemFinalize();
    delete g_undoList;
    g_undoList = nullptr;

    Release(g_environment);
    Release(ZtCommandName);
    Release(ZtCommandArguments);

    if (ZtModeHasNativeWindows() && g_screen != nullptr) {
        for (void*& cursor : g_standardCursors) {
            if (cursor != nullptr) g_screen->FreeCursor(static_cast<ZtCursorRef>(cursor));
            cursor = nullptr;
        }
    }

    // Events still queued would outlive the screen that dispatches them.
    ZtEventQueuePurgeAll();
    delete g_screen;
    g_screen = nullptr;

    ZtExternalsShutdown();
    ZtEngineReleaseArguments();
    Release(g_programPath);
    if (g_displayName != nullptr) ZtMemoryDeallocate(g_displayName);
    g_displayName = nullptr;
    delete g_patterns;
    g_patterns = nullptr;
    ZtFontTableFinalize();
    ZtFontFinalize();
    ZtDispatcher::DestroyFontList();
    // Effects queued but never played.
    ZtVisualEffectFreeQueue(g_pendingVisualEffects);
    ZtGraphicsFinalize();
    ZtDateTimeFinalize();
    ZtEngineReleaseNames();

    return g_exitCode;
}

bool ZtEngineAddHook(uint32_t kind, const void* callbacks)
{
    HookEntry* entry = new (std::nothrow) HookEntry{s_hooks, kind, callbacks};
    if (entry == nullptr) return false;
    s_hooks = entry;
    return true;
}

void ZtEngineRemoveHook(uint32_t kind, const void* callbacks)
{
    for (HookEntry** link = &s_hooks; *link != nullptr; link = &(*link)->next) {
        HookEntry* entry = *link;
        if (entry->kind == kind && entry->callbacks == callbacks) {
            *link = entry->next;
            delete entry;
            return;
        }
    }
}

bool ZtEngineHookHasHandler(ZtNameRef name)
{
    for (HookEntry* entry = s_hooks; entry != nullptr; entry = entry->next) {
        if (entry->kind != 0) continue;
        auto* callbacks = static_cast<const ZtEngineHandlerHookCallbacks*>(entry->callbacks);
        if (callbacks->has_handler(name)) return true;
    }
    return false;
}

bool ZtEngineHookCallHandler(ZtNameRef name, ZtParameter* parameters, uint32_t& r_status)
{
    for (HookEntry* entry = s_hooks; entry != nullptr; entry = entry->next) {
        if (entry->kind != 0) continue;
        auto* callbacks = static_cast<const ZtEngineHandlerHookCallbacks*>(entry->callbacks);
        if (callbacks->call_handler(name, parameters, r_status)) return true;
    }
    return false;
}
