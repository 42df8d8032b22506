// Object scripts: compiling on first use with its one "scriptParsingError" report, the presence byte
// of notable handlers, the run of one handler with its recursion guard, the object's own step of
// the message path with the behaviour chain's before and after handlers, and the walk along the
// owners from there.

#include <cstdio>
#include <new>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/objects/object.h"
#include "engine/script/behavior.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/handler.h"
#include "engine/script/handler_list.h"
#include "engine/script/variable.h"

namespace {

const char* const kHandlerTypeNames[] = {"message", "function", "getprop", "setprop",
                                         "before",  "after",    "private"};

// Whether the compiled script can receive `name`: a message handler that is not private, or a before
// or after handler.
bool CanReceive(const ZtHandlerList* list, ZtNameRef name)
{
    ZtHandler* handler = nullptr;
    if (list->FindHandler(kZtHandlerTypeMessage, name, handler) == kZtExecStatusNormal &&
        !handler->IsPrivate())
        return true;
    return list->HasHandler(kZtHandlerTypeBefore, name) || list->HasHandler(kZtHandlerTypeAfter, name);
}

// What the last handler call noted of its list (ZtObject::NoteKnownHandler): the answer of the
// list's lookup of that type and name while the list keeps the serial.
struct KnownHandler
{
    const ZtHandlerList* list;
    uint64_t serial;
    ZtHandlerType type;
    ZtNameRef name;
    ZtHandler* handler;
};
KnownHandler s_known = {};

void AddLongIdHint(ZtErrorList& list, uint32_t code, ZtObject* object)
{
    ZtStringRef long_id = nullptr;
    if (!object->GetLongId(long_id)) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        long_id = nullptr;
    }
    list.Add(code, 0, 0, long_id);
    ZtValueRelease(long_id);
}

void ReportParsingErrorOnStandardError(uint16_t line, uint16_t column)
{
    char* program = nullptr;
    if (ZtCommandName == nullptr || !ZtStringConvertToCString(ZtCommandName, program)) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        program = nullptr;
    }
    std::fprintf(stderr, "%s: Script parsing error at line %d, column %d\n",
                 program != nullptr ? program : "", int(line), int(column));
    ZtMemoryDeallocate(program);
}

} // namespace

void ZtObject::FreeHandlerList()
{
    delete m_handler_list;
    m_handler_list = nullptr;
}

bool ZtObject::CompileScript(bool report, bool fresh)
{
    if ((m_handler_presence & kZtHandlerPresenceFailed) != 0 && !fresh) return false;
    if (ZtStringIsEmpty(m_script) || m_owner == nullptr) {
        m_handler_presence = 0;
        return false;
    }
    if (m_handler_list != nullptr && !fresh) return true;
    // A list whose handlers are running stays until they end.
    if (m_handler_list != nullptr && m_running_handlers != 0) return true;

    if (g_screen != nullptr) g_screen->CancelMessages(this, g_nameIdle, nullptr);
    m_handler_presence = 0;
    if (m_handler_list == nullptr) {
        m_handler_list = new (std::nothrow) ZtHandlerList;
        if (m_handler_list == nullptr) return false;
    }
    if (m_handler_list->Parse(this, m_script) != kZtExecStatusNormal) {
        m_handler_presence |= kZtHandlerPresenceFailed;
        FreeHandlerList();
        if (report && m_owner != nullptr) {
            uint16_t line = 0, column = 0;
            ZtParseErrors.GetFirstPosition(line, column);
            AddLongIdHint(ZtParseErrors, 1, this);
            ZtStringRef text = nullptr;
            if (!ZtParseErrors.Copy(text)) text = nullptr;
            ZtParseErrors.Clear();
            uint32_t status =
                MessageWithString(g_nameScriptParsingError, text != nullptr ? text : kZtEmptyString);
            ZtValueRelease(text);
            // Without a user interface a parsing error that no script takes would go unseen: it
            // goes to standard error, as an execution error that nobody catches does.
            if (g_noUi && (status == kZtExecStatusNotHandled || status == kZtExecStatusPassed))
                ReportParsingErrorOnStandardError(line, column);
        }
        return false;
    }

    const struct
    {
        ZtNameRef name;
        uint8_t bit;
    } kPresence[] = {
        {g_nameIdle, kZtHandlerPresenceIdle},
        {g_nameMouseWithin, kZtHandlerPresenceMouseWithin},
        {g_nameMouseStillDown, kZtHandlerPresenceMouseStillDown},
        {g_namePreOpenControl, kZtHandlerPresencePreOpenControl},
        {g_nameOpenControl, kZtHandlerPresenceOpenControl},
        {g_nameCloseControl, kZtHandlerPresenceCloseControl},
        {g_nameResizeControl, kZtHandlerPresenceResizeControl},
    };
    for (const auto& entry : kPresence) {
        if (entry.name == nullptr || !CanReceive(m_handler_list, entry.name)) continue;
        m_handler_presence |= entry.bit;
        if (entry.bit == kZtHandlerPresenceIdle && m_open_count > 0 && g_screen != nullptr)
            g_screen->DelayMessage(this, g_nameIdle, g_idleRate);
    }
    return true;
}

