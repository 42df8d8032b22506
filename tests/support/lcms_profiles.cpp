/*
 * Builds ICC profiles in memory with Little CMS and converts single pixels through profiles. The
 * two profile makers fill a profile handle and pass it to Saved, which serialises and closes it,
 * so the handle must not be used after that call. LcmsConversion goes the other way: it opens
 * profile bytes and runs one pixel through to sRGB.
 */
#include "tests/support/lcms_profiles.h"

#include <lcms2.h>

namespace zt_test {
namespace {

// The bytes of a profile the library made (and closes).
std::vector<uint8_t> Saved(cmsHPROFILE profile)
{
    cmsUInt32Number size = 0;
    std::vector<uint8_t> bytes;
    // The first call, with no buffer, only reports the size; the second fills the buffer. A
    // failure of either leaves the result empty, and the profile is closed in both cases.
    if (cmsSaveProfileToMem(profile, nullptr, &size) && size != 0) {
        bytes.resize(size);
        if (!cmsSaveProfileToMem(profile, bytes.data(), &size)) bytes.clear();
    }
    cmsCloseProfile(profile);
    return bytes;
}

// Maps 16-bit inks to Lab. No ink gives L 100, a 0, b 0; full cyan alone gives L 70, a -60, b 0;
// full black gives L 0, though a and b still follow the other inks.
int SampleInks(const cmsUInt16Number in[], cmsUInt16Number out[], void*)
{
    const double c = in[0] / 65535.0, m = in[1] / 65535.0, y = in[2] / 65535.0, k = in[3] / 65535.0;
    const cmsCIELab lab{100.0 * (1 - k) * (1 - 0.3 * (c + m + y)), 60.0 * (m - c), 60.0 * (y - m)};
    cmsFloat2LabEncoded(out, &lab);
    return TRUE;
}

} // namespace

const uint32_t kLcmsCmyk8 = TYPE_CMYK_8;
const uint32_t kLcmsGray8 = TYPE_GRAY_8;

std::vector<uint8_t> LcmsCmykTableProfile()
{
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 4.3);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    // A lookup table between curves of its inputs and outputs (here straight), as such profiles
    // hold it.
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 4, 3);
    // Five grid points along each of four inks make 625 nodes, each holding three Lab values.
    cmsStage* table = cmsStageAllocCLut16bit(nullptr, 5, 4, 3, nullptr);
    cmsStageSampleCLut16bit(table, SampleInks, nullptr, 0);
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 4, nullptr));
    cmsPipelineInsertStage(pipeline, cmsAT_END, table);
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    cmsWriteTag(profile, cmsSigAToB0Tag, pipeline);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    // The tag has its own copy of the pipeline, so this one is freed here; the stages inserted
    // above belong to it and go with it.
    cmsPipelineFree(pipeline);
    return Saved(profile);
}

std::vector<uint8_t> LcmsLinearGreyProfile()
{
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), linear);
    cmsFreeToneCurve(linear);
    return Saved(profile);
}

std::vector<uint8_t> LcmsConversion(const std::vector<uint8_t>& bytes, uint32_t format,
                                    const std::vector<uint8_t>& pixel)
{
    cmsHPROFILE source = cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform = source != nullptr ? cmsCreateTransform(source, format, srgb, TYPE_RGB_8,
                                                                     INTENT_RELATIVE_COLORIMETRIC, 0)
                                                : nullptr;
    // Starts as three zeros, and that black is also the answer when the profile cannot be opened
    // or no transform can be made.
    std::vector<uint8_t> rgb(3);
    if (transform != nullptr) {
        cmsDoTransform(transform, pixel.data(), rgb.data(), 1);
        cmsDeleteTransform(transform);
    }
    if (source != nullptr) cmsCloseProfile(source);
    cmsCloseProfile(srgb);
    return rgb;
}

} // namespace zt_test
