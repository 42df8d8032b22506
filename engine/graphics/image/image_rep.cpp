// Image representations and the frame cache.

#include "engine/graphics/image/image_rep.h"

#include <algorithm>
#include <cstring>

#include "engine/controls/compressed_bitmap.h"
#include "engine/core/globals.h"
#include "engine/core/local_urls.h"
#include "engine/graphics/codecs/image_limits.h"
#include "engine/graphics/codecs/rle_codec.h"
#include "engine/graphics/image/image_resample.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "engine/system/system.h"

// Turns image sources (files, URLs, encoded bytes, raw pixels, run-length records, other
// representations) into frames on demand. A frame lock goes through EnsureGeometry to the
// subclass's CalculateGeometry, then to LoadFrames, and the result is held as bitmaps or as
// images, with ConvertToImageFrames leading from the first form to the second. Cacheable
// representations link themselves into one list, most recently used at the head. Only image frames
// count towards s_usage; when a conversion takes it past s_limit, the list is flushed from the
// tail, passing over representations with a flush lock. A successful LockBitmapFrame must be
// paired with UnlockBitmapFrame.
ZtSystemFileHandle* ZtImageRepOpenFile(ZtStringRef path)
{
    return ZtSystemOpenFile(path, 0, false, false, 0);
}

// Saves the result variable, fetches, judges the outcome by the context's status and the content,
// then puts the result back. If the result cannot be copied, it gives up before fetching, since it
// could not be restored afterwards.
bool ZtImageRepFetchUrl(ZtStringRef url, ZtDataRef& r_data)
{
    // A fetch reports its failure in "the result"; an image that cannot be read is silent, so the
    // script's result stays as it was.
    ZtValueRef kept_result = nullptr;
    if (g_resultVariable != nullptr && !g_resultVariable->CopyValue(kept_result)) return false;
    ZtExecContext context;
    ZtValueRef content = nullptr;
    ZtNetworkFetchUrl(context, url, content);
    const uint32_t status = context.GetStatus();
    // The order of the tests matters: content is checked for null before it is looked into, and
    // the conversion runs last, so r_data is written only for a fetch that succeeded with
    // non-empty content.
    const bool fetched = status != kZtExecStatusError && status != kZtExecStatusNotHandled &&
                         status != kZtExecStatusHandlerNotFound && content != nullptr &&
                         !ZtValueIsEmpty(content) && context.ConvertToData(content, r_data);
    ZtValueRelease(content);
    // Restored on success and failure alike. A null copy is put back as the empty string.
    if (g_resultVariable != nullptr)
        g_resultVariable->SetValue(kept_result != nullptr ? kept_result : kZtEmptyString);
    ZtValueRelease(kept_result);
    return fetched;
}

// OpenStream in the referenced representation calls both hooks through these pointers, the file
// opener first. Setting one to null switches that source off.
ZtImageRepUrlFetcher g_imageRepUrlFetcher = ZtImageRepFetchUrl;
ZtImageRepFileOpener g_imageRepFileOpener = ZtImageRepOpenFile;

namespace {

// Most recently used end. The list holds no references: constructors add to it and destructors
// take out, so a listed pointer lives only as long as somebody else retains it.
ZtCacheableImageRep* s_head = nullptr;
ZtCacheableImageRep* s_tail = nullptr;
// Bytes held by image frames over all cached representations. ConvertToImageFrames adds and
// FreeFrames subtracts; decoded bitmaps are not counted.
uint64_t s_usage = 0;
uint64_t s_limit = kZtImageCacheDefaultLimit;

} // namespace

// ---- The base.

void* ZtImageRep::operator new(size_t size, const std::nothrow_t&) noexcept
{
    void* t_block;
    // Because this operator is noexcept, a null return makes the new expression yield null without
    // running the constructor. A failed allocation therefore never reaches the cache list, and the
    // create functions need only test the pointer.
    if (!ZtMemoryNew(size, t_block)) return nullptr;
    return t_block;
}

void ZtImageRep::operator delete(void* block) noexcept
{
    ZtMemoryDelete(block);
}

ZtImageRep* ZtImageRep::Retain()
{
    m_reference_count++;
    return this;
}

void ZtImageRep::Release()
{
    // The object may be gone after this call, so a member function that releases its own object
    // must do so as its last step.
    if (--m_reference_count == 0) delete this;
}

// Retain and release through these two functions accept null; the forwarding functions for
// geometry and frames below need a real representation.
ZtImageRep* ZtImageRepRetain(ZtImageRep* rep)
{
    return rep != nullptr ? rep->Retain() : nullptr;
}

void ZtImageRepRelease(ZtImageRep* rep)
{
    if (rep != nullptr) rep->Release();
}

bool ZtImageRepGetGeometry(ZtImageRep* rep, uint32_t& r_width, uint32_t& r_height)
{
    return rep->GetGeometry(r_width, r_height);
}

bool ZtImageRepLockImageFrame(ZtImageRep* rep, uint32_t index, double density, ZtGImageFrame& r_frame)
{
    return rep->LockImageFrame(index, density, r_frame);
}

void ZtImageRepUnlockImageFrame(ZtImageRep* rep, uint32_t index, ZtGImageFrame& frame)
{
    rep->UnlockImageFrame(index, frame);
}

bool ZtImageRepLockBitmapFrame(ZtImageRep* rep, uint32_t index, double density, ZtImageBitmap*& r_bitmap)
{
    return rep->LockBitmapFrame(index, density, r_bitmap);
}

void ZtImageRepUnlockBitmapFrame(ZtImageRep* rep, uint32_t index, ZtImageBitmap* bitmap)
{
    rep->UnlockBitmapFrame(index, bitmap);
}

// ---- The list and the cache.

