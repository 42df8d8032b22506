// The player property table over the null media layer and a media double: selection times, the
// limits of loudness and badge, the text forms of tracks, nodes, hot spots and constraints, and
// how a file name is resolved.

#include <gtest/gtest.h>

#include "engine/exec/exec_tables.h"
#include "tests/support/player_double.h"
#include "tests/support/property_test_access.h"
#include "tests/support/script_test_doubles.h"

namespace {

enum : uint32_t
{
    kCurrentTime = 410,
    kLoadedTime = 427,
    kDuration = 411,
    kAlwaysBuffer = 342,
    kPlayRate = 414,
    kStartTime = 419,
    kEndTime = 420,
    kShowBadge = 415,
    kTracks = 429,
    kTrackCount = 428,
    kNodes = 433,
    kHotspots = 438,
    kConstraints = 437,
    kPlayLoudness = 41,
    kTimeScale = 421,
    kPaused = 424,
    kMediaTypes = 431,
    kDontUseQt = 57,
};

class PlayerProperties : public ::testing::Test
{
protected:
    ZtPropertyTestAccess access;
    ZtTestPlayer player;
};

TEST_F(PlayerProperties, WithoutAMovie)
{
    ZtPlayer bare;
    struct Case
    {
        uint32_t property;
        const char* reads;
    };
    const Case cases[] = {
        {kTimeScale, "1000"}, {kDuration, "0"}, {kLoadedTime, "0"}, {kCurrentTime, "0"}, {kTracks, ""},
        {kTrackCount, "0"},   {kNodes, ""},     {kHotspots, ""},    {kStartTime, ""},  {kEndTime, ""},
        {kMediaTypes, ""},    {kPaused, "true"}, {kPlayRate, "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(access.Get(bare, c.property), c.reads) << c.property;
    EXPECT_EQ(bare.GetRect().width, 128u);
    EXPECT_EQ(bare.GetRect().height, 128u);
    EXPECT_NE(bare.GetFlags() & kZtObjectFlagTraversal, 0u) << "a new player is traversalOn";
    EXPECT_EQ(access.Get(bare, kPlayLoudness), "100");
    for (uint32_t property : {kTimeScale, kDuration, kLoadedTime, kTracks, kConstraints})
        EXPECT_EQ(access.Set(bare, property, "1"), "error 361,0,0") << property;
    // Without a movie the duration is 0: a start set alone leaves the end before it.
    EXPECT_EQ(access.Set(bare, kStartTime, "100"), "ok");
    EXPECT_EQ(access.Get(bare, kStartTime), "100");
    EXPECT_EQ(access.Get(bare, kEndTime), "0");
    EXPECT_EQ(access.Set(bare, kEndTime, "50"), "ok");
    EXPECT_EQ(access.Get(bare, kStartTime), "50");
    EXPECT_EQ(access.Get(bare, kEndTime), "50");
    EXPECT_EQ(access.Set(bare, kPlayRate, "0"), "ok");
    EXPECT_NE(bare.GetState() & kZtPlayerStateStopped, 0u) << "rate 0 stops";
}

TEST_F(PlayerProperties, SelectionTimesKeepStartBeforeEnd)
{
    player.duration = 2000;
    struct Case
    {
        uint32_t property;
        const char* value;
        const char* start;
        const char* end;
    };
    const Case cases[] = {
        {kStartTime, "500", "500", "2000"}, // the end becomes the duration
        {kEndTime, "100", "100", "100"},    // the start moves back to the end
        {kStartTime, "300", "300", "300"},  // the end moves up to the start
        {kStartTime, "", "", ""},           // both go together
        {kEndTime, "700", "0", "700"},      // an unset start becomes 0
        {kEndTime, "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(access.Set(player, c.property, c.value), "ok") << c.value;
        EXPECT_EQ(access.Get(player, kStartTime), c.start) << c.value;
        EXPECT_EQ(access.Get(player, kEndTime), c.end) << c.value;
    }
    EXPECT_EQ(player.selections, 6u) << "each set applies the selection";
}

TEST_F(PlayerProperties, LoudnessAndBadgeLimits)
{
    EXPECT_EQ(access.Set(player, kPlayLoudness, "250"), "ok");
    EXPECT_EQ(access.Get(player, kPlayLoudness), "100");
    EXPECT_EQ(access.Set(player, kPlayLoudness, "40"), "ok");
    EXPECT_EQ(access.Get(player, kPlayLoudness), "40");
    EXPECT_EQ(access.Set(player, kAlwaysBuffer, "true"), "ok");
    EXPECT_EQ(access.Set(player, kShowBadge, "true"), "ok");
    EXPECT_EQ(access.Get(player, kShowBadge), "false") << "a buffered player keeps its badge setting";
    EXPECT_EQ(access.Set(player, kAlwaysBuffer, "false"), "ok");
    EXPECT_EQ(access.Set(player, kShowBadge, "true"), "ok");
    EXPECT_EQ(access.Get(player, kShowBadge), "true");
}

TEST_F(PlayerProperties, ACopyKeepsThePlaySettingsButNotTheChoiceOfMediaPath)
{
    ZtPlayer original;
    EXPECT_EQ(access.Set(original, kDontUseQt, "true"), "ok");
    EXPECT_EQ(access.Set(original, kPlayLoudness, "30"), "ok");
    EXPECT_EQ(access.Set(original, kEndTime, "800"), "ok");
    EXPECT_EQ(access.Get(original, kDontUseQt), "true");
    ZtControl* copy = original.Clone(false, nullptr, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(access.Get(*copy, kDontUseQt), "false");
    EXPECT_EQ(access.Get(*copy, kPlayLoudness), "30");
    EXPECT_EQ(access.Get(*copy, kStartTime), "0");
    EXPECT_EQ(access.Get(*copy, kEndTime), "800");
    delete copy;
}

TEST_F(PlayerProperties, RecordListsAsText)
{
    player.tracks = {{1, "Video", 0, 500}, {2, "Sound, left", 10, 400}};
    player.nodes = {{3, 0}, {4, 7}};
    player.hotspots = {{9, 0}, {10, 1}, {11, 2}};
    EXPECT_EQ(access.Get(player, kTracks), "1,Video,0,500\n2,Sound, left,10,400");
    EXPECT_EQ(access.Get(player, kNodes), "3,panorama\n4,object");
    EXPECT_EQ(access.Get(player, kHotspots), "9,link\n10,url\n11,undefined");
    player.hotspots.push_back({12, 3});
    EXPECT_EQ(access.Get(player, kHotspots), "status 0") << "a hot spot of no known kind fails the list";

    ZtExecContext context;
    ZtPlayerConstraints constraints = {0, 360, -45.5f, 45.5f, 5, 120};
    ZtStringRef text = nullptr;
    kZtMultimediaQTVRConstraintsTypeInfo->format(context, &constraints, text);
    EXPECT_EQ(ZtTestUtf8(text), "0.000000,360.000000\n-45.500000,45.500000\n5.000000,120.000000");
    ZtValueRelease(text);
}

TEST_F(PlayerProperties, FileNamesFromTheRootOrWithAUrlSchemeAreUsedAsTheyAre)
{
    struct Case
    {
        const char* name;
        bool resolves;
    };
    const Case cases[] = {
        {"/movies/a.mov", true}, {"C:/movies/a.mov", true}, {"HTTP://host/a.mov", true},
        {"file:///tmp/a.mov", true}, {"ftp://host/a", true}, {"movies/nowhere.mov", false},
        {"httpx://host", false},
    };
    for (const Case& c : cases) {
        ZtStringRef name = ZtTestString(c.name);
        ZtStringRef path = nullptr;
        EXPECT_EQ(player.ResolveFileName(name, path), c.resolves) << c.name;
        if (c.resolves) {
            EXPECT_EQ(ZtTestUtf8(path), c.name);
        }
        ZtValueRelease(path);
        ZtValueRelease(name);
    }
}

} // namespace
