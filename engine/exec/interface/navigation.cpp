// Going to cards, in a window mode or in another stack's window; the recent cards and the pushed
// cards; locking and unlocking the screen around visual effects.

#include <algorithm>
#include <cmath>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/exec/interface.h"
#include "engine/exec/interface/visual_effect_queue.h"
#include "engine/graphics/layer/raster.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/redraw.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/statement.h"
#include "engine/script/variable.h"
#include "engine/syntax/statements/visual_effect_statement.h"

namespace {

// Takes the engine from one card to another and reports the outcome through the exec context. The
// two forms that name a card run ZtInterfaceGoCard, which settles the mode, the placing rectangle
// and any window to take over; the recent-card forms and the pop pick a card from a global list
// for GoToListedCard; going home has a path of its own. These paths set the card on its stack
// first and open the stack second, inside a NavigationScope. They share g_defaultStack, which
// supplies fallbacks and is moved to the destination. The last two functions bracket a visual
// effect: the first takes the before image and locks the screen, the second queues the effect and
// unlocks.
enum : uint32_t
{
    kModeToplevel = 1,
    kModeEditable = 2,
    kModeModeless = 3,
    kModeModal = 5,
    kModeSheet = 6,
    kModePulldown = 7,
    kModeOption = 9,
    kModeDrawer = 13,
    kModeOwnStyle = 16,
};

// Clears the debugger's trace flag and pushes the context for the time a navigation opens its
// destination, so that the open messages' handlers can reach the statement's context.
class NavigationScope
{
public:
    // The old flag is kept in m_trace before the body clears it, so nested scopes put back the
    // right value as they end.
    explicit NavigationScope(ZtExecContext& context)
        : m_trace(g_debuggerTracing), m_pushed(ZtExecContextStackPush(&context))
    {
        g_debuggerTracing = false;
    }
    // The pop is skipped when the push failed; popping then would remove a context that this scope
    // did not add.
    ~NavigationScope()
    {
        if (m_pushed) ZtExecContextStackPop();
        g_debuggerTracing = m_trace;
    }
    // A copy would pop the context and restore the flag a second time.
    NavigationScope(const NavigationScope&) = delete;
    NavigationScope& operator=(const NavigationScope&) = delete;

private:
    bool m_trace;
    bool m_pushed;
};

// The stack of the object running the statement when it is open or no stack is on top, else the
// top stack.
ZtStack* ReferenceStack(ZtExecContext& context)
{
    // With no running object the default stack stands in for its stack. The result can be null, so
    // callers test it before they ask for a rectangle.
    ZtStack* own = context.GetObject() != nullptr ? context.GetObject()->GetStack() : g_defaultStack;
    ZtStack* top = g_openStacks != nullptr ? g_openStacks->GetTopStack() : nullptr;
    if (own != nullptr && (own->IsOpen() || top == nullptr)) return own;
    return top != nullptr ? top : own;
}

// A missing result variable counts as empty.
bool IsTheResultEmpty()
{
    return g_resultVariable == nullptr || g_resultVariable->IsEmptyValue();
}

void ResetMouseStackCursor()
{
    if (g_mouseStack != nullptr) g_mouseStack->ResetCursor(false);
}

// The stack that owns the native window with the id.
struct WindowSearch
{
    uint32_t id;
    ZtStack* found;
};

// Every call overwrites search->found, so the false returned on a match has to end the visit; a
// further call could put null back.
bool MatchWindow(ZtStack* stack, void* data)
{
    auto* search = static_cast<WindowSearch*>(data);
    search->found = stack->FindStackByWindow(search->id);
    return search->found == nullptr;
}

// The stack a window designation names: a native window's id, else a stack name looked up from the
// stack of the running object.
ZtStack* FindWindowStack(ZtExecContext& context, ZtStringRef window)
{
    uint32_t id = 0;
    bool negative = false, invalid = false;
    // Only a number without a sign counts as a window id: "+5" and "-5" go on to the name lookup,
    // as does empty text.
    bool number = ZtStringParseUnsignedInBase(window, 10, negative, id, invalid) && !negative &&
                  ZtStringGetLength(window) > 0 && ZtStringGetCharAtIndex(window, 0) != '+';
    // This failure may have left an error pending. It is dropped because the text can still be a
    // stack name.
    if (!number && !invalid) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
    }
    if (number && g_screen != nullptr && g_dispatcher != nullptr) {
        ZtWindowRef native = nullptr;
        // Once the id wraps to a native window the search below is final, even when no stack owns
        // that window. Otherwise the digits are tried as a stack name.
        if (g_screen->WrapWindowId(id, native) && native != nullptr) {
            WindowSearch search = {id, nullptr};
            g_dispatcher->VisitStacks(MatchWindow, &search);
            return search.found;
        }
    }
    ZtStack* from = context.GetObject() != nullptr ? context.GetObject()->GetStack() : g_defaultStack;
    return from != nullptr ? from->FindStackByString(window) : nullptr;
}

