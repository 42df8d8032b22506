// Canvas paths: the instruction text parser and writer (round trips, the parse errors with their
// positions, texts cut short), shapes, point lists, subpaths and changes of a path in a variable.

#include "tests/modules/canvas/canvas_fixture.h"
#include "tests/support/alloc_failure.h"

namespace {

// Parse and Instructions are inverse steps, so a test can compare the text written for a path or,
// through interning, the path itself by reference. Values the helpers return need no release.
class CanvasPath : public CanvasTest
{
protected:
    ZtCanvasPathRef Parse(const char* text)
    {
        ZtCanvasPathRef t_path = nullptr;
        EXPECT_TRUE(ZtCanvasPathMakeWithInstructionsAsString(Text(text), t_path)) << text;
        return Keep(t_path);
    }

    // The text holds absolute commands with six decimals, whatever form the path was built from,
    // which makes shapes comparable as strings.
    std::string Instructions(ZtCanvasPathRef path)
    {
        ZtStringRef t_text = nullptr;
        EXPECT_TRUE(ZtCanvasPathGetInstructionsAsString(path, t_text));
        return ZtTestText(Keep(t_text));
    }

    ZtCanvasPointRef Point(float x, float y)
    {
        ZtCanvasPointRef t_point = nullptr;
        EXPECT_TRUE(ZtCanvasPointMake(x, y, t_point));
        return Keep(t_point);
    }
};

TEST_F(CanvasPath, InstructionTextReadsBackAsAbsoluteCommands)
{
    // Relative commands are resolved against the current point. In the H and V case the point goes
    // to (5, 0), (5, 7), (4, 7) and (4, 5). Further pairs after a move are lines, so "m 1 1 2 2"
    // draws to (3, 3).
    struct TextCase
    {
        const char* text;
        // The writer omits a command letter that repeats the previous one and puts no space before
        // a minus sign, since the sign already separates the numbers.
        const char* written;
    };
    // A smooth curve mirrors the previous control point about the current point: (2, 2) about (3,
    // 0) gives (4, -2), and for T, (5, 5) about (10, 0) gives (15, -5). Without a previous curve,
    // S uses the current point itself.
    const TextCase kCases[] = {
        {"", ""},
        {" \t\r\n", ""},
        {"M 1 2 3 4", "M1.000000 2.000000L3.000000 4.000000"},
        {"m 1 1 2 2", "M1.000000 1.000000L3.000000 3.000000"},
        {"M0,0 10,10", "M0.000000 0.000000L10.000000 10.000000"},
        {"M0-5", "M0.000000-5.000000"},
        {"M-1 -2 L-3,4", "M-1.000000-2.000000L-3.000000 4.000000"},
        {"M 0 0 Z ", "M0.000000 0.000000Z"},
        {"m 10 10 l 5 0", "M10.000000 10.000000L15.000000 10.000000"},
        {"M10 20 L30 40 L50 60 Z", "M10.000000 20.000000L30.000000 40.000000 50.000000 60.000000Z"},
        {"M 0 0 H 5 V 7 h -1 v -2",
         "M0.000000 0.000000L5.000000 0.000000 5.000000 7.000000 4.000000 7.000000 "
         "4.000000 5.000000"},
        {"M 0 0 S 10 10 20 0", "M0.000000 0.000000C0.000000 0.000000 10.000000 10.000000 20.000000 0.000000"},
        {"M 0 0 C 1 1 2 2 3 0 s 4 4 5 0", "M0.000000 0.000000C1.000000 1.000000 2.000000 2.000000 3.000000 "
                                          "0.000000 4.000000-2.000000 7.000000 4.000000 8.000000 0.000000"},
        {"M 0 0 Q 5 5 10 0 T 20 0", "M0.000000 0.000000Q5.000000 5.000000 10.000000 0.000000 15.000000"
                                    "-5.000000 20.000000 0.000000"},
        // A line after a close starts a new subpath at the closed one's start.
        {"M 1 1 Z L 2 2", "M1.000000 1.000000ZM1.000000 1.000000L2.000000 2.000000"},
    };
    for (const TextCase& t_case : kCases) {
        SCOPED_TRACE(t_case.text);
        ZtCanvasPathRef t_path = Parse(t_case.text);
        std::string t_written = Instructions(t_path);
        EXPECT_EQ(t_written, t_case.written);
        // What is written reads back as the same path.
        EXPECT_EQ(Parse(t_written.c_str()), t_path);
    }
    // Text without commands gives the shared empty path, not a new one or null.
    EXPECT_EQ(Parse(""), ZtCanvasEmptyPath());
}

TEST_F(CanvasPath, ParsingAndWritingFailCleanlyWhenMemoryRunsOut)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP() << "allocation failure needs a debug build";
    // Mixes lines, a quadratic curve, a close and relative commands, so a failure can strike at
    // different stages of building the path.
    ZtStringRef t_text = Text("M 1 2 L 3 4 Q 5 6 7 8 z m 1 1 h 2");
    ZtTestFailEachAllocation([&] {
        ZtCanvasPathRef t_path = nullptr;
        if (!ZtCanvasPathMakeWithInstructionsAsString(t_text, t_path)) return false;
        ZtStringRef t_written = nullptr;
        // The writer is called only when there is a path. A parse that succeeds with null counts
        // as success, because nothing is left to write.
        bool t_ok = t_path == nullptr || ZtCanvasPathGetInstructionsAsString(t_path, t_written);
        // Both releases run even when writing failed, so a failed attempt leaves nothing behind.
        ZtValueRelease(t_written);
        ZtValueRelease(t_path);
        return t_ok;
    });
}

