// The plain screen: neutral answers for every platform operation, the mouse and click state, the
// system palette, runloop actions, the stack of waits, the display cache, colour picking and the
// event wait of a process without a user interface.

#include "engine/core/screen.h"

#include <cstring>
#include <new>

#include "engine/core/geometry.h"
#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/core/mode_hooks.h"
#include "engine/core/notify.h"
#include "engine/graphics/image/image_bitmap.h"
#include "engine/objects/deletion_pool.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"
#include "engine/platform/windows/printer.h"
#include "engine/script/parameter.h"
#include "engine/system/system.h"

// Gives every screen operation a harmless fixed answer, and implements the logic that does not
// depend on a platform. Wait ties much of it together: each pass runs the runloop actions,
// delivers due timed messages, signals and notifications, then sleeps in ZtSystemPoll until the
// nearest deadline. The mouse and click globals hold positions in stack coordinates, converted on
// the way in and again on the way out. Display queries share one cached array, which callers
// borrow and which a later read may free. The constructor and destructor bracket the notification
// system, so the screen must outlive its use by waits.
ZtStack* g_mouseStack = nullptr;
ZtPoint g_mousePosition = {0, 0};
ZtStack* g_clickStack = nullptr;
ZtPoint g_clickPosition = {0, 0};

ZtColor g_penColor = {0, 0, 0};
ZtColor g_brushColor = {0, 0, 0};
ZtColor g_accentColor = {0, 0, 0};
ZtColor g_hiliteColor = {0, 0, 0};
ZtColor g_shadowColor = {0, 0, 0};
ZtColor g_selectionColor = {0, 0, 0};

namespace {

// The printer of the plain screen: it has no settings and cannot print.
class ZtNullPrinter : public ZtPrinter
{
public:
    void Initialize() override {}
    void Finalize() override {}
    bool ResetSettings(ZtStringRef) override { return true; }
    bool LoadSettings(ZtDataRef) override { return true; }
    bool GetDeviceName(ZtStringRef& r_name) override { return ZtStringCopy(kZtEmptyString, r_name); }
    bool SaveSettings(ZtDataRef& r_settings) override { return ZtDataCreateWithBytes(nullptr, 0, r_settings); }
    void SyncSettings() override { m_settings_changed = false; }
    uint32_t PrinterSetupDialog(ZtWindowRef) override { return 2; }
    uint32_t PageSetupDialog(ZtWindowRef) override { return 2; }
    uint32_t BeginJob(const char*, ZtPrinterDevice*& r_device) override
    {
        r_device = nullptr;
        return 3;
    }
    uint32_t EndJob(ZtPrinterDevice* device) override
    {
        // Deleting null does nothing, so the null device that BeginJob hands out can be passed
        // back here.
        delete device;
        return 3;
    }
};

// A non-null handle with the value 1, matching the id that GetWindowId answers. It is only a token
// and must never be dereferenced.
ZtWindowRef WindowOne()
{
    return reinterpret_cast<ZtWindowRef>(uintptr_t(1));
}

// The 256-entry system colour table as 0x00RRGGBB.
uint32_t PaletteEntry(uint32_t index)
{
    static const uint32_t kFirst[10] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080,
                                        0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0};
    static const uint32_t kLast[10] = {0xFFF6F0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00,
                                       0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    if (index < 10) return kFirst[index];
    if (index < 226) {
        // Entries 10 to 225 form a 6 x 6 x 6 colour cube in which blue changes fastest and red
        // slowest. Index 46 gives cube 36, so red is 1 and green and blue are 0, which makes
        // 0x330000.
        uint32_t cube = index - 10;
        uint32_t red = cube / 36, green = cube / 6 % 6, blue = cube % 6;
        // Six levels in steps of 51 span the whole byte, since 5 * 51 is 255.
        return (red * 51) << 16 | (green * 51) << 8 | blue * 51;
    }
    if (index < 246) {
        // Twenty greys in steps of 12, from 16 at index 226 to 244 at index 245.
        uint32_t level = 16 + (index - 226) * 12;
        return level << 16 | level << 8 | level;
    }
    // The index must not exceed 255 here, or the read runs past the table; GetPaletteColor
    // replaces larger values before it calls.
    return kLast[index - 246];
}

// The common area in square pixels. Both sides are widened before the multiplication, so the
// product of large sides is not cut to a narrower type.
int64_t Overlap(ZtRectangle a, ZtRectangle b)
{
    ZtRectangle common = ZtUtilRectIntersect(a, b);
    return int64_t(common.width) * int64_t(common.height);
}

// Compares field by field, the scale exactly, so the smallest change of scale counts as a
// different display.
bool SameDisplay(const ZtDisplayInfo& a, const ZtDisplayInfo& b)
{
    auto same_rect = [](ZtRectangle x, ZtRectangle y) {
        return x.x == y.x && x.y == y.y && x.width == y.width && x.height == y.height;
    };
    return a.index == b.index && same_rect(a.viewport, b.viewport) && same_rect(a.workarea, b.workarea) &&
           a.pixel_scale == b.pixel_scale;
}

} // namespace

