// The main of every unit-test program: the foundation library is started once around all tests,
// so leak checks at exit see only what a test itself failed to release.

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "foundation/include/zt_foundation.h"
#include "tests/support/private_fonts.h"
#include "tests/support/toolkit_quirks.h"

namespace {

class FoundationEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (!ZtValueInitialize()) {
            std::fprintf(stderr, "the foundation library failed to start\n");
            std::abort();
        }
    }
    void TearDown() override { ZtValueFinalize(); }
};

} // namespace

extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return ZT_TOOLKIT_LEAK_SUPPRESSIONS;
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ZtTestAvoidToolkitQuirks();
    // Fields lay their text out when they open: every test measures in the same fonts, whatever
    // the machine has installed.
    ZtTestUsePrivateFonts();
    ::testing::AddGlobalTestEnvironment(new FoundationEnvironment);
    return RUN_ALL_TESTS();
}
