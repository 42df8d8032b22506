// Opening a stack in a window mode, closing it, iconifying and restoring it: the open and close
// messages to the current card in their fixed order, the placement of menus, popups, drawers, modal
// stacks and sheets, and the wait of a modal stack.

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/core/mode_hooks.h"
#include "engine/core/screen.h"
#include "engine/objects/card.h"
#include "engine/objects/deletion_pool.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/redraw.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/script/exec_context.h"

uint16_t g_iconicStackCount = 0;
bool g_drawersDisabled = false;

namespace {

// The gap a menu keeps from the edges of its display.
constexpr int32_t kMenuMargin = 8;

int16_t Clamp16(int32_t value)
{
    return int16_t(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
}

uint16_t ClampSize(int32_t value)
{
    return uint16_t(value < 0 ? 0 : value > 65535 ? 65535 : value);
}

ZtRectangle Offset(ZtRectangle rect, int32_t dx, int32_t dy)
{
    rect.x = Clamp16(rect.x + dx);
    rect.y = Clamp16(rect.y + dy);
    return rect;
}

// The display holding the rectangle's centre, or a display-sized stand-in without a screen.
ZtRectangle DisplayFor(ZtRectangle rect)
{
    const ZtDisplayInfo* display = g_screen != nullptr ? g_screen->FindDisplayForRect(rect) : nullptr;
    if (display != nullptr) return display->viewport;
    return ZtRectangle{0, 0, 65535, 65535};
}

// The open messages go on while the previous one did not fail, the card stayed and the stack is
// still open.
struct CardStep
{
    ZtStack* stack;
    ZtCard* card;
    bool failed = false;

    bool Same() const { return stack->GetCard() == card; }
    // False once a step failed on the same card.
    bool Send(ZtNameRef name)
    {
        // A handler that closed or deleted the stack ends the sequence.
        if (!stack->IsOpen()) return false;
        if (failed || !Same()) return !failed;
        if (card->Message(name, nullptr) == kZtExecStatusError && Same()) failed = true;
        return !failed;
    }
    // A step that is not a message: it runs under the same conditions.
    template <typename Step> bool Run(Step step)
    {
        if (!stack->IsOpen()) return false;
        if (failed || !Same()) return !failed;
        if (!step() && Same()) failed = true;
        return !failed;
    }
};

} // namespace

uint32_t ZtStack::ResolveOpenMode(uint32_t mode) const
{
    if (mode == 16) {
        if (IsOpen())
            mode = m_window_mode;
        else
            mode = GetStyleBits() == 0 ? 1 : GetStyleBits() + 2;
    }
    if (mode == 1 &&
        (GetCantModify() || (m_stack_state & kZtStackStateWordNoRecent) != 0))
        mode = 2;
    return mode;
}

bool ZtStack::IsOpen() const
{
    return GetOpenCount() > GetPreparedOpenCount();
}

void ZtStack::DestroyWindow()
{
    if (m_window == nullptr) return;
    if ((GetState() & kZtStackStateForeignWindow) == 0 && g_screen != nullptr)
        g_screen->DestroyWindow(m_window);
    m_window = nullptr;
    m_window_is_plain = false;
    SetWindowTitleText(nullptr);
}

void ZtStack::RecreateWindow()
{
    if (m_window == nullptr || (GetState() & kZtStackStateForeignWindow) != 0) return;
    bool visible = (GetFlags() & kZtObjectFlagVisible) != 0;
    DestroyWindowResources();
    if (visible && g_screen != nullptr) g_screen->CloseWindow(m_window);
    DestroyWindow();
    uint32_t style = GetFlags() & kZtStackFlagStyleMask;
    if (style != 0) m_window_mode = style + 2;

    ZtRectangle old_view = GetViewRect();
    UpdateView(false);
    ZtRectangle new_view = GetViewRect();
    if (old_view.x != new_view.x || old_view.y != new_view.y || old_view.width != new_view.width ||
        old_view.height != new_view.height)
        ViewChanged();

    ZtRedrawLockScreen();
    CreateWindow();
    SetParentWindow(GetOwnerWindowStack());
    TakeRectFromWindowGeometry(true);
    ZtRedrawUnlockScreen();
    InvalidateTitle();
    if (visible) ShowWindow(m_window_mode > 6);
}

namespace {

struct OwnerWindowChange
{
    ZtStack* from;
    ZtStack* to;
};

bool MoveOwnerWindow(ZtStack* stack, void* data)
{
    auto* change = static_cast<OwnerWindowChange*>(data);
    if (stack != change->to && stack->GetOwnerWindowStack() == change->from)
        stack->SetOwnerWindowStack(change->to);
    return true;
}

// The stack flags that describe the window rather than the stack: the style, "visible",
// "alwaysbuffer", "cantmodify", decorations present and "resizable".
constexpr uint32_t kWindowFlags = 0x01248807;
// The state bits the taking stack keeps as they are: what it is doing itself (opening, closing,
// being deleted) and what describes the stack object rather than its window (messages blocked,
// selected, read from a Macintosh file, a popped-up menu). The iconic bit follows the window
// through SetIconicState, which keeps the count of iconic stacks.
constexpr uint32_t kOwnStateBits = kZtStackStateOpening | kZtStackStateClosing | kZtStackStateDeleting |
                                   kZtObjectStateNoMessages | kZtObjectStateSelected | kZtStackStateFromMac |
                                   kZtObjectStateMenuPopped | kZtStackStateIconic;

} // namespace

bool ZtStack::ReuseWindowOf(ZtStack* other)
{
    if (other == nullptr || other == this) return false;
    // A window that belongs to another stack is not this stack's to give up for a new one.
    if ((GetState() & kZtStackStateForeignWindow) != 0) return false;

    // The other stack's card closes as a close would close it; a failing message keeps its window.
    if (ZtCard* card = other->m_current_card; card != nullptr) {
        ZtObjectHandle* watch = other->GetHandle();
        bool closed = card->CloseGroups() && card->Message(g_nameCloseCard, nullptr) != kZtExecStatusError &&
                      card->CloseBackgrounds(nullptr) &&
                      card->Message(g_nameCloseStack, nullptr) != kZtExecStatusError;
        // A close handler may have deleted the other stack meanwhile.
        bool alive = watch == nullptr || watch->IsValid();
        if (watch != nullptr) watch->Release();
        if (!closed || !alive) return false;
    }
    // Or destroyed its window.
    if (other->m_window == nullptr) return false;

    if (m_window != nullptr) {
        DestroyWindowResources();
        DestroyWindow();
        m_cursor = nullptr;
    }
    other->SetWindowTitleText(nullptr);

    m_window = other->m_window;
    m_window_is_plain = other->m_window_is_plain;
    other->DestroyWindowResources();
    other->m_window = nullptr;
    other->m_window_is_plain = false;
    // The window this stack now shows brings its externals, as a window it made would.
    LoadExternals();
    AttachNativeWindow();
    if (g_dispatcher != nullptr) {
        OwnerWindowChange change = {other, this};
        g_dispatcher->VisitStacks(MoveOwnerWindow, &change);
    }

    ChangeFlags(kWindowFlags, false);
    ChangeFlags(other->GetFlags() & kWindowFlags, true);
    uint32_t own = GetState() & kOwnStateBits;
    SetState(~kOwnStateBits, false);
    SetState(other->GetState() & ~kOwnStateBits, true);
    SetState(own, true);
    SetIconicState(other->IsIconicFlag());
    m_decorations = other->m_decorations;
    ZtObject::SetRect(other->GetRect());
    m_min_width = other->m_min_width;
    m_min_height = other->m_min_height;
    m_max_width = other->m_max_width;
    m_max_height = other->m_max_height;
    m_window_mode = other->m_window_mode;
    other->m_window_mode = 0;
    CopyView(*other);
    if (g_mouseStack == other) g_mouseStack = this;
    return true;
}

void ZtStack::ViewChanged()
{
    ZtObject* owner = GetOwner();
    if (GetFont() != nullptr) RecomputeFonts(owner != nullptr ? owner->GetFont() : nullptr, true);
    DirtyAll();
}

void ZtStack::ApplyPendingWindowChanges()
{
    if ((GetState() & kZtStackStateTitleDirty) != 0) UpdateWindowTitle();
    UpdateView(false);
    if (m_blend_level != m_window_blend_level) {
        m_window_blend_level = m_blend_level;
        ApplyWindowOpacity(uint8_t((m_blend_level > 100 ? 100 : m_blend_level) * 255 / 100));
    }
}

void ZtStack::SyncWindowGeometry()
{
    if (m_window == nullptr) return;
    SetState(kZtStackStateSyncing, true);
    ZtRectangle window_rect;
    GetWindowRectForView(window_rect, GetViewRect());
    SetState(kZtStackStateSyncing, false);
}

void ZtStack::SetWindowTitleText(ZtStringRef title)
{
    ZtStringRef kept = title != nullptr ? static_cast<ZtStringRef>(ZtRetain(title)) : nullptr;
    ZtValueRelease(m_window_title);
    m_window_title = kept;
}

void ZtStack::ShowWindow(bool as_menu)
{
    if (!ZtModeHasNativeWindows() || m_window == nullptr) return;
    UpdateView(false);
    OpenNativeWindow(as_menu);
}

ZtStack* ZtStack::GetOwnerWindowStack()
{
    if (m_owner_window == nullptr) return nullptr;
    if (!m_owner_window->IsValid()) {
        m_owner_window->Release();
        m_owner_window = nullptr;
        return nullptr;
    }
    return static_cast<ZtStack*>(m_owner_window->Get());
}

ZtWindowRef ZtStack::GetOwnerWindow()
{
    ZtStack* owner = GetOwnerWindowStack();
    return owner != nullptr && owner->IsOpen() ? owner->GetWindow() : nullptr;
}

void ZtStack::SetOwnerWindowStack(ZtStack* stack)
{
    ZtObjectHandle* handle = stack != nullptr ? stack->GetHandle() : nullptr;
    if (m_owner_window != nullptr) m_owner_window->Release();
    m_owner_window = handle;
}

void ZtStack::RaiseWindow()
{
    if (IsIconicFlag()) {
        if (g_screen != nullptr) g_screen->UniconifyWindow(m_window);
        SetIconicState(false);
    } else if (ZtRedrawIsScreenLocked()) {
        // Raised once the screen is unlocked.
        SetState(kZtStackStateRaisePending, true);
        ZtRedrawRequestUpdate();
    } else {
        if (g_screen != nullptr) g_screen->RaiseWindow(m_window);
        const uint32_t busy =
            kZtStackStateActive | kZtStackStateOpening | kZtStackStateIconic | kZtStackStateClosing;
        if (m_window_mode < 7 && m_window_mode != 4 && (GetFlags() & kZtObjectFlagVisible) != 0 &&
            (GetState() & busy) == 0) {
            ZtModeFocusStackWindow(this);
            if (g_screen != nullptr) g_screen->SetInputFocus(m_window);
        }
    }
    if (g_openStacks != nullptr) g_openStacks->MoveToTop(this);
    if ((GetFlags() & kZtStackFlagDynamicPaths) != 0) g_dynamicCard = m_current_card;
}

void ZtStack::Open()
{
    OpenWithMode(GetRect(), 16, nullptr, 0, 0);
}

void ZtStack::PlaceForMode(ZtRectangle rect, uint32_t mode, ZtStack* parent)
{
    ZtRectangle own = GetRect();
    switch (mode) {
    case 5:
    case 6:
    case 15:
        PositionRelative(rect, 3, 8);
        break;
    case 9:
        if (g_lookAndFeel != 5) {
            // The current item's middle (the option item offset below the menu's top) comes to
            // the middle of the button.
            ZtRectangle moved = Offset(rect, 0, int32_t(rect.height / 2) - int32_t(m_option_item_offset));
            PositionRelative(moved, 3, 7);
            break;
        }
        [[fallthrough]];
    case 7:
    case 11:
    case 14: {
        ZtRectangle display = DisplayFor(rect);
        int32_t bottom = int32_t(rect.y) + rect.height + own.height;
        bool fits_above = int32_t(rect.y) - own.height > int32_t(display.y) + kMenuMargin;
        if (bottom > int32_t(display.y) + display.height - kMenuMargin && fits_above)
            PositionRelative(rect, 2, 6);
        else
            PositionRelative(rect, 2, 10);
        break;
    }
    case 8:
        if (m_open_position == 1) {
            ZtObject::SetRect(rect);
        } else {
            int16_t x = 0, y = 0;
            if (g_screen != nullptr) g_screen->PlatformQueryMouse(x, y);
            PositionRelative(ZtRectangle{x, y, 0, 0}, 2, 7);
        }
        break;
    case 10:
        PositionRelative(Offset(rect, -4, -4), 5, 7);
        break;
    case 13: {
        if (parent == nullptr || g_drawersDisabled) break;
        ZtRectangle limit = parent->GetRect();
        ZtRectangle sized = own;
        if (m_open_position == 7 || m_open_position == 8) {
            sized.width = own.width < limit.width ? own.width : limit.width;
        } else {
            sized.height = own.height < limit.height ? own.height : limit.height;
        }
        ZtObject::SetRect(sized);
        ZtRectangle around = rect;
        switch (m_open_position) {
        case 5:
            around.width = ClampSize(int32_t(around.width) + 18);
            PositionRelative(around, 5, 8);
            break;
        case 7:
            PositionRelative(Offset(around, 0, -25), 3, 6);
            break;
        case 8:
            around.height = ClampSize(int32_t(around.height) + 25);
            PositionRelative(around, 3, 10);
            break;
        default:
            PositionRelative(Offset(around, -18, 0), 1, 8);
            break;
        }
        break;
    }
    default:
        break;
    }
}

void ZtStack::KeepMenuOnDisplay(ZtRectangle rect, uint32_t mode)
{
    if (IsMenuStack() && m_menu_full_height == 0) m_menu_full_height = GetRect().height;
    ZtRectangle menu = GetRect();
    ZtRectangle display = DisplayFor(menu);
    int32_t x = menu.x, y = menu.y, height = menu.height;
    int32_t top = int32_t(display.y) + kMenuMargin;
    int32_t bottom = int32_t(display.y) + display.height - kMenuMargin;
    if (y < top) y = top;
    bool moved_up = false;
    if (y + height > bottom) {
        moved_up = true;
        if (height > int32_t(display.height) - 2 * kMenuMargin) {
            y = top;
            height = int32_t(display.height) - 2 * kMenuMargin;
        } else {
            y = bottom - height;
        }
    }
    int32_t left = int32_t(display.x) + kMenuMargin;
    int32_t right = int32_t(display.x) + display.width - kMenuMargin;
    bool moved_sideways = false;
    if (x + int32_t(menu.width) > right) {
        x = right - menu.width;
        moved_sideways = true;
    }
    if (x < left) {
        x = left;
        moved_sideways = true;
    }
    if (moved_up && mode != 8) {
        int32_t middle = int32_t(display.y) + display.height / 2;
        if (rect.y < middle) {
            int32_t start = int32_t(rect.y) + rect.height;
            if (start > y) {
                height -= start - y;
                y = start;
            }
        } else {
            if (height > rect.y) height = rect.y;
            y = int32_t(rect.y) - height;
            if (y < top) {
                height -= top - y;
                y = top;
            }
        }
    }
    if (height < 0) height = 0;
    ZtObject::SetRect(ZtRectangle{Clamp16(x), Clamp16(y), menu.width, ClampSize(height)});
    if (IsMenuStack()) SetSizeLimits(m_min_width, ClampSize(height), m_max_width, ClampSize(height));
    if (mode == 10 && moved_sideways) {
        int32_t kept_top = y;
        PositionRelative(Offset(rect, 4, -4), 1, 7);
        ZtRectangle placed = GetRect();
        placed.y = Clamp16(kept_top);
        if (moved_up) {
            int32_t middle = int32_t(display.y) + display.height / 2;
            placed.y = rect.y < middle ? Clamp16(int32_t(rect.y) - 2) : Clamp16(kept_top + rect.height + 2);
        }
        ZtObject::SetRect(placed);
    }
}

uint32_t ZtStack::OpenWithMode(ZtRectangle rect, uint32_t mode, ZtStack* parent, uint32_t position,
                               uint32_t alignment)
{
    if ((GetState() & (kZtStackStateOpening | kZtStackStateClosing | kZtStackStateDeleting)) != 0) return 1;
    if (g_stacksAwaitingDeletion != nullptr) g_stacksAwaitingDeletion->RemoveStack(this);
    mode = ResolveOpenMode(mode);
    bool saved_lock_messages = g_lockMessages;
    bool reopened = false;
    // A menu panel built from a button's text is the engine's own: its open messages would run
    // the scripts of the button's stack with the panel as "this stack", and a handler there that
    // sizes or fills its stack would wreck the menu.
    const bool quiet = IsMenuStack();
    if (quiet) g_lockMessages = true;

    if (IsOpen()) {
        bool can_raise = m_window != nullptr || ZtModeHasNativeWindows();
        if (can_raise && mode == m_window_mode && parent == nullptr) {
            RaiseWindow();
            g_lockMessages = saved_lock_messages;
            return 1;
        }
        if (!can_raise && mode != 5 && mode != 6) {
            g_lockMessages = saved_lock_messages;
            return 1;
        }
        // Another mode, or under another parent: closed quietly and opened again below.
        g_lockMessages = true;
        reopened = true;
        Close();
    }

    if ((GetState() & kZtStackStateForeignWindow) != 0) m_window_mode = mode;
    if ((mode != m_window_mode || parent != nullptr) && m_window != nullptr &&
        (GetState() & kZtStackStateForeignWindow) == 0) {
        DestroyWindowResources();
        DestroyWindow();
    }
    m_window_mode = mode;
    m_open_position = position;
    m_open_alignment = alignment;
    if (parent != nullptr)
        SetOwnerWindowStack(parent);
    else
        parent = GetOwnerWindowStack();

    ApplyRequestedRect(GetRect());
    if (m_window == nullptr) CreateWindow();
    // Placing the stack for its mode, constraining it to the screen and keeping a menu on its
    // display move the stack's own rectangle: its view, and with it the window, follow before the
    // window's geometry is synchronised.
    const ZtRectangle viewed = GetRect();
    auto follow_placement = [this, viewed]() {
        if (!ZtUtilRectEqual(GetRect(), viewed)) ZtObject::SetRect(ApplyRequestedRect(GetRect()));
    };
    // A main stack with substacks already ran the base open when it was prepared: only the count
    // goes up, as it does on any open after the first.
    ZtObject::Open();

    PlaceForMode(rect, mode, parent);
    if (mode == 1 || mode == 2) g_lastToplevelStack = this;

    EnsureCard();
    if (m_current_card == nullptr) m_current_card = m_card_ring;
    ZtCard* card = m_current_card;

    ZtRedrawLockScreen();
    SetParentWindow(parent);
    if (g_openStacks != nullptr) g_openStacks->AddStack(this);
    if (card != nullptr) card->Open();
    FitCardToStack();
    uint16_t lock_count = 0;
    ZtRedrawSaveLockState(lock_count);
    ZtRedrawUnlockScreen();

    ZtTransientSettings settings;
    ZtEngineSaveTransientSettings(settings);
    if (mode >= 3) {
        // The new window's handlers run unlocked; the screen lock is put back afterwards.
        ZtEngineResetTransientSettings(false);
        ZtRedrawSetLockCount(uint16_t(settings.screen_lock));
    }
    if (quiet) g_lockMessages = true;

    if ((GetFlags() & kZtStackFlagFormatForPrinting) == 0 && (GetState() & kZtStackStateRectChanged) == 0 &&
        g_screen != nullptr) {
        ZtRectangle constrained = GetRect();
        g_screen->ConstrainRect(m_window, constrained);
        ZtObject::SetRect(constrained);
    }

    SetState(kZtStackStateOpening, true);
    if ((GetFlags() & kZtStackFlagDynamicPaths) != 0) g_dynamicCard = m_current_card;

    uint32_t answer = 1;
    CardStep pre{this, card};
    if (card != nullptr) {
        pre.Send(g_namePreOpenStack) && pre.Run([card]() { return card->OpenBackgrounds(true, nullptr); }) &&
            pre.Send(g_namePreOpenCard) && pre.Run([card]() { return card->OpenGroups(true); });
    }
    if (pre.failed) {
        follow_placement();
        SyncWindowGeometry();
        SetState(kZtStackStateActive | kZtStackStateOpenPending | kZtStackStateOpening, false);
        DirtyAll();
        ZtRedrawUnlockScreen();
        ShowWindow(mode >= 7);
        answer = 0;
    } else {
        if (mode == 7 || mode == 8 || mode == 10 || (mode == 9 && g_lookAndFeel != 5))
            KeepMenuOnDisplay(rect, mode);
        follow_placement();
        SyncWindowGeometry();
        ZtRedrawUnlockScreen();
        if (m_current_card == card && card != nullptr) {
            if ((mode == 1 || mode == 2) && (m_stack_state & kZtStackStateWordNoRecent) == 0 &&
                g_recentCards != nullptr)
                g_recentCards->Add(card);
            DirtyAll();
            InvalidateTitle();
        }
        if (m_icon != 0) {
            ZtObject* icon = FindObjectById(53, m_icon);
            if (icon != nullptr) icon->Open();
        }
        bool visible = IsOpen() && (GetFlags() & kZtObjectFlagVisible) != 0;
        if (visible) {
            DirtyAll();
            ShowWindow(mode >= 7);
            if ((GetState() & kZtStackStateRectChanged) != 0) SyncWindowGeometry();
            // The plain screen's window has no geometry of its own: the stack's rectangle holds.
            if (mode <= 6 && m_window != nullptr && !m_window_is_plain) SyncRectFromWindow(false);
        }
        ZtCard* shown = m_current_card;
        CardStep step{this, shown};
        if (shown != nullptr) {
            step.Send(g_nameOpenStack) &&
                step.Run([shown]() { return shown->OpenBackgrounds(false, nullptr); }) &&
                step.Send(g_nameOpenCard) && step.Run([shown]() { return shown->OpenGroups(false); });
        }
        SetState(kZtStackStateOpening, false);
        if (step.failed) {
            answer = 0;
        } else if (visible && (mode == 5 || mode == 6) && ZtModeHasNativeWindows() &&
                   ZtModeShouldWaitForModal() && g_screen != nullptr) {
            RunModalLoop();
        }
    }

    if (mode >= 3) {
        ZtEngineRestoreTransientSettings(settings);
        ZtRedrawSetLockCount(lock_count);
        ZtRedrawUnlockScreen();
    }
    if (reopened || quiet) g_lockMessages = saved_lock_messages;
    return answer;
}

void ZtStack::RunModalLoop()
{
    ZtDeletionPoolPush(true);
    while (IsOpen() && (m_window_mode == 5 || m_window_mode == 6) && g_quitRequested == 0) {
        ZtEngineResetTransientSettings(false);
        if (ZtRedrawUpdatesPending()) ZtEngineRunPendingUpdates();
        ZtEngineDeliverSignals();
        // Each handled event ends the wait, so the loop sees at once that the dialog closed.
        g_screen->Wait(10.0, true, true);
    }
    ZtDeletionPoolPop(true);
    m_window_mode = 0;
    ZtModeNoteModalLoopEnded(this);
}

void ZtStack::CheckDestroy()
{
    ZtStack* main = GetMainStack();
    if (g_dispatcher != nullptr && g_dispatcher->IsAuxiliaryStack(main)) return;
    if (main->IsOpen() || (g_dispatcher != nullptr && g_dispatcher->GetHomeStack() == main)) return;
    if ((main->GetFlags() & kZtStackFlagDestroyStack) == 0) return;
    for (ZtStack* sub = main->m_substacks; sub != nullptr;) {
        if (sub->IsOpen()) return;
        sub = static_cast<ZtStack*>(sub->Next());
        if (sub == main->m_substacks) break;
    }
    if (g_stacksAwaitingDeletion == nullptr) return;
    g_stacksAwaitingDeletion->RemoveStack(main);
    g_stacksAwaitingDeletion->AddStack(main, false);
}

void ZtStack::Close()
{
    if (!IsOpen()) return;
    ZtRedrawLockScreen();
    if (IsMenuStack() && m_menu_full_height != 0 &&
        (GetRect().height != m_menu_full_height || m_menu_scroll != 0)) {
        m_menu_scroll = 0;
        ZtRectangle rect = GetRect();
        rect.height = m_menu_full_height;
        ZtObject::SetRect(rect);
        SetSizeLimits(m_min_width, m_menu_full_height, m_max_width, m_menu_full_height);
    }
    if ((GetState() & kZtStackStateClosing) != 0) {
        // A close handler closed the stack again: the outer close finishes the work.
        SetState(kZtStackStateClosing, false);
        ZtRedrawUnlockScreen();
        return;
    }
    StopEditingGroup();
    SetState(kZtStackStateClosing, true);
    ZtCard* card = m_current_card;
    if (card != nullptr) {
        // A built menu panel closes as quietly as it opened.
        const bool saved_lock_messages = g_lockMessages;
        if (IsMenuStack()) g_lockMessages = true;
        card->CloseGroups();
        card->Message(g_nameCloseCard, nullptr);
        card->CloseBackgrounds(nullptr);
        card->Message(g_nameCloseStack, nullptr);
        g_lockMessages = saved_lock_messages;
    }
    SetState(kZtStackStateSuspended, false);
    // Handlers may have moved to another card meanwhile: the one shown now closes.
    if (m_current_card != nullptr) m_current_card->Close();
    SetIconicState(false);
    if (g_mouseStack == this) g_mouseStack = nullptr;
    if (g_clickStack == this) g_clickStack = nullptr;
    m_holds_keyboard_focus = false;
    if (g_openStacks != nullptr) g_openStacks->RemoveStack(this);
    if (m_window != nullptr && (GetState() & kZtStackStateForeignWindow) == 0) {
        if (g_screen != nullptr) {
            g_screen->CloseWindow(m_window);
            g_screen->NoteMessageTargetWindow(nullptr);
        }
        if (m_window_mode == 5 || m_window_mode == 6) ZtModeNoteModalLoopEnded(this);
        if (m_icon != 0) {
            ZtObject* icon = FindObjectById(53, m_icon);
            if (icon != nullptr) icon->Close();
        }
        bool home = g_dispatcher != nullptr && g_dispatcher->GetHomeStack() == this;
        if ((GetFlags() & kZtStackFlagDestroyWindow) != 0 && !home) {
            DestroyWindowResources();
            DestroyWindow();
            SetState(kZtStackStateRectChanged, false);
        }
    }
    ZtObject::Close();
    SetState(kZtStackStateActive | kZtStackStateClosing | kZtStackStateSyncing, false);
    ZtRedrawUnlockScreen();
}

void ZtStack::SetIconicState(bool on)
{
    if (IsIconicFlag() == on) return;
    SetIconified(on);
    SetState(kZtStackStateIconic, on);
    if (on)
        ++g_iconicStackCount;
    else if (g_iconicStackCount > 0)
        --g_iconicStackCount;
}

void ZtStack::Iconify()
{
    if (IsIconicFlag()) return;
    SetIconicState(true);
    if (g_openStacks != nullptr) g_openStacks->MoveToTop(nullptr);
    if (m_current_card != nullptr) m_current_card->Message(g_nameIconifyStack, nullptr);
}

void ZtStack::Uniconify()
{
    if (!IsIconicFlag()) return;
    SetIconicState(false);
    if (g_openStacks != nullptr) g_openStacks->MoveToTop(this);
    if (m_current_card != nullptr) m_current_card->Message(g_nameUniconifyStack, nullptr);
    RefreshView();
    ResetCursor(true);
    InvalidateTitle();
}
