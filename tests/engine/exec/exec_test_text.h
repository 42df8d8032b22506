// Helpers of the exec library's tests: strings and data from literals, texts back as UTF-8 for
// comparison, and the code of the last entry of the execution error list.
#pragma once

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "engine/script/error_list.h"
#include "foundation/include/zt_foundation.h"

// A string of UTF-16 units (u"..." literal); native when every unit has a native form.
inline ZtStringRef ZtTestString(const std::u16string& units)
{
    ZtStringRef string = nullptr;
    EXPECT_TRUE(ZtStringCreateWithChars(reinterpret_cast<const ZtChar*>(units.data()), uint32_t(units.size()),
                                        string));
    return string;
}

inline ZtStringRef ZtTestMutableString(const std::u16string& units)
{
    ZtStringRef string = ZtTestString(units), mutable_copy = nullptr;
    EXPECT_TRUE(ZtStringMutableCopyAndRelease(string, mutable_copy));
    return mutable_copy;
}

inline std::u16string ZtTestUnits(ZtStringRef string)
{
    std::u16string units;
    for (uint32_t i = 0; i < ZtStringGetLength(string); ++i)
        units += char16_t(ZtStringGetCharAtIndex(string, i));
    return units;
}

inline ZtDataRef ZtTestData(const std::string& bytes)
{
    ZtDataRef data = nullptr;
    EXPECT_TRUE(ZtDataCreateWithBytes(bytes.data(), uint32_t(bytes.size()), data));
    return data;
}

inline std::string ZtTestBytes(ZtDataRef data)
{
    return std::string(reinterpret_cast<const char*>(ZtDataGetBytePtr(data)), ZtDataGetLength(data));
}

// The whole execution error list as native text.
inline std::string ZtTestExecErrors()
{
    ZtStringRef text = nullptr;
    if (!ZtExecErrors.Copy(text) || text == nullptr) return std::string();
    std::string out;
    for (uint32_t i = 0; i < ZtStringGetLength(text); ++i)
        out += char(ZtStringGetNativeCharAtIndex(text, i));
    ZtValueRelease(text);
    return out;
}

// The code of the last error entry, 0 when there is none.
inline uint32_t ZtTestLastErrorCode()
{
    std::string text = ZtTestExecErrors();
    if (text.empty()) return 0;
    if (text.back() == '\n') text.pop_back();
    size_t line = text.rfind('\n');
    return uint32_t(std::strtoul(text.c_str() + (line == std::string::npos ? 0 : line + 1), nullptr, 10));
}
