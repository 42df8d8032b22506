// The engine bindings of the module language.

#include "modules/engine_bindings/engine_bindings.h"

#include "engine/core/event_queue.h"
#include "engine/core/globals.h"
#include "engine/core/notify.h"
#include "engine/core/screen.h"
#include "engine/exec/extensions.h"
#include "engine/objects/deletion_pool.h"
#include "engine/objects/object.h"
#include "engine/objects/redraw.h"
#include "engine/objects/card.h"
#include "engine/objects/stack.h"
#include "engine/objects/dispatcher.h"
#include "engine/script/chunk.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/scanner.h"
#include "engine/script/parameter.h"
#include "engine/script/variable.h"
#include "engine/system/system.h"
#include "foundation/value_private.h"

ZtTypeInfoRef kZtEngineScriptObjectTypeInfo = nullptr;
ZtTypeInfoRef kZtEngineScriptObjectDoesNotExistErrorTypeInfo = nullptr;
ZtTypeInfoRef kZtEngineScriptObjectNoContextErrorTypeInfo = nullptr;

namespace {

uint32_t ZtEngineScriptAccessDisallowCount = 0;
bool s_message_handled = false;
ZtStringRef ZtEngineLogBuffer = nullptr;
bool s_log_pending = false;

struct ScriptObjectContents
{
    ZtObjectHandle* handle;
    uint32_t part_id;
};

ScriptObjectContents* ContentsOf(ZtValueRef value)
{
    return static_cast<ScriptObjectContents*>(ZtCustomValueGetExtraBytesPtr(static_cast<ZtCustomValueRef>(value)));
}

void DestroyScriptObject(ZtValueRef value)
{
    ScriptObjectContents* contents = ContentsOf(value);
    if (contents->handle != nullptr) contents->handle->Release();
}

bool CopyScriptObject(ZtValueRef value, bool release, ZtValueRef& r_copy)
{
    r_copy = release ? value : ZtValueRetain(value);
    return true;
}

bool EqualScriptObjects(ZtValueRef value, ZtValueRef other)
{
    const ScriptObjectContents* a = ContentsOf(value);
    const ScriptObjectContents* b = ContentsOf(other);
    return a->handle == b->handle && a->part_id == b->part_id;
}

ZtHashCode HashScriptObject(ZtValueRef value)
{
    const ScriptObjectContents* contents = ContentsOf(value);
    return ZtHashUInteger(contents->part_id) ^ ZtHashPointer(contents->handle);
}

const ZtCustomValueCallbacks kScriptObjectCallbacks = {
    0, DestroyScriptObject, CopyScriptObject, EqualScriptObjects, HashScriptObject, nullptr, nullptr, nullptr,
};

bool IsScriptObject(ZtValueRef value)
{
    return value != nullptr && ZtValueGetTypeInfo(value) == kZtEngineScriptObjectTypeInfo;
}

// The live object of a script object, or null (with the does-not-exist error thrown).
ZtObject* LiveObject(ZtValueRef value, uint32_t& r_part_id)
{
    if (IsScriptObject(value)) {
        ScriptObjectContents* contents = ContentsOf(value);
        if (contents->handle != nullptr && contents->handle->IsValid()) {
            r_part_id = contents->part_id;
            return contents->handle->Get();
        }
    }
    ZtErrorCreateAndThrow(kZtEngineScriptObjectDoesNotExistErrorTypeInfo, nullptr);
    return nullptr;
}

bool ThrowScriptError()
{
    return ZtErrorCreateAndThrow(kZtGenericErrorTypeInfo, "reason", static_cast<ZtValueRef>(ZtSTR("script error")),
                                 nullptr);
}

// "the result" now: null when it holds nothing, else its value (retained).
ZtValueRef TheResult()
{
    if (g_resultVariable == nullptr) return ZtValueRetain(kZtNull);
    ZtValueRef value = g_resultVariable->GetValueRef();
    if (value == nullptr || ZtValueIsEmpty(value)) return ZtValueRetain(kZtNull);
    return ZtValueRetain(value);
}

// Delivers the log lines gathered since the last delivery.
class LogDelivery : public ZtEventRunnable
{
public:
    void Run() override
    {
        ZtStringRef text = ZtEngineLogBuffer;
        ZtEngineLogBuffer = nullptr;
        s_log_pending = false;
        if (!ZtStringCreateMutable(0, ZtEngineLogBuffer)) ZtEngineLogBuffer = nullptr;
        // Without a default stack there is no card to tell: the lines are dropped.
        if (text != nullptr && g_defaultStack != nullptr && g_defaultStack->GetCard() != nullptr)
            g_defaultStack->GetCard()->MessageWithString(ZtNAME("logChanged"), text);
        ZtValueRelease(text);
    }
};

} // namespace