ZtCacheableImageRep::ZtCacheableImageRep()
{
    // Every cacheable representation is listed from construction on, at the most recently used
    // end, even before it has any frames.
    ZtImageRepCachePush(this);
}

ZtCacheableImageRep::~ZtCacheableImageRep()
{
    ZtImageRepCacheRemove(this);
}

void ZtImageRepCacheInitialize()
{
    // Only the byte count and the limit are set; the list itself is not touched.
    s_usage = 0;
    s_limit = kZtImageCacheDefaultLimit;
}

void ZtImageRepCachePush(ZtCacheableImageRep* rep)
{
    rep->m_previous = nullptr;
    rep->m_next = s_head;
    if (s_head != nullptr) s_head->m_previous = rep;
    s_head = rep;
    // In an empty list the new entry becomes both head and tail.
    if (s_tail == nullptr) s_tail = rep;
}

// Joins the neighbours first and clears the entry's own links last, since the steps between still
// read them. Removing a sole entry leaves head and tail null.
void ZtImageRepCacheRemove(ZtCacheableImageRep* rep)
{
    if (rep->m_previous != nullptr) rep->m_previous->m_next = rep->m_next;
    if (rep->m_next != nullptr) rep->m_next->m_previous = rep->m_previous;
    if (s_head == rep) s_head = rep->m_next;
    if (s_tail == rep) s_tail = rep->m_previous;
    rep->m_next = nullptr;
    rep->m_previous = nullptr;
}

void ZtImageRepCacheTouch(ZtCacheableImageRep* rep)
{
    // An entry already at the head needs no relinking; any other is taken out and pushed again,
    // which keeps the list ordered by last use.
    if (s_head == rep) return;
    ZtImageRepCacheRemove(rep);
    ZtImageRepCachePush(rep);
}

// Linear search from the most recently used end; representations with a null key are passed over.
// The pointer handed out is borrowed, so a caller that keeps it must retain it.
bool ZtImageRepCacheFind(ZtStringRef key, ZtImageRep*& r_rep)
{
    for (ZtCacheableImageRep* t_rep = s_head; t_rep != nullptr; t_rep = t_rep->m_next) {
        ZtStringRef t_key = t_rep->GetSearchKey();
        if (t_key != nullptr && ZtStringIsEqualTo(t_key, key, kZtStringOptionCompareExact)) {
            r_rep = t_rep;
            return true;
        }
    }
    return false;
}

// The list's tail stays where it is: a cursor walks from the least recently used end, so every trim
// reaches the oldest frames and representations flushed before are passed over cheaply.
void ZtImageRepCacheTrim()
{
    // The walk relies on FlushCache dropping frames without unlinking or deleting the
    // representation, otherwise m_previous could not be read afterwards. It stops as soon as usage
    // is at or below the limit, and may reach the head with usage still above it when the
    // remaining frames are locked.
    for (ZtCacheableImageRep* t_rep = s_tail; t_rep != nullptr && s_usage > s_limit;
         t_rep = t_rep->m_previous)
        t_rep->FlushCache();
}

uint64_t ZtImageRepCacheGetUsage()
{
    return s_usage;
}

uint64_t ZtImageRepCacheGetLimit()
{
    return s_limit;
}

void ZtImageRepCacheSetLimit(uint64_t limit)
{
    // Nothing is flushed here: a lower limit takes effect at the next trim.
    s_limit = limit;
}

ZtCacheableImageRep* ZtImageRepCacheGetHead()
{
    return s_head;
}

ZtCacheableImageRep* ZtImageRepCacheGetTail()
{
    return s_tail;
}

// ---- Frames.

bool ZtImageFramesCreateFromImages(const ZtGImageFrame* images, const uint32_t* durations, uint32_t count,
                                   ZtBitmapFrame*& r_frames)
{
    ZtBitmapFrame* t_frames;
    if (!ZtMemoryNewArray(count, t_frames)) return false;
    // Builds one bitmap per image by copying its pixels, so the images stay with their owner and
    // the new frames can be changed or freed independently.
    for (uint32_t i = 0; i < count; i++) {
        ZtGRaster t_raster;
        ZtImageBitmap* t_bitmap = nullptr;
        if (!ZtGImageGetRaster(images[i].image, t_raster) ||
            !ZtImageBitmapCreate(t_raster.width, t_raster.height, t_bitmap)) {
            // The full count is passed although only the first i entries are filled, so the
            // cleanup depends on the remaining entries being empty.
            ZtImageFramesFree(t_frames, count);
            return false;
        }
        // Pixels take 4 bytes, so a raster 10 pixels wide copies 40 bytes per row. Source and
        // destination strides are given separately because they may differ.
        ZtImageBitmapCopyRows(t_raster.height, t_raster.width * 4, t_raster.pixels, t_raster.stride,
                              t_bitmap->pixels, t_bitmap->stride);
        // Bitmaps hold colours that are not multiplied by alpha, so premultiplied pixels are
        // converted back. The mask and alpha flags are set before that step.
        if (t_raster.format == kZtGRasterFormatPremultiplied) {
            t_bitmap->has_mask = true;
            t_bitmap->has_alpha = true;
            ZtImageBitmapUnpremultiply(t_bitmap);
        }
        t_frames[i].bitmap = t_bitmap;
        t_frames[i].duration = durations != nullptr ? durations[i] : 0;
        t_frames[i].x_scale = images[i].x_scale;
        t_frames[i].y_scale = images[i].y_scale;
    }
    r_frames = t_frames;
    return true;
}

// ---- Cached representations.

ZtCachedImageRep::~ZtCachedImageRep()
{
    FreeFrames();
    ZtMemoryDeleteArray(m_durations);
}

