// The Engine module's settings (the global properties kept in the execution context and in engine
// globals), its queries of the environment and of the variables in scope, and the evaluation of
// expression text.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/core/mode_hooks.h"
#include "engine/core/uuid.h"
#include "engine/exec/engine.h"
#include "engine/exec/extensions.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/script/handler.h"
#include "engine/script/handler_list.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/variable.h"
#include "engine/system/system.h"

namespace {

// The ten categories of "Engine.SecurityCategories".
constexpr uint32_t kAllCategories = 0x3FF;
constexpr uint32_t kStackReserve = 65536;

void GiveString(ZtExecContext& context, const char* text, ZtStringRef& r_value)
{
    if (!ZtStringCreateWithCString(text, r_value)) {
        r_value = nullptr;
        context.SetStatus(kZtExecStatusError);
    }
}

void GiveRetained(ZtStringRef string, ZtStringRef& r_value)
{
    r_value = ZtRetain(string != nullptr ? string : kZtEmptyString);
}

void SetComparisonBit(ZtExecContext& context, uint32_t bit, bool sensitive)
{
    uint32_t options = uint32_t(context.GetStringComparisonType());
    options = sensitive ? (options & ~bit) : (options | bit);
    context.SetStringComparisonType(ZtStringOptions(options));
}

} // namespace

// ---- Number formats.

void ZtEngineParseNumberFormat(ZtExecContext&, ZtStringRef text, void* r_value)
{
    ZtEngineNumberFormat& format = *static_cast<ZtEngineNumberFormat*>(r_value);
    uint32_t length = text != nullptr ? ZtStringGetLength(text) : 0;
    std::vector<ZtChar> chars(length);
    if (length != 0) ZtStringGetChars(text, ZtRange{0, length}, chars.data());
    uint32_t point = length;
    for (uint32_t i = 0; i < length; ++i) {
        if (chars[i] == '.') {
            point = i;
            break;
        }
    }
    uint32_t width = length;
    uint32_t minimum = 0;
    uint32_t maximum = 0;
    if (point < length) {
        // A trailing point gives no decimals and takes no place.
        if (point + 1 == length) width = length - 1;
        uint32_t i = point + 1;
        while (i < length && chars[i] != '#')
            ++i;
        minimum = i - point - 1;
        while (i < length && chars[i] == '#')
            ++i;
        maximum = i - point - 1;
    }
    format.width = uint16_t(std::min<uint32_t>(width, 0xFFFF));
    format.maximum = uint16_t(std::min<uint32_t>(maximum, 0xFFFF));
    format.minimum = uint16_t(std::min<uint32_t>(minimum, 0xFFFF));
}

void ZtEngineFormatNumberFormat(ZtExecContext& context, const void* value, ZtStringRef& r_text)
{
    const ZtEngineNumberFormat& format = *static_cast<const ZtEngineNumberFormat*>(value);
    uint32_t minimum = std::min(format.minimum, format.maximum);
    uint32_t taken = format.maximum + (format.maximum != 0 ? 1u : 0u);
    std::string text(format.width > taken ? format.width - taken : 0, '0');
    if (format.maximum != 0) {
        text += '.';
        text.append(minimum, '0');
        text.append(format.maximum - minimum, '#');
    }
    if (!ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(text.data()),
                                       uint32_t(text.size()), r_text)) {
        r_text = nullptr;
        context.SetStatus(kZtExecStatusError);
    }
}

void ZtEngineFreeNumberFormat(ZtExecContext&, void*) {}

// ---- Context settings.

void ZtEngineGetCaseSensitive(ZtExecContext& context, bool& r_value)
{
    r_value = (uint32_t(context.GetStringComparisonType()) & kZtStringOptionCompareCaseless) == 0;
}

void ZtEngineSetCaseSensitive(ZtExecContext& context, bool value)
{
    SetComparisonBit(context, kZtStringOptionCompareCaseless, value);
}

void ZtEngineGetFormSensitive(ZtExecContext& context, bool& r_value)
{
    r_value = (uint32_t(context.GetStringComparisonType()) & kZtStringOptionCompareNormalized) == 0;
}

void ZtEngineSetFormSensitive(ZtExecContext& context, bool value)
{
    SetComparisonBit(context, kZtStringOptionCompareNormalized, value);
}