// The "before" image of an effect: what the stack shows over the area now.
void SnapshotForEffect(ZtStack* stack, ZtRectangle area)
{
    ZtGImage* image = nullptr;
    // Without a snapshot the stack's before image is left alone and no error is raised. The
    // reference obtained here is also released here.
    if (stack->SnapshotTileCache(area, image)) {
        stack->SetEffectBeforeImage(image);
        ZtGImageRelease(image);
    }
}

ZtRectangle CurrentCardRect(ZtStack* stack)
{
    return stack->GetCard() != nullptr ? stack->GetCard()->GetRect() : stack->GetCardRect();
}

// The navigation behind every form of "go" to a card.
void ZtInterfaceGoCard(ZtExecContext& context, ZtObject* object, ZtStringRef window, uint32_t mode,
                       bool this_window, bool visible)
{
    if (object == nullptr || object->GetType() != kZtChunkTypeCard) {
        // A wrong object leaves the status normal: the script reads the message in the result,
        // unless an earlier one is already there.
        if (IsTheResultEmpty()) context.SetTheResultToCString("No such card");
        return;
    }
    ZtCard* card = static_cast<ZtCard*>(object);
    ZtStack* stack = card->GetStack();
    if (stack == nullptr) return;

    ZtRectangle rect;
    ZtStack* parent = nullptr;
    // Modes 7 to 9 open the stack as the menu of the button running the statement and place it by
    // that button's rectangle. Another kind of running object, or a menu that does not open, is
    // error 230.
    if (mode >= kModePulldown && mode <= kModeOption) {
        ZtObject* button = context.GetObject();
        if (button == nullptr || button->GetType() != kZtChunkTypeButton || !button->OpenMenu(stack)) {
            context.Throw(230);
            return;
        }
        rect = ZtUtilStackTransformRect(button->GetStack(), button->GetRect());
    } else {
        ZtStack* reference = ReferenceStack(context);
        rect = reference != nullptr ? reference->GetRect() : stack->GetRect();
        parent = reference;
    }

    bool designated = this_window || window != nullptr;
    uint32_t mapped = mode;
    // Style bits lie two below the mode numbers: 1 becomes 3 (modeless) and 3 becomes 5 (modal).
    // With zero bits, mode 16 is passed on unchanged.
    if (mode == kModeOwnStyle && !designated && stack->GetStyleBits() != 0)
        mapped = stack->GetStyleBits() + 2;

    ZtStack* window_stack = nullptr;
    if (designated) {
        window_stack = this_window ? g_defaultStack : FindWindowStack(context, window);
        if (window_stack == nullptr || !window_stack->IsOpen()) {
            context.Throw(229);
            return;
        }
        // The destination already has this window, so nothing is handed over and the plain opening
        // below is enough.
        if (window_stack == stack) {
            window_stack = nullptr;
        } else {
            // The before image has to be taken while the old card still shows, so it comes ahead
            // of the lock and of the window changing hands.
            if (!ZtRedrawIsScreenLocked() && g_pendingVisualEffects != nullptr)
                SnapshotForEffect(window_stack, CurrentCardRect(window_stack));
            // The early returns below must each undo this lock; the path that goes on undoes it
            // after the opening.
            ZtRedrawLockScreen();
            uint32_t window_mode = window_stack->GetMode();
            if (window_mode == kModeModal || window_mode == kModeSheet) {
                ZtRedrawUnlockScreen();
                context.Throw(229);
                return;
            }
            window_stack->KeyboardUnfocus();
            // The destination is closed first, then takes over the window of window_stack.
            stack->Close();
            if (!stack->ReuseWindowOf(window_stack)) {
                ZtRedrawUnlockScreen();
                context.Throw(229);
                return;
            }
        }
    } else if (mode != kModeOwnStyle && mapped >= kModeModeless) {
        ZtRedrawUnlockScreenAll();
    }

    // Read before the opening can change it; the resize message sends it as the old size.
    ZtRectangle old_rect = stack->GetRect();
    bool failed = false;
    {
        NavigationScope scope(context);
        if (!visible && (stack->GetFlags() & kZtObjectFlagVisible) != 0) {
            stack->DestroyWindow();
            stack->SetFlag(kZtObjectFlagVisible, false);
        }
        // The reference stack is passed on as parent for sheets and drawers alone.
        if (mapped != kModeSheet && mapped != kModeDrawer) parent = nullptr;
        // Both calls report failure as 0, and the stack is not opened when its card could not be
        // set.
        failed = stack->SetCard(card, true, true) == 0;
        if (!failed) failed = stack->OpenWithMode(rect, mapped, parent) == 0;

        if (window_stack != nullptr) {
            ZtRectangle now = CurrentCardRect(stack);
            if (!g_lockMessages && stack->GetCard() != nullptr)
                stack->GetCard()->MessageWithFourNumbers(g_nameResizeStack, now.width, now.height,
                                                         old_rect.width, old_rect.height);
            // The lock ends before the effect plays, and the replaced stack closes after it.
            ZtRedrawUnlockScreen();
            if (g_pendingVisualEffects != nullptr) {
                bool aborted = false;
                stack->PlayVisualEffect(g_pendingVisualEffects, CurrentCardRect(stack), aborted);
            }
            bool saved_lock = g_lockMessages;
            // The replaced stack closes with messages locked. The saved value goes back rather
            // than false, since messages may have been locked already.
            g_lockMessages = true;
            window_stack->Close();
            g_lockMessages = saved_lock;
            stack->KeyboardFocus();
        }
    }
    uint32_t now_mode = stack->GetMode();
    // The mode is read back from the stack, because mode 16 does not tell how it opened. Only
    // modes 1 and 2 make it the default stack.
    if (now_mode == kModeToplevel || now_mode == kModeEditable) g_defaultStack = stack;
    ResetMouseStackCursor();
    if (failed || g_outOfMemoryAbort) context.SetStatus(kZtExecStatusError);
}

