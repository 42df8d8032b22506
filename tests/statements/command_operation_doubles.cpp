// Recording doubles of the operations the command statements call.

#include "tests/statements/command_operation_doubles.h"

#include <cstdio>

#include "engine/exec/debugging.h"
#include "engine/exec/engine.h"
#include "engine/exec/files.h"
#include "engine/exec/ide.h"
#include "engine/exec/interface.h"
#include "engine/exec/legacy.h"
#include "engine/exec/pasteboard.h"
#include "engine/exec/dialog_print_operations.h"
#include "engine/exec/text_fonts.h"
#include "engine/exec/scripting.h"
#include "engine/exec/security.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/script/chunk.h"
#include "engine/script/parameter.h"
#include "engine/script/variable.h"

// Turns a call of an engine operation into one line of text and appends it to a shared list that
// tests compare with expected lines. An operation hands its name and the arguments to be shown to
// Record, where Join picks a Text overload by argument type. Record then sets s_status on the
// context unless it is 1. The list and s_status outlive a single test, so a test clears them with
// ZtTestClearCommandCalls before it sets a failing status. Send with message m and a target of
// type 45 gives "Send m 45".
std::vector<std::string>& ZtTestCommandCalls()
{
    // A local static is built on the first call, so the list exists whenever an operation or a
    // test first asks for it. The reference lets callers read, append to and clear the same list.
    static std::vector<std::string> s_calls;
    return s_calls;
}

namespace {

// The status that Record reports to the context. The value 1 means the context is left as it is;
// another value is set on it by each recorded call until the list is cleared.
unsigned s_status = 1;

std::string Text(ZtStringRef string)
{
    // Null reads "-" while an empty string reads as nothing, so an expected line can tell a
    // missing argument from an empty one.
    if (string == nullptr) return "-";
    char* text = nullptr;
    // A failed conversion gives "?" and leaves before the release below, which is meant for a
    // buffer that was filled.
    if (!ZtStringConvertToCString(string, text)) return "?";
    std::string result = text;
    // The characters are copied into result first, because the buffer is gone after this call.
    ZtMemoryDeallocate(text);
    return result;
}

std::string Text(ZtNameRef name)
{
    // The null test has to come before ZtNameGetString; the name's string then goes through the
    // string overload.
    return name == nullptr ? "-" : Text(ZtNameGetString(name));
}

// An object is shown by its type number alone, so two objects of the same type read alike. A test
// that must tell them apart needs targets of different types.
std::string Text(ZtObject* object)
{
    return object == nullptr ? "-" : std::to_string(object->GetType());
}

std::string Text(ZtStack* stack)
{
    // The cast selects the ZtObject overload. Without it the call would pick this same function
    // again and never end.
    return Text(static_cast<ZtObject*>(stack));
}

std::string Text(const ZtPoint* point)
{
    // The coordinates are joined by a comma with no space, so a point stays one word of the line:
    // x 1 and y 2 read "1,2".
    return point == nullptr ? "-" : std::to_string(point->x) + "," + std::to_string(point->y);
}

std::string Text(const ZtRectangle* rectangle)
{
    if (rectangle == nullptr) return "-";
    // The last two numbers are width and height, not the right and bottom edges. A rectangle at
    // 1,2 that is 2 wide and 2 high reads "1,2,2,2".
    return std::to_string(rectangle->x) + "," + std::to_string(rectangle->y) + "," +
           std::to_string(rectangle->width) + "," + std::to_string(rectangle->height);
}

std::string Text(ZtArrayRef array)
{
    // Just the number of entries is shown, so an array of three reads "array:3" whatever its keys
    // and values are.
    return array == nullptr ? "-" : "array:" + std::to_string(ZtArrayGetCount(array));
}

std::string Text(ZtVisualEffectStatement* effect)
{
    // The statement's settings are not read; a test learns from this word that an effect was
    // handed over, not which one.
    return effect == nullptr ? "-" : "effect";
}

// An expression handed on unevaluated (a sort key, a condition, a field chunk).
std::string Text(ZtExpression* expression)
{
    return expression == nullptr ? "-" : "expr";
}
// A pointer converts to bool implicitly, so a pointer type without a closer overload can end up
// here and read "true". Give a new pointer argument its own Text overload.
std::string Text(bool flag)
{
    return flag ? "true" : "false";
}

std::string Text(double number)
{
    char text[32];
    // The %g format keeps six significant digits and drops trailing zeros: 2.0 reads "2", 0.5
    // reads "0.5" and 1000000 reads "1e+06". Its longest output fits the 32 characters easily.
    std::snprintf(text, sizeof text, "%g", number);
    return text;
}

// Integer arguments need an overload of their exact type. A plain int would convert equally well
// to bool, double, uint32_t or int64_t, and the call would be ambiguous.
std::string Text(uint32_t number)
{
    return std::to_string(number);
}

// File positions and offsets come through here with their sign, so -1 reads "-1" and not as a
// large unsigned number.
std::string Text(int64_t number)
{
    return std::to_string(number);
}

std::string Text(ZtDataRef data)
{
    // Binary data is shown by its length, which keeps unprintable bytes out of the line: four
    // bytes read "data:4".
    return data == nullptr ? "-" : "data:" + std::to_string(ZtDataGetLength(data));
}

// Breakpoint passes its line and column as uint16_t. Without this overload the conversions to the
// wider number types would tie and the call would not compile.
std::string Text(uint16_t number)
{
    return std::to_string(number);
}

// Handles an argument whose type is known only at run time. Strings, names and numbers are passed
// to the overload for their type, and other kinds are shown by their description.
std::string Text(ZtValueRef value)
{
    if (value == nullptr) return "-";
    // The type code is read first because the casts below are valid just for a value of the
    // matching kind.
    switch (ZtValueGetTypeCode(value)) {
    case kZtValueTypeCodeString:
        return Text(reinterpret_cast<ZtStringRef>(value));
    case kZtValueTypeCodeName:
        return Text(reinterpret_cast<ZtNameRef>(value));
    case kZtValueTypeCodeNumber:
        // Numbers go through the double overload, so a whole number and a real of the same value
        // read the same: 1 and 1.0 both give "1".
        return Text(ZtNumberFetchAsReal(reinterpret_cast<ZtNumberRef>(value)));
    default:
        break;
    }
    ZtStringRef string = nullptr;
    // The description is a new string that this function has to release. If it cannot be made
    // there is nothing to release, and the value reads "?".
    if (!ZtValueCopyDescription(value, string)) return "?";
    std::string result = Text(string);
    // Released after Text has copied the characters, so result does not depend on the string any
    // longer.
    ZtValueRelease(string);
    return result;
}

// A parameter: "&" and the value for one passed by reference.
std::string Text(ZtParameter* parameter)
{
    std::string result;
    // Walks the linked list of parameters and joins them with commas into one word of the line.
    // For the values v and 1 the result is "v,1"; a null list skips the loop and gives "-".
    for (; parameter != nullptr; parameter = parameter->GetNext()) {
        if (!result.empty()) result += ",";
        // The container is asked for before the variable, so a parameter that has both is read
        // through its container. Both forms get the "&" mark, and a parameter with neither is read
        // as a plain value.
        if (parameter->GetContainer() != nullptr) {
            result += "&" + Text(parameter->GetContainer()->GetValueRef());
        } else if (parameter->GetVariable() != nullptr) {
            // A whole variable, bound as itself.
            result += "&" + Text(parameter->GetVariable()->GetValueRef());
        } else {
            result += Text(parameter->GetValue());
        }
    }
    return result.empty() ? "-" : result;
}

// Lists read as their elements joined by "+": objects as type numbers with their parts, text chunks
// as type number, chunk type and range, variable chunks as chunk type and range.
std::string Element(const ZtObjectPart& object)
{
    // The part number follows the type even when it is 0: an object of type 45 with part 0 reads
    // "45:0".
    return Text(object.object) + ":" + std::to_string(object.part);
}
std::string Element(const ZtTextChunkRef& chunk)
{
    // With an object of type 3, chunk type 2, start 0 and finish 4, the element reads "3:2:0-4".
    return Text(chunk.object) + ":" + std::to_string(chunk.type) + ":" + std::to_string(chunk.start) + "-" +
           std::to_string(chunk.finish);
}
std::string Element(const ZtVariableChunkRef& chunk)
{
    // The fixed word "var" stands where a text chunk has its object type. The variable itself is
    // not named, so chunks of two variables with equal type and range read alike.
    return "var:" + std::to_string(chunk.type) + ":" + std::to_string(chunk.start) + "-" + std::to_string(chunk.finish);
}
// Wraps the finished text of a list in a type of its own, so that Join can pass it to Text like
// another argument. There is no Text overload for std::string.
struct ListText
{
    std::string text;
};
// Takes the pointer and count as the operations receive them and lets the element type choose the
// Element overload. With a count of 0 the elements are not touched and the text stays empty, so
// the recorded line ends in the space that Join adds.
template <typename T> ListText List(const T* elements, uint32_t count)
{
    ListText list;
    for (uint32_t i = 0; i < count; ++i)
        list.text += (i == 0 ? "" : "+") + Element(elements[i]);
    return list;
}
std::string Text(const ListText& list)
{
    return list.text;
}
// A single chunk is written just like a list of one, so expected lines use the same form for both.
std::string Text(const ZtTextChunkRef& chunk)
{
    return Element(chunk);
}

// Ends the recursion of the template below when no arguments are left. It must be declared before
// the template, since argument lookup on a std::string would not find it later.
void Join(std::string&) {}
// Takes one argument off the front, appends a space and its text, and calls itself for the rest.
// Text overloads have to stand above this template: for built-in types and types of the global
// namespace, one declared further down in this unnamed namespace would not be found.
template <typename First, typename... Rest> void Join(std::string& x_line, First first, Rest... rest)
{
    x_line += " " + Text(first);
    Join(x_line, rest...);
}

// The common path of the doubles. The arguments may differ in number and type, provided that a
// Text overload fits each one. Spaces inside an argument are not quoted, so the message "m 1"
// simply runs on in the line.
template <typename... Arguments> void Record(ZtExecContext& context, const char* name, Arguments... arguments)
{
    std::string line = name;
    Join(line, arguments...);
    // The line is stored before the status is set, so a call that is made to fail still shows up
    // in the list.
    ZtTestCommandCalls().push_back(line);
    // The test for 1 keeps a normal run from overwriting a status the context already has.
    if (s_status != 1) context.SetStatus(s_status);
}

} // namespace