void ZtEngineGetCenturyCutOff(ZtExecContext& context, int16_t& r_value)
{
    r_value = int16_t(context.GetCenturyCutoff());
}

void ZtEngineSetCenturyCutOff(ZtExecContext& context, int16_t value)
{
    context.SetCenturyCutoff(uint16_t(value));
}

void ZtEngineGetConvertOctals(ZtExecContext& context, bool& r_value)
{
    r_value = context.GetConvertOctals();
}

void ZtEngineSetConvertOctals(ZtExecContext& context, bool value)
{
    context.SetConvertOctals(value);
}

void ZtEngineGetWholeMatches(ZtExecContext& context, bool& r_value)
{
    r_value = context.GetWholeMatches();
}

void ZtEngineSetWholeMatches(ZtExecContext& context, bool value)
{
    context.SetWholeMatches(value);
}

void ZtEngineGetUseSystemDate(ZtExecContext& context, bool& r_value)
{
    r_value = context.GetUseSystemDate();
}

void ZtEngineSetUseSystemDate(ZtExecContext& context, bool value)
{
    context.SetUseSystemDate(value);
}

void ZtEngineGetUseUnicode(ZtExecContext& context, bool& r_value)
{
    r_value = context.GetUseUnicode();
}

void ZtEngineSetUseUnicode(ZtExecContext& context, bool value)
{
    context.SetUseUnicode(value);
}

void ZtEngineGetItemDelimiter(ZtExecContext& context, ZtStringRef& r_value)
{
    GiveRetained(context.GetItemDelimiter(), r_value);
}

void ZtEngineSetItemDelimiter(ZtExecContext& context, ZtStringRef value)
{
    context.SetItemDelimiter(value);
}

void ZtEngineGetColumnDelimiter(ZtExecContext& context, ZtStringRef& r_value)
{
    GiveRetained(context.GetColumnDelimiter(), r_value);
}

void ZtEngineSetColumnDelimiter(ZtExecContext& context, ZtStringRef value)
{
    context.SetColumnDelimiter(value);
}

void ZtEngineGetRowDelimiter(ZtExecContext& context, ZtStringRef& r_value)
{
    GiveRetained(context.GetRowDelimiter(), r_value);
}

void ZtEngineSetRowDelimiter(ZtExecContext& context, ZtStringRef value)
{
    context.SetRowDelimiter(value);
}

void ZtEngineGetLineDelimiter(ZtExecContext& context, ZtStringRef& r_value)
{
    GiveRetained(context.GetLineDelimiter(), r_value);
}

void ZtEngineSetLineDelimiter(ZtExecContext& context, ZtStringRef value)
{
    context.SetLineDelimiter(value);
}

void ZtEngineGetNumberFormat(ZtExecContext& context, ZtEngineNumberFormat& r_value)
{
    r_value.width = context.GetNumberFormatWidth();
    r_value.maximum = context.GetNumberFormatMaximum();
    r_value.minimum = context.GetNumberFormatMinimum();
}

void ZtEngineSetNumberFormat(ZtExecContext& context, const ZtEngineNumberFormat& value)
{
    context.SetNumberFormat(value.width, value.maximum, value.minimum);
}

void ZtEngineGetScriptExecutionErrors(ZtExecContext&, ZtStringRef& r_value)
{
    r_value = ZtRetain(kZtEmptyString);
}

void ZtEngineGetScriptParsingErrors(ZtExecContext&, ZtStringRef& r_value)
{
    r_value = ZtRetain(kZtEmptyString);
}

// ---- Engine globals.

void ZtEngineGetAllowInterrupts(ZtExecContext&, bool& r_value)
{
    r_value = g_allowInterrupts;
}

void ZtEngineSetAllowInterrupts(ZtExecContext&, bool value)
{
    g_allowInterrupts = value;
}

void ZtEngineGetExplicitVariables(ZtExecContext&, bool& r_value)
{
    r_value = ZtExplicitVariables;
}

void ZtEngineSetExplicitVariables(ZtExecContext&, bool value)
{
    ZtExplicitVariables = value;
}

void ZtEngineGetPreserveVariables(ZtExecContext&, bool& r_value)
{
    r_value = g_preserveVariables;
}

void ZtEngineSetPreserveVariables(ZtExecContext&, bool value)
{
    g_preserveVariables = value;
}

