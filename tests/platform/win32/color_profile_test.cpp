// Colour profiles and transforms of the host layer: the built-in sRGB profile, ICC profiles of
// three colorants and tone curves, of grey and of CMYK lookup tables read from memory (damaged ones
// refused), calibrated RGB spaces, and the conversion of 32-bit pixels as the colour library's own
// transforms give it.

#include "platform/win32/include/zt_win32_icm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/win32/include/zt_win32_kernel.h"
#include "tests/support/icc_profile.h"
#include "tests/support/lcms_profiles.h"

namespace {

using zt_test::IccCurve;
using zt_test::IccMakeProfile;
using zt_test::IccProfileSpec;
using zt_test::LcmsCmykTableProfile;
using zt_test::LcmsConversion;
using zt_test::LcmsLinearGreyProfile;

// Pixels are pushed through transforms built from a source profile and the sRGB profile, and the
// resulting channels are compared with known values or with the colour library's own output.
// Source profiles are made as byte vectors, opened from memory, joined to the fixture's sRGB
// profile and applied to one pixel at a time. Calibrated spaces skip the profile and go straight
// from a filled structure to a transform. Handles are released by each test, while the fixture
// opens and closes the sRGB profile around it. The remaining tests feed in damaged, incomplete or
// extreme data and stale handles, where a refusal or a merely well-formed pixel is the right
// answer.
HPROFILE OpenMemory(std::vector<uint8_t>& bytes)
{
    // The structure points into the vector's storage, so callers keep the vector alive until the
    // profile is closed.
    PROFILE profile = {PROFILE_MEMBUFFER, bytes.data(), DWORD(bytes.size())};
    return OpenColorProfileA(&profile, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
}

HPROFILE OpenSrgb()
{
    // The profile structure takes a pointer to writable data, hence an array and not a literal;
    // its size counts the terminator.
    static char s_name[] = "sRGB Color Space Profile.icm";
    PROFILE profile = {PROFILE_FILENAME, s_name, sizeof s_name};
    return OpenColorProfileA(&profile, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
}

// The pixel 0x00RRGGBB converted.
uint32_t Convert(HTRANSFORM transform, uint32_t pixel)
{
    uint32_t pixels[1] = {pixel};
    EXPECT_TRUE(
        TranslateBitmapBits(transform, pixels, BM_xRGBQUADS, 1, 1, 4, pixels, BM_xRGBQUADS, 4, nullptr, 0));
    return pixels[0];
}

// In a 0x00RRGGBB word, shift 16 picks red, 8 green and 0 blue: 0x336699 gives 0x33, 0x66 and
// 0x99.
int Channel(uint32_t pixel, int shift)
{
    return int((pixel >> shift) & 0xFF);
}

class ColorProfileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        srgb_ = OpenSrgb();
        // A fatal failure here keeps the test body from running with a null destination profile.
        ASSERT_NE(srgb_, nullptr);
    }
    void TearDown() override { CloseColorProfile(srgb_); }

    // The order of the array sets the direction: source first, sRGB last. The result is null when
    // no transform can be built, which several tests expect; otherwise the caller deletes it.
    HTRANSFORM ToSrgb(HPROFILE source)
    {
        HPROFILE profiles[2] = {source, srgb_};
        DWORD intent = INTENT_RELATIVE_COLORIMETRIC;
        return CreateMultiProfileTransform(profiles, 2, &intent, 1, 0, 0);
    }

    HPROFILE srgb_ = nullptr;
};

TEST_F(ColorProfileTest, ProfilesConvertThroughTheirCurvesAndColorants)
{
    // Mid grey (128) of a space with linear tone curves is 50% light (21.6%): sRGB shows it at 188.
    struct Case
    {
        IccCurve curve;
        double gamma;
        uint32_t in;
        int grey;
    };
    // For the linear rows, 128/255 is 0.502, and the sRGB encoding 1.055 * 0.502^(1/2.4) - 0.055
    // gives 0.737, or 188 of 255. White and black stay put under any exponent, since 1 and 0
    // raised to 2.2 are still 1 and 0.
    const Case kCases[] = {
        {IccCurve::kSrgbParametric, 0, 0x808080, 128}, {IccCurve::kIdentity, 1.0, 0x808080, 188},
        {IccCurve::kGamma, 1.0, 0x808080, 188},        {IccCurve::kTable, 1.0, 0x808080, 188},
        {IccCurve::kGamma, 2.2, 0xFFFFFF, 255},        {IccCurve::kTable, 2.2, 0x000000, 0},
    };
    for (const Case& c : kCases) {
        IccProfileSpec spec;
        spec.curve = c.curve;
        spec.gamma = c.gamma;
        std::vector<uint8_t> bytes = IccMakeProfile(spec);
        HPROFILE profile = OpenMemory(bytes);
        ASSERT_NE(profile, nullptr);
        HTRANSFORM transform = ToSrgb(profile);
        ASSERT_NE(transform, nullptr);
        // 0xAB is neither 0 nor 0xFF, so clearing the fourth byte or making it opaque would both
        // be noticed.
        const uint32_t out = Convert(transform, c.in | 0xAB000000);
        EXPECT_EQ(out >> 24, 0xABu) << "the fourth byte is kept";
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(Channel(out, shift), c.grey, 1) << int(c.curve);
        EXPECT_TRUE(DeleteColorTransform(transform));
        EXPECT_TRUE(CloseColorProfile(profile));
    }
}

TEST_F(ColorProfileTest, AnSrgbProfileLeavesColoursAsTheyAre)
{
    std::vector<uint8_t> bytes = IccMakeProfile(IccProfileSpec{});
    HPROFILE profile = OpenMemory(bytes);
    HTRANSFORM transform = ToSrgb(profile);
    ASSERT_NE(transform, nullptr);
    // The pure primaries matter here: swapped colorants could still pass on greys, but not on a
    // single lit channel.
    for (uint32_t pixel : {0x000000u, 0xFF0000u, 0x00FF00u, 0x0000FFu, 0x336699u, 0xFFFFFFu}) {
        const uint32_t out = Convert(transform, pixel);
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(Channel(out, shift), Channel(pixel, shift), 1) << std::hex << pixel;
    }
    DeleteColorTransform(transform);
    CloseColorProfile(profile);
}

TEST_F(ColorProfileTest, CmykAndGreyProfilesConvertAsTheColourLibraryDoes)
{
    std::vector<uint8_t> cmyk = LcmsCmykTableProfile(), grey = LcmsLinearGreyProfile();
    HPROFILE cmyk_profile = OpenMemory(cmyk), grey_profile = OpenMemory(grey);
    ASSERT_NE(cmyk_profile, nullptr);
    ASSERT_NE(grey_profile, nullptr);
    PROFILEHEADER header;
    // The header is read through the handle, which shows that the colour space was recognised
    // before any transform exists.
    ASSERT_TRUE(GetColorProfileHeader(cmyk_profile, &header));
    EXPECT_EQ(header.phDataColorSpace, SPACE_CMYK);
    HTRANSFORM from_cmyk = ToSrgb(cmyk_profile), from_grey = ToSrgb(grey_profile);
    ASSERT_NE(from_cmyk, nullptr);
    ASSERT_NE(from_grey, nullptr);
    // C, M, Y, K bytes; CMYK pixels come out opaque.
    for (uint32_t inks : {0x00000000u, 0x000000FFu, 0x0000FF00u, 0x00FF0000u, 0x80000000u, 0x20406080u}) {
        uint32_t pixels[1] = {inks};
        ASSERT_TRUE(TranslateBitmapBits(from_cmyk, pixels, BM_KYMCQUADS, 1, 1, 4, pixels, BM_xRGBQUADS, 4,
                                        nullptr, 0));
        // The lowest byte is cyan and the highest black, so 0x20406080 means C 0x80, M 0x60, Y
        // 0x40, K 0x20. The list follows that order.
        const std::vector<uint8_t> want =
            LcmsConversion(cmyk, zt_test::kLcmsCmyk8,
                           {uint8_t(inks), uint8_t(inks >> 8), uint8_t(inks >> 16), uint8_t(inks >> 24)});
        // The library lists red, green, blue, while the pixel word keeps red in bits 16 to 23, so
        // index 0 pairs with shift 16.
        EXPECT_NEAR(Channel(pixels[0], 16), want[0], 1) << std::hex << inks;
        EXPECT_NEAR(Channel(pixels[0], 8), want[1], 1) << std::hex << inks;
        EXPECT_NEAR(Channel(pixels[0], 0), want[2], 1) << std::hex << inks;
        EXPECT_EQ(pixels[0] >> 24, 0xFFu) << std::hex << inks;
    }
    // Grey pixels come as RGB words of three equal bytes; the fourth is kept. Linear mid grey is
    // sRGB 188.
    for (uint8_t level : {uint8_t(0), uint8_t(0x80), uint8_t(0xFF)}) {
        // Multiplying by 0x010101 copies the level into three bytes: 0x80 becomes 0x808080, and
        // the whole word 0x5A808080.
        const uint32_t out = Convert(from_grey, 0x5A000000u | level * 0x010101u);
        const std::vector<uint8_t> want = LcmsConversion(grey, zt_test::kLcmsGray8, {level});
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(Channel(out, shift), want[0], 1) << int(level);
        EXPECT_EQ(out >> 24, 0x5Au);
    }
    // This fixed number does not come from the library, so it would catch an error shared by the
    // library's profile and its transform.
    EXPECT_NEAR(Channel(Convert(from_grey, 0x808080), 8), 188, 1);
    // Each takes only its own pixel format.
    uint32_t pixel = 0;
    // The transform was built for ink input, so naming an RGB layout as the source must fail.
    EXPECT_FALSE(
        TranslateBitmapBits(from_cmyk, &pixel, BM_xRGBQUADS, 1, 1, 4, &pixel, BM_xRGBQUADS, 4, nullptr, 0));
    DeleteColorTransform(from_cmyk);
    DeleteColorTransform(from_grey);
    CloseColorProfile(cmyk_profile);
    CloseColorProfile(grey_profile);
}

TEST_F(ColorProfileTest, ProfilesWithoutTheirTablesOpenButDoNotConvert)
{
    IccProfileSpec spec;
    // Only the colour space is changed, so the profile claims CMYK without carrying the lookup
    // table such a conversion needs. Opening and reading the header work; the refusal comes when
    // the transform is made.
    spec.colour_space = SPACE_CMYK;
    std::vector<uint8_t> bytes = IccMakeProfile(spec);
    HPROFILE profile = OpenMemory(bytes);
    ASSERT_NE(profile, nullptr);
    PROFILEHEADER header;
    ASSERT_TRUE(GetColorProfileHeader(profile, &header));
    EXPECT_EQ(header.phDataColorSpace, SPACE_CMYK);
    EXPECT_EQ(ToSrgb(profile), nullptr);
    CloseColorProfile(profile);
}

TEST_F(ColorProfileTest, DamagedProfilesAreRefused)
{
    const std::vector<uint8_t> good = IccMakeProfile(IccProfileSpec{});
    // Each spoils one thing the reader relies on.
    struct Case
    {
        const char* what;
        size_t at;
        uint32_t value;
        size_t keep;
    };
    // A row with a nonzero keep cuts the data to that length; the others overwrite 32 bits at a
    // byte position. The ICC header fills bytes 0 to 127, starting with the profile's declared
    // size and holding its signature at 36. The tag count follows at 128, and the first tag's
    // entry has its offset at 136 and its size at 140. Keeping 140 bytes thus ends the data just
    // before that size.
    const Case kCases[] = {
        {"no signature", 36, 0, 0},
        {"a tag count beyond the data", 128, 0x10000000, 0},
        {"a tag offset beyond the data", 136, 0x7FFFFFF0, 0},
        {"a tag size beyond the data", 140, 0xFFFFFFF0, 0},
        {"a colorant of another type", 0, 0, 0},
        {"cut inside the tag table", 0, 0, 140},
        {"cut inside the tags", 0, 0, good.size() - 8},
        {"a header too short", 0, 64, 0},
    };
    for (const Case& c : kCases) {
        std::vector<uint8_t> bytes = good;
        if (std::string(c.what) == "a colorant of another type") {
            // The first tag's offset is stored big-endian in bytes 136 to 139. The data it points
            // to begins with a type signature, which is what gets replaced.
            uint32_t offset = uint32_t(bytes[136]) << 24 | uint32_t(bytes[137]) << 16 |
                              uint32_t(bytes[138]) << 8 | bytes[139];
            zt_test::IccPut32(bytes, offset, 0x74657874);
        } else if (c.keep != 0) {
            bytes.resize(c.keep);
        } else {
            zt_test::IccPut32(bytes, c.at, c.value);
        }
        HPROFILE profile = OpenMemory(bytes);
        // A damaged profile may be refused on opening or only when the transform is made; either
        // one satisfies the test.
        HTRANSFORM transform = profile != nullptr ? ToSrgb(profile) : nullptr;
        EXPECT_EQ(transform, nullptr) << c.what;
        if (profile != nullptr) CloseColorProfile(profile);
    }
    IccProfileSpec spec;
    // Unlike the rows above, a missing curve must already stop the opening, and with a particular
    // error.
    spec.omit_blue_curve = true;
    std::vector<uint8_t> bytes = IccMakeProfile(spec);
    EXPECT_EQ(OpenMemory(bytes), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PROFILE);
}

TEST_F(ColorProfileTest, CurvesBeyondTheRangeOfLightGiveColoursNotStrayIndexes)
{
    // A steep tone curve decodes every lit channel past what a float holds; the matrix then adds
    // infinities of both signs (NaN). Each pixel still converts, black stays black and the fourth
    // byte is kept.
    for (double gamma : {60.0, 9.0}) {
        IccProfileSpec spec;
        spec.curve = IccCurve::kSteep;
        spec.gamma = gamma;
        std::vector<uint8_t> bytes = IccMakeProfile(spec);
        HPROFILE profile = OpenMemory(bytes);
        ASSERT_NE(profile, nullptr);
        HTRANSFORM transform = ToSrgb(profile);
        ASSERT_NE(transform, nullptr) << gamma;
        // Only the fourth byte is checked, since no particular colour is expected from infinities.
        // In C++, converting a NaN or an out-of-range float to an integer is undefined, so a table
        // index must not be taken from such a value unchecked.
        for (uint32_t pixel : {0x808080u, 0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFFFFu, 0x010203u})
            EXPECT_EQ(Convert(transform, pixel | 0x5A000000) >> 24, 0x5Au) << gamma << " " << pixel;
        EXPECT_EQ(Convert(transform, 0x000000), 0x000000u) << gamma;
        EXPECT_TRUE(DeleteColorTransform(transform));
        EXPECT_TRUE(CloseColorProfile(profile));
    }
}

TEST_F(ColorProfileTest, CalibratedSpacesConvertThroughTheirPrimariesAndGamma)
{
    // The sRGB primaries relative to D65 in 2.30 fixed point, with a decoding exponent of 1.0
    // (linear light) or 2.2 (near sRGB).
    const double kColumns[3][3] = {
        {0.4124, 0.2126, 0.0193}, {0.3576, 0.7152, 0.1192}, {0.1805, 0.0722, 0.9505}};
    struct Case
    {
        double exponent;
        uint32_t in;
        int out;
    };
    // With exponent 2.2, mid grey decodes to about 0.22 of full light, which sRGB encodes near
    // 129, not exactly 128. That gap is why this test allows a difference of 2.
    const Case kCases[] = {{1.0, 0x808080, 188}, {2.2, 0x808080, 128}, {2.2, 0xFFFFFF, 255}, {1.0, 0, 0}};
    for (const Case& c : kCases) {
        LOGCOLORSPACEA space = {};
        space.lcsSignature = LCS_SIGNATURE;
        space.lcsVersion = 0x400;
        space.lcsSize = sizeof space;
        space.lcsCSType = LCS_CALIBRATED_RGB;
        space.lcsIntent = LCS_GM_GRAPHICS;
        // The pointers let one loop fill the three endpoints; they are in the same red, green,
        // blue order as the rows of kColumns.
        CIEXYZ* points[3] = {&space.lcsEndpoints.ciexyzRed, &space.lcsEndpoints.ciexyzGreen,
                             &space.lcsEndpoints.ciexyzBlue};
        for (int i = 0; i < 3; ++i)
            *points[i] = CIEXYZ{LONG(kColumns[i][0] * 1073741824.0), LONG(kColumns[i][1] * 1073741824.0),
                                LONG(kColumns[i][2] * 1073741824.0)};
        // The gamma fields are 16.16 fixed point: 1.0 becomes 65536 and 2.2 becomes 144179, the
        // fraction being cut off.
        space.lcsGammaRed = space.lcsGammaGreen = space.lcsGammaBlue = DWORD(c.exponent * 65536);
        HTRANSFORM transform = CreateColorTransformA(&space, srgb_, nullptr, 0);
        ASSERT_NE(transform, nullptr);
        const uint32_t out = Convert(transform, c.in);
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(Channel(out, shift), c.out, 2) << c.exponent;
        DeleteColorTransform(transform);
    }
    // A zeroed structure has neither signature nor size, so it must be refused even with a valid
    // destination.
    LOGCOLORSPACEA bad = {};
    EXPECT_EQ(CreateColorTransformA(&bad, srgb_, nullptr, 0), nullptr);
}

TEST_F(ColorProfileTest, TransformsAndProfilesAreCheckedHandles)
{
    std::vector<uint8_t> bytes = IccMakeProfile(IccProfileSpec{});
    HPROFILE profile = OpenMemory(bytes);
    HTRANSFORM transform = ToSrgb(profile);
    uint32_t pixels[2] = {0, 0};
    EXPECT_FALSE(
        TranslateBitmapBits(transform, pixels, BM_KYMCQUADS, 1, 1, 4, pixels, BM_xRGBQUADS, 4, nullptr, 0));
    // Two pixels need eight bytes a row, but the source stride says four.
    EXPECT_FALSE(
        TranslateBitmapBits(transform, pixels, BM_xRGBQUADS, 2, 1, 4, pixels, BM_xRGBQUADS, 4, nullptr, 0));
    EXPECT_TRUE(DeleteColorTransform(transform));
    // The handle is deliberately used after deletion: a second delete and a conversion must both
    // report failure, as must a second close of the profile below.
    EXPECT_FALSE(DeleteColorTransform(transform));
    EXPECT_FALSE(
        TranslateBitmapBits(transform, pixels, BM_xRGBQUADS, 1, 1, 4, pixels, BM_xRGBQUADS, 4, nullptr, 0));
    EXPECT_TRUE(CloseColorProfile(profile));
    EXPECT_FALSE(CloseColorProfile(profile));
    // A lone profile with no intent gives no source and destination to convert between.
    HPROFILE profiles[1] = {srgb_};
    EXPECT_EQ(CreateMultiProfileTransform(profiles, 1, nullptr, 0, 0, 0), nullptr);
}

} // namespace