// Resets the status along with the list, so a failure set for one run does not leak into the next.
void ZtTestClearCommandCalls()
{
    ZtTestCommandCalls().clear();
    s_status = 1;
}

// Takes effect for the recorded operations that follow, not just the next one. It has to be called
// after ZtTestClearCommandCalls, which would put the status back to 1.
void ZtTestSetCommandStatus(unsigned status)
{
    s_status = status;
}

// ---- Message and script commands

void ZtEngineExecSend(ZtExecContext& context, ZtStringRef message, ZtObject* target)
{
    Record(context, "Send", message, target);
}
void ZtEngineExecCall(ZtExecContext& context, ZtStringRef message, ZtObject* target)
{
    Record(context, "Call", message, target);
}
// The delay is a double and the unit a bare number: message m, a target of type 45, delay 2 and
// unit 3 read "SendInTime m 45 2 3".
void ZtEngineExecSendInTime(ZtExecContext& context, ZtStringRef message, ZtObject* target, double delay,
                            uint32_t unit)
{
    Record(context, "SendInTime", message, target, delay, unit);
}
void ZtEngineExecDispatch(ZtExecContext& context, uint32_t handler_type, ZtNameRef message, ZtObject* target,
                          ZtParameter* parameters, ZtHandlerCallCache*)
{
    // The handler type comes first as a number, and the parameter list forms the last word. The
    // call cache is left out of the line.
    Record(context, "Dispatch", handler_type, message, target, parameters);
}
void ZtEngineExecCancelMessage(ZtExecContext& context, uint32_t id)
{
    Record(context, "CancelMessage", id);
}
// The flag is written as a word, so an object of type 45 with front set reads
// "InsertScriptOfObjectInto 45 true".
void ZtEngineExecInsertScriptOfObjectInto(ZtExecContext& context, ZtObject* object, bool front)
{
    Record(context, "InsertScriptOfObjectInto", object, front);
}
// The leading number is unnamed and not recorded, here and in the three operations that follow; a
// test cannot check it through the list.
void ZtEngineExecStartUsingStack(uint32_t, ZtExecContext& context, ZtStack* stack)
{
    Record(context, "StartUsingStack", stack);
}
// The ByName form has its own recorded name, which shows whether the statement passed a stack it
// had found or just a name.
void ZtEngineExecStartUsingStackByName(uint32_t, ZtExecContext& context, ZtStringRef name)
{
    Record(context, "StartUsingStackByName", name);
}
void ZtEngineExecStopUsingStack(uint32_t, ZtExecContext& context, ZtStack* stack)
{
    Record(context, "StopUsingStack", stack);
}
void ZtEngineExecStopUsingStackByName(uint32_t, ZtExecContext& context, ZtStringRef name)
{
    Record(context, "StopUsingStackByName", name);
}
void ZtDebuggingExecBreakpoint(ZtExecContext& context, uint16_t line, uint16_t column)
{
    Record(context, "Breakpoint", line, column);
}
// The optional texts read "-" when null, so the reply flag stays the last word of the line.
void ZtScriptingExecSendToProgram(ZtExecContext& context, ZtStringRef message, ZtStringRef program,
                                  ZtStringRef type, bool reply)
{
    Record(context, "SendToProgram", message, program, type, reply);
}
void ZtScriptingExecReply(ZtExecContext& context, ZtStringRef text, ZtStringRef keyword)
{
    Record(context, "Reply", text, keyword);
}
void ZtScriptingExecReplyError(ZtExecContext& context, ZtStringRef text)
{
    Record(context, "ReplyError", text);
}
void ZtScriptingExecRequestAppleEvent(ZtExecContext& context, uint32_t part, ZtStringRef data)
{
    Record(context, "RequestAppleEvent", part, data);
}
void ZtScriptingExecRequestFromProgram(ZtExecContext& context, ZtStringRef message, ZtStringRef program)
{
    Record(context, "RequestFromProgram", message, program);
}
// Without arguments the line is the bare name, with no trailing space.
void ZtPrintingExecCancelPrinting(ZtExecContext& context)
{
    Record(context, "CancelPrinting");
}
void ZtTextExecStartUsingFont(ZtExecContext& context, ZtStringRef path, bool globally)
{
    Record(context, "StartUsingFont", path, globally);
}
void ZtTextExecStopUsingFont(ZtExecContext& context, ZtStringRef path)
{
    Record(context, "StopUsingFont", path);
}
void ZtMultimediaExecStartPlayer(ZtExecContext& context, ZtObject* player)
{
    Record(context, "StartPlayer", player);
}
void ZtMultimediaExecStopPlayingObject(ZtExecContext& context, ZtObject* object)
{
    Record(context, "StopPlayingObject", object);
}
void ZtMultimediaExecStopRecording(ZtExecContext& context)
{
    Record(context, "StopRecording");
}
void ZtInterfaceExecStartEditingGroup(ZtExecContext& context, ZtObject* group)
{
    Record(context, "StartEditingGroup", group);
}
void ZtInterfaceExecStopEditingGroup(ZtExecContext& context, ZtObject* group)
{
    Record(context, "StopEditingGroup", group);
}
void ZtInterfaceExecStopEditingDefaultStack(ZtExecContext& context)
{
    Record(context, "StopEditingDefaultStack");
}
void ZtInterfaceExecStopMovingObject(ZtExecContext& context, ZtObject* object)
{
    Record(context, "StopMovingObject", object);
}

