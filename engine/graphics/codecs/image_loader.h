// Image loaders and format recognition: the first bytes of a stream decide its format; a loader
// wraps one stream, reads its format's header on first demand and decodes its frames on the next.
// One derived loader per format lives beside its codec.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "engine/graphics/image/image_bitmap.h"
#include "engine/system/file_handle.h"
#include "foundation/include/zt_string.h"

struct ZtCompressedBitmap;

// Image format codes, as recognised and as loaders report them.
enum ZtImageFormat : uint32_t
{
    kZtImageFormatUnknown = 0, // the loader factory treats it as XWD
    kZtImageFormatGif = 1,
    kZtImageFormatPng = 2,
    kZtImageFormatJpeg = 3,
    kZtImageFormatMetafile = 4, // placeable WMF, EMF or PICT; stored as data, no loader
    kZtImageFormatBmp = 5,
    kZtImageFormatXbm = 6,
    kZtImageFormatXpm = 7,
    kZtImageFormatNetPbm = 8,
    kZtImageFormatXwd = 9,
};

// Compression kinds of stored image data (the image control's content).
enum ZtImageCompression : uint32_t
{
    kZtImageCompressionNone = 0, // also the run-length form
    kZtImageCompressionGif = 0x20000,
    kZtImageCompressionJpeg = 0x40000,
    kZtImageCompressionPng = 0x60000,
    kZtImageCompressionMetafile = 0x400000,
};

// Copied by value. Bit 0 of the flags says the density (pixels per inch) is present.
struct ZtImageMetadata
{
    uint32_t flags;
    double density;
};

constexpr uint32_t kZtImageMetadataHasDensity = 1;

// The loader base. A failed header or frame load makes the loader invalid for good; every later
// query answers false without touching the stream again. Loaders are allocated through the
// foundation's allocator so that running out of memory fails their creation cleanly.
class ZtImageLoader
{
public:
    explicit ZtImageLoader(ZtSystemFileHandle* stream);
    virtual ~ZtImageLoader();

    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block) noexcept;

    virtual uint32_t GetFormat() = 0;
    // The frame count the header reported.
    virtual bool GetFrameCount(uint32_t& r_count);

    ZtSystemFileHandle* GetStream() { return m_stream; }
    bool EnsureHeader();
    bool EnsureFrames();
    bool GetGeometry(uint32_t& r_width, uint32_t& r_height);
    bool GetHotSpot(int32_t& r_x, int32_t& r_y);
    // The caller releases `r_name`.
    bool GetName(ZtStringRef& r_name);
    bool GetMetadata(ZtImageMetadata& r_metadata);
    // Hands the frames (ZtImageFramesFree) and their count to the caller; a second call gives none.
    bool TakeFrames(ZtBitmapFrame*& r_frames, uint32_t& r_count);

protected:
    // Reads the header. `r_name` starts null; a name delivered in it is taken on success and
    // released in any case.
    virtual bool LoadHeader(uint32_t& r_width, uint32_t& r_height, int32_t& r_x_hot, int32_t& r_y_hot,
                            ZtStringRef& r_name, uint32_t& r_frame_count, ZtImageMetadata& r_metadata) = 0;
    virtual bool LoadFrames(ZtBitmapFrame*& r_frames, uint32_t& r_count) = 0;

    ZtSystemFileHandle* m_stream; // not owned
    bool m_header_loaded = false;
    bool m_frames_loaded = false;
    bool m_valid = true;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    int32_t m_x_hot = 0;
    int32_t m_y_hot = 0;
    ZtBitmapFrame* m_frames = nullptr;
    uint32_t m_frame_count = 0;
    ZtImageMetadata m_metadata = {0, 0.0};
    ZtStringRef m_name;
};

// Frees an array of frames with their bitmaps; null is accepted.
void ZtImageFramesFree(ZtBitmapFrame* frames, uint32_t count);
// A zero-filled array of `count` frames holding one new bitmap of `width` × `height` in its first
// frame; false when memory runs out (nothing is left allocated).
bool ZtImageFramesCreateSingle(uint32_t width, uint32_t height, ZtBitmapFrame*& r_frames);

// False only when the first eight bytes cannot be read or the stream cannot be moved back; else a
// format code 0 to 8. The stream is left where it stood, except behind a PICT's 512-byte header.
bool ZtImageSniffFormat(ZtSystemFileHandle* stream, uint32_t& r_format);
// The loader of a format code (0 and 9 the XWD loader); false for 4, codes above 9, formats whose
// loader is not part of this build, or when memory runs out. The caller deletes the loader and keeps
// the stream.
bool ZtImageLoaderCreate(ZtSystemFileHandle* stream, uint32_t format, ZtImageLoader*& r_loader);
bool ZtImageLoaderCreateForStream(ZtSystemFileHandle* stream, ZtImageLoader*& r_loader);
// Placeable WMF, EMF and version-2 PICT (also behind a 512-byte header); the size in points or
// pixels. The stream goes back to where it stood (behind a PICT's header when it has one).
bool ZtImageDetectMetafile(ZtSystemFileHandle* stream, uint32_t& r_width, uint32_t& r_height);
bool ZtImageFormatToCompression(uint32_t format, uint32_t& r_kind);

// Reads a stream into a frame bitmap or a compressed record: exactly one of `r_record` (formats 1 to
// 4) and `r_bitmap` (the rest) is set on success, and the caller owns it. The hot spot (x, y) is
// written only on the bitmap path; `r_name` is the loader's name or the empty string (released by
// the caller).
bool ZtImageImportFromStream(ZtSystemFileHandle* stream, ZtSystemFileHandle* mask_stream,
                             int16_t r_hot_spot[2], ZtStringRef& r_name, ZtCompressedBitmap*& r_record,
                             ZtImageBitmap*& r_bitmap);
// Clears the alpha of every pixel whose mask pixel is not opaque white; false unless both have the
// same size.
bool ZtImageApplyMask(ZtImageBitmap* bitmap, const ZtImageBitmap* mask);
// Everything from the stream's position to its end, in a new block (ZtMemoryDeallocate).
bool ZtImageReadStreamRemainder(ZtSystemFileHandle* stream, void*& r_bytes, uint32_t& r_length);