// The colour members have their initial values before this body runs, so the drawing globals can
// be copied from them. ZtNotifyInitialize is paired with the ZtNotifyFinalize at the end of the
// destructor.
ZtScreen::ZtScreen()
{
    ZtNotifyInitialize();
    g_penColor = black;
    g_accentColor = black;
    g_brushColor = white;
    g_hiliteColor = white;
    g_shadowColor = gray;
    g_selectionColor = gray;
}

ZtScreen::~ZtScreen()
{
    // What each entry owns is released first, because the array holding the entries goes next.
    for (uint32_t i = 0; i < m_message_count; ++i)
        FreePendingMessage(m_messages[i]);
    ZtMemoryDeleteArray(m_messages);
    m_messages = nullptr;
    m_message_count = m_message_capacity = 0;
    // Actions are freed whatever their reference count, so an action pointer obtained from
    // AddRunloopAction must not be used once the screen is gone.
    while (ZtRunloopAction* action = m_runloop_actions) {
        m_runloop_actions = action->next;
        ZtMemoryDelete(action);
    }
    // Remove advances the head before the node is deleted. The node's own destructor only unlinks
    // it from the ring and would leave the head pointing at freed memory.
    while (m_moving_objects != nullptr)
        delete m_moving_objects->Remove(m_moving_objects);
    ClearDisplays();
    ZtNotifyFinalize();
}

// ---- Virtual operations of the plain screen.

bool ZtScreen::SetBeepSound(ZtStringRef sound)
{
    // The member points at a string literal, so there is nothing to free, and the stored spelling
    // is lower case whatever the caller wrote: "INTERNAL" is kept as "internal". A refused name
    // leaves the earlier choice in place.
    if (ZtStringIsEqualToCString(sound, "internal", kZtStringOptionCompareCaseless))
        m_beep_sound = "internal";
    else if (ZtStringIsEqualToCString(sound, "system", kZtStringOptionCompareCaseless))
        m_beep_sound = "system";
    else
        return false;
    return true;
}

bool ZtScreen::GetBeepSound(ZtStringRef& r_sound)
{
    if (m_beep_sound == nullptr) m_beep_sound = "system";
    return ZtStringCreateWithCString(m_beep_sound, r_sound);
}

bool ZtScreen::HasFeature(uint32_t)
{
    return false;
}

void ZtScreen::PlatformHook4(uint32_t) {}

bool ZtScreen::Open()
{
    return true;
}

bool ZtScreen::Close(bool)
{
    return true;
}

ZtNameRef ZtScreen::GetDisplayName()
{
    return kZtEmptyName;
}

void ZtScreen::ResetCursors() {}
void ZtScreen::SetCursor(ZtWindowRef, ZtCursorRef) {}
void ZtScreen::GrabPointer(ZtWindowRef) {}
void ZtScreen::UngrabPointer() {}

uint16_t ZtScreen::GetWidthMM()
{
    return 1;
}

uint16_t ZtScreen::GetHeightMM()
{
    return 1;
}

uint16_t ZtScreen::GetMaxPoints()
{
    return 1;
}

uint16_t ZtScreen::GetVisualClass()
{
    return 1;
}

uint16_t ZtScreen::GetDepth()
{
    return 0;
}

uint32_t ZtScreen::PlatformHook17()
{
    return 0;
}

ZtPoint ZtScreen::LogicalToScreenPoint(ZtPoint point)
{
    return point;
}

