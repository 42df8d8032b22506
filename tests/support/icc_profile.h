// Small ICC profiles for tests of colour management: an RGB profile of three colorants and three
// tone curves, built byte by byte, with the ways to spoil one.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace zt_test {

// How the tone curves are stored.
enum class IccCurve
{
    kSrgbParametric, // 'para' form 3 with the sRGB parameters
    kGamma,          // 'curv' with one entry: the gamma in 8.8 fixed point
    kIdentity,       // 'curv' with no entries
    kTable,          // 'curv' with a table of 256 entries of the gamma
    kSteep,          // 'para' form 1, (32767 x)^gamma: far beyond the range of light
};

struct IccProfileSpec
{
    uint32_t colour_space = 0x52474220; // 'RGB '
    IccCurve curve = IccCurve::kSrgbParametric;
    double gamma = 2.2;
    // The colorants (columns: red, green, blue), D50-adapted; the sRGB ones by default.
    double colorants[3][3] = {{0.4360747, 0.2225045, 0.0139322},
                              {0.3850649, 0.7168786, 0.0971045},
                              {0.1430804, 0.0606169, 0.7141733}};
    // Leave the blue tone curve out.
    bool omit_blue_curve = false;
};

inline void IccPut32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    if (bytes.size() < at + 4) bytes.resize(at + 4);
    bytes[at] = uint8_t(value >> 24);
    bytes[at + 1] = uint8_t(value >> 16);
    bytes[at + 2] = uint8_t(value >> 8);
    bytes[at + 3] = uint8_t(value);
}

inline uint32_t IccFixed(double value)
{
    return uint32_t(int32_t(std::lround(value * 65536.0)));
}

inline std::vector<uint8_t> IccMakeProfile(const IccProfileSpec& spec)
{
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> tags;
    const uint32_t kColorants[3] = {0x7258595A, 0x6758595A, 0x6258595A};
    const uint32_t kCurves[3] = {0x72545243, 0x67545243, 0x62545243};
    for (int c = 0; c < 3; ++c) {
        std::vector<uint8_t> xyz;
        IccPut32(xyz, 0, 0x58595A20);
        IccPut32(xyz, 4, 0);
        for (int i = 0; i < 3; ++i)
            IccPut32(xyz, 8 + size_t(i) * 4, IccFixed(spec.colorants[c][i]));
        tags.push_back({kColorants[c], xyz});
    }
    for (int c = 0; c < 3; ++c) {
        if (c == 2 && spec.omit_blue_curve) continue;
        std::vector<uint8_t> curve;
        IccPut32(curve, 4, 0);
        switch (spec.curve) {
        case IccCurve::kSrgbParametric: {
            IccPut32(curve, 0, 0x70617261);
            IccPut32(curve, 8, 3u << 16);
            const double kParameters[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
            for (int i = 0; i < 5; ++i)
                IccPut32(curve, 12 + size_t(i) * 4, IccFixed(kParameters[i]));
            break;
        }
        case IccCurve::kSteep:
            IccPut32(curve, 0, 0x70617261);
            IccPut32(curve, 8, 1u << 16);
            IccPut32(curve, 12, IccFixed(spec.gamma));
            IccPut32(curve, 16, IccFixed(32767.0));
            IccPut32(curve, 20, 0);
            break;
        case IccCurve::kGamma:
            IccPut32(curve, 0, 0x63757276);
            IccPut32(curve, 8, 1);
            curve.push_back(uint8_t(uint32_t(spec.gamma * 256) >> 8));
            curve.push_back(uint8_t(uint32_t(spec.gamma * 256)));
            break;
        case IccCurve::kIdentity:
            IccPut32(curve, 0, 0x63757276);
            IccPut32(curve, 8, 0);
            break;
        case IccCurve::kTable:
            IccPut32(curve, 0, 0x63757276);
            IccPut32(curve, 8, 256);
            for (int i = 0; i < 256; ++i) {
                uint32_t value = uint32_t(std::lround(std::pow(i / 255.0, spec.gamma) * 65535));
                curve.push_back(uint8_t(value >> 8));
                curve.push_back(uint8_t(value));
            }
            break;
        }
        tags.push_back({kCurves[c], curve});
    }
    std::vector<uint8_t> bytes(128, 0);
    IccPut32(bytes, 4, 0);
    IccPut32(bytes, 8, 0x02100000);
    IccPut32(bytes, 12, 0x6D6E7472); // 'mntr'
    IccPut32(bytes, 16, spec.colour_space);
    IccPut32(bytes, 20, 0x58595A20); // 'XYZ '
    IccPut32(bytes, 36, 0x61637370); // 'acsp'
    // The connection space's illuminant, D50, as readers check it.
    IccPut32(bytes, 68, IccFixed(0.9642));
    IccPut32(bytes, 72, IccFixed(1.0));
    IccPut32(bytes, 76, IccFixed(0.8249));
    IccPut32(bytes, 128, uint32_t(tags.size()));
    size_t offset = 132 + tags.size() * 12;
    std::vector<uint8_t> data;
    for (size_t i = 0; i < tags.size(); ++i) {
        while ((offset + data.size()) % 4 != 0)
            data.push_back(0);
        IccPut32(bytes, 132 + i * 12, tags[i].first);
        IccPut32(bytes, 136 + i * 12, uint32_t(offset + data.size()));
        IccPut32(bytes, 140 + i * 12, uint32_t(tags[i].second.size()));
        data.insert(data.end(), tags[i].second.begin(), tags[i].second.end());
    }
    bytes.insert(bytes.end(), data.begin(), data.end());
    IccPut32(bytes, 0, uint32_t(bytes.size()));
    return bytes;
}

} // namespace zt_test
