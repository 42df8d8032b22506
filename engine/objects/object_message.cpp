// The message path: whether a message may be delivered, the engine-wide state a running message
// sets and restores, the offer to the front scripts, and the report of an error that nothing caught.
// The walk along the owners lives beside the object's own step (object_script.cpp).

#include <cstdio>

#include <new>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/core/screen.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/parameter.h"
#include "engine/script/variable.h"
#include "engine/system/system.h"

namespace {

// Message refuses a disabled object only under this tool, so with another tool the object still
// receives its messages.
constexpr uint32_t kBrowseTool = 1;

// The state a running message changes, saved on entry and put back on every way out.
struct SavedMessageState
{
    // The only field that may be left unrestored, when a handler has chosen another default stack.
    ZtStack* default_stack;
    ZtObject* target;
    uint32_t target_part;
    bool dynamic_path;
};

SavedMessageState SaveState()
{
    // The values must follow the order of the struct's fields.
    return SavedMessageState{g_defaultStack, g_targetObject, g_targetPart, g_dynamicPath};
}

void ClearResult()
{
    if (g_resultVariable != nullptr) g_resultVariable->Clear();
}

// Builds one parameter per value, in order; null when memory runs out.
ZtParameter* MakeParameters(const ZtValueRef* values, uint32_t count)
{
    ZtParameter* head = nullptr;
    ZtParameter* last = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        ZtParameter* parameter = new (std::nothrow) ZtParameter;
        if (parameter == nullptr) {
            // Deleting the first parameter has to free the whole chain. The senders below rely on
            // the same thing after a message.
            delete head;
            return nullptr;
        }
        // A null value becomes an empty string, so the parameters after it keep their positions.
        parameter->SetValue(values[i] != nullptr ? values[i] : kZtEmptyString);
        if (last == nullptr)
            head = parameter;
        else
            last->SetNext(parameter);
        last = parameter;
    }
    return head;
}

ZtParameter* MakeNumberParameters(const int32_t* numbers, uint32_t count)
{
    ZtParameter* head = nullptr;
    ZtParameter* last = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        ZtParameter* parameter = new (std::nothrow) ZtParameter;
        if (parameter == nullptr) {
            delete head;
            return nullptr;
        }
        parameter->SetNumber(numbers[i]);
        if (last == nullptr)
            head = parameter;
        else
            last->SetNext(parameter);
        last = parameter;
    }
    return head;
}

} // namespace