// Drops both forms of the frames but keeps geometry, frame count and durations, so those can still
// be answered after a flush without decoding again.
void ZtCachedImageRep::FreeFrames()
{
    if (m_image_frames != nullptr) {
        // The usage must be taken while the image frames still exist, because GetMemoryUsage reads
        // the first one. The subtraction stops at 0 instead of wrapping: with 1000 bytes recorded
        // and 1200 to give back, the total becomes 0.
        uint64_t t_usage = GetMemoryUsage();
        s_usage = s_usage > t_usage ? s_usage - t_usage : 0;
        for (uint32_t i = 0; i < m_frame_count; i++)
            ZtGImageRelease(m_image_frames[i].image);
        ZtMemoryDeleteArray(m_image_frames);
        m_image_frames = nullptr;
    }
    ZtImageFramesFree(m_bitmap_frames, m_frame_count);
    m_bitmap_frames = nullptr;
}

// Asks the subclass once and remembers the answer. A failure is not remembered, so the next call
// tries again, and the members change only when the calculation succeeded.
bool ZtCachedImageRep::EnsureGeometry()
{
    if (m_geometry_known) return true;
    uint32_t t_width, t_height, t_count;
    if (!CalculateGeometry(t_width, t_height, t_count)) return false;
    m_width = t_width;
    m_height = t_height;
    m_frame_count = t_count;
    m_geometry_known = true;
    return true;
}

uint32_t ZtCachedImageRep::GetFrameCount()
{
    // A count of 0 stands for geometry that could not be determined.
    return EnsureGeometry() ? m_frame_count : 0;
}

bool ZtCachedImageRep::GetGeometry(uint32_t& r_width, uint32_t& r_height)
{
    if (!EnsureGeometry()) return false;
    r_width = m_width;
    r_height = m_height;
    return true;
}

bool ZtCachedImageRep::GetMetadata(ZtImageMetadata& r_metadata)
{
    // The metadata is filled in as a side effect of CalculateGeometry in representations that use
    // a loader, hence the call before reading it.
    if (!EnsureGeometry()) return false;
    r_metadata = m_metadata;
    return true;
}

bool ZtCachedImageRep::GetFrameInfo(uint32_t index, uint32_t& r_duration)
{
    // The durations come first because finding them may load the frames, and loading can change
    // m_frame_count; the index is then tested against the final count. A single frame has no
    // duration array and reports 0.
    if (!EnsureFrameDurations() || index >= m_frame_count) return false;
    r_duration = m_durations != nullptr ? m_durations[index] : 0;
    return true;
}

uint64_t ZtCachedImageRep::GetMemoryUsage()
{
    ZtGRaster t_raster;
    if (m_image_frames == nullptr || !ZtGImageGetRaster(m_image_frames[0].image, t_raster)) return 0;
    // The first frame stands for all of them, plus 32 bytes each. Two frames with a stride of 400
    // and a height of 50 give 2 × (400 × 50 + 32) = 40064. The factors are widened to 64 bits
    // before multiplying so that large images do not overflow.
    return uint64_t(m_frame_count) * (uint64_t(t_raster.stride) * t_raster.height + 32);
}

void ZtCachedImageRep::FlushCache()
{
    // A flush lock is held while bitmaps are out and while this representation runs a trim.
    // Without image frames there is no counted memory to win back, so bitmaps alone are left in
    // place.
    if (m_flush_lock != 0 || m_image_frames == nullptr) return;
    FreeFrames();
}

// Makes the image form of `count` frames and enters it in the cache's usage. On success x_frames
// is freed and set to null, unless the bitmaps are locked; when called with m_bitmap_frames this
// clears the member itself. On failure the array stays with the caller and m_image_frames is
// unchanged.
bool ZtCachedImageRep::ConvertToImageFrames(ZtBitmapFrame*& x_frames, uint32_t count, bool premultiplied)
{
    // Bitmaps that are locked out stay: their images get copies of the pixels instead.
    bool t_copy = m_bitmap_locks != 0 && x_frames == m_bitmap_frames;
    ZtGImageFrame* t_images;
    if (!ZtMemoryNewArray(count, t_images)) return false;
    uint32_t* t_durations = nullptr;
    // Durations are collected only for two or more frames and only the first time, since the
    // bitmaps that carry them are usually freed below.
    if (!m_durations_known && count >= 2 && !ZtMemoryNewArray(count, t_durations)) {
        ZtMemoryDeleteArray(t_images);
        return false;
    }
    for (uint32_t i = 0; i < count; i++) {
        t_images[i].x_scale = x_frames[i].x_scale;
        t_images[i].y_scale = x_frames[i].y_scale;
        if (t_durations != nullptr) t_durations[i] = x_frames[i].duration;
        bool t_made = t_copy ? ZtImageBitmapCopyAsGImage(x_frames[i].bitmap, premultiplied, t_images[i].image)
                             : ZtImageBitmapFrameToGImage(x_frames[i], premultiplied, t_images[i].image);
        if (!t_made) {
            // Only the images before i exist at this point, so only those are released.
            for (uint32_t j = 0; j < i; j++)
                ZtGImageRelease(t_images[j].image);
            ZtMemoryDeleteArray(t_images);
            ZtMemoryDeleteArray(t_durations);
            return false;
        }
    }
    if (!t_copy) {
        ZtImageFramesFree(x_frames, count);
        x_frames = nullptr;
    }
    m_image_frames = t_images;
    // For a single frame this records a null array as known, which GetFrameInfo reports as
    // duration 0. Durations found earlier are kept.
    if (!m_durations_known) {
        m_durations = t_durations;
        m_durations_known = true;
    }
    // Must follow the assignment of m_image_frames, because GetMemoryUsage gives 0 without them.
    s_usage += GetMemoryUsage();
    if (s_usage > s_limit) {
        // The representation that just decoded is never flushed by its own trim.
        m_flush_lock++;
        ZtImageRepCacheTrim();
        m_flush_lock--;
    }
    return true;
}

