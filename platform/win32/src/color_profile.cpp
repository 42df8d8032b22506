// Colour profiles and transforms: RGB spaces of three tone curves and a matrix to the XYZ of the
// profile connection space (D50), and transforms between two of them through that space. The
// profile bytes come from image files, so every offset and count is checked against the data.

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/win32/include/zt_win32_icm.h"
#include "platform/win32/include/zt_win32_kernel.h"

namespace {

typedef std::array<double, 9> Matrix; // row by row

// A tone curve from encoded values (0 to 1) to linear light.
struct Curve
{
    enum Kind
    {
        kGamma,
        kTable,
        kParametric,
    } kind = kGamma;
    double gamma = 1.0;
    std::vector<uint16_t> table;
    // The parameters g, a, b, c, d, e, f of the parametric forms, and which form (0 to 4).
    uint32_t form = 0;
    double p[7] = {1, 1, 0, 0, 0, 0, 0};

    double Evaluate(double x) const
    {
        // Written so that NaN falls to 0: it must never reach the table's index.
        x = x > 0 ? (x > 1 ? 1 : x) : 0;
        switch (kind) {
        case kGamma:
            return std::pow(x, gamma);
        case kTable: {
            double t_at = x * double(table.size() - 1);
            size_t t_low = size_t(t_at);
            if (t_low + 1 >= table.size()) return table.back() / 65535.0;
            double t_part = t_at - double(t_low);
            return (table[t_low] * (1 - t_part) + table[t_low + 1] * t_part) / 65535.0;
        }
        case kParametric:
            break;
        }
        const double g = p[0], a = p[1], b = p[2], c = p[3], d = p[4], e = p[5], f = p[6];
        double t_base;
        switch (form) {
        case 0:
            return std::pow(x, g);
        case 1:
            t_base = a * x + b;
            return x >= -b / a && t_base > 0 ? std::pow(t_base, g) : 0;
        case 2:
            t_base = a * x + b;
            return x >= -b / a && t_base > 0 ? std::pow(t_base, g) + c : c;
        case 3:
            t_base = a * x + b;
            return x >= d ? (t_base > 0 ? std::pow(t_base, g) : 0) : c * x;
        default:
            t_base = a * x + b;
            return x >= d ? (t_base > 0 ? std::pow(t_base, g) : 0) + e : c * x + f;
        }
    }
};

} // namespace

struct ZtWin32ColorProfile
{
    PROFILEHEADER header{};
    Matrix to_xyz{};
    Curve curves[3];
};

struct ZtWin32ColorTransform
{
    // Encoded byte to linear light per channel (red, green, blue), the matrix from source to
    // destination linear RGB, and linear light (4096 steps) to the destination's encoded bytes.
    float decode[3][256];
    float matrix[9];
    uint8_t encode[3][4096];
};

namespace {

constexpr double kD50[3] = {0.9642, 1.0, 0.8249};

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

Matrix Multiply(const Matrix& a, const Matrix& b)
{
    Matrix t_result{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k)
                t_result[r * 3 + c] += a[r * 3 + k] * b[k * 3 + c];
    return t_result;
}

bool Invert(const Matrix& m, Matrix& r_inverse)
{
    double c00 = m[4] * m[8] - m[5] * m[7], c01 = m[5] * m[6] - m[3] * m[8], c02 = m[3] * m[7] - m[4] * m[6];
    double t_det = m[0] * c00 + m[1] * c01 + m[2] * c02;
    if (!std::isfinite(t_det) || std::fabs(t_det) < 1e-12) return false;
    double t_scale = 1.0 / t_det;
    r_inverse = {c00 * t_scale, (m[2] * m[7] - m[1] * m[8]) * t_scale, (m[1] * m[5] - m[2] * m[4]) * t_scale,
                 c01 * t_scale, (m[0] * m[8] - m[2] * m[6]) * t_scale, (m[2] * m[3] - m[0] * m[5]) * t_scale,
                 c02 * t_scale, (m[1] * m[6] - m[0] * m[7]) * t_scale, (m[0] * m[4] - m[1] * m[3]) * t_scale};
    return true;
}

// The chromatic adaptation (Bradford) from one white to another.
bool Adaptation(const double from[3], const double to[3], Matrix& r_matrix)
{
    const Matrix t_bradford = {0.8951, 0.2664, -0.1614, -0.7502, 1.7135, 0.0367, 0.0389, -0.0685, 1.0296};
    Matrix t_inverse;
    if (!Invert(t_bradford, t_inverse)) return false;
    Matrix t_scale{};
    for (int i = 0; i < 3; ++i) {
        double t_from =
            t_bradford[i * 3] * from[0] + t_bradford[i * 3 + 1] * from[1] + t_bradford[i * 3 + 2] * from[2];
        double t_to =
            t_bradford[i * 3] * to[0] + t_bradford[i * 3 + 1] * to[1] + t_bradford[i * 3 + 2] * to[2];
        if (std::fabs(t_from) < 1e-12) return false;
        t_scale[i * 4] = t_to / t_from;
    }
    r_matrix = Multiply(t_inverse, Multiply(t_scale, t_bradford));
    return true;
}

void MakeSrgb(ZtWin32ColorProfile& r_profile)
{
    r_profile.header.phSize = 0;
    r_profile.header.phClass = 0x6D6E7472; // 'mntr'
    r_profile.header.phDataColorSpace = SPACE_RGB;
    r_profile.header.phConnectionSpace = SPACE_XYZ;
    r_profile.header.phSignature = 0x61637370; // 'acsp'
    r_profile.header.phRenderingIntent = INTENT_PERCEPTUAL;
    // The sRGB primaries adapted to D50, as ICC profiles of sRGB carry them.
    r_profile.to_xyz = {0.4360747, 0.3850649, 0.1430804, 0.2225045, 0.7168786,
                        0.0606169, 0.0139322, 0.0971045, 0.7141733};
    for (Curve& curve : r_profile.curves) {
        curve.kind = Curve::kParametric;
        curve.form = 3;
        const double t_p[7] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045, 0, 0};
        std::memcpy(curve.p, t_p, sizeof t_p);
    }
}

