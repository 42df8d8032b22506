// The constant tables of the native character set (Windows-1252), shared by the native functions and
// by the string comparisons and hashes that read them directly in their inner loops.
#pragma once

#include "foundation/include/zt_native.h"

// Code points of bytes 0x80-0x9F; the five unassigned positions stand for the C1 controls.
inline constexpr ZtChar kZtNativeHighControlCodepoints[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

struct ZtNativeTables
{
    ZtNativeChar fold[256];
    ZtNativeChar upper[256];
    uint32_t cased[8];
};

constexpr ZtNativeTables ZtNativeMakeTables()
{
    ZtNativeTables tables{};
    for (int b = 0; b < 256; b++) {
        tables.fold[b] = static_cast<ZtNativeChar>(b);
        tables.upper[b] = static_cast<ZtNativeChar>(b);
    }
    auto pair = [&tables](int upper, int lower) {
        tables.fold[upper] = static_cast<ZtNativeChar>(lower);
        tables.upper[lower] = static_cast<ZtNativeChar>(upper);
    };
    for (int b = 'A'; b <= 'Z'; b++)
        pair(b, b + 0x20);
    pair(0x8A, 0x9A);
    pair(0x8C, 0x9C);
    pair(0x8E, 0x9E);
    pair(0x9F, 0xFF);
    for (int b = 0xC0; b <= 0xDE; b++)
        if (b != 0xD7) pair(b, b + 0x20);
    for (int b = 0; b < 256; b++)
        if (tables.fold[b] != b || tables.upper[b] != b) tables.cased[b >> 5] |= 1u << (b & 31);
    return tables;
}

inline constexpr ZtNativeTables kZtNativeTables = ZtNativeMakeTables();

// The UTF-16 unit each native byte hashes as: `exact` as it stands, `caseless` after case folding.
// The micro sign has no native lower case but folds to the Greek small mu, as UTF-16 text does.
struct ZtNativeHashUnits
{
    ZtChar exact[256];
    ZtChar caseless[256];
};

constexpr ZtChar ZtNativeUnitOf(int native_char)
{
    return native_char >= 0x80 && native_char <= 0x9F ? kZtNativeHighControlCodepoints[native_char - 0x80]
                                                       : static_cast<ZtChar>(native_char);
}

constexpr ZtNativeHashUnits ZtNativeMakeHashUnits()
{
    ZtNativeHashUnits units{};
    for (int b = 0; b < 256; b++) {
        units.exact[b] = ZtNativeUnitOf(b);
        units.caseless[b] = b == 0xB5 ? ZtChar(0x03BC) : ZtNativeUnitOf(kZtNativeTables.fold[b]);
    }
    return units;
}

inline constexpr ZtNativeHashUnits kZtNativeHashUnits = ZtNativeMakeHashUnits();
