// Command-table externals: libraries that export "getXtable". The engine hands them a table of
// callbacks; their handlers take and return C strings, native text or UTF-8 as each entry's type
// letter says.

#include "engine/system/external_xtable.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "engine/core/globals.h"
#include "engine/core/mode_hooks.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/exec/object_reference_text.h"
#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/parameter.h"
#include "engine/script/variable.h"
#include "engine/script/variable_ref.h"
#include "engine/system/externals.h"
#include "engine/system/secure_mode.h"
#include "engine/text/field.h"

namespace {

// Card lookups: by id, or by a name or number.
constexpr uint32_t kLookupById = 27;
constexpr uint32_t kLookupByExpression = 28;

// The value a library handed to its last idle request (entry 0); nothing in the engine reads it.
intptr_t s_idleValue = 0;

// The execution error of a handler that reports failure.
constexpr uint32_t kErrorExternalHandler = 634;

// These codes travel to the library through r_code, separately from the returned word, which is 0
// for a failure and also for a success that has no text.
constexpr int32_t kCodeSuccess = 0;
constexpr int32_t kCodeFailure = 1;
// Only RunScript answers this code, when the script's status is neither normal nor error, for
// example a passed message.
constexpr int32_t kCodeScriptEnded = 2;

// What the library may free with the engine free function: blocks of the C run time.
char* MallocCopy(const char* bytes, size_t count)
{
    // One byte more than the count is reserved for the terminator, so "abc" takes 4 bytes and an
    // empty text still gets a block of 1 byte that can be freed.
    char* copy = static_cast<char*>(malloc(count + 1));
    if (copy == nullptr) return nullptr;
    // An empty text may come with a null pointer, and memcpy must not be given one even for zero
    // bytes.
    if (count > 0) memcpy(copy, bytes, count);
    copy[count] = '\0';
    return copy;
}

// Text from a C string of the library, UTF-8 or native.
bool TextIn(const char* text, bool utf8, ZtStringRef& r_string)
{
    // A null pointer counts as empty text, so the functions that go through here need no null
    // check of their own for text arguments.
    if (text == nullptr) text = "";
    return ZtStringCreateWithBytes(text, uint32_t(strlen(text)),
                                   utf8 ? kZtStringEncodingUTF8 : kZtStringEncodingNative, false, r_string);
}

// On success the caller owns the name and has to release it. The intermediate string is handed
// over to ZtNameCreateAndRelease, so it is not released here.
bool NameIn(const char* text, bool utf8, ZtNameRef& r_name)
{
    ZtStringRef string = nullptr;
    if (!TextIn(text, utf8, string)) return false;
    return ZtNameCreateAndRelease(string, r_name);
}

// A C string the library frees with the engine free function: UTF-8, or native after NFC
// normalisation.
char* TextOut(ZtStringRef string, bool utf8)
{
    // The two converters fill pointers of different types, hence two variables. After the
    // conversion the native one is folded into bytes, and the rest of the function treats both
    // encodings alike.
    char* bytes = nullptr;
    ZtNativeChar* native = nullptr;
    uint32_t count = 0;
    bool made = utf8 ? ZtStringConvertToUTF8(string, bytes, count)
                     : ZtStringNormalizeAndConvertToNative(string, native, count);
    if (!utf8) bytes = reinterpret_cast<char*>(native);
    // Callers report a failed conversion through their null check and a code, so the error raised
    // in the engine is caught and dropped here instead of staying pending.
    if (!made) {
        ZtErrorRef error = nullptr;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        return nullptr;
    }
    // The converter's buffer belongs to the engine's allocator, while the library releases text
    // with the C run time's free. The bytes therefore move to a malloc block and the buffer is
    // deallocated at once. The result is null if malloc fails.
    char* copy = MallocCopy(bytes, count);
    ZtMemoryDeallocate(bytes);
    return copy;
}

// The engine allocations a handler's callbacks answered that are freed when the handler returns.
std::vector<char*>* g_xtableTemporaries = nullptr;

// Hands the block to the list of the running handler, which Handle frees after the call. A null
// result means the text was null or the list could not grow; in the second case the block is
// already freed, so callers must not free it again.
char* KeepTemporary(char* text)
{
    if (text == nullptr) return nullptr;
    if (g_xtableTemporaries == nullptr) return text; // no handler runs: the caller owns it
    try {
        g_xtableTemporaries->push_back(text);
    } catch (...) {
        free(text);
        return nullptr;
    }
    return text;
}

// Lets a callback report failure and return in one expression. The library may pass a null r_code,
// in which case the outcome is simply not recorded.
intptr_t Fail(int32_t* r_code)
{
    if (r_code != nullptr) *r_code = kCodeFailure;
    return 0;
}

// The text pointer travels back as an integer because the callbacks share one return type. Without
// a text the answer is 0.
intptr_t Succeed(int32_t* r_code, char* text = nullptr)
{
    if (r_code != nullptr) *r_code = kCodeSuccess;
    return reinterpret_cast<intptr_t>(text);
}

// Converts the text to a new C string that passes to the library, which has to free it. The caller
// still owns the string it passed in and releases it afterwards.
intptr_t Answer(int32_t* r_code, ZtStringRef text, bool utf8)
{
    char* out = TextOut(text, utf8);
    if (out == nullptr) return Fail(r_code);
    return Succeed(r_code, out);
}

// Null when no stack list exists or no stack is on top. The answer may also be whatever null
// GetCard gives, so callers check it before use.
ZtCard* CurrentCard()
{
    if (g_openStacks == nullptr || g_openStacks->GetTopStack() == nullptr) return nullptr;
    return g_openStacks->GetTopStack()->GetCard();
}

// Runs the text as statements of the top stack's current card, with messages unlocked meanwhile.
intptr_t RunScript(const char* text, bool utf8, int32_t* r_code)
{
    // The card is tested before the text is converted, so a failure on either side leaves no
    // string to release.
    ZtCard* card = CurrentCard();
    ZtStringRef script = nullptr;
    if (card == nullptr || !TextIn(text, utf8, script)) return Fail(r_code);
    // The script gets a context of its own with the card as its object, unlike Evaluate, which
    // borrows the context of the running handler.
    ZtExecContext context(card, nullptr, nullptr);
    // The previous lock state is saved and put back, not just set to true, so a script run while
    // messages were already unlocked leaves them unlocked.
    bool locked = g_lockMessages;
    g_lockMessages = false;
    context.DoScript(script, 0, 0);
    g_lockMessages = locked;
    ZtValueRelease(script);
    // Status maps to the library's codes: normal gives 0, error gives 1 and anything else gives 2.
    // The returned word is 0 in each case, so only r_code carries the outcome.
    uint32_t status = context.GetStatus();
    if (r_code != nullptr)
        *r_code = status == kZtExecStatusNormal
                      ? kCodeSuccess
                      : (status == kZtExecStatusError ? kCodeFailure : kCodeScriptEnded);
    return 0;
}

// Evaluates the text in the context of the running handler, so it fails when no script is running.
// On success the library receives a malloc block that it must free.
intptr_t Evaluate(const char* text, bool utf8, int32_t* r_code)
{
    ZtStringRef expression = nullptr;
    if (g_currentExecContext == nullptr || !TextIn(text, utf8, expression)) return Fail(r_code);
    ZtExecContext& context = *g_currentExecContext;
    // Evaluation may change the status of the borrowed context. It is saved here and restored
    // below, so that a failing expression reaches the library as a code and does not end the
    // handler that called it.
    uint32_t status = context.GetStatus();
    ZtValueRef value = nullptr;
    bool evaluated = context.EvalStringAsExpression(expression, value);
    ZtValueRelease(expression);
    // The error state has to be read before SetStatus puts the old status back; after that the
    // failure could no longer be seen.
    bool failed = !evaluated || context.HasError();
    context.SetStatus(status);
    ZtStringRef string = nullptr;
    if (failed || !context.ConvertToString(value, string)) {
        ZtValueRelease(value);
        return Fail(r_code);
    }
    ZtValueRelease(value);
    // The expression's answer goes out as it is, not normalised.
    char* out = nullptr;
    // This repeats the two-pointer pattern of TextOut, but the native branch calls
    // ZtStringConvertToNative, without the normalisation step. Replacing it with TextOut would
    // change the bytes the library gets.
    ZtNativeChar* native = nullptr;
    uint32_t count = 0;
    bool made =
        utf8 ? ZtStringConvertToUTF8(string, out, count) : ZtStringConvertToNative(string, native, count);
    if (!utf8) out = reinterpret_cast<char*>(native);
    ZtValueRelease(string);
    if (!made) return Fail(r_code);
    char* copy = MallocCopy(out, count);
    ZtMemoryDeallocate(out);
    return copy != nullptr ? Succeed(r_code, copy) : Fail(r_code);
}

// A name for which no global is found is a failure, not an empty text. On success the library owns
// the returned block.
intptr_t GetGlobal(const char* name, bool utf8, int32_t* r_code)
{
    ZtNameRef key = nullptr;
    if (!NameIn(name, utf8, key)) return Fail(r_code);
    ZtVariable* global = ZtVariable::FindGlobal(key);
    ZtValueRelease(key);
    if (global == nullptr) return Fail(r_code);
    // The context serves only to convert the value to text. As it is a fresh one, globals can be
    // read even when no handler is running, which GetVariable cannot do.
    ZtExecContext context;
    ZtStringRef text = nullptr;
    if (!context.ConvertToString(global->GetValueRef(), text)) return Fail(r_code);
    intptr_t answer = Answer(r_code, text, utf8);
    ZtValueRelease(text);
    return answer;
}

// Works without a running handler, because the global is reached through its name alone. A null
// value is stored as empty text.
intptr_t SetGlobal(const char* name, const char* value, bool utf8, int32_t* r_code)
{
    ZtNameRef key = nullptr;
    ZtStringRef text = nullptr;
    if (!NameIn(name, utf8, key)) return Fail(r_code);
    ZtVariable* global = nullptr;
    // The global is obtained before the value is converted, so a value that cannot be converted
    // fails with the global already obtained but its content not set.
    bool made = ZtVariable::EnsureGlobal(key, global) && TextIn(value, utf8, text);
    ZtValueRelease(key);
    if (!made) return Fail(r_code);
    global->SetValue(text);
    ZtValueRelease(text);
    return Succeed(r_code);
}

// The variable the running handler's context resolves the name to.
ZtVariable* FindVariable(const char* name, bool utf8)
{
    ZtNameRef key = nullptr;
    // A null context ends the search here. Callers rely on this: once they hold a non-null
    // variable they use g_currentExecContext without testing it again.
    if (g_currentExecContext == nullptr || !NameIn(name, utf8, key)) return nullptr;
    ZtVariableRef* reference = g_currentExecContext->FindVariable(key);
    ZtValueRelease(key);
    if (reference == nullptr) return nullptr;
    ZtVariable* variable = reference->ResolveVariable(*g_currentExecContext);
    // Only the reference object is owned here and deleted. The variable it resolved to stays with
    // its holder, so callers read or change it but never delete it.
    delete reference;
    return variable;
}

intptr_t GetVariable(const char* name, bool utf8, int32_t* r_code)
{
    ZtVariable* variable = FindVariable(name, utf8);
    ZtStringRef text = nullptr;
    // The test order matters: the context is dereferenced only after a non-null variable has shown
    // that a context exists.
    if (variable == nullptr || !g_currentExecContext->ConvertToString(variable->GetValueRef(), text))
        return Fail(r_code);
    intptr_t answer = Answer(r_code, text, utf8);
    ZtValueRelease(text);
    return answer;
}

// Unlike SetGlobal, this needs a running handler, since the name is resolved in its context.
intptr_t SetVariable(const char* name, const char* value, bool utf8, int32_t* r_code)
{
    ZtVariable* variable = FindVariable(name, utf8);
    ZtStringRef text = nullptr;
    if (variable == nullptr || !TextIn(value, utf8, text)) return Fail(r_code);
    variable->SetValue(text);
    ZtValueRelease(text);
    return Succeed(r_code);
}

// The element of the array variable under the key (empty key: the whole variable).
bool VariableElement(ZtVariable* variable, const char* key, bool key_utf8, ZtValueRef& r_value)
{
    if (key == nullptr || key[0] == '\0') {
        // The value is borrowed from the variable in both branches. Callers must not release it
        // and should finish with it before the variable changes.
        r_value = variable->GetValueRef();
        return true;
    }
    ZtNameRef name = nullptr;
    if (!NameIn(key, key_utf8, name)) return false;
    // The key is a path of one step, so only the top level of the array is reached. Whether "Key"
    // and "key" match depends on the running handler's case setting.
    r_value = variable->FetchOnPath(&name, 1, g_currentExecContext->GetCaseSensitive());
    ZtValueRelease(name);
    return true;
}

// The text goes into the caller's record, not into the return value. The bytes are kept as a
// temporary, so during a handler call the library must neither free them nor use them after its
// handler returns.
intptr_t GetVariableBytes(const char* name, const char* key, ZtXtableBytes* r_bytes, bool names_utf8,
                          bool value_utf8, int32_t* r_code)
{
    ZtVariable* variable = FindVariable(name, names_utf8);
    ZtValueRef value = nullptr;
    ZtStringRef text = nullptr;
    if (variable == nullptr || r_bytes == nullptr || !VariableElement(variable, key, names_utf8, value) ||
        !g_currentExecContext->ConvertToString(value, text))
        return Fail(r_code);
    char* out = TextOut(text, value_utf8);
    ZtValueRelease(text);
    // Nothing is freed on this path: out is either null or was already freed by KeepTemporary.
    if (out == nullptr || KeepTemporary(out) == nullptr) return Fail(r_code);
    r_bytes->bytes = out;
    r_bytes->length = int32_t(strlen(out));
    return Succeed(r_code);
}

intptr_t SetVariableBytes(const char* name, const char* key, const ZtXtableBytes* bytes, bool names_utf8,
                          bool value_utf8, int32_t* r_code)
{
    ZtVariable* variable = FindVariable(name, names_utf8);
    ZtStringRef text = nullptr;
    // Negative lengths are refused before the cast to unsigned, where -1 would turn into
    // 4294967295. The explicit length also means that the bytes need no terminator.
    if (variable == nullptr || bytes == nullptr || bytes->length < 0 ||
        !ZtStringCreateWithBytes(bytes->bytes, uint32_t(bytes->length),
                                 value_utf8 ? kZtStringEncodingUTF8 : kZtStringEncodingNative, false, text))
        return Fail(r_code);
    bool stored = true;
    // As in VariableElement, a null or empty key stands for the whole variable, so the text
    // replaces its value. Any other key sets one element and leaves the others alone.
    if (key == nullptr || key[0] == '\0') {
        variable->SetValue(text);
    } else {
        ZtNameRef element = nullptr;
        stored = NameIn(key, names_utf8, element) &&
                 variable->SetOnPath(*g_currentExecContext, text, &element, 1, kZtVariableSetInto);
        ZtValueRelease(element);
    }
    ZtValueRelease(text);
    return stored ? Succeed(r_code) : Fail(r_code);
}

// Reads an array variable into the record: with count 0 just the element count, else up to count
// keys and values in the array's order.
intptr_t ReadArray(const char* name, ZtXtableArray* record, bool keys_utf8, bool values_utf8, int32_t* r_code)
{
    ZtVariable* variable = FindVariable(name, keys_utf8);
    if (variable == nullptr || record == nullptr) return Fail(r_code);
    // A variable that holds no array is a success that leaves the record as it was, including its
    // count.
    if (!variable->IsArray()) return Succeed(r_code);
    ZtArrayRef array = static_cast<ZtArrayRef>(variable->GetValueRef());
    uint32_t elements = ZtArrayGetCount(array);
    // A library can call twice. With count 0 and an array of 3 elements the first call sets count
    // to 3; after making room for 3 keys and values, the second call fills them.
    if (record->count <= 0) {
        record->count = int32_t(elements);
        return Succeed(r_code);
    }
    // The smaller number wins: room for 10 with 3 elements fills 3, and room for 2 fills 2. This
    // bound keeps the loop from writing past the library's arrays.
    uint32_t wanted = uint32_t(record->count) < elements ? uint32_t(record->count) : elements;
    uint32_t cursor = 0;
    ZtNameRef key = nullptr;
    ZtValueRef value = nullptr;
    uint32_t filled = 0;
    while (filled < wanted && ZtArrayIterate(array, cursor, key, value)) {
        char* key_text = TextOut(ZtNameGetString(key), keys_utf8);
        // The key is converted and kept even when the record has no place for keys. Texts kept
        // before a later failure are freed with the other temporaries when the handler returns.
        if (KeepTemporary(key_text) == nullptr) return Fail(r_code);
        if (record->keys != nullptr) record->keys[filled] = key_text;
        if (record->values != nullptr) {
            ZtStringRef text = nullptr;
            if (!g_currentExecContext->ConvertToString(value, text)) return Fail(r_code);
            char* value_text = TextOut(text, values_utf8);
            ZtValueRelease(text);
            if (KeepTemporary(value_text) == nullptr) return Fail(r_code);
            record->values[filled] = ZtXtableBytes{value_text, int32_t(strlen(value_text))};
        }
        filled += 1;
    }
    // The loop also stops when iteration fails, and the cursor tells that apart from the normal
    // end. Count is written only after this check, so on failure it keeps the caller's number
    // although some slots may be filled.
    if (cursor == kZtArrayIterateFailed) return Fail(r_code);
    record->count = int32_t(filled);
    return Succeed(r_code);
}

// Makes the decimal name for an element without a key, so 3 becomes "3". The caller releases the
// name.
bool NumberName(uint32_t number, ZtNameRef& r_name)
{
    ZtStringRef text = nullptr;
    return ZtStringFormat(text, "%u", number) && ZtNameCreateAndRelease(text, r_name);
}

// Clears the variable and fills it from the record; elements without a key are numbered from 1.
intptr_t WriteArray(const char* name, const ZtXtableArray* record, bool keys_utf8, bool values_utf8,
                    int32_t* r_code)
{
    ZtVariable* variable = FindVariable(name, keys_utf8);
    if (variable == nullptr || record == nullptr || record->count < 0) return Fail(r_code);
    // The old content goes before anything is read from the record, so a failure at a later
    // element leaves the variable with just the elements stored so far. A count of 0 leaves it
    // cleared.
    variable->Clear();
    for (int32_t i = 0; i < record->count; ++i) {
        ZtNameRef key = nullptr;
        // The choice is made for each element. With keys {"a", null, "c"} the elements are "a",
        // "2" and "c": the number is the position in the record, not a count of the unnamed
        // elements.
        bool keyed = record->keys != nullptr && record->keys[i] != nullptr;
        if (keyed ? !NameIn(record->keys[i], keys_utf8, key) : !NumberName(uint32_t(i + 1), key))
            return Fail(r_code);
        ZtStringRef text = nullptr;
        const ZtXtableBytes* bytes = record->values != nullptr ? &record->values[i] : nullptr;
        // With no values array, or with a negative length, the element is still created and holds
        // empty text.
        bool made = bytes != nullptr && bytes->length >= 0
                        ? ZtStringCreateWithBytes(
                              bytes->bytes, uint32_t(bytes->length),
                              values_utf8 ? kZtStringEncodingUTF8 : kZtStringEncodingNative, false, text)
                        : ZtStringCopy(kZtEmptyString, text);
        bool stored = made && variable->SetOnPath(*g_currentExecContext, text, &key, 1, kZtVariableSetInto);
        ZtValueRelease(text);
        ZtValueRelease(key);
        if (!stored) return Fail(r_code);
    }
    return Succeed(r_code);
}

// Converts to the opposite encoding: UTF-8 input comes out native and native input comes out as
// UTF-8. The result is kept as a temporary, so within a handler call the library must not free it,
// unlike the texts that Answer gives.
intptr_t ConvertText(const char* text, bool from_utf8, int32_t* r_code)
{
    ZtStringRef string = nullptr;
    if (!TextIn(text, from_utf8, string)) return Fail(r_code);
    char* out = TextOut(string, !from_utf8);
    ZtValueRelease(string);
    if (out == nullptr || KeepTemporary(out) == nullptr) return Fail(r_code);
    return Succeed(r_code, out);
}

// The layer a field or image argument names: "true" the card, "false" the background, else either.
uint32_t LayerOf(const char* text)
{
    // The comparison is exact, so "True" or an empty text gives 0, the same as null.
    if (text != nullptr && strcmp(text, "true") == 0) return kZtChunkTypeCard;
    if (text != nullptr && strcmp(text, "false") == 0) return kZtChunkTypeBackground;
    return 0;
}

// The control of the type on the top stack's current card, by name or number, or by id.
ZtControl* ControlOnCard(const char* which, const char* layer, bool utf8, bool by_id, uint32_t type)
{
    // The card is checked before the text is made, so neither early return leaves a string behind.
    ZtCard* card = CurrentCard();
    ZtStringRef text = nullptr;
    if (card == nullptr || !TextIn(which, utf8, text)) return nullptr;
    ZtControl* control =
        card->GetChild(by_id ? kLookupById : kLookupByExpression, text, type, LayerOf(layer));
    ZtValueRelease(text);
    return control;
}

// The cast to ZtField relies on ControlOnCard having asked the card for the field type. GetText's
// string is not released here, while the copy goes to the library, which frees it.
intptr_t GetFieldText(const char* which, const char* layer, bool utf8, bool by_id, int32_t* r_code)
{
    ZtControl* control = ControlOnCard(which, layer, utf8, by_id, kZtChunkTypeField);
    if (control == nullptr) return Fail(r_code);
    return Answer(r_code, static_cast<ZtField*>(control)->GetText(), utf8);
}

intptr_t SetFieldText(const char* which, const char* layer, const char* value, bool utf8, bool by_id,
                      int32_t* r_code)
{
    ZtControl* control = ControlOnCard(which, layer, utf8, by_id, kZtChunkTypeField);
    ZtStringRef text = nullptr;
    if (control == nullptr || !TextIn(value, utf8, text)) return Fail(r_code);
    // The current card is passed along with the text, and it is the same card on which the field
    // was looked up.
    bool set = static_cast<ZtField*>(control)->SetText(CurrentCard(), text, false);
    ZtValueRelease(text);
    return set ? Succeed(r_code) : Fail(r_code);
}

// Redraws an image named or numbered; with `by_reference` a text starting with a digit is an id and
// any other an object reference that must name an image.
intptr_t RedrawImage(const char* which, const char* layer, bool utf8, bool by_reference, int32_t* r_code)
{
    ZtControl* control = nullptr;
    // With by_reference, "1003" goes on to the lookup by id, while a text that starts with a
    // letter is evaluated as an object reference. A null argument also takes the lookup branch.
    if (by_reference && which != nullptr && !(which[0] >= '0' && which[0] <= '9')) {
        ZtStringRef text = nullptr;
        ZtObject* object = nullptr;
        if (g_currentExecContext == nullptr || !TextIn(which, utf8, text)) return Fail(r_code);
        bool resolved = ZtInterfaceEvalObjectOfString(*g_currentExecContext, text, object);
        ZtValueRelease(text);
        // The type has to be checked before the cast below, because a reference may resolve to any
        // kind of object.
        if (!resolved || object == nullptr || object->GetType() != kZtChunkTypeImage) return Fail(r_code);
        control = static_cast<ZtControl*>(object);
    } else {
        control = ControlOnCard(which, layer, utf8, by_reference, kZtChunkTypeImage);
    }
    if (control == nullptr) return Fail(r_code);
    control->LayerRedrawAll();
    return Succeed(r_code);
}

// Converts a rectangle {x, y, width, height} between a stack window's card coordinates and the
// screen's, kept within the 16-bit ranges of the engine's rectangles.
intptr_t ConvertRectangle(intptr_t window, int32_t* rectangle, bool to_screen, int32_t* r_code)
{
    if (rectangle == nullptr || g_dispatcher == nullptr || g_screen == nullptr) return Fail(r_code);
    ZtStack* stack = g_dispatcher->FindStackByWindow(reinterpret_cast<ZtWindowRef>(window));
    if (stack == nullptr) return Fail(r_code);
    // Clamping comes before the narrowing casts, which would otherwise wrap. An x of -40000
    // becomes -32768, a width of 70000 becomes 65535 and a negative width becomes 0.
    auto clamp16 = [](int32_t value, int32_t low, int32_t high) {
        return value < low ? low : (value > high ? high : value);
    };
    ZtRectangle rect{int16_t(clamp16(rectangle[0], INT16_MIN, INT16_MAX)),
                     int16_t(clamp16(rectangle[1], INT16_MIN, INT16_MAX)),
                     uint16_t(clamp16(rectangle[2], 0, UINT16_MAX)),
                     uint16_t(clamp16(rectangle[3], 0, UINT16_MAX))};
    // The two directions mirror each other: stack to window and then logical to screen, or screen
    // to logical and then window to stack. Both steps must stay in this order.
    rect = to_screen ? g_screen->LogicalToScreenRect(stack->StackToWindowRect(rect))
                     : stack->WindowToStackRect(g_screen->ScreenToLogicalRect(rect));
    // The result overwrites the caller's four numbers. The earlier failure returns leave them
    // untouched.
    rectangle[0] = rect.x;
    rectangle[1] = rect.y;
    rectangle[2] = rect.width;
    rectangle[3] = rect.height;
    return Succeed(r_code);
}

// Stores the value in the top stack's keeping and queues "idle" to it after the idle rate.
intptr_t QueueIdle(intptr_t value, int32_t* r_code)
{
    ZtStack* top = g_openStacks != nullptr ? g_openStacks->GetTopStack() : nullptr;
    if (top == nullptr || g_screen == nullptr) return Fail(r_code);
    // The value is stored only once a stack and a screen are known to exist, so a failed request
    // keeps the previous one.
    s_idleValue = value;
    g_screen->DelayMessage(top, ZtNAME("idle"), double(g_idleRate));
    return Succeed(r_code);
}

// Callback arguments arrive as pointer-sized integers; this turns one back into the C string it
// stands for.
const char* Text(intptr_t argument)
{
    return reinterpret_cast<const char*>(argument);
}

// The callback table, entry by entry.
intptr_t Callback(uint32_t entry, intptr_t a, intptr_t b, intptr_t c, int32_t* r_code)
{
    // Entries 28 to 42 are the UTF-8 counterparts of 4 to 18, each 24 higher: 6 reads a global
    // with native text and 30 with UTF-8. Entries 43 to 50 come in pairs, with UTF-8 names in both
    // and values in UTF-8 for the odd number and native for the even one. The position is the
    // contract with the library, so entries must not be moved or renumbered.
    switch (entry) {
    case 0:
        return QueueIdle(a, r_code);
    case 1:
        return Succeed(r_code);
    case 2:
        // This is the delay that QueueIdle uses for its next message; messages already queued are
        // not touched here.
        g_idleRate = uint32_t(a);
        return Succeed(r_code);
    case 3:
    case 4:
        return RunScript(Text(a), false, r_code);
    case 5:
        return Evaluate(Text(a), false, r_code);
    case 6:
        return GetGlobal(Text(a), false, r_code);
    case 7:
        return SetGlobal(Text(a), Text(b), false, r_code);
    case 8:
    case 9:
        return GetFieldText(Text(a), Text(b), false, false, r_code);
    case 10:
        return GetFieldText(Text(a), Text(b), false, true, r_code);
    case 11:
    case 12:
        return SetFieldText(Text(a), Text(b), Text(c), false, false, r_code);
    case 13:
        return SetFieldText(Text(a), Text(b), Text(c), false, true, r_code);
    case 14:
    case 15:
        return RedrawImage(Text(a), Text(b), false, false, r_code);
    case 16:
        return RedrawImage(Text(a), Text(b), false, true, r_code);
    case 17:
        return GetVariable(Text(a), false, r_code);
    case 18:
        return SetVariable(Text(a), Text(b), false, r_code);
    case 19:
        return GetVariableBytes(Text(a), Text(b), reinterpret_cast<ZtXtableBytes*>(c), false, false, r_code);
    case 20:
        return SetVariableBytes(Text(a), Text(b), reinterpret_cast<const ZtXtableBytes*>(c), false, false,
                                r_code);
    case 21:
        return ReadArray(Text(a), reinterpret_cast<ZtXtableArray*>(c), false, false, r_code);
    case 22:
        return WriteArray(Text(a), reinterpret_cast<const ZtXtableArray*>(c), false, false, r_code);
    case 23: {
        ZtRunloopAction* action = nullptr;
        // The place for the answer is tested before the action is added, because without the
        // handle the library could not remove the action through entry 24.
        if (g_screen == nullptr || c == 0 ||
            !g_screen->AddRunloopAction(reinterpret_cast<ZtRunloopCallback>(a), reinterpret_cast<void*>(b),
                                        action))
            return Fail(r_code);
        *reinterpret_cast<ZtRunloopAction**>(c) = action;
        return Succeed(r_code);
    }
    case 24:
        // A null action or a missing screen is passed over and still reported as success.
        if (g_screen != nullptr && a != 0)
            g_screen->RemoveRunloopAction(reinterpret_cast<ZtRunloopAction*>(a));
        return Succeed(r_code);
    case 25:
        if (g_screen != nullptr) g_screen->Wait(60.0, true, true);
        return Succeed(r_code);
    case 26:
    case 27:
        return ConvertRectangle(a, reinterpret_cast<int32_t*>(b), entry == 26, r_code);
    case 28:
        return RunScript(Text(a), true, r_code);
    case 29:
        return Evaluate(Text(a), true, r_code);
    case 30:
        return GetGlobal(Text(a), true, r_code);
    case 31:
        return SetGlobal(Text(a), Text(b), true, r_code);
    case 32:
    case 33:
        return GetFieldText(Text(a), Text(b), true, false, r_code);
    case 34:
        return GetFieldText(Text(a), Text(b), true, true, r_code);
    case 35:
    case 36:
        return SetFieldText(Text(a), Text(b), Text(c), true, false, r_code);
    case 37:
        return SetFieldText(Text(a), Text(b), Text(c), true, true, r_code);
    case 38:
    case 39:
        return RedrawImage(Text(a), Text(b), true, false, r_code);
    case 40:
        return RedrawImage(Text(a), Text(b), true, true, r_code);
    case 41:
        return GetVariable(Text(a), true, r_code);
    case 42:
        return SetVariable(Text(a), Text(b), true, r_code);
    case 43:
    case 44:
        return GetVariableBytes(Text(a), Text(b), reinterpret_cast<ZtXtableBytes*>(c), true, entry == 43,
                                r_code);
    case 45:
    case 46:
        return SetVariableBytes(Text(a), Text(b), reinterpret_cast<const ZtXtableBytes*>(c), true,
                                entry == 45, r_code);
    case 47:
    case 48:
        return ReadArray(Text(a), reinterpret_cast<ZtXtableArray*>(c), true, entry == 47, r_code);
    case 49:
    case 50:
        return WriteArray(Text(a), reinterpret_cast<const ZtXtableArray*>(c), true, entry == 49, r_code);
    case 51: {
        void* library = ZtUtilLoadLibrary(Text(a));
        if (library == nullptr || b == 0) return Fail(r_code);
        *reinterpret_cast<void**>(b) = library;
        return Succeed(r_code);
    }
    case 52:
        ZtUtilUnloadLibrary(reinterpret_cast<void*>(a));
        return Succeed(r_code);
    case 53: {
        void* address = ZtUtilResolveSymbol(reinterpret_cast<void*>(a), Text(b));
        if (address == nullptr || c == 0) return Fail(r_code);
        *reinterpret_cast<void**>(c) = address;
        return Succeed(r_code);
    }
    case 54: {
        void* display = nullptr;
        if (g_screen == nullptr || c == 0 || !g_screen->GetNativeDisplayHandle(display)) return Fail(r_code);
        *reinterpret_cast<void**>(c) = display;
        return Succeed(r_code);
    }
    case 55:
        return ConvertText(Text(a), false, r_code);
    case 56:
        return ConvertText(Text(a), true, r_code);
    default:
        return Fail(r_code);
    }
}

// The library calls through a bare function pointer and does not say which entry it means. Each
// instantiation therefore has its own number built in and passes it to Callback.
template <uint32_t kEntry> intptr_t Entry(intptr_t a, intptr_t b, intptr_t c, int32_t* r_code)
{
    return Callback(kEntry, a, b, c, r_code);
}

template <uint32_t... kEntries> struct CallbackTable
{
    static ZtXtableCallback* Get()
    {
        // The pack expands in order, so the element at index n is Entry<n>. The array is static
        // and therefore outlives the call that hands it to a library; all libraries receive the
        // same one.
        static ZtXtableCallback table[] = {Entry<kEntries>...};
        return table;
    }
};

template <uint32_t... kIndexes> ZtXtableCallback* MakeTable(std::integer_sequence<uint32_t, kIndexes...>)
{
    return CallbackTable<kIndexes...>::Get();
}

ZtXtableCallback* Callbacks()
{
    // The sequence runs from 0 to the count minus 1, so the table's length follows the constant. A
    // number without a case in Callback still gets a valid function, which answers failure.
    return MakeTable(std::make_integer_sequence<uint32_t, kZtXtableCallbackCount>{});
}

bool CanAccessDisk(const char*)
{
    return ZtSecureModeCanAccessDisk();
}

// General network permission settles the question without looking at the host. Otherwise the mode
// decides on this particular text, and a text that cannot be converted is refused.
bool CanAccessNetworkFrom(const char* host, bool utf8)
{
    if (ZtSecureModeCanAccessNetwork()) return true;
    ZtStringRef url = nullptr;
    if (!TextIn(host, utf8, url)) return false;
    bool allowed = ZtModeIsUrlAllowed(url);
    ZtValueRelease(url);
    return allowed;
}

bool CanAccessNetwork(const char* host)
{
    return CanAccessNetworkFrom(host, false);
}

bool CanAccessNetworkUtf8(const char* host)
{
    return CanAccessNetworkFrom(host, true);
}

bool Always(const char*)
{
    return true;
}

// The library finds these by position. The second three repeat the order of the first three, and
// only the network check has two forms, because it alone reads its text argument.
ZtXtableSecurityCallback s_security[kZtXtableSecurityCallbackCount] = {
    CanAccessDisk, CanAccessNetwork, Always, CanAccessDisk, CanAccessNetworkUtf8, Always};

// Matches the malloc in MallocCopy. Text given to the library must come from that allocator for
// this function to be able to release it.
void EngineFree(void* block)
{
    free(block);
}

class ZtExternalXtable final : public ZtExternal
{
public:
    ~ZtExternalXtable() override = default;

