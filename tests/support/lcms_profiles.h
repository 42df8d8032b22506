// Profiles made with the colour library itself (a CMYK profile of a lookup table, a grey profile
// of linear light), and what the library's own transform to sRGB makes of a pixel, for tests of
// the colours the host's transforms give.
#pragma once

#include <cstdint>
#include <vector>

namespace zt_test {

// The library's pixel formats of one pixel: C, M, Y, K bytes, and one grey byte.
extern const uint32_t kLcmsCmyk8;
extern const uint32_t kLcmsGray8;

// A CMYK output profile whose lookup table takes light away with the inks, each ink its own colour.
std::vector<uint8_t> LcmsCmykTableProfile();
// A grey profile of linear tone (its mid grey is sRGB 188).
std::vector<uint8_t> LcmsLinearGreyProfile();
// The red, green and blue bytes the library's relative colorimetric transform from the profile
// `bytes` to sRGB gives for `pixel` of `format`.
std::vector<uint8_t> LcmsConversion(const std::vector<uint8_t>& bytes, uint32_t format,
                                    const std::vector<uint8_t>& pixel);

} // namespace zt_test