// Goes to a card of the recent or pushed cards: its stack opens in its own mode and becomes the
// default stack.
void GoToListedCard(ZtExecContext& context, ZtCard* card, bool add_to_recent)
{
    ZtStack* stack = card != nullptr ? card->GetStack() : nullptr;
    if (stack == nullptr) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // Set ahead of the opening, so handlers that run during it see the new default stack. It stays
    // set if the opening fails.
    g_defaultStack = stack;
    bool failed = false;
    {
        NavigationScope scope(context);
        failed = stack->SetCard(card, add_to_recent, false) == 0;
        if (!failed) failed = stack->OpenWithMode(stack->GetRect(), kModeOwnStyle) == 0;
    }
    ResetMouseStackCursor();
    if (failed || g_outOfMemoryAbort) context.SetStatus(kZtExecStatusError);
}

} // namespace

// With no window text, this_stack alone decides whether an existing window is taken over.
void ZtInterfaceExecGoCardAsMode(ZtExecContext& context, ZtObject* card, uint32_t mode, bool visible,
                                 bool this_stack)
{
    ZtInterfaceGoCard(context, card, nullptr, mode, this_stack, visible);
}

// When both are given, this_stack wins over the window text. With neither, the card's stack opens
// modeless.
void ZtInterfaceExecGoCardInWindow(ZtExecContext& context, ZtObject* card, ZtStringRef window, bool visible,
                                   bool this_stack)
{
    ZtInterfaceGoCard(context, card, window, kModeModeless, this_stack, visible);
}

void ZtInterfaceExecGoHome(ZtExecContext& context, ZtObject* object)
{
    if (object == nullptr || object->GetType() != kZtChunkTypeCard) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    ZtCard* card = static_cast<ZtCard*>(object);
    ZtStack* stack = card->GetStack();
    if (stack == nullptr) return;
    // The stack being left is closed before the home stack opens; nothing is closed when home is
    // already the default.
    if (g_defaultStack != nullptr && g_defaultStack != stack) {
        g_defaultStack->Close();
        g_defaultStack->CheckDestroy();
    }
    ZtStack* reference = ReferenceStack(context);
    ZtRectangle rect = reference != nullptr ? reference->GetRect() : stack->GetRect();
    bool failed = false;
    {
        NavigationScope scope(context);
        failed = stack->SetCard(card, true, true) == 0;
        // The home stack opens in its own style: an open one is raised, not reopened closed.
        if (!failed) failed = stack->OpenWithMode(rect, kModeOwnStyle) == 0;
    }
    uint32_t mode = stack->GetMode();
    if (mode == kModeToplevel || mode == kModeEditable) g_defaultStack = stack;
    ResetMouseStackCursor();
    if (failed || g_outOfMemoryAbort) context.SetStatus(kZtExecStatusError);
}