ZtPoint ZtScreen::ScreenToLogicalPoint(ZtPoint point)
{
    return point;
}

ZtRectangle ZtScreen::LogicalToScreenRect(ZtRectangle rect)
{
    return rect;
}

ZtRectangle ZtScreen::ScreenToLogicalRect(ZtRectangle rect)
{
    return rect;
}

bool ZtScreen::PlatformFlag22()
{
    // With this answer GetDisplays reads the list again on every call instead of relying on its
    // cache.
    return false;
}

uint16_t ZtScreen::PlatformGetWidth()
{
    return 1;
}

uint16_t ZtScreen::PlatformGetHeight()
{
    return 1;
}

bool ZtScreen::PlatformGetDisplays(bool, ZtDisplayInfo*& r_displays, uint32_t& r_count)
{
    // Failing with an empty list is a normal answer: FindDisplayForRect then returns null and
    // GetMaximumPixelScale gives 1.
    r_displays = nullptr;
    r_count = 0;
    return false;
}

bool ZtScreen::PlatformGetWindowGeometry(ZtWindowRef, ZtRectangle& r_rect)
{
    r_rect = ZtRectangle{0, 0, 32, 32};
    return true;
}

void ZtScreen::ConstrainWindowRect(ZtWindowRef, ZtRectangle&) {}

void ZtScreen::PlatformQueryMouse(int16_t& r_x, int16_t& r_y)
{
    r_x = 0;
    r_y = 0;
}

void ZtScreen::PlatformSetMouse(int16_t, int16_t) {}

ZtStack* ZtScreen::GetStackAtPoint(int16_t, int16_t)
{
    return nullptr;
}

bool ZtScreen::GetNativeDisplayHandle(void*& r_handle)
{
    r_handle = nullptr;
    return false;
}

bool ZtScreen::IsFullscreenForced()
{
    return false;
}

ZtRectangle ZtScreen::GetDisplayFullscreenRect(const ZtDisplayInfo& display)
{
    return display.viewport;
}

void ZtScreen::OpenWindow(ZtWindowRef, bool) {}
void ZtScreen::CloseWindow(ZtWindowRef) {}
void ZtScreen::DestroyWindow(ZtWindowRef) {}
void ZtScreen::RaiseWindow(ZtWindowRef) {}
void ZtScreen::IconifyWindow(ZtWindowRef) {}
void ZtScreen::UniconifyWindow(ZtWindowRef) {}
void ZtScreen::SetWindowTitle(ZtWindowRef, ZtStringRef) {}
void ZtScreen::RefreshStackWindow(ZtStack*) {}
void ZtScreen::Sync(ZtWindowRef) {}
void ZtScreen::NoteMessageTargetWindow(ZtWindowRef) {}
void ZtScreen::Beep() {}
void ZtScreen::SetInputFocus(ZtWindowRef) {}
void ZtScreen::SetScrollInvalidation(ZtWindowRef, bool) {}
void ZtScreen::CopyArea(ZtWindowRef, ZtWindowRef, ZtRectangle, int16_t, int16_t, uint32_t) {}

ZtColorTransformRef ZtScreen::CreateColorTransform(const ZtColorSpaceInfo&)
{
    return nullptr;
}

void ZtScreen::DestroyColorTransform(ZtColorTransformRef) {}

bool ZtScreen::TransformImageColors(ZtColorTransformRef, ZtImageBitmap*)
{
    return false;
}

ZtCursorRef ZtScreen::CreateCursor(void*, int16_t, int16_t)
{
    return nullptr;
}

void ZtScreen::FreeCursor(ZtCursorRef) {}

uintptr_t ZtScreen::GetWindowId(ZtWindowRef)
{
    return 1;
}

bool ZtScreen::WrapWindowId(uintptr_t, ZtWindowRef& r_window)
{
    r_window = WindowOne();
    return true;
}

void* ZtScreen::GetNativeWindowHandle(ZtWindowRef)
{
    return nullptr;
}

uint32_t ZtScreen::GetBeepProperty(uint32_t, int32_t& r_value)
{
    r_value = 0;
    return 0;
}

void ZtScreen::SetBeepProperty(uint32_t, int32_t) {}

