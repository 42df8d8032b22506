// Image representations: the sources of an image's frames (a file or URL, encoded bytes, a metafile,
// a run-length record, raw pixels, a resized view of another representation). Decoding is lazy;
// decoded frames are counted in one frame cache whose byte total a trim holds under a limit by
// flushing the least recently used representations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "engine/graphics/codecs/image_loader.h"
#include "engine/graphics/image/image_bitmap.h"
#include "foundation/include/zt_data.h"

struct ZtCompressedBitmap;

// A frame as a graphics-layer image (retained by whoever holds the record) with its pixels per
// logical pixel.
struct ZtGImageFrame
{
    ZtGImageRef image;
    float x_scale;
    float y_scale;
};

enum ZtImageRepType : uint32_t
{
    kZtImageRepTypeMutable = 1,
    kZtImageRepTypeReferenced = 2,
    kZtImageRepTypeEncoded = 3,
    kZtImageRepTypeCompressed = 4,
    kZtImageRepTypeRle = 5,
    kZtImageRepTypePixels = 6,
    kZtImageRepTypeDecoder = 8,
};

// Byte orders of raw pixels in memory.
enum ZtImagePixelFormat : uint32_t
{
    kZtImagePixelFormatBGRA = 0, // native: a little-endian word 0xAARRGGBB
    kZtImagePixelFormatRGBA = 1,
    kZtImagePixelFormatABGR = 2,
    kZtImagePixelFormatARGB = 3,
};

// The base of every representation. Reference counted; allocated through the foundation's allocator
// so that running out of memory fails creation cleanly.
class ZtImageRep
{
public:
    ZtImageRep() = default;
    virtual ~ZtImageRep() = default;

    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block) noexcept;

    virtual uint32_t GetType() = 0;
    virtual uint32_t GetDataCompression() = 0;
    virtual uint32_t GetFrameCount() = 0;
    virtual bool GetFrameInfo(uint32_t index, uint32_t& r_duration) = 0;
    // The bitmap stays the representation's; the lock holds a reference until the unlock.
    virtual bool LockBitmapFrame(uint32_t index, double density, ZtImageBitmap*& r_bitmap) = 0;
    virtual void UnlockBitmapFrame(uint32_t index, ZtImageBitmap* bitmap) = 0;
    // The frame's image comes retained; UnlockImageFrame releases it.
    virtual bool LockImageFrame(uint32_t index, double density, ZtGImageFrame& r_frame) = 0;
    virtual void UnlockImageFrame(uint32_t index, ZtGImageFrame& frame) = 0;
    virtual bool GetGeometry(uint32_t& r_width, uint32_t& r_height) = 0;
    virtual bool GetMetadata(ZtImageMetadata& r_metadata) = 0;
    // The encoded or compressed bytes an encoded (3) or compressed (4) representation keeps
    // (borrowed), and the record a run-length (5) representation keeps; null for the others.
    virtual ZtDataRef GetStoredData() { return nullptr; }
    virtual const ZtCompressedBitmap* GetStoredRecord() { return nullptr; }

    ZtImageRep* Retain();
    // Deletes the representation at the last reference.
    void Release();
    uint32_t GetReferenceCount() const { return m_reference_count; }

protected:
    ZtImageMetadata m_metadata = {0, 0.0};
    uint32_t m_reference_count = 0;
};

// A representation kept in the global list of the frame cache while it lives.
class ZtCacheableImageRep : public ZtImageRep
{
public:
    ZtCacheableImageRep();
    ~ZtCacheableImageRep() override;

    // The key under which the representation is shared, borrowed; null for none.
    virtual ZtStringRef GetSearchKey() { return nullptr; }
    virtual uint64_t GetMemoryUsage() = 0;
    virtual void FlushCache() = 0;

    // Towards the least and the most recently used end.
    ZtCacheableImageRep* m_next = nullptr;
    ZtCacheableImageRep* m_previous = nullptr;
};