// ---- Stack and window commands
void ZtInterfaceExecGoBackInWidget(ZtExecContext& context, ZtObject* widget)
{
    Record(context, "GoBackInWidget", widget);
}
void ZtInterfaceExecGoForwardInWidget(ZtExecContext& context, ZtObject* widget)
{
    Record(context, "GoForwardInWidget", widget);
}
void ZtInterfaceExecGoHome(ZtExecContext& context, ZtObject* card)
{
    Record(context, "GoHome", card);
}
void ZtInterfaceExecGoCardEnd(ZtExecContext& context, bool start)
{
    Record(context, "GoCardEnd", start);
}
// The count is a double but prints without a fraction when it is whole: forward by 2 reads
// "GoCardRelative true 2".
void ZtInterfaceExecGoCardRelative(ZtExecContext& context, bool forward, double count)
{
    Record(context, "GoCardRelative", forward, count);
}
void ZtInterfaceExecGoRecentCard(ZtExecContext& context)
{
    Record(context, "GoRecentCard");
}
// The two flags at the end look alike in the line; visible comes before this_stack, and
// GoCardAsMode keeps the same order.
void ZtInterfaceExecGoCardInWindow(ZtExecContext& context, ZtObject* card, ZtStringRef window, bool visible, bool this_stack)
{
    Record(context, "GoCardInWindow", card, window, visible, this_stack);
}
void ZtInterfaceExecGoCardAsMode(ZtExecContext& context, ZtObject* card, uint32_t mode, bool visible, bool this_stack)
{
    Record(context, "GoCardAsMode", card, mode, visible, this_stack);
}
// A null position and null properties each read "-", so a call with just the kind k gives
// "PopupWidget k - -".
void ZtInterfaceExecPopupWidget(ZtExecContext& context, ZtNameRef kind, const ZtPoint* position, ZtArrayRef properties)
{
    Record(context, "PopupWidget", kind, position, properties);
}
void ZtInterfaceExecPopupButton(ZtExecContext& context, ZtObject* button, const ZtPoint* position)
{
    Record(context, "PopupButton", button, position);
}
// The mode is recorded as its raw number, so an expected line has to hold the number and not the
// constant's name.
void ZtInterfaceExecOpenStack(ZtExecContext& context, ZtObject* stack, uint32_t mode)
{
    Record(context, "OpenStack", stack, mode);
}
void ZtInterfaceExecOpenStackByName(ZtExecContext& context, ZtNameRef name, uint32_t mode)
{
    Record(context, "OpenStackByName", name, mode);
}
void ZtInterfaceExecSheetStack(ZtExecContext& context, ZtObject* stack, ZtNameRef parent, bool this_stack)
{
    Record(context, "SheetStack", stack, parent, this_stack);
}
void ZtInterfaceExecSheetStackByName(ZtExecContext& context, ZtNameRef name, ZtNameRef parent, bool this_stack)
{
    Record(context, "SheetStackByName", name, parent, this_stack);
}
// Position and alignment are two bare numbers side by side. Swapping them in the Record call would
// still compile, and the tests would then compare the wrong one.
void ZtInterfaceExecDrawerStack(ZtExecContext& context, ZtObject* stack, ZtNameRef parent, bool this_stack, uint32_t position, uint32_t alignment)
{
    Record(context, "DrawerStack", stack, parent, this_stack, position, alignment);
}
void ZtInterfaceExecDrawerStackByName(ZtExecContext& context, ZtNameRef name, ZtNameRef parent, bool this_stack, uint32_t position, uint32_t alignment)
{
    Record(context, "DrawerStackByName", name, parent, this_stack, position, alignment);
}
void ZtInterfaceExecPopupStack(ZtExecContext& context, ZtObject* stack, const ZtPoint* position, uint32_t mode)
{
    Record(context, "PopupStack", stack, position, mode);
}
void ZtInterfaceExecPopupStackByName(ZtExecContext& context, ZtNameRef name, const ZtPoint* position, uint32_t mode)
{
    Record(context, "PopupStackByName", name, position, mode);
}
void ZtInterfaceExecHideObject(ZtExecContext& context, ZtObject* object)
{
    Record(context, "HideObject", object);
}
// The part number stands between the object and the effect: type 3, part 0 and an effect read
// "HideObjectWithEffect 3 0 effect".
void ZtInterfaceExecHideObjectWithEffect(ZtExecContext& context, ZtObject* object, uint32_t part, ZtVisualEffectStatement* effect)
{
    Record(context, "HideObjectWithEffect", object, part, effect);
}
// A null position reads "-", which sets a show without a place apart from one at a given point.
void ZtInterfaceExecShowObject(ZtExecContext& context, ZtObject* object, uint32_t part, const ZtPoint* position)
{
    Record(context, "ShowObject", object, part, position);
}
void ZtInterfaceExecShowObjectWithEffect(ZtExecContext& context, ZtObject* object, uint32_t part, const ZtPoint* position, ZtVisualEffectStatement* effect)
{
    Record(context, "ShowObjectWithEffect", object, part, position, effect);
}
void ZtInterfaceExecHideGroups(ZtExecContext& context)
{
    Record(context, "HideGroups");
}
void ZtInterfaceExecShowGroups(ZtExecContext& context)
{
    Record(context, "ShowGroups");
}
void ZtInterfaceExecHideMenuBar(ZtExecContext& context)
{
    Record(context, "HideMenuBar");
}
void ZtInterfaceExecShowMenuBar(ZtExecContext& context)
{
    Record(context, "ShowMenuBar");
}
void ZtInterfaceExecHideTaskBar(ZtExecContext& context)
{
    Record(context, "HideTaskBar");
}
void ZtInterfaceExecShowTaskBar(ZtExecContext& context)
{
    Record(context, "ShowTaskBar");
}
void ZtInterfaceExecShowAllCards(ZtExecContext& context)
{
    Record(context, "ShowAllCards");
}
void ZtInterfaceExecShowMarkedCards(ZtExecContext& context)
{
    Record(context, "ShowMarkedCards");
}
void ZtInterfaceExecShowCards(ZtExecContext& context, uint32_t count)
{
    Record(context, "ShowCards", count);
}
void ZtInterfaceExecLockCursor(ZtExecContext& context)
{
    Record(context, "LockCursor");
}
void ZtInterfaceExecUnlockCursor(ZtExecContext& context)
{
    Record(context, "UnlockCursor");
}
void ZtInterfaceExecLockMenus(ZtExecContext& context)
{
    Record(context, "LockMenus");
}
void ZtInterfaceExecUnlockMenus(ZtExecContext& context)
{
    Record(context, "UnlockMenus");
}
void ZtInterfaceExecLockMoves(ZtExecContext& context)
{
    Record(context, "LockMoves");
}
void ZtInterfaceExecUnlockMoves(ZtExecContext& context)
{
    Record(context, "UnlockMoves");
}
void ZtInterfaceExecLockRecent(ZtExecContext& context)
{
    Record(context, "LockRecent");
}
void ZtInterfaceExecUnlockRecent(ZtExecContext& context)
{
    Record(context, "UnlockRecent");
}
void ZtInterfaceExecLockScreen(ZtExecContext& context)
{
    Record(context, "LockScreen");
}
void ZtInterfaceExecUnlockScreen(ZtExecContext& context)
{
    Record(context, "UnlockScreen");
}
// Receives the rectangle by pointer, so a lock without one can be told from a lock with one: it
// reads "LockScreenForEffect -".
void ZtInterfaceExecLockScreenForEffect(ZtExecContext& context, const ZtRectangle* rectangle)
{
    Record(context, "LockScreenForEffect", rectangle);
}
void ZtInterfaceExecUnlockScreenWithEffect(ZtExecContext& context, ZtVisualEffectStatement* effect)
{
    Record(context, "UnlockScreenWithEffect", effect);
}
void ZtInterfaceExecPushCard(ZtExecContext& context, ZtObject* card)
{
    Record(context, "PushCard", card);
}
void ZtInterfaceExecPushCurrentCard(ZtExecContext& context)
{
    Record(context, "PushCurrentCard");
}
void ZtInterfaceExecPushRecentCard(ZtExecContext& context)
{
    Record(context, "PushRecentCard");
}
void ZtInterfaceExecPopToLast(ZtExecContext& context)
{
    Record(context, "PopToLast");
}
// Besides recording, this double has to give the statement a value to work with, so it fills
// r_value.
void ZtInterfaceExecPop(ZtExecContext& context, ZtStringRef& r_value)
{
    Record(context, "Pop");
    // A fixed text that tests can look for wherever the popped value ends up. It is created even
    // when Record has just set a failing status.
    ZtStringCreateWithCString("card id 1002", r_value);
}
void ZtInterfaceExecSaveStack(ZtExecContext& context, ZtObject* stack)
{
    Record(context, "SaveStack", stack);
}
void ZtInterfaceExecSaveStackAs(ZtExecContext& context, ZtObject* stack, ZtStringRef file)
{
    Record(context, "SaveStackAs", stack, file);
}
void ZtInterfaceExecSaveStackWithVersion(ZtExecContext& context, ZtObject* stack, ZtStringRef format)
{
    Record(context, "SaveStackWithVersion", stack, format);
}
// File comes before format. The six save operations have separate names, so the line shows both
// which variant was chosen and what it was given.
void ZtInterfaceExecSaveStackAsWithVersion(ZtExecContext& context, ZtObject* stack, ZtStringRef file, ZtStringRef format)
{
    Record(context, "SaveStackAsWithVersion", stack, file, format);
}
void ZtInterfaceExecSaveStackWithNewestVersion(ZtExecContext& context, ZtObject* stack)
{
    Record(context, "SaveStackWithNewestVersion", stack);
}
void ZtInterfaceExecSaveStackAsWithNewestVersion(ZtExecContext& context, ZtObject* stack, ZtStringRef file)
{
    Record(context, "SaveStackAsWithNewestVersion", stack, file);
}
void ZtLegacyExecLockColormap(ZtExecContext& context)
{
    // Some recorded names from here on carry a group prefix such as "Legacy." or "Engine.", while
    // engine operations further up, such as "Send", have none. Expected lines must match the
    // literal given here, not the function name.
    Record(context, "Legacy.LockColormap");
}
void ZtLegacyExecUnlockColormap(ZtExecContext& context)
{
    Record(context, "Legacy.UnlockColormap");
}
void ZtLegacyExecCompactStack(ZtExecContext& context, ZtObject* stack)
{
    Record(context, "Legacy.CompactStack", stack);
}
void ZtPasteboardExecLockClipboard(ZtExecContext& context)
{
    Record(context, "Pasteboard.LockClipboard");
}
void ZtPasteboardExecUnlockClipboard(ZtExecContext& context)
{
    Record(context, "Pasteboard.UnlockClipboard");
}
void ZtIdeExecHideMessageBox(ZtExecContext& context)
{
    Record(context, "Ide.HideMessageBox");
}
void ZtIdeExecShowMessageBox(ZtExecContext& context)
{
    Record(context, "Ide.ShowMessageBox");
}
void ZtEngineExecLockMessages(ZtExecContext& context)
{
    Record(context, "Engine.LockMessages");
}
void ZtEngineExecUnlockMessages(ZtExecContext& context)
{
    Record(context, "Engine.UnlockMessages");
}
void ZtEngineExecLockErrors(ZtExecContext& context)
{
    Record(context, "Engine.LockErrors");
}
void ZtEngineExecUnlockErrors(ZtExecContext& context)
{
    Record(context, "Engine.UnlockErrors");
}