ZtNameRef ZtScreen::GetVendorName()
{
    return kZtEmptyName;
}

uint16_t ZtScreen::GetBitmapDepth()
{
    return 32;
}

ZtWindowRef ZtScreen::GetRootWindow()
{
    return WindowOne();
}

ZtScreenSnapshotRef ZtScreen::Snapshot(ZtRectangle, ZtWindowRef)
{
    // Null is what makes PickColor answer black on the plain screen.
    return nullptr;
}

void ZtScreen::EnableBackdrop(bool) {}
void ZtScreen::DisableBackdrop(bool) {}
void ZtScreen::ConfigureBackdrop(ZtColor, ZtPattern*) {}
void ZtScreen::SetWindowMode(ZtWindowRef, uint32_t) {}
void ZtScreen::PlatformHook66() {}
void ZtScreen::HideTaskbar() {}
void ZtScreen::PlatformHook68() {}
void ZtScreen::ShowTaskbar() {}

const ZtColor* ZtScreen::GetPlatformColorRecord()
{
    return nullptr;
}

void ZtScreen::FlushPendingPaints() {}

bool ZtScreen::AbortKeyPressed()
{
    return false;
}

void ZtScreen::PlatformHook73() {}
void ZtScreen::PlatformHook74() {}
void ZtScreen::PlatformHook75() {}

uint8_t ZtScreen::QueryModifiers()
{
    return 0;
}

bool ZtScreen::GetMouseButtonState(uint16_t, bool& r_pressed)
{
    r_pressed = false;
    return false;
}

bool ZtScreen::GetMouseClick(uint16_t, bool& r_clicked)
{
    r_clicked = false;
    return false;
}

void ZtScreen::PingWait()
{
    ZtNotifyWake();
}

void ZtScreen::FlushEvents(uint32_t) {}

void ZtScreen::UpdateMenubar(bool)
{
    // Without menu-bar groups there is nothing to make ready; the group operations join here with
    // the object model.
}

bool ZtScreen::IsDoubleClick()
{
    return false;
}

bool ZtScreen::GetKeysDown(ZtStringRef& r_list)
{
    return ZtStringCopy(kZtEmptyString, r_list);
}

uint8_t ZtScreen::GetFontLanguage(ZtStringRef)
{
    return 0;
}

void ZtScreen::DeactivateIME(ZtWindowRef) {}
void ZtScreen::ActivateIME(ZtWindowRef, int16_t, int16_t) {}
void ZtScreen::PlatformHook90() {}
void ZtScreen::ConfigureIME(bool) {}
void ZtScreen::PlatformHook92() {}
void ZtScreen::SetApplicationIcon() {}
void ZtScreen::SetIconMenu(ZtStack*) {}
void ZtScreen::ConfigureStatusIcon(uint32_t, ZtStringRef, ZtStringRef) {}
void ZtScreen::PlatformHook96() {}

ZtPrinter* ZtScreen::CreatePrinter()
{
    // Gives null when memory runs out instead of throwing, so the caller has to check the result.
    return new (std::nothrow) ZtNullPrinter;
}

bool ZtScreen::ListPrinters(ZtStringRef& r_text)
{
    return ZtStringCopy(kZtEmptyString, r_text);
}

uint32_t ZtScreen::PlatformHook99()
{
    return 0;
}

void ZtScreen::PlatformHook100() {}
void ZtScreen::PlatformHook101() {}
void ZtScreen::PlatformHook102() {}

uint32_t ZtScreen::PerformDragDrop(ZtWindowRef, uint32_t, void*, ZtPoint)
{
    return 0;
}

ZtScriptEnvironment* ZtScreen::CreateScriptEnvironment(ZtStringRef)
{
    return nullptr;
}

uint32_t ZtScreen::PlatformHook105(void*)
{
    return 0;
}

bool ZtScreen::PlatformHook106(void*)
{
    return false;
}

bool ZtScreen::LoadFontFile(ZtStringRef, bool)
{
    return false;
}

bool ZtScreen::UnloadFontFile(ZtStringRef, bool)
{
    return false;
}

void ZtScreen::AttachCardView(ZtStack*, uint32_t) {}
void ZtScreen::DetachCardView(ZtStack*, uint32_t) {}
void ZtScreen::NoteTyping() {}

