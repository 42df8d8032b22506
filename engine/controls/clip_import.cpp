// Importing sound and movie files into audio and video clips.

#include <cstring>

#include "engine/controls/audio_clip.h"
#include "engine/controls/video_clip.h"
#include "engine/core/util.h"
#include "engine/graphics/codecs/image_loader.h"
#include "engine/system/file_handle.h"

namespace {

// Reads a whole stream into one block and hands that block to a clip. For sound, the leading tags
// choose a parser, which fills a SoundLayout with the place and format of the samples. Import then
// moves the samples to the front of the block, over the header, and passes on the block and its
// format. Movie data is kept as it stands, without a look at its contents.
uint32_t BigEndian32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

uint16_t BigEndian16(const uint8_t* bytes)
{
    return uint16_t(bytes[0] << 8 | bytes[1]);
}

uint32_t LittleEndian32(const uint8_t* bytes)
{
    return uint32_t(bytes[3]) << 24 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[1]) << 8 | bytes[0];
}

uint16_t LittleEndian16(const uint8_t* bytes)
{
    return uint16_t(bytes[1] << 8 | bytes[0]);
}

// The offset is tested first so that the subtraction cannot wrap. The array of 5 is four
// characters and the closing zero, which is not compared.
bool HasTag(const uint8_t* bytes, uint32_t size, uint32_t offset, const char (&tag)[5])
{
    return offset <= size && size - offset >= 4 && std::memcmp(bytes + offset, tag, 4) == 0;
}

// The samples of a sound file and their format, as its header gives them. Every field is read only
// when it lies inside the data: sound files come from anywhere.
struct SoundLayout
{
    // Counted in bytes from the start of the block; 0 means there is no header to remove.
    uint32_t data_offset = 0;
    uint32_t data_size = 0;
    // ParseSnd sets 1 for mu-law and ParseWave sets 2; ParseAiff leaves the value it was given.
    uint16_t format = 0;
    uint16_t channels = 1;
    // In bytes, so the parsers divide a header's bit count by 8: 16 bits give 2.
    uint16_t sample_size = 1;
    // Import does not fill this from the clip, so data without a known header gets this rate.
    uint16_t rate = 11000;
};

// Needs the 24 bytes of the fixed header. The samples are taken to run from the given offset to
// the end of the data, whatever length the header states.
bool ParseSnd(const uint8_t* bytes, uint32_t size, SoundLayout& x_layout)
{
    if (size < 24) return false;
    uint32_t offset = BigEndian32(bytes + 4);
    if (offset > size) return false;
    x_layout.data_offset = offset;
    x_layout.data_size = size - offset;
    x_layout.rate = uint16_t(BigEndian32(bytes + 16));
    x_layout.channels = uint16_t(BigEndian32(bytes + 20));
    switch (BigEndian32(bytes + 12)) {
    case 0:
    case 1:
        x_layout.sample_size = 1;
        x_layout.format = 1; // mu-law
        break;
    // Codes 2 to 5 are linear samples of 1 to 4 bytes and leave the format as Import set it.
    case 2: x_layout.sample_size = 1; break;
    case 3: x_layout.sample_size = 2; break;
    case 4: x_layout.sample_size = 3; break;
    case 5: x_layout.sample_size = 4; break;
    default: x_layout.sample_size = 1; break;
    }
    return true;
}

// Walks the chunks until the sample chunk ends the search. A COMM chunk has to come before it to
// count; without one the channels and sample size stay as passed in.
bool ParseAiff(const uint8_t* bytes, uint32_t size, SoundLayout& x_layout)
{
    // Kept in 64 bits so that adding a chunk length near 4 GB cannot wrap back into the data.
    uint64_t chunk = 12;
    for (;;) {
        if (chunk + 8 > size) return false;
        const uint8_t* header = bytes + chunk;
        uint32_t length = BigEndian32(header + 4);
        if (std::memcmp(header, "COMM", 4) == 0) {
            if (chunk + 26 > size) return false;
            x_layout.channels = BigEndian16(header + 8);
            x_layout.sample_size = uint16_t(BigEndian16(header + 14) / 8);
            uint8_t extended[10];
            std::memcpy(extended, header + 16, sizeof extended);
            x_layout.rate = uint16_t(uint32_t(ZtUtilExtendedToDouble(extended)));
        } else if (std::memcmp(header, "SSND", 4) == 0) {
            // Behind the chunk's offset and block size words; a size beyond the file keeps what is there.
            if (chunk + 16 > size || length < 8) return false;
            x_layout.data_offset = uint32_t(chunk + 16);
            uint32_t available = size - x_layout.data_offset;
            // With 930 bytes left in the file, a chunk length of 2008 asks for 2000 samples bytes
            // and gets 930.
            x_layout.data_size = length - 8 < available ? length - 8 : available;
            return true;
        }
        // Chunks are padded to an even length: a length of 5 counts as 6, plus 8 for the header,
        // so the next chunk starts 14 bytes on.
        chunk += ((uint64_t(length) + 1) & ~uint64_t(1)) + 8;
    }
}

