// Simulated clicks, drags and typing over the engine's input state, beeps, keyboard focus, the
// choice of tools, cursors, the existence test and the point tests.

#include "engine/exec/interface/simulated_input.h"

#include <cmath>

#include "engine/core/event_queue.h"
#include "engine/core/geometry.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/exec/interface.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/objects/card.h"
#include "engine/objects/card_object_ref.h"
#include "engine/objects/control.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/script/chunk.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"
#include "engine/system/system.h"

namespace {

enum : uint32_t
{
    kErrorClickAborted = 98,
    kErrorNoClickWindow = 102,
    kErrorDragAborted = 171,
    kErrorCannotFocus = 213,
    kErrorTypingAborted = 604,
    kErrorBeepAborted = 624,
    kErrorRevertHome = 512,
    kErrorBadThreshold = 748,

    kKeyReturn = 0xFF0D,
    // Added to the code of a control character: a tab, code 9, becomes key 0xFF09.
    kKeyControlBase = 0xFF00,
    // Added to code points from 128 up, except 255: code 233 becomes key 0x10000E9.
    kKeyUnicodeBase = 0x1000000,
};

// Both pauses are in seconds: how long a simulated click holds the button, and the gap between two
// beeps.
constexpr double kClickPause = 0.2;
constexpr double kBeepPause = 0.5;

// The pointer and key state that simulated input changes, put back when the simulation ends.
class InputState
{
public:
    // Copies the state on construction and writes it back in the destructor, so each way out of
    // the scope restores it, early exits included. The mouse stack and position aren't covered;
    // callers restore those themselves.
    InputState() : m_buttons(g_buttonState), m_modifiers(g_modifierState) {}
    ~InputState()
    {
        g_buttonState = m_buttons;
        g_modifierState = m_modifiers;
    }
    // Not copyable, since a second copy would write the old state back again at another time.
    InputState(const InputState&) = delete;
    InputState& operator=(const InputState&) = delete;

private:
    uint16_t m_buttons;
    uint16_t m_modifiers;
};

// Button 1 is bit 0, so button 3 gives 4. A number outside 1 to 16 gives 0, which keeps the shift
// in range and leaves the button state unchanged when combined.
uint16_t ButtonBit(uint16_t button)
{
    return button >= 1 && button <= 16 ? uint16_t(1u << (button - 1)) : 0;
}

// Waits without dispatching; true when the user aborted the wait.
bool Pause(double seconds)
{
    // Without a screen there is neither a wait nor an abort, and callers carry on at once.
    return g_screen != nullptr && g_screen->Wait(seconds, false, false);
}

// The globals are set before the stack hears of the move, so code that runs during MouseMove
// already reads the new position.
void MoveMouse(ZtStack* stack, ZtPoint point)
{
    g_mouseStack = stack;
    g_mousePosition = point;
    stack->MouseMove(point.x, point.y);
}

// The key code and text of one typed code point: control characters and 255 are keys of their own
// (line feed the Return key) without text; other code points below 128 type themselves; the rest
// arrive as Unicode key codes without text.
void KeyOfCodePoint(uint32_t code, uint32_t& r_key, bool& r_with_text)
{
    r_with_text = false;
    if (code == '\n')
        r_key = kKeyReturn;
    else if (code < 32 || code == 255)
        r_key = kKeyControlBase + code;
    else if (code < 128) {
        r_key = code;
        r_with_text = true;
    } else
        r_key = kKeyUnicodeBase + code;
}

} // namespace