// The frame handling shared by every decoding representation; each class supplies its geometry and
// its frames.
class ZtCachedImageRep : public ZtCacheableImageRep
{
public:
    ~ZtCachedImageRep() override;

    uint32_t GetFrameCount() override;
    bool GetFrameInfo(uint32_t index, uint32_t& r_duration) override;
    bool LockBitmapFrame(uint32_t index, double density, ZtImageBitmap*& r_bitmap) override;
    void UnlockBitmapFrame(uint32_t index, ZtImageBitmap* bitmap) override;
    bool LockImageFrame(uint32_t index, double density, ZtGImageFrame& r_frame) override;
    void UnlockImageFrame(uint32_t index, ZtGImageFrame& frame) override;
    bool GetGeometry(uint32_t& r_width, uint32_t& r_height) override;
    bool GetMetadata(ZtImageMetadata& r_metadata) override;
    uint64_t GetMemoryUsage() override;
    void FlushCache() override;

    // Whether decoded frames are held, as bitmaps or as images.
    bool HasBitmapFrames() const { return m_bitmap_frames != nullptr; }
    bool HasImageFrames() const { return m_image_frames != nullptr; }

protected:
    virtual bool CalculateGeometry(uint32_t& r_width, uint32_t& r_height, uint32_t& r_frame_count) = 0;
    virtual bool LoadFrames(ZtBitmapFrame*& r_frames, uint32_t& r_count, bool& r_premultiplied) = 0;

    bool EnsureGeometry();

private:
    bool EnsureFramesLoaded();
    bool EnsureImageFrames();
    bool EnsureBitmapFrames();
    bool EnsureFrameDurations();
    bool ConvertToImageFrames(ZtBitmapFrame*& x_frames, uint32_t count, bool premultiplied);
    void FreeFrames();

protected:
    bool m_geometry_known = false;
    bool m_durations_known = false;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t* m_durations = nullptr;
    // While not 0, FlushCache does nothing. Every bitmap lock that is out counts here, so that a trim
    // never frees a bitmap somebody holds.
    uint32_t m_flush_lock = 0;
    uint32_t m_bitmap_locks = 0;
    ZtBitmapFrame* m_bitmap_frames = nullptr;
    ZtGImageFrame* m_image_frames = nullptr;
    uint32_t m_frame_count = 0;
    bool m_premultiplied = false;
};

// A resized and flipped view of another representation, decoded from its source's bitmaps.
class ZtDecoderImageRep : public ZtCachedImageRep
{
public:
    ~ZtDecoderImageRep() override;
    uint32_t GetType() override { return kZtImageRepTypeDecoder; }
    uint32_t GetDataCompression() override;
    uint32_t GetFrameCount() override;
    // Whether it was made with exactly these values.
    bool Matches(uint32_t width, uint32_t height, bool flip_horizontally, bool flip_vertically,
                 ZtImageRep* source) const;

    uint32_t m_target_width = 0, m_target_height = 0;
    bool m_flip_horizontally = false, m_flip_vertically = false;
    ZtImageRep* m_source = nullptr; // retained

protected:
    bool CalculateGeometry(uint32_t& r_width, uint32_t& r_height, uint32_t& r_frame_count) override;
    bool LoadFrames(ZtBitmapFrame*& r_frames, uint32_t& r_count, bool& r_premultiplied) override;
};

// Fetches a URL for a referenced representation whose file cannot be opened: the bytes as data (the
// caller releases them), or false. The engine's URL fetch unless replaced (tests); none means no
// fetching.
typedef bool (*ZtImageRepUrlFetcher)(ZtStringRef url, ZtDataRef& r_data);
// Opens a file for reading; null when it cannot be opened. The system layer's file opening unless
// replaced (tests).
typedef ZtSystemFileHandle* (*ZtImageRepFileOpener)(ZtStringRef path);
extern ZtImageRepUrlFetcher g_imageRepUrlFetcher;
extern ZtImageRepFileOpener g_imageRepFileOpener;
// The two the engine uses: the path opened for reading as every engine path is, and the path
// fetched as a URL in a context of its own (false when the fetch failed or gave nothing).
ZtSystemFileHandle* ZtImageRepOpenFile(ZtStringRef path);
bool ZtImageRepFetchUrl(ZtStringRef url, ZtDataRef& r_data);

