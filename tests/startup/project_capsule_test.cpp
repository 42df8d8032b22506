// Start-up through real capsules: copies of the product and of a test copy of it, packed with
// capsules the packer's writer makes (sound and damaged), in the section or in the ".dat" file
// beside the program, run with -ui. Every refusal fails start-up with its message and status 255.

#include <cstdio>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "installer/project_section.h"
#include "tools/packer/capsule_writer.h"
#include "tools/packer/elf_section_writer.h"
#include "tools/packer/zip_writer.h"

extern char** environ;

namespace {

struct RunResult
{
    int status;
    std::string out;
    std::string err;
};

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

RunResult RunWithUi(const std::string& program)
{
    std::string out_path = program + ".out", err_path = program + ".err";
    int out_fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err_fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
    posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
    std::string name = program, flag = "-ui";
    char* argv[] = {name.data(), flag.data(), nullptr};
    RunResult run = {-1, "", ""};
    pid_t pid;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) == 0) {
        int status;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(out_fd);
    close(err_fd);
    run.out = ReadAll(out_path);
    run.err = ReadAll(err_path);
    unlink(out_path.c_str());
    unlink(err_path.c_str());
    return run;
}

class ProjectCapsuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/zt_capsule_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
    }
    void TearDown() override
    {
        for (const std::string& path : m_files)
            unlink(path.c_str());
        rmdir(m_folder.c_str());
    }

    // A copy of `engine` whose ".project" section holds `section`.
    std::string Pack(const char* engine, const std::vector<uint8_t>& section)
    {
        std::string path = m_folder + "/program" + std::to_string(m_files.size());
        std::string error;
        EXPECT_TRUE(ZtElfWriteSection(engine, path, ".project", section, error)) << error;
        m_files.push_back(path);
        return path;
    }
    void WriteDat(const std::string& program, const std::vector<uint8_t>& bytes)
    {
        std::ofstream out(program + ".dat", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        m_files.push_back(program + ".dat");
    }

    std::string m_folder;
    std::vector<std::string> m_files;
};

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

const std::vector<uint8_t> kStack = Bytes("PLYX8000 a main stack");

std::vector<uint8_t> Capsule(const std::vector<ZtCapsuleSectionSpec>& sections)
{
    return ZtCapsuleCompress(ZtCapsuleWritePlain(sections));
}

struct RefusalCase
{
    const char* name;
    std::vector<uint8_t> section;
    const char* message;
};

TEST_F(ProjectCapsuleTest, RefusesBadProjectsWithTheirMessages)
{
    std::vector<uint8_t> sound = ZtCapsuleWriteSection(Capsule(ZtCapsuleProjectSections(kStack, {}, "")));
    std::vector<uint8_t> word_16 = sound;
    word_16[0] = 16;
    word_16[1] = word_16[2] = word_16[3] = 0;
    std::vector<uint8_t> beyond = sound;
    beyond[1] += 1; // W reaches past the section
    ZtCapsuleSectionSpec wrong_digest = {2, std::vector<uint8_t>(16, 0xAA)};
    std::vector<uint8_t> junk = Capsule({{3, kStack}, {0, {}}});
    junk.insert(junk.end(), {9, 9, 9, 9, 0, 0, 0, 0});
    ZtCapsuleSectionSpec digest = {2, {}};
    digest.computed_digest = true;
    const RefusalCase cases[] = {
        {"word of 16", word_16, "installer corrupted"},
        {"word beyond the section", beyond, "installer corrupted"},
        {"section of two bytes", {0x20, 0}, "installer corrupted"},
        {"no main stack reader takes it", ZtCapsuleWriteSection(Capsule({{3, Bytes("not a stack")}})),
         "failed to read project stack"},
        {"digest mismatch", ZtCapsuleWriteSection(Capsule({{3, kStack}, wrong_digest})),
         "project checksum mismatch"},
        {"unknown section", ZtCapsuleWriteSection(Capsule({{3, kStack}, {100, {}}})),
         "unrecognized section encountered"},
        {"no main stack", ZtCapsuleWriteSection(Capsule({{1, Bytes("12345678")}, digest, {0, {}}})),
         "failed to read project stack"},
        {"trailing input", ZtCapsuleWriteSection(junk), "unknown reason"},
    };
    for (const RefusalCase& c : cases) {
        RunResult run = RunWithUi(Pack(ZT_CAPSULE_PROBE_PATH, c.section));
        EXPECT_EQ(run.status, 255) << c.name << "\n" << run.out << run.err;
        EXPECT_NE(run.err.find(std::string("Initialization Error: ") + c.message), std::string::npos)
            << c.name << "\n"
            << run.err;
    }
}