// ---- File, process and network commands
void ZtFilesExecOpenDriver(ZtExecContext& context, ZtNameRef name, uint32_t mode, uint32_t encoding)
{
    Record(context, "Files.OpenDriver", name, mode, encoding);
}
void ZtFilesExecOpenFile(ZtExecContext& context, ZtNameRef name, uint32_t mode, uint32_t encoding)
{
    Record(context, "Files.OpenFile", name, mode, encoding);
}
void ZtFilesExecOpenProcess(ZtExecContext& context, ZtNameRef name, uint32_t mode, uint32_t encoding)
{
    Record(context, "Files.OpenProcess", name, mode, encoding);
}
void ZtFilesExecOpenElevatedProcess(ZtExecContext& context, ZtNameRef name, uint32_t mode, uint32_t encoding)
{
    Record(context, "Files.OpenElevatedProcess", name, mode, encoding);
}
void ZtFilesExecCloseDriver(ZtExecContext& context, ZtNameRef name)
{
    Record(context, "Files.CloseDriver", name);
}
void ZtFilesExecCloseFile(ZtExecContext& context, ZtNameRef name)
{
    Record(context, "Files.CloseFile", name);
}
void ZtFilesExecCloseProcess(ZtExecContext& context, ZtNameRef name)
{
    Record(context, "Files.CloseProcess", name);
}
// The flag tells a driver from a file. For file f, count 3, unit 2, timeout 5 and timeout unit 4
// the line is "Files.ReadFromFileOrDriverFor false f 3 2 5 4".
void ZtFilesExecReadFromFileOrDriverFor(ZtExecContext& context, bool is_driver, ZtNameRef name, uint32_t count, uint32_t unit, double timeout, uint32_t timeout_unit)
{
    Record(context, "Files.ReadFromFileOrDriverFor", is_driver, name, count, unit, timeout, timeout_unit);
}
// The offset is signed and stands between the name and the count, so an offset of -1 reads "-1"
// there.
void ZtFilesExecReadFromFileOrDriverAtEndForLegacy(ZtExecContext& context, bool is_driver, ZtNameRef name, int64_t offset, uint32_t count, uint32_t unit, double timeout, uint32_t timeout_unit)
{
    Record(context, "Files.ReadFromFileOrDriverAtEndForLegacy", is_driver, name, offset, count, unit, timeout, timeout_unit);
}
void ZtFilesExecReadFromFileOrDriverAtFor(ZtExecContext& context, bool is_driver, ZtNameRef name, int64_t position, uint32_t count, uint32_t unit, double timeout, uint32_t timeout_unit)
{
    Record(context, "Files.ReadFromFileOrDriverAtFor", is_driver, name, position, count, unit, timeout, timeout_unit);
}
// Has no driver flag, so the name is the first argument here, one place earlier than in the file
// reads.
void ZtFilesExecReadFromProcessFor(ZtExecContext& context, ZtNameRef name, uint32_t count, uint32_t unit, double timeout, uint32_t timeout_unit)
{
    Record(context, "Files.ReadFromProcessFor", name, count, unit, timeout, timeout_unit);
}
void ZtFilesExecReadFromStdinFor(ZtExecContext& context, uint32_t count, uint32_t unit, double timeout, uint32_t timeout_unit)
{
    Record(context, "Files.ReadFromStdinFor", count, unit, timeout, timeout_unit);
}
// The sentinel is recorded character by character. One that is a line feed puts a real line break
// into the recorded text, and the expected line needs it too.
void ZtFilesExecReadFromFileOrDriverUntil(ZtExecContext& context, bool is_driver, ZtNameRef name, ZtStringRef sentinel, double timeout, uint32_t timeout_unit)
{
    Record(context, "Files.ReadFromFileOrDriverUntil", is_driver, name, sentinel, timeout, timeout_unit);
}
void ZtFilesExecReadFromFileOrDriverAtEndUntilLegacy(ZtExecContext& context, bool is_driver, ZtNameRef name, int64_t offset, ZtStringRef sentinel, double timeout, uint32_t timeout_unit)
{
    Record(context, "Files.ReadFromFileOrDriverAtEndUntilLegacy", is_driver, name, offset, sentinel, timeout, timeout_unit);
}
void ZtFilesExecReadFromFileOrDriverAtUntil(ZtExecContext& context, bool is_driver, ZtNameRef name, int64_t position, ZtStringRef sentinel, double timeout, uint32_t timeout_unit)
{
    Record(context, "Files.ReadFromFileOrDriverAtUntil", is_driver, name, position, sentinel, timeout, timeout_unit);
}
void ZtFilesExecReadFromProcessUntil(ZtExecContext& context, ZtNameRef name, ZtStringRef sentinel, double timeout, uint32_t timeout_unit)
{
    Record(context, "Files.ReadFromProcessUntil", name, sentinel, timeout, timeout_unit);
}
void ZtFilesExecReadFromStdinUntil(ZtExecContext& context, ZtStringRef sentinel, double timeout, uint32_t timeout_unit)
{
    Record(context, "Files.ReadFromStdinUntil", sentinel, timeout, timeout_unit);
}
void ZtFilesExecWriteToStderr(ZtExecContext& context, ZtStringRef data, uint32_t unit)
{
    Record(context, "Files.WriteToStderr", data, unit);
}
void ZtFilesExecWriteToStdout(ZtExecContext& context, ZtStringRef data, uint32_t unit)
{
    Record(context, "Files.WriteToStdout", data, unit);
}
// The name comes before the data, although a script writes the data first.
void ZtFilesExecWriteToFileOrDriverAtEnd(ZtExecContext& context, ZtNameRef name, ZtStringRef data, uint32_t unit)
{
    Record(context, "Files.WriteToFileOrDriverAtEnd", name, data, unit);
}
// The position is the last argument here, whereas the seek operations below put it before the
// file.
void ZtFilesExecWriteToFileOrDriverAt(ZtExecContext& context, ZtNameRef name, ZtStringRef data, uint32_t unit, int64_t position)
{
    Record(context, "Files.WriteToFileOrDriverAt", name, data, unit, position);
}
void ZtFilesExecWriteToFileOrDriver(ZtExecContext& context, ZtNameRef name, ZtStringRef data, uint32_t unit)
{
    Record(context, "Files.WriteToFileOrDriver", name, data, unit);
}
void ZtFilesExecWriteToProcess(ZtExecContext& context, ZtNameRef name, ZtStringRef data, uint32_t unit)
{
    Record(context, "Files.WriteToProcess", name, data, unit);
}
// The unnamed number is dropped, so a seek to the end shows just the file.
void ZtFilesExecSeekToEofInFile(ZtExecContext& context, uint32_t, ZtNameRef file)
{
    Record(context, "Files.SeekToEofInFile", file);
}
void ZtFilesExecSeekAbsoluteInFile(ZtExecContext& context, int64_t position, ZtNameRef file)
{
    Record(context, "Files.SeekAbsoluteInFile", position, file);
}
void ZtFilesExecSeekRelativeInFile(ZtExecContext& context, int64_t offset, ZtNameRef file)
{
    Record(context, "Files.SeekRelativeInFile", offset, file);
}
// The signal arrives as text and is recorded after the process: signal 9 for process p reads
// "Files.KillProcess p 9".
void ZtFilesExecKillProcess(ZtExecContext& context, ZtNameRef process, ZtStringRef signal)
{
    Record(context, "Files.KillProcess", process, signal);
}
// Verification stands between the socket and the host here, while Network.OpenSecureSocket puts it
// at the very end.
void ZtSecurityExecSecureSocket(ZtExecContext& context, ZtNameRef socket, bool verification, ZtNameRef host)
{
    Record(context, "Security.SecureSocket", socket, verification, host);
}
void ZtInterfaceExecCloseStack(ZtExecContext& context, ZtObject* stack)
{
    Record(context, "CloseStack", stack);
}
void ZtInterfaceExecCloseDefaultStack(ZtExecContext& context)
{
    Record(context, "CloseDefaultStack");
}
// The data is bytes, not a string, so the line shows its length: one byte and the path r read
// "Engine.LoadExtensionFromData data:1 r".
void ZtEngineExecLoadExtensionFromData(ZtExecContext& context, ZtDataRef data, ZtStringRef resource_path)
{
    Record(context, "Engine.LoadExtensionFromData", data, resource_path);
}
void ZtEngineExecLoadExtensionFromFile(ZtExecContext& context, ZtStringRef file, ZtStringRef resource_path)
{
    Record(context, "Engine.LoadExtensionFromFile", file, resource_path);
}
void ZtEngineExecUnloadExtension(ZtExecContext& context, ZtStringRef name)
{
    Record(context, "Engine.UnloadExtension", name);
}
// Options are shown by their count, or "-" when there are none to pass.
void ZtPrintingExecOpenPrintingToDestination(ZtExecContext& context, ZtStringRef word, ZtStringRef destination, ZtArrayRef options)
{
    Record(context, "Printing.OpenPrintingToDestination", word, destination, options);
}
void ZtPrintingExecOpenPrintingWithDialog(ZtExecContext& context, bool as_sheet)
{
    Record(context, "Printing.OpenPrintingWithDialog", as_sheet);
}
void ZtPrintingExecOpenPrinting(ZtExecContext& context)
{
    Record(context, "Printing.OpenPrinting");
}
void ZtPrintingExecClosePrinting(ZtExecContext& context)
{
    Record(context, "Printing.ClosePrinting");
}
// The message comes before the host, and either reads "-" when null, so a plain socket s gives
// "Network.OpenSocket s - -".
void ZtNetworkExecOpenSocket(ZtExecContext& context, ZtNameRef name, ZtNameRef message, ZtNameRef host)
{
    Record(context, "Network.OpenSocket", name, message, host);
}
void ZtNetworkExecOpenDatagramSocket(ZtExecContext& context, ZtNameRef name, ZtNameRef message, ZtNameRef host)
{
    Record(context, "Network.OpenDatagramSocket", name, message, host);
}
void ZtNetworkExecOpenSecureSocket(ZtExecContext& context, ZtNameRef name, ZtNameRef message, ZtNameRef host, bool verification)
{
    Record(context, "Network.OpenSecureSocket", name, message, host, verification);
}
void ZtNetworkExecCloseSocket(ZtExecContext& context, ZtNameRef name)
{
    Record(context, "Network.CloseSocket", name);
}
// Ends with the message where the file reads have a timeout and its unit.
void ZtNetworkExecReadFromSocketFor(ZtExecContext& context, ZtNameRef name, uint32_t count, uint32_t unit, ZtNameRef message)
{
    Record(context, "Network.ReadFromSocketFor", name, count, unit, message);
}
void ZtNetworkExecReadFromSocketUntil(ZtExecContext& context, ZtNameRef name, ZtStringRef sentinel, ZtNameRef message)
{
    Record(context, "Network.ReadFromSocketUntil", name, sentinel, message);
}
void ZtNetworkExecWriteToSocket(ZtExecContext& context, ZtNameRef name, ZtStringRef data, ZtNameRef message)
{
    Record(context, "Network.WriteToSocket", name, data, message);
}
void ZtNetworkExecAcceptConnectionsOnPort(ZtExecContext& context, uint32_t port, ZtNameRef message)
{
    Record(context, "Network.AcceptConnectionsOnPort", port, message);
}
void ZtNetworkExecAcceptDatagramConnectionsOnPort(ZtExecContext& context, uint32_t port, ZtNameRef message)
{
    Record(context, "Network.AcceptDatagramConnectionsOnPort", port, message);
}
void ZtNetworkExecAcceptSecureConnectionsOnPort(ZtExecContext& context, uint32_t port, ZtNameRef message, bool verification)
{
    Record(context, "Network.AcceptSecureConnectionsOnPort", port, message, verification);
}
// The data is a general value, so it goes through the overload that looks at the type code; a
// string and a number with the same digits can read alike.
void ZtNetworkExecPostToUrl(ZtExecContext& context, ZtValueRef data, ZtStringRef url)
{
    Record(context, "Network.PostToUrl", data, url);
}
void ZtNetworkExecLoadUrl(ZtExecContext& context, ZtStringRef url, ZtNameRef message)
{
    Record(context, "Network.LoadUrl", url, message);
}
void ZtNetworkExecUnloadUrl(ZtExecContext& context, ZtStringRef url)
{
    Record(context, "Network.UnloadUrl", url);
}

