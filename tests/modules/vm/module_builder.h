// The virtual machine's test fixture over module files assembled byte by byte.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/module_bytes.h"

namespace vmtest {

inline std::string Utf8(ZtStringRef string)
{
    char* bytes;
    uint32_t count;
    if (!ZtStringConvertToUTF8(string, bytes, count)) return "<no text>";
    std::string text(bytes, count);
    ZtMemoryDeallocate(bytes);
    return text;
}

// The pending error's message (the error is taken), or "" when none is pending.
inline std::string TakeErrorMessage()
{
    ZtErrorRef error;
    if (!ZtErrorCatch(error)) return "";
    std::string message = Utf8(ZtErrorGetMessage(error));
    ZtValueRelease(error);
    return message;
}

// The virtual machine started around a suite; modules loaded through the fixture are released after
// each test, newest first.
class ModuleFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ZtScriptInitialize()); }
    static void TearDownTestSuite() { ZtScriptFinalize(); }

    void TearDown() override { ReleaseModules(); }

    // Releases what the fixture loaded so far, so that a table of cases can reuse module names.
    void ReleaseModules()
    {
        for (auto it = m_instances.rbegin(); it != m_instances.rend(); ++it)
            ZtScriptReleaseInstance(*it);
        for (auto it = m_modules.rbegin(); it != m_modules.rend(); ++it)
            ZtScriptReleaseModule(*it);
        m_instances.clear();
        m_modules.clear();
        EXPECT_FALSE(ZtErrorIsPending()) << TakeErrorMessage();
    }

    // Reads the module (failing the test when it does not read) and keeps it for release.
    ZtScriptModuleRef Load(const TestModule& module)
    {
        ZtScriptModuleRef loaded = nullptr;
        EXPECT_TRUE(ReadBytes(module.Encode(), loaded)) << TakeErrorMessage();
        if (loaded != nullptr) m_modules.push_back(loaded);
        return loaded;
    }

    static bool ReadBytes(const Bytes& bytes, ZtScriptModuleRef& r_module)
    {
        ZtDataRef data;
        if (!ZtDataCreateWithBytes(bytes.data(), uint32_t(bytes.size()), data)) return false;
        bool ok = ZtScriptCreateModuleFromData(data, r_module);
        ZtValueRelease(data);
        return ok;
    }

    // Loads, prepares and instantiates the module; null (with the test failed) when any step fails.
    ZtScriptInstanceRef Start(const TestModule& module)
    {
        ZtScriptModuleRef loaded = Load(module);
        if (loaded == nullptr) return nullptr;
        if (!ZtScriptPrepareModule(loaded)) {
            ADD_FAILURE() << TakeErrorMessage();
            return nullptr;
        }
        ZtScriptInstanceRef instance = nullptr;
        EXPECT_TRUE(ZtScriptInstantiateModule(loaded, instance));
        if (instance != nullptr) m_instances.push_back(instance);
        return instance;
    }

    // The message of preparing the module, "" when it prepares.
    std::string PrepareMessage(const TestModule& module)
    {
        ZtScriptModuleRef loaded = Load(module);
        if (loaded == nullptr) return "<not read>";
        return ZtScriptPrepareModule(loaded) ? "" : TakeErrorMessage();
    }

    std::vector<ZtScriptModuleRef> m_modules;
    std::vector<ZtScriptInstanceRef> m_instances;
};

} // namespace vmtest
