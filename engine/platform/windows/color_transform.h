// Colour transforms of the Windows screen: imported images' pixels converted from the colour space
// their file describes to the screen's sRGB, through the system's colour management.
#pragma once

#include "platform/win32/include/zt_win32_icm.h"

// What a ZtColorTransformRef of the Windows screen points at: the system transform (null when the
// colours are used as they are) and whether the source pixels are CMYK.
struct ZtColorTransform
{
    HTRANSFORM transform;
    bool is_cmyk;
};

// A chromaticity (x, y) of the CIE 1931 diagram.
struct ZtChromaticity
{
    float x, y;
};

// The RGB-to-XYZ matrix (row by row; its columns the XYZ of the red, green and blue primaries at
// full intensity, adding up to the white point with Y = 1) of the white point and primaries,
// computed in single precision. False, with `r_matrix` untouched, when the primaries lie on one
// line (their matrix has no inverse).
bool ZtColorMatrixFromChromaticities(ZtChromaticity white, ZtChromaticity red, ZtChromaticity green,
                                     ZtChromaticity blue, float r_matrix[9]);
