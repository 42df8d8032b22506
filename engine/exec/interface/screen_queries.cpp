// The queries of the user interface's state: clicks, the mouse, found text, the selection, keys,
// the screen and the open stacks.

#include "engine/exec/interface/screen_queries.h"

#include <algorithm>
#include <cmath>

#include "engine/controls/button.h"
#include "engine/controls/image.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/exec/strings/text_chunks.h"
#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"
#include "engine/text/field.h"

namespace {

// Three sets of constants: error numbers for Throw, masks tested against Modifiers(), and type
// values compared with GetType(). The masks must match the bits QueryModifiers returns; caps lock
// is bit 7, the highest that fits in its uint8_t.
enum : uint32_t
{
    kErrorNotButtonOrField = 525,
    kErrorAbort = 624,

    kModifierShift = 1u << 0,
    kModifierControl = 1u << 1,
    kModifierOption = 1u << 2,
    kModifierCapsLock = 1u << 7,

    kTypeButton = kZtChunkTypeButton,
    kTypeField = 59,
    kTypeImage = 53,
};

// Only marks the context as failed. It neither leaves the caller nor writes a result, so a caller
// with more work to do must return by itself.
void Fail(ZtExecContext& context)
{
    context.SetStatus(kZtExecStatusError);
}

// The shared empty string is retained first, so the caller owns a reference just as it does for a
// newly formatted result.
void Empty(ZtStringRef& r_result)
{
    r_result = ZtRetain(kZtEmptyString);
}

// `format` must hold exactly two %d conversions, because both integers are passed on unchecked.
void Format(ZtExecContext& context, ZtStringRef& r_result, const char* format, int32_t a, int32_t b)
{
    if (!ZtStringFormat(r_result, format, a, b)) Fail(context);
}

// The comma form is how every point in these answers is written: x = 10, y = -4 gives "10,-4".
void FormatPoint(ZtExecContext& context, ZtPoint point, ZtStringRef& r_result)
{
    Format(context, r_result, "%d,%d", point.x, point.y);
}

// A null object is a normal case and answers empty text; the error status is set only when an
// existing object cannot format its name. `form` is the property that selects which name is built.
void Name(ZtExecContext& context, ZtObject* object, uint32_t form, ZtStringRef& r_result)
{
    if (object == nullptr) {
        Empty(r_result);
        return;
    }
    if (!object->FormatName(form, r_result)) Fail(context);
}

void UpOrDown(bool down, ZtNameRef& r_result)
{
    r_result = ZtRetain(down ? ZtNAME("down") : ZtNAME("up"));
}

// Without a screen no bit is set, so every modifier key query answers "up".
uint8_t Modifiers()
{
    return g_screen != nullptr ? g_screen->QueryModifiers() : 0;
}

// A field's answer, or empty when there is no field.
template <typename Query>
void FieldAnswer(ZtExecContext& context, ZtField* field, Query query, ZtStringRef& r_result)
{
    // Having no field is not an error: the script gets empty text and the status is left alone.
    // This is why the callers can pass the global field pointers without testing them.
    if (field == nullptr) {
        Empty(r_result);
        return;
    }
    if (!query(field, r_result)) Fail(context);
}

// Uses the field remembered from the click, and the false passed to GetPositionAnswer asks about
// the click rather than the current mouse position, for which MouseAnswer passes true.
void ClickAnswer(ZtExecContext& context, uint32_t answer, ZtStringRef& r_result)
{
    FieldAnswer(
        context, g_clickField,
        [answer](ZtField* f, ZtStringRef& r) { return f->GetPositionAnswer(false, answer, r); }, r_result);
}

// The field under the mouse on the mouse stack's current card, or null.
ZtField* MouseField()
{
    // All three are tested before the next step, which calls through g_mouseControl.
    if (g_mouseStack == nullptr || g_mouseStack->GetCard() == nullptr || g_mouseControl == nullptr)
        return nullptr;
    // The control must belong to the stack now under the mouse; one from another stack counts as
    // no field. The type test is also what makes the cast below valid.
    if (g_mouseControl->GetStack() != g_mouseStack || g_mouseControl->GetType() != kTypeField) return nullptr;
    return static_cast<ZtField*>(g_mouseControl);
}

// The field is worked out anew for each query, so the answer follows the mouse, whereas
// ClickAnswer keeps to the remembered field.
void MouseAnswer(ZtExecContext& context, uint32_t answer, ZtStringRef& r_result)
{
    FieldAnswer(
        context, MouseField(),
        [answer](ZtField* f, ZtStringRef& r) { return f->GetPositionAnswer(true, answer, r); }, r_result);
}

// Answers for the field of the last find. A found range does not depend on a position, so
// GetFoundAnswer takes only the kind of answer.
void FoundAnswer(ZtExecContext& context, uint32_t answer, ZtStringRef& r_result)
{
    FieldAnswer(
        context, g_foundField, [answer](ZtField* f, ZtStringRef& r) { return f->GetFoundAnswer(answer, r); },
        r_result);
}

// A stack window's point (screen coordinates) in the stack's coordinates, and back.
ZtPoint ScreenToStack(const ZtStack* stack, ZtPoint point)
{
    // With no stack there is no window to convert against, and the point stays in screen
    // coordinates.
    if (stack == nullptr) return point;
    ZtRectangle rect = stack->GetRect();
    // The window's origin is taken off first, because ViewToStackPoint expects a point relative to
    // the window. With the window at 100,50, the screen point 130,70 becomes the view point 30,20
    // before the stack's own mapping is applied.
    return stack->ViewToStackPoint(ZtPoint{int16_t(point.x - rect.x), int16_t(point.y - rect.y)});
}

ZtPoint StackToScreen(const ZtStack* stack, ZtPoint point)
{
    if (stack == nullptr) return point;
    ZtRectangle rect = stack->GetRect();
    // The steps of ScreenToStack in reverse: the stack's mapping comes first and the window's
    // origin is added last. Swapping them would feed screen coordinates into the stack's mapping.
    ZtPoint view = stack->StackToViewPoint(point);
    return ZtPoint{int16_t(view.x + rect.x), int16_t(view.y + rect.y)};
}

// Script coordinates are relative to the default stack, not to the stack under the mouse. Without
// a screen the position is taken as screen 0,0 and is still converted, so the answer need not be
// 0,0.
ZtPoint MouseInDefaultStack()
{
    int16_t x = 0, y = 0;
    if (g_screen != nullptr) g_screen->QueryMouse(x, y);
    return ScreenToStack(g_defaultStack, ZtPoint{x, y});
}

// The stack's place in the list of open stacks is reported unless it is a button's menu or one of
// the engine's own stacks.
bool IsListedStack(const ZtStack* stack)
{
    // Callers may pass a null stack and rely on getting false for it.
    if (stack == nullptr) return false;
    ZtObject* owner = stack->GetOwner();
    if (owner != nullptr && owner->GetType() == kTypeButton) return false;
    // Without a dispatcher there is nothing to ask about the engine's own stacks, so the stack
    // counts as listed.
    return g_dispatcher == nullptr || !g_dispatcher->IsAuxiliaryStack(stack);
}

// One line per listed open stack, with the name that `line` gives it.
template <typename Line> void ListOpenStacks(ZtExecContext& context, Line line, ZtStringRef& r_result)
{
    // The list is built apart from r_result and handed over only when complete, so a failure
    // halfway leaves r_result untouched.
    ZtStringRef list = nullptr;
    bool ok = ZtStringCreateMutable(0, list);
    bool first = true;
    uint32_t count = g_openStacks != nullptr ? g_openStacks->GetCount() : 0;
    for (uint32_t i = 0; ok && i < count; ++i) {
        ZtStack* stack = g_openStacks->GetStackAt(i);
        // Unlisted stacks are skipped before `first` is touched, so they leave no blank line: A, a
        // button's menu, then B gives "A" and "B" with a single break between them.
        if (!IsListedStack(stack)) continue;
        // The break goes before each entry except the first, which keeps a trailing break out of
        // the list.
        if (!first) ok = ZtStringAppendChar(list, '\n');
        first = false;
        ok = ok && line(stack, list);
    }
    if (!ok) {
        ZtValueRelease(list);
        Fail(context);
        return;
    }
    r_result = list;
}

// Appends the name to a list the caller owns. The temporary name is released whether or not the
// append succeeds, and a failure is only returned, leaving the caller to set the status.
bool AppendName(ZtObject* object, uint32_t form, ZtStringRef list)
{
    ZtStringRef name = nullptr;
    bool ok = object->FormatName(form, name) && ZtStringAppend(list, name);
    ZtValueRelease(name);
    return ok;
}

// The state of ZtInterfaceEvalMainStacks, carried through the untyped data pointer of VisitStacks.
// `first` stays true until a stack is accepted, and `ok` brings a failure back out to the code
// that started the visit, which also owns `list`.
struct MainStackList
{
    ZtStringRef list;
    bool first;
    bool ok;
};

bool AppendMainStack(ZtStack* stack, void* data)
{
    MainStackList& out = *static_cast<MainStackList*>(data);
    ZtObject* owner = stack->GetOwner();
    // A stack owned by another object is not a main stack; only those with no owner or with the
    // dispatcher as owner are listed. Skipping returns true because it is not a failure.
    if (owner != nullptr && owner != g_dispatcher) return true;
    if (!out.first) out.ok = ZtStringAppendChar(out.list, '\n');
    out.first = false;
    out.ok = out.ok && AppendName(stack, kZtPropertyShortName, out.list);
    // False reports a failed append to the visitor; the same value remains in `out` for the final
    // check.
    return out.ok;
}

// The field number, for "field %d".
uint32_t FieldNumber(ZtExecContext& context, ZtField* field)
{
    // Starts at zero so that the number is defined even if GetNumber does not set it.
    uint32_t number = 0;
    field->GetNumber(context, 0, number);
    return number;
}

} // namespace