uint32_t ZtObject::Message(ZtNameRef name, ZtParameter* parameters, bool change_default, bool from_send,
                           bool force)
{
    ZtStack* stack = GetStack();
    // These refusals come before any global is touched, so nothing needs restoring and the result
    // variable is not cleared.
    if (g_lockMessages || g_exitToTop || (m_state & kZtObjectStateNoMessages) != 0 || m_owner == nullptr)
        return kZtExecStatusNotHandled;
    // Both a send and a forced message get through to a disabled object.
    if ((m_flags & kZtObjectFlagDisabled) != 0 && !from_send && !force && stack != nullptr &&
        stack->GetTool(this) == kBrowseTool)
        return kZtExecStatusNotHandled;

    if (g_screen != nullptr && stack != nullptr) g_screen->NoteMessageTargetWindow(stack->GetWindow());

    SavedMessageState saved = SaveState();
    // Without this the handlers run with the caller's target and default stack.
    if (change_default) {
        if (stack != nullptr) g_defaultStack = stack;
        g_targetObject = this;
        g_targetPart = 0;
    }
    g_dynamicPath = false;
    // Noted after the switch above, so that the comparison below detects only a change made by a
    // handler, not our own.
    ZtStack* running_default = g_defaultStack;

    uint32_t status;
    // The abort key ends the message as an error before any script runs. An error object recorded
    // earlier is kept.
    if (g_screen != nullptr && g_screen->AbortKeyPressed()) {
        if (g_errorDialogObject == nullptr) g_errorDialogObject = this;
        status = kZtExecStatusError;
    } else {
        ZtSystemSetAlarm(0.5);
        g_debugContextIndex = 0xffff;
        // The front scripts see the message first, and the object and its owners get it only if it
        // was passed or not handled.
        status = ZtEngineSendToFrontScripts(kZtHandlerTypeMessage, name, parameters);
        if (status == kZtExecStatusNotHandled || status == kZtExecStatusPassed) {
            uint32_t handled = Handle(kZtHandlerTypeMessage, name, parameters, this);
            // If a front script passed the message and nobody after it handled it, the status
            // stays passed, which tells the caller that some script did see it.
            if (!(status == kZtExecStatusPassed && handled == kZtExecStatusNotHandled)) status = handled;
        }
    }

    // A send that changes the default stack keeps the change.
    bool keep_default = from_send && change_default && g_defaultStack != running_default;
    if (!keep_default) g_defaultStack = saved.default_stack;
    // The target and the path flag go back in every case, even when the default stack keeps a
    // handler's choice.
    g_targetObject = saved.target;
    g_targetPart = saved.target_part;
    g_dynamicPath = saved.dynamic_path;

    // This covers every outcome that needs no report here: success, an unhandled message, and an
    // error that a try or a suppression is waiting for.
    if (status != kZtExecStatusError || g_tryDepth > 0 || g_errorSuppression > 0) {
        // An error caught by a try must stay for the try; a message that ended well leaves no
        // errors for a later report to find.
        if (status != kZtExecStatusError) ZtExecErrors.Clear();
        // A message sent by the engine must not leave its result for the script that happens to be
        // running, while a send keeps it for the statement.
        if (!from_send) ClearResult();
        return status;
    }
    // The send command reports its own errors.
    if (from_send) return status;
    // Without a user interface no dialog can appear, so the first error position goes to stderr.
    // The lists and the error object are then cleared so that the next failure starts afresh.
    if (g_noUi) {
        uint16_t line = 0, column = 0;
        ZtExecErrors.GetFirstPosition(line, column);
        char* program = nullptr;
        // A missing or unconvertible command name does not stop the report, which then starts with
        // an empty name.
        if (ZtCommandName == nullptr || !ZtStringConvertToCString(ZtCommandName, program)) {
            ZtErrorRef error;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
            program = nullptr;
        }
        std::fprintf(stderr, "%s: Script execution error at line %d, column %d\n",
                     program != nullptr ? program : "", int(line), int(column));
        ZtMemoryDeallocate(program);
        ZtParseErrors.Clear();
        ZtExecErrors.Clear();
        g_errorDialogObject = nullptr;
        return status;
    }
    PostErrorDialog();
    return status;
}

uint32_t ZtObject::MessageWithValues(ZtNameRef name, const ZtValueRef* values, uint32_t count)
{
    ZtParameter* parameters = MakeParameters(values, count);
    // A count of 0 also yields null and is fine. Null with a count above 0 means memory ran out,
    // and the error is returned without sending anything.
    if (parameters == nullptr && count > 0) return kZtExecStatusError;
    uint32_t status = Message(name, parameters, true, false, false);
    // The chain belongs to this method and must outlive the message, so it is freed only once
    // Message has returned.
    delete parameters;
    return status;
}

uint32_t ZtObject::MessageWithNumbers(ZtNameRef name, const int32_t* numbers, uint32_t count)
{
    ZtParameter* parameters = MakeNumberParameters(numbers, count);
    if (parameters == nullptr && count > 0) return kZtExecStatusError;
    uint32_t status = Message(name, parameters, true, false, false);
    delete parameters;
    return status;
}

uint32_t ZtObject::MessageWithString(ZtNameRef name, ZtValueRef value)
{
    // The single value is passed as an array of one.
    return MessageWithValues(name, &value, 1);
}

uint32_t ZtObject::MessageWithTwoValues(ZtNameRef name, ZtValueRef first, ZtValueRef second)
{
    const ZtValueRef values[] = {first, second};
    return MessageWithValues(name, values, 2);
}

uint32_t ZtObject::MessageWithThreeValues(ZtNameRef name, ZtValueRef first, ZtValueRef second,
                                          ZtValueRef third)
{
    const ZtValueRef values[] = {first, second, third};
    return MessageWithValues(name, values, 3);
}

uint32_t ZtObject::MessageWithFourValues(ZtNameRef name, ZtValueRef first, ZtValueRef second,
                                         ZtValueRef third, ZtValueRef fourth)
{
    const ZtValueRef values[] = {first, second, third, fourth};
    return MessageWithValues(name, values, 4);
}

uint32_t ZtObject::MessageWithNumber(ZtNameRef name, int32_t number)
{
    // Numbers take the separate path, which stores them as numbers rather than as values.
    return MessageWithNumbers(name, &number, 1);
}