void ZtEngineGetStackLimit(ZtExecContext&, uint32_t& r_value)
{
    r_value = g_requestedStackSize;
}

void ZtEngineSetStackLimit(ZtExecContext&, uint32_t value)
{
    g_requestedStackSize = value;
}

void ZtEngineGetEffectiveStackLimit(ZtExecContext&, uint32_t& r_value)
{
    r_value = g_stackSize;
}

void ZtEngineGetRecursionLimit(ZtExecContext&, uint32_t& r_value)
{
    r_value = g_recursionLimit;
}

void ZtEngineSetRecursionLimit(ZtExecContext&, uint32_t value)
{
    char here;
    uint64_t depth = 0;
    uintptr_t base = reinterpret_cast<uintptr_t>(g_stackBase);
    uintptr_t position = reinterpret_cast<uintptr_t>(&here);
    if (g_stackBase != nullptr && base > position) depth = base - position;
    uint64_t limit = std::max<uint64_t>({value, 3 * depth, kStackReserve});
    uint64_t ceiling = g_stackSize > kStackReserve ? g_stackSize - kStackReserve : 0;
    g_recursionLimit = uint32_t(std::min(limit, ceiling));
}

void ZtEngineGetSecureMode(ZtExecContext&, bool& r_value)
{
    r_value = (g_secureModeFlags & kAllCategories) == kAllCategories;
}

void ZtEngineSetSecureMode(ZtExecContext&, bool)
{
    // Whatever the value, secure mode can only be entered.
    g_secureMode = true;
    g_secureModeFlags |= kAllCategories;
}

void ZtEngineGetSecurityCategories(ZtExecContext&, uint32_t& r_value)
{
    r_value = kAllCategories;
}

void ZtEngineGetSecurityPermissions(ZtExecContext&, uint32_t& r_value)
{
    r_value = ~g_secureModeFlags & kAllCategories;
}

void ZtEngineSetSecurityPermissions(ZtExecContext&, uint32_t value)
{
    g_secureModeFlags |= ~value & kAllCategories;
}

void ZtEngineGetAddress(ZtExecContext& context, ZtStringRef& r_value)
{
    if (!ZtSystemGetAddress(r_value)) {
        r_value = nullptr;
        context.SetStatus(kZtExecStatusError);
    }
}

