// Image loaders: the base class, the loader factory, format and metafile recognition, and the
// import of a stream into a frame bitmap or a compressed record.

#include "engine/graphics/codecs/image_loader.h"

#include <cstring>

#include "engine/controls/compressed_bitmap.h"
#include "engine/graphics/codecs/bmp_codec.h"
#include "engine/graphics/codecs/gif_codec.h"
#include "engine/graphics/codecs/image_limits.h"
#include "engine/graphics/codecs/jpeg_codec.h"
#include "engine/graphics/codecs/png_codec.h"
#include "engine/graphics/codecs/xbm_xpm_codecs.h"
#include "engine/graphics/codecs/xwd_netpbm_codecs.h"

// Recognises image streams by their first bytes, decodes them through loaders and imports them for
// storage. ZtImageImportFromStream ties this together: it sniffs the format, then either keeps the
// encoded bytes in a compressed record or creates a loader and takes its first frame as a bitmap.
// The loader base class works lazily: the getters trigger LoadHeader, TakeFrames triggers
// LoadFrames after it, and the results are cached in members. Recognition and loading share one
// stream, so its position matters: sniffing has to leave it where the image data begins.
uint64_t g_imageDecodePixelLimit = uint64_t(1) << 27;

// The sides are checked before the product, which therefore stays far below 64-bit overflow. With
// the default limit of 2^27 pixels, 16384 × 8192 just passes while 32767 × 32767 fails although
// both sides are allowed.
bool ZtImageCheckGeometry(uint64_t width, uint64_t height)
{
    if (width == 0 || height == 0 || width > kZtImageMaxDimension || height > kZtImageMaxDimension)
        return false;
    return width * height <= g_imageDecodePixelLimit;
}

// ---- The loader base.

ZtImageLoader::ZtImageLoader(ZtSystemFileHandle* stream) : m_stream(stream), m_name(ZtRetain(kZtEmptyString))
{}

ZtImageLoader::~ZtImageLoader()
{
    // Frees only frames that nobody took. The count may be non-zero while the array is still null,
    // when just the header was read; ZtImageFramesFree returns early then.
    ZtImageFramesFree(m_frames, m_frame_count);
    ZtValueRelease(m_name);
}

// Returning null from this noexcept form makes the new expression skip the constructor and yield
// null, so running out of memory can be reported as a plain failure.
void* ZtImageLoader::operator new(size_t size, const std::nothrow_t&) noexcept
{
    void* t_block;
    if (!ZtMemoryNew(size, t_block)) return nullptr;
    return t_block;
}

// Counterpart of the operator new above: blocks from ZtMemoryNew have to go back through
// ZtMemoryDelete.
void ZtImageLoader::operator delete(void* block) noexcept
{
    ZtMemoryDelete(block);
}

// Gives the header's count until the frames are decoded, then the decoded count, and 0 once
// TakeFrames has handed them over. Ask before taking.
bool ZtImageLoader::GetFrameCount(uint32_t& r_count)
{
    if (!EnsureHeader()) return false;
    r_count = m_frame_count;
    return true;
}

bool ZtImageLoader::EnsureHeader()
{
    if (m_header_loaded) return true;
    // A header that failed once is not tried again, because the failed attempt may have moved the
    // stream.
    if (!m_valid) return false;
    ZtStringRef t_name = nullptr;
    bool t_loaded = LoadHeader(m_width, m_height, m_x_hot, m_y_hot, t_name, m_frame_count, m_metadata);
    m_header_loaded = t_loaded;
    m_valid = t_loaded;
    // A loader that sets no name keeps the empty string from the constructor. The member takes its
    // own reference, since the local one is released below on every path.
    if (t_loaded && t_name != nullptr) {
        ZtValueRelease(m_name);
        m_name = ZtRetain(t_name);
    }
    ZtValueRelease(t_name);
    return t_loaded;
}

bool ZtImageLoader::EnsureFrames()
{
    if (m_frames_loaded) return true;
    // The header must come first: LoadFrames runs only after LoadHeader has succeeded.
    if (!EnsureHeader()) return false;
    ZtBitmapFrame* t_frames = nullptr;
    uint32_t t_count = 0;
    bool t_loaded = LoadFrames(t_frames, t_count);
    m_frames_loaded = t_loaded;
    m_valid = t_loaded;
    if (t_loaded) {
        m_frames = t_frames;
        // Replaces the header's count, so that the array and its length always agree when they are
        // freed or taken.
        m_frame_count = t_count;
    }
    return t_loaded;
}

