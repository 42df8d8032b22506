// Adding a section that is not loaded to a copy of an ELF executable: the bytes the loader maps stay
// exactly as they were.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Copies the ELF file `engine` to `output` (made executable) with the section `name` holding
// `contents`. An existing section of that name is pointed at the new contents; otherwise a section
// that is not loaded and that nothing needs at run time (".comment") is renamed. The new contents
// and a new table of section names are appended; only entries of the section table change. False
// with a reason in `r_error`.
bool ZtElfWriteSection(const std::string& engine, const std::string& output, const std::string& name,
                       const std::vector<uint8_t>& contents, std::string& r_error);
