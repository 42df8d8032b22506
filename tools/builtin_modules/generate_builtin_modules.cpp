// Makes the built-in compiled modules at build time and writes them as a C++ source of byte arrays,
// with the program's table of them and a table of the native functions they bind:
//
//     zt_builtin_module_generator OUTPUT.cpp HEADER...
//
// Each module is assembled with the module builder from the source tables: a type definition per
// type row, and one exported foreign handler per native function, whose handler type comes from the
// function's declaration in the headers (a value parameter is in, a reference r_... out and x_...
// in-out; module types from the C types). A declaration whose types have no module form stops the build, as
// does a function that no header declares.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "modules/vm/module_builder.h"
#include "modules/vm/module_private.h"
#include "tools/builtin_modules/builtin_module_tables.h"

namespace {

const char kBuiltinModule[] = "__builtin__";
const char kForeignModule[] = "com.tarvenix.foreign";
const char kCanvasModule[] = "com.tarvenix.canvas";
const char kEngineModule[] = "com.tarvenix.engine";
const char kWidgetModule[] = "com.tarvenix.widget";
const char kStreamModule[] = "com.tarvenix.stream";

[[noreturn]] void Fail(const std::string& message)
{
    std::fprintf(stderr, "zt_builtin_module_generator: %s\n", message.c_str());
    std::exit(1);
}

// ---- Declarations read from the headers.

struct Parameter
{
    std::string type; // the C type without "const" and without a trailing reference
    bool reference = false;
    std::string name;
};

struct Declaration
{
    std::string header;
    std::string result;
    std::string name;
    std::vector<Parameter> parameters;
    // A parameter list this reader cannot take apart (a default value, a function pointer type);
    // binding such a function stops the build.
    bool unreadable = false;
};

std::string Trim(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t\n");
    if (first == std::string::npos) return std::string();
    size_t last = text.find_last_not_of(" \t\n");
    return text.substr(first, last - first + 1);
}

// Splits C declarator text into identifiers and the punctuation "*" and "&".
std::vector<std::string> Tokens(const std::string& text)
{
    std::vector<std::string> tokens;
    std::string current;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':') {
            current += c;
            continue;
        }
        if (!current.empty()) tokens.push_back(current);
        current.clear();
        if (c == '*' || c == '&') tokens.push_back(std::string(1, c));
    }
    if (!current.empty()) tokens.push_back(current);
    return tokens;
}

Parameter ParseParameter(const std::string& text, size_t index)
{
    std::vector<std::string> tokens = Tokens(text);
    tokens.erase(std::remove(tokens.begin(), tokens.end(), "const"), tokens.end());
    Parameter parameter;
    if (tokens.size() >= 2 && tokens.back() != "*" && tokens.back() != "&") {
        parameter.name = tokens.back();
        tokens.pop_back();
    } else {
        parameter.name = "argument";
        parameter.name += std::to_string(index + 1);
    }
    if (!tokens.empty() && tokens.back() == "&") {
        parameter.reference = true;
        tokens.pop_back();
    }
    for (const std::string& token : tokens) parameter.type += token;
    return parameter;
}

// Every exported function declared in the source, in order. Comments and preprocessor lines are
// skipped; a declaration runs from "ZT_EXPORT" to its semicolon.
void ParseDeclarations(const std::string& source, const std::string& path, std::vector<Declaration>& r_declarations)
{
    std::istringstream input(source);
    std::string text, line;
    while (std::getline(input, line)) {
        size_t comment = line.find("//");
        if (comment != std::string::npos) line.erase(comment);
        if (!Trim(line).empty() && Trim(line)[0] == '#') continue;
        text += line;
        text += ' ';
    }
    const std::string marker = "ZT_EXPORT ";
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
        size_t end = text.find(';', at);
        if (end == std::string::npos) break;
        std::string body = text.substr(at + marker.size(), end - at - marker.size());
        size_t open = body.find('(');
        size_t close = body.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open) continue;
        std::vector<std::string> head = Tokens(body.substr(0, open));
        if (head.empty()) continue;
        Declaration declaration;
        declaration.header = path;
        declaration.name = head.back();
        head.pop_back();
        for (const std::string& token : head) declaration.result += token;
        std::string list = body.substr(open + 1, close - open - 1);
        declaration.unreadable = list.find_first_of("=()") != std::string::npos;
        if (Trim(list) != "void" && !Trim(list).empty()) {
            std::stringstream parts(list);
            std::string part;
            while (std::getline(parts, part, ','))
                declaration.parameters.push_back(ParseParameter(part, declaration.parameters.size()));
        }
        r_declarations.push_back(declaration);
    }
}