// ---- Reading ICC profiles (big-endian).

struct Reader
{
    const uint8_t* data;
    size_t size;

    bool U32(size_t at, uint32_t& r_value) const
    {
        if (at > size || size - at < 4) return false;
        r_value = uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 |
                  data[at + 3];
        return true;
    }
    bool U16(size_t at, uint16_t& r_value) const
    {
        if (at > size || size - at < 2) return false;
        r_value = uint16_t(data[at] << 8 | data[at + 1]);
        return true;
    }
    bool S15Fixed16(size_t at, double& r_value) const
    {
        uint32_t t_raw;
        if (!U32(at, t_raw)) return false;
        r_value = double(int32_t(t_raw)) / 65536.0;
        return true;
    }
};

// The offset and size of the tag, checked to lie inside the data.
bool FindTag(const Reader& reader, uint32_t signature, size_t& r_offset, size_t& r_size)
{
    uint32_t t_count;
    if (!reader.U32(128, t_count) || t_count > (reader.size - 132) / 12) return false;
    for (uint32_t i = 0; i < t_count; ++i) {
        uint32_t t_signature, t_offset, t_size;
        size_t t_entry = 132 + size_t(i) * 12;
        if (!reader.U32(t_entry, t_signature) || !reader.U32(t_entry + 4, t_offset) ||
            !reader.U32(t_entry + 8, t_size))
            return false;
        if (t_signature != signature) continue;
        if (t_offset > reader.size || t_size > reader.size - t_offset || t_size < 8) return false;
        r_offset = t_offset;
        r_size = t_size;
        return true;
    }
    return false;
}

bool ReadXyz(const Reader& reader, uint32_t signature, double r_xyz[3])
{
    size_t t_offset, t_size;
    uint32_t t_type;
    if (!FindTag(reader, signature, t_offset, t_size) || t_size < 20 || !reader.U32(t_offset, t_type) ||
        t_type != 0x58595A20) // 'XYZ '
        return false;
    for (int i = 0; i < 3; ++i)
        if (!reader.S15Fixed16(t_offset + 8 + size_t(i) * 4, r_xyz[i])) return false;
    return true;
}

