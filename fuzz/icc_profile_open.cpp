// Fuzzes the colour profile reader: the input's bytes opened as a memory profile, converted to
// sRGB when they make an RGB profile, and a few pixels translated.

#include <cstdint>
#include <cstdlib>

#include "platform/win32/include/zt_win32_icm.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PROFILE memory = {PROFILE_MEMBUFFER, const_cast<uint8_t*>(data), DWORD(size)};
    HPROFILE profile = OpenColorProfileA(&memory, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
    if (profile == nullptr) return 0;
    static char s_name[] = "sRGB Color Space Profile.icm";
    PROFILE named = {PROFILE_FILENAME, s_name, sizeof s_name};
    HPROFILE srgb = OpenColorProfileA(&named, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
    HPROFILE profiles[2] = {profile, srgb};
    DWORD intent = INTENT_RELATIVE_COLORIMETRIC;
    if (HTRANSFORM transform = CreateMultiProfileTransform(profiles, 2, &intent, 1, 0, 0)) {
        uint32_t pixels[4] = {0x00000000, 0x00FFFFFF, 0x00808080, 0x00123456};
        if (TranslateBitmapBits(transform, pixels, BM_xRGBQUADS, 4, 1, 0, pixels, BM_xRGBQUADS, 0, nullptr, 0))
            s_sink = pixels[3];
        DeleteColorTransform(transform);
    }
    CloseColorProfile(srgb);
    CloseColorProfile(profile);
    return 0;
}