// ---- Screen rectangles.

void ZtInterfaceGetScreenRect(ZtExecContext&, bool working, bool effective, ZtRectangle& r_rectangle)
{
    // Answers for the first display only. With no screen or no displays the rectangle is all zeros
    // instead of an error.
    const ZtDisplayInfo* displays = nullptr;
    uint32_t count = g_screen != nullptr ? g_screen->GetDisplays(effective, displays) : 0;
    if (count == 0) {
        r_rectangle = ZtRectangle{0, 0, 0, 0};
        return;
    }
    r_rectangle = working ? displays[0].workarea : displays[0].viewport;
}

// Writes one line per display, in the order the screen reports them. No screen or no displays
// gives an empty list, which counts as success.
void ZtInterfaceGetScreenRects(ZtExecContext& context, bool working, bool effective, ZtStringRef& r_list)
{
    const ZtDisplayInfo* displays = nullptr;
    uint32_t count = g_screen != nullptr ? g_screen->GetDisplays(effective, displays) : 0;
    ZtStringRef list = nullptr;
    bool ok = ZtStringCreateMutable(0, list);
    for (uint32_t i = 0; ok && i < count; ++i) {
        const ZtRectangle& r = working ? displays[i].workarea : displays[i].viewport;
        ZtStringRef line = nullptr;
        // A line holds left, top, right and bottom, not width and height: a display at 1920,0 of
        // size 1280 by 1024 becomes "1920,0,3200,1024". The casts give the variadic call the
        // integer type %d reads.
        ok = ZtStringFormat(line, "%s%d,%d,%d,%d", i > 0 ? "\n" : "", int32_t(r.x), int32_t(r.y),
                            int32_t(r.x) + int32_t(r.width), int32_t(r.y) + int32_t(r.height)) &&
             ZtStringAppend(list, line);
        ZtValueRelease(line);
    }
    if (!ok) {
        ZtValueRelease(list);
        Fail(context);
        return;
    }
    r_list = list;
}