// ---- Start and stop.

bool ZtEngineModuleInitialize(void)
{
    if (!ZtNamedErrorTypeInfoCreate(ZtNAME("com.tarvenix.engine.ScriptObjectDoesNotExistError"), ZtNAME("engine"),
                                    ZtSTR("object does not exist"), kZtEngineScriptObjectDoesNotExistErrorTypeInfo) ||
        !ZtNamedErrorTypeInfoCreate(ZtNAME("com.tarvenix.engine.ScriptObjectNoContextError"), ZtNAME("engine"),
                                    ZtSTR("script access not allowed"), kZtEngineScriptObjectNoContextErrorTypeInfo) ||
        !ZtNamedCustomTypeInfoCreate(ZtNAME("com.tarvenix.engine.ScriptObject"), kZtNullTypeInfo,
                                     &kScriptObjectCallbacks, kZtEngineScriptObjectTypeInfo) ||
        !ZtStringCreateMutable(0, ZtEngineLogBuffer)) {
        ZtEngineModuleFinalize();
        return false;
    }
    ZtEngineScriptAccessDisallowCount = 0;
    return true;
}

void ZtEngineModuleFinalize(void)
{
    ZtValueRelease(ZtEngineLogBuffer);
    ZtValueRelease(kZtEngineScriptObjectTypeInfo);
    ZtValueRelease(kZtEngineScriptObjectNoContextErrorTypeInfo);
    ZtValueRelease(kZtEngineScriptObjectDoesNotExistErrorTypeInfo);
    ZtEngineLogBuffer = nullptr;
    kZtEngineScriptObjectTypeInfo = nullptr;
    kZtEngineScriptObjectNoContextErrorTypeInfo = nullptr;
    kZtEngineScriptObjectDoesNotExistErrorTypeInfo = nullptr;
}

// ---- Script access.

void ZtEngineDisallowScriptAccess(void)
{
    ++ZtEngineScriptAccessDisallowCount;
}

void ZtEngineAllowScriptAccess(void)
{
    if (ZtEngineScriptAccessDisallowCount > 0) --ZtEngineScriptAccessDisallowCount;
}

bool ZtEngineIsScriptAccessAllowed(void)
{
    return ZtEngineScriptAccessDisallowCount == 0;
}

// ---- Script objects.

ZtTypeInfoRef ZtEngineScriptObjectTypeInfo(void)
{
    return kZtEngineScriptObjectTypeInfo;
}

bool ZtEngineScriptObjectCreate(ZtObject* object, uint32_t part_id, ZtValueRef& r_object)
{
    ZtCustomValueRef value;
    if (!ZtValueCreateCustom(kZtEngineScriptObjectTypeInfo, sizeof(ScriptObjectContents), value)) return false;
    ScriptObjectContents* contents = ContentsOf(value);
    contents->handle = object != nullptr ? object->GetHandle() : nullptr;
    contents->part_id = part_id;
    r_object = value;
    return true;
}

void ZtEngineEvalScriptObjectExists(ZtValueRef object, bool& r_exists)
{
    r_exists = false;
    if (!IsScriptObject(object)) return;
    const ScriptObjectContents* contents = ContentsOf(object);
    r_exists = contents->handle != nullptr && contents->handle->IsValid();
}

