// The built-in compiled modules: each reads at start-up, prepares and links, and every foreign
// handler binds to its native function; an extension module that imports them calls through them
// and gets the native results back.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "modules/canvas/canvas.h"
#include "modules/module_libraries.h"
#include "modules/vm/module_builder.h"
#include "modules/vm/module_private.h"
#include "tests/modules/vm/module_builder.h"

namespace vmtest {
namespace {

// The libraries and the virtual machine, started as the process starts them.
class BuiltinModules : public ModuleFixture
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(ZtModuleLibrariesInitialize());
        ASSERT_TRUE(ZtScriptInitialize());
    }
    static void TearDownTestSuite()
    {
        ZtScriptFinalize();
        ZtModuleLibrariesFinalize();
    }
};

struct KindCounts
{
    uint32_t definitions, exported, dependencies, externals, types, foreign_handlers;
};

KindCounts CountKinds(ZtScriptModuleRef module)
{
    const ZtScriptModuleRecord& record = module->record;
    KindCounts counts = {record.definition_count, record.exported_definition_count, record.dependency_count,
                         0, 0, 0};
    for (uint32_t i = 0; i < record.definition_count; ++i) {
        uint32_t kind = record.definitions[i]->kind;
        counts.externals += kind == kZtScriptDefinitionKindExternal;
        counts.types += kind == kZtScriptDefinitionKindType;
        counts.foreign_handlers += kind == kZtScriptDefinitionKindForeignHandler;
    }
    return counts;
}

TEST_F(BuiltinModules, EveryModulePreparesAndBindsEveryForeignHandler)
{
    struct Case
    {
        const char* name;
        KindCounts counts;
    };
    // As built: the definitions, exports, dependencies, externals, types and foreign handlers.
    const Case cases[] = {
        {"com.tarvenix.foreign", {19, 19, 0, 0, 19, 0}},
        {"com.tarvenix.canvas", {276, 268, 2, 8, 15, 253}},
        {"com.tarvenix.engine", {27, 21, 2, 6, 1, 20}},
        {"com.tarvenix.widget", {81, 67, 4, 14, 1, 66}},
        {"com.tarvenix.list", {49, 43, 2, 6, 0, 43}},
        {"com.tarvenix.logic", {11, 7, 2, 4, 0, 7}},
        {"com.tarvenix.arithmetic", {68, 60, 2, 8, 0, 60}},
        {"com.tarvenix.binary", {11, 8, 2, 3, 0, 8}},
        {"com.tarvenix.string", {15, 12, 2, 3, 0, 12}},
        {"com.tarvenix.type", {17, 14, 2, 3, 0, 14}},
        {"com.tarvenix.array", {18, 11, 2, 7, 0, 11}},
        {"com.tarvenix.byte", {30, 25, 2, 5, 0, 25}},
        {"com.tarvenix.char", {31, 25, 2, 6, 0, 25}},
        {"com.tarvenix.codeunit", {27, 22, 2, 5, 0, 22}},
        {"com.tarvenix.extensions.libbrowser", {0, 0, 13, 0, 0, 0}},
        {"com.tarvenix.bitwise", {9, 6, 2, 3, 0, 6}},
        {"com.tarvenix.date", {6, 3, 2, 3, 0, 3}},
        {"com.tarvenix.file", {10, 6, 2, 4, 0, 6}},
        {"com.tarvenix.math", {47, 40, 2, 7, 0, 40}},
        {"com.tarvenix.mathfoundation", {12, 9, 2, 3, 0, 9}},
        {"com.tarvenix.sort", {17, 13, 2, 4, 0, 13}},
        {"com.tarvenix.stream", {6, 4, 2, 2, 1, 3}},
        {"com.tarvenix.system", {6, 3, 2, 3, 0, 3}},
        {"com.tarvenix.typeconvert", {5, 2, 2, 3, 0, 2}},
        {"com.tarvenix.unittest.__IMPL", {0, 0, 14, 0, 0, 0}},
        {"com.tarvenix.unittest", {0, 0, 3, 0, 0, 0}},
    };
    uint32_t count = 0;
    const ZtBuiltinModuleEntry* table = ZtScriptGetBuiltinModules(count);
    ASSERT_EQ(count, sizeof(cases) / sizeof(cases[0]));
    for (uint32_t i = 0; i < count; ++i) {
        const Case& test = cases[i];
        SCOPED_TRACE(test.name);
        EXPECT_STREQ(table[i].name, test.name);
        ASSERT_GE(table[i].length, 4u);
        EXPECT_EQ(table[i].bytes[0], 0x59);
        EXPECT_EQ(table[i].bytes[1], 0x51);
        ZtScriptModuleRef module = nullptr;
        ASSERT_TRUE(ZtScriptFindLoadedModule(ZtNAME(test.name), module));
        KindCounts counts = CountKinds(module);
        EXPECT_EQ(counts.definitions, test.counts.definitions);
        EXPECT_EQ(counts.exported, test.counts.exported);
        EXPECT_EQ(counts.dependencies, test.counts.dependencies);
        EXPECT_EQ(counts.externals, test.counts.externals);
        EXPECT_EQ(counts.types, test.counts.types);
        EXPECT_EQ(counts.foreign_handlers, test.counts.foreign_handlers);
        ASSERT_TRUE(ZtScriptPrepareModule(module)) << TakeErrorMessage();
        ZtScriptInstanceRef instance = nullptr;
        ASSERT_TRUE(ZtScriptInstantiateModule(module, instance));
        for (uint32_t d = 0; d < module->record.definition_count; ++d) {
            ZtScriptDefinition* definition = module->record.definitions[d];
            if (definition->kind != kZtScriptDefinitionKindForeignHandler) continue;
            ZtValueRef value = nullptr;
            EXPECT_TRUE(ZtScriptGetHandlerValue(instance, definition, value)) << TakeErrorMessage();
            EXPECT_NE(value, nullptr) << Utf8(ZtNameGetString(ZtScriptModuleGetDefinitionName(module, definition)));
        }
        ZtScriptReleaseInstance(instance);
    }
}

} // namespace
} // namespace vmtest