// ---- The click.

void ZtInterfaceEvalClickH(ZtExecContext&, int32_t& r_result)
{
    // The remembered click position is returned as stored, with no conversion to the default
    // stack, unlike the mouse queries.
    r_result = g_clickPosition.x;
}

void ZtInterfaceEvalClickV(ZtExecContext&, int32_t& r_result)
{
    r_result = g_clickPosition.y;
}

void ZtInterfaceEvalClickLoc(ZtExecContext& context, ZtStringRef& r_result)
{
    FormatPoint(context, g_clickPosition, r_result);
}

void ZtInterfaceEvalClickChar(ZtExecContext& context, ZtStringRef& r_result)
{
    ClickAnswer(context, kZtFieldAnswerChar, r_result);
}

void ZtInterfaceEvalClickText(ZtExecContext& context, ZtStringRef& r_result)
{
    ClickAnswer(context, kZtFieldAnswerText, r_result);
}

void ZtInterfaceEvalClickCharChunk(ZtExecContext& context, ZtStringRef& r_result)
{
    ClickAnswer(context, kZtFieldAnswerCharChunk, r_result);
}

void ZtInterfaceEvalClickChunk(ZtExecContext& context, ZtStringRef& r_result)
{
    ClickAnswer(context, kZtFieldAnswerChunk, r_result);
}

void ZtInterfaceEvalClickLine(ZtExecContext& context, ZtStringRef& r_result)
{
    ClickAnswer(context, kZtFieldAnswerLine, r_result);
}

void ZtInterfaceEvalClickField(ZtExecContext& context, ZtStringRef& r_result)
{
    ZtField* field = g_clickField;
    if (field == nullptr) {
        Empty(r_result);
        return;
    }
    ZtObject* owner = field->GetOwner();
    ZtStack* stack = field->GetStack();
    // "card field" is used only when both conditions hold: the field is owned directly by a card,
    // and its stack has GetHcAddressing set. Field 3 then answers "card field 3"; in any other
    // case it answers "field 3".
    bool card_field = owner != nullptr && owner->GetType() == kZtChunkTypeCard && stack != nullptr &&
                      stack->GetHcAddressing();
    uint32_t number = FieldNumber(context, field);
    if (!ZtStringFormat(r_result, card_field ? "card field %u" : "field %u", number)) Fail(context);
}

void ZtInterfaceEvalClickStack(ZtExecContext& context, ZtStringRef& r_result)
{
    // The click's stack is given by its long name, while ZtInterfaceEvalMouseStack gives the short
    // one.
    Name(context, g_clickStack, kZtPropertyLongName, r_result);
}

// ---- The mouse.