    // Points to the name that the library supplied during Prepare, and is null before then.
    const char* GetName() const override { return m_name; }

    uint32_t GetHandlerType(uint32_t index) const override
    {
        // Both cases of C mean a command, type 1. Any other letter, or a missing type, counts as a
        // function, type 2.
        char letter = TypeLetter(index);
        return letter == 'C' || letter == 'c' ? 1 : 2;
    }

    bool ListHandlers(HandlerCallback callback, void* context) const override
    {
        for (uint32_t i = 0; IsEntry(i); ++i) {
            char letter = TypeLetter(i);
            // The upper-case (native) form gives way to a lower-case (UTF-8) one of the same name.
            if (letter >= 'A' && letter <= 'Z' && HasUtf8Twin(i)) continue;
            // The raw table index is reported, not a running number of the listed handlers,
            // because Handle uses it to index the same table. If a skipped entry sits at 0, the
            // first one listed has index 1.
            if (!callback(context, GetHandlerType(i), m_table[i].name, i)) return false;
        }
        return true;
    }

    uint32_t Handle(ZtObject* object, ZtHandlerType type, uint32_t index, ZtParameter* parameters) override;

    // Fetches the library's entry points and exchanges tables with it. Only "getXtable" is
    // required; the other three symbols may be absent. It must run before handlers are listed or
    // called, since m_table is null until then.
    bool Prepare() override
    {
        auto set_version = reinterpret_cast<ZtXtableSetInterfaceVersion>(
            ZtUtilResolveSymbol(module, "setExternalInterfaceVersion"));
        // The version is announced before the table is requested, so the library already knows it
        // when it builds its answer.
        if (set_version != nullptr) set_version(4);
        auto get_table = reinterpret_cast<ZtXtableGetTable>(ZtUtilResolveSymbol(module, "getXtable"));
        if (get_table == nullptr) return false;
        // Data flows both ways: the library receives the callbacks and the engine's free function,
        // and fills in its name, its handler table and its own free function.
        get_table(Callbacks(), EngineFree, &m_name, &m_table, &m_free);
        auto configure =
            reinterpret_cast<ZtXtableConfigureSecurity>(ZtUtilResolveSymbol(module, "configureSecurity"));
        if (configure != nullptr) configure(s_security);
        m_shutdown = reinterpret_cast<ZtXtableShutdown>(ZtUtilResolveSymbol(module, "shutdownXtable"));
        return true;
    }