void ReadHeader(const std::string& path, std::vector<Declaration>& r_declarations)
{
    std::ifstream input(path);
    if (!input) Fail("cannot read " + path);
    std::stringstream text;
    text << input.rdbuf();
    ParseDeclarations(text.str(), path, r_declarations);
}

// ---- Module types of C types.

struct TypeName
{
    std::string module; // empty for a type of the module being built
    std::string name;
    bool optional = false;
};

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A type of `module` when the module being built is it, else the import of the type from it.
TypeName From(const std::string& building, const std::string& module, const std::string& name)
{
    return {building == module ? std::string() : module, name, false};
}

// The module type of a C parameter or result type. A plain value reference is any value or none,
// except where the parameter's name says it holds a script object or a widget.
bool MapType(const std::string& building, const std::string& c_type, const std::string& bare, TypeName& r_type)
{
    static const std::map<std::string, std::string> kForeign = {
        {"bool", "CBool"},         {"int32_t", "CInt"}, {"uint32_t", "CUInt"},
        {"double", "CDouble"},     {"void*", "Pointer"}, {"ZtRunloopCallback", "Pointer"},
        {"ZtRunloopAction*", "Pointer"},
    };
    static const std::map<std::string, std::string> kValues = {
        {"ZtStringRef", "String"}, {"ZtNumberRef", "Number"}, {"ZtDataRef", "Data"},
        {"ZtArrayRef", "Array"},   {"ZtProperListRef", "List"}, {"ZtHandlerRef", "any"},
    };
    if (c_type == "float") {
        r_type = building == kCanvasModule ? TypeName{"", "CanvasFloat"} : TypeName{kForeignModule, "CFloat"};
        return true;
    }
    // The browser library's handles, codes and callbacks cross as plain pointers and numbers, its
    // texts as NUL-terminated UTF-8.
    if (c_type.rfind("ZtBrowser", 0) == 0) {
        if (EndsWith(c_type, "Ref") || EndsWith(c_type, "Callback") || EndsWith(c_type, "Function"))
            r_type = {kForeignModule, "Pointer"};
        else
            r_type = {kForeignModule, "CUInt"};
        return true;
    }
    if (c_type == "char*") {
        r_type = {kForeignModule, "ZStringUTF8"};
        return true;
    }
    if (c_type == "char**") {
        r_type = {kForeignModule, "Pointer"};
        return true;
    }
    auto foreign = kForeign.find(c_type);
    if (foreign != kForeign.end()) {
        r_type = {kForeignModule, foreign->second};
        return true;
    }
    auto value = kValues.find(c_type);
    if (value != kValues.end()) {
        r_type = {kBuiltinModule, value->second};
        return true;
    }
    if (c_type == "ZtStreamRef") {
        r_type = From(building, kStreamModule, "Stream");
        return true;
    }
    if (c_type == "ZtCanvasRef") {
        r_type = From(building, kCanvasModule, "Canvas");
        return true;
    }
    if (c_type.rfind("ZtCanvas", 0) == 0 && EndsWith(c_type, "Ref")) {
        r_type = From(building, kCanvasModule, c_type.substr(8, c_type.size() - 11));
        return true;
    }
    if (c_type == "ZtValueRef") {
        if (building == kEngineModule && (bare == "object" || bare == "owner"))
            r_type = From(building, kEngineModule, "ScriptObject");
        else if (building == kWidgetModule && (bare == "widget" || bare == "relative" || bare == "target"))
            r_type = From(building, kWidgetModule, "Widget");
        else if (building == kWidgetModule && bare == "paint")
            r_type = From(building, kCanvasModule, "Paint");
        else
            r_type = {kBuiltinModule, "any"};
        r_type.optional = true;
        return true;
    }
    return false;
}

// ---- Building one module.

class ModuleAssembly
{
public:
    ModuleAssembly(const BuiltinModuleSpec& spec) : m_spec(spec)
    {
        if (!ZtModuleBuilderCreate(kZtScriptModuleKindPlain, ZtNAME(spec.name), m_builder))
            Fail(std::string("cannot start ") + spec.name);
        if (std::strcmp(spec.name, kForeignModule) != 0) {
            AddDependency(kBuiltinModule);
            AddDependency(kForeignModule);
        }
        for (size_t i = 0; i < spec.dependency_count; ++i) AddDependency(spec.dependencies[i]);
        for (size_t i = 0; i < spec.type_count; ++i) AddType(spec.types[i]);
    }