void ZtEngineGetStacksInUse(ZtExecContext& context, ZtStringRef& r_value)
{
    r_value = nullptr;
    ZtListRef list = nullptr;
    if (!ZtListCreateMutable('\n', list)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    bool ok = true;
    if (g_dispatcher != nullptr) {
        const std::vector<ZtStack*>& stacks = g_dispatcher->GetLibraryStacks();
        for (size_t i = stacks.size(); ok && i > 0; --i) {
            ZtStringRef name = nullptr;
            ok = stacks[i - 1]->FormatName(kZtPropertyShortName, name) && ZtListAppend(list, name);
            ZtValueRelease(name);
        }
    }
    if (ok && ZtListCopyAsStringAndRelease(list, r_value)) return;
    ZtValueRelease(list);
    r_value = nullptr;
    context.SetStatus(kZtExecStatusError);
}

void ZtEngineGetLoadedExtensions(ZtExecContext& context, ZtProperListRef& r_value)
{
    if (ZtExtensionListLoaded(r_value)) return;
    r_value = nullptr;
    context.SetStatus(kZtExecStatusError);
}

// ---- Environment queries.

void ZtEngineEvalVersion(ZtExecContext& context, ZtStringRef& r_value)
{
    GiveString(context, "8.0.1", r_value);
}

void ZtEngineEvalBuildNumber(ZtExecContext&, int32_t& r_value)
{
    r_value = 13020;
}

void ZtEngineEvalPlatform(ZtExecContext& context, ZtStringRef& r_value)
{
    GiveString(context, "Win32", r_value);
}

void ZtEngineEvalEnvironment(ZtExecContext&, ZtStringRef& r_value)
{
    ZtNameRef name = ZtModeGetEnvironmentName();
    r_value = ZtRetain(name != nullptr ? ZtNameGetString(name) : kZtEmptyString);
}

void ZtEngineEvalMachine(ZtExecContext& context, ZtStringRef& r_value)
{
    ZtEngineEvalProcessor(context, r_value);
}

void ZtEngineEvalProcessor(ZtExecContext& context, ZtStringRef& r_value)
{
    if (!ZtSystemGetProcessor(r_value)) {
        r_value = nullptr;
        context.SetStatus(kZtExecStatusError);
    }
}

void ZtEngineEvalSystemVersion(ZtExecContext&, ZtStringRef& r_value)
{
    r_value = nullptr;
    ZtSystemGetOperatingSystemVersion(r_value);
    if (r_value == nullptr) r_value = ZtRetain(kZtEmptyString);
}

void ZtEngineEvalSysError(ZtExecContext&, uint32_t& r_value)
{
    r_value = ZtSystemGetSystemError();
}

void ZtEngineEvalInterrupt(ZtExecContext&, bool& r_value)
{
    r_value = g_interruptPending;
}

namespace {

void GiveUuid(ZtExecContext& context, const ZtUuid& uuid, ZtStringRef& r_value)
{
    char text[37];
    ZtUuidFormat(uuid, text);
    GiveString(context, text, r_value);
}

// The namespace as a UUID and the name's native bytes; error 787 for a namespace that is not one.
bool NameBasedInputs(ZtExecContext& context, ZtStringRef name_space, ZtStringRef name, ZtUuid& r_space,
                     char*& r_name)
{
    char* space_text = nullptr;
    r_name = nullptr;
    if (!ZtStringConvertToCString(name_space, space_text)) {
        context.SetStatus(kZtExecStatusError);
        return false;
    }
    bool parsed = ZtUuidParse(space_text, r_space);
    ZtMemoryDeallocate(space_text);
    if (!parsed) {
        context.Throw(787);
        return false;
    }
    if (!ZtStringConvertToCString(name, r_name)) {
        context.SetStatus(kZtExecStatusError);
        return false;
    }
    return true;
}

} // namespace

void ZtEngineEvalRandomUuid(ZtExecContext& context, ZtStringRef& r_value)
{
    r_value = nullptr;
    ZtUuid uuid;
    if (!ZtUuidGenerateRandom(uuid)) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        context.Throw(789);
        return;
    }
    GiveUuid(context, uuid, r_value);
}

void ZtEngineEvalMd5Uuid(ZtExecContext& context, ZtStringRef name_space, ZtStringRef name,
                         ZtStringRef& r_value)
{
    r_value = nullptr;
    ZtUuid space, uuid;
    char* text = nullptr;
    if (!NameBasedInputs(context, name_space, name, space, text)) return;
    ZtUuidGenerateMd5(space, text, std::strlen(text), uuid);
    ZtMemoryDeallocate(text);
    GiveUuid(context, uuid, r_value);
}

void ZtEngineEvalSha1Uuid(ZtExecContext& context, ZtStringRef name_space, ZtStringRef name,
                          ZtStringRef& r_value)
{
    r_value = nullptr;
    ZtUuid space, uuid;
    char* text = nullptr;
    if (!NameBasedInputs(context, name_space, name, space, text)) return;
    ZtUuidGenerateSha1(space, text, std::strlen(text), uuid);
    ZtMemoryDeallocate(text);
    GiveUuid(context, uuid, r_value);
}

// ---- Vocabulary and variables in scope.

namespace {

// The names of the table's rows of one keyword type, joined by line feeds.
void ListKeywords(ZtExecContext& context, uint32_t table, uint32_t type, ZtStringRef& r_value)
{
    const ZtKeywordEntry* rows = nullptr;
    uint16_t count = 0;
    ZtKeywordGetTable(table, rows, count);
    std::string text;
    for (uint16_t i = 0; i < count; ++i) {
        if (rows[i].type != type) continue;
        if (!text.empty()) text += '\n';
        text += rows[i].name;
    }
    GiveString(context, text.c_str(), r_value);
}

void GiveOrFail(ZtExecContext& context, bool made, ZtStringRef& r_value)
{
    if (made && r_value != nullptr) return;
    if (!made) ZtValueRelease(r_value);
    r_value = nullptr;
    context.SetStatus(kZtExecStatusError);
}

} // namespace

void ZtEngineEvalCommandNames(ZtExecContext& context, ZtStringRef& r_value)
{
    ListKeywords(context, kZtKeywordTableStatements, kZtKeywordTypeStatement, r_value);
}