bool ZtImageLoader::GetGeometry(uint32_t& r_width, uint32_t& r_height)
{
    if (!EnsureHeader()) return false;
    r_width = m_width;
    r_height = m_height;
    return true;
}

bool ZtImageLoader::GetHotSpot(int32_t& r_x, int32_t& r_y)
{
    if (!EnsureHeader()) return false;
    r_x = m_x_hot;
    r_y = m_y_hot;
    return true;
}

bool ZtImageLoader::GetName(ZtStringRef& r_name)
{
    if (!EnsureHeader()) return false;
    // The caller gets a reference of its own and has to release it; the name then outlives the
    // loader.
    r_name = ZtRetain(m_name);
    return true;
}

bool ZtImageLoader::GetMetadata(ZtImageMetadata& r_metadata)
{
    if (!EnsureHeader()) return false;
    r_metadata = m_metadata;
    return true;
}

// Ownership of the frames moves to the caller, who frees them with ZtImageFramesFree. A second
// call still returns true but gives null and 0, so callers should test the count as well.
bool ZtImageLoader::TakeFrames(ZtBitmapFrame*& r_frames, uint32_t& r_count)
{
    if (!m_frames_loaded && !EnsureFrames()) return false;
    r_frames = m_frames;
    r_count = m_frames != nullptr ? m_frame_count : 0;
    m_frames = nullptr;
    m_frame_count = 0;
    return true;
}

// ---- Frames.

void ZtImageFramesFree(ZtBitmapFrame* frames, uint32_t count)
{
    if (frames == nullptr) return;
    for (uint32_t i = 0; i < count; i++)
        ZtImageBitmapDestroy(frames[i].bitmap);
    ZtMemoryDeleteArray(frames);
}

// Makes the one-element array that ZtImageFramesFree expects, with a count of 1. If the bitmap
// cannot be created the array is freed and r_frames is left alone.
bool ZtImageFramesCreateSingle(uint32_t width, uint32_t height, ZtBitmapFrame*& r_frames)
{
    ZtBitmapFrame* t_frames;
    if (!ZtMemoryNewArray(1, t_frames)) return false;
    if (!ZtImageBitmapCreate(width, height, t_frames[0].bitmap)) {
        ZtMemoryDeleteArray(t_frames);
        return false;
    }
    r_frames = t_frames;
    return true;
}

// ---- Recognition.

namespace {

int32_t ZtLoaderInt16Le(const uint8_t* bytes)
{
    // The narrowing to int16_t restores the sign: bytes FF FF give -1, not 65535.
    return int16_t(uint16_t(bytes[0] | bytes[1] << 8));
}

uint32_t ZtLoaderUInt32Le(const uint8_t* bytes)
{
    // The bytes are widened to unsigned before shifting, since a top byte of 0x80 or more shifted
    // by 24 would overflow a signed int.
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

uint32_t ZtLoaderUInt16Be(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) << 8 | bytes[1];
}

// The size of the metafile whose first bytes are in `header` (44 bytes; 80 read again for EMF).
bool ZtImageMetafileSize(ZtSystemFileHandle* stream, int64_t position, const uint8_t* header,
                         uint32_t& r_width, uint32_t& r_height)
{
    if (ZtLoaderUInt32Le(header) == 0x9AC6CDD7) {
        int64_t t_left = ZtLoaderInt16Le(header + 6), t_top = ZtLoaderInt16Le(header + 8);
        int64_t t_right = ZtLoaderInt16Le(header + 10), t_bottom = ZtLoaderInt16Le(header + 12);
        int64_t t_units = ZtLoaderInt16Le(header + 14);
        // A size needs positive units per inch and a box that is not upside down or empty.
        if (t_units <= 0 || t_right <= t_left || t_bottom <= t_top) return false;
        // Converts to 72 units per inch, rounding up: a box 1001 wide at 1440 units per inch gives
        // (72072 + 1439) / 1440 = 51. The 64-bit operands leave ample room for the product.
        r_width = uint32_t(((t_right - t_left) * 72 + t_units - 1) / t_units);
        r_height = uint32_t(((t_bottom - t_top) * 72 + t_units - 1) / t_units);
        return true;
    }
    if (ZtLoaderUInt32Le(header + 40) == 0x464D4520) {
        uint8_t t_emf[80];
        // The size lies at bytes 72 and 76, beyond the 44 already read, so the header is read
        // again from its start. The stream is left past it; ZtImageDetectMetafile puts the
        // position back.
        if (ZtFileSeekFromStart(stream, position) != kZtFileStatusOk ||
            ZtFileReadExact(t_emf, sizeof t_emf, stream) != kZtFileStatusOk)
            return false;
        r_width = ZtLoaderUInt32Le(t_emf + 72);
        r_height = ZtLoaderUInt32Le(t_emf + 76);
        return true;
    }
    // These four bytes are the PICT version opcode that follows the picture's size word and frame.
    // The frame is big-endian, in the order top, left, bottom, right.
    if (header[10] == 0x00 && header[11] == 0x11 && header[12] == 0x02 && header[13] == 0xFF) {
        int64_t t_top = ZtLoaderUInt16Be(header + 2), t_left = ZtLoaderUInt16Be(header + 4);
        int64_t t_bottom = ZtLoaderUInt16Be(header + 6), t_right = ZtLoaderUInt16Be(header + 8);
        if (t_right < t_left || t_bottom < t_top) return false;
        r_width = uint32_t(t_right - t_left);
        r_height = uint32_t(t_bottom - t_top);
        return true;
    }
    return false;
}

} // namespace

