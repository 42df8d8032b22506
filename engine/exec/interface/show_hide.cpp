// Showing, hiding, marking and locking: thin layers over object properties, the screen and the
// settings that the global properties also reach.

#include "engine/exec/interface/show_hide.h"

#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/exec/interface.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/exec/interface/visual_effect_queue.h"
#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/redraw.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/exec_value.h"
#include "engine/script/statement.h"
#include "engine/syntax/statements/visual_effect_statement.h"

namespace {

// Property numbers for ZtObject::SetProperty. The statements here change objects through that
// setter instead of writing their fields, so the object's own handling of a property applies.
enum : uint32_t
{
    kPropertyLocation = 257,
    kPropertyVisible = 271,
    kPropertyMark = 401,
};

// Wraps the flag in a value typed as a boolean and hands it to the object's property setter. No
// caller in this file looks at the returned bool.
bool SetBool(ZtExecContext& context, ZtObject* object, uint32_t part, uint32_t property, bool value)
{
    ZtExecValue flag = ZtExecValueMakeNone();
    flag.type = kZtExecValueTypeBool;
    flag.bool_value = value;
    return object->SetProperty(context, part, property, nullptr, false, flag);
}

void SetUnderlineLinks(ZtExecContext& context, bool value)
{
    ZtInterfaceSetUnderlineLinks(context, value);
}

// Calls SetMark on the cards directly, while marking a single card goes through the property
// setter. Without a default stack, or with a stack that has no cards, nothing happens.
void MarkEveryCard(bool on)
{
    ZtCard* first = g_defaultStack != nullptr ? g_defaultStack->GetCards() : nullptr;
    ZtCard* card = first;
    while (card != nullptr) {
        card->SetMark(on);
        card = static_cast<ZtCard*>(card->Next());
        // The cards form a ring, so the walk ends on coming back to the first one: with cards A, B
        // and C, Next() of C gives A and the loop stops with each marked once. The test must
        // follow the step; before it, the loop would end at the first card.
        if (card == first) break;
    }
}

} // namespace

// Touches no group object: hiding and showing groups only switch the underline setting for links.
void ZtInterfaceExecHideGroups(ZtExecContext& context)
{
    SetUnderlineLinks(context, false);
}

void ZtInterfaceExecShowGroups(ZtExecContext& context)
{
    SetUnderlineLinks(context, true);
}

void ZtInterfaceExecHideObject(ZtExecContext& context, ZtObject* object)
{
    if (object != nullptr) SetBool(context, object, 0, kPropertyVisible, false);
}

void ZtInterfaceExecShowObject(ZtExecContext& context, ZtObject* object, uint32_t part, const ZtPoint* point)
{
    if (object == nullptr) return;
    if (point != nullptr) {
        ZtExecValue location = ZtExecValueMakeNone();
        location.type = kZtExecValueTypePoint;
        location.point_value = *point;
        object->SetProperty(context, part, kPropertyLocation, nullptr, false, location);
        // On failure the setter's status is left for the caller, and the object's visibility stays
        // as it was.
        if (context.GetStatus() != kZtExecStatusNormal) return;
    }
    SetBool(context, object, part, kPropertyVisible, true);
    // ZtInterfaceExecHideObject has no such reset: there a status set by the setter remains.
    context.SetStatus(kZtExecStatusNormal);
}

void ZtInterfaceExecHideMenuBar(ZtExecContext&)
{
    if (g_screen != nullptr) g_screen->PlatformHook66();
}

void ZtInterfaceExecShowMenuBar(ZtExecContext&)
{
    if (g_screen != nullptr) g_screen->PlatformHook68();
}

void ZtInterfaceExecHideTaskBar(ZtExecContext&)
{
    if (g_screen != nullptr) g_screen->HideTaskbar();
}

void ZtInterfaceExecShowTaskBar(ZtExecContext&)
{
    if (g_screen != nullptr) g_screen->ShowTaskbar();
}

// ---- Showing cards.

void ZtInterfaceExecShowCards(ZtExecContext&, uint32_t count)
{
    // The count is a signed 16-bit number; below 1 it goes nowhere.
    int16_t cards = int16_t(uint16_t(count));
    // The narrowing wraps: 65537 becomes 1 and shows one card, while 40000 becomes -25536 and
    // shows none.
    if (g_defaultStack != nullptr && cards > 0) g_defaultStack->ShowCards(uint32_t(cards));
}

void ZtInterfaceExecShowAllCards(ZtExecContext& context)
{
    if (g_defaultStack == nullptr) return;
    uint16_t count = 0;
    g_defaultStack->CountObjects(45, 0, nullptr, count);
    ZtInterfaceExecShowCards(context, count);
}

