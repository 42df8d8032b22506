// The canvas library's value types (equality, hashing, descriptions, interning), its name tables and
// its error types.

#include <functional>

#include "tests/modules/canvas/canvas_fixture.h"
#include "tests/support/alloc_failure.h"

namespace {

using CanvasModule = CanvasTest;

// A value of each describable kind, made twice from equal parts and once from different parts.
struct DescribeCase
{
    const char* name;
    // Returns a new reference that the caller must keep or release. The argument feeds one part of
    // the value, so different arguments give values that differ only there.
    std::function<ZtValueRef(float)> make;
    // Null for kinds where ZtValueCopyDescription returns false instead of producing text.
    const char* description; // of make(1)
};

TEST_F(CanvasModule, EqualValuesAreOneInternedValueAndDescribeThemselves)
{
    const DescribeCase kCases[] = {
        {"rectangle",
         [](float v) {
             ZtCanvasRectangleRef r = nullptr;
             EXPECT_TRUE(ZtCanvasRectangleMakeWithLTRB(v, 2, 10, 20, r));
             return ZtValueRef(r);
         },
         "<rectangle (1, 2) - (10, 20)>"},
        {"point",
         [](float v) {
             ZtCanvasPointRef p = nullptr;
             EXPECT_TRUE(ZtCanvasPointMake(v, 2.5f, p));
             return ZtValueRef(p);
         },
         "(1, 2.5)"},
        {"opaque colour",
         [](float v) {
             ZtCanvasColorRef c = nullptr;
             // An alpha of 1 is left out of the description. The translucent case below, with
             // alpha 0.5, shows it as a fourth number.
             EXPECT_TRUE(ZtCanvasColorMakeRGBA(v, 0.5f, 0.25f, 1, c));
             return ZtValueRef(c);
         },
         "<color: 1, 0.5, 0.25>"},
        {"translucent colour",
         [](float v) {
             ZtCanvasColorRef c = nullptr;
             EXPECT_TRUE(ZtCanvasColorMakeRGBA(v, 0, 0, 0.5f, c));
             return ZtValueRef(c);
         },
         "<color: 1, 0, 0, 0.5>"},
        {"transform",
         [](float v) {
             ZtCanvasTransformRef t = nullptr;
             EXPECT_TRUE(ZtCanvasTransformMakeScale(v, 3, t));
             return ZtValueRef(t);
         },
         nullptr},
        {"gradient stop",
         [](float v) {
             ZtCanvasGradientStopRef s = nullptr;
             // The offset is v / 2, so make(7) gives 3.5. A stop can be made with an offset beyond
             // 1, because the range is checked only when the stop goes into a gradient.
             EXPECT_TRUE(ZtCanvasGradientStopMake(v / 2, ZtCanvasBlackColor(), s));
             return ZtValueRef(s);
         },
         nullptr},
        {"effect",
         [](float v) {
             ZtCanvasEffectRef e = nullptr;
             EXPECT_TRUE(ZtCanvasEffectMake(2, e));
             // The size is set through the in-out setter, so this case also shows that a value
             // reached by a change is interned like one made directly.
             EXPECT_TRUE(ZtCanvasEffectSetSize(v, e));
             return ZtValueRef(e);
         },
         nullptr},
    };
    for (const DescribeCase& t_case : kCases) {
        SCOPED_TRACE(t_case.name);
        ZtValueRef a = Keep(t_case.make(1)), b = Keep(t_case.make(1)), c = Keep(t_case.make(7));
        // These are references, so the check proves that the second make returned the very same
        // value, not merely an equal one.
        EXPECT_EQ(a, b);
        EXPECT_NE(a, c);
        // The comparison by content is checked separately from the reference, since the two could
        // disagree if interning missed a value.
        EXPECT_FALSE(ZtValueIsEqualTo(a, c));
        EXPECT_EQ(ZtValueHash(a), ZtValueHash(b));
        ZtStringRef t_description = nullptr;
        if (t_case.description == nullptr) {
            EXPECT_FALSE(ZtValueCopyDescription(a, t_description));
        } else {
            ASSERT_TRUE(ZtValueCopyDescription(a, t_description));
            EXPECT_EQ(ZtTestText(Keep(t_description)), t_case.description);
        }
    }
}

TEST_F(CanvasModule, PatternsOfOneImageWithTwoTransformsDiffer)
{
    // One pixel takes four bytes, which matches the 1 by 1 size given to the image below.
    const uint8_t t_bytes[4] = {0xFF, 0, 0, 0xFF};
    ZtDataRef t_pixels = nullptr;
    ASSERT_TRUE(ZtDataCreateWithBytes(t_bytes, 4, t_pixels));
    Keep(t_pixels);
    ZtCanvasImageRef t_image = nullptr;
    ASSERT_TRUE(ZtCanvasImageMakeWithPixels(1, 1, t_pixels, t_image));
    Keep(t_image);
    ZtCanvasPatternRef a = nullptr, b = nullptr, c = nullptr;
    ASSERT_TRUE(ZtCanvasPatternMakeWithScaledImage(t_image, 2, 2, a));
    // Only the transform differs from the other two patterns. If equality or hashing left it out,
    // this pattern would be interned as the scaled one.
    ASSERT_TRUE(ZtCanvasPatternMakeWithRotatedImage(t_image, 30, b));
    ASSERT_TRUE(ZtCanvasPatternMakeWithScaledImage(t_image, 2, 2, c));
    Keep(a), Keep(b), Keep(c);
    EXPECT_NE(a, b);
    EXPECT_EQ(a, c);
    ZtStringRef t_description = nullptr;
    ASSERT_TRUE(ZtValueCopyDescription(t_image, t_description));
    EXPECT_EQ(ZtTestText(Keep(t_description)), "<image 1x1>");
}

TEST_F(CanvasModule, CanvasesAreNeverInterned)
{
    ZtCanvasRef a = nullptr, b = nullptr;
    ASSERT_TRUE(ZtCanvasNewCanvasWithSize(Numbers({4}), a));
    ASSERT_TRUE(ZtCanvasNewCanvasWithSize(Numbers({4}), b));
    Keep(a), Keep(b);
    // A canvas carries state of its own, such as what ZtCanvasSaveState records. Two canvases of
    // the same size must therefore stay separate, and a canvas equals only itself.
    EXPECT_NE(a, b);
    EXPECT_FALSE(ZtValueIsEqualTo(a, b));
    EXPECT_TRUE(ZtValueIsEqualTo(a, a));
}

TEST_F(CanvasModule, NameTablesLookUpCaselesslyAndSkipEmptySlots)
{
    struct LookupCase
    {
        ZtCanvasNameTable table;
        const char* text;
        bool found;
        // Compared only when the name is found, so the 0 in the other cases is just a filler.
        uint32_t code;
    };
    // Tables can have slots without a name, so the empty text is looked up to show that it does
    // not match one of them. Names containing a space are matched with the space in place.
    const LookupCase kCases[] = {
        {kZtCanvasNameTableBlendModes, "Source Over", true, 2},
        {kZtCanvasNameTableBlendModes, "luminosity", true, 27},
        {kZtCanvasNameTableBlendModes, "", false, 0},
        {kZtCanvasNameTableBlendModes, "lighter", false, 0},
        {kZtCanvasNameTableGradientTypes, "RADIAL", true, 1},
        {kZtCanvasNameTableEffectProperties, "Blend Mode", true, 1},
        {kZtCanvasNameTableCapStyles, "square", true, 2},
    };
    for (const LookupCase& t_case : kCases) {
        SCOPED_TRACE(t_case.text);
        // None of the cases expects 99, so a lookup that reports success without writing a code is
        // noticed.
        uint32_t t_code = 99;
        EXPECT_EQ(ZtCanvasNameTableLookup(t_case.table, Text(t_case.text), t_code), t_case.found);
        if (t_case.found) {
            EXPECT_EQ(t_code, t_case.code);
        }
    }

    ZtStringRef t_name = nullptr;
    // Code 28 comes directly after luminosity, which is 27. Neither 28 nor 54 has a name, and both
    // calls must leave the null result untouched.
    EXPECT_FALSE(ZtCanvasNameTableGetName(kZtCanvasNameTableBlendModes, 28, t_name));
    EXPECT_FALSE(ZtCanvasNameTableGetName(kZtCanvasNameTableBlendModes, 54, t_name));
    EXPECT_EQ(t_name, nullptr);
    ASSERT_TRUE(ZtCanvasNameTableGetName(kZtCanvasNameTableJoinStyles, 2, t_name));
    EXPECT_EQ(ZtTestText(Keep(t_name)), "miter");
}

TEST_F(CanvasModule, ErrorsCarryTheirMessages)
{
    ZtCanvasThrowError(kZtCanvasScaleListFormatErrorTypeInfo);
    EXPECT_EQ(CaughtMessage(kZtCanvasScaleListFormatErrorTypeInfo),
              "Scale parameter must be a list of 1 or 2 numbers.");
    ZtErrorRef t_error;
    // CaughtMessage has already taken the error, so nothing is left to catch. Other tests rely on
    // this when they call it and ignore the text.
    ASSERT_FALSE(ZtErrorCatch(t_error));

    ZtCanvasThrowError(kZtCanvasImageSizeListFormatErrorTypeInfo);
    EXPECT_EQ(CaughtMessage(kZtCanvasImageSizeListFormatErrorTypeInfo),
              "image size parameter must be a list of 2 integers greater than 0.");
    // The domain is part of the error type itself, so it can be read without raising the error.
    EXPECT_EQ(ZtTestText(ZtNameGetString(ZtErrorTypeInfoGetDomain(kZtCanvasGradientTypeErrorTypeInfo))),
              "canvas");
}

TEST_F(CanvasModule, OperationsFailCleanlyWhenMemoryRunsOut)
{
    // Without the failure hook the operations would simply succeed and prove nothing, so the test
    // is skipped instead of passing.
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP() << "allocation failure needs a debug build";
    ZtProperListRef t_ramp = nullptr;
    {
        ZtCanvasGradientStopRef t_stop = nullptr;
        ASSERT_TRUE(ZtCanvasGradientStopMake(0.25f, ZtCanvasBlackColor(), t_stop));
        // Passing true hands the stop's reference over to the list, which is why t_stop is not
        // released or kept here.
        t_ramp = List({t_stop}, true);
    }
    ZtCanvasRef t_canvas = nullptr;
    ASSERT_TRUE(ZtCanvasNewCanvasWithSize(Numbers({4}), t_canvas));
    Keep(t_canvas);
    ZtProperListRef t_matrix = Numbers({1, 0, 0, 1, 3, 4});
    // Shared inputs are made above, outside the operations. Each operation must be repeatable: it
    // starts from null locals, returns false on failure and releases what it made on either path.
    const std::pair<const char*, std::function<bool()>> kOperations[] = {
        {"gradient with an added stop",
         [&] {
             ZtCanvasGradientRef t_gradient = nullptr;
             if (!ZtCanvasGradientMakeWithRamp(0, t_ramp, t_gradient)) return false;
             ZtCanvasGradientStopRef t_stop = nullptr;
             // The && stops at the first failure, so a stop that could not be made is never added.
             // Both releases below run whatever the outcome.
             bool t_ok = ZtCanvasGradientStopMake(0.5f, ZtCanvasBlackColor(), t_stop) &&
                         ZtCanvasGradientAddStop(t_stop, t_gradient);
             ZtValueRelease(t_stop);
             ZtValueRelease(t_gradient);
             return t_ok;
         }},
        {"transform matrix",
         [&] {
             ZtCanvasTransformRef t_transform = nullptr;
             ZtProperListRef t_list = nullptr;
             bool t_ok = ZtCanvasTransformMakeWithMatrixAsList(t_matrix, t_transform) &&
                         ZtCanvasTransformGetMatrixAsList(t_transform, t_list);
             ZtValueRelease(t_list);
             ZtValueRelease(t_transform);
             return t_ok;
         }},
        {"canvas state",
         [&] {
             ZtCanvasRef t_new = nullptr;
             // The new canvas draws into the context of t_canvas, which is kept for the whole
             // test. On failure there is nothing to release yet.
             if (!ZtCanvasCreate(ZtCanvasGetGContext(t_canvas), t_new)) return false;
             // The states are never restored, so the canvas is released with its saves
             // outstanding, including after a save that failed partway through the chain.
             bool t_ok = ZtCanvasSaveState(t_new) && ZtCanvasSaveState(t_new) && ZtCanvasSaveState(t_new) &&
                         ZtCanvasSaveState(t_new) && ZtCanvasSaveState(t_new);
             ZtValueRelease(t_new);
             return t_ok;
         }},
    };
    for (const auto& [t_name, t_operation] : kOperations) {
        SCOPED_TRACE(t_name);
        ZtTestFailEachAllocation(t_operation);
    }
}

TEST_F(CanvasModule, StartsAgainAfterStopping)
{
    ZtCanvasModuleFinalize();
    // The shared constants last only as long as the module runs: stopping clears them and starting
    // creates them again. References read before a stop must not be used after it.
    EXPECT_EQ(ZtCanvasBlackColor(), nullptr);
    ASSERT_TRUE(ZtCanvasModuleInitialize());
    // Starts at 0 so that the expected 1 can only come from the new colour.
    float t_alpha = 0;
    ASSERT_TRUE(ZtCanvasColorGetAlpha(ZtCanvasBlackColor(), t_alpha));
    EXPECT_EQ(t_alpha, 1);
}

} // namespace