// At least 44 bytes must remain, or 556 for a picture behind the 512-byte header; anything shorter
// is reported as no metafile.
bool ZtImageDetectMetafile(ZtSystemFileHandle* stream, uint32_t& r_width, uint32_t& r_height)
{
    int64_t t_start = ZtFileTell(stream);
    if (t_start < 0) return false;
    int64_t t_position = t_start;
    uint8_t t_header[44];
    bool t_found = false;
    if (ZtFileReadExact(t_header, sizeof t_header, stream) == kZtFileStatusOk) {
        static const uint8_t kZeros[8] = {};
        bool t_read = true;
        if (std::memcmp(t_header, kZeros, 8) == 0 && ZtLoaderUInt32Le(t_header) != 0x9AC6CDD7 &&
            ZtLoaderUInt32Le(t_header + 40) != 0x464D4520) {
            // Eight zero bytes begin the 512-byte header that PICT files from disk carry.
            t_read = ZtFileSeekFromStart(stream, t_position + 512) == kZtFileStatusOk &&
                     ZtFileReadExact(t_header, sizeof t_header, stream) == kZtFileStatusOk;
            if (t_read) t_position += 512;
        }
        // Skipped when the second read failed, as the header buffer can no longer be relied on.
        t_found = t_read && ZtImageMetafileSize(stream, t_position, t_header, r_width, r_height);
    }
    // Only a picture found behind the 512-byte header leaves the stream there. A stream that cannot
    // go back is no metafile either.
    if (ZtFileSeekFromStart(stream, t_found ? t_position : t_start) != kZtFileStatusOk) return false;
    return t_found;
}

bool ZtImageSniffFormat(ZtSystemFileHandle* stream, uint32_t& r_format)
{
    uint8_t t_bytes[8];
    // A stream with fewer than 8 bytes left fails here rather than being reported as unknown.
    if (ZtFileReadExact(t_bytes, sizeof t_bytes, stream) != kZtFileStatusOk) return false;
    // Goes back so that the metafile test and the loader see the image from its first byte. The
    // one exception is a PICT behind a 512-byte header, where the stream ends up at the picture
    // itself.
    if (ZtFileSeekFromCurrent(stream, -8) != kZtFileStatusOk) return false;
    uint32_t t_width, t_height;
    if (std::memcmp(t_bytes, "GIF8", 4) == 0 && (t_bytes[4] == '7' || t_bytes[4] == '9') && t_bytes[5] == 'a')
        r_format = kZtImageFormatGif;
    else if (t_bytes[0] == 0x89 && std::memcmp(t_bytes + 1, "PNG", 3) == 0)
        r_format = kZtImageFormatPng;
    else if (t_bytes[0] == 0xFF && t_bytes[1] == 0xD8)
        r_format = kZtImageFormatJpeg;
    else if (ZtImageDetectMetafile(stream, t_width, t_height))
        r_format = kZtImageFormatMetafile;
    else if (t_bytes[0] == 'B' && t_bytes[1] == 'M')
        r_format = kZtImageFormatBmp;
    else if (std::memcmp(t_bytes, "#define", 7) == 0)
        r_format = kZtImageFormatXbm;
    else if (std::memcmp(t_bytes, "/* X", 4) == 0 && t_bytes[4] == 'P' && t_bytes[5] == 'M')
        r_format = kZtImageFormatXpm;
    else if (t_bytes[0] == 'P' && t_bytes[1] >= '1' && t_bytes[1] <= '6')
        r_format = kZtImageFormatNetPbm;
    else
        r_format = kZtImageFormatUnknown;
    return true;
}