// ---- The event wait.

bool ZtScreen::Wait(double seconds, bool dispatch, bool any_event)
{
    // The depth and the deletion pool are undone after the loop. Leave the loop with break, never
    // with return, or both stay unbalanced.
    ++g_waitDepth;
    ZtDeletionPoolPush(dispatch);

    double now = ZtSystemGetCurrentTime();
    // A zero or negative time makes the end equal to now, so the loop makes one pass, skips the
    // poll and stops at the last test.
    double end = seconds > 0 ? now + seconds : now;
    for (;;) {
        DoRunloopActions();

        // Set again on each pass because HandlePendingMessages lowers it to the next timed event.
        // Keeping the lowered value would tie later sleeps to an event that has already been dealt
        // with.
        double deadline = end;
        // At most one entry is delivered per pass, so several due messages take several passes,
        // with runloop actions, signals and notifications served in between.
        bool delivered = HandlePendingMessages(now, deadline, dispatch);

        ZtEngineDeliverSignals();
        ZtModeWaitHook();

        bool notified = ZtNotifyDispatch(dispatch);

        if ((delivered || notified) && any_event) break;
        // Tested after the deliveries and before the poll, so a handler that asks to quit ends the
        // wait without another sleep.
        if (g_quitRequested) break;

        bool activity = false;
        if (now < deadline) {
            // After a delivery the poll does not sleep, since another message may already be due.
            // Otherwise it sleeps only to the lowered deadline: with 5 seconds left and a message
            // due in 2, it polls for 2 and the next pass can deliver the message.
            activity = ZtSystemPoll(delivered ? 0 : deadline - now);
            now = ZtSystemGetCurrentTime();
        }
        // The test uses the full end and not the lowered deadline, so waking for a timed message
        // does not cut the wait short. With any_event, activity seen by the poll or a delivered
        // message is enough to finish.
        if (now >= end || (any_event && (activity || delivered))) break;
    }
    // The answer is taken before the pool is popped, so nothing that happens during the pop
    // changes it.
    bool quit = g_quitRequested != 0;

    ZtDeletionPoolPop(dispatch);
    --g_waitDepth;
    return quit;
}

// ---- Mouse and click state.

void ZtScreen::SetMouseLocation(ZtStack* stack, ZtPoint point)
{
    // The pointer is kept without ownership and GetMouseLocation calls through it, so it has to be
    // replaced or cleared before the stack is destroyed.
    g_mouseStack = stack;
    g_mousePosition = stack != nullptr ? stack->ViewToStackPoint(point) : point;
}

void ZtScreen::GetMouseLocation(ZtStack*& r_stack, ZtPoint& r_point)
{
    r_stack = g_mouseStack;
    // Converted back on each read with the stack's own mapping. Without a stack the point is
    // returned just as it was stored.
    r_point = g_mouseStack != nullptr ? g_mouseStack->StackToViewPoint(g_mousePosition) : g_mousePosition;
}

void ZtScreen::SetClickLocation(ZtStack* stack, ZtPoint point)
{
    // The click keeps its own stack and point, so later mouse movement does not disturb it. The
    // lifetime rule of the mouse stack holds here too.
    g_clickStack = stack;
    g_clickPosition = stack != nullptr ? stack->ViewToStackPoint(point) : point;
}

void ZtScreen::GetClickLocation(ZtStack*& r_stack, ZtPoint& r_point)
{
    r_stack = g_clickStack;
    r_point = g_clickStack != nullptr ? g_clickStack->StackToViewPoint(g_clickPosition) : g_clickPosition;
}

void ZtScreen::GetPaletteColor(uint32_t index, ZtColor& r_colour)
{
    uint32_t entry = index > 255 ? 0 : PaletteEntry(index);
    // The casts keep the low byte of each shifted value, so 0x00C0DCC0 splits into C0, DC and C0.
    r_colour = ZtColorFromBytes(uint8_t(entry >> 16), uint8_t(entry >> 8), uint8_t(entry));
}

// ---- Runloop actions.