    // Prepare has already done all the setup, so there is nothing left that could fail.
    bool Initialize() override { return true; }

    void Finalize() override
    {
        // The symbol was looked up in Prepare and is null when the library does not export it.
        if (m_shutdown != nullptr) m_shutdown();
    }

private:
    // The table carries no length; an entry with a null or empty name ends it. Loops must stop at
    // the first index for which this is false and not read beyond it.
    bool IsEntry(uint32_t index) const
    {
        return m_table != nullptr && m_table[index].name != nullptr && m_table[index].name[0] != '\0';
    }
    char TypeLetter(uint32_t index) const
    {
        const char* type = m_table != nullptr ? m_table[index].type : nullptr;
        return type != nullptr ? type[0] : '\0';
    }
    // Names are compared exactly, so "Foo" and "foo" are not twins. For "Foo" listed with both 'C'
    // and 'c', the 'C' entry is hidden and the 'c' entry is offered.
    bool HasUtf8Twin(uint32_t index) const
    {
        for (uint32_t i = 0; IsEntry(i); ++i) {
            char letter = TypeLetter(i);
            if (i != index && letter >= 'a' && letter <= 'z' &&
                strcmp(m_table[i].name, m_table[index].name) == 0)
                return true;
        }
        return false;
    }
    // Text that a handler returns was allocated by the library, so it goes back through the
    // library's own function and not through the engine's free.
    void FreeLibraryText(char* text)
    {
        if (text != nullptr && m_free != nullptr) m_free(text);
    }