bool ZtObject::ParseScript(bool report)
{
    return CompileScript(report, report);
}

ZtHandler* ZtObject::FindHandler(ZtHandlerType type, ZtNameRef name)
{
    if (!CompileScript(false, false)) return nullptr;
    ZtHandler* handler = nullptr;
    if (m_handler_list->FindHandler(type, name, handler) != kZtExecStatusNormal) return nullptr;
    return handler;
}

bool ZtObject::HasHandler(ZtHandlerType type, ZtNameRef name)
{
    return FindHandler(type, name) != nullptr;
}

bool ZtObject::HasHandlerInChain(ZtNameRef name) const
{
    return m_handler_list != nullptr && CanReceive(m_handler_list, name);
}

bool ZtObject::RecursionTooDeep()
{
    if (g_stackBase == nullptr || g_recursionLimit == 0) return false;
    char here;
    // Stacks grow down from the running fibre's base.
    uintptr_t base = reinterpret_cast<uintptr_t>(g_stackBase);
    uintptr_t position = reinterpret_cast<uintptr_t>(&here);
    return base > position && base - position > g_recursionLimit;
}

bool ZtObject::BeginOwnHandlerRun(ZtHandler* handler)
{
    if (RecursionTooDeep()) {
        ZtExecErrors.Add(2, 0, 0, nullptr);
        g_errorDialogObject = this;
        return false;
    }
    if (g_messageWatch) NotifyMessageWatch(handler->GetType(), handler->GetName(), true);
    ++m_running_handlers;
    return true;
}

void ZtObject::AddOwnHandlerErrorHint()
{
    AddLongIdHint(ZtExecErrors, 353, this);
}

uint32_t ZtObject::ExecHandler(ZtHandler* handler, ZtParameter* parameters)
{
    if (!BeginOwnHandlerRun(handler)) return kZtExecStatusError;
    uint32_t status;
    {
        ZtExecContext context(this, handler->GetHandlerList(), handler);
        status = handler->Execute(context, parameters);
    }
    EndOwnHandlerRun(status == kZtExecStatusError);
    return status;
}

uint32_t ZtObject::ExecBehaviorHandler(ZtHandler* handler, ZtParameter* parameters, ZtBehaviorUse* use)
{
    if (RecursionTooDeep()) {
        ZtExecErrors.Add(2, 0, 0, nullptr);
        g_errorDialogObject = this;
        return kZtExecStatusError;
    }
    ZtHandlerList* list = handler->GetHandlerList();
    ZtObject* behavior = list != nullptr ? list->GetObject() : nullptr;
    if (g_messageWatch) NotifyMessageWatch(handler->GetType(), handler->GetName(), true);
    ++m_running_handlers;
    if (behavior != nullptr && behavior != this) ++behavior->m_running_handlers;
    uint32_t status;
    {
        ZtExecContext context(this, list, handler);
        context.SetBehaviorUse(use);
        status = handler->Execute(context, parameters);
    }
    if (status == kZtExecStatusError) AddLongIdHint(ZtExecErrors, 353, behavior != nullptr ? behavior : this);
    if (behavior != nullptr && behavior != this) --behavior->m_running_handlers;
    --m_running_handlers;
    return status;
}