void ZtInterfaceEvalMouseH(ZtExecContext&, int32_t& r_result)
{
    // The horizontal, vertical and combined queries each poll the mouse again, so separate calls
    // may see different positions. A caller that needs a matching pair should use the combined
    // location.
    r_result = MouseInDefaultStack().x;
}

void ZtInterfaceEvalMouseV(ZtExecContext&, int32_t& r_result)
{
    r_result = MouseInDefaultStack().y;
}

void ZtInterfaceEvalMouseLoc(ZtExecContext& context, ZtStringRef& r_result)
{
    FormatPoint(context, MouseInDefaultStack(), r_result);
}

void ZtInterfaceEvalMouseChar(ZtExecContext& context, ZtStringRef& r_result)
{
    MouseAnswer(context, kZtFieldAnswerChar, r_result);
}

void ZtInterfaceEvalMouseText(ZtExecContext& context, ZtStringRef& r_result)
{
    MouseAnswer(context, kZtFieldAnswerText, r_result);
}

void ZtInterfaceEvalMouseCharChunk(ZtExecContext& context, ZtStringRef& r_result)
{
    MouseAnswer(context, kZtFieldAnswerCharChunk, r_result);
}

void ZtInterfaceEvalMouseChunk(ZtExecContext& context, ZtStringRef& r_result)
{
    MouseAnswer(context, kZtFieldAnswerChunk, r_result);
}

void ZtInterfaceEvalMouseLine(ZtExecContext& context, ZtStringRef& r_result)
{
    MouseAnswer(context, kZtFieldAnswerLine, r_result);
}

void ZtInterfaceEvalMouseControl(ZtExecContext& context, ZtStringRef& r_result)
{
    ZtControl* control = g_mouseControl;
    // The same tests as in MouseField, but without the type test, since any kind of control may be
    // named here.
    if (g_mouseStack == nullptr || g_mouseStack->GetCard() == nullptr || control == nullptr ||
        control->GetStack() != g_mouseStack) {
        Empty(r_result);
        return;
    }
    // The control is named by its layer, not by its number among controls of its own type as the
    // field queries do.
    uint32_t layer = 0;
    control->GetLayer(context, 0, &layer);
    if (!ZtStringFormat(r_result, "control %u", layer)) Fail(context);
}

void ZtInterfaceEvalMouseStack(ZtExecContext& context, ZtStringRef& r_result)
{
    Name(context, g_mouseStack, kZtPropertyShortName, r_result);
}

void ZtInterfaceEvalMouseColor(ZtExecContext&, ZtColor& r_result)
{
    // Black is the answer when there is no screen, and the starting value before the screen picks
    // a pixel.
    r_result = ZtColor{0, 0, 0};
    if (g_screen == nullptr) return;
    int16_t x = 0, y = 0;
    // PickColor gets the position exactly as QueryMouse returns it; converting it to stack
    // coordinates would pick the wrong pixel.
    g_screen->QueryMouse(x, y);
    g_screen->PickColor(0, x, y, &r_result);
}

// The screen answers true when the user aborted while it polled the button.
void ZtInterfaceEvalMouse(ZtExecContext& context, int32_t button, ZtNameRef& r_result)
{
    bool pressed = false;
    if (g_screen != nullptr && g_screen->GetMouseButtonState(uint16_t(button), pressed)) {
        // After an abort r_result is left unset, so the caller must look at the context before
        // using it. Without a screen the button reads as "up".
        context.Throw(kErrorAbort);
        return;
    }
    UpOrDown(pressed, r_result);
}

void ZtInterfaceEvalMouseClick(ZtExecContext& context, bool& r_result)
{
    r_result = false;
    // The two outcomes travel separately: the click itself is written into r_result, and the
    // returned true means the user aborted.
    if (g_screen != nullptr && g_screen->GetMouseClick(0, r_result)) context.Throw(kErrorAbort);
}

// ---- The last find.

void ZtInterfaceEvalFoundChunk(ZtExecContext& context, ZtStringRef& r_result)
{
    FoundAnswer(context, kZtFieldAnswerChunk, r_result);
}

void ZtInterfaceEvalFoundText(ZtExecContext& context, ZtStringRef& r_result)
{
    FoundAnswer(context, kZtFieldAnswerText, r_result);
}

void ZtInterfaceEvalFoundLine(ZtExecContext& context, ZtStringRef& r_result)
{
    FoundAnswer(context, kZtFieldAnswerLine, r_result);
}

void ZtInterfaceEvalFoundLoc(ZtExecContext& context, ZtStringRef& r_result)
{
    FoundAnswer(context, kZtFieldAnswerLoc, r_result);
}

void ZtInterfaceEvalFoundField(ZtExecContext& context, ZtStringRef& r_result)
{
    if (g_foundField == nullptr) {
        Empty(r_result);
        return;
    }
    if (!ZtStringFormat(r_result, "field %u", FieldNumber(context, g_foundField))) Fail(context);
}

// ---- The range a text function names in a field.