TEST_F(CanvasPath, ArcsAreRelativeToTheCurrentPoint)
{
    // The ends lie 10 apart, which is the diameter for a radius of 5, so this is a half circle.
    // Its end is computed and therefore compared with a tolerance.
    ZtCanvasPathRef t_path = Parse("M 0 0 a 5 5 0 0 1 10 0");
    ZtGPoint t_last;
    ASSERT_TRUE(ZtGPathGetLastPoint(ZtCanvasPathGetGPath(t_path), t_last));
    EXPECT_NEAR(t_last.x, 10, 1e-4);
    EXPECT_NEAR(t_last.y, 0, 1e-4);
}

TEST_F(CanvasPath, MalformedTextFailsWithItsReasonAndPosition)
{
    struct ErrorCase
    {
        const char* text;
        const char* message;
    };
    // Positions count from 1. In "M 0 0 Z 5 5" the unexpected 5 is character 9, and in "M 1" the
    // missing number is reported at 4, just past the end. A number too large to represent, such as
    // 1e999, is reported from before the space that precedes it, at 2.
    const ErrorCase kCases[] = {
        {"L 1 2", "Unable to parse path data: \"Path must begin with moveto command\" at position 2"},
        {"12", "Unable to parse path data: \"Path must begin with moveto command\" at position 1"},
        {"M 0 0 Z 5 5", "Unable to parse path data: \"Path command character expected\" at position 9"},
        {"M 0 0 L 5", "Unable to parse path data: \"Expected number value\" at position 10"},
        {"M 1", "Unable to parse path data: \"Expected number value\" at position 4"},
        {"M 1e999 0", "Unable to parse path data: \"Expected number value\" at position 2"},
        {"M 1 2 X", "Unable to parse path data: \"Expected number value\" at position 7"},
        // The comma separates: 3 is the first number of the repeated line.
        {"M 1 2 ,3", "Unable to parse path data: \"Expected number value\" at position 9"},
    };
    for (const ErrorCase& t_case : kCases) {
        SCOPED_TRACE(t_case.text);
        ZtCanvasPathRef t_path = nullptr;
        EXPECT_FALSE(ZtCanvasPathMakeWithInstructionsAsString(Text(t_case.text), t_path));
        // No partial path is handed out, even when valid commands came before the error.
        EXPECT_EQ(t_path, nullptr);
        EXPECT_EQ(CaughtMessage(kZtCanvasSVGPathParseErrorTypeInfo), t_case.message);
    }
}

TEST_F(CanvasPath, SectorsCloseThroughTheCentreAndSegmentsAlongTheChord)
{
    ZtCanvasPathRef t_sector = nullptr, t_segment = nullptr;
    // The quarter arc is followed by a line back to the centre (0, 0) and a close. The segment
    // below closes straight from the end of the arc to its start.
    ASSERT_TRUE(ZtCanvasPathMakeWithSectorWithRadius(Point(0, 0), 10, 0, 90, t_sector));
    ASSERT_TRUE(ZtCanvasPathMakeWithSegmentWithRadiiAsList(Point(0, 0), Numbers({10, 10}), 0, 90, t_segment));
    std::string t_sector_text = Instructions(Keep(t_sector)), t_segment_text = Instructions(Keep(t_segment));
    const std::string t_closing = "L0.000000 0.000000Z";
    // Guards the subtraction below, which is unsigned and would wrap around if the text were
    // shorter than the ending.
    ASSERT_GT(t_sector_text.size(), t_closing.size());
    EXPECT_EQ(t_sector_text.substr(t_sector_text.size() - t_closing.size()), t_closing);
    EXPECT_EQ(t_segment_text.back(), 'Z');
    // With no line command in the text, the chord can come only from the closing Z.
    EXPECT_EQ(t_segment_text.find('L'), std::string::npos);

    ZtCanvasPathRef t_unset = nullptr;
    // A radii list needs two numbers; one is not taken to mean equal radii.
    EXPECT_FALSE(ZtCanvasPathMakeWithArcWithRadiiAsList(Point(0, 0), Numbers({1}), 0, 90, t_unset));
    CaughtMessage(kZtCanvasRadiiListFormatErrorTypeInfo);
}