uint32_t ZtObject::HandleSelf(ZtHandlerType type, ZtNameRef name, ZtParameter* parameters)
{
    // Compiling again the compiled script of an object with an owner and no presence bits would
    // change nothing.
    if (m_handler_list == nullptr || m_handler_presence != 0 || m_owner == nullptr) CompileScript(true, false);
    bool has_behavior = HasParentScript();
    if (type == kZtHandlerTypeMessage && has_behavior) {
        uint32_t before = HandleInBehaviors(kZtHandlerTypeBefore, name, parameters);
        // An exit to top leaves its handler with 1 and the flag set; either way the message stops.
        if (before == kZtExecStatusError || before == kZtExecStatusExitToTop || g_exitToTop) return before;
    }
    uint32_t status = kZtExecStatusNotHandled;
    if (m_handler_list != nullptr) {
        ZtHandler* handler = nullptr;
        bool known = s_known.list == m_handler_list && s_known.serial == m_handler_list->GetSerial() &&
                     s_known.name == name && s_known.type == type;
        if (known) handler = s_known.handler;
        if ((known ? handler != nullptr
                   : m_handler_list->FindHandler(type, name, handler) == kZtExecStatusNormal) &&
            !handler->IsPrivate()) {
            status = ExecHandler(handler, parameters);
            if (status == kZtExecStatusError) return status;
        }
    }
    if (has_behavior && (status == kZtExecStatusPassed || status == kZtExecStatusNotHandled)) {
        status = HandleInBehaviors(type, name, parameters);
        if (status == kZtExecStatusError) return status;
    }
    if (type == kZtHandlerTypeMessage && has_behavior) {
        uint32_t after = HandleInBehaviors(kZtHandlerTypeAfter, name, parameters);
        if (after == kZtExecStatusError || after == kZtExecStatusExitToTop) status = after;
    }
    return status;
}

uint32_t ZtObject::PassOnFromOwnStep(uint32_t status, ZtHandlerType type, ZtNameRef name,
                                     ZtParameter* parameters, ZtObject* pass_from)
{
    if (pass_from != nullptr && m_owner != nullptr &&
        (status == kZtExecStatusPassed || status == kZtExecStatusNotHandled)) {
        uint32_t next = m_owner->Handle(type, name, parameters, this);
        if (!(status == kZtExecStatusPassed && next == kZtExecStatusNotHandled)) status = next;
    }
    if (status == kZtExecStatusError && g_errorDialogObject == nullptr) g_errorDialogObject = this;
    return status;
}

// Beside the object's own step, which it runs without a call.
uint32_t ZtObject::Handle(ZtHandlerType type, ZtNameRef name, ZtParameter* parameters, ZtObject* pass_from)
{
    return PassOnFromOwnStep(HandleSelf(type, name, parameters), type, name, parameters, pass_from);
}

uint32_t ZtObject::HandleWithOwnHandler(ZtHandler* handler, ZtHandlerType type, ZtNameRef name,
                                        ZtParameter* parameters)
{
    // The own step without a compile or behaviours is the handler's run.
    return GoOnFromOwnHandler(ExecHandler(handler, parameters), type, name, parameters);
}

uint32_t ZtObject::GoOnFromOwnHandler(uint32_t status, ZtHandlerType type, ZtNameRef name,
                                      ZtParameter* parameters)
{
    // An error ends the message here.
    if (status == kZtExecStatusError) {
        if (g_errorDialogObject == nullptr) g_errorDialogObject = this;
        return status;
    }
    // A handled message goes no further.
    if (status != kZtExecStatusPassed && status != kZtExecStatusNotHandled) return status;
    return PassOnAfterOwnStep(status, type, name, parameters);
}

void ZtObject::NoteKnownHandler(const ZtHandlerList* list, uint64_t serial, ZtHandlerType type,
                                ZtNameRef name, ZtHandler* handler)
{
    s_known = KnownHandler{list, serial, type, name, handler};
}

bool ZtObject::HasParentScript() const
{
    return m_behavior_use != nullptr;
}

uint32_t ZtObject::HandleInBehaviors(ZtHandlerType type, ZtNameRef name, ZtParameter* parameters)
{
    // Each behaviour up the chain runs its handler with this object as "me" until one handles it.
    for (ZtBehaviorUse* use = m_behavior_use; use != nullptr; use = use->GetParentUse()) {
        ZtObject* behavior = use->GetBehavior()->GetObject();
        if (behavior == nullptr || behavior == this) break;
        if (!behavior->CompileScript(false, false)) continue;
        ZtHandler* handler = nullptr;
        if (behavior->m_handler_list->FindHandler(type, name, handler) != kZtExecStatusNormal ||
            handler->IsPrivate())
            continue;
        uint32_t status = ExecBehaviorHandler(handler, parameters, use);
        if (status != kZtExecStatusPassed) return status;
    }
    return kZtExecStatusNotHandled;
}

