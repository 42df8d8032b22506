// Exports of bitmaps to files: what the files hold after an export that worked and after one that
// failed.

#include "engine/exec/interface/import_export.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/graphics/codecs/image_export.h"
#include "engine/graphics/image/image_bitmap.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "tests/engine/exec/exec_test_text.h"
#include "tests/support/script_test_doubles.h"

namespace {

class ExportToFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ZtExecErrors.Clear();
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
        char folder[] = "/tmp/zt_export_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        ASSERT_TRUE(ZtImageBitmapCreate(2, 2, m_bitmap));
        for (uint32_t i = 0; i < 4; ++i)
            m_bitmap->pixels[i] = i == 0 ? 0x00000000u : 0xFF336699u;
        ZtImageBitmapCheckTransparency(m_bitmap);
    }
    void TearDown() override
    {
        ZtImageBitmapDestroy(m_bitmap);
        ZtExecErrors.Clear();
        delete g_resultVariable;
        g_resultVariable = nullptr;
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    std::string Path(const std::string& name) const { return m_folder + "/" + name; }
    void Put(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    std::string Contents(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string m_folder;
    ZtImageBitmap* m_bitmap = nullptr;
};

TEST_F(ExportToFileTest, AFailedExportLeavesTheFilesAsTheyWere)
{
    const struct
    {
        uint32_t format;
        const char* file; // under the test folder
        bool with_mask;
        uint32_t error;     // 0: exported
        const char* starts; // what the output file begins with afterwards
        const char* mask;   // what the mask file begins with afterwards
    } kCases[] = {
        {kZtImageExportPng, "out", true, 0, "\x89PNG", "P4"},
        {kZtImageExportPng, "out", false, 0, "\x89PNG", "old mask"},
        // A format this engine does not write: nothing is replaced.
        {kZtImageExportXbm, "out", true, 190, "old picture", "old mask"},
        {kZtImageExportXbm, "new", false, 190, nullptr, "old mask"},
        // An output that cannot be written.
        {kZtImageExportPng, "missing/out", false, 189, nullptr, "old mask"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.format) + " " + c.file);
        Put("out", "old picture");
        Put("mask", "old mask");
        std::filesystem::remove(Path("new"));
        ZtExecErrors.Clear();
        ZtExecContext context;
        ZtImageMetadata metadata = {0, 0};
        std::string file = Path(c.file), mask = Path("mask");
        g_resultVariable->SetValue(ZtSTR("kept"));
        bool exported =
            ZtInterfaceExportBitmapToFile(context, m_bitmap, c.format, nullptr, true, metadata,
                                          ZtSTR(file.c_str()), c.with_mask ? ZtSTR(mask.c_str()) : nullptr);
        EXPECT_EQ(exported, c.error == 0);
        EXPECT_EQ(ZtTestLastErrorCode(), c.error);
        if (c.starts == nullptr)
            EXPECT_FALSE(std::filesystem::exists(file));
        else
            EXPECT_EQ(Contents(c.file).rfind(c.starts, 0), 0u) << Contents(c.file);
        EXPECT_EQ(Contents("mask").rfind(c.mask, 0), 0u) << Contents("mask");
        EXPECT_EQ(ZtTestValueText(context, g_resultVariable->GetValueRef()), "kept");
    }
}

} // namespace
