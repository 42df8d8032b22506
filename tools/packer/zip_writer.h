// Writing zip archives for payloads: stored or deflated entries, an archive comment, and padding
// after the end record, as the installer's payload reader takes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ZtZipWriterEntry
{
    std::string name;
    std::vector<uint8_t> data;
    bool deflate;
    // The high word of the external attributes, with "made by" naming a Unix program (0: none).
    uint16_t unix_mode = 0;
};

// The archive of the entries in order, with the comment after its end record and `padding` zero
// bytes after that.
std::vector<uint8_t> ZtZipWrite(const std::vector<ZtZipWriterEntry>& entries, const std::string& comment = "",
                                size_t padding = 0);

// The raw deflate stream of the bytes (as zip entries hold it).
std::vector<uint8_t> ZtZipDeflate(const std::vector<uint8_t>& bytes);

// Writes L (the archive's length, little-endian), the archive and zero padding into the section
// `name` of the ELF file at `path`, in place. False with a reason when the file has no such section
// or the archive does not fit.
bool ZtZipWritePayloadSection(const std::string& path, const std::string& name,
                              const std::vector<uint8_t>& archive, std::string& r_error);