void ZtInterfaceExecClickCmd(ZtExecContext& context, uint16_t button, ZtPoint point, uint16_t modifiers)
{
    ZtStack* stack = g_defaultStack;
    if (stack == nullptr || stack->GetOpenCount() == 0 || stack->GetWindow() == nullptr) {
        context.Throw(kErrorNoClickWindow);
        return;
    }
    // The stack's mouse handling gets view coordinates, while the click location recorded below
    // keeps the point in stack coordinates.
    ZtPoint view = stack->StackToViewPoint(point);
    ZtStack* old_stack = g_mouseStack;
    ZtPoint old_point = g_mousePosition;
    bool aborted = false;
    {
        // This inner scope ends before the pointer is moved back, so that last move already runs
        // with the original buttons and modifiers.
        InputState saved;
        MoveMouse(stack, view);
        // Other buttons that are down stay down: with button 1 held (1), clicking button 3 gives
        // 5, and releasing it gives 1 again. The modifiers, in contrast, are replaced.
        g_buttonState = uint16_t(g_buttonState | ButtonBit(button));
        g_modifierState = modifiers;
        stack->MouseDown(button);
        // Handling the press can change or clear the mouse stack, so it is read again here.
        if (g_mouseStack != nullptr && g_screen != nullptr) g_screen->Sync(g_mouseStack->GetWindow());
        // An abort is only remembered: the release must still be sent, or the stack would be left
        // with a press that never ends.
        aborted = Pause(kClickPause);
        // Recorded before MouseUp, so what runs on the release can already ask for the click's
        // location.
        g_clickStack = stack;
        g_clickPosition = point;
        g_buttonState = uint16_t(g_buttonState & ~ButtonBit(button));
        stack->MouseUp(button, false);
    }
    // The stack the mouse was over before may have closed during the click.
    if (old_stack != nullptr && g_openStacks != nullptr && g_openStacks->Contains(old_stack))
        MoveMouse(old_stack, old_point);
    else {
        g_mouseStack = old_stack != nullptr && old_stack->GetOpenCount() != 0 ? old_stack : nullptr;
        g_mousePosition = old_point;
    }
    // Thrown last, once the button is released and the pointer is back.
    if (aborted) context.Throw(kErrorClickAborted);
}

void ZtInterfaceExecDrag(ZtExecContext& context, uint16_t button, ZtPoint from, ZtPoint to,
                         uint16_t modifiers)
{
    ZtStack* stack = g_defaultStack;
    if (stack == nullptr) return;
    ZtPoint old_point = g_mousePosition;
    // Lives to the end of the function, so an aborted drag also gets its buttons and modifiers
    // back.
    InputState saved;
    g_modifierState = modifiers;
    // Replaces the whole button state, unlike a click, which adds to it.
    g_buttonState = ButtonBit(button);
    g_mousePosition = from;
    stack->MouseMove(from.x, from.y);
    stack->MouseDown(button);
    bool aborted = false;
    // A drag speed of 0 means no animation: the pointer jumps to the end in a single move.
    if (g_dragSpeed != 0) {
        if (g_screen != nullptr) g_screen->Sync(stack->GetWindow());
        double dx = double(to.x) - from.x, dy = double(to.y) - from.y;
        // The speed is a distance per second: from 0,0 to 30,40 is 50, which takes 0.5 seconds at
        // speed 100.
        double duration = std::sqrt(dx * dx + dy * dy) / g_dragSpeed;
        double start = ZtSystemGetCurrentTime();
        ZtPoint at = from;
        while (at.x != to.x || at.y != to.y) {
            if (Pause(g_syncRate / 1000.0)) {
                aborted = true;
                break;
            }
            double elapsed = ZtSystemGetCurrentTime() - start;
            // The position follows the clock, not the number of steps, so slow handlers make the
            // pointer skip points without lengthening the drag. Halfway through a drag from 0,0 to
            // 30,40 it is at 15,20. Once the time is up the share is exactly 1, which lands on
            // `to` and ends the loop.
            double share = duration > 0 && elapsed < duration ? elapsed / duration : 1.0;
            ZtPoint next = {int16_t(from.x + std::lround(dx * share)),
                            int16_t(from.y + std::lround(dy * share))};
            // A step too short to reach another pixel sends no move.
            if (next.x == at.x && next.y == at.y) continue;
            at = next;
            g_mousePosition = at;
            stack->MouseMove(at.x, at.y);
        }
    } else {
        g_mousePosition = to;
        stack->MouseMove(to.x, to.y);
    }
    // Reached after an abort too, so the button is released at the last point the drag got to.
    g_buttonState = uint16_t(g_buttonState & ~ButtonBit(button));
    stack->MouseUp(button, false);
    g_mousePosition = old_point;
    if (aborted) context.Throw(kErrorDragAborted);
}