    void AddForeignHandler(const Declaration& declaration)
    {
        if (declaration.unreadable) Fail(declaration.name + ": the parameter list cannot be read");
        TypeName result_name;
        if (declaration.result == "void" ||
            (declaration.result == "bool" && declaration.name.find("Repeat") == std::string::npos))
            result_name = {kBuiltinModule, "undefined"};
        else if (!MapType(m_spec.name, declaration.result, "", result_name))
            Fail(declaration.name + ": result type " + declaration.result + " has no module form");
        uint32_t result = Type(result_name);
        struct Resolved
        {
            uint32_t mode, type;
            std::string name;
        };
        std::vector<Resolved> parameters;
        for (const Parameter& parameter : declaration.parameters) {
            Resolved resolved;
            resolved.mode = kZtHandlerTypeFieldModeIn;
            resolved.name = parameter.name;
            if (parameter.reference) {
                bool inout = parameter.name.rfind("x_", 0) == 0;
                if (!inout && parameter.name.rfind("r_", 0) != 0)
                    Fail(declaration.name + ": reference parameter " + parameter.name + " has neither r_ nor x_");
                resolved.mode = inout ? kZtHandlerTypeFieldModeInOut : kZtHandlerTypeFieldModeOut;
                resolved.name = parameter.name.substr(2);
            }
            TypeName type_name;
            if (!MapType(m_spec.name, parameter.type, resolved.name, type_name))
                Fail(declaration.name + ": parameter type " + parameter.type + " has no module form");
            resolved.type = Type(type_name);
            parameters.push_back(resolved);
        }
        uint32_t handler_type, slot;
        ZtModuleBuilderOpenForeignHandlerType(m_builder, result);
        for (const Resolved& parameter : parameters)
            ZtModuleBuilderAddParameter(m_builder, parameter.mode, ZtNAME(parameter.name.c_str()), parameter.type);
        ZtModuleBuilderCloseHandlerType(m_builder, handler_type);
        ZtModuleBuilderReserveDefinition(m_builder, slot);
        ZtModuleBuilderDefineForeignHandler(m_builder, ZtNAME(declaration.name.c_str()), handler_type,
                                            ZtSTR(declaration.name.c_str()), slot);
        ZtModuleBuilderExport(m_builder, slot);
        ForeignHandler& bound = m_foreign_handlers[declaration.name];
        bound.definition = slot;
        for (const Resolved& parameter : parameters)
            bound.parameters.push_back({parameter.mode, parameter.type, parameter.name});
    }

    // A byte-code handler with the foreign handler's parameters that calls it and returns nothing.
    void AddForwardingHandler(const BuiltinForwardingHandler& row)
    {
        auto found = m_foreign_handlers.find(row.function);
        if (found == m_foreign_handlers.end())
            Fail(std::string(m_spec.name) + " binds no " + row.function + " for " + row.name);
        const ForeignHandler& callee = found->second;
        uint32_t type, slot, ignored;
        ZtModuleBuilderOpenHandlerType(m_builder, Type({kBuiltinModule, "undefined"}));
        for (const HandlerParameter& parameter : callee.parameters)
            ZtModuleBuilderAddParameter(m_builder, parameter.mode, ZtNAME(parameter.name.c_str()), parameter.type);
        ZtModuleBuilderCloseHandlerType(m_builder, type);
        uint32_t any = Type({kBuiltinModule, "any", true});
        ZtModuleBuilderReserveDefinition(m_builder, slot);
        ZtModuleBuilderOpenHandler(m_builder, ZtNAME(row.name), type, kZtScriptHandlerScopeNormal, slot);
        std::vector<uint32_t> registers(callee.parameters.size());
        for (uint32_t& reg : registers) ZtModuleBuilderNewRegister(m_builder, reg);
        ZtModuleBuilderAddLocal(m_builder, ZtNAME("ignored"), any, ignored);
        ZtModuleBuilderBeginCall(m_builder, callee.definition, ignored);
        for (uint32_t reg : registers) ZtModuleBuilderContinue(m_builder, reg);
        ZtModuleBuilderEmitReturn(m_builder);
        ZtModuleBuilderCloseHandler(m_builder);
        ZtModuleBuilderExport(m_builder, slot);
    }