void ZtEngineEvalScriptObjectDoesNotExist(ZtValueRef object, bool& r_does_not_exist)
{
    bool exists;
    ZtEngineEvalScriptObjectExists(object, exists);
    r_does_not_exist = !exists;
}

// ---- Sends.

bool ZtEngineSendToObject(bool is_function, ZtStringRef message, ZtObject* object, ZtProperListRef arguments,
                          ZtValueRef& r_result)
{
    ZtNameRef name;
    if (!ZtNameCreate(message, name)) return false;
    ZtExecContext context(g_defaultStack, nullptr, nullptr);
    uint32_t count = arguments != nullptr ? ZtProperListGetLength(arguments) : 0;
    ZtValueRef* values = nullptr;
    bool ok = count == 0 || ZtMemoryNewArray(count, values);
    uint32_t made = 0;
    for (; ok && made < count; ++made) {
        values[made] = ZtValueRetain(ZtProperListFetchElementAtIndex(arguments, made));
        // Counted by the loop whether or not it converts: it holds a reference.
        ok = ZtExtensionConvertToScriptValue(context, values[made]);
    }
    ZtParameter* parameters = nullptr;
    if (ok && count != 0) parameters = ZtParameter::CreateChain(values, count, ok);
    for (uint32_t i = 0; i < made; ++i)
        ZtValueRelease(values[i]);
    ZtMemoryDeleteArray(values);
    if (!ok) {
        ZtValueRelease(name);
        return ZtErrorIsPending() || ZtErrorThrowGeneric(nullptr);
    }
    if (g_resultVariable != nullptr) g_resultVariable->Clear();
    uint32_t status = object->Dispatch(is_function ? kZtHandlerTypeFunction : kZtHandlerTypeMessage, name, parameters);
    delete parameters;
    ZtValueRelease(name);
    if (status == kZtExecStatusError) return ThrowScriptError();
    s_message_handled = status == kZtExecStatusNormal;
    r_result = TheResult();
    return true;
}

void ZtEngineExecSendToScriptObjectWithArguments(bool is_function, ZtStringRef message, ZtValueRef object,
                                                 ZtProperListRef arguments, ZtValueRef& r_result)
{
    r_result = nullptr;
    if (!ZtEngineIsScriptAccessAllowed()) return;
    uint32_t part_id;
    ZtObject* target = LiveObject(object, part_id);
    if (target == nullptr) return;
    ZtEngineSendToObject(is_function, message, target, arguments, r_result);
}

void ZtEngineExecSendToScriptObject(bool is_function, ZtStringRef message, ZtValueRef object, ZtValueRef& r_result)
{
    ZtEngineExecSendToScriptObjectWithArguments(is_function, message, object, kZtEmptyProperList, r_result);
}

void ZtEngineEvalMessageWasHandled(bool& r_handled)
{
    r_handled = s_message_handled;
}

void ZtEngineEvalMessageWasNotHandled(bool& r_not_handled)
{
    r_not_handled = !s_message_handled;
}

// ---- Script text.

void ZtEngineExecExecuteScript(ZtStringRef script, ZtValueRef& r_result)
{
    r_result = nullptr;
    if (!ZtEngineIsScriptAccessAllowed()) return;
    if (g_defaultStack == nullptr || g_defaultStack->GetCard() == nullptr) {
        ZtErrorCreateAndThrow(kZtGenericErrorTypeInfo, "reason", static_cast<ZtValueRef>(ZtSTR("no default stack")),
                              nullptr);
        return;
    }
    ZtExecContext context(g_defaultStack->GetCard(), nullptr, nullptr);
    ZtRedrawLockScreen();
    context.DoScript(script, 0, 0);
    ZtRedrawUnlockScreen();
    if (context.GetStatus() == kZtExecStatusError) {
        ThrowScriptError();
        return;
    }
    r_result = TheResult();
}

// ---- The log.

