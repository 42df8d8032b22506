// Colour profiles and transforms over Little CMS: ICC profiles of every kind it reads (matrix and
// tone-curve RGB, lookup tables, grey, CMYK) from memory or a file, the built-in sRGB profile,
// calibrated RGB spaces, and transforms of 32-bit pixels from one of them to an RGB profile. The
// profile bytes come from image files: the header is checked here, the rest by the library, and a
// profile it cannot build a transform from gives none.

#include "platform/win32/include/zt_win32_icm.h"

// The library names the rendering intents as Windows does, with the same numbers.
#undef INTENT_PERCEPTUAL
#undef INTENT_RELATIVE_COLORIMETRIC
#undef INTENT_SATURATION
#undef INTENT_ABSOLUTE_COLORIMETRIC
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "platform/win32/include/zt_win32_kernel.h"

struct ZtWin32ColorProfile
{
    PROFILEHEADER header{};
    std::vector<uint8_t> bytes;
};

struct ZtWin32ColorTransform
{
    cmsHTRANSFORM transform = nullptr;
    // What the source pixels are: RGB or grey in B, G, R and a kept byte, or C, M, Y, K bytes.
    BMFORMAT source_format = BM_xRGBQUADS;
    ~ZtWin32ColorTransform()
    {
        if (transform != nullptr) cmsDeleteTransform(transform);
    }
};

namespace {

struct IcmState
{
    std::mutex lock;
    std::unordered_set<ZtWin32ColorProfile*> profiles;
    std::unordered_set<ZtWin32ColorTransform*> transforms;
};

IcmState& Icm()
{
    static IcmState s_state;
    return s_state;
}

struct ProfileCloser
{
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
typedef std::unique_ptr<void, ProfileCloser> ProfileHandle;

uint32_t BigEndian32(const uint8_t* at)
{
    return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
}

// The header of the profile bytes, checked for the size the profile declares and its signature.
bool ReadHeader(const uint8_t* data, size_t size, PROFILEHEADER& r_header)
{
    if (data == nullptr || size < 132) return false;
    const uint32_t declared = BigEndian32(data);
    if (declared < 132 || declared > size) return false;
    // The header's first 17 numbers are the fields from phSize to phRenderingIntent, in order.
    uint32_t fields[17];
    for (size_t i = 0; i < 17; ++i)
        fields[i] = BigEndian32(data + i * 4);
    static_assert(offsetof(PROFILEHEADER, phIlluminant) == sizeof fields);
    std::memcpy(&r_header, fields, sizeof fields);
    r_header.phSignature = BigEndian32(data + 36);
    if (r_header.phSignature != 0x61637370) return false; // 'acsp'
    r_header.phIlluminant =
        CIEXYZ{LONG(BigEndian32(data + 68)), LONG(BigEndian32(data + 72)), LONG(BigEndian32(data + 76))};
    return true;
}

ProfileHandle OpenBytes(const std::vector<uint8_t>& bytes)
{
    return ProfileHandle(cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size())));
}

// Whether the library can take colours out of the profile at all: an RGB profile without its
// colorants and tone curves or a table from them is damaged, whatever else it holds.
bool IsUsableAsSource(cmsHPROFILE profile)
{
    return cmsIsMatrixShaper(profile) || cmsIsCLUT(profile, INTENT_PERCEPTUAL, LCMS_USED_AS_INPUT) ||
           cmsIsCLUT(profile, INTENT_RELATIVE_COLORIMETRIC, LCMS_USED_AS_INPUT);
}

bool Parse(std::vector<uint8_t> bytes, ZtWin32ColorProfile& r_profile)
{
    if (!ReadHeader(bytes.data(), bytes.size(), r_profile.header)) return false;
    bytes.resize(r_profile.header.phSize);
    ProfileHandle handle = OpenBytes(bytes);
    if (handle == nullptr) return false;
    if (cmsGetColorSpace(handle.get()) == cmsSigRgbData && !IsUsableAsSource(handle.get())) return false;
    r_profile.bytes = std::move(bytes);
    return true;
}