void ZtInterfaceExecType(ZtExecContext& context, ZtStringRef text, uint16_t modifiers)
{
    ZtStack* stack = g_defaultStack;
    if (stack == nullptr) return;
    InputState saved;
    g_modifierState = modifiers;
    stack->KeyboardFocus();
    double start = ZtSystemGetCurrentTime();
    uint32_t length = ZtStringGetLength(text);
    // Characters are counted in full width: a text of any length types to its end.
    uint64_t sent = 0;
    for (uint32_t i = 0; i < length; ++i) {
        uint32_t code = ZtStringGetCharAtIndex(text, i);
        // Text units above 0xFFFF come as two halves, joined here into one key press: 0xD83D and
        // 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step of `i` skips the second
        // half. A half without its partner is sent as a code of its own.
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < length) {
            uint32_t low = ZtStringGetCharAtIndex(text, i + 1);
            if (low >= 0xDC00 && low < 0xE000) {
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        uint32_t key = 0;
        bool with_text = false;
        KeyOfCodePoint(code, key, with_text);
        ZtStringRef typed = nullptr;
        if (with_text) {
            ZtChar unit = ZtChar(code);
            if (!ZtStringCreateWithChars(&unit, 1, typed)) {
                context.SetStatus(kZtExecStatusError);
                break;
            }
        }
        ZtStringRef sent_text = typed != nullptr ? typed : kZtEmptyString;
        stack->KeyDown(sent_text, key);
        stack->KeyUp(sent_text, key);
        // Releases `typed`, not `sent_text`: the empty string used in its place was never retained
        // here.
        ZtValueRelease(typed);
        ++sent;
        // Due times count from the start, not from the previous key, so delays don't add up. At a
        // rate of 50 milliseconds the third character is due at 150; if handlers took longer, the
        // next keys follow without a pause until the schedule is met.
        double due = start + double(sent) * g_typeRate / 1000.0;
        double now = ZtSystemGetCurrentTime();
        if (due > now && Pause(due - now)) context.Throw(kErrorTypingAborted);
    }
}

void ZtInterfaceExecBeep(ZtExecContext& context, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        // Pauses only between beeps: three beeps have two pauses, one second in all.
        if (i > 0 && Pause(kBeepPause)) {
            context.Throw(kErrorBeepAborted);
            return;
        }
        if (g_screen != nullptr) g_screen->Beep();
    }
}

// The stack window with keyboard focus is the frontmost stack's: the window layer of this host
// gives the focus to the top stack window.
void ZtInterfaceExecFocusOnNothing(ZtExecContext&)
{
    ZtStack* stack = g_openStacks != nullptr ? g_openStacks->GetTopStack() : nullptr;
    ZtCard* card = stack != nullptr ? stack->GetCard() : nullptr;
    if (card != nullptr) card->KeyboardUnfocus();
}

void ZtInterfaceExecFocusOn(ZtExecContext& context, ZtObject* object)
{
    // A missing object and one without the traversal flag raise the same error.
    if (object == nullptr || (object->GetFlags() & kZtObjectFlagTraversal) == 0) {
        context.Throw(kErrorCannotFocus);
        return;
    }
    ZtStack* stack = object->GetStack();
    ZtCard* card = stack != nullptr ? stack->GetCard() : nullptr;
    // A card or stack that has the flag passes the test above but gets no focus, and no error is
    // raised. The type test also makes the cast below valid.
    if (card == nullptr || object->GetType() <= kZtChunkTypeCard) return;
    stack->FocusObject(static_cast<ZtControl*>(object));
}

