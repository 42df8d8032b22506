// Random bytes from a verification context.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/win32/include/zt_win32_crypt.h"
#include "platform/win32/include/zt_win32_kernel.h"

namespace {

TEST(Crypt, GeneratesThroughAVerificationContext)
{
    HCRYPTPROV provider = 0;
    ASSERT_TRUE(
        CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT | CRYPT_SILENT));
    // A large request is filled completely (the kernel hands out at most 32 MiB per call).
    std::vector<BYTE> bytes(40u << 20, 0);
    ASSERT_TRUE(CryptGenRandom(provider, static_cast<DWORD>(bytes.size()), bytes.data()));
    EXPECT_NE(std::count(bytes.end() - 4096, bytes.end(), 0), 4096);
    EXPECT_TRUE(CryptGenRandom(provider, 0, nullptr));
    EXPECT_TRUE(CryptReleaseContext(provider, 0));
    BYTE byte;
    EXPECT_FALSE(CryptGenRandom(provider, 1, &byte));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Crypt, HasNoKeyContainers)
{
    HCRYPTPROV provider = 1;
    EXPECT_FALSE(CryptAcquireContextW(&provider, u"keys", nullptr, PROV_RSA_FULL, 0));
    EXPECT_EQ(GetLastError(), NTE_BAD_KEYSET);
    EXPECT_EQ(provider, 0u);
}

} // namespace
