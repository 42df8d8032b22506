// Handler calls: evaluating the arguments, choosing who answers, pushing the calling context and
// turning the answer into the caller's status.
#include "engine/script/handler_call.h"

#include "engine/core/engine_open.h"
#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/core/screen.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/expression.h"
#include "engine/script/fast_operand.h"
#include "engine/script/handler.h"
#include "engine/script/handler_list.h"
#include "engine/script/number_form.h"
#include "engine/script/parameter.h"
#include "engine/script/variable.h"
#include "engine/script/variable_ref.h"

namespace {

// The object model's own lookup (compiling the script on first use) and run (with the recursion
// guard, the running-handler count and the error hint).
ZtHandler* DefaultFindHandler(ZtObject* object, ZtHandlerType type, ZtNameRef name)
{
    return object->FindHandler(type, name);
}

uint32_t DefaultExecHandler(ZtObject* object, ZtHandler* handler, ZtParameter* parameters, ZtBehaviorUse* use)
{
    if (use != nullptr) return object->ExecBehaviorHandler(handler, parameters, use);
    return object->ExecHandler(handler, parameters);
}

const ZtHandlerCallObjectLayer kDefaultLayer = {DefaultFindHandler, DefaultExecHandler};
const ZtHandlerCallObjectLayer* s_layer = &kDefaultLayer;

// The handler the calling object's compiled list answers for the name (or null), from the call
// site's memory while the list is the one it looked in.
ZtHandler* CachedHandler(ZtHandlerCallCache& x_cache, ZtHandlerList* list, ZtHandlerType type, ZtNameRef name)
{
    uint64_t serial = list->GetSerial();
    if (x_cache.list != list || x_cache.serial != serial) {
        ZtHandler* found = nullptr;
        if (list->FindHandler(type, name, found) != kZtExecStatusNormal) found = nullptr;
        x_cache = ZtHandlerCallCache{list, serial, found};
    }
    return x_cache.handler;
}

// Tells the message path which handler the calling object's compiled list answers for the name.
void NoteCalledHandler(ZtHandlerCallCache& x_cache, ZtObject* object, ZtHandlerType type, ZtNameRef name)
{
    ZtHandlerList* list = object->GetHandlerList();
    if (list == nullptr) return;
    ZtHandler* handler = CachedHandler(x_cache, list, type, name);
    ZtObject::NoteKnownHandler(list, x_cache.serial, type, name, handler);
}

// The call of a name no handler of the call site answers: the front scripts, then the message path
// from the calling object, its own compiled script first when the call site knows the handler.
uint32_t CallAlongThePath(ZtExecContext& context, ZtHandlerType type, ZtNameRef name, ZtParameter* parameters,
                          uint16_t line, uint16_t column, bool is_function, ZtHandlerCallCache* cache)
{
    uint32_t answer = kZtExecStatusNotHandled;
    uint32_t front = g_frontScripts != nullptr ? ZtEngineSendToFrontScripts(type, name, parameters)
                                               : kZtExecStatusNotHandled;
    bool saved_dynamic = g_dynamicPath;
    if (front != kZtExecStatusPassed && front != kZtExecStatusNotHandled) {
        answer = front;
    } else if (context.GetObject() == nullptr) {
        answer = is_function ? front : kZtExecStatusNotHandled;
        if (!is_function) {
            ZtExecErrors.Add(573, line, column, name);
            answer = kZtExecStatusError;
        }
    } else {
        ZtObject* object = context.GetObject();
        // An object whose step starts with its own compiled script runs the handler the call
        // site knows at once; the path on from there is the same.
        ZtHandler* own = nullptr;
        if (cache != nullptr && object->RunsOwnHandlerFirst()) {
            own = CachedHandler(*cache, object->GetHandlerList(), type, name);
            if (own != nullptr && own->IsPrivate()) own = nullptr;
        }
        uint32_t handled;
        if (own != nullptr) {
            handled = object->HandleWithOwnHandler(own, type, name, parameters);
        } else {
            if (cache != nullptr) NoteCalledHandler(*cache, object, type, name);
            handled = object->Handle(type, name, parameters, object);
        }
        if (!is_function) {
            if (handled == kZtExecStatusError || handled == kZtExecStatusPassed ||
                handled == kZtExecStatusNotHandled || handled == kZtExecStatusHandlerNotFound) {
                ZtExecErrors.Add(573, line, column, name);
                answer = kZtExecStatusError;
            } else {
                answer = handled == kZtExecStatusExitHandler ? kZtExecStatusNormal : handled;
            }
        } else {
            answer = front == kZtExecStatusPassed && handled == kZtExecStatusNotHandled
                         ? kZtExecStatusPassed
                         : handled;
        }
    }
    g_dynamicPath = saved_dynamic;
    return answer;
}

// The public handler of the calling object's own script that the call site runs itself, when
// nothing can come before it: no front scripts, the object's step starting with its compiled script
// (no behaviour, no compile due), no private handler that could answer, and a handler that binds
// the arguments as values of its own. Else null. Asked after the arguments ran (which may have
// changed any of it); the caller has checked that the object model's own run is installed.
ZtHandler* DirectHandler(ZtHandlerCallCache& x_cache, ZtObject* object, ZtHandlerType type, ZtNameRef name,
                         uint32_t argument_count)
{
    if (g_frontScripts != nullptr || object == nullptr || !object->RunsOwnHandlerFirst()) return nullptr;
    ZtHandlerList* list = object->GetHandlerList();
    if (list->HasPrivateHandlers()) return nullptr;
    ZtHandler* handler = CachedHandler(x_cache, list, type, name);
    return handler != nullptr && handler->BindsPlainly(argument_count) ? handler : nullptr;
}

// CallAlongThePath for a handler DirectHandler answered: the call runs it as the object's own step
// would, and the path goes on from there as it would.
uint32_t CallOwnHandler(ZtObject* object, ZtHandler* handler, ZtNameRef name, ZtParameter* parameters,
                        uint32_t argument_count, uint16_t line, uint16_t column, bool is_function)
{
    bool saved_dynamic = g_dynamicPath;
    uint32_t handled = handler->ExecuteForCall(object, name, parameters, argument_count);
    g_dynamicPath = saved_dynamic;
    if (is_function) return handled;
    if (handled == kZtExecStatusError || handled == kZtExecStatusPassed || handled == kZtExecStatusNotHandled ||
        handled == kZtExecStatusHandlerNotFound) {
        ZtExecErrors.Add(573, line, column, name);
        return kZtExecStatusError;
    }
    return handled == kZtExecStatusExitHandler ? kZtExecStatusNormal : handled;
}

// The records of a call through a call site whose own records an enclosing call through it still
// holds: a recursion through the arguments (f(a, f(b, c))) or through the handler. Each reads the
// site's argument expression; the enclosing call's evaluated values stay as they were, so no
// argument is evaluated twice.
class ReentryRecords
{
public:
    ReentryRecords() = default;
    ~ReentryRecords()
    {
        delete m_heap;
        ZtParameter* records = reinterpret_cast<ZtParameter*>(m_storage);
        for (uint32_t i = 0; i < m_count; i++) {
            // Each record goes by itself: the links are this list's, not ownership.
            records[i].SetNext(nullptr);
            records[i].~ZtParameter();
        }
    }
    // Records standing for the chain from `site`, in order; null when memory runs out.
    ZtParameter* Borrow(const ZtParameter* site)
    {
        uint32_t count = 0;
        for (const ZtParameter* p = site; p != nullptr; p = p->GetNext())
            count++;
        ZtParameter* first = nullptr;
        ZtParameter* last = nullptr;
        for (const ZtParameter* p = site; p != nullptr; p = p->GetNext()) {
            ZtParameter* record;
            if (count <= kInline) {
                record = new (m_storage + sizeof(ZtParameter) * m_count) ZtParameter;
                m_count++;
            } else {
                // A long list is one chain of its own, which its first record owns.
                record = new (std::nothrow) ZtParameter;
                if (record == nullptr) return nullptr;
                if (m_heap == nullptr) m_heap = record;
            }
            record->BorrowArgument(*p);
            if (last != nullptr)
                last->SetNext(record);
            else
                first = record;
            last = record;
        }
        return first;
    }

private:
    ReentryRecords(const ReentryRecords&) = delete;
    ReentryRecords& operator=(const ReentryRecords&) = delete;