void ZtInterfaceExecGrab(ZtExecContext&, ZtObject* control)
{
    if (control != nullptr && control->GetType() > kZtChunkTypeCard) static_cast<ZtControl*>(control)->Grab();
}

void ZtInterfaceEvalWithin(ZtExecContext&, ZtObjectRef object, ZtPoint point, bool& r_result)
{
    r_result = false;
    if (object.object == nullptr) return;
    // Objects of types below the group are tested by their plain rectangle. The others decide for
    // themselves through IntersectsRect, with the point as a rectangle of one by one.
    if (object.object->GetType() < kZtChunkTypeGroup) {
        r_result = ZtUtilRectContainsPoint(object.object->GetRect(), point.x, point.y);
        return;
    }
    r_result = static_cast<ZtControl*>(object.object)->IntersectsRect(ZtRectangle{point.x, point.y, 1, 1});
}

void ZtInterfaceEvalControlAtLoc(ZtExecContext& context, ZtPoint point, ZtStringRef& r_result)
{
    ZtCard* card = g_defaultStack != nullptr ? g_defaultStack->GetCard() : nullptr;
    ZtObject* found = card != nullptr ? card->GetObjectAtPoint(point.x, point.y) : nullptr;
    // The card itself is the hit when no control lies at the point, and that counts as nothing
    // found.
    if (found == nullptr || found == card) {
        r_result = ZtRetain(kZtEmptyString);
        return;
    }
    uint32_t layer = 0;
    found->GetLayer(context, 0, &layer);
    if (!ZtStringFormat(r_result, "control %u", layer)) context.SetStatus(kZtExecStatusError);
}

void ZtInterfaceEvalControlAtScreenLoc(ZtExecContext& context, ZtPoint point, ZtStringRef& r_result)
{
    ZtStack* stack = g_screen != nullptr ? g_screen->FindStackAtPoint(point.x, point.y) : nullptr;
    ZtCard* card = stack != nullptr ? stack->GetCard() : nullptr;
    if (card == nullptr) {
        r_result = ZtRetain(kZtEmptyString);
        return;
    }
    ZtRectangle rect = stack->GetRect();
    // The screen point is first made relative to the stack's rectangle: 500,300 over a stack at
    // 400,250 gives 100,50. That view point is then mapped to stack coordinates.
    ZtPoint local = stack->ViewToStackPoint(ZtPoint{int16_t(point.x - rect.x), int16_t(point.y - rect.y)});
    ZtObject* object = card->GetObjectAtPoint(local.x, local.y);
    if (!object->FormatName(kZtPropertyLongId, r_result)) context.SetStatus(kZtExecStatusError);
}

// ---- The core statements' operations.

void ZtInterfaceEvalThereIsAnObject(ZtExecContext& context, ZtExpression* object, bool& r_result)
{
    r_result = false;
    // Only a chunk expression can name an object; for another kind the answer is false.
    auto* chunk = dynamic_cast<ZtChunk*>(object);
    if (chunk == nullptr) return;
    ZtObjectRef found = {nullptr, 0};
    // Failing to resolve is an answer here, not an error. Errors are suppressed by a counter, so
    // nested suppression works, and the status is set back to normal afterwards.
    ++g_errorSuppression;
    chunk->ResolveObject(context, found, false);
    --g_errorSuppression;
    context.SetStatus(kZtExecStatusNormal);
    r_result = found.object != nullptr;
}

void ZtInterfaceEvalThereIsNotAnObject(ZtExecContext& context, ZtExpression* object, bool& r_result)
{
    ZtInterfaceEvalThereIsAnObject(context, object, r_result);
    // An expression that isn't a chunk therefore answers true here.
    r_result = !r_result;
}

void ZtInterfaceExecChooseTool(ZtExecContext& context, ZtStringRef name, uint32_t tool)
{
    ZtEngineChooseTool(context, name, tool);
}

void ZtInterfaceExecResetCursors(ZtExecContext&)
{
    if (g_screen != nullptr) g_screen->ResetCursors();
}

// ---- Reverting to the saved stack, and the overlap of objects.