// The stream must stand at the start of the image, as ZtImageSniffFormat leaves it.
bool ZtImageLoaderCreate(ZtSystemFileHandle* stream, uint32_t format, ZtImageLoader*& r_loader)
{
    switch (format) {
    case kZtImageFormatGif:
        return ZtGifLoaderCreate(stream, r_loader);
    case kZtImageFormatPng:
        return ZtPngLoaderCreate(stream, r_loader);
    case kZtImageFormatJpeg:
        return ZtJpegLoaderCreate(stream, r_loader);
    case kZtImageFormatBmp:
        return ZtBmpLoaderCreate(stream, r_loader);
    case kZtImageFormatXbm:
        return ZtXbmLoaderCreate(stream, r_loader);
    case kZtImageFormatXpm:
        return ZtXpmLoaderCreate(stream, r_loader);
    case kZtImageFormatNetPbm:
        return ZtNetPbmLoaderCreate(stream, r_loader);
    case kZtImageFormatUnknown:
    case kZtImageFormatXwd:
        // Streams that no signature names are read as X Window dumps, which fail at their version
        // check when they are not.
        return ZtXwdLoaderCreate(stream, r_loader);
    default:
        // Metafiles are kept as data and have no loader.
        return false;
    }
}

// Always fails for metafiles, which are recognised but have no loader.
bool ZtImageLoaderCreateForStream(ZtSystemFileHandle* stream, ZtImageLoader*& r_loader)
{
    uint32_t t_format;
    return ZtImageSniffFormat(stream, t_format) && ZtImageLoaderCreate(stream, t_format, r_loader);
}

// Covers just the formats whose file bytes are stored as they are; for others it returns false and
// leaves r_kind untouched.
bool ZtImageFormatToCompression(uint32_t format, uint32_t& r_kind)
{
    switch (format) {
    case kZtImageFormatGif:
        r_kind = kZtImageCompressionGif;
        return true;
    case kZtImageFormatPng:
        r_kind = kZtImageCompressionPng;
        return true;
    case kZtImageFormatJpeg:
        r_kind = kZtImageCompressionJpeg;
        return true;
    case kZtImageFormatMetafile:
        r_kind = kZtImageCompressionMetafile;
        return true;
    default:
        return false;
    }
}

// ---- Import.

bool ZtImageReadStreamRemainder(ZtSystemFileHandle* stream, void*& r_bytes, uint32_t& r_length)
{
    int64_t t_size = ZtFileGetSize(stream), t_position = ZtFileTell(stream);
    // The length has to fit the record's 32-bit size, so a remainder of 4 GiB or more is refused
    // before anything is allocated. Both values are checked for negative results first, as those
    // mean that the call failed.
    if (t_size < 0 || t_position < 0 || t_position > t_size || t_size - t_position > int64_t(UINT32_MAX))
        return false;
    uint32_t t_length = uint32_t(t_size - t_position);
    void* t_bytes;
    if (!ZtMemoryAllocate(t_length, t_bytes)) return false;
    if (ZtFileReadExact(t_bytes, t_length, stream) != kZtFileStatusOk) {
        ZtMemoryDeallocate(t_bytes);
        return false;
    }
    // The caller now owns the bytes; on the failure paths above neither output is written.
    r_bytes = t_bytes;
    r_length = t_length;
    return true;
}

bool ZtImageApplyMask(ZtImageBitmap* bitmap, const ZtImageBitmap* mask)
{
    if (bitmap == nullptr || mask == nullptr || bitmap->width != mask->width ||
        bitmap->height != mask->height)
        return false;
    // Any mask pixel other than opaque white clears the alpha and keeps the colour: 0xFF336699
    // becomes 0x00336699. White leaves the pixel as it was, including any transparency it already
    // had.
    for (uint32_t y = 0; y < bitmap->height; y++)
        for (uint32_t x = 0; x < bitmap->width; x++)
            if (ZtImageBitmapGetPixel(mask, x, y) != 0xFFFFFFFF)
                ZtImageBitmapSetPixel(bitmap, x, y, ZtImageBitmapGetPixel(bitmap, x, y) & 0x00FFFFFF);
    // The alpha bytes were changed directly, so the bitmap's transparency has to be worked out
    // again.
    ZtImageBitmapCheckTransparency(bitmap);
    return true;
}