    static constexpr uint32_t kInline = ZtHandler::kPlainParameterCount;
    alignas(ZtParameter) unsigned char m_storage[sizeof(ZtParameter) * kInline];
    uint32_t m_count = 0;
    ZtParameter* m_heap = nullptr;
};

// Marks a call site's records as held by the call for as long as it runs.
class SiteClaim
{
public:
    explicit SiteClaim(ZtParameter* site) : m_site(site)
    {
        if (m_site != nullptr) m_site->SetInCall(true);
    }
    ~SiteClaim()
    {
        if (m_site != nullptr) m_site->SetInCall(false);
    }

private:
    SiteClaim(const SiteClaim&) = delete;
    SiteClaim& operator=(const SiteClaim&) = delete;

    ZtParameter* m_site;
};

} // namespace

void ZtHandlerCallNoteHandler(ZtHandlerCallCache& x_cache, ZtObject* object, ZtHandlerType type,
                              ZtNameRef name)
{
    NoteCalledHandler(x_cache, object, type, name);
}

ZtHandler* ZtHandlerCallDirectHandler(ZtHandlerCallCache& x_cache, ZtObject* object, ZtHandlerType type,
                                      ZtNameRef name, ZtParameter* parameters)
{
    if (s_layer != &kDefaultLayer) return nullptr;
    uint32_t argument_count = 0;
    for (ZtParameter* p = parameters; p != nullptr && argument_count <= ZtHandler::kPlainParameterCount;
         p = p->GetNext())
        argument_count++;
    return DirectHandler(x_cache, object, type, name, argument_count);
}