void ZtObject::NotifyMessageWatch(ZtHandlerType type, ZtNameRef name, bool handled)
{
    g_messageWatch = false;
    ZtValueRef saved = nullptr;
    if (g_resultVariable != nullptr) saved = ZtRetain(g_resultVariable->GetValueRef());
    ZtStringRef type_name = nullptr;
    uint32_t index = type >= 1 && type <= 7 ? type - 1 : 0;
    if (!ZtStringCreateWithCString(kHandlerTypeNames[index], type_name)) type_name = nullptr;
    MessageWithTwoValues(handled ? g_nameMessageHandled : g_nameMessageNotHandled,
                         type_name != nullptr ? type_name : kZtEmptyString, ZtNameGetString(name));
    ZtValueRelease(type_name);
    if (g_resultVariable != nullptr && saved != nullptr) g_resultVariable->SetValue(saved);
    ZtValueRelease(saved);
    g_messageWatch = true;
}

namespace {

// The one-off handler list of script text run in an object: the text wrapped as the handler `name`
// by `format`, compiled for the object, and its message handler of that name. Null after a compile
// failure or when memory runs out.
ZtHandlerList* CompileOneOff(ZtObject* object, const char* format, ZtStringRef text, const char* name,
                             ZtHandler*& r_handler)
{
    r_handler = nullptr;
    ZtStringRef script = nullptr;
    if (!ZtStringFormat(script, format, text)) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        return nullptr;
    }
    ZtHandlerList* list = new (std::nothrow) ZtHandlerList;
    bool ok = list != nullptr && list->Parse(object, script) == kZtExecStatusNormal &&
              list->FindHandler(kZtHandlerTypeMessage, ZtNAME(name), r_handler) == kZtExecStatusNormal;
    ZtValueRelease(script);
    if (!ok) {
        delete list;
        r_handler = nullptr;
        return nullptr;
    }
    return list;
}

// Makes `object` the target and locks error dialogs while a one-off handler runs; the destructor
// puts both back.
class OneOffRun
{
public:
    explicit OneOffRun(ZtObject* object)
        : m_target(g_targetObject), m_part(g_targetPart), m_lock_errors(g_lockErrors)
    {
        g_targetObject = object;
        g_targetPart = 0;
        g_lockErrors = true;
    }
    ~OneOffRun()
    {
        g_lockErrors = m_lock_errors;
        g_targetObject = m_target;
        g_targetPart = m_part;
    }
    OneOffRun(const OneOffRun&) = delete;
    OneOffRun& operator=(const OneOffRun&) = delete;

private:
    ZtObject* m_target;
    uint32_t m_part;
    bool m_lock_errors;
};

bool SetParseFailureText(ZtValueRef& r_value)
{
    ZtStringRef text = nullptr;
    if (!ZtStringCreateWithCString("Error parsing expression\n", text)) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        r_value = ZtRetain(ZtValueRef(kZtEmptyString));
        return false;
    }
    r_value = text;
    return true;
}

} // namespace

uint32_t ZtObject::DoScriptText(ZtStringRef text)
{
    ZtHandler* handler = nullptr;
    // The text is the caller's, not a script of the object: its parse errors are not reported.
    ++g_errorSuppression;
    ZtHandlerList* list = CompileOneOff(this, "on message\n%@\nend message\n", text, "message", handler);
    --g_errorSuppression;
    if (list == nullptr) return kZtExecStatusError;
    uint32_t status;
    {
        OneOffRun run(this);
        ZtExecContext context(this, list, handler);
        status = handler->Execute(context, nullptr);
    }
    delete list;
    if (status == kZtExecStatusNormal) return kZtExecStatusNormal;
    ZtExecErrors.Clear();
    return kZtExecStatusError;
}

void ZtObject::EvalExpression(ZtExecContext& context, ZtStringRef text, ZtValueRef& r_value)
{
    r_value = nullptr;
    ZtHandler* handler = nullptr;
    ZtHandlerList* list = CompileOneOff(this, "on eval\nreturn %@\nend eval\n", text, "eval", handler);
    if (list == nullptr) {
        SetParseFailureText(r_value);
        context.SetStatus(kZtExecStatusError);
        return;
    }
    ZtHandlerList* saved_list = context.GetHandlerList();
    ZtHandler* saved_handler = context.GetHandler();
    uint32_t status;
    {
        OneOffRun run(this);
        context.SetHandlerList(list);
        context.SetHandler(handler);
        status = handler->Execute(context, nullptr);
        context.SetHandlerList(saved_list);
        context.SetHandler(saved_handler);
    }
    delete list;
    // A message handler's return value is "the result".
    if (status == kZtExecStatusNormal && g_resultVariable != nullptr) {
        r_value = ZtRetain(g_resultVariable->GetValueRef());
        context.SetStatus(kZtExecStatusNormal);
        return;
    }
    SetParseFailureText(r_value);
    context.SetStatus(kZtExecStatusError);
}