namespace {

bool ZtImageImportEncoded(ZtSystemFileHandle* stream, uint32_t format, ZtCompressedBitmap*& r_record)
{
    uint32_t t_kind = 0;
    ZtImageFormatToCompression(format, t_kind);
    ZtCompressedBitmap* t_record;
    if (!ZtCompressedBitmapCreate(t_kind, t_record)) return false;
    bool t_ok = true;
    // The size is filled in for metafiles only. Detection also decides where the stored bytes
    // begin: it leaves the stream at the picture, so a 512-byte file header is not kept in the
    // record.
    if (format == kZtImageFormatMetafile)
        t_ok = ZtImageDetectMetafile(stream, t_record->width, t_record->height);
    void* t_bytes = nullptr;
    if (t_ok) t_ok = ZtImageReadStreamRemainder(stream, t_bytes, t_record->size);
    if (!t_ok) {
        // Nothing has been attached to the record yet, and a failed read frees its own buffer.
        ZtCompressedBitmapFree(t_record);
        return false;
    }
    t_record->data = static_cast<uint8_t*>(t_bytes);
    r_record = t_record;
    return true;
}

} // namespace

bool ZtImageImportFromStream(ZtSystemFileHandle* stream, ZtSystemFileHandle* mask_stream,
                             int16_t r_hot_spot[2], ZtStringRef& r_name, ZtCompressedBitmap*& r_record,
                             ZtImageBitmap*& r_bitmap)
{
    // Set before anything can fail, so the caller holds a name to release on every path, including
    // the encoded one.
    r_name = ZtRetain(kZtEmptyString);
    uint32_t t_format;
    if (!ZtImageSniffFormat(stream, t_format)) return false;
    // Relies on the order of the format codes: whatever lies between these two is stored undecoded
    // in r_record, and the rest is decoded into r_bitmap. Only one of the two outputs is written,
    // so the caller should set both to null beforehand.
    if (t_format >= kZtImageFormatGif && t_format <= kZtImageFormatMetafile)
        return ZtImageImportEncoded(stream, t_format, r_record);

    ZtImageLoader* t_loader = nullptr;
    if (!ZtImageLoaderCreate(stream, t_format, t_loader)) return false;
    int32_t t_x = 0, t_y = 0;
    ZtStringRef t_name = nullptr;
    ZtBitmapFrame* t_frames = nullptr;
    uint32_t t_count = 0;
    // The header values are fetched before the frames are taken. The count test catches a loader
    // that succeeds without producing a frame, since frame 0 is used below.
    bool t_ok = t_loader->GetHotSpot(t_x, t_y) && t_loader->GetName(t_name) &&
                t_loader->TakeFrames(t_frames, t_count) && t_count != 0;
    // A mask is read only beside a NetPBM image: black mask pixels make the image transparent.
    if (t_ok && mask_stream != nullptr && t_loader->GetFormat() == kZtImageFormatNetPbm) {
        ZtImageBitmap* t_mask = nullptr;
        // A mask that cannot be read or differs in size fails the whole import instead of being
        // ignored.
        t_ok = ZtNetPbmReadBitmap(mask_stream, t_mask) && ZtImageApplyMask(t_frames[0].bitmap, t_mask);
        ZtImageBitmapDestroy(t_mask);
    }
    // The frames and the name reference already belong to this function, so the loader can go
    // before they are used.
    delete t_loader;
    if (!t_ok) {
        ZtValueRelease(t_name);
        ZtImageFramesFree(t_frames, t_count);
        return false;
    }
    r_hot_spot[0] = int16_t(t_x);
    r_hot_spot[1] = int16_t(t_y);
    // The empty string set at the start is released before its place is taken by the loader's
    // name, whose reference passes to the caller.
    ZtValueRelease(r_name);
    r_name = t_name;
    r_bitmap = t_frames[0].bitmap;
    // Detached so that freeing the frame array does not destroy the bitmap just handed out; any
    // further frames are discarded.
    t_frames[0].bitmap = nullptr;
    ZtImageFramesFree(t_frames, t_count);
    return true;
}
