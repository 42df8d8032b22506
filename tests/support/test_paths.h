// Paths into the test sources (fixtures beside the tests), independent of how the compiler spells
// source file names: a compiler cache may hand it relative names, which __FILE__ would then carry.
#pragma once

#include <string>

// `relative` is a path below tests/, for example "engine/graphics/image/fixtures".
inline std::string ZtTestSourcePath(const char* relative)
{
    return std::string(ZT_TESTS_SOURCE_DIR) + "/" + relative;
}