void ZtInterfaceExecShowMarkedCards(ZtExecContext& context)
{
    ZtStack* stack = g_defaultStack;
    if (stack == nullptr) return;
    // The marked-only mode is on before the count is taken, so the counting and the showing both
    // run under it. A return added before ClearMarkedOnly would leave the stack in that mode. The
    // local variable makes the clearing reach the same stack even if the default stack changes
    // meanwhile.
    stack->SetMarkedOnly();
    uint16_t count = 0;
    stack->CountObjects(45, 0, nullptr, count);
    ZtInterfaceExecShowCards(context, count);
    stack->ClearMarkedOnly();
}

// ---- Marking cards.

void ZtInterfaceExecMarkCard(ZtExecContext& context, ZtObject* card, uint32_t part)
{
    if (card != nullptr) SetBool(context, card, part, kPropertyMark, true);
}

void ZtInterfaceExecUnmarkCard(ZtExecContext& context, ZtObject* card, uint32_t part)
{
    if (card != nullptr) SetBool(context, card, part, kPropertyMark, false);
}

void ZtInterfaceExecMarkAllCards(ZtExecContext&)
{
    MarkEveryCard(true);
}

void ZtInterfaceExecUnmarkAllCards(ZtExecContext&)
{
    MarkEveryCard(false);
}

// ---- Locks.

void ZtInterfaceExecLockCursor(ZtExecContext&)
{
    g_lockCursor = true;
}

void ZtInterfaceExecUnlockCursor(ZtExecContext&)
{
    // The flag is cleared first, so the stack resets its cursor with the lock already off.
    g_lockCursor = false;
    if (g_defaultStack != nullptr) g_defaultStack->ResetCursor(false);
}

void ZtInterfaceExecLockMenus(ZtExecContext&)
{
    g_lockMenus = true;
}

void ZtInterfaceExecUnlockMenus(ZtExecContext&)
{
    // As with the cursor, the flag goes first, so the menu bar is updated in the unlocked state.
    g_lockMenus = false;
    if (g_screen != nullptr) g_screen->UpdateMenubar(true);
}

void ZtInterfaceExecLockMoves(ZtExecContext& context)
{
    ZtInterfaceSetLockMoves(context, true);
}

void ZtInterfaceExecUnlockMoves(ZtExecContext& context)
{
    ZtInterfaceSetLockMoves(context, false);
}

void ZtInterfaceExecLockRecent(ZtExecContext&)
{
    g_lockRecent = true;
}

void ZtInterfaceExecUnlockRecent(ZtExecContext&)
{
    g_lockRecent = false;
}

void ZtInterfaceExecLockScreen(ZtExecContext&)
{
    ZtRedrawLockScreen();
}

void ZtInterfaceExecUnlockScreen(ZtExecContext&)
{
    ZtRedrawUnlockScreenWithEffects();
}

// ---- Moves.