    // Writes the module file; the builder is gone afterwards.
    std::vector<uint8_t> Finish()
    {
        ZtStreamRef output;
        if (!ZtMemoryOutputStreamCreate(output)) Fail("out of memory");
        void* bytes = nullptr;
        size_t length = 0;
        bool ok = ZtModuleBuilderWrite(m_builder, output) && ZtMemoryOutputStreamFinish(output, bytes, length);
        ZtValueRelease(output);
        if (!ok) Fail(std::string("cannot write ") + m_spec.name);
        std::vector<uint8_t> file(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + length);
        std::free(bytes);
        return file;
    }

private:
    void AddDependency(const char* name)
    {
        uint32_t index;
        ZtModuleBuilderAddDependency(m_builder, ZtNAME(name), index);
        m_dependencies[name] = index;
    }

    void AddType(const BuiltinTypeRow& row)
    {
        uint32_t slot, foreign, defined;
        ZtModuleBuilderReserveDefinition(m_builder, slot);
        ZtModuleBuilderInternForeignType(m_builder, ZtSTR(row.binding), foreign);
        ZtModuleBuilderDefineType(m_builder, ZtNAME(row.name), foreign, slot);
        ZtModuleBuilderExport(m_builder, slot);
        ZtModuleBuilderInternDefinedType(m_builder, slot, defined);
        m_local_types[row.name] = defined;
    }

    uint32_t Type(const TypeName& name)
    {
        uint32_t type;
        if (name.module.empty()) {
            auto local = m_local_types.find(name.name);
            if (local == m_local_types.end()) Fail(std::string(m_spec.name) + " defines no type " + name.name);
            type = local->second;
        } else {
            auto dependency = m_dependencies.find(name.module);
            if (dependency == m_dependencies.end())
                Fail(std::string(m_spec.name) + " does not depend on " + name.module + " for " + name.name);
            uint32_t definition;
            ZtModuleBuilderAddImport(m_builder, dependency->second, ZtNAME(name.name.c_str()),
                                     kZtScriptDefinitionKindType, definition);
            ZtModuleBuilderInternDefinedType(m_builder, definition, type);
        }
        if (name.optional) ZtModuleBuilderInternOptionalType(m_builder, type, type);
        return type;
    }

    struct HandlerParameter
    {
        uint32_t mode, type;
        std::string name;
    };
    struct ForeignHandler
    {
        uint32_t definition = 0;
        std::vector<HandlerParameter> parameters;
    };

    const BuiltinModuleSpec& m_spec;
    ZtModuleBuilderRef m_builder = nullptr;
    std::map<std::string, ForeignHandler> m_foreign_handlers;
    std::map<std::string, uint32_t> m_dependencies;
    std::map<std::string, uint32_t> m_local_types;
};

// ---- Output.

std::string Identifier(const std::string& module_name)
{
    std::string identifier = "kModule";
    for (char c : module_name) identifier += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return identifier;
}