void ZtEngineExecLog(ZtValueRef value)
{
    if (ZtEngineLogBuffer == nullptr) return;
    ZtStringRef description;
    if (!ZtValueCopyDescription(value != nullptr ? value : kZtNull, description)) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        return;
    }
    bool ok = (ZtStringGetLength(ZtEngineLogBuffer) == 0 || ZtStringAppendChar(ZtEngineLogBuffer, 10)) &&
              ZtStringAppend(ZtEngineLogBuffer, description);
    ZtValueRelease(description);
    if (!ok || s_log_pending) return;
    // One delivery is queued at a time, so one runnable serves them all.
    static LogDelivery s_delivery;
    if (ZtEventQueuePostRunnable(&s_delivery)) s_log_pending = true;
}

void ZtEngineExecLogWithValues(ZtStringRef format, ZtProperListRef values)
{
    ZtStringRef text;
    if (!ZtStringCreateMutable(0, text)) return;
    uint32_t length = ZtStringGetLength(format);
    uint32_t next = 0;
    uint32_t count = values != nullptr ? ZtProperListGetLength(values) : 0;
    bool ok = true;
    for (uint32_t i = 0; ok && i < length; ++i) {
        ZtChar unit = ZtStringGetCharAtIndex(format, i);
        if (unit != '%' || i + 1 >= length || ZtStringGetCharAtIndex(format, i + 1) != '@') {
            ok = ZtStringAppendChar(text, unit);
            continue;
        }
        ++i;
        if (next >= count) {
            ok = ZtStringAppendNativeChars(text, reinterpret_cast<const ZtNativeChar*>("<overflow>"), 10);
            continue;
        }
        ZtStringRef description;
        if (ZtValueCopyDescription(ZtProperListFetchElementAtIndex(values, next++), description)) {
            ok = ZtStringAppend(text, description);
            ZtValueRelease(description);
        } else {
            ZtErrorRef error;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
            ok = ZtStringAppendNativeChars(text, reinterpret_cast<const ZtNativeChar*>("<unknown>"), 9);
        }
    }
    if (ok) ZtEngineExecLog(text);
    ZtValueRelease(text);
}

// ---- Naming objects.

void ZtEngineExecResolveScriptObject(ZtStringRef chunk_text, ZtValueRef& r_object)
{
    r_object = nullptr;
    if (!ZtEngineIsScriptAccessAllowed()) return;
    ZtExecContext context(g_defaultStack, nullptr, nullptr);
    ZtChunk* chunk = new (std::nothrow) ZtChunk(false);
    if (chunk == nullptr) {
        ZtErrorThrowGeneric(nullptr);
        return;
    }
    ZtObject* object = nullptr;
    uint32_t part_id = 0;
    g_errorSuppression++;
    {
        ZtScanner scanner(context, chunk_text);
        bool found = chunk->Parse(scanner, false) == kZtParseStatusNormal;
        if (found) {
            ZtTokenClass token_class;
            found = scanner.Next(token_class) == kZtParseStatusEndOfScript;
        }
        if (found) found = chunk->GetObjectAndPart(context, object, part_id, false);
        if (!found) {
            object = nullptr;
            part_id = 0;
        }
    }
    g_errorSuppression--;
    delete chunk;
    ZtEngineScriptObjectCreate(object, part_id, r_object);
}

void ZtEngineEvalOwnerOfScriptObject(ZtValueRef object, ZtValueRef& r_owner)
{
    r_owner = nullptr;
    uint32_t part_id;
    ZtObject* target = LiveObject(object, part_id);
    if (target == nullptr) return;
    ZtObject* owner = target->GetOwner();
    // A main stack has no owner of its own.
    ZtStack* stack = dynamic_cast<ZtStack*>(target);
    if (stack != nullptr && g_dispatcher != nullptr && g_dispatcher->IsMainStack(stack)) owner = nullptr;
    ZtEngineScriptObjectCreate(owner, owner != nullptr ? part_id : 0, r_owner);
}

// ---- Properties.

