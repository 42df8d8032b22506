// Finding the embedded project: sections of ELF files found by name, with headers and offsets that
// lie outside the file refused.

#include "installer/project_section.h"

#include <cstring>
#include <elf.h>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A small ELF file: a null section, the section names and one section of `name` holding `data`.
struct ElfImage
{
    std::string name = ".project";
    std::vector<uint8_t> data = {0x20, 0, 0, 0, 1, 2, 3, 4};
    uint64_t offset_shift = 0; // added to the section's offset
    uint64_t size_shift = 0;   // added to its size
    uint16_t names_index = 1;
    bool nobits = false;

    std::vector<uint8_t> Build() const
    {
        std::string strings = std::string("\0.shstrtab\0", 11) + name + '\0';
        size_t strings_offset = sizeof(Elf64_Ehdr);
        size_t data_offset = strings_offset + strings.size();
        size_t table_offset = (data_offset + data.size() + 7) & ~size_t(7);
        std::vector<uint8_t> file(table_offset + 3 * sizeof(Elf64_Shdr), 0);

        Elf64_Ehdr header = {};
        std::memcpy(header.e_ident, ELFMAG, SELFMAG);
        header.e_ident[EI_CLASS] = ELFCLASS64;
        header.e_ident[EI_DATA] = ELFDATA2LSB;
        header.e_ident[EI_VERSION] = EV_CURRENT;
        header.e_type = ET_EXEC;
        header.e_machine = EM_X86_64;
        header.e_version = EV_CURRENT;
        header.e_shoff = table_offset;
        header.e_ehsize = sizeof(Elf64_Ehdr);
        header.e_shentsize = sizeof(Elf64_Shdr);
        header.e_shnum = 3;
        header.e_shstrndx = names_index;
        std::memcpy(file.data(), &header, sizeof header);
        std::memcpy(file.data() + strings_offset, strings.data(), strings.size());
        std::memcpy(file.data() + data_offset, data.data(), data.size());

        Elf64_Shdr sections[3] = {};
        sections[1].sh_name = 1;
        sections[1].sh_type = SHT_STRTAB;
        sections[1].sh_offset = strings_offset;
        sections[1].sh_size = strings.size();
        sections[2].sh_name = 11;
        sections[2].sh_type = nobits ? SHT_NOBITS : SHT_PROGBITS;
        sections[2].sh_offset = data_offset + offset_shift;
        sections[2].sh_size = data.size() + size_shift;
        std::memcpy(file.data() + table_offset, sections, sizeof sections);
        return file;
    }
};

class ProjectSectionTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (const std::string& path : m_paths)
            unlink(path.c_str());
    }

    const std::string& Write(const std::vector<uint8_t>& bytes)
    {
        char path[] = "/tmp/zt_project_section_XXXXXX";
        int fd = mkstemp(path);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        close(fd);
        m_paths.push_back(path);
        return m_paths.back();
    }

    std::vector<std::string> m_paths;
};

TEST_F(ProjectSectionTest, FindsASectionByNameAndReadsItsFirstWord)
{
    ElfImage image;
    const std::string& path = Write(image.Build());
    ZtInstallerSection section;
    ASSERT_TRUE(ZtInstallerFindSectionInFile(path, ".project", section));
    EXPECT_EQ(section.size, 8u);
    uint32_t word = 0;
    ASSERT_TRUE(ZtInstallerReadSectionWord(path, section, word));
    EXPECT_EQ(word, 0x20u);
    EXPECT_FALSE(ZtInstallerFindSectionInFile(path, ".payload", section));
    EXPECT_FALSE(ZtInstallerFindSectionInFile(path, ".proj", section));
}

struct BadCase
{
    const char* what;
    ElfImage image;
};

ElfImage With(void (*change)(ElfImage&))
{
    ElfImage image;
    change(image);
    return image;
}

const BadCase kBadCases[] = {
    {"data past the end", With([](ElfImage& i) { i.offset_shift = 1000; })},
    {"size past the end", With([](ElfImage& i) { i.size_shift = 1u << 30; })},
    {"size wrapping around", With([](ElfImage& i) { i.size_shift = ~uint64_t(0) - 10; })},
    {"names index out of range", With([](ElfImage& i) { i.names_index = 7; })},
    {"no bytes in the file", With([](ElfImage& i) { i.nobits = true; })},
};

TEST_F(ProjectSectionTest, RefusesSectionsOutsideTheFile)
{
    for (const BadCase& c : kBadCases) {
        const std::string& path = Write(c.image.Build());
        ZtInstallerSection section;
        EXPECT_FALSE(ZtInstallerFindSectionInFile(path, ".project", section)) << c.what;
    }
}

TEST_F(ProjectSectionTest, RefusesFilesThatAreNoElfOrCutShort)
{
    std::vector<uint8_t> whole = ElfImage().Build();
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + 100);
    ZtInstallerSection section;
    EXPECT_FALSE(ZtInstallerFindSectionInFile(Write(cut), ".project", section));
    EXPECT_FALSE(ZtInstallerFindSectionInFile(Write({'#', '!', '/', 'b', 'i', 'n'}), ".project", section));
    EXPECT_FALSE(ZtInstallerFindSectionInFile("/nonexistent/file", ".project", section));
}

TEST_F(ProjectSectionTest, AShortSectionHasNoFirstWord)
{
    ElfImage image;
    image.data = {0x20, 0};
    const std::string& path = Write(image.Build());
    ZtInstallerSection section;
    ASSERT_TRUE(ZtInstallerFindSectionInFile(path, ".project", section));
    uint32_t word;
    EXPECT_FALSE(ZtInstallerReadSectionWord(path, section, word));
}

TEST_F(ProjectSectionTest, TheTestProgramItselfHasCodeButNoProject)
{
    ZtInstallerSection section;
    EXPECT_TRUE(ZtInstallerFindSection(".text", section));
    EXPECT_GT(section.size, 0u);
    EXPECT_FALSE(ZtInstallerFindSection(".project", section));
}

} // namespace