TEST_F(ProjectCapsuleTest, StartsTheProjectAndSendsStartUpAfterItsStacks)
{
    std::vector<uint8_t> big(2 * 1048576 + 5);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = uint8_t(i * 7 + i / 4096);
    big[0] = 'P', big[1] = 'L', big[2] = 'Y', big[3] = 'X';
    std::vector<ZtCapsuleSectionSpec> sections = ZtCapsuleProjectSections(big, {Bytes("PLYX aux")}, "put 1");
    // A digest first (compared with zeros) and an extended header on the auxiliary stack.
    sections.insert(sections.begin(), ZtCapsuleSectionSpec{2, std::vector<uint8_t>(16, 0)});
    sections[3].extended = true;
    RunResult run = RunWithUi(Pack(ZT_CAPSULE_PROBE_PATH, ZtCapsuleWriteSection(Capsule(sections))));
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    uint32_t sum = 0;
    for (uint8_t byte : big)
        sum = sum * 31 + byte;
    char home[64];
    std::snprintf(home, sizeof home, "home stack %zu bytes sum %08x\n", big.size(), sum);
    size_t home_at = run.out.find(home);
    size_t aux_at = run.out.find("auxiliary stack 8 bytes");
    size_t startup_at = run.out.find("message startUp\n");
    size_t shutdown_at = run.out.find("message shutDown\n");
    EXPECT_NE(home_at, std::string::npos) << run.out;
    EXPECT_LT(home_at, aux_at) << run.out;
    EXPECT_LT(aux_at, startup_at) << run.out;
    EXPECT_LT(startup_at, shutdown_at) << run.out;
    EXPECT_NE(run.out.find("message startUp\nsave allowed 0\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("exit 0"), std::string::npos) << run.out;
}

TEST_F(ProjectCapsuleTest, ReadsTheCapsuleBesideTheProgramWithBit31)
{
    std::vector<uint8_t> capsule = Capsule(ZtCapsuleProjectSections(kStack, {}, ""));
    std::string program = Pack(ZT_CAPSULE_PROBE_PATH, ZtCapsuleWriteDatSection());
    // Without its file the program cannot start, and says nothing of its own.
    RunResult missing = RunWithUi(program);
    EXPECT_EQ(missing.status, 255);
    EXPECT_NE(missing.err.find("Initialization Error: unknown reason"), std::string::npos) << missing.err;
    WriteDat(program, capsule);
    RunResult run = RunWithUi(program);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("message startUp"), std::string::npos) << run.out;
}

TEST_F(ProjectCapsuleTest, ProductReachesItsStackReader)
{
    // The product cannot read stacks yet: a sound capsule gets as far as its main stack.
    RunResult run = RunWithUi(
        Pack(ZT_VANDROLITE_PATH, ZtCapsuleWriteSection(Capsule(ZtCapsuleProjectSections(kStack, {}, "")))));
    EXPECT_EQ(run.status, 255);
    EXPECT_NE(run.err.find("Initialization Error: failed to read project stack"), std::string::npos)
        << run.err;
}

TEST_F(ProjectCapsuleTest, PackingLeavesEveryLoadedByteAsItWas)
{
    std::string original = ReadAll(ZT_CAPSULE_PROBE_PATH);
    std::vector<uint8_t> section = ZtCapsuleWriteSection(Capsule(ZtCapsuleProjectSections(kStack, {}, "")));
    std::string packed_path = Pack(ZT_CAPSULE_PROBE_PATH, section);
    // Packing the packed copy again replaces its project.
    std::string repacked_path = Pack(packed_path.c_str(), section);
    for (const std::string& path : {packed_path, repacked_path}) {
        std::string packed = ReadAll(path);
        ASSERT_GE(packed.size(), original.size());
        Elf64_Ehdr header;
        std::memcpy(&header, original.data(), sizeof header);
        EXPECT_EQ(std::memcmp(&header, packed.data(), sizeof header), 0);
        size_t loads = 0;
        for (uint16_t i = 0; i < header.e_phnum; ++i) {
            Elf64_Phdr segment;
            std::memcpy(&segment, original.data() + header.e_phoff + i * sizeof segment, sizeof segment);
            if (segment.p_type != PT_LOAD) continue;
            ++loads;
            ASSERT_LE(segment.p_offset + segment.p_filesz, original.size());
            EXPECT_EQ(packed.compare(segment.p_offset, segment.p_filesz, original, segment.p_offset,
                                     segment.p_filesz),
                      0)
                << "segment " << i;
        }
        EXPECT_GT(loads, 0u);
        ZtInstallerSection found;
        ASSERT_TRUE(ZtInstallerFindSectionInFile(path, ".project", found));
        EXPECT_EQ(found.size, section.size());
        EXPECT_EQ(packed.compare(found.offset, found.size, std::string(section.begin(), section.end())), 0);
    }
}

TEST_F(ProjectCapsuleTest, ThePayloadSectionIsFilledInPlaceAndReadThroughItsSymbol)
{
    std::string target = m_folder + "/extracted.txt";
    std::string script =
        "_internal payload open\n_internal payload extract \"Docs/ReadMe.txt\" to \"" + target + "\"";
    std::vector<uint8_t> section =
        ZtCapsuleWriteSection(Capsule(ZtCapsuleProjectSections(kStack, {}, script)));
    std::vector<uint8_t> zip = ZtZipWrite({{"docs/readme.txt", Bytes("installed text"), true}});
    std::string error;

    std::string program = Pack(ZT_CAPSULE_PROBE_PATH, section);
    ASSERT_TRUE(ZtZipWritePayloadSection(program, ".payload", zip, error)) << error;
    m_files.push_back(target);
    RunResult run = RunWithUi(program);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(ReadAll(target), "installed text");
    unlink(target.c_str());

    // A zip larger than the section is refused; a length word reaching past the section finds no
    // payload.
    ZtInstallerSection payload;
    ASSERT_TRUE(ZtInstallerFindSectionInFile(program, ".payload", payload));
    EXPECT_FALSE(
        ZtZipWritePayloadSection(program, ".payload", std::vector<uint8_t>(payload.size - 3), error));
    int fd = open(program.c_str(), O_WRONLY);
    uint32_t beyond = uint32_t(payload.size - 3);
    ASSERT_EQ(pwrite(fd, &beyond, 4, off_t(payload.offset)), 4);
    close(fd);
    run = RunWithUi(program);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(ReadAll(target), "");
}

} // namespace
