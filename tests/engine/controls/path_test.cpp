// Command paths: the commands and fixed-point coordinates of each builder, the empty cases, arcs cut
// at the quarters, and the shared builders' cached blocks.

#include "engine/controls/path.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/geometry_types.h"

namespace {

std::string Commands(const ZtPath* path)
{
    std::string text;
    for (const uint8_t* command = path->commands; *command != kZtPathCommandEnd; ++command)
        text += char('0' + *command);
    return text;
}

constexpr ZtPoint kBreak = {kZtPointBreakCoordinate, kZtPointBreakCoordinate};

TEST(Path, BuildersGiveTheirCommands)
{
    const ZtPoint polygon[] = {{0, 0}, {10, 0}, kBreak, {20, 20}, {30, 20}};
    const ZtPoint doubled[] = {{0, 0}, {10, 0}, kBreak, kBreak, {20, 20}, {30, 20}};
    const ZtPoint separators[] = {kBreak, kBreak};
    struct Case
    {
        const char* name;
        ZtPath* path;
        const char* commands;
    };
    const Case cases[] = {
        {"polyline", ZtPathCreatePolyline(polygon, 2, false), "12"},
        {"polygon", ZtPathCreatePolygon(polygon, 2, false), "125"},
        {"breaks", ZtPathCreatePolygonWithBreaks(polygon, 5, false), "12125"},
        {"two breaks in a row", ZtPathCreatePolygonWithBreaks(doubled, 6, false), "12125"},
        // Separators alone make no subpath: nothing to close.
        {"only breaks", ZtPathCreatePolygonWithBreaks(separators, 2, false), ""},
        {"no points", ZtPathCreatePolygonWithBreaks(separators, 0, false), ""},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.path, nullptr) << c.name;
        EXPECT_EQ(Commands(c.path), c.commands) << c.name;
        ZtPathRelease(c.path);
    }
    ZtPath* rect = ZtPathGetRectangle({0, 0, 0, 10}, false);
    EXPECT_EQ(Commands(rect), "");
    ZtPathRelease(rect);
    ZtPath* round = ZtPathGetRoundRectangle({0, 0, 10, 10}, 3, false);
    EXPECT_EQ(Commands(round), "132323235");
    ZtPathRelease(round);
    ZtPathFreeCaches();
}

TEST(Path, AdjustPlacesPointsAtPixelCentres)
{
    ZtPath* path = ZtPathGetRectangle({0, 0, 10, 10}, true);
    ASSERT_EQ(Commands(path), "12225");
    const int32_t expected[] = {128,           128,           9 * 256 + 128, 128,
                                9 * 256 + 128, 9 * 256 + 128, 128,           9 * 256 + 128};
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(path->coordinates[i], expected[i]) << i;
    ZtPathRelease(path);
    ZtPathFreeCaches();
}

TEST(Path, RoundRectangleRadiusIsCutToHalfTheSides)
{
    // Radius 50 on 20 by 10: radii of 10 and 5 pixels (20 and 10 half pixels).
    ZtPath* path = ZtPathGetRoundRectangle({0, 0, 20, 10}, 50, false);
    ASSERT_EQ(Commands(path), "132323235");
    // The first move is at (right - rx, top).
    EXPECT_EQ(path->coordinates[0], (40 - 20) * 128);
    EXPECT_EQ(path->coordinates[1], 0);
    // The end of the first corner is at (right, top + ry).
    EXPECT_EQ(path->coordinates[6], 40 * 128);
    EXPECT_EQ(path->coordinates[7], 10 * 128);
    ZtPathRelease(path);
    ZtPathFreeCaches();
}

TEST(Path, ArcsAreCutAtTheQuarters)
{
    struct Case
    {
        int32_t start, arc;
        const char* commands;
    };
    const Case cases[] = {
        {0, 450, "133335"},   // a full ellipse of four quarters, closed
        {30, 100, "133"},     // 60 then 40 degrees
        {45, 360, "1333335"}, // a full turn off the quarters takes five pieces
        {0, 0, ""},
    };
    for (const Case& c : cases) {
        ZtPath* arc = ZtPathGetArc({0, 0, 100, 50}, c.start, c.arc, false);
        ASSERT_NE(arc, nullptr);
        EXPECT_EQ(Commands(arc), c.commands) << c.start << " " << c.arc;
        uint32_t commands = 0, points = 0;
        ZtPath::CountPoints(arc, commands, points);
        EXPECT_EQ(commands, std::string(c.commands).size() + 1);
        ZtPathRelease(arc);
    }
    // The pie of the five-piece turn: a line to the centre and the close after the pieces.
    ZtPath* pie = ZtPathGetSegment({0, 0, 100, 50}, 45, 360, false);
    EXPECT_EQ(Commands(pie), "13333325");
    ZtPathRelease(pie);
    // The piece from 30 degrees starts on the ellipse at 30 degrees, counter-clockwise on screen,
    // each coordinate truncated to a whole half pixel.
    ZtPath* arc = ZtPathGetArc({0, 0, 100, 50}, 30, 100, false);
    EXPECT_EQ(arc->coordinates[0], (100 + 86) * 128);
    EXPECT_EQ(arc->coordinates[1], (50 - int32_t(50 * std::sin(std::numbers::pi / 6))) * 128);
    ZtPathRelease(arc);
    ZtPathFreeCaches();
}

TEST(Path, HeldCachedPathsAreNotOverwritten)
{
    ZtPath* first = ZtPathGetLine(0, 0, 10, 10, false);
    ZtPath* second = ZtPathGetLine(5, 5, 20, 20, false);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->coordinates[2], 10 * 256);
    EXPECT_EQ(second->coordinates[2], 20 * 256);
    ZtPathRelease(second);
    // Once nobody else holds it, the cached block is reused.
    ZtPath* third = ZtPathGetLine(1, 1, 2, 2, false);
    EXPECT_EQ(third, second);
    ZtPathRelease(third);
    ZtPathRelease(first);
    ZtPathFreeCaches();
}

TEST(Path, DataIsCopiedIntoANewBlock)
{
    const uint8_t commands[] = {kZtPathCommandMoveTo, kZtPathCommandQuadTo, kZtPathCommandClose};
    const int32_t coordinates[] = {1, 2, 3, 4, 5, 6};
    ZtPath* path = ZtPathCreateFromData(commands, 3, coordinates, 3);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(Commands(path), "145");
    uint32_t count = 0, points = 0;
    ZtPath::CountPoints(path, count, points);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(points, 3u);
    EXPECT_EQ(path->coordinates[5], 6);
    ZtPathRelease(path);
}

} // namespace
