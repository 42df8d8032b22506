// Importing movie files into video clips: the clip holds the whole file and is named after it.

#include <vector>

#include <gtest/gtest.h>

#include "engine/controls/video_clip.h"
#include "engine/system/file_handle.h"
#include "tests/support/script_test_doubles.h"
#include "tests/support/test_text.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(VideoClipImportTest, HoldsTheWholeFileNamedAfterIt)
{
    Bytes movie = {'m', 'o', 'o', 'v', 0, 1};
    auto* stream = new ZtMemoryFileHandle(movie.data(), movie.size());
    ZtVideoClip clip;
    ZtStringRef path = ZtTestString("clip.mov");
    bool ok = clip.Import(path, stream);
    ZtValueRelease(path);
    stream->Close();
    ASSERT_TRUE(ok);
    EXPECT_EQ(ZtTestText(ZtNameGetString(clip.GetName())), "clip.mov");
    EXPECT_EQ(Bytes(clip.GetData(), clip.GetData() + clip.GetSize()), movie);
}

} // namespace
