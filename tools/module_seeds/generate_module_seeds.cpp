// Writes the seed corpora of the module fuzz targets with the engine's own pickle writer: tagged
// values for fuzz/corpus/pickle_read/ and module files for fuzz/corpus/module_read/ (among them the
// built-in modules). Run by hand when the formats or the built-in modules change:
// zt_module_seed_generator FUZZ_CORPUS_FOLDER.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "modules/vm/module_private.h"

namespace {

// Takes the finished bytes out of the stream and frees them here, while the stream itself stays
// with the caller. The folder must already exist, since fopen does not create it.
bool Save(const std::string& path, ZtStreamRef stream)
{
    void* bytes = nullptr;
    size_t length = 0;
    if (!ZtMemoryOutputStreamFinish(stream, bytes, length)) return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    bool ok = file != nullptr && std::fwrite(bytes, 1, length, file) == length;
    // fclose stands first so that the file is closed even after a failed write. Its result counts
    // too, because buffered data may reach the disk only then.
    if (file != nullptr) ok = std::fclose(file) == 0 && ok;
    std::free(bytes);
    return ok;
}

// Pickles one value into a memory stream and lets Save write it out. The stream is released
// whether or not that worked.
bool SaveValue(const std::string& path, ZtValueRef value)
{
    ZtStreamRef stream;
    if (!ZtMemoryOutputStreamCreate(stream)) return false;
    bool ok = ZtPickleWriteValue(stream, value) && Save(path, stream);
    ZtValueRelease(stream);
    return ok;
}

// Saves the module file of the record; with `prepares`, first checks that the file reads and prepares.
bool SaveModule(const std::string& path, const ZtScriptModuleRecord& record, bool prepares)
{
    static const uint8_t kHeader[] = {0x59, 0x51, 0x00, 0x00};
    ZtStreamRef stream;
    if (!ZtMemoryOutputStreamCreate(stream)) return false;
    // The four header bytes must come before the pickled record; the check below reads the same
    // bytes back, header included.
    bool ok = ZtStreamWrite(stream, kHeader, sizeof(kHeader)) &&
              ZtPickleWrite(stream, &kZtScriptModuleSchema, &record);
    void* bytes = nullptr;
    size_t length = 0;
    // If an earlier step failed, bytes stays null and length 0, and the free at the end does
    // nothing.
    ok = ok && ZtMemoryOutputStreamFinish(stream, bytes, length);
    ZtValueRelease(stream);
    // The check runs on the bytes in memory before the file is opened, so a module that does not
    // prepare leaves an existing seed file untouched.
    if (ok && prepares) {
        ZtDataRef data;
        ZtScriptModuleRef module;
        ok = ZtDataCreateWithBytes(bytes, uint32_t(length), data) &&
             ZtScriptCreateModuleFromData(data, module);
        if (ok) {
            ok = ZtScriptPrepareModule(module);
            ZtScriptReleaseModule(module);
            ZtValueRelease(data);
        }
        if (!ok) std::fprintf(stderr, "%s does not prepare\n", path.c_str());
    }
    // A failure so far leaves file null, and the next line then turns that into a false result
    // without writing.
    FILE* file = ok ? std::fopen(path.c_str(), "wb") : nullptr;
    ok = file != nullptr && std::fwrite(bytes, 1, length, file) == length;
    if (file != nullptr) ok = std::fclose(file) == 0 && ok;
    std::free(bytes);
    return ok;
}

// Builds one value of each kind and saves six of them as files. The optional type and the data get
// no file of their own, but are written as parts of the handler type and the list.
bool WriteValueSeeds(const std::string& folder)
{
    ZtNumberRef big, real;
    ZtTypeInfoRef optional, handler;
    ZtDataRef data;
    ZtArrayRef array;
    // The length of 3 is given explicitly because the data starts with a zero byte, which would
    // end a C string at once.
    if (!ZtNumberCreateWithInteger(-300, big) || !ZtNumberCreateWithReal(2.5, real) ||
        !ZtOptionalTypeInfoCreate(kZtStringTypeInfo, optional) ||
        !ZtDataCreateWithBytes("\x00\x01\x02", 3, data) || !ZtArrayCreateMutable(array))
        return false;
    ZtHandlerTypeFieldInfo parameters[] = {{optional, kZtHandlerTypeFieldModeInOut}};
    if (!ZtHandlerTypeInfoCreate(parameters, 1, kZtNumberTypeInfo, handler)) return false;
    // The list mixes seven kinds of value; the count passed to ZtProperListCreate below must match
    // this array.
    ZtValueRef elements[] = {kZtTrue, big, real, ZtSTR("text"), ZtNAME("name"), data, handler};
    ZtProperListRef list;
    // The list has to exist before it goes into the array, so the array seed contains a nested
    // list as well as a plain string.
    if (!ZtProperListCreate(elements, 7, list) || !ZtArrayStoreValue(array, true, ZtNAME("list"), list) ||
        !ZtArrayStoreValue(array, true, ZtNAME("Key"), ZtSTR("value")))
        return false;
    bool ok = SaveValue(folder + "/string", ZtSTR("abc")) && SaveValue(folder + "/negative", big) &&
              SaveValue(folder + "/real", real) && SaveValue(folder + "/list", list) &&
              SaveValue(folder + "/array", array) && SaveValue(folder + "/handler_type", handler);
    // The casts give the braced list a single element type. Only values created in this function
    // are released; constants such as kZtTrue and the literals are not.
    for (ZtValueRef value : {ZtValueRef(big), ZtValueRef(real), ZtValueRef(optional), ZtValueRef(handler),
                             ZtValueRef(data), ZtValueRef(array), ZtValueRef(list)})
        ZtValueRelease(value);
    return ok;
}

// Describes a module through local tables that refer to each other by index, so moving an entry
// means updating the numbers that point at it. The record only points to these locals, which must
// live until SaveModule returns.
bool WriteModuleSeeds(const std::string& folder)
{
    // "seed.echo": a handler Echo(in x as number) returns number, a variable, a constant, a property
    // and a group over the handler, with a position; it prepares on its own.
    ZtScriptForeignType number = {kZtScriptTypeKindForeign, ZtSTR("ZtNumberTypeInfo")};
    ZtScriptHandlerTypeParameter parameter = {kZtHandlerTypeFieldModeIn, 0};
    ZtNameRef parameter_names[] = {ZtNAME("x")};
    // Parameter and result both use type 0, the number; this handler type itself becomes type 1 in
    // the table below.
    ZtScriptHandlerType echo_type = {kZtScriptTypeKindHandler, &parameter, 1, 0, parameter_names, 1};
    ZtScriptType* types[] = {reinterpret_cast<ZtScriptType*>(&number),
                             reinterpret_cast<ZtScriptType*>(&echo_type)};
    uint32_t local_types[] = {0};
    ZtNameRef local_names[] = {ZtNAME("copy")};
    // Move the parameter into the local, then return it.
    uint8_t code[] = {0x24, 0x01, 0x00, 0x15, 0x01};
    // The 1 after the kind is the handler type's index, and 0 and 5 span the five code bytes. If
    // the code changes length, the 5 must follow by hand, while bytecode_count uses sizeof.
    ZtScriptHandlerDefinition echo = {
        kZtScriptDefinitionKindHandler, 1, local_types, 1, local_names, 1, 0, 5, 0, 0};
    ZtScriptVariableDefinition variable = {kZtScriptDefinitionKindVariable, 0, 0};
    ZtScriptConstantDefinition constant = {kZtScriptDefinitionKindConstant, 0};
    ZtScriptPropertyDefinition property = {kZtScriptDefinitionKindProperty, 2, 2};
    uint32_t group_handlers[] = {0};
    ZtScriptGroupDefinition group = {kZtScriptDefinitionKindGroup, group_handlers, 1};
    // The position here is the index that exports and groups use: Echo is 0, the variable 1, the
    // constant 2, the property 3 and the group 4.
    ZtScriptDefinition* definitions[] = {
        reinterpret_cast<ZtScriptDefinition*>(&echo), reinterpret_cast<ZtScriptDefinition*>(&variable),
        reinterpret_cast<ZtScriptDefinition*>(&constant), reinterpret_cast<ZtScriptDefinition*>(&property),
        reinterpret_cast<ZtScriptDefinition*>(&group)};
    // Runs parallel to the definitions, one name for each slot in the same order.
    ZtNameRef names[] = {ZtNAME("Echo"), ZtNAME("count"), ZtNAME("limit"), ZtNAME("Count"), ZtNAME("Either")};
    // Exports name three of the five definitions; the variable and the group stay internal.
    ZtScriptExportedDefinition exported[] = {{ZtNAME("Echo"), 0}, {ZtNAME("Count"), 3}, {ZtNAME("limit"), 2}};
    ZtValueRef values[] = {kZtOne};
    ZtNameRef files[] = {ZtNAME("seed.src")};
    // The entries begin at code offsets 0 and 3, where the move and the return start: the move
    // takes three bytes, the return two.
    ZtScriptPosition positions[] = {{0, 0, 1}, {3, 0, 2}};

    // Zeroing the record leaves the first module without dependencies or imports, as those fields
    // are set only for the second one.
    ZtScriptModuleRecord record = {};
    record.name = ZtNAME("seed.echo");
    record.values = values;
    record.value_count = 1;
    record.types = types;
    record.type_count = 2;
    record.exported_definitions = exported;
    record.exported_definition_count = 3;
    record.definitions = definitions;
    record.definition_count = 5;
    record.bytecode = code;
    record.bytecode_count = sizeof(code);
    record.definition_names = names;
    record.definition_name_count = 5;
    record.source_files = files;
    record.source_file_count = 1;
    record.positions = positions;
    record.position_count = 2;
    if (!SaveModule(folder + "/echo", record, true)) return false;

    // "seed.user": the same with an import of a handler from a module that is not loaded.
    ZtScriptDependency dependency = {ZtNAME("seed.base"), 0, nullptr};
    ZtScriptImportedDefinition imported = {0, kZtScriptDefinitionKindHandler, ZtNAME("Run"), nullptr,
                                           nullptr};
    ZtScriptExternalDefinition external = {kZtScriptDefinitionKindExternal, 0};
    // Swaps slot 1 from the variable to the import and leaves the other slots, so their indexes
    // remain valid. The record already points to this array and to names, so both edits take
    // effect without setting the fields again.
    definitions[1] = reinterpret_cast<ZtScriptDefinition*>(&external);
    names[1] = ZtNAME("Run");
    record.name = ZtNAME("seed.user");
    record.dependencies = &dependency;
    record.dependency_count = 1;
    record.imported_definitions = &imported;
    record.imported_definition_count = 1;
    // Passes false because preparing would need seed.base, which is not loaded.
    return SaveModule(folder + "/user", record, false);
}

// The built-in modules as the program holds them, one file each ("builtin_" and the last parts of
// the module's name).
bool WriteBuiltinModuleSeeds(const std::string& folder)
{
    uint32_t count = 0;
    const ZtBuiltinModuleEntry* table = ZtScriptGetBuiltinModules(count);
    // An empty table counts as a failure instead of quietly producing no files.
    bool ok = count > 0;
    for (uint32_t i = 0; ok && i < count; ++i) {
        std::string name = table[i].name;
        const std::string prefix = "com.tarvenix.";
        // Searching at position 0 only makes this a test for the start of the name. The prefix
        // followed by a.b gives builtin_a_b; a name without the prefix keeps all its parts.
        if (name.rfind(prefix, 0) == 0) name.erase(0, prefix.size());
        for (char& c : name)
            if (c == '.') c = '_';
        FILE* file = std::fopen((folder + "/builtin_" + name).c_str(), "wb");
        // Writes the stored bytes as they are, without passing them through the pickle writer
        // again.
        ok = file != nullptr && std::fwrite(table[i].bytes, 1, table[i].length, file) == table[i].length;
        if (file != nullptr) ok = std::fclose(file) == 0 && ok;
    }
    return ok;
}

} // namespace

// Returns 2 for a wrong argument count and 1 when initialization or a seed fails, so a calling
// script can tell them apart.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FUZZ_CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    if (!ZtValueInitialize() || !ZtScriptInitialize()) return 1;
    std::string corpus = argv[1];
    // The chain stops at the first group that fails, and files written before that stay in place.
    bool ok = WriteValueSeeds(corpus + "/pickle_read") && WriteModuleSeeds(corpus + "/module_read") &&
              WriteBuiltinModuleSeeds(corpus + "/module_read");
    // Finalizes in the reverse order of initialization, also after a failed seed.
    ZtScriptFinalize();
    ZtValueFinalize();
    return ok ? 0 : 1;
}
