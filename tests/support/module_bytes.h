// Module files assembled byte by byte for the virtual machine's tests and benchmarks: the file's
// fields in order, types and definitions by their tags, and handlers' byte code instruction by
// instruction.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "foundation/include/zt_foundation.h"
#include "modules/vm/bytecode.h"
#include "modules/vm/module_private.h"

namespace vmtest {

using Bytes = std::vector<uint8_t>;

// Seven bits go in a byte, lowest first, with the top bit set on all but the last: 300 becomes AC
// 02. The loop tests after the push, so 0 still writes one byte.
inline void PutVarint(Bytes& bytes, uint32_t value)
{
    do {
        uint8_t byte = value & 0x7F;
        value >>= 7;
        if (value != 0) byte |= 0x80;
        bytes.push_back(byte);
    } while (value != 0);
}

// The length counts bytes, not characters, and no terminator follows: "ab" is 02 61 62.
inline void PutString(Bytes& bytes, const std::string& text)
{
    PutVarint(bytes, uint32_t(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

inline Bytes Tagged(uint32_t tag, std::initializer_list<uint32_t> fields = {})
{
    Bytes bytes;
    PutVarint(bytes, tag);
    for (uint32_t field : fields)
        PutVarint(bytes, field);
    return bytes;
}

// ---- Constant values (tagged).
inline Bytes IntegerValue(int32_t value)
{
    // 0, 1 and -1 have tags of their own and no payload. For other values the tag carries the sign
    // and the varint the magnitude: 300 is 06 AC 02 and -5 is 07 05.
    if (value == 0) return {0x03};
    if (value == 1) return {0x04};
    if (value == -1) return {0x05};
    Bytes bytes = {uint8_t(value > 0 ? 0x06 : 0x07)};
    // Widened to 64 bits before the minus, because negating the lowest int32_t would overflow;
    // that value gives 2147483648, which fits uint32_t.
    PutVarint(bytes, uint32_t(value > 0 ? value : -int64_t(value)));
    return bytes;
}
inline Bytes StringValue(const std::string& text)
{
    Bytes bytes = {0x0D};
    PutString(bytes, text);
    return bytes;
}
inline Bytes BooleanValue(bool value)
{
    return {uint8_t(value ? 0x01 : 0x02)};
}
inline Bytes NullValue()
{
    return {0x00};
}

// ---- Types.
inline Bytes ForeignType(const std::string& binding)
{
    Bytes bytes = Tagged(kZtScriptTypeKindForeign);
    PutString(bytes, binding);
    return bytes;
}
inline Bytes OptionalType(uint32_t base)
{
    return Tagged(kZtScriptTypeKindOptional, {base});
}
inline Bytes DefinedType(uint32_t definition)
{
    return Tagged(kZtScriptTypeKindDefined, {definition});
}
struct Parameter
{
    uint32_t mode;
    uint32_t type;
    std::string name;
};
// Modes and types come first as pairs, then the return type, then the names as a separate list
// with its own count, so the parameter count stands twice in the bytes.
inline Bytes HandlerType(const std::vector<Parameter>& parameters, uint32_t return_type, bool foreign = false)
{
    Bytes bytes = Tagged(foreign ? kZtScriptTypeKindForeignHandler : kZtScriptTypeKindHandler);
    PutVarint(bytes, uint32_t(parameters.size()));
    for (const Parameter& parameter : parameters) {
        PutVarint(bytes, parameter.mode);
        PutVarint(bytes, parameter.type);
    }
    PutVarint(bytes, return_type);
    PutVarint(bytes, uint32_t(parameters.size()));
    for (const Parameter& parameter : parameters)
        PutString(bytes, parameter.name);
    return bytes;
}

// ---- Definitions.
inline Bytes ExternalDefinition(uint32_t import)
{
    return Tagged(kZtScriptDefinitionKindExternal, {import});
}
inline Bytes TypeDefinition(uint32_t type)
{
    return Tagged(kZtScriptDefinitionKindType, {type});
}
inline Bytes ConstantDefinition(uint32_t value)
{
    return Tagged(kZtScriptDefinitionKindConstant, {value});
}
inline Bytes VariableDefinition(uint32_t type)
{
    return Tagged(kZtScriptDefinitionKindVariable, {type});
}
inline Bytes ContextVariableDefinition(uint32_t type, uint32_t default_value)
{
    return Tagged(kZtScriptDefinitionKindContextVariable, {type, default_value});
}
inline Bytes EventDefinition(uint32_t type)
{
    return Tagged(kZtScriptDefinitionKindEvent, {type});
}
// Both numbers are written as given; the adding of one that the parameter names speak of is left
// to the caller.
inline Bytes PropertyDefinition(uint32_t getter_plus_one, uint32_t setter_plus_one)
{
    return Tagged(kZtScriptDefinitionKindProperty, {getter_plus_one, setter_plus_one});
}
inline Bytes ForeignHandlerDefinition(uint32_t type, const std::string& binding)
{
    Bytes bytes = Tagged(kZtScriptDefinitionKindForeignHandler, {type});
    PutString(bytes, binding);
    return bytes;
}
inline Bytes GroupDefinition(const std::vector<uint32_t>& handlers)
{
    Bytes bytes = Tagged(kZtScriptDefinitionKindGroup);
    PutVarint(bytes, uint32_t(handlers.size()));
    for (uint32_t handler : handlers)
        PutVarint(bytes, handler);
    return bytes;
}

// ---- Byte code.
inline Bytes Op(uint32_t opcode, const std::vector<uint32_t>& operands)
{
    Bytes bytes;
    size_t count = operands.size();
    // The count shares the first byte with the opcode, which must therefore be below 16: opcode 3
    // with two operands starts with 0x23. A high nibble of 15 means that a further byte holds the
    // count less 15, so 20 operands start with F3 05, and 270 operands are the limit.
    if (count < 15) {
        bytes.push_back(uint8_t(count << 4 | opcode));
    } else {
        bytes.push_back(uint8_t(0xF0 | opcode));
        bytes.push_back(uint8_t(count - 15));
    }
    for (uint32_t operand : operands)
        PutVarint(bytes, operand);
    return bytes;
}
// A jump by `distance` bytes from its own first byte, its offset written as two varint bytes as the
// compiler writes it: (opcode, [register,] offset).
inline Bytes Jump(uint32_t opcode, int32_t distance, int64_t reg = -1)
{
    // The sign moves to the lowest bit: 10 becomes 20 and -10 becomes 21.
    uint32_t offset = distance >= 0 ? uint32_t(distance) * 2 : uint32_t(-distance) * 2 + 1;
    Bytes bytes = {uint8_t((reg >= 0 ? 2 : 1) << 4 | opcode)};
    if (reg >= 0) PutVarint(bytes, uint32_t(reg));
    // The continuation bit is set even when the second byte is 0, so a jump's length does not
    // depend on how far it goes and distances can be worked out beforehand. Two bytes hold 14
    // bits, which limits the distance to 8191 either way; 100 is written C8 01.
    bytes.push_back(uint8_t(0x80 | (offset & 0x7F)));
    bytes.push_back(uint8_t(offset >> 7));
    return bytes;
}
// Joins the instructions with nothing between them, so a distance for Jump is the sum of the sizes
// of the instructions it crosses, plus the jump's own size when it goes forward.
inline Bytes Code(std::initializer_list<Bytes> instructions)
{
    Bytes bytes;
    for (const Bytes& instruction : instructions)
        bytes.insert(bytes.end(), instruction.begin(), instruction.end());
    return bytes;
}

struct Position
{
    uint32_t address;
    uint32_t file;
    uint32_t line;
};

struct Import
{
    uint32_t module;
    uint32_t kind;
    std::string name;
};

// A module file under construction. Indexes of types, values and definitions are the order of adding.
struct TestModule
{
    uint32_t kind = kZtScriptModuleKindPlain;
    std::string name;
    std::vector<std::pair<std::string, uint32_t>> dependencies;
    std::vector<Bytes> values;
    std::vector<Bytes> types;
    std::vector<std::pair<std::string, uint32_t>> exports;
    std::vector<Import> imports;
    std::vector<Bytes> definitions;
    Bytes code;
    std::vector<std::string> names;
    // No method here fills files or positions; left alone, they are encoded as empty lists.
    std::vector<std::string> files;
    std::vector<Position> positions;

    explicit TestModule(std::string module_name) : name(std::move(module_name)) {}

    // Equal values are not merged: adding the same one twice gives two indexes.
    uint32_t AddValue(const Bytes& value)
    {
        values.push_back(value);
        return uint32_t(values.size() - 1);
    }
    uint32_t AddType(const Bytes& type)
    {
        types.push_back(type);
        return uint32_t(types.size() - 1);
    }
    // definitions and names grow together, so names[i] belongs to definitions[i]; adding to only
    // one of them directly would break the pairing. An export repeats the name along with the
    // index.
    uint32_t AddDefinition(const std::string& definition_name, const Bytes& definition, bool exported = false)
    {
        definitions.push_back(definition);
        names.push_back(definition_name);
        uint32_t index = uint32_t(definitions.size() - 1);
        if (exported) exports.emplace_back(definition_name, index);
        return index;
    }
    uint32_t AddDependency(const std::string& dependency)
    {
        dependencies.emplace_back(dependency, 0);
        return uint32_t(dependencies.size() - 1);
    }
    // An external definition importing `imported` of the dependency.
    uint32_t AddImport(uint32_t dependency, uint32_t import_kind, const std::string& imported)
    {
        // Two indexes are in play: the definition holds the place in imports, while the caller
        // gets the place in definitions. With three definitions and no imports so far, the
        // definition refers to import 0 and the result is 3.
        imports.push_back({dependency, import_kind, imported});
        return AddDefinition(imported, ExternalDefinition(uint32_t(imports.size() - 1)));
    }
    // A byte-code handler whose code is appended to the module's.
    uint32_t AddHandler(const std::string& handler_name, uint32_t type, const Bytes& handler_code,
                        const std::vector<std::pair<uint32_t, std::string>>& locals = {},
                        bool exported = true, uint32_t scope = kZtScriptHandlerScopeNormal)
    {
        Bytes definition = Tagged(kZtScriptDefinitionKindHandler, {type});
        PutVarint(definition, uint32_t(locals.size()));
        for (const auto& local : locals)
            PutVarint(definition, local.first);
        PutVarint(definition, uint32_t(locals.size()));
        for (const auto& local : locals)
            PutString(definition, local.second);
        // Start and end are offsets into the module's code, taken before the append below; the end
        // is one past the last byte. With 10 bytes already there and a handler of 4, they are 10
        // and 14. After the append both would be too large by 4.
        PutVarint(definition, uint32_t(code.size()));
        PutVarint(definition, uint32_t(code.size() + handler_code.size()));
        PutVarint(definition, scope);
        code.insert(code.end(), handler_code.begin(), handler_code.end());
        return AddDefinition(handler_name, definition, exported);
    }

    // The order of the sections is part of the format, since no marker names them. The module
    // itself is not changed, so it can be encoded, added to and encoded again.
    Bytes Encode() const
    {
        Bytes bytes = {0x59, 0x51, 0x00, 0x00};
        PutVarint(bytes, kind);
        PutString(bytes, name);
        PutVarint(bytes, uint32_t(dependencies.size()));
        for (const auto& dependency : dependencies) {
            PutString(bytes, dependency.first);
            PutVarint(bytes, dependency.second);
        }
        // Items follow one another with no length of their own, so an item's end is known only
        // from its tag and contents; one malformed item shifts the reading of what comes after it.
        auto put_all = [&](const std::vector<Bytes>& items) {
            PutVarint(bytes, uint32_t(items.size()));
            for (const Bytes& item : items)
                bytes.insert(bytes.end(), item.begin(), item.end());
        };
        put_all(values);
        put_all(types);
        PutVarint(bytes, uint32_t(exports.size()));
        for (const auto& exported : exports) {
            PutString(bytes, exported.first);
            PutVarint(bytes, exported.second);
        }
        PutVarint(bytes, uint32_t(imports.size()));
        for (const Import& import : imports) {
            PutVarint(bytes, import.module);
            PutVarint(bytes, import.kind);
            PutString(bytes, import.name);
        }
        put_all(definitions);
        // Unlike the lists around it, this number counts bytes, not entries; the offsets in
        // handler definitions start from the first byte after it.
        PutVarint(bytes, uint32_t(code.size()));
        bytes.insert(bytes.end(), code.begin(), code.end());
        PutVarint(bytes, uint32_t(names.size()));
        for (const std::string& entry : names)
            PutString(bytes, entry);
        PutVarint(bytes, uint32_t(files.size()));
        for (const std::string& entry : files)
            PutString(bytes, entry);
        PutVarint(bytes, uint32_t(positions.size()));
        for (const Position& position : positions) {
            PutVarint(bytes, position.address);
            PutVarint(bytes, position.file);
            PutVarint(bytes, position.line);
        }
        return bytes;
    }
};

} // namespace vmtest