namespace {

enum : uint32_t
{
    kErrorMoveAborted = 324,
    kUnitMilliseconds = 129,
    kUnitTicks = 236,
};

// The screen animates the object along the path over the duration. A waiting move returns when the
// object has arrived; without waiting the move goes on while the handler does.
void ZtInterfaceMoveObject(ZtExecContext& context, ZtObject* object, const ZtPoint* points, uint32_t count,
                           double duration, uint32_t unit, bool waiting, bool messages)
{
    // A path needs a start and an end. With fewer points, no object or no screen the move is
    // skipped without an error.
    if (object == nullptr || count < 2 || g_screen == nullptr) return;
    // The screen takes seconds: 500 milliseconds and 30 ticks both become 0.5. A unit other than
    // these two is taken as seconds already.
    double seconds = unit == kUnitMilliseconds ? duration / 1000
                     : unit == kUnitTicks      ? duration / 60
                                               : duration;
    // The last argument has the opposite sense of `messages`, hence the negation. Wait below takes
    // `messages` as it is.
    if (!g_screen->AddMove(object, points, count, seconds, !messages)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    if (!waiting) return;
    if (g_screen->Wait(seconds, messages, false)) {
        context.Throw(kErrorMoveAborted);
        return;
    }
    // The wait lasts as long as the move. Ending the move explicitly avoids relying on the two
    // timings to agree before the handler goes on.
    g_screen->StopMove(object, true);
}

} // namespace

void ZtInterfaceExecMoveObjectAlong(ZtExecContext& context, ZtObject* object, const ZtPoint* points,
                                    uint32_t count, bool relative, double duration, uint32_t unit,
                                    bool waiting, bool messages)
{
    if (object == nullptr || count == 0) return;
    // Two or more points are the whole path as given; `relative` counts only for a single point.
    if (count > 1) {
        ZtInterfaceMoveObject(context, object, points, count, duration, unit, waiting, messages);
        return;
    }
    // One point: from the object's centre to the point, or by it.
    ZtRectangle rect = object->GetRect();
    // Integer division drops the half: a rectangle at 10,20 of 101 by 50 has its centre at 60,45.
    ZtPoint centre{int16_t(rect.x + rect.width / 2), int16_t(rect.y + rect.height / 2)};
    ZtPoint path[2] = {centre, points[0]};
    // With the centre at 60,45 and the point 5,-10, a relative move ends at 65,35 and an absolute
    // one at 5,-10.
    if (relative) path[1] = ZtPoint{int16_t(centre.x + points[0].x), int16_t(centre.y + points[0].y)};
    ZtInterfaceMoveObject(context, object, path, 2, duration, unit, waiting, messages);
}

// The path is exactly the two given points; the object's present position isn't consulted.
void ZtInterfaceExecMoveObjectBetween(ZtExecContext& context, ZtObject* object, ZtPoint start, ZtPoint end,
                                      double duration, uint32_t unit, bool waiting, bool messages)
{
    ZtPoint path[2] = {start, end};
    ZtInterfaceMoveObject(context, object, path, 2, duration, unit, waiting, messages);
}

void ZtInterfaceEvalMovingControls(ZtExecContext& context, ZtStringRef& r_result)
{
    r_result = nullptr;
    if (g_screen == nullptr) {
        // Retained because the caller owns the result and will release it, even when it is the
        // shared empty string.
        r_result = ZtRetain(kZtEmptyString);
        return;
    }
    if (!g_screen->ListMovingControls(r_result)) context.SetStatus(kZtExecStatusError);
}

// ---- Showing and hiding with a visual effect.

namespace {

enum : uint32_t
{
    kErrorEffectAborted = 240,
    kErrorHideEffect = 245,
    kErrorShowEffect = 543,
};

// The effect statement queues its effect; the object's area is taken before the change, the
// visibility changes under the screen lock and the queued effects play over the area.
void ChangeVisibilityWithEffect(ZtExecContext& context, ZtObject* object, uint32_t part, const ZtPoint* point,
                                ZtVisualEffectStatement* effect, bool show)
{
    if (object == nullptr) return;
    // A locked screen shows no effect.
    if (ZtRedrawIsScreenLocked()) {
        // The effect statement isn't executed on this path, so it queues nothing that could play
        // later.
        if (show)
            ZtInterfaceExecShowObject(context, object, part, point);
        else
            ZtInterfaceExecHideObject(context, object);
        return;
    }
    // The location is set before the area is measured, so the snapshot and the effect cover the
    // place where the object will appear.
    if (show && point != nullptr) {
        ZtExecValue location = ZtExecValueMakeNone();
        location.type = kZtExecValueTypePoint;
        location.point_value = *point;
        object->SetProperty(context, part, kPropertyLocation, nullptr, false, location);
        if (context.GetStatus() != kZtExecStatusNormal) return;
    }
    // Without an effect statement, effects that are already queued still play below.
    if (effect != nullptr) static_cast<ZtStatement*>(effect)->Exec(context);
    if (context.GetStatus() != kZtExecStatusNormal) {
        // The statement's own failure is replaced by the show or hide error. The visibility hasn't
        // changed yet, but a new location is already in place.
        context.SetStatus(kZtExecStatusNormal);
        context.Throw(show ? kErrorShowEffect : kErrorHideEffect);
        return;
    }
    ZtStack* stack = object->GetStack();
    // Types above the card are controls, the only ones for which the cast and GetEffectiveRect are
    // valid. Cards and stacks use their plain rectangle.
    ZtRectangle area = object->GetType() > kZtChunkTypeCard
                           ? static_cast<ZtControl*>(object)->GetEffectiveRect()
                           : object->GetRect();
    // Must come before the change of visibility, since the effect needs the old appearance to
    // start from.
    if (stack != nullptr) stack->SnapshotForEffect(area);
    ZtRedrawLockScreen();
    // Hiding passes part 0, as ZtInterfaceExecHideObject does, whatever part the caller gave.
    SetBool(context, object, show ? part : 0, kPropertyVisible, show);
    // The plain unlock, not the one with effects that the unlock statement uses: the queue is
    // played just below, over this object's area and with its abort reported.
    ZtRedrawUnlockScreen();
    if (stack == nullptr || g_pendingVisualEffects == nullptr) return;
    bool aborted = false;
    stack->PlayVisualEffect(g_pendingVisualEffects, area, aborted);
    // The visibility has changed by now, so an aborted effect raises an error but doesn't undo the
    // showing or hiding.
    if (aborted) context.Throw(kErrorEffectAborted);
}

} // namespace

void ZtInterfaceExecHideObjectWithEffect(ZtExecContext& context, ZtObject* object, uint32_t part,
                                         ZtVisualEffectStatement* effect)
{
    ChangeVisibilityWithEffect(context, object, part, nullptr, effect, false);
}

void ZtInterfaceExecShowObjectWithEffect(ZtExecContext& context, ZtObject* object, uint32_t part,
                                         const ZtPoint* position, ZtVisualEffectStatement* effect)
{
    ChangeVisibilityWithEffect(context, object, part, position, effect, true);
}
