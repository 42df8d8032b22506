// Helpers of the codec tests: decoding bytes through the loaders and reading pixels back.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/graphics/codecs/image_loader.h"

// Decodes `bytes` through the loader their format picks: the first frame's bitmap (the caller
// destroys it), or null when recognition, the header or the decode fails.
struct ZtTestDecoded
{
    bool ok = false;
    uint32_t format = 0;
    uint32_t width = 0, height = 0;
    ZtImageMetadata metadata = {0, 0.0};
    std::vector<ZtBitmapFrame> frames; // the bitmaps are owned by this record
    int32_t x_hot = 0, y_hot = 0;

    ZtTestDecoded() = default;
    ZtTestDecoded(const ZtTestDecoded&) = delete;
    ZtTestDecoded& operator=(const ZtTestDecoded&) = delete;
    ~ZtTestDecoded()
    {
        for (ZtBitmapFrame& t_frame : frames)
            ZtImageBitmapDestroy(t_frame.bitmap);
    }
    const ZtImageBitmap* bitmap() const { return frames.empty() ? nullptr : frames[0].bitmap; }
};

// Fills `r_decoded`; answers whether every step worked.
bool ZtTestDecode(const std::vector<uint8_t>& bytes, ZtTestDecoded& r_decoded);
// The same, as one operation that keeps nothing: for failing allocation N.
bool ZtTestDecodeAndDiscard(const std::vector<uint8_t>& bytes);

std::vector<uint32_t> ZtTestPixels(const ZtImageBitmap* bitmap);
ZtImageBitmap* ZtTestMakeBitmap(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels);

// Runs a writer into a memory stream and gives the bytes; empty when the writer fails.
template <typename Writer> std::vector<uint8_t> ZtTestWrite(Writer writer)
{
    ZtSystemFileHandle* t_stream = ZtFileCreateMemoryWriter();
    std::vector<uint8_t> t_bytes;
    if (t_stream == nullptr) return t_bytes;
    bool t_ok = writer(t_stream);
    void* t_block = nullptr;
    size_t t_length = 0;
    if (ZtFileTakeMemoryBuffer(t_stream, t_block, t_length) == 0) {
        if (t_ok) t_bytes.assign(static_cast<uint8_t*>(t_block), static_cast<uint8_t*>(t_block) + t_length);
        ZtMemoryDeallocate(t_block);
    }
    return t_bytes;
}

// A PNG made with libpng's own writer, for the reader's tests and seeds. `rows` holds height rows of
// packed samples as libpng expects them (big-endian 16-bit samples).
struct ZtTestPngSpec
{
    uint32_t width = 1, height = 1;
    int color_type = 2;
    int bit_depth = 8;
    bool interlace = false;
    std::vector<uint8_t> rows;
    std::vector<uint8_t> palette;     // red, green, blue per entry
    std::vector<uint8_t> trns_alphas; // palette images
    int trns_gray = -1;               // grey images: the transparent grey value
    int phys_unit = -1;               // -1: no pHYs chunk
    uint32_t phys_x = 0;
    double gamma = 0.0; // 0: no gAMA chunk
    std::vector<uint8_t> icc_profile; // empty: no iCCP chunk
};
std::vector<uint8_t> ZtTestEncodePng(const ZtTestPngSpec& spec);

// A JPEG made with libjpeg's own compressor. `samples` holds width × height × components bytes
// (1 grey, 3 RGB, 4 CMYK); markers are written after the JFIF header.
struct ZtTestJpegSpec
{
    uint32_t width = 8, height = 8;
    int components = 3;
    std::vector<uint8_t> samples;
    bool adobe = true; // CMYK only: write the Adobe marker
    int density_unit = 0;
    uint16_t x_density = 1;
    bool progressive = false;
    std::vector<std::pair<int, std::vector<uint8_t>>> markers;
};
std::vector<uint8_t> ZtTestEncodeJpeg(const ZtTestJpegSpec& spec);
// An APP1 EXIF block whose only directory entry is the orientation.
std::vector<uint8_t> ZtTestExifOrientation(uint16_t orientation, bool little_endian);

// A GIF made with giflib's own encoder, image by image.
struct ZtTestGifFrame
{
    int left = 0, top = 0, width = 1, height = 1;
    std::vector<uint8_t> indexes;
    std::vector<uint8_t> local_map; // red, green, blue per entry; empty: the global map
    bool control = false;           // write a graphics control block
    int disposal = 0, delay = 0, transparent = -1;
    bool interlace = false;
};
struct ZtTestGifSpec
{
    int width = 1, height = 1;
    std::vector<uint8_t> global_map = {0, 0, 0, 255, 255, 255};
    std::vector<ZtTestGifFrame> frames;
};
std::vector<uint8_t> ZtTestEncodeGif(const ZtTestGifSpec& spec);