void ZtHandlerCallSetObjectLayer(const ZtHandlerCallObjectLayer* layer)
{
    s_layer = layer != nullptr ? layer : &kDefaultLayer;
}

void ZtExecHandlerCall(ZtExecContext& context, bool resolved, ZtHandler* handler, ZtParameter* parameters,
                       ZtNameRef name, uint16_t line, uint16_t column, bool engine_hook, bool is_function,
                       ZtHandlerCallCache* cache)
{
    // An abort that a number form's run took before it gave up is answered here, at the general
    // run's first call.
    if (ZtNumberFormTakeCarriedAbort() || (g_screen != nullptr && g_screen->AbortKeyPressed())) {
        context.Throw(240);
        return;
    }
    ZtHandlerType type = is_function ? kZtHandlerTypeFunction : kZtHandlerTypeMessage;

    // Whether the calling script is compiled without private handlers and runs the object model's
    // own way: the first condition for a call site running its handler itself.
    bool none_private = false;
    if (!resolved && handler == nullptr) {
        // A private handler of the calling script answers before anything else.
        ZtObject* executing = context.GetObject();
        // A compiled script without private handlers has none to answer: the lookup is skipped.
        ZtHandlerList* list = executing != nullptr ? executing->GetHandlerList() : nullptr;
        none_private = s_layer == &kDefaultLayer && list != nullptr && !list->HasPrivateHandlers();
        if (executing != nullptr && !none_private) {
            ZtHandler* found = s_layer->find_handler(executing, type, name);
            if (found != nullptr && found->IsPrivate()) handler = found;
        }
    }
    if (is_function) g_exitToTop = false;

    ReentryRecords reentry;
    bool reentered = parameters != nullptr && parameters->IsInCall();
    if (reentered) {
        parameters = reentry.Borrow(parameters);
        if (parameters == nullptr) {
            context.Throw(is_function ? 220 : 572);
            return;
        }
    }
    SiteClaim claim(reentered ? nullptr : parameters);

    uint32_t argument_count = 0;
    for (ZtParameter* p = parameters; p != nullptr; p = p->GetNext(), argument_count++) {
        ZtExpression* argument = p->GetArgument();
        // Only a variable reference designates a variable or a container; any other argument is a
        // value.
        if (argument != nullptr && p->ArgumentIsVariable()) {
            // A whole variable, the most common argument, is bound as itself, with no container.
            // A parameter of the running call bound as a whole is passed as its variable too.
            ZtVariable* whole = p->ArgumentIsPlainVariable()
                                    ? static_cast<ZtVariableRef*>(argument)->GetWholeArgumentVariable(context)
                                    : argument->GetVariable(context);
            if (whole != nullptr) {
                p->BindWholeVariable(whole);
                continue;
            }
            ZtContainer* container = nullptr;
            if (argument->EvalContainer(context, container)) {
                p->SetContainer(container);
                continue;
            }
        }
        context.SetStatus(kZtExecStatusNormal);
        p->Clear();
        ZtExecValue value = ZtExecValueMakeNone();
        if (argument != nullptr) {
            // An argument that evaluates to a number, as arithmetic does, gives it without a value.
            double number;
            switch (p->ArgumentEvaluatesToNumber() ? argument->EvalFastNumber(context, number)
                                                   : kZtFastNumberNone) {
            case kZtFastNumberDone:
                p->SetNumber(number);
                continue;
            case kZtFastNumberFailed:
                context.Throw(is_function ? 220 : 572);
                return;
            case kZtFastNumberNone:
                break;
            }
            if (!context.EvalExpr(argument, is_function ? 220 : 572, value)) return;
        } else {
            // The slot takes over a reference of its own.
            ZtExecValueSetValueRef(value, ZtRetain(ZtValueRef(kZtEmptyString)));
        }
        p->SetExecValue(value);
    }

    ZtExecContext* previous = g_currentExecContext;
    g_currentExecContext = &context;
    bool pushed = false;
    if (ZtExecContextStackDepth < kZtExecContextStackSize) {
        context.SetLineAndColumn(line, column);
        pushed = ZtExecContextStackPush(&context);
    }

    uint32_t answer;
    if (engine_hook) {
        uint32_t status = kZtExecStatusNotHandled;
        answer = ZtEngineHookCallHandler(name, parameters, status) ? status : kZtExecStatusNotHandled;
    } else if (handler != nullptr) {
        answer = s_layer->exec_handler(context.GetObject(), handler, parameters, context.GetBehaviorUse());
        if (answer == kZtExecStatusError || answer == kZtExecStatusPassed) {
            ZtExecErrors.Add(is_function ? 219 : 573, line, column, handler->GetName());
            if (g_errorDialogObject == nullptr) g_errorDialogObject = context.GetObject();
            answer = kZtExecStatusError;
        } else if (answer == kZtExecStatusExitHandler) {
            answer = kZtExecStatusNormal;
        }
    } else if (ZtHandler* own = none_private && cache != nullptr
                                    ? DirectHandler(*cache, context.GetObject(), type, name, argument_count)
                                    : nullptr) {
        answer = CallOwnHandler(context.GetObject(), own, name, parameters, argument_count, line, column,
                                is_function);
    } else {
        answer = CallAlongThePath(context, type, name, parameters, line, column, is_function, cache);
    }

    g_currentExecContext = previous;
    if (pushed) ZtExecContextStackPop();
    bool done =
        answer == kZtExecStatusNormal || answer == kZtExecStatusExitHandler || answer == kZtExecStatusPassed;
    context.SetStatus(done ? kZtExecStatusNormal : answer);
    for (ZtParameter* p = parameters; p != nullptr; p = p->GetNext())
        p->Clear();
}
