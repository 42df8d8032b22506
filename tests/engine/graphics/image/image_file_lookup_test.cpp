// Image representations for file names: "file:" and "binfile:" prefixes, URLs, absolute paths, paths
// relative to a stack's file and to the current folder, and module resources.

#include "engine/graphics/image/image_file_lookup.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/objects/stack.h"
#include "engine/system/system.h"
#include "tests/support/codec_test_support.h"

namespace {

// The caller owns the returned string and gives it back with ZtValueRelease.
ZtStringRef Str(const std::string& text)
{
    ZtStringRef t_string = nullptr;
    EXPECT_TRUE(ZtStringCreateWithCString(text.c_str(), t_string));
    return t_string;
}

ZtSystemFileHandle* OpenFile(ZtStringRef path)
{
    return ZtSystemOpenFile(path, 0, false, false, 0);
}

TEST(ImageFileLookupTest, FileNames)
{
    // The process id in the folder name keeps test processes running at the same time out of each
    // other's files.
    std::filesystem::path t_folder =
        std::filesystem::temp_directory_path() / ("zt_lookup_" + std::to_string(getpid()));
    std::filesystem::create_directories(t_folder / "pics");
    ZtTestPngSpec t_spec;
    t_spec.width = 7;
    t_spec.height = 3;
    // Three rows of seven pixels at three bytes each, 63 bytes.
    t_spec.rows.assign(7 * 3 * 3, 0x55);
    std::vector<uint8_t> t_png = ZtTestEncodePng(t_spec);
    // The stream is a temporary, destroyed at the end of this statement, so the file is closed and
    // complete before anything reads it.
    std::ofstream((t_folder / "pics" / "a.png").string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(t_png.data()), std::streamsize(t_png.size()));
    // The opener is a global; it is put back at the end so that later tests see the engine's own.
    g_imageRepFileOpener = OpenFile;
    std::string t_absolute = (t_folder / "pics" / "a.png").string();

    ZtStack t_stack;
    ZtStringRef t_stack_file = Str((t_folder / "main.stack").string());
    // main.stack is never written to disk. Its path just gives relative names a folder to start
    // from.
    t_stack.SetFileName(t_stack_file);
    ZtValueRelease(t_stack_file);

    struct Case
    {
        std::string name;
        bool with_stack;
        bool found;
        // Kept apart from `found` because a URL yields a representation at once but no geometry
        // here.
        bool decodes;
    };
    // "pics/a.png" appears with and without the stack, which shows that the stack's folder is what
    // makes it resolve.
    const Case kCases[] = {
        {t_absolute, false, true, true},
        {"file:" + t_absolute, false, true, true},
        {"BINFILE:" + t_absolute, false, true, true},
        {"pics/a.png", true, true, true},
        {"./pics/a.png", true, true, true},
        {"pics/a.png", false, false, false}, // not in the current folder
        {"pics/missing.png", true, false, false},
        {"http://example.com/a.png", false, true, false}, // referenced, fetched when drawn
    };
    for (const Case& t_case : kCases) {
        ZtStringRef t_name = Str(t_case.name);
        ZtImageRep* t_rep = nullptr;
        EXPECT_EQ(ZtImageRepGetForFileName(t_name, t_case.with_stack ? &t_stack : nullptr, t_rep),
                  t_case.found)
            << t_case.name;
        // Names that are not found leave the pointer null, so there is nothing to query or
        // release.
        if (t_rep != nullptr) {
            uint32_t t_width = 0, t_height = 0;
            EXPECT_EQ(t_rep->GetGeometry(t_width, t_height), t_case.decodes) << t_case.name;
            if (t_case.decodes) {
                EXPECT_EQ(t_width, 7u) << t_case.name;
            }
            t_rep->Release();
        }
        ZtValueRelease(t_name);
    }

    // No module code runs, so no resource is found.
    ZtStringRef t_resource = Str("a.png");
    ZtImageRep* t_rep = nullptr;
    EXPECT_FALSE(ZtImageRepGetForResource(t_resource, t_rep));
    EXPECT_EQ(t_rep, nullptr);
    ZtValueRelease(t_resource);

    g_imageRepFileOpener = ZtImageRepOpenFile;
    std::filesystem::remove_all(t_folder);
}

} // namespace
