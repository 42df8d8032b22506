// Fuzzes the search for a named section in an ELF file, whose headers, offsets and sizes come from
// the file: the input is written to a file and searched for ".project".

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "installer/project_section.h"

static volatile uint64_t s_sink;
static std::string s_path;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char path[] = "/tmp/zt_fuzz_elf_XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) std::abort();
    close(fd);
    s_path = path;
    std::atexit([] { unlink(s_path.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(s_path.c_str(), "wb");
    if (file == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
    ZtInstallerSection section;
    if (ZtInstallerFindSectionInFile(s_path, ".project", section)) {
        // What was found lies inside the file.
        if (section.offset > size || section.size > size - section.offset) std::abort();
        uint32_t word = 0;
        if (ZtInstallerReadSectionWord(s_path, section, word)) s_sink = s_sink + word;
        s_sink = s_sink + section.offset + section.size;
    }
    return 0;
}
