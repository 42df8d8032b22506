// Killing an extracting and a patching child at random instants (from a printed seed): every target
// is then the old file or the whole new one, never a cut file.

#include "installer/installer_payload.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "tools/packer/zip_writer.h"

namespace {

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

void Put(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

TEST(InstallerPayload, AKilledWriterLeavesTheOldFileOrTheWholeNewOne)
{
    char folder_template[] = "/tmp/zt_kill_XXXXXX";
    ASSERT_NE(mkdtemp(folder_template), nullptr);
    std::string folder = folder_template;

    std::vector<uint8_t> fresh(3 << 20);
    std::mt19937 fill(7);
    for (uint8_t& byte : fresh)
        byte = uint8_t(fill() % 61 + 'A');
    std::string old_base = "the old installed file";
    // The patch rebuilds the new file wholly from its extra block.
    std::vector<uint8_t> patch;
    for (uint32_t word :
         {12u, 0u, uint32_t(fresh.size()), uint32_t(fresh.size()), 0u, uint32_t(fresh.size()), 0u})
        Put(patch, word);
    patch.insert(patch.end(), fresh.begin(), fresh.end());
    std::vector<uint8_t> zip =
        ZtZipWrite({{"new.bin", fresh, true},
                    {"patch.bin", patch, true},
                    {"base.bin", std::vector<uint8_t>(old_base.begin(), old_base.end()), false}});
    std::string zip_path = folder + "/payload.zip";
    std::ofstream(zip_path, std::ios::binary)
        .write(reinterpret_cast<const char*>(zip.data()), long(zip.size()));
    std::string fresh_text(fresh.begin(), fresh.end());
    std::string extracted = folder + "/extracted.bin", patched = folder + "/patched.bin";

    unsigned seed = unsigned(std::chrono::steady_clock::now().time_since_epoch().count());
    if (const char* given = std::getenv("ZT_KILL_SEED")) seed = unsigned(std::strtoul(given, nullptr, 10));
    std::printf("kill instants from seed %u (set ZT_KILL_SEED to repeat)\n", seed);
    std::mt19937 random(seed);
    int old_seen = 0, new_seen = 0;
    // The first round runs to its end and measures how long the child takes; the others are killed
    // at instants drawn from a little more than that.
    int64_t duration = 0;
    for (int round = 0; round < 25; ++round) {
        WriteText(extracted, "old extracted");
        WriteText(patched, old_base);
        std::fflush(nullptr);
        auto start = std::chrono::steady_clock::now();
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            bool ok = ZtInstallerOpenPayload(zip_path.c_str()) == kZtInstallerOpened;
            ZtInstallerPayload* payload = ZtInstallerRetainPayload();
            ZtPayloadArchive* archive = payload != nullptr ? ZtInstallerPayloadGetArchive(payload) : nullptr;
            ok = ok && ZtInstallerExtractToFile(archive, ZtSTR("new.bin"), ZtSTR(extracted.c_str()), nullptr,
                                                nullptr) == kZtInstallerWritten;
            ok = ok && ZtInstallerPatchToFile(archive, ZtSTR("patch.bin"), ZtSTR("base.bin"),
                                              ZtSTR(patched.c_str()));
            _exit(ok ? 0 : 1);
        }
        if (round > 0) {
            usleep(useconds_t(random() % uint64_t(duration * 13 / 10 + 1)));
            kill(child, SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (round == 0) {
            duration = std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count();
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        } else if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0) << "seed " << seed;
        }
        std::string got_extracted = ReadText(extracted), got_patched = ReadText(patched);
        EXPECT_TRUE(got_extracted == "old extracted" || got_extracted == fresh_text)
            << "seed " << seed << ", round " << round << ": " << got_extracted.size() << " bytes";
        EXPECT_TRUE(got_patched == old_base || got_patched == fresh_text)
            << "seed " << seed << ", round " << round << ": " << got_patched.size() << " bytes";
        (got_patched == fresh_text ? new_seen : old_seen)++;
    }
    std::printf("%d rounds left the old patched file, %d the new one\n", old_seen, new_seen);
    std::string command = "rm -rf '" + folder + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

} // namespace
