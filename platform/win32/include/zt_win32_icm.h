// Colour management of the host layer, over the Little CMS library: colour profiles (the screen's
// sRGB profile, and ICC profiles of any kind the library reads, from memory or a file), calibrated
// RGB colour spaces, and transforms from an RGB, grey or CMYK space to an RGB profile applied to
// 32-bit pixels.
#pragma once

#include "zt_win32_file.h"
#include "zt_win32_types.h"

typedef struct ZtWin32ColorProfile* HPROFILE;
typedef struct ZtWin32ColorTransform* HTRANSFORM;

typedef LONG FXPT2DOT30;
typedef struct tagCIEXYZ
{
    FXPT2DOT30 ciexyzX, ciexyzY, ciexyzZ;
} CIEXYZ;
typedef struct tagCIEXYZTRIPLE
{
    CIEXYZ ciexyzRed, ciexyzGreen, ciexyzBlue;
} CIEXYZTRIPLE;

// A logical colour space: the primaries' XYZ in 2.30 fixed point and each channel's decoding
// exponent in 16.16 fixed point.
typedef struct tagLOGCOLORSPACEA
{
    DWORD lcsSignature;
    DWORD lcsVersion;
    DWORD lcsSize;
    LONG lcsCSType;
    LONG lcsIntent;
    CIEXYZTRIPLE lcsEndpoints;
    DWORD lcsGammaRed;
    DWORD lcsGammaGreen;
    DWORD lcsGammaBlue;
    CHAR lcsFilename[260];
} LOGCOLORSPACEA;

#define LCS_SIGNATURE 0x50534F43u
#define LCS_CALIBRATED_RGB 0
#define LCS_GM_GRAPHICS 2

typedef struct tagPROFILE
{
    DWORD dwType;
    LPVOID pProfileData;
    DWORD cbDataSize;
} PROFILE;

#define PROFILE_FILENAME 1u
#define PROFILE_MEMBUFFER 2u
#define PROFILE_READ 1u

// The profile header as GetColorProfileHeader gives it: numbers in host order.
typedef struct tagPROFILEHEADER
{
    DWORD phSize;
    DWORD phCMMType;
    DWORD phVersion;
    DWORD phClass;
    DWORD phDataColorSpace;
    DWORD phConnectionSpace;
    DWORD phDateTime[3];
    DWORD phSignature;
    DWORD phPlatform;
    DWORD phProfileFlags;
    DWORD phManufacturer;
    DWORD phModel;
    DWORD phAttributes[2];
    DWORD phRenderingIntent;
    CIEXYZ phIlluminant;
    DWORD phCreator;
    BYTE phReserved[44];
} PROFILEHEADER;

#define SPACE_RGB 0x52474220u
#define SPACE_CMYK 0x434D594Bu
#define SPACE_GRAY 0x47524159u
#define SPACE_XYZ 0x58595A20u

#define INTENT_PERCEPTUAL 0u
#define INTENT_RELATIVE_COLORIMETRIC 1u
#define INTENT_SATURATION 2u
#define INTENT_ABSOLUTE_COLORIMETRIC 3u

// Pixel formats: 32-bit words B, G, R and an unused byte (kept), or C, M, Y, K bytes.
typedef DWORD BMFORMAT;
#define BM_xRGBQUADS 0x0008u
#define BM_KYMCQUADS 0x0305u

typedef BOOL(WINAPI* PBMCALLBACKFN)(ULONG done, ULONG total, LONG_PTR data);

#define ERROR_INVALID_PROFILE 2011u
#define ERROR_INVALID_TRANSFORM 2020u
#define ERROR_INVALID_COLORSPACE 2017u

extern "C" {

// PROFILE_MEMBUFFER: the bytes are copied and parsed; PROFILE_FILENAME: the name "sRGB Color Space
// Profile.icm" is the built-in sRGB profile, any other is a file read and parsed. Only reading
// with OPEN_EXISTING is offered. Null with ERROR_INVALID_PROFILE for data that is no profile (a
// header of the wrong size or signature, data shorter than the size it declares, or an RGB profile
// without colorants and curves or tables).
HPROFILE WINAPI OpenColorProfileA(const PROFILE* profile, DWORD access, DWORD share, DWORD creation);
BOOL WINAPI CloseColorProfile(HPROFILE profile);
BOOL WINAPI GetColorProfileHeader(HPROFILE profile, PROFILEHEADER* header);
// From a calibrated RGB space to the destination profile (the target profile is not supported).
HTRANSFORM WINAPI CreateColorTransformA(const LOGCOLORSPACEA* space, HPROFILE destination, HPROFILE target,
                                        DWORD flags);
// From the first profile (RGB, grey or CMYK) to the last (RGB) with the first intent (relative
// colorimetric without one); exactly two profiles are supported. Null with ERROR_INVALID_PROFILE
// when the library cannot build the transform (a profile without the tables it needs).
HTRANSFORM WINAPI CreateMultiProfileTransform(HPROFILE* profiles, DWORD count, DWORD* intents,
                                              DWORD intent_count, DWORD flags, DWORD cmm);
BOOL WINAPI DeleteColorTransform(HTRANSFORM transform);
// Converts the pixels (source and destination may be the same memory). The source format is
// BM_xRGBQUADS from RGB and grey spaces (grey read from the first byte; the fourth byte is kept)
// and BM_KYMCQUADS from CMYK ones (the pixels come out opaque); the destination is BM_xRGBQUADS.
// A stride of 0 is 4 × width.
BOOL WINAPI TranslateBitmapBits(HTRANSFORM transform, LPVOID source, BMFORMAT source_format, DWORD width,
                                DWORD height, DWORD source_stride, LPVOID destination,
                                BMFORMAT destination_format, DWORD destination_stride, PBMCALLBACKFN callback,
                                LONG_PTR data);

} // extern "C"