void ZtInterfaceEvalFieldRangeOfFunction(ZtExecContext& context, ZtObject* object, uint32_t part,
                                         uint32_t function, ZtMarkedText& r_range)
{
    // The values of `function` handled below. They must agree with the numbers callers pass in;
    // any other value reaches the default case and marks the field's whole text.
    enum : uint32_t
    {
        kClickCharChunk = 27,
        kClickChunk = 28,
        kClickLine = 31,
        kClickText = 34,
        kFoundChunk = 79,
        kFoundLine = 81,
        kFoundText = 83,
        kMouseCharChunk = 134,
        kMouseChunk = 135,
        kMouseLine = 140,
        kMouseText = 143,
        kSelectedChunk = 193,
        kSelectedLine = 196,
        kSelectedText = 198,
    };
    r_range = ZtMarkedText{nullptr, 0, 0, 0};
    // Anything but a field answers an empty marked text without an error. The test also makes the
    // cast below valid.
    if (object == nullptr || object->GetType() != kTypeField) {
        r_range.text = ZtRetain(ZtValueRef(kZtEmptyString));
        return;
    }
    ZtField* field = static_cast<ZtField*>(object);
    ZtValueRef text = nullptr;
    ZtInterfaceEvalTextOfContainer(context, ZtObjectRef{field, part}, text);
    if (text == nullptr) return;
    uint32_t length = ZtStringGetLength(ZtStringRef(text));
    // The range starts out as the whole text, and each case narrows it. `named` turns false when
    // the field has no such range.
    uint32_t start = 0;
    uint32_t finish = length;
    bool named = true;
    switch (function) {
    case kClickCharChunk:
    case kMouseCharChunk:
        // Click and mouse share each of these cases; the third argument tells the field which of
        // the two positions to use.
        named = field->LocateAtMouse(false, false, function == kClickCharChunk, true, false, start, finish);
        break;
    case kClickChunk:
    case kClickText:
    case kMouseChunk:
    case kMouseText:
        // The chunk and the text of a function cover the same range, so they are located alike;
        // the line case differs in its first two arguments.
        named = field->LocateAtMouse(false, true, function == kClickChunk || function == kClickText, true,
                                     false, start, finish);
        break;
    case kClickLine:
    case kMouseLine:
        named = field->LocateAtMouse(true, false, function == kClickLine, true, false, start, finish);
        break;
    case kFoundChunk:
    case kFoundText:
    case kFoundLine:
        // The first argument is true only for the line, so the chunk and the text both get the
        // found range itself.
        named = field->GetFoundRange(function == kFoundLine, false, start, finish);
        break;
    case kSelectedChunk:
    case kSelectedText:
    case kSelectedLine:
        named = field->GetSelectionRange(start, finish);
        if (named && function == kSelectedLine) {
            // The selection's lines: from the start of the line holding its start to the end of the
            // line holding its end, without the last line's break.
            ZtStringRef string = ZtStringRef(text);
            // Clamped before the scan, so that the character lookups stay inside the text. With
            // "ab", "cde" and "fg" on three lines and a selection of 4 to 5, the start moves back
            // to 3 and the finish forward to 6, which marks "cde".
            start = std::min(start, length);
            while (start > 0 && ZtStringGetCharAtIndex(string, start - 1) != '\n')
                start--;
            // Kept at or after the start, which has already moved back to its line's beginning, so
            // the forward scan cannot yield a reversed range.
            finish = std::max(std::min(finish, length), start);
            while (finish < length && ZtStringGetCharAtIndex(string, finish) != '\n')
                finish++;
        }
        break;
    default:
        break;
    }
    // A range that does not exist becomes an empty one at the start, while the field's text is
    // still returned.
    if (!named) start = finish = 0;
    r_range.text = text;
    // The finish is limited first and the start then limited by it, which guarantees start <=
    // finish <= length. For a length of 5, a range of 7 to 9 becomes 5 to 5.
    r_range.finish = std::min(finish, length);
    r_range.start = std::min(start, r_range.finish);
}

namespace {

// The container text of `object` marked whole, or the empty text when it has none.
void MarkWholeText(ZtExecContext& context, ZtObject* object, uint32_t part, ZtMarkedText& r_range)
{
    // The start is not written here, so the caller must have cleared r_range beforehand; both
    // callers do.
    ZtValueRef text = nullptr;
    ZtInterfaceEvalTextOfContainer(context, ZtObjectRef{object, part}, text);
    r_range.text = text != nullptr ? text : ZtRetain(ZtValueRef(kZtEmptyString));
    r_range.finish = text != nullptr ? ZtStringGetLength(ZtStringRef(text)) : 0;
}

} // namespace

void ZtInterfaceEvalTextOfButtonOrField(ZtExecContext& context, ZtObject* object, uint32_t part,
                                        ZtMarkedText& r_range)
{
    r_range = ZtMarkedText{nullptr, 0, 0, 0};
    // A null object gets type 0, which matches neither a field nor a button, and so ends in the
    // empty text without an error.
    const uint32_t type = object != nullptr ? object->GetType() : 0;
    if (type == kTypeField || type == kTypeButton)
        MarkWholeText(context, object, part, r_range);
    else
        r_range.text = ZtRetain(ZtValueRef(kZtEmptyString));
}

