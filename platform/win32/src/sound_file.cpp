// WAVE, AIFF and µ-law sound file headers: read for the media devices' lengths, written (with
// silent samples) for recordings.

#include "zt_win32_sound_file.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace zt_win32 {

namespace {

// Headers are read from the first bytes only: chunk sizes beyond them are taken on trust up to the
// file's size, so a long recording is not read into memory to learn its length.
constexpr size_t kHeaderLimit = 1 << 16;
constexpr uint32_t kMaxChannels = 16;
constexpr uint32_t kMaxRate = 768000;

uint32_t LE32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t LE16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}
uint32_t BE32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
uint16_t BE16(const uint8_t* p)
{
    return uint16_t(p[0] << 8 | p[1]);
}

void PutLE32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        out.push_back(uint8_t(v >> (8 * i)));
}
void PutLE16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void PutBE32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 3; i >= 0; i--)
        out.push_back(uint8_t(v >> (8 * i)));
}
void PutBE16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}
void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; i++) out.push_back(uint8_t(tag[i]));
}

// The 80-bit extended rate of an AIFF COMM chunk: sign and 15-bit exponent, then a 64-bit mantissa
// with its integer bit explicit.
double ReadExtended(const uint8_t* p)
{
    int exponent = ((p[0] & 0x7F) << 8) | p[1];
    uint64_t mantissa = 0;
    for (int i = 0; i < 8; i++)
        mantissa = (mantissa << 8) | p[2 + i];
    // Zero has no integer bit, so it is told by all bits being clear. Infinities and NaNs, with
    // exponent 0x7FFF, also come back as 0, which ReadAiff's rate check turns down.
    if (exponent == 0 && mantissa == 0) return 0.0;
    if (exponent == 0x7FFF) return 0.0;
    // The mantissa is read as a 64-bit integer, hence the extra 63 taken off the exponent. For
    // 44100 the exponent is 16398 and the mantissa 0xAC44 << 48, and 16398 - 16383 - 63 = -48
    // undoes that shift.
    double value = std::ldexp(double(mantissa), exponent - 16383 - 63);
    return (p[0] & 0x80) != 0 ? -value : value;
}

// Shifts the value up until its top bit lands on bit 63, where the format wants its integer bit.
// For 44100 that takes 48 shifts, so the exponent is 16383 + 63 - 48 = 16398, stored as 0x40 0x0E.
// Zero has no bit for the search to stop at, so it skips it and is written as ten zero bytes.
void PutExtended(std::vector<uint8_t>& out, uint32_t value)
{
    uint8_t bytes[10] = {};
    if (value != 0) {
        int shift = 0;
        while ((uint64_t(value) << shift & (uint64_t(1) << 63)) == 0)
            shift++;
        uint64_t mantissa = uint64_t(value) << shift;
        int exponent = 16383 + 63 - shift;
        bytes[0] = uint8_t(exponent >> 8);
        bytes[1] = uint8_t(exponent);
        for (int i = 0; i < 8; i++)
            bytes[2 + i] = uint8_t(mantissa >> (8 * (7 - i)));
    }
    for (uint8_t byte : bytes) out.push_back(byte);
}

// At least one channel and eight bits also keep the frame size, by which the readers divide, from
// being zero.
bool SaneFormat(const SoundFileInfo& info)
{
    return info.channels >= 1 && info.channels <= kMaxChannels && info.sample_rate >= 1 &&
           info.sample_rate <= kMaxRate && info.bits_per_sample >= 8 && info.bits_per_sample <= 32;
}

// Walks the chunks after the 12-byte RIFF header up to the data chunk, which must follow the
// format chunk because the frame size is needed to count frames. On false, r_info may already hold
// some of the fields.
bool ReadWave(const uint8_t* data, size_t size, uint64_t file_size, SoundFileInfo& r_info)
{
    bool have_format = false;
    size_t at = 12;
    while (at + 8 <= size) {
        const uint8_t* chunk = data + at;
        uint64_t length = LE32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16 || at + 8 + 16 > size) return false;
            r_info.encoding = LE16(chunk + 8);
            r_info.channels = LE16(chunk + 10);
            r_info.sample_rate = LE32(chunk + 12);
            r_info.bits_per_sample = LE16(chunk + 22);
            have_format = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!have_format || !SaneFormat(r_info)) return false;
            // The length is cut to what the file holds after the chunk header, so a recording that
            // ends early counts only the bytes present.
            uint64_t available = file_size > at + 8 ? file_size - (at + 8) : 0;
            if (length > available) length = available;
            // Sample widths round up to whole bytes: 12 bits take 2 bytes, so a stereo frame is 4
            // bytes and 4000 bytes of data make 1000 frames.
            uint32_t frame_bytes = uint32_t(r_info.channels) * ((r_info.bits_per_sample + 7) / 8);
            r_info.frame_count = length / frame_bytes;
            r_info.kind = kSoundFileWave;
            return true;
        }
        // Chunks start at even offsets. An odd length is followed by one padding byte that it does
        // not count, so a chunk of 5 bytes moves on by 8 + 5 + 1 = 14.
        at += 8 + length + (length & 1);
    }
    return false;
}