// Looks for the format chunk first and then for the data chunk behind it; without both, in that
// order, the import fails.
bool ParseWave(const uint8_t* bytes, uint32_t size, SoundLayout& x_layout)
{
    uint64_t chunk = 12;
    // The step reads the length of a header that the body has already found to lie inside the
    // data.
    for (;; chunk += uint64_t(LittleEndian32(bytes + chunk + 4)) + 8) {
        if (chunk + 8 > size) return false;
        if (std::memcmp(bytes + chunk, "fmt ", 4) == 0) break;
    }
    if (chunk + 24 > size) return false;
    x_layout.channels = LittleEndian16(bytes + chunk + 10);
    x_layout.rate = uint16_t(LittleEndian32(bytes + chunk + 12));
    x_layout.sample_size = uint16_t(LittleEndian16(bytes + chunk + 22) / 8);
    for (chunk += uint64_t(LittleEndian32(bytes + chunk + 4)) + 8;; chunk += uint64_t(LittleEndian32(bytes + chunk + 4)) + 8) {
        if (chunk + 8 > size) return false;
        if (std::memcmp(bytes + chunk, "data", 4) == 0) break;
    }
    x_layout.data_offset = uint32_t(chunk + 8);
    uint32_t available = size - x_layout.data_offset;
    uint32_t length = LittleEndian32(bytes + chunk + 4);
    x_layout.data_size = length < available ? length : available;
    x_layout.format = 2;
    return true;
}

// Everything from the stream's position to its end in a new block; false when it cannot be read or
// is more than a clip holds.
bool ReadWholeStream(ZtSystemFileHandle* stream, uint8_t*& r_bytes, uint32_t& r_size)
{
    void* block = nullptr;
    uint32_t length = 0;
    if (stream == nullptr || !ZtImageReadStreamRemainder(stream, block, length)) return false;
    r_bytes = static_cast<uint8_t*>(block);
    r_size = length;
    return true;
}

} // namespace

// Data without a known tag is taken as raw samples in the clip's present format. A header that
// cannot be parsed leaves the clip untouched.
bool ZtAudioClip::Import(ZtStringRef name, ZtSystemFileHandle* stream)
{
    uint8_t* bytes = nullptr;
    uint32_t size = 0;
    if (!ReadWholeStream(stream, bytes, size)) return false;
    SoundLayout layout;
    layout.format = m_format;
    layout.channels = m_channels;
    layout.sample_size = m_sample_size;
    layout.data_size = size;
    bool ok = true;
    if (HasTag(bytes, size, 0, ".snd")) {
        layout.format = 0;
        ok = ParseSnd(bytes, size, layout);
    } else if (HasTag(bytes, size, 0, "FORM") || HasTag(bytes, size, 8, "AIFF")) {
        layout.format = 0;
        ok = ParseAiff(bytes, size, layout);
    } else if (HasTag(bytes, size, 0, "RIFF") && HasTag(bytes, size, 8, "WAVE")) {
        ok = ParseWave(bytes, size, layout);
    }
    if (!ok) {
        ZtMemoryDeallocate(bytes);
        return false;
    }
    // The two ranges can overlap, which memmove allows and memcpy does not.
    if (layout.data_offset != 0) std::memmove(bytes, bytes + layout.data_offset, layout.data_size);
    SetSamples(bytes, layout.data_size);
    SetFormat(layout.format, layout.channels, layout.sample_size, layout.rate);
    return StoreNameFromPathLeaf(name);
}

// The name is stored before the stream is read, so a failed read leaves the clip with its new name
// and its old data.
bool ZtVideoClip::Import(ZtStringRef name, ZtSystemFileHandle* stream)
{
    uint8_t* bytes = nullptr;
    uint32_t size = 0;
    if (!StoreNameFromPathLeaf(name) || !ReadWholeStream(stream, bytes, size)) return false;
    SetData(bytes, size);
    return true;
}