// The built-in sRGB profile, as the library makes it.
bool MakeSrgb(ZtWin32ColorProfile& r_profile)
{
    ProfileHandle srgb(cmsCreate_sRGBProfile());
    cmsUInt32Number size = 0;
    if (srgb == nullptr || !cmsSaveProfileToMem(srgb.get(), nullptr, &size) || size == 0) return false;
    std::vector<uint8_t> bytes(size);
    if (!cmsSaveProfileToMem(srgb.get(), bytes.data(), &size)) return false;
    return Parse(std::move(bytes), r_profile);
}

HPROFILE Register(std::unique_ptr<ZtWin32ColorProfile> profile)
{
    std::lock_guard<std::mutex> guard(Icm().lock);
    ZtWin32ColorProfile* result = profile.release();
    Icm().profiles.insert(result);
    return result;
}

// A copy of a live profile's bytes (caller holds the lock); false for a handle that is none.
bool BytesOf(HPROFILE profile, std::vector<uint8_t>& r_bytes)
{
    if (Icm().profiles.count(profile) == 0) return false;
    r_bytes = profile->bytes;
    return true;
}

// The transform from `source` to the RGB profile `destination`, in the pixel format the source's
// colour space is given in; null when the library cannot build it.
HTRANSFORM BuildTransform(cmsHPROFILE source, cmsHPROFILE destination, DWORD intent)
{
    if (cmsGetColorSpace(destination) != cmsSigRgbData) {
        SetLastError(ERROR_INVALID_PROFILE);
        return nullptr;
    }
    cmsUInt32Number input = 0;
    BMFORMAT source_format = BM_xRGBQUADS;
    switch (cmsGetColorSpace(source)) {
    case cmsSigRgbData:
        input = TYPE_BGRA_8;
        break;
    case cmsSigGrayData:
        // Grey pixels come as 32-bit words whose three colour bytes are equal: the first is read.
        input = COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1) | BYTES_SH(1) | EXTRA_SH(3);
        break;
    case cmsSigCmykData:
        input = TYPE_CMYK_8;
        source_format = BM_KYMCQUADS;
        break;
    default:
        SetLastError(ERROR_INVALID_PROFILE);
        return nullptr;
    }
    if (intent > INTENT_ABSOLUTE_COLORIMETRIC) intent = INTENT_RELATIVE_COLORIMETRIC;
    // Finer tables than the default for 8-bit data, so that a colour comes out within a step of
    // its exact conversion.
    cmsHTRANSFORM made = cmsCreateTransform(source, input, destination, TYPE_BGRA_8, cmsUInt32Number(intent),
                                            cmsFLAGS_HIGHRESPRECALC);
    if (made == nullptr) {
        SetLastError(ERROR_INVALID_PROFILE);
        return nullptr;
    }
    auto transform = std::make_unique<ZtWin32ColorTransform>();
    transform->transform = made;
    transform->source_format = source_format;
    std::lock_guard<std::mutex> guard(Icm().lock);
    ZtWin32ColorTransform* result = transform.release();
    Icm().transforms.insert(result);
    return result;
}

} // namespace