namespace {

// The built-in property the name stands for: one token that the property keywords know.
bool BuiltinProperty(ZtStringRef name, uint32_t& r_property)
{
    ZtScanner scanner(name);
    ZtTokenClass token_class;
    if (scanner.Next(token_class) != kZtParseStatusNormal) return false;
    const ZtKeywordEntry* entry = nullptr;
    if (scanner.Lookup(kZtKeywordTableFactors, entry) != kZtParseStatusNormal || entry == nullptr ||
        entry->type != kZtKeywordTypeProperty)
        return false;
    r_property = entry->id;
    return scanner.Next(token_class) == kZtParseStatusEndOfScript;
}

bool CheckStatus(const ZtExecContext& context)
{
    uint32_t status = context.GetStatus();
    if (status == kZtExecStatusError || status == kZtExecStatusNotHandled || status == kZtExecStatusHandlerNotFound)
        return ThrowScriptError();
    return true;
}

} // namespace

bool ZtEngineGetPropertyOfObject(ZtStringRef property, ZtObject* object, uint32_t part_id, ZtValueRef& r_value)
{
    ZtExecContext context(g_defaultStack, nullptr, nullptr);
    ZtExecValue value = ZtExecValueMakeNone();
    uint32_t id;
    if (BuiltinProperty(property, id)) {
        object->GetProperty(context, part_id, id, nullptr, false, value);
    } else {
        ZtNameRef key;
        if (!ZtNameCreate(property, key)) return false;
        object->GetCustomProperty(context, object->GetCurrentPropertySetName(), key, nullptr, value);
        ZtValueRelease(key);
    }
    if (!CheckStatus(context)) {
        ZtExecValueRelease(value);
        return false;
    }
    ZtExecValue converted = ZtExecValueMakeNone();
    if (!ZtExecValueConvert(context, value, kZtExecValueTypeValueRef, converted)) {
        ZtExecValueRelease(value);
        return ThrowScriptError();
    }
    r_value = converted.valueref_value != nullptr ? converted.valueref_value : ZtValueRetain(kZtNull);
    return true;
}

bool ZtEngineSetPropertyOfObject(ZtStringRef property, ZtValueRef value, ZtObject* object, uint32_t part_id)
{
    ZtExecContext context(g_defaultStack, nullptr, nullptr);
    ZtValueRef bridged = ZtValueRetain(value != nullptr ? value : kZtNull);
    if (!ZtExtensionConvertToScriptValue(context, bridged)) {
        ZtValueRelease(bridged);
        return false;
    }
    ZtExecValue slot = ZtExecValueMakeNone();
    ZtExecValueSetValueRef(slot, bridged);
    uint32_t id;
    if (BuiltinProperty(property, id)) {
        object->SetProperty(context, part_id, id, nullptr, false, slot);
    } else {
        ZtNameRef key;
        if (!ZtNameCreate(property, key)) {
            ZtExecValueRelease(slot);
            return false;
        }
        object->SetCustomProperty(context, object->GetCurrentPropertySetName(), key, nullptr, slot);
        ZtValueRelease(key);
    }
    ZtExecValueRelease(slot);
    return CheckStatus(context);
}

void ZtEngineExecGetPropertyOfScriptObject(ZtStringRef property, ZtValueRef object, ZtValueRef& r_value)
{
    r_value = nullptr;
    if (!ZtEngineIsScriptAccessAllowed()) {
        r_value = ZtValueRetain(kZtNull);
        return;
    }
    uint32_t part_id;
    ZtObject* target = LiveObject(object, part_id);
    if (target != nullptr) ZtEngineGetPropertyOfObject(property, target, part_id, r_value);
}

void ZtEngineExecSetPropertyOfScriptObject(ZtStringRef property, ZtValueRef value, ZtValueRef object)
{
    uint32_t part_id;
    ZtObject* target = LiveObject(object, part_id);
    if (target != nullptr) ZtEngineSetPropertyOfObject(property, value, target, part_id);
}

// ---- Posting.