// The COMM chunk alone gives the frame count, so the sound data need not be found and, unlike in
// ReadWave, nothing is compared with the file's size.
bool ReadAiff(const uint8_t* data, size_t size, SoundFileInfo& r_info)
{
    size_t at = 12;
    while (at + 8 <= size) {
        const uint8_t* chunk = data + at;
        uint64_t length = BE32(chunk + 4);
        if (std::memcmp(chunk, "COMM", 4) == 0) {
            if (length < 18 || at + 8 + 18 > size) return false;
            r_info.channels = BE16(chunk + 8);
            r_info.frame_count = BE32(chunk + 10);
            r_info.bits_per_sample = BE16(chunk + 14);
            double rate = ReadExtended(chunk + 16);
            if (!(rate >= 1.0 && rate <= double(kMaxRate))) return false;
            r_info.sample_rate = uint32_t(rate);
            r_info.encoding = 1;
            r_info.kind = kSoundFileAiff;
            return SaneFormat(r_info);
        }
        at += 8 + length + (length & 1);
    }
    return false;
}

bool ReadMuLaw(const uint8_t* data, size_t size, uint64_t file_size, SoundFileInfo& r_info)
{
    if (size < 24) return false;
    uint32_t offset = BE32(data + 4), length = BE32(data + 8), encoding = BE32(data + 12);
    r_info.sample_rate = BE32(data + 16);
    uint32_t channels = BE32(data + 20);
    // The channel count is checked at full width before it is narrowed to 16 bits; 65537 would
    // otherwise pass as 1.
    if (channels == 0 || channels > kMaxChannels || offset < 24) return false;
    r_info.channels = uint16_t(channels);
    // Encodings 1 µ-law, 2 8-bit, 3 16-bit, 4 24-bit and 5 32-bit linear.
    static const uint16_t kBits[] = {0, 8, 8, 16, 24, 32};
    if (encoding < 1 || encoding > 5) return false;
    r_info.bits_per_sample = kBits[encoding];
    r_info.encoding = encoding == 1 ? 7 : 1;
    if (!SaneFormat(r_info)) return false;
    uint64_t available = file_size > offset ? file_size - offset : 0;
    // A length of 0xFFFFFFFF marks one that was not known when the header was written, so all
    // bytes after the offset are counted.
    uint64_t bytes = length == 0xFFFFFFFF || length > available ? available : length;
    r_info.frame_count = bytes / (uint64_t(r_info.channels) * (r_info.bits_per_sample / 8));
    r_info.kind = kSoundFileMuLaw;
    return true;
}

} // namespace

bool ReadSoundFileInfo(const std::string& path, SoundFileInfo& r_info)
{
    r_info = SoundFileInfo{};
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    std::vector<uint8_t> head(kHeaderLimit);
    size_t size = std::fread(head.data(), 1, head.size(), file);
    uint64_t file_size = size;
    // Fewer bytes than the buffer holds are taken as the whole file, and size is then its length;
    // only a full buffer needs the seek. If the seek fails, the 65536 bytes read stand as the
    // size.
    if (size == head.size() && std::fseek(file, 0, SEEK_END) == 0) {
        long end = std::ftell(file);
        if (end > 0) file_size = uint64_t(end);
    }
    std::fclose(file);
    if (size < 12) return false;
    const uint8_t* data = head.data();
    if (std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0)
        return ReadWave(data, size, file_size, r_info);
    if (std::memcmp(data, "FORM", 4) == 0 &&
        (std::memcmp(data + 8, "AIFF", 4) == 0 || std::memcmp(data + 8, "AIFC", 4) == 0))
        return ReadAiff(data, size, r_info);
    if (std::memcmp(data, ".snd", 4) == 0) return ReadMuLaw(data, size, file_size, r_info);
    return false;
}