bool ZtScreen::AddRunloopAction(ZtRunloopCallback callback, void* context, ZtRunloopAction*& r_action)
{
    if (FindRunloopAction(callback, context, r_action)) {
        // Each successful add needs its own RemoveRunloopAction, since repeated registrations
        // share one action.
        ++r_action->references;
        return true;
    }
    ZtRunloopAction* action;
    // On failure neither the list nor r_action has been changed.
    if (!ZtMemoryNew(action)) return false;
    action->callback = callback;
    action->context = context;
    action->references = 1;
    // New actions go to the front. One added by a callback during DoRunloopActions is therefore
    // behind the walk and first runs on the next pass.
    action->next = m_runloop_actions;
    m_runloop_actions = action;
    r_action = action;
    return true;
}

void ZtScreen::RemoveRunloopAction(ZtRunloopAction* action)
{
    if (action == nullptr) return;
    if (action->references > 1) {
        --action->references;
        return;
    }
    // Walks the links rather than the nodes, so removing the first action needs no special case.
    // An action that is not in the list is not freed.
    for (ZtRunloopAction** link = &m_runloop_actions; *link != nullptr; link = &(*link)->next) {
        if (*link == action) {
            *link = action->next;
            ZtMemoryDelete(action);
            return;
        }
    }
}

void ZtScreen::DoRunloopActions()
{
    ZtRunloopAction* action = m_runloop_actions;
    while (action != nullptr) {
        // The callback may remove its own action.
        ZtRunloopAction* next = action->next;
        action->callback(action->context);
        action = next;
    }
}

// Both the callback and the context must match, so one callback may be registered several times
// with different contexts. r_action is left untouched when nothing matches.
bool ZtScreen::FindRunloopAction(ZtRunloopCallback callback, void* context, ZtRunloopAction*& r_action) const
{
    for (ZtRunloopAction* action = m_runloop_actions; action != nullptr; action = action->next) {
        if (action->callback == callback && action->context == context) {
            r_action = action;
            return true;
        }
    }
    return false;
}

// ---- The stack of waits.

void ZtScreen::PushWait(ZtWaitRecord& record)
{
    // The list links to the caller's record itself, so the record must stay alive and in place
    // until its PopWait.
    record.broken = false;
    record.next = m_waits;
    m_waits = &record;
}

void ZtScreen::PopWait()
{
    // Drops the newest record whichever caller asks, so waits must be popped in the reverse order
    // of their pushes. With no waits nothing happens.
    if (m_waits != nullptr) m_waits = m_waits->next;
}

void ZtScreen::BreakAllWaits()
{
    // Goes from the innermost wait outwards and leaves the records linked: each owner has to
    // notice the flag and pop its own record. The flag is set after the callback has run, and a
    // second call invokes the callbacks again.
    for (ZtWaitRecord* record = m_waits; record != nullptr; record = record->next) {
        if (record->callback != nullptr) record->callback(record->context);
        record->broken = true;
    }
}

// ---- Displays.

bool ZtScreen::ReadDisplays(bool effective, ZtDisplayInfo*& r_displays, uint32_t& r_count)
{
    r_displays = nullptr;
    r_count = 0;
    if (!PlatformGetDisplays(effective, r_displays, r_count)) {
        // Cleared again because the platform call may have written to both before failing; callers
        // can rely on null and 0 without looking at the result.
        r_displays = nullptr;
        r_count = 0;
        return false;
    }
    return true;
}

uint32_t ZtScreen::GetDisplays(bool effective, const ZtDisplayInfo*& r_displays)
{
    // Three things force a fresh read: no cached array, a list read with the other flag, or a
    // platform that does not vouch for its cache. An empty result is stored as null by a failed
    // read, so it is tried again next time.
    if (m_displays == nullptr || effective != m_displays_effective || !PlatformFlag22()) {
        // Frees the old array, which ends the life of every display pointer borrowed from it.
        ClearDisplays();
        ReadDisplays(effective, m_displays, m_display_count);
        m_displays_effective = effective;
    }
    r_displays = m_displays;
    return m_display_count;
}

void ZtScreen::RefreshDisplays(bool& r_changed)
{
    ZtDisplayInfo* displays;
    uint32_t count;
    // Uses the flag of the last GetDisplays, so that like is compared with like.
    ReadDisplays(m_displays_effective, displays, count);
    r_changed = count != m_display_count;
    // Entries are compared only when the counts agree, which keeps the index inside both arrays.
    // The order matters: the same displays listed differently count as a change.
    for (uint32_t i = 0; !r_changed && i < count; ++i)
        r_changed = !SameDisplay(displays[i], m_displays[i]);
    // The old array is replaced even when nothing changed, so borrowed pointers end here in either
    // case. A failed read leaves an empty cache.
    ZtMemoryDeleteArray(m_displays);
    m_displays = displays;
    m_display_count = count;
}