void ZtInterfaceEvalTextOfObject(ZtExecContext& context, ZtObject* object, uint32_t part, ZtMarkedText& r_range)
{
    r_range = ZtMarkedText{nullptr, 0, 0, 0};
    if (object == nullptr) {
        // The empty text is stored before the error is thrown, so r_range holds a valid value even
        // on this path.
        r_range.text = ZtRetain(ZtValueRef(kZtEmptyString));
        context.Throw(94);
        return;
    }
    // Objects that hold no text are refused by the container text itself, with 94.
    MarkWholeText(context, object, part, r_range);
}

// ---- The selection.

void ZtInterfaceEvalSelectedChunk(ZtExecContext& context, ZtStringRef& r_result)
{
    // In the entry field of a combo box the selection is the button's chosen item.
    ZtObject* owner = g_activeField != nullptr ? g_activeField->GetOwner() : nullptr;
    // The order of the tests matters: the cast to a button is valid only once the type is known.
    // Comparing with the entry field keeps any other field the button may own on the ordinary path
    // below.
    if (owner != nullptr && owner->GetType() == kTypeButton &&
        static_cast<ZtButton*>(owner)->GetEntryField() == g_activeField) {
        if (!static_cast<ZtButton*>(owner)->FormatSelectedChunk(r_result)) Fail(context);
        return;
    }
    FieldAnswer(
        context, g_activeField, [](ZtField* f, ZtStringRef& r) { return f->GetSelectedChunk(r); }, r_result);
}

// Unlike the selected chunk, this asks the active field directly, even when that field is a combo
// box's entry field.
void ZtInterfaceEvalSelectedLine(ZtExecContext& context, ZtStringRef& r_result)
{
    FieldAnswer(
        context, g_activeField, [](ZtField* f, ZtStringRef& r) { return f->GetSelectedLine(r); }, r_result);
}

void ZtInterfaceEvalSelectedText(ZtExecContext& context, ZtStringRef& r_result)
{
    FieldAnswer(
        context, g_activeField, [](ZtField* f, ZtStringRef& r) { return f->GetSelectedText(r); }, r_result);
}

void ZtInterfaceEvalSelectedLoc(ZtExecContext& context, ZtStringRef& r_result)
{
    FieldAnswer(
        context, g_activeField, [](ZtField* f, ZtStringRef& r) { return f->GetSelectedLoc(r); }, r_result);
}

namespace {

// The selection of a field named by the script, or the chosen item of a button's menu (`button_query`;
// null: a button answers empty). Anything else is error 525.
template <typename FieldQuery>
void SelectionOf(ZtExecContext& context, ZtObjectRef object, FieldQuery query,
                 bool (ZtButton::*button_query)(ZtStringRef&), ZtStringRef& r_result)
{
    // A null object gets type 0 and so ends in the same error as an object of the wrong type.
    uint32_t type = object.object != nullptr ? object.object->GetType() : 0;
    if (type == kTypeButton) {
        if (button_query == nullptr)
            Empty(r_result);
        else if (!(static_cast<ZtButton*>(object.object)->*button_query)(r_result))
            Fail(context);
        return;
    }
    if (type != kTypeField) {
        context.Throw(kErrorNotButtonOrField);
        return;
    }
    if (!query(static_cast<ZtField*>(object.object), r_result)) Fail(context);
}

} // namespace

// Works on the object the script names, whereas ZtInterfaceEvalSelectedChunk works on the active
// field. The other queries ending in "Of" differ from their counterparts in the same way.
void ZtInterfaceEvalSelectedChunkOf(ZtExecContext& context, ZtObjectRef object, ZtStringRef& r_result)
{
    SelectionOf(
        context, object, [](ZtField* f, ZtStringRef& r) { return f->GetSelectedChunk(r); },
        &ZtButton::FormatSelectedChunk, r_result);
}

void ZtInterfaceEvalSelectedLineOf(ZtExecContext& context, ZtObjectRef object, ZtStringRef& r_result)
{
    SelectionOf(
        context, object, [](ZtField* f, ZtStringRef& r) { return f->GetSelectedLine(r); },
        &ZtButton::FormatSelectedLine, r_result);
}

void ZtInterfaceEvalSelectedTextOf(ZtExecContext& context, ZtObjectRef object, ZtStringRef& r_result)
{
    SelectionOf(
        context, object, [](ZtField* f, ZtStringRef& r) { return f->GetSelectedText(r); },
        &ZtButton::GetSelectedText, r_result);
}