uint64_t SoundFileDurationMs(const SoundFileInfo& info)
{
    if (info.sample_rate == 0) return 0;
    return info.frame_count * 1000 / info.sample_rate;
}

bool WriteSilentSoundFile(const std::string& path, const SoundFileInfo& info)
{
    SoundFileInfo format = info;
    if (format.kind == kSoundFileMuLaw) format.bits_per_sample = 8;
    if (format.bits_per_sample != 8 && format.bits_per_sample != 16) return false;
    if (!SaneFormat(format)) return false;
    uint64_t frame_bytes = uint64_t(format.channels) * (format.bits_per_sample / 8);
    uint64_t data_bytes = format.frame_count * frame_bytes;
    // Keeps the 32-bit sizes in the headers from overflowing: they add at most 46 bytes and a
    // padding byte to this.
    if (data_bytes > 0x7FFFFF00u) return false;

    std::vector<uint8_t> header;
    uint8_t silence = 0;
    switch (format.kind) {
    case kSoundFileWave:
        // 8-bit WAVE samples are unsigned, so silence is their middle value.
        silence = format.bits_per_sample == 8 ? 0x80 : 0;
        PutTag(header, "RIFF");
        // 36 is the rest of the header after this field: 4 for the form type, 8 + 16 for the
        // format chunk and 8 for the data chunk's header. Three mono 8-bit frames give 36 + 3 + 1
        // = 40.
        PutLE32(header, uint32_t(36 + data_bytes + (data_bytes & 1)));
        PutTag(header, "WAVE");
        PutTag(header, "fmt ");
        PutLE32(header, 16);
        PutLE16(header, 1);
        PutLE16(header, format.channels);
        PutLE32(header, format.sample_rate);
        PutLE32(header, uint32_t(format.sample_rate * frame_bytes));
        PutLE16(header, uint16_t(frame_bytes));
        PutLE16(header, format.bits_per_sample);
        PutTag(header, "data");
        PutLE32(header, uint32_t(data_bytes));
        break;
    case kSoundFileAiff:
        PutTag(header, "FORM");
        // 4 for the form type, 26 for the COMM chunk with its header, and 16 for SSND's header and
        // its two zero fields, which the chunk's own size below counts as 8.
        PutBE32(header, uint32_t(4 + 26 + 16 + data_bytes + (data_bytes & 1)));
        PutTag(header, "AIFF");
        PutTag(header, "COMM");
        PutBE32(header, 18);
        PutBE16(header, format.channels);
        PutBE32(header, uint32_t(format.frame_count));
        PutBE16(header, format.bits_per_sample);
        PutExtended(header, format.sample_rate);
        PutTag(header, "SSND");
        PutBE32(header, uint32_t(8 + data_bytes));
        PutBE32(header, 0);
        PutBE32(header, 0);
        break;
    case kSoundFileMuLaw:
        // µ-law's code for zero is 0xFF.
        silence = 0xFF;
        PutTag(header, ".snd");
        PutBE32(header, 24);
        PutBE32(header, uint32_t(data_bytes));
        PutBE32(header, 1);
        PutBE32(header, format.sample_rate);
        PutBE32(header, format.channels);
        break;
    }

    // Written beside the destination and renamed over it, so a failure leaves the old file whole.
    std::string temporary = path + ".partial";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = std::fwrite(header.data(), 1, header.size(), file) == header.size();
    std::vector<uint8_t> block(64 * 1024, silence);
    for (uint64_t left = data_bytes; ok && left > 0;) {
        size_t count = left < block.size() ? size_t(left) : block.size();
        ok = std::fwrite(block.data(), 1, count, file) == count;
        left -= count;
    }
    // The padding byte is outside the chunk's own size but inside the RIFF or FORM size written
    // above. The .snd layout has no chunks and needs none.
    if (ok && format.kind != kSoundFileMuLaw && (data_bytes & 1) != 0) ok = std::fputc(0, file) != EOF;
    // fclose runs whatever ok says, and its result counts because buffered bytes may fail to be
    // written only then.
    ok = std::fclose(file) == 0 && ok;
    if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

} // namespace zt_win32
