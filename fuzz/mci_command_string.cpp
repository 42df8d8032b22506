// Fuzzes the media control interface's command strings: the input as a command, sent to a device
// opened on a short silent sound file. Commands that would open other files are skipped, so the
// fuzzer never reads what it names (a device file could block).

#include <strings.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win32/include/zt_win32_mci.h"
#include "platform/win32/include/zt_win32_sound_file.h"

static volatile uint32_t s_sink;
static std::string s_path;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char path[] = "/tmp/zt_fuzz_mci_XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) std::abort();
    close(fd);
    s_path = path;
    // A tenth of a second, so that a waiting play ends quickly.
    zt_win32::SoundFileInfo info{zt_win32::kSoundFileWave, 1, 1, 8, 8000, 800};
    if (!zt_win32::WriteSilentSoundFile(s_path, info)) std::abort();
    std::atexit([] { unlink(s_path.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1024) return 0;
    std::string command(reinterpret_cast<const char*>(data), size);
    command = command.c_str();
    if (strcasestr(command.c_str(), "open") != nullptr) return 0;
    std::string open = "open \"" + s_path + "\" alias m";
    if (mciSendStringA(open.c_str(), nullptr, 0, nullptr) != 0) std::abort();
    char reply[64];
    MCIERROR error = mciSendStringA(command.c_str(), reply, sizeof reply, nullptr);
    if (error == 0 && std::memchr(reply, 0, sizeof reply) == nullptr) std::abort();
    char text[128];
    if (error != 0 && !mciGetErrorStringA(error, text, sizeof text)) std::abort();
    s_sink = error;
    mciSendStringA("close all", nullptr, 0, nullptr);
    return 0;
}