// Either form counts as loaded; callers that need a particular one check again afterwards.
// Premultiplied frames are turned into images at once, others stay bitmaps until images are asked
// for.
bool ZtCachedImageRep::EnsureFramesLoaded()
{
    if (m_image_frames != nullptr || m_bitmap_frames != nullptr) return true;
    // Geometry has to be settled before loading: if it were calculated later, it would overwrite
    // the frame count taken from the frames.
    if (!EnsureGeometry()) return false;
    ZtBitmapFrame* t_frames = nullptr;
    uint32_t t_count = 0;
    bool t_premultiplied = false;
    if (!LoadFrames(t_frames, t_count, t_premultiplied)) return false;
    // A decode without frames is a failure, because GetMemoryUsage and the locks count on at least
    // one frame being there.
    if (t_count == 0) {
        ZtImageFramesFree(t_frames, t_count);
        return false;
    }
    // The frames decide how many there are: a count that differs from the geometry's is the truth.
    m_frame_count = t_count;
    m_premultiplied = t_premultiplied;
    if (t_premultiplied) {
        if (!ConvertToImageFrames(t_frames, t_count, true)) {
            ZtImageFramesFree(t_frames, t_count);
            return false;
        }
    } else {
        m_bitmap_frames = t_frames;
    }
    return true;
}

bool ZtCachedImageRep::EnsureImageFrames()
{
    if (m_image_frames != nullptr) return true;
    if (!EnsureFramesLoaded()) return false;
    // Loading premultiplied frames has already produced the images, so this second test avoids
    // converting a null bitmap array.
    if (m_image_frames != nullptr) return true;
    return ConvertToImageFrames(m_bitmap_frames, m_frame_count, m_premultiplied);
}

// Once images have been made the bitmaps are normally gone, so this has to get them back:
// premultiplied ones are rebuilt from the images, others are decoded a second time.
bool ZtCachedImageRep::EnsureBitmapFrames()
{
    if (m_bitmap_frames != nullptr) return true;
    if (!EnsureFramesLoaded()) return false;
    if (m_bitmap_frames != nullptr) return true;
    if (m_premultiplied)
        return ZtImageFramesCreateFromImages(m_image_frames, m_durations, m_frame_count, m_bitmap_frames);
    ZtBitmapFrame* t_frames = nullptr;
    uint32_t t_count = 0;
    bool t_premultiplied = false;
    if (!LoadFrames(t_frames, t_count, t_premultiplied)) return false;
    // m_frame_count already sizes the existing image frames, so a second decode with a different
    // count is refused rather than mixed with them.
    if (t_count != m_frame_count) {
        ZtImageFramesFree(t_frames, t_count);
        return false;
    }
    m_bitmap_frames = t_frames;
    return true;
}

bool ZtCachedImageRep::EnsureFrameDurations()
{
    if (!EnsureGeometry()) return false;
    if (m_durations_known) return true;
    // A single frame needs no duration, so a still image is not decoded just to answer this.
    if (m_frame_count == 1) {
        m_durations_known = true;
        return true;
    }
    if (!EnsureFramesLoaded()) return false;
    // If loading went straight to images, ConvertToImageFrames has already stored the durations.
    // Otherwise they are copied from the bitmaps below.
    if (m_durations_known) return true;
    if (m_bitmap_frames != nullptr) {
        if (!ZtMemoryNewArray(m_frame_count, m_durations)) return false;
        for (uint32_t i = 0; i < m_frame_count; i++)
            m_durations[i] = m_bitmap_frames[i].duration;
        m_durations_known = true;
    }
    return m_durations_known;
}

bool ZtCachedImageRep::LockBitmapFrame(uint32_t index, double, ZtImageBitmap*& r_bitmap)
{
    // The index is tested twice because loading may correct the count. If the geometry said 3
    // frames and the decode gives 2, index 2 passes the first test and fails the second.
    if (!EnsureGeometry() || index >= m_frame_count || !EnsureBitmapFrames() || index >= m_frame_count)
        return false;
    // Three things are held for each lock: the bitmaps stay in place, the cache cannot flush this
    // representation, and the extra reference keeps it alive even if its owner lets go. The
    // density is not used.
    m_bitmap_locks++;
    m_flush_lock++;
    Retain();
    r_bitmap = m_bitmap_frames[index].bitmap;
    return true;
}

void ZtCachedImageRep::UnlockBitmapFrame(uint32_t index, ZtImageBitmap* bitmap)
{
    // A call that does not match a bitmap handed out for this index is ignored, so it cannot upset
    // the counts or release a reference it does not own.
    if (bitmap == nullptr || index >= m_frame_count || m_bitmap_frames == nullptr || m_bitmap_locks == 0 ||
        m_bitmap_frames[index].bitmap != bitmap)
        return;
    m_bitmap_locks--;
    m_flush_lock--;
    // The bitmaps go only when no lock on any of them is left.
    if (m_bitmap_locks == 0) {
        // With the last lock gone, the bitmaps become images if there are none yet; if there are,
        // or the conversion fails, they are freed. Passing false is right because premultiplied
        // frames have had images since loading, and the flush lock kept them there.
        if (m_image_frames != nullptr || !ConvertToImageFrames(m_bitmap_frames, m_frame_count, false)) {
            ZtImageFramesFree(m_bitmap_frames, m_frame_count);
            m_bitmap_frames = nullptr;
        }
    }
    // The touch comes before Release, which may delete this object.
    ZtImageRepCacheTouch(this);
    Release();
}

