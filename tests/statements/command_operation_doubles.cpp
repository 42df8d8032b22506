// Recording doubles of the operations the command statements call.

#include "tests/statements/command_operation_doubles.h"

#include <cstdio>

#include "engine/exec/debugging.h"
#include "engine/exec/engine.h"
#include "engine/exec/interface.h"
#include "engine/exec/pending_operations.h"
#include "engine/exec/scripting.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/script/parameter.h"
#include "engine/script/variable.h"

std::vector<std::string>& ZtTestCommandCalls()
{
    static std::vector<std::string> s_calls;
    return s_calls;
}

namespace {

unsigned s_status = 1;

std::string Text(ZtStringRef string)
{
    if (string == nullptr) return "-";
    char* text = nullptr;
    if (!ZtStringConvertToCString(string, text)) return "?";
    std::string result = text;
    ZtMemoryDeallocate(text);
    return result;
}

std::string Text(ZtNameRef name)
{
    return name == nullptr ? "-" : Text(ZtNameGetString(name));
}

std::string Text(ZtObject* object)
{
    return object == nullptr ? "-" : std::to_string(object->GetType());
}

std::string Text(ZtStack* stack)
{
    return Text(static_cast<ZtObject*>(stack));
}

std::string Text(bool flag)
{
    return flag ? "true" : "false";
}

std::string Text(double number)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", number);
    return text;
}

std::string Text(uint32_t number)
{
    return std::to_string(number);
}

std::string Text(uint16_t number)
{
    return std::to_string(number);
}

std::string Text(ZtValueRef value)
{
    if (value == nullptr) return "-";
    switch (ZtValueGetTypeCode(value)) {
    case kZtValueTypeCodeString:
        return Text(reinterpret_cast<ZtStringRef>(value));
    case kZtValueTypeCodeName:
        return Text(reinterpret_cast<ZtNameRef>(value));
    case kZtValueTypeCodeNumber:
        return Text(ZtNumberFetchAsReal(reinterpret_cast<ZtNumberRef>(value)));
    default:
        break;
    }
    ZtStringRef string = nullptr;
    if (!ZtValueCopyDescription(value, string)) return "?";
    std::string result = Text(string);
    ZtValueRelease(string);
    return result;
}

// A parameter: "&" and the value for one passed by reference.
std::string Text(ZtParameter* parameter)
{
    std::string result;
    for (; parameter != nullptr; parameter = parameter->GetNext()) {
        if (!result.empty()) result += ",";
        if (parameter->GetContainer() != nullptr) {
            result += "&" + Text(parameter->GetContainer()->GetValueRef());
        } else {
            result += Text(parameter->GetValue());
        }
    }
    return result.empty() ? "-" : result;
}

void Join(std::string&) {}
template <typename First, typename... Rest> void Join(std::string& x_line, First first, Rest... rest)
{
    x_line += " " + Text(first);
    Join(x_line, rest...);
}

template <typename... Arguments> void Record(ZtExecContext& context, const char* name, Arguments... arguments)
{
    std::string line = name;
    Join(line, arguments...);
    ZtTestCommandCalls().push_back(line);
    if (s_status != 1) context.SetStatus(s_status);
}

} // namespace

void ZtTestClearCommandCalls()
{
    ZtTestCommandCalls().clear();
    s_status = 1;
}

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
void ZtEngineExecSendInTime(ZtExecContext& context, ZtStringRef message, ZtObject* target, double delay,
                            uint32_t unit)
{
    Record(context, "SendInTime", message, target, delay, unit);
}
void ZtEngineExecDispatch(ZtExecContext& context, uint32_t handler_type, ZtNameRef message, ZtObject* target,
                          ZtParameter* parameters)
{
    Record(context, "Dispatch", handler_type, message, target, parameters);
}
void ZtEngineExecCancelMessage(ZtExecContext& context, uint32_t id)
{
    Record(context, "CancelMessage", id);
}
void ZtEngineExecInsertScriptOfObjectInto(ZtExecContext& context, ZtObject* object, bool front)
{
    Record(context, "InsertScriptOfObjectInto", object, front);
}
void ZtEngineExecStartUsingStack(uint32_t, ZtExecContext& context, ZtStack* stack)
{
    Record(context, "StartUsingStack", stack);
}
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
