// Zip archives for payloads, and their placing into the reserved payload section.

#include "tools/packer/zip_writer.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include "installer/project_section.h"

namespace {

// Makes zip archives in memory and places a finished one in a reserved section of an existing
// file. One pass over the entries fills two buffers, the local headers with their data and the
// central directory that refers back to them; the directory and the end record then follow the
// data. Numbers are little-endian, as the zip format has them. Placing an archive overwrites
// exactly the section's bytes, so the file keeps its size and layout.
void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

bool WriteAll(int fd, const uint8_t* bytes, size_t count, off_t offset)
{
    while (count > 0) {
        // pwrite may take fewer bytes than asked, so the loop goes on from where it stopped. A
        // result of 0 counts as failure, which keeps the loop from spinning.
        ssize_t put = pwrite(fd, bytes, count, offset);
        if (put <= 0) return false;
        bytes += put;
        count -= size_t(put);
        offset += put;
    }
    return true;
}

} // namespace

std::vector<uint8_t> ZtZipDeflate(const std::vector<uint8_t>& bytes)
{
    z_stream stream = {};
    // Zip entries hold raw deflate, hence the negative window bits that leave out the zlib
    // wrapper.
    deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::vector<uint8_t> out(deflateBound(&stream, uLong(bytes.size())));
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = uInt(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::vector<uint8_t> ZtZipWrite(const std::vector<ZtZipWriterEntry>& entries, const std::string& comment,
                                size_t padding)
{
    std::vector<uint8_t> out, directory;
    for (const ZtZipWriterEntry& entry : entries) {
        std::vector<uint8_t> data = entry.deflate ? ZtZipDeflate(entry.data) : entry.data;
        // Zip wants the checksum of the uncompressed bytes, whichever method stores them.
        uint32_t crc = uint32_t(crc32(0, entry.data.data(), uInt(entry.data.size())));
        uint32_t method = entry.deflate ? 8 : 0;
        // Taken before the local header is appended, since the directory must point at its first
        // byte. After a stored entry "a" holding "abc", the next offset is 30 + 1 + 3 = 34.
        uint32_t offset = uint32_t(out.size());
        Put32(out, 0x04034b50);
        Put16(out, 20);
        Put16(out, 0);
        Put16(out, method);
        // Time and date, two 16-bit fields written as one zero, so equal input gives equal
        // archives.
        Put32(out, 0);
        Put32(out, crc);
        Put32(out, uint32_t(data.size()));
        Put32(out, uint32_t(entry.data.size()));
        Put16(out, uint32_t(entry.name.size()));
        Put16(out, 0);
        out.insert(out.end(), entry.name.begin(), entry.name.end());
        out.insert(out.end(), data.begin(), data.end());

        Put32(directory, 0x02014b50);
        // The high byte 3 names Unix as the maker, which makes readers take the high word of the
        // external attributes as a file mode; the low byte is 20 either way.
        Put16(directory, entry.unix_mode != 0 ? 0x0314 : 20);
        Put16(directory, 20);
        Put16(directory, 0);
        Put16(directory, method);
        Put32(directory, 0);
        Put32(directory, crc);
        Put32(directory, uint32_t(data.size()));
        Put32(directory, uint32_t(entry.data.size()));
        Put16(directory, uint32_t(entry.name.size()));
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        // Mode 0120777 is 0xA1FF, so the field becomes 0xA1FF0000.
        Put32(directory, uint32_t(entry.unix_mode) << 16);
        Put32(directory, offset);
        directory.insert(directory.end(), entry.name.begin(), entry.name.end());
    }
    uint32_t directory_offset = uint32_t(out.size());
    out.insert(out.end(), directory.begin(), directory.end());
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    // The entries on this disk and the entries in total, equal in an archive of one part.
    Put16(out, uint32_t(entries.size()));
    Put16(out, uint32_t(entries.size()));
    Put32(out, uint32_t(directory.size()));
    Put32(out, directory_offset);
    Put16(out, uint32_t(comment.size()));
    out.insert(out.end(), comment.begin(), comment.end());
    out.insert(out.end(), padding, 0);
    return out;
}

bool ZtZipWritePayloadSection(const std::string& path, const std::string& name,
                              const std::vector<uint8_t>& archive, std::string& r_error)
{
    ZtInstallerSection section;
    if (!ZtInstallerFindSectionInFile(path, name.c_str(), section)) {
        r_error = "no section " + name + " in " + path;
        return false;
    }
    // Four bytes go to the length word: a 4096-byte section takes at most 4092. Testing for less
    // than 4 first keeps the subtraction from going below zero.
    if (section.size < 4 || archive.size() > section.size - 4) {
        r_error = "the payload (" + std::to_string(archive.size()) + " bytes) does not fit the section (" +
                  std::to_string(section.size) + " bytes)";
        return false;
    }
    std::vector<uint8_t> contents;
    Put32(contents, uint32_t(archive.size()));
    contents.insert(contents.end(), archive.begin(), archive.end());
    // Filling the whole section also wipes what a longer archive left there earlier.
    contents.resize(section.size, 0);
    // Opened without O_CREAT or O_TRUNC: the file must exist, and the bytes around the section
    // stay.
    int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        r_error = "can't open " + path;
        return false;
    }
    bool written = WriteAll(fd, contents.data(), contents.size(), off_t(section.offset));
    // close stands first so that the descriptor is closed even after a failed write.
    written = close(fd) == 0 && written;
    if (!written) r_error = "can't write " + path;
    return written;
}