bool ZtCachedImageRep::LockImageFrame(uint32_t index, double, ZtGImageFrame& r_frame)
{
    if (!EnsureGeometry() || index >= m_frame_count || !EnsureImageFrames() || index >= m_frame_count)
        return false;
    r_frame = m_image_frames[index];
    // The caller gets its own reference to the image, so a later flush can drop the cached frame
    // without affecting it. That is why no flush lock is taken here.
    ZtGImageRetain(r_frame.image);
    ZtImageRepCacheTouch(this);
    return true;
}

void ZtCachedImageRep::UnlockImageFrame(uint32_t, ZtGImageFrame& frame)
{
    // Works on the frame alone, so it does not matter whether the representation still caches that
    // frame. Nulling the image marks it as given back.
    ZtGImageRelease(frame.image);
    frame.image = nullptr;
}

// ---- Representations that decode through a loader.

namespace {

// Opens a stream and loader for one task and closes both before returning, so no file stays open
// between calls. Subclasses supply only OpenStream, which must be able to start again from the
// beginning, since geometry and frames are read in separate passes.
class ZtLoaderImageRep : public ZtCachedImageRep
{
public:
    ~ZtLoaderImageRep() override { CloseLoader(); }

    uint32_t GetDataCompression() override
    {
        // The kind recorded by a loader is used when there is one; otherwise the format is sniffed
        // from a stream of its own. The answer is 0 when the stream cannot be opened or the format
        // is not recognised.
        if (m_compression_known) return m_compression;
        ZtSystemFileHandle* t_stream = nullptr;
        if (!OpenStream(t_stream)) return 0;
        uint32_t t_format, t_kind = 0;
        if (ZtImageSniffFormat(t_stream, t_format)) ZtImageFormatToCompression(t_format, t_kind);
        ZtFileClose(t_stream);
        m_compression = t_kind;
        return t_kind;
    }

protected:
    virtual bool OpenStream(ZtSystemFileHandle*& r_stream) = 0;

    bool EnsureLoader()
    {
        if (m_loader != nullptr) return true;
        if (!OpenStream(m_stream)) return false;
        // If no loader can be made, the stream is closed and nulled here, leaving the object as it
        // was before the call.
        if (!ZtImageLoaderCreateForStream(m_stream, m_loader)) {
            ZtFileClose(m_stream);
            m_stream = nullptr;
            return false;
        }
        uint32_t t_kind = 0;
        m_compression_known = ZtImageFormatToCompression(m_loader->GetFormat(), t_kind);
        m_compression = t_kind;
        return true;
    }

    void CloseLoader()
    {
        // The loader goes before the stream it was created on.
        delete m_loader;
        m_loader = nullptr;
        ZtFileClose(m_stream);
        m_stream = nullptr;
    }

    bool CalculateGeometry(uint32_t& r_width, uint32_t& r_height, uint32_t& r_frame_count) override
    {
        if (!EnsureLoader()) return false;
        // Geometry, frame count and metadata must all be readable, otherwise the image counts as
        // having no geometry.
        bool t_ok = m_loader->GetGeometry(r_width, r_height) && m_loader->GetFrameCount(r_frame_count) &&
                    m_loader->GetMetadata(m_metadata);
        CloseLoader();
        return t_ok;
    }

    bool LoadFrames(ZtBitmapFrame*& r_frames, uint32_t& r_count, bool& r_premultiplied) override
    {
        if (!EnsureLoader()) return false;
        bool t_ok = m_loader->TakeFrames(r_frames, r_count);
        CloseLoader();
        if (!t_ok) return false;
        // A lone frame is always shown at scale 1, whatever the loader reported; with several
        // frames the loader's scales are kept.
        if (r_count == 1) {
            r_frames[0].x_scale = 1.0f;
            r_frames[0].y_scale = 1.0f;
        }
        r_premultiplied = false;
        return true;
    }

    bool m_compression_known = false;
    uint32_t m_compression = 0;
    ZtImageLoader* m_loader = nullptr;
    ZtSystemFileHandle* m_stream = nullptr;
};

// Reads from the file when disk access is allowed and it opens, otherwise from the bytes of a URL
// fetch. The file is tried at every open, while the fetch happens at most once.
class ZtReferencedImageRep : public ZtLoaderImageRep
{
public:
    ZtReferencedImageRep(ZtStringRef path, ZtStringRef key) : m_path(ZtRetain(path)), m_key(ZtRetain(key)) {}
    ~ZtReferencedImageRep() override
    {
        ZtValueRelease(m_path);
        ZtValueRelease(m_key);
        ZtValueRelease(m_fetched);
    }

