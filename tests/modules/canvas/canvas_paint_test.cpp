// Colours, solid paints and gradients of the canvas library: list forms, in-out setters, the ramp
// checks, adding stops, the three points of a gradient and packed colours.

#include "tests/modules/canvas/canvas_fixture.h"

namespace {

// The helpers check each creation as they go and hand back values that need no release by the
// caller. Interning lets the tests compare a result with a separately built colour or transform by
// reference.
class CanvasPaint : public CanvasTest
{
protected:
    // Components are passed on unchanged, so tests can ask for values outside 0 to 1.
    ZtCanvasColorRef Color(float r, float g, float b, float a = 1)
    {
        ZtCanvasColorRef t_color = nullptr;
        EXPECT_TRUE(ZtCanvasColorMakeRGBA(r, g, b, a, t_color));
        return Keep(t_color);
    }

    // Builds a ramp in the order given without checking it. Order and range are judged only when
    // the list is given to a gradient.
    ZtProperListRef Ramp(std::initializer_list<float> offsets)
    {
        std::vector<ZtValueRef> t_stops;
        for (float t_offset : offsets) {
            ZtCanvasGradientStopRef t_stop = nullptr;
            EXPECT_TRUE(ZtCanvasGradientStopMake(t_offset, ZtCanvasBlackColor(), t_stop));
            t_stops.push_back(t_stop);
        }
        // With true the list takes over the stops' references, so they are neither kept nor
        // released here.
        return List(t_stops, true);
    }