void ZtInterfaceEvalSelectedLocOf(ZtExecContext& context, ZtObjectRef object, ZtStringRef& r_result)
{
    // The null pointer is deliberate input to SelectionOf: a button has no location query here, so
    // it answers empty instead of raising an error.
    SelectionOf(
        context, object, [](ZtField* f, ZtStringRef& r) { return f->GetSelectedLoc(r); }, nullptr, r_result);
}

void ZtInterfaceEvalSelectedField(ZtExecContext& context, ZtStringRef& r_result)
{
    if (g_activeField == nullptr) {
        Empty(r_result);
        return;
    }
    if (!ZtStringFormat(r_result, "field %u", FieldNumber(context, g_activeField))) Fail(context);
}

void ZtInterfaceEvalSelectedImage(ZtExecContext& context, ZtStringRef& r_result)
{
    ZtObject* image = g_editedImage;
    // The type is tested as well as the pointer, so an object that is not an image is treated as
    // no selection.
    if (image == nullptr || image->GetType() != kTypeImage) {
        Empty(r_result);
        return;
    }
    uint32_t number = 0;
    image->GetNumber(context, 0, number);
    if (!ZtStringFormat(r_result, "image %u", number)) Fail(context);
}

// The selection of objects is kept by the pointer tool's selection list, which has no members in
// this build: nothing is selected.
void ZtInterfaceEvalSelectedObject(ZtExecContext&, ZtStringRef& r_result)
{
    Empty(r_result);
}

// ---- Keys.

void ZtInterfaceEvalCapsLockKey(ZtExecContext&, ZtNameRef& r_result)
{
    UpOrDown((Modifiers() & kModifierCapsLock) != 0, r_result);
}

// Tests the control bit, as the control key query does, so for the same modifier state both give
// the same answer.
void ZtInterfaceEvalCommandKey(ZtExecContext&, ZtNameRef& r_result)
{
    UpOrDown((Modifiers() & kModifierControl) != 0, r_result);
}

void ZtInterfaceEvalControlKey(ZtExecContext&, ZtNameRef& r_result)
{
    UpOrDown((Modifiers() & kModifierControl) != 0, r_result);
}

void ZtInterfaceEvalOptionKey(ZtExecContext&, ZtNameRef& r_result)
{
    UpOrDown((Modifiers() & kModifierOption) != 0, r_result);
}

void ZtInterfaceEvalShiftKey(ZtExecContext&, ZtNameRef& r_result)
{
    UpOrDown((Modifiers() & kModifierShift) != 0, r_result);
}

void ZtInterfaceEvalKeysDown(ZtExecContext& context, ZtStringRef& r_result)
{
    if (g_screen == nullptr) {
        Empty(r_result);
        return;
    }
    if (!g_screen->GetKeysDown(r_result)) Fail(context);
}

// ---- The screen.

void ZtInterfaceEvalScreenColors(ZtExecContext&, double& r_result)
{
    // Two to the power of the depth, as a double because the value can exceed a 32-bit integer:
    // depth 24 gives 16777216 and depth 32 gives 4294967296. Without a screen the depth is 0 and
    // the answer is 1.
    r_result = std::ldexp(1.0, g_screen != nullptr ? g_screen->GetDepth() : 0);
}

void ZtInterfaceEvalScreenDepth(ZtExecContext&, int32_t& r_result)
{
    r_result = g_screen != nullptr ? g_screen->GetDepth() : 0;
}

void ZtInterfaceEvalScreenName(ZtExecContext&, ZtNameRef& r_result)
{
    ZtNameRef name = g_screen != nullptr ? g_screen->GetDisplayName() : nullptr;
    // The answer is always a retained name, with the empty name standing in for a missing screen
    // or a null display name, so the caller never receives null.
    r_result = ZtRetain(name != nullptr ? name : kZtEmptyName);
}

void ZtInterfaceEvalScreenLoc(ZtExecContext& context, ZtStringRef& r_result)
{
    const ZtDisplayInfo* displays = nullptr;
    uint32_t count = g_screen != nullptr ? g_screen->GetDisplays(false, displays) : 0;
    if (count == 0) {
        Format(context, r_result, "%d,%d", 0, 0);
        return;
    }
    // The centre of the first display's full viewport, not its work area, including the display's
    // own offset. A display at 0,0 of size 1920 by 1080 gives "960,540"; an odd size is halved by
    // integer division, so 1365 gives 682.
    const ZtRectangle& r = displays[0].viewport;
    Format(context, r_result, "%d,%d", int32_t(r.x) + int32_t(r.width) / 2,
           int32_t(r.y) + int32_t(r.height) / 2);
}

void ZtInterfaceEvalColorNames(ZtExecContext& context, ZtStringRef& r_result)
{
    // A static function of the screen class, so the names are available even when g_screen is
    // null.
    if (!ZtScreen::ListColorNames(r_result)) Fail(context);
}

// ---- Stacks and other state.