HPROFILE WINAPI OpenColorProfileA(const PROFILE* profile, DWORD access, DWORD, DWORD creation)
{
    if (profile == nullptr || access != PROFILE_READ || creation != OPEN_EXISTING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto result = std::make_unique<ZtWin32ColorProfile>();
    if (profile->dwType == PROFILE_FILENAME) {
        const char* name = static_cast<const char*>(profile->pProfileData);
        if (name == nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        if (std::strcmp(name, "sRGB Color Space Profile.icm") == 0) {
            if (!MakeSrgb(*result)) {
                SetLastError(ERROR_INVALID_PROFILE);
                return nullptr;
            }
            return Register(std::move(result));
        }
        // A profile larger than any real one is refused before it is read.
        constexpr long kLargestProfile = 16 * 1024 * 1024;
        FILE* file = std::fopen(name, "rb");
        if (file == nullptr) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return nullptr;
        }
        std::vector<uint8_t> bytes;
        long length = -1;
        if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
        if (length > 0 && length <= kLargestProfile && std::fseek(file, 0, SEEK_SET) == 0) {
            bytes.resize(size_t(length));
            if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) bytes.clear();
        }
        std::fclose(file);
        if (!Parse(std::move(bytes), *result)) {
            SetLastError(ERROR_INVALID_PROFILE);
            return nullptr;
        }
        return Register(std::move(result));
    }
    const auto* data = static_cast<const uint8_t*>(profile->pProfileData);
    if (profile->dwType != PROFILE_MEMBUFFER || data == nullptr ||
        !Parse(std::vector<uint8_t>(data, data + profile->cbDataSize), *result)) {
        SetLastError(ERROR_INVALID_PROFILE);
        return nullptr;
    }
    return Register(std::move(result));
}

BOOL WINAPI CloseColorProfile(HPROFILE profile)
{
    std::lock_guard<std::mutex> guard(Icm().lock);
    if (Icm().profiles.erase(profile) == 0) {
        SetLastError(ERROR_INVALID_PROFILE);
        return FALSE;
    }
    delete profile;
    return TRUE;
}

BOOL WINAPI GetColorProfileHeader(HPROFILE profile, PROFILEHEADER* header)
{
    std::lock_guard<std::mutex> guard(Icm().lock);
    if (Icm().profiles.count(profile) == 0 || header == nullptr) {
        SetLastError(ERROR_INVALID_PROFILE);
        return FALSE;
    }
    *header = profile->header;
    return TRUE;
}

HTRANSFORM WINAPI CreateColorTransformA(const LOGCOLORSPACEA* space, HPROFILE destination, HPROFILE target,
                                        DWORD)
{
    if (space == nullptr || space->lcsSignature != LCS_SIGNATURE || space->lcsCSType != LCS_CALIBRATED_RGB ||
        target != nullptr) {
        SetLastError(ERROR_INVALID_COLORSPACE);
        return nullptr;
    }
    std::vector<uint8_t> destination_bytes;
    {
        std::lock_guard<std::mutex> guard(Icm().lock);
        if (!BytesOf(destination, destination_bytes)) {
            SetLastError(ERROR_INVALID_PROFILE);
            return nullptr;
        }
    }
    // The end points are the primaries at full intensity relative to the space's own white (their
    // sum); the library adapts them to the connection space's white.
    const CIEXYZ* points[3] = {&space->lcsEndpoints.ciexyzRed, &space->lcsEndpoints.ciexyzGreen,
                               &space->lcsEndpoints.ciexyzBlue};
    cmsCIEXYZ white{0, 0, 0};
    cmsCIExyY primaries[3];
    for (int c = 0; c < 3; ++c) {
        const cmsCIEXYZ xyz{points[c]->ciexyzX / 1073741824.0, points[c]->ciexyzY / 1073741824.0,
                            points[c]->ciexyzZ / 1073741824.0};
        const double sum = xyz.X + xyz.Y + xyz.Z;
        if (!(sum > 0) || !(xyz.Y > 0)) {
            SetLastError(ERROR_INVALID_COLORSPACE);
            return nullptr;
        }
        cmsXYZ2xyY(&primaries[c], &xyz);
        white.X += xyz.X;
        white.Y += xyz.Y;
        white.Z += xyz.Z;
    }
    cmsCIExyY white_point;
    cmsXYZ2xyY(&white_point, &white);
    const DWORD gammas[3] = {space->lcsGammaRed, space->lcsGammaGreen, space->lcsGammaBlue};
    cmsToneCurve* curves[3] = {nullptr, nullptr, nullptr};
    bool made = true;
    for (int c = 0; c < 3; ++c) {
        if (gammas[c] == 0) made = false;
        if (made) curves[c] = cmsBuildGamma(nullptr, gammas[c] / 65536.0);
        made = made && curves[c] != nullptr;
    }
    const cmsCIExyYTRIPLE triple{primaries[0], primaries[1], primaries[2]};
    ProfileHandle source(made ? cmsCreateRGBProfile(&white_point, &triple, curves) : nullptr);
    for (cmsToneCurve* curve : curves)
        if (curve != nullptr) cmsFreeToneCurve(curve);
    if (source == nullptr) {
        SetLastError(ERROR_INVALID_COLORSPACE);
        return nullptr;
    }
    ProfileHandle to = OpenBytes(destination_bytes);
    if (to == nullptr) {
        SetLastError(ERROR_INVALID_PROFILE);
        return nullptr;
    }
    return BuildTransform(source.get(), to.get(), INTENT_RELATIVE_COLORIMETRIC);
}