TEST_F(CanvasPath, PointListsSubpathsAndBounds)
{
    ZtCanvasPathRef t_path = nullptr;
    // The first argument closes the path, which adds the final Z.
    ASSERT_TRUE(ZtCanvasPathMakeWithPoints(true, List({Point(0, 0), Point(10, 0), Point(10, 5)}), t_path));
    EXPECT_EQ(Instructions(Keep(t_path)), "M0.000000 0.000000L10.000000 0.000000 10.000000 5.000000Z");
    ZtCanvasPathRef t_unset = nullptr;
    // The first element is valid, so the check has to reach the colour in second place.
    EXPECT_FALSE(ZtCanvasPathMakeWithPoints(false, List({Point(0, 0), ZtCanvasBlackColor()}), t_unset));
    EXPECT_EQ(CaughtMessage(kZtCanvasPathPointListFormatErrorTypeInfo), "Invalid value in list of points.");

    ZtCanvasPathRef t_two = Parse("M 0 0 L 1 1 M 5 5 L 6 8");
    ZtCanvasPathRef t_second = nullptr;
    // Subpaths are counted from 0, so index 1 is the one starting at (5, 5).
    ASSERT_TRUE(ZtCanvasPathGetSubpath(1, t_two, t_second));
    EXPECT_EQ(Instructions(Keep(t_second)), "M5.000000 5.000000L6.000000 8.000000");
    ZtCanvasRectangleRef t_bounds = nullptr;
    ASSERT_TRUE(ZtCanvasPathGetBoundingBox(t_second, t_bounds));
    ZtGRectangle r = ZtCanvasRectangleGetGRectangle(Keep(t_bounds));
    EXPECT_EQ(r.x, 5);
    EXPECT_EQ(r.height, 3);
    ZtCanvasPathRef t_none = nullptr;
    // The extracted path has only subpath 0. An index beyond the last succeeds and leaves the
    // result null, so callers must check for null.
    EXPECT_TRUE(ZtCanvasPathGetSubpath(1, t_second, t_none));
    EXPECT_EQ(t_none, nullptr);
}

TEST_F(CanvasPath, ChangesOfAVariableMakeNewPaths)
{
    // The empty path is shared, so the variable takes its own reference before the calls below
    // replace it.
    ZtCanvasPathRef t_path = ZtRetain(ZtCanvasEmptyPath());
    ASSERT_TRUE(ZtCanvasPathMoveTo(Point(1, 1), t_path));
    ASSERT_TRUE(ZtCanvasPathLineTo(Point(3, 1), t_path));
    // Changes apply to the points already in the path: (1, 1) and (3, 1) move to (2, 3) and (4,
    // 3), and doubling x then gives (4, 3) and (8, 3).
    ASSERT_TRUE(ZtCanvasPathTranslateWithList(t_path, Numbers({1, 2})));
    ASSERT_TRUE(ZtCanvasPathScale(t_path, 2, 1));
    Keep(t_path);
    EXPECT_EQ(Instructions(t_path), "M4.000000 3.000000L8.000000 3.000000");
    // The shared empty path must stay empty, since other paths start from it.
    EXPECT_EQ(Instructions(ZtCanvasEmptyPath()), "");

    ZtCanvasPathRef t_before = t_path;
    // Three radii are refused before the path changes, so the variable keeps the same reference.
    EXPECT_FALSE(ZtCanvasPathEllipticArcToWithRadiiAsList(Point(0, 0), Numbers({1, 2, 3}), 0, t_path));
    CaughtMessage(kZtCanvasRadiiListFormatErrorTypeInfo);
    EXPECT_EQ(t_path, t_before);
}

} // namespace