void ZtInterfaceExecGoRecentCard(ZtExecContext& context)
{
    if (g_recentCards == nullptr) return;
    ZtCard* card = g_recentCards->MoveBy(-1);
    // Passing false keeps a walk through the recent cards from adding to the list it walks. A null
    // card ends the statement without an error.
    if (card != nullptr) GoToListedCard(context, card, false);
}

void ZtInterfaceExecGoCardRelative(ZtExecContext& context, bool forward, double count)
{
    if (g_recentCards == nullptr) return;
    // The count is taken as a signed 16-bit number.
    double whole = std::isnan(count) ? 0 : std::clamp(std::trunc(count), -2147483648.0, 2147483647.0);
    // Only the low 16 bits count: 65535 becomes -1, 40000 becomes -25536, and a count above the
    // 32-bit range is clamped to 2147483647, which also gives -1. Negation happens in 32 bits, so
    // -32768 turns into 32768 without overflow.
    int32_t steps = int16_t(uint16_t(uint32_t(int64_t(whole))));
    ZtCard* card = g_recentCards->MoveBy(forward ? steps : -steps);
    if (card != nullptr) GoToListedCard(context, card, false);
}

void ZtInterfaceExecGoCardEnd(ZtExecContext& context, bool start)
{
    if (g_recentCards == nullptr) return;
    ZtCard* card = g_recentCards->MoveToEnd(start);
    if (card != nullptr) GoToListedCard(context, card, false);
}

// ---- Pushed cards.

void ZtInterfaceExecPushRecentCard(ZtExecContext&)
{
    if (g_cardPushStack != nullptr && g_recentCards != nullptr) g_cardPushStack->Push(g_recentCards->Get(0));
}

void ZtInterfaceExecPushCurrentCard(ZtExecContext&)
{
    if (g_cardPushStack != nullptr && g_defaultStack != nullptr)
        g_cardPushStack->Push(g_defaultStack->GetCard());
}

// Null or an object that is not a card is ignored without an error.
void ZtInterfaceExecPushCard(ZtExecContext&, ZtObject* card)
{
    if (g_cardPushStack != nullptr && card != nullptr && card->GetType() == kZtChunkTypeCard)
        g_cardPushStack->Push(static_cast<ZtCard*>(card));
}

void ZtInterfaceExecPopToLast(ZtExecContext& context)
{
    // An empty push stack gives a null card, which GoToListedCard turns into the error status. The
    // card reached is added to the recent cards.
    ZtCard* card = g_cardPushStack != nullptr ? g_cardPushStack->Pop() : nullptr;
    GoToListedCard(context, card, true);
}

void ZtInterfaceExecPop(ZtExecContext& context, ZtStringRef& r_value)
{
    // The card leaves the push stack even when its long id cannot be formed; no navigation takes
    // place.
    ZtCard* card = g_cardPushStack != nullptr ? g_cardPushStack->Pop() : nullptr;
    if (card == nullptr || !card->FormatName(kZtPropertyLongId, r_value)) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        context.SetStatus(kZtExecStatusError);
    }
}

// ---- The screen lock around effects.

void ZtInterfaceExecLockScreenForEffect(ZtExecContext&, const ZtRectangle* rectangle)
{
    // Inside an existing lock the area and the before image stay as they are, so nested locks do
    // not replace the picture the effect starts from.
    if (!ZtRedrawIsScreenLocked() && g_defaultStack != nullptr) {
        g_visualEffectArea = rectangle != nullptr ? *rectangle : CurrentCardRect(g_defaultStack);
        SnapshotForEffect(g_defaultStack, g_visualEffectArea);
    }
    ZtRedrawLockScreen();
}

void ZtInterfaceExecUnlockScreenWithEffect(ZtExecContext& context, ZtVisualEffectStatement* effect)
{
    // Running the statement first lets the effect be in place when the unlock below asks for
    // effects.
    if (effect != nullptr) static_cast<ZtStatement*>(effect)->Exec(context);
    if (context.GetStatus() != kZtExecStatusNormal) {
        // The status is cleared first, so that error 613 is what the failed effect statement
        // reports.
        context.SetStatus(kZtExecStatusNormal);
        context.Throw(613);
        return;
    }
    ZtRedrawUnlockScreenWithEffects();
}