void WriteBytes(std::ostream& output, const std::string& identifier, const std::vector<uint8_t>& bytes)
{
    output << "const uint8_t " << identifier << "[] = {";
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i % 24 == 0) output << "\n   ";
        char hex[8];
        std::snprintf(hex, sizeof(hex), " 0x%02x,", bytes[i]);
        output << hex;
    }
    output << "\n};\n\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) Fail("usage: zt_builtin_module_generator OUTPUT.cpp HEADER...");
    std::vector<Declaration> declarations;
    std::vector<std::string> headers;
    for (int i = 2; i < argc; ++i) {
        ReadHeader(argv[i], declarations);
        headers.push_back(argv[i]);
    }
    for (size_t i = 0; i < kOtherDeclarationCount; ++i)
        ParseDeclarations(kOtherDeclarations[i], "<C library>", declarations);
    std::map<std::string, const Declaration*> by_name;
    for (const Declaration& declaration : declarations) by_name[declaration.name] = &declaration;

    // Which module takes each declaration: the one with the longest matching prefix. Every function
    // of the standard library's header belongs to a module or is named as unbound.
    std::map<std::string, size_t> owner;
    for (const Declaration& declaration : declarations) {
        size_t best = kBuiltinModuleSpecCount, best_length = 0;
        for (size_t m = 0; m < kBuiltinModuleSpecCount; ++m)
            for (size_t p = 0; p < kBuiltinModuleSpecs[m].prefix_count; ++p) {
                const char* prefix = kBuiltinModuleSpecs[m].prefixes[p];
                if (declaration.name.rfind(prefix, 0) == 0 && std::strlen(prefix) > best_length) {
                    best = m;
                    best_length = std::strlen(prefix);
                }
            }
        bool unbound = false;
        for (size_t u = 0; u < kUnboundFunctionCount; ++u)
            unbound = unbound || declaration.name == kUnboundFunctions[u];
        if (best == kBuiltinModuleSpecCount && !unbound && EndsWith(declaration.header, "standard_library.h"))
            Fail(declaration.name + " belongs to no module");
        if (best != kBuiltinModuleSpecCount && !unbound) owner[declaration.name] = best;
    }

    if (!ZtValueInitialize()) Fail("cannot start the value library");
    std::vector<std::vector<uint8_t>> files;
    std::vector<std::string> symbols;
    std::vector<std::string> type_symbols;
    for (size_t m = 0; m < kBuiltinModuleSpecCount; ++m) {
        const BuiltinModuleSpec& spec = kBuiltinModuleSpecs[m];
        ModuleAssembly assembly(spec);
        for (size_t t = 0; t < spec.type_count; ++t) type_symbols.push_back(spec.types[t].binding);
        for (size_t f = 0; f < spec.function_count; ++f) {
            auto found = by_name.find(spec.functions[f]);
            if (found == by_name.end()) Fail(std::string("no header declares ") + spec.functions[f]);
            assembly.AddForeignHandler(*found->second);
            symbols.push_back(spec.functions[f]);
        }
        for (const Declaration& declaration : declarations) {
            auto taken = owner.find(declaration.name);
            if (taken == owner.end() || taken->second != m) continue;
            assembly.AddForeignHandler(declaration);
            symbols.push_back(declaration.name);
        }
        for (size_t h = 0; h < spec.handler_count; ++h) assembly.AddForwardingHandler(spec.handlers[h]);
        files.push_back(assembly.Finish());
    }
    ZtValueFinalize();

    std::sort(symbols.begin(), symbols.end());
    symbols.erase(std::unique(symbols.begin(), symbols.end()), symbols.end());
    std::sort(type_symbols.begin(), type_symbols.end());
    type_symbols.erase(std::unique(type_symbols.begin(), type_symbols.end()), type_symbols.end());

    std::ostringstream output;
    output << "// Generated by zt_builtin_module_generator from tools/builtin_modules: do not edit.\n\n";
    output << "#include <cstdlib>\n\n#include \"modules/vm/module_private.h\"\n";
    for (const std::string& header : headers) {
        size_t at = header.rfind("/modules/");
        if (at == std::string::npos) at = header.rfind("/browser/");
        output << "#include \"" << header.substr(at + 1) << "\"\n";
    }
    output << "\nnamespace {\n\n";
    for (size_t m = 0; m < kBuiltinModuleSpecCount; ++m)
        WriteBytes(output, Identifier(kBuiltinModuleSpecs[m].name), files[m]);
    output << "} // namespace\n\nconst ZtBuiltinModuleEntry kZtBuiltinModuleTable[] = {\n";
    for (size_t m = 0; m < kBuiltinModuleSpecCount; ++m) {
        std::string identifier = Identifier(kBuiltinModuleSpecs[m].name);
        output << "    {\"" << kBuiltinModuleSpecs[m].name << "\", " << identifier << ", sizeof(" << identifier
               << ")},\n";
    }
    output << "};\nconst uint32_t kZtBuiltinModuleCount = " << kBuiltinModuleSpecCount << ";\n\n";
    output << "const ZtBuiltinModuleSymbol kZtBuiltinModuleSymbols[] = {\n";
    for (const std::string& symbol : symbols)
        output << "    {\"" << symbol << "\", reinterpret_cast<void*>(&" << symbol << ")},\n";
    output << "};\nconst uint32_t kZtBuiltinModuleSymbolCount = " << symbols.size() << ";\n\n";
    output << "const ZtBuiltinModuleTypeBinding kZtBuiltinModuleTypeBindings[] = {\n";
    for (const std::string& symbol : type_symbols) output << "    {\"" << symbol << "\", &" << symbol << "},\n";
    output << "};\nconst uint32_t kZtBuiltinModuleTypeBindingCount = " << type_symbols.size() << ";\n";

    std::ofstream file(argv[1], std::ios::trunc);
    file << output.str();
    return file ? 0 : 1;
}