bool ZtEnginePostToObject(ZtStringRef message, ZtObject* object, ZtProperListRef arguments)
{
    ZtNameRef name;
    if (!ZtNameCreate(message, name)) return false;
    ZtExecContext context(g_defaultStack, nullptr, nullptr);
    uint32_t count = arguments != nullptr ? ZtProperListGetLength(arguments) : 0;
    ZtValueRef* values = nullptr;
    bool ok = count == 0 || ZtMemoryNewArray(count, values);
    uint32_t made = 0;
    for (; ok && made < count; ++made) {
        values[made] = ZtValueRetain(ZtProperListFetchElementAtIndex(arguments, made));
        // Counted by the loop whether or not it converts: it holds a reference.
        ok = ZtExtensionConvertToScriptValue(context, values[made]);
    }
    ZtParameter* parameters = nullptr;
    if (ok && count != 0) parameters = ZtParameter::CreateChain(values, count, ok);
    for (uint32_t i = 0; i < made; ++i)
        ZtValueRelease(values[i]);
    ZtMemoryDeleteArray(values);
    if (ok && g_screen != nullptr) {
        // The queue takes the parameters.
        g_screen->AddMessage(object, name, ZtSystemGetCurrentTime(), parameters);
        parameters = nullptr;
    }
    delete parameters;
    ZtValueRelease(name);
    return ok || ZtErrorIsPending() || ZtErrorThrowGeneric(nullptr);
}

void ZtEngineExecPostToScriptObjectWithArguments(ZtStringRef message, ZtValueRef object, ZtProperListRef arguments)
{
    if (!ZtEngineIsScriptAccessAllowed()) return;
    uint32_t part_id;
    ZtObject* target = LiveObject(object, part_id);
    if (target != nullptr) ZtEnginePostToObject(message, target, arguments);
}

void ZtEngineExecPostToScriptObject(ZtStringRef message, ZtValueRef object)
{
    ZtEngineExecPostToScriptObjectWithArguments(message, object, kZtEmptyProperList);
}

// ---- Children.

namespace {

// Gathers a script object (part id 0) for each object visited.
class ChildCollector : public ZtObjectVisitor
{
public:
    explicit ChildCollector(ZtProperListRef list) : m_list(list) {}
    bool OnObject(ZtObject* object) override
    {
        ZtValueRef child;
        if (!ZtEngineScriptObjectCreate(object, 0, child)) return m_ok = false;
        m_ok = ZtProperListPushElementOntoBack(m_list, child);
        ZtValueRelease(child);
        return m_ok;
    }
    bool Ok() const { return m_ok; }

private:
    ZtProperListRef m_list;
    bool m_ok = true;
};

} // namespace

void ZtEngineEvalChildrenOfScriptObject(ZtValueRef object, ZtProperListRef& r_children)
{
    r_children = nullptr;
    uint32_t part_id;
    ZtObject* target = LiveObject(object, part_id);
    if (target == nullptr) return;
    ZtProperListRef list;
    if (!ZtProperListCreateMutable(list)) return;
    ChildCollector collector(list);
    target->VisitChildren(0, part_id, &collector);
    if (!collector.Ok() || !ZtProperListCopyAndRelease(list, r_children)) {
        ZtValueRelease(list);
        r_children = nullptr;
    }
}

// ---- The engine's wait.

bool ZtEngineAddRunloopAction(ZtRunloopCallback callback, void* context, ZtRunloopAction*& r_action)
{
    if (g_screen == nullptr) return ZtErrorThrowGeneric(ZtSTR("no screen"));
    return g_screen->AddRunloopAction(callback, context, r_action) || ZtErrorIsPending() ||
           ZtErrorThrowGeneric(nullptr);
}

void ZtEngineRemoveRunloopAction(ZtRunloopAction* action)
{
    if (g_screen != nullptr) g_screen->RemoveRunloopAction(action);
}

bool ZtEngineRunloopWait(void)
{
    if (g_screen != nullptr) g_screen->Wait(60, true, true);
    return true;
}

void ZtEngineRunloopBreakWait(void)
{
    ZtNotifyWake();
}