    const char* m_name = nullptr;
    ZtXtableEntry* m_table = nullptr;
    void (*m_free)(void*) = nullptr;
    ZtXtableShutdown m_shutdown = nullptr;
};

uint32_t ZtExternalXtable::Handle(ZtObject* object, ZtHandlerType type, uint32_t index,
                                  ZtParameter* parameters)
{
    char letter = TypeLetter(index);
    // Folding the case splits the letter into two facts: 'c' gives kind 'C' with UTF-8 text, and
    // 'C' gives the same kind with native text.
    char upper = letter >= 'a' && letter <= 'z' ? char(letter - 'a' + 'A') : letter;
    // The kind of call must match the kind of entry. A function call on a command entry is not
    // handled, so no argument is evaluated for it.
    if (!(upper == 'F' && type == kZtHandlerTypeFunction) && !(upper == 'C' && type == kZtHandlerTypeMessage))
        return kZtExecStatusNotHandled;
    bool utf8 = letter != upper;

    ZtExecContext context(object, nullptr, nullptr);
    // The argument blocks belong to this call and must be freed on each way out, which is what the
    // lambda is for.
    std::vector<char*> arguments;
    auto free_arguments = [&arguments] {
        for (char* argument : arguments)
            free(argument);
    };
    try {
        for (ZtParameter* parameter = parameters; parameter != nullptr; parameter = parameter->GetNext()) {
            ZtValueRef value = nullptr;
            ZtStringRef text = nullptr;
            // Evaluating a parameter can run script, so this happens before the handler's list of
            // temporaries is installed. The first parameter that fails ends the call, and the
            // handler is not run.
            bool made = parameter->EvalAsValueRef(context, value) && context.ConvertToString(value, text);
            ZtValueRelease(value);
            char* argument = made ? TextOut(text, utf8) : nullptr;
            ZtValueRelease(text);
            if (argument == nullptr) {
                free_arguments();
                return kZtExecStatusError;
            }
            arguments.push_back(argument);
        }
    } catch (...) {
        free_arguments();
        return kZtExecStatusError;
    }

    // Handlers can nest, since a callback may run a script that calls another external. Saving the
    // outer list and restoring it afterwards gives each call its own temporaries, so the inner
    // call does not free what the outer one still uses.
    std::vector<char*>* saved = g_xtableTemporaries;
    std::vector<char*> temporaries;
    g_xtableTemporaries = &temporaries;
    char* returned = nullptr;
    int32_t pass = 0;
    int32_t error = 0;
    // The handler reports through three outputs: a text, a pass flag and an error flag. They start
    // as null and zero, so a handler that sets none of them ends normally with an empty result.
    m_table[index].handler(arguments.data(), int32_t(arguments.size()), &returned, &pass, &error);
    for (char* temporary : temporaries)
        free(temporary);
    g_xtableTemporaries = saved;
    free_arguments();

    // An error takes precedence over the pass flag. The returned text becomes the hint of the
    // execution error and not the result, and it is released after it has been recorded.
    if (error != 0) {
        ZtExecErrors.AddWithCString(kErrorExternalHandler, context.GetLine(), context.GetColumn(),
                                    returned != nullptr ? returned : "");
        FreeLibraryText(returned);
        return kZtExecStatusError;
    }
    if (returned != nullptr) {
        ZtStringRef result = nullptr;
        // The result is decoded in the same encoding as the arguments, as chosen by the case of
        // the entry's letter.
        if (TextIn(returned, utf8, result)) context.SetTheResultToValue(result);
        ZtValueRelease(result);
        FreeLibraryText(returned);
    } else {
        context.SetTheResultToEmpty();
    }
    // The pass flag changes only the status; the result has been set by then in either case.
    return pass != 0 ? kZtExecStatusPassed : kZtExecStatusNormal;
}

} // namespace

// Answers null when memory runs out, and otherwise an object that the caller owns. Prepare still
// has to be called before it has a name or handlers.
ZtExternal* ZtExternalCreateXtable()
{
    return new (std::nothrow) ZtExternalXtable;
}