    uint32_t GetType() override { return kZtImageRepTypeReferenced; }
    ZtStringRef GetSearchKey() override { return m_key; }

protected:
    bool OpenStream(ZtSystemFileHandle*& r_stream) override
    {
        bool t_disk_allowed = (g_secureModeFlags & kZtSecureModeDisk) == 0;
        if (t_disk_allowed && g_imageRepFileOpener != nullptr) {
            ZtSystemFileHandle* t_file = g_imageRepFileOpener(m_path);
            if (t_file != nullptr) {
                r_stream = t_file;
                return true;
            }
        }
        if (!m_fetch_attempted) {
            // Set before the fetch, so a failed one is not repeated at every attempt to draw or
            // measure the image.
            m_fetch_attempted = true;
            // These URLs read the disk (or its resources): secure mode bars them as it bars the file.
            bool t_reads_disk =
                ZtStringBeginsWithCString(m_path, "file:", kZtStringOptionCompareCaseless) ||
                ZtStringBeginsWithCString(m_path, "binfile:", kZtStringOptionCompareCaseless) ||
                ZtStringBeginsWithCString(m_path, "resfile:", kZtStringOptionCompareCaseless);
            ZtDataRef t_data = nullptr;
            if ((t_disk_allowed || !t_reads_disk) && g_imageRepUrlFetcher != nullptr &&
                g_imageRepUrlFetcher(m_path, t_data)) {
                // An empty answer is released and treated like a failed fetch. Other bytes are
                // kept in m_fetched, since the geometry pass and each decode open the stream anew.
                if (ZtDataGetLength(t_data) != 0)
                    m_fetched = t_data;
                else
                    ZtValueRelease(t_data);
            }
        }
        if (m_fetched == nullptr) return false;
        r_stream = ZtFileCreateMemoryReader(ZtDataGetBytePtr(m_fetched), ZtDataGetLength(m_fetched));
        return r_stream != nullptr;
    }

private:
    ZtStringRef m_path;
    ZtStringRef m_key;
    ZtDataRef m_fetched = nullptr;
    bool m_fetch_attempted = false;
};

// Keeps the encoded bytes for its whole life, so frames flushed from the cache can be decoded
// again.
class ZtEncodedImageRep : public ZtLoaderImageRep
{
public:
    ~ZtEncodedImageRep() override { ZtValueRelease(m_data); }
    uint32_t GetType() override { return kZtImageRepTypeEncoded; }
    ZtDataRef GetStoredData() override { return m_data; }

    ZtDataRef m_data = nullptr;

protected:
    bool OpenStream(ZtSystemFileHandle*& r_stream) override
    {
        r_stream = ZtFileCreateMemoryReader(ZtDataGetBytePtr(m_data), ZtDataGetLength(m_data));
        return r_stream != nullptr;
    }
};

// Metafile bytes: sized from their header, drawn as pictures, never decoded into frames.
class ZtCompressedImageRep : public ZtCachedImageRep
{
public:
    ~ZtCompressedImageRep() override { ZtValueRelease(m_data); }
    uint32_t GetType() override { return kZtImageRepTypeCompressed; }
    uint32_t GetDataCompression() override { return kZtImageCompressionMetafile; }
    // Answered without reading the header, so it is 1 even when the geometry cannot be found.
    uint32_t GetFrameCount() override { return 1; }
    ZtDataRef GetStoredData() override { return m_data; }

    ZtDataRef m_data = nullptr;

protected:
    bool CalculateGeometry(uint32_t& r_width, uint32_t& r_height, uint32_t& r_frame_count) override
    {
        ZtSystemFileHandle* t_stream =
            ZtFileCreateMemoryReader(ZtDataGetBytePtr(m_data), ZtDataGetLength(m_data));
        if (t_stream == nullptr) return false;
        bool t_ok = ZtImageDetectMetafile(t_stream, r_width, r_height);
        ZtFileClose(t_stream);
        r_frame_count = 1;
        return t_ok;
    }
    // Failing here makes every image or bitmap frame lock on this representation fail; users draw
    // from the stored data instead.
    bool LoadFrames(ZtBitmapFrame*&, uint32_t&, bool&) override { return false; }
};

// Owns a copy of a run-length record and decodes it again whenever the frame is needed after a
// flush.
class ZtRLEImageRep : public ZtCachedImageRep
{
public:
    ~ZtRLEImageRep() override { ZtCompressedBitmapFree(m_record); }
    uint32_t GetType() override { return kZtImageRepTypeRle; }
    const ZtCompressedBitmap* GetStoredRecord() override { return m_record; }
    uint32_t GetDataCompression() override { return kZtImageCompressionNone; }
    uint32_t GetFrameCount() override { return 1; }

    ZtCompressedBitmap* m_record = nullptr;

protected:
    bool CalculateGeometry(uint32_t& r_width, uint32_t& r_height, uint32_t& r_frame_count) override
    {
        r_width = m_record->width;
        r_height = m_record->height;
        r_frame_count = 1;
        return true;
    }
    bool LoadFrames(ZtBitmapFrame*& r_frames, uint32_t& r_count, bool& r_premultiplied) override
    {
        ZtBitmapFrame* t_frames;
        if (!ZtMemoryNewArray(1, t_frames)) return false;
        if (!ZtCompressedBitmapDecodeRle(m_record, t_frames[0].bitmap)) {
            // No bitmap was produced, so only the array is freed.
            ZtMemoryDeleteArray(t_frames);
            return false;
        }
        t_frames[0].x_scale = 1.0f;
        t_frames[0].y_scale = 1.0f;
        r_frames = t_frames;
        r_count = 1;
        r_premultiplied = false;
        return true;
    }
};

class ZtPixelsImageRep : public ZtCachedImageRep
{
public:
    ~ZtPixelsImageRep() override { ZtValueRelease(m_data); }
    uint32_t GetType() override { return kZtImageRepTypePixels; }
    uint32_t GetDataCompression() override { return kZtImageCompressionNone; }
    uint32_t GetFrameCount() override { return 1; }

