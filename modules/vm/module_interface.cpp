// A module's interface as text: the module's name, what it uses, and each exported definition with
// its type, one line each, nested lines indented.

#include "modules/vm/module_private.h"

namespace {

// Any value other than out or inout reads as "in", so an unexpected mode still yields a word and
// does not stop the writing.
const char* ModeWord(int32_t mode)
{
    return mode == kZtHandlerTypeFieldModeOut ? "out" : mode == kZtHandlerTypeFieldModeInOut ? "inout" : "in";
}

// Declared ahead because the helpers recurse: an optional or handler type goes through
// EarlierTypeText back into TypeText for its parts. On true the caller owns r_text and must
// release it; on false there is nothing to release.
bool TypeText(ZtScriptModuleRef module, uint32_t index, ZtStringRef& r_text);

// A type refers only to types before it, which also keeps a malformed module from looping here.
bool EarlierTypeText(ZtScriptModuleRef module, uint32_t index, uint32_t limit, ZtStringRef& r_text)
{
    // The limit is the index of the type being written, so each step down reaches a strictly
    // smaller index. Type 5 may refer to type 4, but a type 5 that refers to 5 or 7 gets empty
    // text there and the rest is still written.
    if (index >= limit) return ZtStringCreateWithCString("", r_text);
    return TypeText(module, index, r_text);
}

// Gives a definition's name and never spells out its type, so a defined type ends the recursion.
// An index without a definition leaves the name empty, which gives empty text rather than an
// error.
bool DefinitionText(ZtScriptModuleRef module, uint32_t definition_index, ZtStringRef& r_text)
{
    ZtScriptDefinition* definition = ZtScriptModuleGetDefinition(module, definition_index);
    ZtNameRef name = kZtEmptyName;
    if (definition != nullptr && definition->kind == kZtScriptDefinitionKindExternal) {
        // Writing an interface does not go through preparation, where indexes are checked, so the
        // import index is compared with its count here before the array is read.
        uint32_t imported = reinterpret_cast<ZtScriptExternalDefinition*>(definition)->index;
        if (imported < module->record.imported_definition_count)
            name = module->record.imported_definitions[imported].name;
    } else if (definition != nullptr) {
        name = ZtScriptModuleGetDefinitionName(module, definition);
    }
    if (ZtStringIsEqualToCString(ZtNameGetString(name), "undefined", kZtStringOptionCompareCaseless))
        return ZtStringCreateWithCString("nothing", r_text);
    // Retained because callers release whatever text they get, whether it was newly made or, as
    // here, belongs to a name.
    r_text = ZtRetain(ZtNameGetString(name));
    return true;
}

// Builds text such as "(in pLeft as Number, out rSum as Number) returns Number". It starts at the
// parenthesis so that a caller's format can put the handler's name directly in front.
bool HandlerTypeText(ZtScriptModuleRef module, const ZtScriptHandlerType* type, uint32_t limit,
                     ZtStringRef& r_text)
{
    ZtStringRef text;
    if (!ZtStringCreateMutable(0, text)) return false;
    bool ok = ZtStringAppendChar(text, u'(');
    for (uint32_t i = 0; ok && i < type->parameter_count; ++i) {
        ZtStringRef parameter_type;
        ok = EarlierTypeText(module, type->parameters[i].type, limit, parameter_type);
        // A failed call has set no parameter_type, so the loop leaves before the release at its
        // end.
        if (!ok) break;
        // There may be fewer names than parameters; the remaining parameters are written with an
        // empty name.
        ZtNameRef name = i < type->parameter_name_count ? type->parameter_names[i] : kZtEmptyName;
        ok = (i == 0 || ZtStringAppendFormat(text, ", ")) &&
             ZtStringAppendFormat(text, "%s %@ as %@", ModeWord(type->parameters[i].mode), name,
                                  parameter_type);
        ZtValueRelease(parameter_type);
    }
    // Starts as null because the release below is also reached when the loop failed and no return
    // text was made.
    ZtStringRef return_text = nullptr;
    ok = ok && EarlierTypeText(module, type->return_type, limit, return_text);
    if (ok) {
        if (ZtStringIsEqualToCString(return_text, "undefined", kZtStringOptionCompareCaseless))
            ok = ZtStringAppendFormat(text, ") returns nothing");
        else
            ok = ZtStringAppendFormat(text, ") returns %@", return_text);
    }
    ZtValueRelease(return_text);
    // On success the mutable text is given up to r_text; if the copy fails, it is still owned here
    // and is released below.
    if (ok && ZtStringCopyAndRelease(text, r_text)) return true;
    ZtValueRelease(text);
    return false;
}

bool TypeText(ZtScriptModuleRef module, uint32_t index, ZtStringRef& r_text)
{
    if (index >= module->record.type_count) return ZtStringCreateWithCString("", r_text);
    const ZtScriptType* type = module->record.types[index];
    switch (type->kind) {
    case kZtScriptTypeKindDefined:
        return DefinitionText(module, reinterpret_cast<const ZtScriptDefinedType*>(type)->index, r_text);
    case kZtScriptTypeKindOptional: {
        ZtStringRef base;
        if (!EarlierTypeText(module, reinterpret_cast<const ZtScriptOptionalType*>(type)->type, index, base))
            return false;
        bool ok = ZtStringFormat(r_text, "optional %@", base);
        ZtValueRelease(base);
        return ok;
    }
    case kZtScriptTypeKindHandler:
    case kZtScriptTypeKindForeignHandler:
        return HandlerTypeText(module, reinterpret_cast<const ZtScriptHandlerType*>(type), index, r_text);
    default:
        // Kinds without a spelling of their own, such as foreign and record types, give empty text
        // and count as success.
        return ZtStringCreateWithCString("", r_text);
    }
}

bool WriteLine(ZtStreamRef stream, uint32_t level, ZtStringRef line)
{
    static const char kSpaces[] = "          ";
    // Two spaces a level, capped at ten because kSpaces holds no more: level 1 gives 2, and level
    // 6 would give 12 but stays at 10.
    uint32_t indent = level * 2 > 10 ? 10 : level * 2;
    char* bytes;
    uint32_t count;
    if (!ZtStringConvertToUTF8(line, bytes, count)) return false;
    // The first failed write ends the chain, and the result is kept in ok so that bytes is freed
    // either way.
    bool ok = (indent == 0 || ZtStreamWrite(stream, kSpaces, indent)) &&
              (count == 0 || ZtStreamWrite(stream, bytes, count)) && ZtStreamWrite(stream, "\n", 1);
    ZtMemoryDeallocate(bytes);
    return ok;
}

// Formats one line and writes it.
template <typename... Args> bool Line(ZtStreamRef stream, uint32_t level, const char* format, Args... args)
{
    ZtStringRef line;
    if (!ZtStringFormat(line, format, args...)) return false;
    bool ok = WriteLine(stream, level, line);
    ZtValueRelease(line);
    return ok;
}

// Returns true also for definitions that get no line, since false ends the whole interface and is
// kept for text that could not be made or written.
bool WriteExported(ZtScriptModuleRef module, const ZtScriptExportedDefinition& exported, ZtStreamRef stream)
{
    ZtScriptDefinition* definition = ZtScriptModuleGetDefinition(module, exported.index);
    if (definition == nullptr) return true;
    ZtNameRef name = exported.name;
    uint32_t type_index;
    const char* format;
    switch (definition->kind) {
    case kZtScriptDefinitionKindType: {
        type_index = reinterpret_cast<ZtScriptTypeDefinition*>(definition)->type;
        if (type_index >= module->record.type_count) return true;
        int32_t kind = module->record.types[type_index]->kind;
        if (kind == kZtScriptTypeKindForeign) return Line(stream, 1, "foreign type %@", name);
        if (kind == kZtScriptTypeKindRecord) return true;
        // The handler formats have no space between their two parts because the type text begins
        // with "(", as in "handler type Callback(in x as Number) returns nothing".
        format = kind == kZtScriptTypeKindHandler          ? "handler type %@%@"
                 : kind == kZtScriptTypeKindForeignHandler ? "foreign handler type %@%@"
                                                           : "type %@ is %@";
        break;
    }
    case kZtScriptDefinitionKindConstant:
        return Line(stream, 1, "constant %@", name);
    case kZtScriptDefinitionKindVariable:
        type_index = reinterpret_cast<ZtScriptVariableDefinition*>(definition)->type;
        format = "variable %@ as %@";
        break;
    case kZtScriptDefinitionKindHandler:
        type_index = reinterpret_cast<ZtScriptHandlerDefinition*>(definition)->type;
        format = "handler %@%@";
        break;
    case kZtScriptDefinitionKindForeignHandler:
        type_index = reinterpret_cast<ZtScriptForeignHandlerDefinition*>(definition)->type;
        format = "foreign handler %@%@";
        break;
    default:
        return true;
    }
    ZtStringRef text;
    if (!TypeText(module, type_index, text)) return false;
    // Each format that reaches this point takes the name and then the type text; a new case that
    // ends in break must do the same.
    bool ok = Line(stream, 1, format, name, text);
    ZtValueRelease(text);
    return ok;
}

} // namespace

// Lines go to the stream as they are made, so after a failure the stream may already hold the
// first part of an interface without its "end module".
bool ZtScriptWriteModuleInterface(ZtScriptModuleRef module, ZtStreamRef stream)
{
    const ZtScriptModuleRecord& record = module->record;
    if (!Line(stream, 0, "import module %@", record.name)) return false;
    for (uint32_t i = 0; i < record.dependency_count; ++i) {
        ZtNameRef name = record.dependencies[i].name;
        if (ZtStringIsEqualToCString(ZtNameGetString(name), "__builtin__", kZtStringOptionCompareExact))
            continue;
        if (!Line(stream, 1, "use %@", name)) return false;
    }
    for (uint32_t i = 0; i < record.exported_definition_count; ++i)
        if (!WriteExported(module, record.exported_definitions[i], stream)) return false;
    return Line(stream, 0, "end module");
}
