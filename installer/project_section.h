// The installer's embedded project: the ".project" section of the program's own executable file,
// found through the file's section headers.
#pragma once

#include <cstdint>
#include <string>

// Where a named section of an executable file lies: its offset and size in the file.
struct ZtInstallerSection
{
    uint64_t offset;
    uint64_t size;
};

// Finds the section `name` in the ELF file at `path`; false when the file cannot be read, is no
// 64-bit ELF file, its headers lie outside it, or it has no such section.
bool ZtInstallerFindSectionInFile(const std::string& path, const char* name, ZtInstallerSection& r_section);

// Finds the section `name` of the running program's own file.
bool ZtInstallerFindSection(const char* name, ZtInstallerSection& r_section);

// Reads the first little-endian 32-bit word of the section; false when the section is shorter or
// the file cannot be read.
bool ZtInstallerReadSectionWord(const std::string& path, const ZtInstallerSection& section, uint32_t& r_word);
