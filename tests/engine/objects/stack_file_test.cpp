// Stack-file headers: binary versions, the legacy text header and headers that are not to be trusted.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/objects/dispatcher.h"
#include "engine/script/variable.h"
#include "engine/system/file_handle.h"
#include "tests/support/script_test_doubles.h"

namespace {

const std::string kLegacy = "#!/bin/sh\n# Quorbyte 2.4 stack\n# The following is not ASCII text,\n"
                            "# so now would be a good time to q out of more\f\nexec zt $0 \"$@\"\n";

std::string Padded(const std::string& text)
{
    std::string header = text;
    header.resize(255, '\0');
    return header + "more bytes";
}

class StackHeaderTest : public testing::Test
{
protected:
    void SetUp() override { g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult")); }
    void TearDown() override
    {
        delete g_resultVariable;
        g_resultVariable = nullptr;
    }
    static uint32_t Read(const std::string& bytes, uint32_t& r_version)
    {
        ZtSystemFileHandle* handle = ZtFileCreateMemoryReader(bytes.data(), bytes.size());
        uint32_t status = ZtDispatcher::ReadStackHeader(handle, r_version);
        ZtFileClose(handle);
        return status;
    }
};

TEST_F(StackHeaderTest, VersionsAndLegacyHeaders)
{
    const struct
    {
        std::string bytes;
        uint32_t status;
        uint32_t version;
        const char* result;
    } kCases[] = {
        {"PLYX2700", 0, 2700, ""},
        {"PLYX8000rest", 0, 8000, ""},
        {"PLYX9z00", 0, 9000 + 61 * 100, ""},
        {"PLYX27.0", 2, 0, ""},
        {"PLYX27", 2, 0, ""},
        {Padded(kLegacy), 0, 2400, ""},
        {Padded("# Quorbyte 2.4 stack\n"), 2, 0, "stack was corrupted by a non-binary file transfer"},
        {Padded("#!/bin/sh\r\n# Quorbyte 2.4 stack\n"), 2, 0,
         "stack was corrupted by a non-binary file transfer"},
        {Padded("#!/bin/sh\nno marker here\n"), 2, 0, ""},
        // The version digits must be digits inside the header's text.
        {Padded("#!/bin/sh\n# Quorbyte x.y stack\n"), 2, 0, ""},
        {Padded("#!/bin/sh\n# Quorbyte 2"), 2, 0, ""},
        {std::string(243, 'a') + "\n# Quorbyte ", 2, 0, ""}, // the marker ends the 255 bytes
        {kLegacy.substr(0, 100), 2, 0, ""},
    };
    for (const auto& c : kCases) {
        g_resultVariable->SetValue(kZtEmptyString);
        uint32_t version = 0;
        EXPECT_EQ(Read(c.bytes, version), c.status) << c.bytes;
        if (c.status == 0) {
            EXPECT_EQ(version, c.version) << c.bytes;
        }
        EXPECT_EQ(ZtTestUtf8(static_cast<ZtStringRef>(g_resultVariable->GetValueRef())), c.result) << c.bytes;
    }
}

} // namespace