void ZtInterfaceExecRevert(ZtExecContext& context)
{
    ZtStack* top = g_openStacks != nullptr ? g_openStacks->GetTopStack() : nullptr;
    if (top == nullptr || g_dispatcher == nullptr) return;
    // The main stack is the one reverted, even when a substack is on top. The mode and rectangle
    // are read from the top stack now, because it may be gone after the deletion.
    ZtStack* stack = top->GetMainStack();
    uint32_t mode = top->GetMode();
    ZtRectangle rect = top->GetRect();
    if (stack == g_dispatcher->GetHomeStack()) {
        context.Throw(kErrorRevertHome);
        return;
    }
    // The stack is thrown away only when there is a file to read it from again: a stack never saved,
    // or whose file has gone, keeps what it holds.
    ZtNameRef file = nullptr;
    // An own reference to the file name, needed because the stack is deleted before the name is
    // used to find it again. Each later path has to release it.
    if (!ZtNameCreate(stack->GetFileName(), file)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    if (ZtNameIsEmpty(file) || !ZtSystemExists(ZtNameGetString(file), true)) {
        ZtValueRelease(file);
        return;
    }
    // Scripts reach stacks by name from the default stack: when that was the stack thrown away,
    // the one read back takes its place, else nothing would be found by name until a window is
    // activated (never, without a user interface).
    bool was_default = g_defaultStack == stack || g_defaultStack == top;
    // The previous value is kept, not assumed false: the caller may have locked messages already.
    bool locked = g_lockMessages;
    g_lockMessages = true;
    ++g_errorSuppression;
    if (stack->Delete()) {
        if (g_stacksAwaitingDeletion != nullptr) g_stacksAwaitingDeletion->RemoveStack(stack);
        stack->ScheduleDeletion(false);
    }
    --g_errorSuppression;
    // Restored before the stack is read back, so loading and opening it run under the caller's own
    // message setting.
    g_lockMessages = locked;
    ZtStack* again = g_dispatcher->FindStack(file);
    ZtValueRelease(file);
    if (again == nullptr) return;
    if (was_default || g_defaultStack == nullptr) g_defaultStack = again;
    again->OpenWithMode(rect, mode);
}

void ZtInterfaceEvalIntersect(ZtExecContext&, ZtObject* object, uint32_t, ZtObject* other, uint32_t,
                              bool& r_result)
{
    // Threshold 0 is the level that the other test calls "bounds".
    r_result = object != nullptr && object->Intersects(other, 0);
}

void ZtInterfaceEvalIntersectWithThreshold(ZtExecContext& context, ZtObject* object, uint32_t,
                                           ZtObject* other, uint32_t, ZtStringRef threshold, bool& r_result)
{
    r_result = false;
    struct Named
    {
        const char* name;
        uint32_t threshold;
    };
    // The names stand for alpha levels and are compared without regard to case; other text has to
    // convert to a number.
    static const Named kNamed[] = {{"bounds", 0}, {"pixels", 1}, {"opaque pixels", 255}};
    uint32_t alpha = 0;
    double number = 0;
    bool known = false;
    for (const Named& named : kNamed) {
        if (ZtStringIsEqualToCString(threshold, named.name, kZtStringOptionCompareCaseless)) {
            alpha = named.threshold;
            known = true;
        }
    }
    // Numbers are clamped before the cast, since converting a double out of range to an unsigned
    // integer is undefined: -5 gives 0, 12.7 gives 12 and 300 gives 256. Empty text is refused
    // before the conversion and ends in the error below.
    if (!known && !ZtStringIsEmpty(threshold) && context.ConvertToReal(threshold, number)) {
        // Alpha levels run from 0 to 255; anything above is a level no pixel reaches.
        alpha = number <= 0 ? 0 : number >= 256 ? 256 : uint32_t(number);
        known = true;
    }
    if (!known) {
        context.Throw(kErrorBadThreshold);
        return;
    }
    r_result = object != nullptr && object->Intersects(other, alpha);
}
