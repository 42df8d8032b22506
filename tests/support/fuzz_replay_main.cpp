// Replays a fuzz target's seed corpus as an ordinary test: every file in the folders (or the files)
// named on the command line after the target's name is fed once to the target, so a regression in a
// reader shows up in every run.
//
//   zt_fuzz_replay TARGET CORPUS...

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "tests/support/fuzz_replay.h"
#include "tests/support/toolkit_quirks.h"

static const ZtFuzzTarget* s_target = nullptr;

extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return ZT_TOOLKIT_LEAK_SUPPRESSIONS;
}

static bool ReplayFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    s_target->run(bytes.data(), bytes.size());
    return true;
}

int main(int argc, char** argv)
{
    ZtTestAvoidToolkitQuirks();
    for (const ZtFuzzTarget* target = kZtFuzzTargets; argc > 1 && target->name != nullptr; ++target)
        if (std::string_view(target->name) == argv[1]) s_target = target;
    if (s_target == nullptr) {
        std::fprintf(stderr, "usage: %s TARGET CORPUS... (an unknown or missing target)\n", argv[0]);
        return 1;
    }
    if (s_target->initialize != nullptr) s_target->initialize(&argc, &argv);
    size_t count = 0;
    bool ok = true;
    for (int i = 2; i < argc; ++i) {
        std::filesystem::path root(argv[i]);
        if (std::filesystem::is_directory(root)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
                if (entry.is_regular_file()) {
                    ok = ReplayFile(entry.path()) && ok;
                    ++count;
                }
            }
        } else {
            ok = ReplayFile(root) && ok;
            ++count;
        }
    }
    if (count == 0) {
        std::fprintf(stderr, "empty corpus\n");
        return 1;
    }
    std::printf("replayed %zu inputs\n", count);
    return ok ? 0 : 1;
}