    ZtDataRef m_data = nullptr;
    uint32_t m_pixel_width = 0, m_pixel_height = 0, m_format = 0;
    bool m_pixels_premultiplied = false;

protected:
    bool CalculateGeometry(uint32_t& r_width, uint32_t& r_height, uint32_t& r_frame_count) override
    {
        // Sizes come from scripts: they are held to the engine's geometry before any frame is made.
        if (!ZtImageCheckGeometry(m_pixel_width, m_pixel_height)) return false;
        r_width = m_pixel_width;
        r_height = m_pixel_height;
        r_frame_count = 1;
        return true;
    }
    bool LoadFrames(ZtBitmapFrame*& r_frames, uint32_t& r_count, bool& r_premultiplied) override
    {
        // Formats above the ARGB constant are refused here, which is what lets the switch below
        // treat its default case as alpha, red, green, blue.
        if (m_format > kZtImagePixelFormatARGB || !ZtImageCheckGeometry(m_pixel_width, m_pixel_height))
            return false;
        ZtBitmapFrame* t_frames;
        if (!ZtImageFramesCreateSingle(m_pixel_width, m_pixel_height, t_frames)) return false;
        ZtImageBitmap* t_bitmap = t_frames[0].bitmap;
        uint64_t t_total = uint64_t(m_pixel_width) * m_pixel_height;
        // Only whole pixels that are present count, and surplus data is ignored. A 2 × 2 image
        // with 10 bytes has 10 / 4 = 2 pixels available out of 4, so the last two take the fill
        // value.
        uint64_t t_available = std::min<uint64_t>(ZtDataGetLength(m_data) / 4, t_total);
        const uint8_t* t_bytes = ZtDataGetBytePtr(m_data);
        for (uint64_t i = 0; i < t_total; i++) {
            // Fill for pixels past the end of the data: alpha 1 with red, green and blue 0 in the
            // packing used below.
            uint32_t t_pixel = 0x01000000;
            if (i < t_available) {
                const uint8_t* p = t_bytes + i * 4;
                uint32_t a, r, g, b;
                switch (m_format) {
                case kZtImagePixelFormatBGRA:
                    b = p[0], g = p[1], r = p[2], a = p[3];
                    break;
                case kZtImagePixelFormatRGBA:
                    r = p[0], g = p[1], b = p[2], a = p[3];
                    break;
                case kZtImagePixelFormatABGR:
                    a = p[0], b = p[1], g = p[2], r = p[3];
                    break;
                default:
                    a = p[0], r = p[1], g = p[2], b = p[3];
                    break;
                }
                // Bytes are packed as alpha, red, green, blue from the top. In hexadecimal, BGRA
                // bytes 30 20 10 80 and ARGB bytes 80 10 20 30 both give 80102030.
                t_pixel = a << 24 | r << 16 | g << 8 | b;
            }
            // One running index covers all rows, which needs a bitmap whose rows have no padding
            // between them.
            t_bitmap->pixels[i] = t_pixel;
        }
        ZtImageBitmapCheckTransparency(t_bitmap);
        t_frames[0].x_scale = 1.0f;
        t_frames[0].y_scale = 1.0f;
        r_frames = t_frames;
        r_count = 1;
        // Passed on as the script stated it; true sends the frame straight to the image form in
        // EnsureFramesLoaded.
        r_premultiplied = m_pixels_premultiplied;
        return true;
    }
};

// Last step of the create functions: the retain here is the caller's reference, which it gives
// back with ZtImageRepRelease. A failed allocation arrives as null and becomes false.
template <typename T> bool ZtImageRepCreated(T* rep, ZtImageRep*& r_rep)
{
    if (rep == nullptr) return false;
    r_rep = rep->Retain();
    return true;
}

bool ZtImageRepCopyBytes(const void* bytes, size_t length, ZtDataRef& r_data)
{
    // Longer input is refused because the cast would cut it short: 4294967297 bytes would turn
    // into a length of 1.
    if (length > UINT32_MAX) return false;
    return ZtDataCreateWithBytes(bytes, uint32_t(length), r_data);
}

} // namespace

ZtDecoderImageRep::~ZtDecoderImageRep()
{
    ZtImageRepRelease(m_source);
}

uint32_t ZtDecoderImageRep::GetDataCompression()
{
    // The source is used without a null test here and in the methods below, so a representation of
    // this class must be given one.
    return m_source->GetDataCompression();
}

uint32_t ZtDecoderImageRep::GetFrameCount()
{
    return m_source->GetFrameCount();
}

bool ZtDecoderImageRep::Matches(uint32_t width, uint32_t height, bool flip_horizontally, bool flip_vertically,
                                ZtImageRep* source) const
{
    // The source is compared by identity, so another representation of the same picture does not
    // match.
    return m_target_width == width && m_target_height == height && m_flip_horizontally == flip_horizontally &&
           m_flip_vertically == flip_vertically && m_source == source;
}

bool ZtDecoderImageRep::CalculateGeometry(uint32_t& r_width, uint32_t& r_height, uint32_t& r_frame_count)
{
    r_width = m_target_width;
    r_height = m_target_height;
    // The size is the target's, but the frames are the source's: an animation stays one, and a
    // source without a readable frame count fails here.
    r_frame_count = m_source->GetFrameCount();
    return r_frame_count != 0;
}

bool ZtDecoderImageRep::LoadFrames(ZtBitmapFrame*& r_frames, uint32_t& r_count, bool& r_premultiplied)
{
    uint32_t t_source_width, t_source_height;
    if (!m_source->GetGeometry(t_source_width, t_source_height) || t_source_width == 0 ||
        t_source_height == 0)
        return false;
    uint32_t t_count = m_source->GetFrameCount();
    ZtBitmapFrame* t_frames;
    if (t_count == 0 || !ZtMemoryNewArray(t_count, t_frames)) return false;
    float t_x_scale = float(m_target_width) / float(t_source_width);
    float t_y_scale = float(m_target_height) / float(t_source_height);
    // The larger scale is requested so that the source has enough detail for both directions. From
    // 200 × 100 to 100 × 100 the scales are 0.5 and 1.0, and the density is 1.0.
    double t_density = t_x_scale > t_y_scale ? t_x_scale : t_y_scale;
    for (uint32_t i = 0; i < t_count; i++) {
        ZtImageBitmap* t_source = nullptr;
        // The lock is the last condition, so when anything here fails there is nothing to unlock.
        bool t_ok = m_source->GetFrameInfo(i, t_frames[i].duration) &&
                    m_source->LockBitmapFrame(i, t_density, t_source);
        if (t_ok) {
            t_ok = ZtImageBitmapResample(t_source, m_target_width, m_target_height, kZtImageResampleSpline,
                                         t_frames[i].bitmap);
            // Unlocked whether or not the resampling worked, so a failure leaves no lock or
            // reference behind on the source.
            m_source->UnlockBitmapFrame(i, t_source);
        }
        if (!t_ok) {
            ZtImageFramesFree(t_frames, t_count);
            return false;
        }
        // Flipping the result instead of the source leaves the source's own pixels unchanged for
        // its other users.
        ZtImageBitmapFlip(t_frames[i].bitmap, m_flip_horizontally, m_flip_vertically);
        t_frames[i].x_scale = 1.0f;
        t_frames[i].y_scale = 1.0f;
    }
    r_frames = t_frames;
    r_count = t_count;
    r_premultiplied = false;
    return true;
}