bool ReadCurve(const Reader& reader, uint32_t signature, Curve& r_curve)
{
    size_t t_offset, t_size;
    uint32_t t_type;
    if (!FindTag(reader, signature, t_offset, t_size) || !reader.U32(t_offset, t_type)) return false;
    if (t_type == 0x63757276) { // 'curv'
        uint32_t t_count;
        if (t_size < 12 || !reader.U32(t_offset + 8, t_count) || t_count > (t_size - 12) / 2) return false;
        if (t_count == 0) {
            r_curve.kind = Curve::kGamma;
            r_curve.gamma = 1.0;
        } else if (t_count == 1) {
            uint16_t t_gamma;
            if (!reader.U16(t_offset + 12, t_gamma) || t_gamma == 0) return false;
            r_curve.kind = Curve::kGamma;
            r_curve.gamma = t_gamma / 256.0;
        } else {
            r_curve.kind = Curve::kTable;
            r_curve.table.resize(t_count);
            for (uint32_t i = 0; i < t_count; ++i)
                if (!reader.U16(t_offset + 12 + size_t(i) * 2, r_curve.table[i])) return false;
        }
        return true;
    }
    if (t_type == 0x70617261) { // 'para'
        static const uint32_t kParameterCounts[5] = {1, 3, 4, 5, 7};
        uint16_t t_form;
        if (!reader.U16(t_offset + 8, t_form) || t_form > 4) return false;
        uint32_t t_count = kParameterCounts[t_form];
        if (t_size < 12 + size_t(t_count) * 4) return false;
        r_curve.kind = Curve::kParametric;
        r_curve.form = t_form;
        for (uint32_t i = 0; i < t_count; ++i)
            if (!reader.S15Fixed16(t_offset + 12 + size_t(i) * 4, r_curve.p[i])) return false;
        // Forms with a threshold on a x + b divide by a.
        if ((t_form == 1 || t_form == 2) && r_curve.p[1] == 0) return false;
        return std::isfinite(r_curve.p[0]) && r_curve.p[0] > 0;
    }
    return false;
}

bool ParseProfile(const uint8_t* data, size_t size, ZtWin32ColorProfile& r_profile)
{
    if (data == nullptr || size < 132) return false;
    uint32_t t_declared;
    Reader t_reader{data, size};
    if (!t_reader.U32(0, t_declared) || t_declared < 132) return false;
    if (t_declared < size) t_reader.size = t_declared;
    // The header's first 17 numbers are the fields from phSize to phRenderingIntent, in order.
    uint32_t t_fields[17];
    for (size_t i = 0; i < 17; ++i)
        if (!t_reader.U32(i * 4, t_fields[i])) return false;
    static_assert(offsetof(PROFILEHEADER, phIlluminant) == sizeof t_fields);
    std::memcpy(&r_profile.header, t_fields, sizeof t_fields);
    uint32_t t_signature;
    if (!t_reader.U32(36, t_signature) || t_signature != 0x61637370) return false; // 'acsp'
    r_profile.header.phSignature = t_signature;
    uint32_t t_illuminant[3];
    for (size_t i = 0; i < 3; ++i)
        if (!t_reader.U32(68 + i * 4, t_illuminant[i])) return false;
    r_profile.header.phIlluminant =
        CIEXYZ{LONG(t_illuminant[0]), LONG(t_illuminant[1]), LONG(t_illuminant[2])};
    // Only RGB spaces with tone curves and colorants over an XYZ connection are converted; the
    // header is kept for any profile, so that callers can tell what they were given.
    if (r_profile.header.phDataColorSpace != SPACE_RGB || r_profile.header.phConnectionSpace != SPACE_XYZ)
        return true;
    double t_columns[3][3];
    static const uint32_t kColorants[3] = {0x7258595A, 0x6758595A, 0x6258595A}; // rXYZ gXYZ bXYZ
    static const uint32_t kCurves[3] = {0x72545243, 0x67545243, 0x62545243};    // rTRC gTRC bTRC
    for (int i = 0; i < 3; ++i)
        if (!ReadXyz(t_reader, kColorants[i], t_columns[i]) ||
            !ReadCurve(t_reader, kCurves[i], r_profile.curves[i]))
            return false;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            r_profile.to_xyz[r * 3 + c] = t_columns[c][r];
    return true;
}

bool IsConvertible(const ZtWin32ColorProfile& profile)
{
    return profile.header.phDataColorSpace == SPACE_RGB && profile.header.phConnectionSpace == SPACE_XYZ;
}

HPROFILE Register(std::unique_ptr<ZtWin32ColorProfile> profile)
{
    std::lock_guard<std::mutex> t_guard(Icm().lock);
    ZtWin32ColorProfile* t_profile = profile.release();
    Icm().profiles.insert(t_profile);
    return t_profile;
}

const ZtWin32ColorProfile* LiveProfile(HPROFILE profile)
{
    return Icm().profiles.count(profile) != 0 ? profile : nullptr;
}

