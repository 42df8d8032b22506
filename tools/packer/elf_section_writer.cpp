// Section writing in ELF files. The section header table and the table of section names are not
// loaded, so changing their entries, and appending data the table points at, leaves every loaded
// byte (the ELF header included) as it was.

#include "tools/packer/elf_section_writer.h"

#include <cstring>
#include <elf.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

// Loads an ELF file into memory, appends the new contents, points one section header at them and
// writes the result to another path. A section that already has the wanted name is preferred;
// failing that, an unloaded ".comment" is taken over and a longer name table is appended as well.
// The output is opened only after the checks have passed, so a refused input leaves it untouched.
// Appending may move the buffer, so pointers into it are taken afresh after each insertion.
bool Fail(std::string& r_error, const std::string& reason)
{
    r_error = reason;
    return false;
}

// Subtracting avoids the wrap that offset + size could have: offset 10 with size 2^64 - 1 would
// add up to 9 and seem to fit.
bool Within(uint64_t offset, uint64_t size, uint64_t total)
{
    return offset <= total && size <= total - offset;
}

} // namespace

bool ZtElfWriteSection(const std::string& engine, const std::string& output, const std::string& name,
                       const std::vector<uint8_t>& contents, std::string& r_error)
{
    std::ifstream in(engine, std::ios::binary);
    if (!in) return Fail(r_error, "can't read " + engine);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Elf64_Ehdr header;
    if (file.size() < sizeof header) return Fail(r_error, engine + " is no ELF file");
    std::memcpy(&header, file.data(), sizeof header);
    // The name table's index must be below the section count, which also rules out a file with no
    // sections; the whole header table must lie inside the file before it is used as an array.
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shstrndx >= header.e_shnum ||
        !Within(header.e_shoff, uint64_t(header.e_shnum) * sizeof(Elf64_Shdr), file.size()))
        return Fail(r_error, engine + " is no 64-bit ELF file with sections");
    Elf64_Shdr* sections = reinterpret_cast<Elf64_Shdr*>(file.data() + header.e_shoff);
    Elf64_Shdr& names = sections[header.e_shstrndx];
    if (!Within(names.sh_offset, names.sh_size, file.size())) return Fail(r_error, "bad section names");
    // This copy outlives the growth of `file` below and is the base of the enlarged name table.
    std::string strings(reinterpret_cast<const char*>(file.data() + names.sh_offset), names.sh_size);

    auto name_of = [&](const Elf64_Shdr& section) {
        // An offset past the table yields an empty name. The string's own terminator ends a last
        // name that lacks one.
        return section.sh_name < strings.size() ? std::string(strings.c_str() + section.sh_name)
                                                : std::string();
    };
    uint16_t index = 0;
    // Entry 0 of a section table is reserved by ELF, so index 0 can mean "not found" here and in
    // the fallback loop.
    for (uint16_t i = 1; i < header.e_shnum && index == 0; ++i)
        if (name_of(sections[i]) == name) index = i;
    bool renamed = false;
    for (uint16_t i = 1; i < header.e_shnum && index == 0; ++i) {
        if (name_of(sections[i]) == ".comment" && (sections[i].sh_flags & SHF_ALLOC) == 0) {
            index = i;
            renamed = true;
        }
    }
    if (index == 0) return Fail(r_error, engine + " has no section to hold " + name);
    // A section the loader maps cannot take new contents without moving loaded bytes.
    if ((sections[index].sh_flags & SHF_ALLOC) != 0) return Fail(r_error, name + " is a loaded section");

    // The contents, then (for a renamed section) the names with the new one, at the end of the copy.
    while (file.size() % 16 != 0)
        file.push_back(0);
    // A multiple of 16 after the padding: 1008 for a 1001-byte file.
    uint64_t contents_offset = file.size();
    file.insert(file.end(), contents.begin(), contents.end());
    // The insertion may have reallocated the vector, which leaves the earlier `sections` and
    // `names` dangling.
    sections = reinterpret_cast<Elf64_Shdr*>(file.data() + header.e_shoff);
    Elf64_Shdr* target = &sections[index];
    target->sh_type = SHT_PROGBITS;
    target->sh_flags = 0;
    target->sh_addr = 0;
    target->sh_offset = contents_offset;
    target->sh_size = contents.size();
    target->sh_addralign = 1;
    target->sh_entsize = 0;
    if (renamed) {
        uint64_t names_offset = file.size();
        // The old table stays at the front, so other sections' name offsets still hold. With a
        // 300-byte table, ".project" starts at 300 and the new size is 309.
        std::string grown = strings + name + '\0';
        target->sh_name = uint32_t(strings.size());
        file.insert(file.end(), grown.begin(), grown.end());
        sections = reinterpret_cast<Elf64_Shdr*>(file.data() + header.e_shoff);
        sections[header.e_shstrndx].sh_offset = names_offset;
        sections[header.e_shstrndx].sh_size = grown.size();
    }

    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    if (!out) return Fail(r_error, "can't write " + output);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    // Closing flushes the buffer, so the check after it also catches errors that show only then.
    out.close();
    if (!out) return Fail(r_error, "can't write " + output);
    chmod(output.c_str(), 0755);
    return true;
}
