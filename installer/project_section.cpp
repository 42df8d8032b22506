// Finding a section of an ELF executable by name, through its section header table and the table
// of section names. Every offset and size read from the file is checked against the file's size
// before it is used.

#include "installer/project_section.h"

#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Reads exactly `size` bytes at `offset`; false when the file is shorter.
bool ReadAt(int fd, uint64_t offset, void* buffer, size_t size)
{
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    while (size > 0) {
        ssize_t got = pread(fd, bytes, size, off_t(offset));
        if (got <= 0) return false;
        bytes += got;
        offset += uint64_t(got);
        size -= size_t(got);
    }
    return true;
}

bool Within(uint64_t offset, uint64_t size, uint64_t file_size)
{
    return offset <= file_size && size <= file_size - offset;
}

class File
{
public:
    explicit File(const std::string& path) : m_fd(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~File()
    {
        if (m_fd >= 0) close(m_fd);
    }
    int fd() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

bool ZtInstallerFindSectionInFile(const std::string& path, const char* name, ZtInstallerSection& r_section)
{
    File file(path);
    if (file.fd() < 0) return false;
    struct stat status;
    if (fstat(file.fd(), &status) != 0) return false;
    uint64_t file_size = uint64_t(status.st_size);

    Elf64_Ehdr header;
    if (!ReadAt(file.fd(), 0, &header, sizeof header)) return false;
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_ident[EI_DATA] != ELFDATA2LSB)
        return false;
    if (header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shnum == 0 ||
        header.e_shstrndx >= header.e_shnum)
        return false;
    uint64_t table_size = uint64_t(header.e_shnum) * sizeof(Elf64_Shdr);
    if (!Within(header.e_shoff, table_size, file_size)) return false;

    std::vector<Elf64_Shdr> sections(header.e_shnum);
    if (!ReadAt(file.fd(), header.e_shoff, sections.data(), table_size)) return false;

    const Elf64_Shdr& names = sections[header.e_shstrndx];
    if (names.sh_type == SHT_NOBITS || !Within(names.sh_offset, names.sh_size, file_size)) return false;
    std::vector<char> strings(names.sh_size + 1, '\0');
    if (!ReadAt(file.fd(), names.sh_offset, strings.data(), names.sh_size)) return false;

    for (const Elf64_Shdr& section : sections) {
        if (section.sh_name >= names.sh_size) continue;
        if (std::strcmp(&strings[section.sh_name], name) != 0) continue;
        // A section without bytes in the file (or reaching past its end) holds no project.
        if (section.sh_type == SHT_NOBITS || !Within(section.sh_offset, section.sh_size, file_size))
            return false;
        r_section = ZtInstallerSection{section.sh_offset, section.sh_size};
        return true;
    }
    return false;
}

bool ZtInstallerFindSection(const char* name, ZtInstallerSection& r_section)
{
    return ZtInstallerFindSectionInFile("/proc/self/exe", name, r_section);
}

bool ZtInstallerReadSectionWord(const std::string& path, const ZtInstallerSection& section, uint32_t& r_word)
{
    if (section.size < 4) return false;
    File file(path);
    uint8_t bytes[4];
    if (file.fd() < 0 || !ReadAt(file.fd(), section.offset, bytes, 4)) return false;
    r_word =
        uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return true;
}
