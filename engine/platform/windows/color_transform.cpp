// Colour transforms of the Windows screen: calibrated RGB through its matrix and gamma, and
// embedded ICC profiles, converted to the screen's sRGB profile.

#include "engine/platform/windows/color_transform.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/graphics/image/image_bitmap.h"
#include "engine/platform/windows/windows_screen.h"

namespace {

// Builds and runs the transforms that bring an image's pixels to sRGB. A colour space of kind 1
// goes from chromaticities through a matrix to a logical colour space, and one of kind 3 is opened
// as an ICC profile; both are paired with the screen's `m_srgb_profile`. The resulting handle
// lives in a heap record that callers hold as an opaque reference until DestroyColorTransform. A
// record with a null handle means the colours need no conversion, whereas a null reference means
// that no record could be made.
ZtColorTransform* RecordOf(ZtColorTransformRef transform)
{
    return reinterpret_cast<ZtColorTransform*>(transform);
}

// Takes ownership of `transform`: if the record can't be allocated, the handle is deleted here, so
// callers have nothing to clean up.
ZtColorTransformRef NewRecord(HTRANSFORM transform, bool is_cmyk)
{
    auto* record = new (std::nothrow) ZtColorTransform{transform, is_cmyk};
    if (record == nullptr && transform != nullptr) DeleteColorTransform(transform);
    return reinterpret_cast<ZtColorTransformRef>(record);
}

// A value of the matrix in 2.30 fixed point, truncated toward zero; false when it does not fit.
bool FixedTwoThirty(float value, FXPT2DOT30& r_fixed)
{
    // The factor is 2^30, so 0.5 becomes 536870912. Values from -2 up to just below 2 fit; the
    // test comes before the cast because converting an out-of-range double to an integer is
    // undefined.
    const double scaled = double(value) * 1073741824.0;
    if (!std::isfinite(scaled) || scaled >= 2147483648.0 || scaled <= -2147483649.0) return false;
    r_fixed = FXPT2DOT30(std::trunc(scaled));
    return true;
}

// The decoding exponent of a gamma as the colour space stores it: 256 / gamma truncated, its low 16
// bits shifted left by 8. False for a gamma that gives none (not above 0, or too small to divide).
bool GammaField(double gamma, DWORD& r_field)
{
    if (!std::isfinite(gamma) || gamma <= 0) return false;
    const double quotient = 256.0 / gamma;
    if (!std::isfinite(quotient) || quotient >= 2147483648.0) return false;
    // The field is 16.16 fixed point, of which only the top 8 fraction bits are filled: gamma 1.0
    // gives 256 and so 0x10000, gamma 2.2 gives 116 and so 0x7400. A gamma above 256 truncates to
    // 0 and is refused below.
    r_field = (DWORD(int32_t(quotient)) & 0xFFFFu) << 8;
    return r_field != 0;
}

// `calibrated` holds x, y pairs for white, red, green and blue, then one gamma shared by the three
// channels. Returns null if any step fails; the caller owns the handle otherwise.
HTRANSFORM CalibratedTransform(const ZtColorSpaceInfo& space, HPROFILE screen_profile)
{
    const double* values = space.calibrated;
    const ZtChromaticity white{float(values[0]), float(values[1])}, red{float(values[2]), float(values[3])},
        green{float(values[4]), float(values[5])}, blue{float(values[6]), float(values[7])};
    float matrix[9];
    if (!ZtColorMatrixFromChromaticities(white, red, green, blue, matrix)) return nullptr;
    LOGCOLORSPACEA logical = {};
    logical.lcsSignature = LCS_SIGNATURE;
    logical.lcsVersion = 0x400;
    logical.lcsSize = sizeof logical;
    logical.lcsCSType = LCS_CALIBRATED_RGB;
    logical.lcsIntent = LCS_GM_GRAPHICS;
    CIEXYZ* points[3] = {&logical.lcsEndpoints.ciexyzRed, &logical.lcsEndpoints.ciexyzGreen,
                         &logical.lcsEndpoints.ciexyzBlue};
    // Each matrix column is one primary's XYZ, so entries 0, 3 and 6 are red's X, Y and Z.
    // Infinite or NaN entries are refused here too.
    for (int column = 0; column < 3; ++column)
        if (!FixedTwoThirty(matrix[column], points[column]->ciexyzX) ||
            !FixedTwoThirty(matrix[3 + column], points[column]->ciexyzY) ||
            !FixedTwoThirty(matrix[6 + column], points[column]->ciexyzZ))
            return nullptr;
    DWORD gamma = 0;
    if (!GammaField(values[8], gamma)) return nullptr;
    logical.lcsGammaRed = logical.lcsGammaGreen = logical.lcsGammaBlue = gamma;
    return CreateColorTransformA(&logical, screen_profile, nullptr, 0);
}

// `r_cmyk` is written only if the profile's header can be read, so the caller must initialise it.
HTRANSFORM ProfileTransform(const ZtColorSpaceInfo& space, HPROFILE screen_profile, bool& r_cmyk)
{
    if (space.profile == nullptr || space.profile_length == 0) return nullptr;
    PROFILE description = {PROFILE_MEMBUFFER, const_cast<void*>(space.profile), space.profile_length};
    HPROFILE image_profile = OpenColorProfileA(&description, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
    if (image_profile == nullptr) return nullptr;
    PROFILEHEADER header;
    if (GetColorProfileHeader(image_profile, &header)) r_cmyk = header.phDataColorSpace == SPACE_CMYK;
    HPROFILE profiles[2] = {image_profile, screen_profile};
    DWORD intent = INTENT_RELATIVE_COLORIMETRIC;
    HTRANSFORM transform = CreateMultiProfileTransform(profiles, 2, &intent, 1, 0, 0);
    // Only the image's profile is closed, as the finished transform no longer needs it; the
    // screen's profile belongs to the caller and serves later transforms.
    CloseColorProfile(image_profile);
    return transform;
}

} // namespace

bool ZtColorMatrixFromChromaticities(ZtChromaticity white, ZtChromaticity red, ZtChromaticity green,
                                     ZtChromaticity blue, float r_matrix[9])
{
    // Every step is stored as a float, so that the result is the same on every compiler.
    const ZtChromaticity primaries[3] = {red, green, blue};
    float p[3][3];
    for (int column = 0; column < 3; ++column) {
        p[0][column] = primaries[column].x;
        p[1][column] = primaries[column].y;
        p[2][column] = float(1.0f - primaries[column].x - primaries[column].y);
    }
    // Scales white to Y = 1: (0.3127, 0.3290) becomes about (0.9505, 1, 1.0891). A `white.y` of 0
    // isn't caught here; it makes the matrix non-finite, which FixedTwoThirty then refuses.
    const float r = 1.0f / white.y;
    const float white_xyz[3] = {float(white.x * r), float(white.y * r),
                                float(float(1.0f - white.x - white.y) * r)};
    const float c11 = float(p[1][1] * p[2][2]) - float(p[1][2] * p[2][1]);
    const float c12 = float(p[1][2] * p[2][0]) - float(p[1][0] * p[2][2]);
    const float c13 = float(p[1][0] * p[2][1]) - float(p[1][1] * p[2][0]);
    // The determinant, expanded along the first row; the cofactors are reused as the adjugate's
    // first column.
    const float d = float(float(p[0][0] * c11) + float(p[0][1] * c12)) + float(p[0][2] * c13);
    if (d == 0.0f) return false;
    const float inverse_d = 1.0f / d;
    // The adjugate: the transposed matrix of cofactors.
    const float adjugate[3][3] = {
        {c11, float(p[0][2] * p[2][1]) - float(p[0][1] * p[2][2]),
         float(p[0][1] * p[1][2]) - float(p[0][2] * p[1][1])},
        {c12, float(p[0][0] * p[2][2]) - float(p[0][2] * p[2][0]),
         float(p[0][2] * p[1][0]) - float(p[0][0] * p[1][2])},
        {c13, float(p[0][1] * p[2][0]) - float(p[0][0] * p[2][1]),
         float(p[0][0] * p[1][1]) - float(p[0][1] * p[1][0])},
    };
    // Solves for the intensity of each primary at which the three add up to white. With sRGB's
    // primaries and the white above, red's factor is about 0.644, so its X is 0.64 × 0.644, about
    // 0.412.
    float scale[3];
    for (int row = 0; row < 3; ++row) {
        float sum = 0.0f;
        for (int k = 0; k < 3; ++k)
            sum = float(sum + float(float(adjugate[row][k] * inverse_d) * white_xyz[k]));
        scale[row] = sum;
    }
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            r_matrix[row * 3 + column] = float(p[row][column] * scale[column]);
    return true;
}

// The caller owns the returned handle, which is null if the profile can't be opened. The size
// passed includes the name's terminating zero.
HPROFILE ZtWindowsScreen::OpenScreenProfile()
{
    static char s_name[] = "sRGB Color Space Profile.icm";
    PROFILE description = {PROFILE_FILENAME, s_name, sizeof s_name};
    return OpenColorProfileA(&description, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
}

ZtColorTransformRef ZtWindowsScreen::CreateColorTransform(const ZtColorSpaceInfo& space)
{
    switch (space.kind) {
    case 1: {
        HTRANSFORM transform = CalibratedTransform(space, m_srgb_profile);
        return transform != nullptr ? NewRecord(transform, false) : nullptr;
    }
    case 3: {
        bool is_cmyk = false;
        HTRANSFORM transform = ProfileTransform(space, m_srgb_profile, is_cmyk);
        return transform != nullptr ? NewRecord(transform, is_cmyk) : nullptr;
    }
    default:
        // sRGB and unknown spaces: the colours are used as they are.
        return NewRecord(nullptr, false);
    }
}

// Accepts null, and records without a system transform.
void ZtWindowsScreen::DestroyColorTransform(ZtColorTransformRef transform)
{
    ZtColorTransform* record = RecordOf(transform);
    if (record == nullptr) return;
    if (record->transform != nullptr) DeleteColorTransform(record->transform);
    delete record;
}

// Converts the pixels in place, which works because source and result both take 32 bits per pixel
// and share one stride. CMYK pixels are RGB afterwards, so a second call would misread them. False
// also comes back for a record without a transform, with the pixels untouched, so it doesn't by
// itself mean an error.
bool ZtWindowsScreen::TransformImageColors(ZtColorTransformRef transform, ZtImageBitmap* bitmap)
{
    const ZtColorTransform* record = RecordOf(transform);
    if (record == nullptr || record->transform == nullptr || bitmap == nullptr || bitmap->pixels == nullptr)
        return false;
    const BMFORMAT input = record->is_cmyk ? BM_KYMCQUADS : BM_xRGBQUADS;
    return TranslateBitmapBits(record->transform, bitmap->pixels, input, bitmap->width, bitmap->height,
                               bitmap->stride, bitmap->pixels, BM_xRGBQUADS, bitmap->stride, nullptr,
                               0) != FALSE;
}