// Nothing is opened yet: a path that cannot be read still gives a representation, and the failure
// shows when geometry or frames are asked for.
bool ZtImageRepCreateReferenced(ZtStringRef path, ZtStringRef search_key, ZtImageRep*& r_rep)
{
    if (path == nullptr || search_key == nullptr) return false;
    return ZtImageRepCreated(new (std::nothrow) ZtReferencedImageRep(path, search_key), r_rep);
}

// The path doubles as the search key, so repeated requests share one representation and its cached
// frames for as long as somebody holds it. The retain is needed because the search lends its
// result.
bool ZtImageRepGetReferenced(ZtStringRef path, ZtImageRep*& r_rep)
{
    ZtImageRep* t_rep;
    if (ZtImageRepCacheFind(path, t_rep)) {
        r_rep = t_rep->Retain();
        return true;
    }
    return ZtImageRepCreateReferenced(path, path, r_rep);
}

bool ZtImageRepCreateWithDataValue(ZtDataRef data, ZtImageRep*& r_rep)
{
    // Goes by way of the bytes, so the new representation does not retain `data` itself.
    return ZtImageRepCreateWithData(ZtDataGetBytePtr(data), ZtDataGetLength(data), r_rep);
}

// The bytes are not examined here; data that is no image is found out only when the geometry is
// read.
bool ZtImageRepCreateWithData(const void* bytes, size_t length, ZtImageRep*& r_rep)
{
    ZtDataRef t_data;
    if (!ZtImageRepCopyBytes(bytes, length, t_data)) return false;
    ZtEncodedImageRep* t_rep = new (std::nothrow) ZtEncodedImageRep();
    if (t_rep == nullptr) {
        ZtValueRelease(t_data);
        return false;
    }
    // From here on the representation owns the data and releases it in its destructor; before this
    // point a failure has to release it by hand.
    t_rep->m_data = t_data;
    return ZtImageRepCreated(t_rep, r_rep);
}

bool ZtImageRepCreateWithCompressedData(const void* bytes, size_t length, ZtImageRep*& r_rep)
{
    ZtDataRef t_data;
    if (!ZtImageRepCopyBytes(bytes, length, t_data)) return false;
    ZtCompressedImageRep* t_rep = new (std::nothrow) ZtCompressedImageRep();
    if (t_rep == nullptr) {
        ZtValueRelease(t_data);
        return false;
    }
    t_rep->m_data = t_data;
    return ZtImageRepCreated(t_rep, r_rep);
}

bool ZtImageRepCreateWithCompressedBitmap(const ZtCompressedBitmap* record, ZtImageRep*& r_rep)
{
    ZtCompressedBitmap* t_copy;
    // The record is copied first, so the caller keeps its own and may free it at once.
    if (!ZtCompressedBitmapCopy(record, t_copy)) return false;
    ZtRLEImageRep* t_rep = new (std::nothrow) ZtRLEImageRep();
    if (t_rep == nullptr) {
        ZtCompressedBitmapFree(t_copy);
        return false;
    }
    t_rep->m_record = t_copy;
    return ZtImageRepCreated(t_rep, r_rep);
}

bool ZtImageRepCreateWithPixels(ZtDataRef data, uint32_t width, uint32_t height, uint32_t format,
                                bool premultiplied, ZtImageRep*& r_rep)
{
    ZtPixelsImageRep* t_rep = new (std::nothrow) ZtPixelsImageRep();
    if (t_rep == nullptr) return false;
    // The data is retained, not passed through ZtImageRepCopyBytes. Size and format are checked
    // later, in CalculateGeometry and LoadFrames, so creation succeeds even with values those
    // refuse.
    t_rep->m_data = ZtRetain(data);
    t_rep->m_pixel_width = width;
    t_rep->m_pixel_height = height;
    t_rep->m_format = format;
    t_rep->m_pixels_premultiplied = premultiplied;
    return ZtImageRepCreated(t_rep, r_rep);
}

bool ZtImageRepCreateResampled(uint32_t width, uint32_t height, bool flip_horizontally, bool flip_vertically,
                               ZtImageRep* source, ZtImageRep*& r_rep)
{
    ZtDecoderImageRep* t_rep = new (std::nothrow) ZtDecoderImageRep();
    if (t_rep == nullptr) return false;
    t_rep->m_target_width = width;
    t_rep->m_target_height = height;
    t_rep->m_flip_horizontally = flip_horizontally;
    t_rep->m_flip_vertically = flip_vertically;
    // This reference keeps the source alive as long as the resampled form, which goes back to it
    // whenever its frames have been flushed.
    t_rep->m_source = ZtImageRepRetain(source);
    return ZtImageRepCreated(t_rep, r_rep);
}