// The transform from linear source RGB (through `source_to_xyz`, D50) to the destination profile.
HTRANSFORM BuildTransform(const Curve source_curves[3], const Matrix& source_to_xyz,
                          const ZtWin32ColorProfile& destination)
{
    Matrix t_from_xyz;
    if (!Invert(destination.to_xyz, t_from_xyz)) {
        SetLastError(ERROR_INVALID_PROFILE);
        return nullptr;
    }
    Matrix t_matrix = Multiply(t_from_xyz, source_to_xyz);
    auto t_transform = std::make_unique<ZtWin32ColorTransform>();
    for (int i = 0; i < 9; ++i) {
        if (!std::isfinite(t_matrix[i])) {
            SetLastError(ERROR_INVALID_COLORSPACE);
            return nullptr;
        }
        t_transform->matrix[i] = float(t_matrix[i]);
    }
    for (int c = 0; c < 3; ++c) {
        for (int i = 0; i < 256; ++i) {
            double t_value = source_curves[c].Evaluate(i / 255.0);
            // A curve may rise past what a float holds; the value saturates instead of being
            // converted out of range.
            if (!std::isfinite(t_value)) t_value = 0;
            t_transform->decode[c][i] = float(std::clamp(t_value, -double(FLT_MAX), double(FLT_MAX)));
        }
        // The destination's curve inverted by bisection (tone curves rise).
        const Curve& t_curve = destination.curves[c];
        for (int i = 0; i < 4096; ++i) {
            double t_target = i / 4095.0, t_low = 0, t_high = 1;
            for (int step = 0; step < 20; ++step) {
                double t_middle = (t_low + t_high) / 2;
                if (t_curve.Evaluate(t_middle) < t_target)
                    t_low = t_middle;
                else
                    t_high = t_middle;
            }
            t_transform->encode[c][i] = uint8_t(std::lround((t_low + t_high) / 2 * 255));
        }
    }
    std::lock_guard<std::mutex> t_guard(Icm().lock);
    ZtWin32ColorTransform* t_result = t_transform.release();
    Icm().transforms.insert(t_result);
    return t_result;
}

} // namespace