HTRANSFORM WINAPI CreateMultiProfileTransform(HPROFILE* profiles, DWORD count, DWORD* intents, DWORD, DWORD,
                                              DWORD)
{
    if (profiles == nullptr || count != 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::vector<uint8_t> first, last;
    {
        std::lock_guard<std::mutex> guard(Icm().lock);
        if (!BytesOf(profiles[0], first) || !BytesOf(profiles[1], last)) {
            SetLastError(ERROR_INVALID_PROFILE);
            return nullptr;
        }
    }
    ProfileHandle source = OpenBytes(first), destination = OpenBytes(last);
    if (source == nullptr || destination == nullptr) {
        SetLastError(ERROR_INVALID_PROFILE);
        return nullptr;
    }
    return BuildTransform(source.get(), destination.get(),
                          intents != nullptr ? intents[0] : INTENT_RELATIVE_COLORIMETRIC);
}

BOOL WINAPI DeleteColorTransform(HTRANSFORM transform)
{
    std::lock_guard<std::mutex> guard(Icm().lock);
    if (Icm().transforms.erase(transform) == 0) {
        SetLastError(ERROR_INVALID_TRANSFORM);
        return FALSE;
    }
    delete transform;
    return TRUE;
}

BOOL WINAPI TranslateBitmapBits(HTRANSFORM transform, LPVOID source, BMFORMAT source_format, DWORD width,
                                DWORD height, DWORD source_stride, LPVOID destination,
                                BMFORMAT destination_format, DWORD destination_stride, PBMCALLBACKFN,
                                LONG_PTR)
{
    {
        std::lock_guard<std::mutex> guard(Icm().lock);
        if (Icm().transforms.count(transform) == 0) {
            SetLastError(ERROR_INVALID_TRANSFORM);
            return FALSE;
        }
    }
    if (source == nullptr || destination == nullptr || source_format != transform->source_format ||
        destination_format != BM_xRGBQUADS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (source_stride == 0) source_stride = width * 4;
    if (destination_stride == 0) destination_stride = width * 4;
    if (source_stride < width * 4 || destination_stride < width * 4) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Row by row through a copy, so that the two may be the same memory: the fourth byte of RGB
    // and grey pixels is kept, CMYK pixels become opaque.
    const bool keep_fourth = transform->source_format == BM_xRGBQUADS;
    std::vector<uint8_t> row(size_t(width) * 4);
    for (DWORD y = 0; y < height; ++y) {
        const uint8_t* in = static_cast<const uint8_t*>(source) + size_t(y) * source_stride;
        uint8_t* out = static_cast<uint8_t*>(destination) + size_t(y) * destination_stride;
        std::memcpy(row.data(), in, row.size());
        cmsDoTransform(transform->transform, row.data(), out, width);
        for (DWORD x = 0; x < width; ++x)
            out[size_t(x) * 4 + 3] = keep_fourth ? row[size_t(x) * 4 + 3] : 0xFF;
    }
    return TRUE;
}