// ---- Object creation, deletion, clipboard and layering commands
void ZtFilesExecCreateFolder(ZtExecContext& context, ZtStringRef name)
{
    Record(context, "Files.CreateFolder", name);
}
// The target is recorded before the name of the alias, in the order of the signature.
void ZtFilesExecCreateAlias(ZtExecContext& context, ZtStringRef target, ZtStringRef name)
{
    Record(context, "Files.CreateAlias", target, name);
}
void ZtFilesExecDeleteFile(ZtExecContext& context, ZtStringRef path)
{
    Record(context, "Files.DeleteFile", path);
}
void ZtInterfaceExecCreateScriptOnlyStack(ZtExecContext& context, ZtStringRef name)
{
    Record(context, "CreateScriptOnlyStack", name);
}
// A stack without an owner reads "-" in the first place, which keeps the name in second place.
void ZtInterfaceExecCreateStack(ZtExecContext& context, ZtObject* owner, ZtStringRef name, bool hidden)
{
    Record(context, "CreateStack", owner, name, hidden);
}
void ZtInterfaceExecCreateStackWithGroup(ZtExecContext& context, ZtObject* group, ZtStringRef name, bool hidden)
{
    Record(context, "CreateStackWithGroup", group, name, hidden);
}
void ZtInterfaceExecCreateCard(ZtExecContext& context, ZtStringRef name, bool hidden)
{
    Record(context, "CreateCard", name, hidden);
}
// The kind is a name here, whereas CreateControl below records its type as a number; group and
// hidden follow in both.
void ZtInterfaceExecCreateWidget(ZtExecContext& context, ZtStringRef name, ZtNameRef kind, ZtObject* group, bool hidden)
{
    Record(context, "CreateWidget", name, kind, group, hidden);
}
void ZtInterfaceExecCreateControl(ZtExecContext& context, ZtStringRef name, uint32_t type, ZtObject* group, bool hidden)
{
    Record(context, "CreateControl", name, type, group, hidden);
}
void ZtInterfaceExecClone(ZtExecContext& context, ZtObject* object, ZtStringRef name, bool hidden)
{
    Record(context, "Clone", object, name, hidden);
}
// The list takes one word, and the container and its part take the next two: objects of type 10
// and 11 going into a container of type 3, with parts 0, read "CutObjectsToContainer 10:0+11:0 3
// 0".
void ZtInterfaceExecCutObjectsToContainer(ZtExecContext& context, const ZtObjectPart* objects, uint32_t count, ZtObject* container, uint32_t container_part)
{
    Record(context, "CutObjectsToContainer", List(objects, count), container, container_part);
}
void ZtInterfaceExecCopyObjectsToContainer(ZtExecContext& context, const ZtObjectPart* objects, uint32_t count, ZtObject* container, uint32_t container_part)
{
    Record(context, "CopyObjectsToContainer", List(objects, count), container, container_part);
}
void ZtInterfaceExecDelete(ZtExecContext& context)
{
    Record(context, "Delete");
}
// The list keeps the order and the repeats it is given, so a test can see whether the statement
// merged an object that was named twice.
void ZtInterfaceExecDeleteObjects(ZtExecContext& context, const ZtObjectPart* objects, uint32_t count)
{
    Record(context, "DeleteObjects", List(objects, count));
}
void ZtInterfaceExecDeleteObjectChunks(ZtExecContext& context, const ZtTextChunkRef* chunks, uint32_t count)
{
    Record(context, "DeleteObjectChunks", List(chunks, count));
}
void ZtInterfaceExecGroupSelection(ZtExecContext& context)
{
    Record(context, "GroupSelection");
}
void ZtInterfaceExecGroupControls(ZtExecContext& context, const ZtObjectPart* objects, uint32_t count)
{
    Record(context, "GroupControls", List(objects, count));
}
void ZtInterfaceExecUngroupObject(ZtExecContext& context, ZtObject* group)
{
    Record(context, "UngroupObject", group);
}
void ZtInterfaceExecUngroupSelection(ZtExecContext& context)
{
    Record(context, "UngroupSelection");
}
void ZtInterfaceExecPlaceGroupOnCard(ZtExecContext& context, ZtObject* group, ZtObject* card)
{
    Record(context, "PlaceGroupOnCard", group, card);
}
void ZtInterfaceExecRemoveGroupFromCard(ZtExecContext& context, ZtObject* group, uint32_t part, ZtObject* card)
{
    Record(context, "RemoveGroupFromCard", group, part, card);
}
void ZtInterfaceExecRelayer(ZtExecContext& context, uint32_t relation, ZtObject* object, uint32_t part, uint32_t layer)
{
    Record(context, "Relayer", relation, object, part, layer);
}
// An object and its part, then the target and its part: relation 1, type 10 and target type 11
// with parts 0 read "RelayerRelativeToControl 1 10 0 11 0".
void ZtInterfaceExecRelayerRelativeToControl(ZtExecContext& context, uint32_t relation, ZtObject* object, uint32_t part, ZtObject* target, uint32_t target_part)
{
    Record(context, "RelayerRelativeToControl", relation, object, part, target, target_part);
}
void ZtInterfaceExecRelayerRelativeToOwner(ZtExecContext& context, uint32_t relation, ZtObject* object, uint32_t part)
{
    Record(context, "RelayerRelativeToOwner", relation, object, part);
}
void ZtInterfaceExecSelectEmpty(ZtExecContext& context)
{
    Record(context, "SelectEmpty");
}
void ZtInterfaceExecSelectAllTextOfField(ZtExecContext& context, ZtObject* field, uint32_t part)
{
    Record(context, "SelectAllTextOfField", field, part);
}
void ZtInterfaceExecSelectAllTextOfButton(ZtExecContext& context, ZtObject* button, uint32_t part)
{
    Record(context, "SelectAllTextOfButton", button, part);
}
void ZtInterfaceExecSelectObjects(ZtExecContext& context, const ZtObjectPart* objects, uint32_t count)
{
    Record(context, "SelectObjects", List(objects, count));
}
// The preposition is a raw number in front of the chunk: 1 with a chunk of object type 3, chunk
// type 2 and range 0 to 4 reads "SelectTextOfField 1 3:2:0-4".
void ZtInterfaceExecSelectTextOfField(ZtExecContext& context, uint32_t preposition, const ZtTextChunkRef& chunk)
{
    Record(context, "SelectTextOfField", preposition, chunk);
}
void ZtInterfaceExecSelectTextOfButton(ZtExecContext& context, uint32_t preposition, const ZtTextChunkRef& chunk)
{
    Record(context, "SelectTextOfButton", preposition, chunk);
}
void ZtInterfaceExecUndo(ZtExecContext& context)
{
    Record(context, "Undo");
}
void ZtInterfaceExecRevert(ZtExecContext& context)
{
    Record(context, "Revert");
}
// The elements start with "var" and name no variable, so a test relies on their order, chunk types
// and ranges.
void ZtEngineExecDeleteVariableChunks(ZtExecContext& context, const ZtVariableChunkRef* chunks, uint32_t count)
{
    Record(context, "Engine.DeleteVariableChunks", List(chunks, count));
}
void ZtPasteboardExecCut(ZtExecContext& context)
{
    Record(context, "Pasteboard.Cut");
}
void ZtPasteboardExecCopy(ZtExecContext& context)
{
    Record(context, "Pasteboard.Copy");
}
// The chunk comes by reference and cannot be null, so there is no "-" form for this argument.
void ZtPasteboardExecCutTextToClipboard(ZtExecContext& context, const ZtTextChunkRef& chunk)
{
    Record(context, "Pasteboard.CutTextToClipboard", chunk);
}
void ZtPasteboardExecCopyTextToClipboard(ZtExecContext& context, const ZtTextChunkRef& chunk)
{
    Record(context, "Pasteboard.CopyTextToClipboard", chunk);
}
void ZtPasteboardExecCutObjectsToClipboard(ZtExecContext& context, const ZtObjectPart* objects, uint32_t count)
{
    Record(context, "Pasteboard.CutObjectsToClipboard", List(objects, count));
}
void ZtPasteboardExecCopyObjectsToClipboard(ZtExecContext& context, const ZtObjectPart* objects, uint32_t count)
{
    Record(context, "Pasteboard.CopyObjectsToClipboard", List(objects, count));
}
void ZtPasteboardExecPaste(ZtExecContext& context)
{
    Record(context, "Pasteboard.Paste");
}
void ZtNetworkExecDeleteUrl(ZtExecContext& context, ZtStringRef url)
{
    Record(context, "Network.DeleteUrl", url);
}
// The flag tells the front scripts from the back ones; removing from the back reads "false".
void ZtEngineExecRemoveScriptOfObjectFrom(ZtExecContext& context, ZtObject* object, bool front)
{
    Record(context, "Engine.RemoveScriptOfObjectFrom", object, front);
}
void ZtEngineExecRemoveAllScriptsFrom(ZtExecContext& context, bool front)
{
    Record(context, "Engine.RemoveAllScriptsFrom", front);
}
// The sort key is passed on unevaluated and reads "expr" or "-". What the key would give for a
// card has to be tested elsewhere.
void ZtInterfaceExecSortCardsOfStack(ZtExecContext& context, ZtObject* stack, bool ascending, uint32_t type,
                                     ZtExpression* key, bool marked_only)
{
    Record(context, "SortCardsOfStack", stack, ascending, type, key, marked_only);
}
// Part, chunk type and sort type are all bare numbers, with the ascending flag between the last
// two, so their places in the line are what tells them apart.
void ZtInterfaceExecSortField(ZtExecContext& context, ZtObject* field, uint32_t part, uint32_t chunk_type,
                              bool ascending, uint32_t type, ZtExpression* key)
{
    Record(context, "SortField", field, part, chunk_type, ascending, type, key);
}
// The trailing number is left out of the line, here and in the unmark operation below.
void ZtInterfaceExecMarkCard(ZtExecContext& context, ZtObject* card, uint32_t)
{
    Record(context, "MarkCard", card);
}
void ZtInterfaceExecUnmarkCard(ZtExecContext& context, ZtObject* card, uint32_t)
{
    Record(context, "UnmarkCard", card);
}
void ZtInterfaceExecMarkAllCards(ZtExecContext& context)
{
    Record(context, "MarkAllCards");
}
void ZtInterfaceExecUnmarkAllCards(ZtExecContext& context)
{
    Record(context, "UnmarkAllCards");
}
void ZtInterfaceExecMarkCardsWhere(ZtExecContext& context, ZtExpression* condition)
{
    Record(context, "MarkCardsWhere", condition);
}
void ZtInterfaceExecUnmarkCardsWhere(ZtExecContext& context, ZtExpression* condition)
{
    Record(context, "UnmarkCardsWhere", condition);
}
// The field is an unevaluated chunk: mode 1 and text x without a field read "MarkCardsByFinding 1
// x -".
void ZtInterfaceExecMarkCardsByFinding(ZtExecContext& context, uint32_t mode, ZtStringRef text, ZtExpression* field)
{
    Record(context, "MarkCardsByFinding", mode, text, field);
}
void ZtInterfaceExecUnmarkCardsByFinding(ZtExecContext& context, uint32_t mode, ZtStringRef text,
                                         ZtExpression* field)
{
    Record(context, "UnmarkCardsByFinding", mode, text, field);
}
void ZtInterfaceExecFind(ZtExecContext& context, uint32_t mode, ZtStringRef text, ZtExpression* field)
{
    Record(context, "Find", mode, text, field);
}
// The position is a string and is recorded as it came, with "-" when the statement gave none.
void ZtIdeExecEditScriptOfObject(ZtExecContext& context, ZtObject* object, ZtStringRef position)
{
    Record(context, "Ide.EditScriptOfObject", object, position);
}
// Records the request without looking for an image. Id and name have separate operations, so the
// line shows which of the two the statement used.
void ZtInterfaceExecResolveImageById(ZtExecContext& context, ZtObject* object, uint32_t id)
{
    Record(context, "ResolveImageById", object, id);
}
void ZtInterfaceExecResolveImageByName(ZtExecContext& context, ZtObject* object, ZtStringRef name)
{
    Record(context, "ResolveImageByName", object, name);
}