void ZtScreen::ClearDisplays()
{
    // The flag the list was read with is kept, because RefreshDisplays reads with it even after a
    // clear.
    ZtMemoryDeleteArray(m_displays);
    m_displays = nullptr;
    m_display_count = 0;
}

const ZtDisplayInfo* ZtScreen::FindDisplayForRect(ZtRectangle rect)
{
    const ZtDisplayInfo* displays;
    // The result points into the cache, so the caller must use it before the display list is read
    // again or cleared.
    uint32_t count = GetDisplays(false, displays);
    if (count == 0) return nullptr;

    const ZtDisplayInfo* best = nullptr;
    int64_t best_area = 0;
    for (uint32_t i = 0; i < count; ++i) {
        int64_t area = Overlap(displays[i].workarea, rect);
        // Starting from 0 with a strict comparison, a display that shares no area is never chosen
        // here, and the search falls through to the distances.
        if (area > best_area) {
            best = &displays[i];
            best_area = area;
        }
    }
    if (best != nullptr) return best;

    // Centres in whole pixels, halves rounded down.
    int64_t cx = (int64_t(rect.x) * 2 + rect.width) >> 1, cy = (int64_t(rect.y) * 2 + rect.height) >> 1;
    // A negative value marks that no display has been measured yet; real distances are 0 or more.
    int64_t best_distance = -1;
    for (uint32_t i = 0; i < count; ++i) {
        const ZtRectangle& area = displays[i].workarea;
        int64_t dx = ((int64_t(area.x) * 2 + area.width) >> 1) - cx;
        int64_t dy = ((int64_t(area.y) * 2 + area.height) >> 1) - cy;
        // The squared distance orders the displays as the true one would, without a root. At equal
        // heights, a centre 1040 pixels away gives 1081600 and loses to one 880 away with 774400.
        int64_t distance = dx * dx + dy * dy;
        if (best_distance < 0 || distance < best_distance) {
            best = &displays[i];
            best_distance = distance;
        }
    }
    return best;
}

void ZtScreen::GetMaximumPixelScale(float& r_scale)
{
    const ZtDisplayInfo* displays;
    uint32_t count = GetDisplays(false, displays);
    if (count == 0) {
        r_scale = 1.0f;
        return;
    }
    // Starts from a real display instead of 1, so a maximum below 1 is reported as it is.
    r_scale = displays[0].pixel_scale;
    for (uint32_t i = 1; i < count; ++i)
        if (displays[i].pixel_scale > r_scale) r_scale = displays[i].pixel_scale;
}

// ---- Colour picking.

void ZtScreen::PickColor(uintptr_t, int16_t x, int16_t y, ZtColor* r_colour)
{
    ZtRectangle area = {x, y, 1, 1};
    ZtScreenSnapshotRef snapshot = Snapshot(area, nullptr);
    if (snapshot == nullptr) {
        if (r_colour != nullptr) *r_colour = black;
        return;
    }
    // A snapshot is an image bitmap of the one pixel; its channels widen to 16 bits.
    ZtImageBitmap* bitmap = reinterpret_cast<ZtImageBitmap*>(snapshot);
    // An empty bitmap has no pixel to read and counts as black.
    const uint32_t pixel = bitmap->width > 0 && bitmap->height > 0 ? bitmap->pixels[0] : 0;
    // Multiplying by 257 repeats the byte in both halves, so 0xFF becomes 65535 and 0x80 becomes
    // 32896, the screen's gray.
    if (r_colour != nullptr)
        *r_colour = ZtColor{uint16_t(((pixel >> 16) & 0xFF) * 257), uint16_t(((pixel >> 8) & 0xFF) * 257),
                            uint16_t((pixel & 0xFF) * 257)};
    // The snapshot belongs to this method and is released even when the caller passed no place for
    // the colour.
    ZtImageBitmapDestroy(bitmap);
}