// ---- Creation. Each answers the new representation with a count of 1, linked at the most recently
// used end; false when memory runs out.

// A representation of the file at `path`, listed under `search_key`; false, with no error pending,
// without a path or a key.
bool ZtImageRepCreateReferenced(ZtStringRef path, ZtStringRef search_key, ZtImageRep*& r_rep);
// The representation already listed under the path (retained), else a new referenced one.
bool ZtImageRepGetReferenced(ZtStringRef path, ZtImageRep*& r_rep);
bool ZtImageRepCreateWithData(const void* bytes, size_t length, ZtImageRep*& r_rep);
bool ZtImageRepCreateWithDataValue(ZtDataRef data, ZtImageRep*& r_rep);
bool ZtImageRepCreateWithCompressedData(const void* bytes, size_t length, ZtImageRep*& r_rep);
bool ZtImageRepCreateWithCompressedBitmap(const ZtCompressedBitmap* record, ZtImageRep*& r_rep);
// A file-referenced representation of the path inside the resource folder of the extension module
// whose handler is running; false when no such module runs.
bool ZtImageRepCreateWithResourceFile(ZtStringRef path, ZtImageRep*& r_rep);
// The data value is retained, not copied.
bool ZtImageRepCreateWithPixels(ZtDataRef data, uint32_t width, uint32_t height, uint32_t format,
                                bool premultiplied, ZtImageRep*& r_rep);
// A ZtDecoderImageRep; the source is retained.
bool ZtImageRepCreateResampled(uint32_t width, uint32_t height, bool flip_horizontally, bool flip_vertically,
                               ZtImageRep* source, ZtImageRep*& r_rep);

ZtImageRep* ZtImageRepRetain(ZtImageRep* rep);
void ZtImageRepRelease(ZtImageRep* rep);

// Forwarders for the other subsystems.
bool ZtImageRepGetGeometry(ZtImageRep* rep, uint32_t& r_width, uint32_t& r_height);
bool ZtImageRepLockImageFrame(ZtImageRep* rep, uint32_t index, double density, ZtGImageFrame& r_frame);
void ZtImageRepUnlockImageFrame(ZtImageRep* rep, uint32_t index, ZtGImageFrame& frame);
bool ZtImageRepLockBitmapFrame(ZtImageRep* rep, uint32_t index, double density, ZtImageBitmap*& r_bitmap);
void ZtImageRepUnlockBitmapFrame(ZtImageRep* rep, uint32_t index, ZtImageBitmap* bitmap);

// ---- The frame cache.

constexpr uint64_t kZtImageCacheDefaultLimit = 268435456;

void ZtImageRepCacheInitialize();
// The first listed representation whose search key equals `key` exactly (borrowed; not retained).
bool ZtImageRepCacheFind(ZtStringRef key, ZtImageRep*& r_rep);
void ZtImageRepCachePush(ZtCacheableImageRep* rep);
void ZtImageRepCacheRemove(ZtCacheableImageRep* rep);
void ZtImageRepCacheTouch(ZtCacheableImageRep* rep);
// Flushes from the least recently used end towards the head while the total is above the limit.
void ZtImageRepCacheTrim();
// The bytes of decoded frame images ("imagecacheusage") and the limit ("imagecachelimit").
uint64_t ZtImageRepCacheGetUsage();
uint64_t ZtImageRepCacheGetLimit();
void ZtImageRepCacheSetLimit(uint64_t limit);
ZtCacheableImageRep* ZtImageRepCacheGetHead();
ZtCacheableImageRep* ZtImageRepCacheGetTail();

// A new bitmap frame array copied from image frames (premultiplied images become straight again).
bool ZtImageFramesCreateFromImages(const ZtGImageFrame* images, const uint32_t* durations, uint32_t count,
                                   ZtBitmapFrame*& r_frames);