HPROFILE WINAPI OpenColorProfileA(const PROFILE* profile, DWORD access, DWORD, DWORD creation)
{
    if (profile == nullptr || access != PROFILE_READ || creation != OPEN_EXISTING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto t_profile = std::make_unique<ZtWin32ColorProfile>();
    if (profile->dwType == PROFILE_FILENAME) {
        const char* t_name = static_cast<const char*>(profile->pProfileData);
        if (t_name == nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        if (std::strcmp(t_name, "sRGB Color Space Profile.icm") == 0) {
            MakeSrgb(*t_profile);
            return Register(std::move(t_profile));
        }
        // A profile larger than any real one is refused before it is read.
        constexpr long kLargestProfile = 16 * 1024 * 1024;
        FILE* t_file = std::fopen(t_name, "rb");
        if (t_file == nullptr) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return nullptr;
        }
        std::vector<uint8_t> t_bytes;
        long t_length = -1;
        if (std::fseek(t_file, 0, SEEK_END) == 0) t_length = std::ftell(t_file);
        if (t_length > 0 && t_length <= kLargestProfile && std::fseek(t_file, 0, SEEK_SET) == 0) {
            t_bytes.resize(size_t(t_length));
            if (std::fread(t_bytes.data(), 1, t_bytes.size(), t_file) != t_bytes.size()) t_bytes.clear();
        }
        std::fclose(t_file);
        if (!ParseProfile(t_bytes.data(), t_bytes.size(), *t_profile)) {
            SetLastError(ERROR_INVALID_PROFILE);
            return nullptr;
        }
        return Register(std::move(t_profile));
    }
    if (profile->dwType != PROFILE_MEMBUFFER ||
        !ParseProfile(static_cast<const uint8_t*>(profile->pProfileData), profile->cbDataSize, *t_profile)) {
        SetLastError(ERROR_INVALID_PROFILE);
        return nullptr;
    }
    return Register(std::move(t_profile));
}

BOOL WINAPI CloseColorProfile(HPROFILE profile)
{
    std::lock_guard<std::mutex> t_guard(Icm().lock);
    if (Icm().profiles.erase(profile) == 0) {
        SetLastError(ERROR_INVALID_PROFILE);
        return FALSE;
    }
    delete profile;
    return TRUE;
}

BOOL WINAPI GetColorProfileHeader(HPROFILE profile, PROFILEHEADER* header)
{
    std::lock_guard<std::mutex> t_guard(Icm().lock);
    const ZtWin32ColorProfile* t_profile = LiveProfile(profile);
    if (t_profile == nullptr || header == nullptr) {
        SetLastError(ERROR_INVALID_PROFILE);
        return FALSE;
    }
    *header = t_profile->header;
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
    ZtWin32ColorProfile t_destination;
    {
        std::lock_guard<std::mutex> t_guard(Icm().lock);
        const ZtWin32ColorProfile* t_profile = LiveProfile(destination);
        if (t_profile == nullptr || !IsConvertible(*t_profile)) {
            SetLastError(ERROR_INVALID_PROFILE);
            return nullptr;
        }
        t_destination = *t_profile;
    }
    // The end points are the primaries at full intensity relative to the space's own white (their
    // sum); the connection space is D50.
    const CIEXYZ* t_points[3] = {&space->lcsEndpoints.ciexyzRed, &space->lcsEndpoints.ciexyzGreen,
                                 &space->lcsEndpoints.ciexyzBlue};
    Matrix t_to_xyz{};
    double t_white[3] = {0, 0, 0};
    for (int c = 0; c < 3; ++c) {
        const double t_xyz[3] = {t_points[c]->ciexyzX / 1073741824.0, t_points[c]->ciexyzY / 1073741824.0,
                                 t_points[c]->ciexyzZ / 1073741824.0};
        for (int r = 0; r < 3; ++r) {
            t_to_xyz[r * 3 + c] = t_xyz[r];
            t_white[r] += t_xyz[r];
        }
    }
    Matrix t_adapt;
    if (!Adaptation(t_white, kD50, t_adapt)) {
        SetLastError(ERROR_INVALID_COLORSPACE);
        return nullptr;
    }
    Curve t_curves[3];
    const DWORD t_gammas[3] = {space->lcsGammaRed, space->lcsGammaGreen, space->lcsGammaBlue};
    for (int c = 0; c < 3; ++c) {
        if (t_gammas[c] == 0) {
            SetLastError(ERROR_INVALID_COLORSPACE);
            return nullptr;
        }
        t_curves[c].kind = Curve::kGamma;
        t_curves[c].gamma = t_gammas[c] / 65536.0;
    }
    return BuildTransform(t_curves, Multiply(t_adapt, t_to_xyz), t_destination);
}

HTRANSFORM WINAPI CreateMultiProfileTransform(HPROFILE* profiles, DWORD count, DWORD*, DWORD, DWORD, DWORD)
{
    if (profiles == nullptr || count != 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    ZtWin32ColorProfile t_source, t_destination;
    {
        std::lock_guard<std::mutex> t_guard(Icm().lock);
        const ZtWin32ColorProfile* t_first = LiveProfile(profiles[0]);
        const ZtWin32ColorProfile* t_last = LiveProfile(profiles[1]);
        if (t_first == nullptr || t_last == nullptr || !IsConvertible(*t_first) || !IsConvertible(*t_last)) {
            SetLastError(ERROR_INVALID_PROFILE);
            return nullptr;
        }
        t_source = *t_first;
        t_destination = *t_last;
    }
    return BuildTransform(t_source.curves, t_source.to_xyz, t_destination);
}

BOOL WINAPI DeleteColorTransform(HTRANSFORM transform)
{
    std::lock_guard<std::mutex> t_guard(Icm().lock);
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
        std::lock_guard<std::mutex> t_guard(Icm().lock);
        if (Icm().transforms.count(transform) == 0) {
            SetLastError(ERROR_INVALID_TRANSFORM);
            return FALSE;
        }
    }
    if (source == nullptr || destination == nullptr || source_format != BM_xRGBQUADS ||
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
    const ZtWin32ColorTransform& t_transform = *transform;
    const float* m = t_transform.matrix;
    for (DWORD y = 0; y < height; ++y) {
        const uint8_t* t_in = static_cast<const uint8_t*>(source) + size_t(y) * source_stride;
        uint8_t* t_out = static_cast<uint8_t*>(destination) + size_t(y) * destination_stride;
        for (DWORD x = 0; x < width; ++x, t_in += 4, t_out += 4) {
            const float r = t_transform.decode[0][t_in[2]], g = t_transform.decode[1][t_in[1]],
                        b = t_transform.decode[2][t_in[0]];
            const uint8_t t_unused = t_in[3];
            float t_linear[3] = {m[0] * r + m[1] * g + m[2] * b, m[3] * r + m[4] * g + m[5] * b,
                                 m[6] * r + m[7] * g + m[8] * b};
            uint8_t t_bytes[3];
            for (int c = 0; c < 3; ++c) {
                // Large decoded values can sum to NaN (infinity minus infinity); written so that
                // NaN falls to 0 and never indexes the table.
                float t_value = t_linear[c] > 0 ? (t_linear[c] > 1 ? 1 : t_linear[c]) : 0;
                t_bytes[c] = t_transform.encode[c][int(t_value * 4095.0f + 0.5f)];
            }
            t_out[0] = t_bytes[2];
            t_out[1] = t_bytes[1];
            t_out[2] = t_bytes[0];
            t_out[3] = t_unused;
        }
    }
    return TRUE;
}