void ZtEngineEvalConstantNames(ZtExecContext& context, ZtStringRef& r_value)
{
    const ZtConstantEntry* rows = nullptr;
    uint16_t count = 0;
    ZtKeywordGetConstants(rows, count);
    std::string text;
    for (uint16_t i = 0; i < count; ++i) {
        if (i != 0) text += '\n';
        text += rows[i].name;
    }
    GiveString(context, text.c_str(), r_value);
}

void ZtEngineEvalFunctionNames(ZtExecContext& context, ZtStringRef& r_value)
{
    ListKeywords(context, kZtKeywordTableFactors, kZtKeywordTypeFunction, r_value);
}

void ZtEngineEvalPropertyNames(ZtExecContext& context, ZtStringRef& r_value)
{
    ListKeywords(context, kZtKeywordTableFactors, kZtKeywordTypeProperty, r_value);
}

void ZtEngineEvalGlobalNames(ZtExecContext& context, ZtStringRef& r_value)
{
    ZtListRef list = nullptr;
    if (!ZtListCreateMutable(',', list)) {
        GiveOrFail(context, false, r_value);
        return;
    }
    bool ok = true;
    for (ZtVariable* global = ZtVariable::GetFirstGlobal(); ok && global != nullptr;
         global = global->GetNext())
        if (!global->IsUndefined()) ok = ZtListAppend(list, ZtNameGetString(global->GetName()));
    r_value = nullptr;
    if (ok && ZtListCopyAsStringAndRelease(list, r_value)) return;
    ZtValueRelease(list);
    GiveOrFail(context, false, r_value);
}

void ZtEngineEvalLocalNames(ZtExecContext& context, ZtStringRef& r_value)
{
    r_value = nullptr;
    if (context.GetHandler() != nullptr) {
        GiveOrFail(context, context.GetHandler()->ListVariableNames(false, r_value), r_value);
        return;
    }
    ZtHandlerList* list = context.GetHandlerList();
    if (list == nullptr) {
        r_value = ZtRetain(kZtEmptyString);
        return;
    }
    GiveOrFail(context, list->ListScriptLocalNames(r_value), r_value);
}

void ZtEngineEvalVariableNames(ZtExecContext& context, ZtStringRef& r_value)
{
    r_value = nullptr;
    if (context.GetHandler() != nullptr) {
        GiveOrFail(context, context.GetHandler()->ListVariableNames(true, r_value), r_value);
        return;
    }
    ZtHandlerList* list = context.GetHandlerList();
    if (list == nullptr) {
        GiveString(context, "\n", r_value);
        return;
    }
    ZtStringRef locals = nullptr;
    ZtStringRef globals = nullptr;
    bool made = list->ListScriptLocalNames(locals) && list->ListGlobalNames(globals) &&
                ZtStringFormat(r_value, "%@\n%@", locals, globals);
    ZtValueRelease(locals);
    ZtValueRelease(globals);
    GiveOrFail(context, made, r_value);
}

// ---- Evaluating text.

void ZtEngineEvalValue(ZtExecContext& context, ZtStringRef text, ZtValueRef& r_value)
{
    r_value = nullptr;
    if (text == nullptr || ZtStringIsEmpty(text)) {
        r_value = ZtRetain(ZtValueRef(kZtEmptyString));
        return;
    }
    if (!context.EvalStringAsExpression(text, r_value)) {
        r_value = nullptr;
        context.SetStatus(kZtExecStatusNormal);
        context.Throw(618, text);
    }
}

void ZtEngineEvalValueWithObject(ZtExecContext& context, ZtStringRef text, ZtObject* object,
                                 ZtValueRef& r_value)
{
    r_value = nullptr;
    if (text == nullptr || ZtStringIsEmpty(text)) {
        r_value = ZtRetain(ZtValueRef(kZtEmptyString));
        return;
    }
    // The object's own evaluation: its script's variables, none of the running handler's.
    ZtExecContext copy(context);
    if (object != nullptr) {
        copy.SetObject(object);
        copy.SetHandlerList(object->GetHandlerList());
        copy.SetHandler(nullptr);
    }
    if (!copy.EvalStringAsExpression(text, r_value)) {
        r_value = nullptr;
        context.Throw(618, text);
    }
}