uint32_t ZtObject::MessageWithTwoNumbers(ZtNameRef name, int32_t first, int32_t second)
{
    const int32_t numbers[] = {first, second};
    return MessageWithNumbers(name, numbers, 2);
}

uint32_t ZtObject::MessageWithThreeNumbers(ZtNameRef name, int32_t first, int32_t second, int32_t third)
{
    const int32_t numbers[] = {first, second, third};
    return MessageWithNumbers(name, numbers, 3);
}

uint32_t ZtObject::MessageWithFourNumbers(ZtNameRef name, int32_t first, int32_t second, int32_t third,
                                          int32_t fourth)
{
    const int32_t numbers[] = {first, second, third, fourth};
    return MessageWithNumbers(name, numbers, 4);
}

// Delivers a handler type of the caller's choice without the refusals made in Message: locked
// messages or a disabled object do not stop it. Errors are neither reported nor cleared here, so
// the caller must deal with the returned status.
uint32_t ZtObject::Dispatch(ZtHandlerType type, ZtNameRef name, ZtParameter* parameters)
{
    SavedMessageState saved = SaveState();
    ZtStack* stack = GetStack();
    if (stack != nullptr) g_defaultStack = stack;
    g_targetObject = this;
    g_targetPart = 0;
    uint32_t status = ZtEngineSendToFrontScripts(type, name, parameters);
    // Set after the front scripts have run, so they see the earlier flag and only the walk along
    // the owners uses this one.
    g_dynamicPath = g_dynamicCard != nullptr;
    if (status == kZtExecStatusPassed || status == kZtExecStatusNotHandled)
        status = Handle(type, name, parameters, this);
    // Restored only if the default is still this object's stack. If a handler has moved it to a
    // third stack, that choice stays.
    if (g_defaultStack == stack) g_defaultStack = saved.default_stack;
    g_targetObject = saved.target;
    g_targetPart = saved.target_part;
    g_dynamicPath = saved.dynamic_path;
    return status;
}

void ZtObject::PostErrorDialog()
{
    ZtStringRef parse_text = nullptr;
    if (!ZtParseErrors.IsEmpty()) {
        // An object recorded when the error arose takes precedence over the one that reports it.
        ZtObject* error_object = g_errorDialogObject != nullptr ? g_errorDialogObject : this;
        ZtStringRef long_id = nullptr;
        // Without a long id the entry is still added, only with no text.
        if (!error_object->GetLongId(long_id)) long_id = nullptr;
        // The object's id has to join the list before the copy below, or the dialog's text would
        // not say whose script failed.
        ZtParseErrors.Add(1, 0, 0, long_id);
        ZtValueRelease(long_id);
        if (!ZtParseErrors.Copy(parse_text)) parse_text = nullptr;
        ZtParseErrors.Clear();
    }
    // Filled in only now, because the receiver below falls back on it and must not be null.
    if (g_errorDialogObject == nullptr) g_errorDialogObject = this;
    ZtStringRef exec_text = nullptr;
    if (!ZtExecErrors.Copy(exec_text)) exec_text = nullptr;
    ZtObject* receiver = g_lockErrorsSetter != nullptr ? g_lockErrorsSetter : g_errorDialogObject;
    // The dialog gets the execution errors first and the parse errors second, each as an empty
    // string when there are none. With no screen nothing is queued, but the lists are still
    // emptied.
    if (g_screen != nullptr)
        g_screen->QueueMessageNow(receiver, g_nameErrorDialog,
                                  exec_text != nullptr ? exec_text : kZtEmptyString,
                                  parse_text != nullptr ? parse_text : kZtEmptyString);
    ZtValueRelease(exec_text);
    ZtValueRelease(parse_text);
    // Clearing the exec list forgets the error object too.
    ZtExecErrors.Clear();
    // Must end up null, because Message and this method record a new error object only when none
    // is set.
    g_errorDialogObject = nullptr;
}

void ZtObject::MarkScriptRingEntryRemoved(ZtScriptListEntry* ring)
{
    if (ring == nullptr) return;
    ZtScriptListEntry* entry = ring;
    // The ring has no end marker, so the walk stops on returning to its start. Testing at the
    // bottom lets a ring of one entry be visited too.
    do {
        if (entry->object == this && !entry->removed) {
            // The entry is marked and stays linked, so a walk already under way can still follow
            // it. One call marks one entry, and entries marked before are skipped.
            entry->removed = true;
            return;
        }
        entry = static_cast<ZtScriptListEntry*>(entry->Next());
    } while (entry != ring);
}