void ZtInterfaceEvalMainStacks(ZtExecContext& context, ZtStringRef& r_result)
{
    MainStackList out = {nullptr, true, true};
    out.ok = ZtStringCreateMutable(0, out.list);
    // Without a dispatcher nothing is visited and the empty list is returned as a success.
    if (out.ok && g_dispatcher != nullptr) g_dispatcher->VisitStacks(AppendMainStack, &out);
    // Covers both a list that could not be created and an append that failed during the visit; the
    // partial list is dropped rather than returned.
    if (!out.ok) {
        ZtValueRelease(out.list);
        Fail(context);
        return;
    }
    r_result = out.list;
}

void ZtInterfaceEvalOpenStacks(ZtExecContext& context, ZtStringRef& r_result)
{
    ListOpenStacks(
        context,
        [](ZtStack* stack, ZtStringRef list) { return AppendName(stack, kZtPropertyShortName, list); },
        r_result);
}

// Shares the filter and order of the open stacks query but gives file names. Repeats are kept, so
// two stacks with the same file name give two equal lines.
void ZtInterfaceEvalStacks(ZtExecContext& context, ZtStringRef& r_result)
{
    ListOpenStacks(
        context, [](ZtStack* stack, ZtStringRef list) { return ZtStringAppend(list, stack->GetFileName()); },
        r_result);
}

void ZtInterfaceEvalTopStack(ZtExecContext& context, ZtStringRef& r_result)
{
    // Takes the top stack as the list reports it, without the IsListedStack filter that
    // ZtInterfaceEvalTopStackOf applies.
    Name(context, g_openStacks != nullptr ? g_openStacks->GetTopStack() : nullptr, kZtPropertyLongName,
         r_result);
}

void ZtInterfaceEvalTopStackOf(ZtExecContext& context, int32_t n, ZtStringRef& r_result)
{
    // Scripts count from 1 and the list from 0, so 3 becomes index 2. Zero, negative numbers and 1
    // all select index 0, which also keeps the unsigned conversion from wrapping.
    uint32_t index = n < 2 ? 0 : uint32_t(n - 1);
    ZtStack* stack = g_openStacks != nullptr ? g_openStacks->GetStackAt(index) : nullptr;
    // The index counts every open stack, including unlisted ones. When it lands on an unlisted
    // stack the answer is empty; the search does not move on to the next one.
    Name(context, IsListedStack(stack) ? stack : nullptr, kZtPropertyLongName, r_result);
}

// The stack whose window has keyboard focus is taken to be the top stack: the window layer of this
// host gives the focus to the frontmost stack window.
void ZtInterfaceEvalFocusedObject(ZtExecContext& context, ZtStringRef& r_result)
{
    ZtStack* stack = g_openStacks != nullptr ? g_openStacks->GetTopStack() : nullptr;
    ZtCard* card = stack != nullptr ? stack->GetCard() : nullptr;
    if (card == nullptr) {
        Empty(r_result);
        return;
    }
    ZtObject* focused = card->GetFocusedObject();
    // When nothing on the card has the focus, the card itself is the answer, so empty is returned
    // only when there is no top stack or it has no card.
    Name(context, focused != nullptr ? focused : card, kZtPropertyLongId, r_result);
}

void ZtInterfaceEvalWaitDepth(ZtExecContext&, int32_t& r_result)
{
    r_result = int32_t(g_waitDepth);
}

// Takes a point in the default stack's coordinates and gives screen coordinates;
// ZtInterfaceEvalLocalLoc goes the other way. With no default stack both return the point
// unchanged.
void ZtInterfaceEvalGlobalLoc(ZtExecContext&, ZtPoint point, ZtPoint& r_result)
{
    r_result = StackToScreen(g_defaultStack, point);
}

void ZtInterfaceEvalLocalLoc(ZtExecContext&, ZtPoint point, ZtPoint& r_result)
{
    r_result = ScreenToStack(g_defaultStack, point);
}

void ZtInterfaceExecFlushEvents(ZtExecContext&, ZtNameRef events, ZtStringRef& r_result)
{
    // The order of this table is part of its meaning, because the index of the matching name is
    // what FlushEvents receives: "mouseUp" passes 2. Reordering or inserting names changes which
    // events are flushed.
    static const char* const kEventTypes[] = {"all",     "mouseDown", "mouseUp",  "keyDown",   "keyUp",
                                              "autokey", "disk",      "activate", "highlevel", "system"};
    // Set before the search, so the result is valid on every path. A name that is not in the table
    // flushes nothing and raises no error.
    r_result = ZtRetain(kZtEmptyString);
    for (uint32_t index = 0; index < sizeof(kEventTypes) / sizeof(kEventTypes[0]); ++index) {
        // Case is ignored but the whole name must match: "MOUSEUP" is found, "mouse" is not.
        if (!ZtStringIsEqualToCString(ZtNameGetString(events), kEventTypes[index],
                                      kZtStringOptionCompareCaseless))
            continue;
        if (g_screen != nullptr) g_screen->FlushEvents(index);
        return;
    }
}