    // Reads the offsets in ramp order, so a comparison covers the position of each stop as well as
    // its value.
    std::vector<float> OffsetsOf(ZtCanvasGradientRef gradient)
    {
        ZtProperListRef t_ramp = nullptr;
        EXPECT_TRUE(ZtCanvasGradientGetRamp(gradient, t_ramp));
        std::vector<float> t_offsets;
        for (uint32_t i = 0; i < ZtProperListGetLength(t_ramp); i++) {
            float t_offset = 0;
            ZtCanvasGradientStopGetOffset(
                static_cast<ZtCanvasGradientStopRef>(ZtProperListFetchElementAtIndex(t_ramp, i)), t_offset);
            t_offsets.push_back(t_offset);
        }
        // The fetched stops are borrowed from the list, so it can be released only after the last
        // one has been read.
        ZtValueRelease(t_ramp);
        return t_offsets;
    }
};

TEST_F(CanvasPaint, ColoursFromListsAndComponentSetters)
{
    ZtCanvasColorRef t_color = nullptr;
    // Three numbers leave the alpha out, and it becomes 1.
    ASSERT_TRUE(ZtCanvasColorMakeWithList(Numbers({1, 0, 0}), t_color));
    float t_alpha = 0;
    ZtCanvasColorGetAlpha(Keep(t_color), t_alpha);
    EXPECT_EQ(t_alpha, 1);
    // A component above 1 is stored as it is and reads back as 2. What is refused below is the
    // length of the list.
    ASSERT_TRUE(ZtCanvasColorMakeWithList(Numbers({2, 0, 0}), t_color));
    float t_red = 0;
    ZtCanvasColorGetRed(Keep(t_color), t_red);
    EXPECT_EQ(t_red, 2);
    ZtCanvasColorRef t_unset = nullptr;
    EXPECT_FALSE(ZtCanvasColorMakeWithList(Numbers({1, 0, 0, 1, 1}), t_unset));
    EXPECT_EQ(CaughtMessage(kZtCanvasColorListFormatErrorTypeInfo),
              "Color parameter must be a list of 3 or 4 numbers between 0 and 1.");

    // The setter replaces the reference held by the variable, so the variable needs one besides
    // the one the fixture keeps.
    ZtCanvasColorRef t_variable = ZtRetain(Color(1, 0.5f, 0.25f));
    ZtCanvasColorRef t_before = t_variable;
    ASSERT_TRUE(ZtCanvasColorSetRed(1, t_variable));
    // Red was already 1, so the result equals the old colour and interning returns the same
    // reference.
    EXPECT_EQ(t_variable, t_before);
    ASSERT_TRUE(ZtCanvasColorSetBlue(0.75f, t_variable));
    EXPECT_EQ(Keep(t_variable), Color(1, 0.5f, 0.75f));
}

TEST_F(CanvasPaint, PackedColoursTruncateEachComponent)
{
    // Bytes run alpha, red, green, blue from the top. Green is 0.5 * 255 = 127.5, which truncates
    // to 127, or 7F; rounding would give 80.
    EXPECT_EQ(ZtCanvasColorToARGB32(Color(1, 0.5f, 0, 1)), 0xFFFF7F00u);
    // Values are limited to 0 to 1 before scaling, so 2 becomes FF and -1 becomes 00, while 0.2 *
    // 255 = 51 is 33. Red stays FF at half alpha, so the colour is not multiplied by its alpha.
    EXPECT_EQ(ZtCanvasColorToARGB32(Color(2, -1, 0.2f, 0.5f)), 0x7FFF0033u);
}

TEST_F(CanvasPaint, RampsAreCheckedInOrder)
{
    struct RampCase
    {
        const char* name;
        std::vector<float> offsets;
        // Holds the address of the type variable, which is read only when the case runs.
        ZtTypeInfoRef* error; // null: accepted
    };
    // Equal neighbours are accepted, so only a drop is an order error: 0.9 followed by 0.5 fails
    // although both are in range.
    const RampCase kCases[] = {
        {"descending", {0.2f, 0.9f, 0.5f}, &kZtCanvasGradientStopOrderErrorTypeInfo},
        {"equal", {0.5f, 0.5f}, nullptr},
        {"out of range first", {1.5f}, &kZtCanvasGradientStopRangeErrorTypeInfo},
        {"empty", {}, &kZtCanvasGradientInvalidRampErrorTypeInfo},
    };
    for (const RampCase& t_case : kCases) {
        SCOPED_TRACE(t_case.name);
        std::vector<ZtValueRef> t_stops;
        for (float t_offset : t_case.offsets) {
            ZtCanvasGradientStopRef t_stop = nullptr;
            // Making the stop succeeds even for 1.5, so the range error can only come from the
            // gradient.
            EXPECT_TRUE(ZtCanvasGradientStopMake(t_offset, ZtCanvasBlackColor(), t_stop));
            t_stops.push_back(t_stop);
        }
        ZtCanvasGradientRef t_gradient = nullptr;
        bool t_made = ZtCanvasGradientMakeWithRamp(0, List(t_stops, true), t_gradient);
        EXPECT_EQ(t_made, t_case.error == nullptr);
        if (t_case.error != nullptr) {
            CaughtMessage(*t_case.error);
            EXPECT_EQ(t_gradient, nullptr);
        } else {
            EXPECT_NE(Keep(t_gradient), nullptr);
        }
    }

    // A ramp element that is not a stop refuses the ramp without an error.
    ZtCanvasGradientRef t_gradient = nullptr;
    // The call returns true but gives no gradient, so a caller has to check the result for null as
    // well as the return value.
    EXPECT_TRUE(ZtCanvasGradientMakeWithRamp(0, List({ZtCanvasBlackColor()}), t_gradient));
    EXPECT_EQ(t_gradient, nullptr);
}

TEST_F(CanvasPaint, StopsGoInAfterEqualOffsetsAndBadRampsKeepTheOld)
{
    ZtCanvasGradientRef t_gradient = nullptr;
    ASSERT_TRUE(ZtCanvasGradientMakeWithRamp(1, Ramp({0, 1}), t_gradient));
    Keep(t_gradient);
    // The variable gets a reference of its own because adding a stop replaces its value, while the
    // original gradient stays with the fixture.
    ZtCanvasGradientRef t_variable = ZtRetain(t_gradient);
    ZtCanvasGradientStopRef t_stop = nullptr;
    ASSERT_TRUE(ZtCanvasGradientStopMake(0.5f, ZtCanvasBlackColor(), t_stop));
    ASSERT_TRUE(ZtCanvasGradientAddStop(Keep(t_stop), t_variable));
    // The new stop is placed by its offset, between 0 and 1, not appended at the end.
    EXPECT_EQ(OffsetsOf(t_variable), (std::vector<float>{0, 0.5f, 1}));
    ASSERT_TRUE(ZtCanvasGradientStopMake(1.2f, ZtCanvasBlackColor(), t_stop));
    EXPECT_FALSE(ZtCanvasGradientAddStop(Keep(t_stop), t_variable));
    CaughtMessage(kZtCanvasGradientStopRangeErrorTypeInfo);
    EXPECT_FALSE(ZtCanvasGradientSetRamp(kZtEmptyProperList, t_variable));
    CaughtMessage(kZtCanvasGradientInvalidRampErrorTypeInfo);
    // Neither the stop at 1.2 nor the empty ramp changed the gradient, because a ramp is checked
    // before it replaces the old one.
    EXPECT_EQ(OffsetsOf(Keep(t_variable)), (std::vector<float>{0, 0.5f, 1}));
}

TEST_F(CanvasPaint, GradientPointsAndTypeNames)
{
    ZtCanvasGradientRef t_gradient = nullptr;
    // A single stop is enough for a valid ramp.
    ASSERT_TRUE(ZtCanvasGradientMakeWithRamp(0, Ramp({0}), t_gradient));
    ZtCanvasPointRef t_point = nullptr;
    ASSERT_TRUE(ZtCanvasGradientGetVia(t_gradient, t_point));
    EXPECT_EQ(ZtCanvasPointGetGPoint(Keep(t_point)).y, 1);
    ASSERT_TRUE(ZtCanvasPointMake(100, 0, t_point));
    ASSERT_TRUE(ZtCanvasGradientSetTo(Keep(t_point), t_gradient));
    ZtCanvasTransformRef t_transform = nullptr;
    // The transform's first axis runs from the start point to the "to" point and its second to the
    // "via" point. With the start at (0, 0), "to" at (100, 0) and "via" at (0, 1), the matrix is
    // 100, 0, 0, 1, 0, 0.
    ASSERT_TRUE(ZtCanvasTransformMakeWithMatrixValues(100, 0, 0, 1, 0, 0, t_transform));
    ZtCanvasTransformRef t_actual = nullptr;
    ASSERT_TRUE(ZtCanvasGradientGetTransform(t_gradient, t_actual));
    EXPECT_EQ(Keep(t_actual), Keep(t_transform));

    ASSERT_TRUE(ZtCanvasGradientSetTypeAsString(Text("RADIAL"), t_gradient));
    ZtStringRef t_type = nullptr;
    ASSERT_TRUE(ZtCanvasGradientGetTypeAsString(t_gradient, t_type));
    // The name comes back in the table's own lower case, not as it was typed.
    EXPECT_EQ(ZtTestText(Keep(t_type)), "radial");
    EXPECT_FALSE(ZtCanvasGradientSetTypeAsString(Text("cone"), t_gradient));
    EXPECT_EQ(CaughtMessage(kZtCanvasGradientTypeErrorTypeInfo), "Unrecognised gradient type.");
    // Starts as true so that the expected false must have been written by the getter. Mirror and
    // wrap are separate flags, and setting one leaves the other alone.
    bool t_wrap = true;
    ASSERT_TRUE(ZtCanvasGradientSetMirror(true, t_gradient));
    ZtCanvasGradientGetWrap(Keep(t_gradient), t_wrap);
    EXPECT_FALSE(t_wrap);
}

} // namespace
