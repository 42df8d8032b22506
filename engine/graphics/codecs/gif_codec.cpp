// The GIF loader and writers over giflib. Records are read one at a time, so that every image
// descriptor is checked against the canvas and the decode limit before its pixels are allocated.

#include "engine/graphics/codecs/gif_codec.h"

#include <cstring>

#include <gif_lib.h>

#include "engine/graphics/codecs/image_limits.h"
#include "engine/graphics/codecs/palette.h"

namespace {

// Decodes a GIF into a series of full-canvas frames and writes a single indexed image as a GIF.
// The library reaches the file through two small callbacks that find their stream in the handle's
// UserData. On loading, LoadHeader opens the library handle and LoadFrames then walks the records
// in file order, drawing each image on a canvas that carries over from frame to frame as the
// disposal modes direct. The handle is read forward and stays open until the loader is destroyed.
// On writing, a bitmap is first reduced to indexed colours and then passed to the indexed writer.
int ZtGifStreamRead(GifFileType* gif, GifByteType* buffer, int count)
{
    auto t_stream = static_cast<ZtSystemFileHandle*>(gif->UserData);
    if (count <= 0) return 0;
    return ZtFileReadExact(buffer, uint64_t(count), t_stream) == kZtFileStatusOk ? count : 0;
}

// What the write callback gets as UserData. It counts the bytes because the library does the
// writing and the callers want the file's size.
struct ZtGifWriteStream
{
    ZtSystemFileHandle* stream;
    uint32_t byte_count;
};

// Answers the full count or 0, with no partial success, and adds to the total after the write has
// succeeded.
int ZtGifStreamWrite(GifFileType* gif, const GifByteType* buffer, int count)
{
    auto t_record = static_cast<ZtGifWriteStream*>(gif->UserData);
    if (count <= 0) return 0;
    if (ZtFileWrite(buffer, uint64_t(count), 1, t_record->stream) != kZtFileStatusOk) return 0;
    t_record->byte_count += uint32_t(count);
    return count;
}

// Wide enough for the descriptor's values before they are checked. The four 32-bit members leave
// no padding, which lets LoadFrames compare two of these with memcmp.
struct ZtGifRect
{
    int32_t left, top;
    uint32_t width, height;
};

// The sums are taken in 64 bits so that a large offset plus a large size cannot wrap back into
// range. The sign tests must come first, since the offsets are cast to unsigned.
bool ZtGifRectInside(const ZtGifRect& rect, const ZtImageBitmap* canvas)
{
    return rect.left >= 0 && rect.top >= 0 && uint64_t(rect.left) + rect.width <= canvas->width &&
           uint64_t(rect.top) + rect.height <= canvas->height;
}

class ZtGifLoader : public ZtImageLoader
{
public:
    explicit ZtGifLoader(ZtSystemFileHandle* stream) : ZtImageLoader(stream) {}
    // A loader whose header was not read, or whose open failed, has a null handle and nothing to
    // close.
    ~ZtGifLoader() override
    {
        if (m_gif != nullptr) {
            int t_error;
            DGifCloseFile(m_gif, &t_error);
        }
    }

    uint32_t GetFormat() override { return kZtImageFormatGif; }
    // The header does not know how many images follow: the frames are decoded first.
    bool GetFrameCount(uint32_t& r_count) override
    {
        if (!EnsureFrames()) return false;
        return ZtImageLoader::GetFrameCount(r_count);
    }

protected:
    bool LoadHeader(uint32_t& r_width, uint32_t& r_height, int32_t& r_x_hot, int32_t& r_y_hot,
                    ZtStringRef& r_name, uint32_t& r_frame_count, ZtImageMetadata& r_metadata) override;
    bool LoadFrames(ZtBitmapFrame*& r_frames, uint32_t& r_count) override;

private:
    bool ReadImage(uint8_t*& r_indexes, ZtGifRect& r_rect);

    // Opened by LoadHeader, read by ReadImage and LoadFrames, closed by the destructor.
    GifFileType* m_gif = nullptr;
    int m_open_error = 0;
};

// Opening reads the screen descriptor, so the canvas size can be checked here. A rejected size
// leaves the handle open for the destructor.
bool ZtGifLoader::LoadHeader(uint32_t& r_width, uint32_t& r_height, int32_t& r_x_hot, int32_t& r_y_hot,
                             ZtStringRef&, uint32_t& r_frame_count, ZtImageMetadata&)
{
    m_gif = DGifOpen(m_stream, ZtGifStreamRead, &m_open_error);
    if (m_gif == nullptr) return false;
    if (m_gif->SWidth <= 0 || m_gif->SHeight <= 0 ||
        !ZtImageCheckGeometry(uint64_t(m_gif->SWidth), uint64_t(m_gif->SHeight)))
        return false;
    r_width = uint32_t(m_gif->SWidth);
    r_height = uint32_t(m_gif->SHeight);
    r_x_hot = 0;
    r_y_hot = 0;
    // No image record has been read at this point, so this count is a placeholder that
    // GetFrameCount does not rely on.
    r_frame_count = uint32_t(m_gif->ImageCount);
    return true;
}

// The index bytes of the image whose descriptor was just read, rows in display order.
bool ZtGifLoader::ReadImage(uint8_t*& r_indexes, ZtGifRect& r_rect)
{
    const GifImageDesc& t_desc = m_gif->Image;
    // The image's own size is checked apart from the canvas, since a descriptor may claim more
    // than the canvas holds.
    if (t_desc.Width <= 0 || t_desc.Height <= 0 ||
        !ZtImageCheckGeometry(uint64_t(t_desc.Width), uint64_t(t_desc.Height)))
        return false;
    r_rect = {int32_t(t_desc.Left), int32_t(t_desc.Top), uint32_t(t_desc.Width), uint32_t(t_desc.Height)};
    void* t_block;
    // On success the block passes to the caller, which frees it with ZtMemoryDeallocate.
    if (!ZtMemoryAllocate(size_t(r_rect.width) * r_rect.height, t_block)) return false;
    uint8_t* t_indexes = static_cast<uint8_t*>(t_block);
    // First row and step of the four interlace passes. For a height of 10 the rows arrive as 0, 8,
    // then 4, then 2, 6, then 1, 3, 5, 7, 9. The library delivers lines in file order, so it is
    // the target address that puts them into display order.
    static const uint32_t kStarts[] = {0, 4, 2, 1}, kSteps[] = {8, 8, 4, 2};
    bool t_ok = true;
    if (t_desc.Interlace) {
        for (int t_pass = 0; t_ok && t_pass < 4; t_pass++)
            for (uint32_t y = kStarts[t_pass]; t_ok && y < r_rect.height; y += kSteps[t_pass])
                t_ok = DGifGetLine(m_gif, t_indexes + size_t(y) * r_rect.width, int(r_rect.width)) == GIF_OK;
    } else {
        for (uint32_t y = 0; t_ok && y < r_rect.height; y++)
            t_ok = DGifGetLine(m_gif, t_indexes + size_t(y) * r_rect.width, int(r_rect.width)) == GIF_OK;
    }
    if (!t_ok) {
        ZtMemoryDeallocate(t_block);
        return false;
    }
    r_indexes = t_indexes;
    return true;
}

// For each image the order is fixed: undo the previous frame as its disposal asks, save the region
// if this frame will have to be undone, draw, then hand the canvas over as a frame. Saving after
// drawing would keep the wrong pixels.
bool ZtGifLoader::LoadFrames(ZtBitmapFrame*& r_frames, uint32_t& r_count)
{
    ZtImageBitmap* t_canvas = nullptr;
    if (!ZtImageBitmapCreate(m_width, m_height, t_canvas)) return false;
    ZtImageBitmapClear(t_canvas);
    uint64_t t_canvas_pixels = uint64_t(m_width) * m_height;

    ZtBitmapFrame* t_frames = nullptr;
    uint32_t t_count = 0, t_capacity = 0;
    // The pixels under the latest frame with the "previous" disposal, together with the place they
    // came from.
    ZtImageBitmap* t_saved = nullptr;
    ZtGifRect t_saved_rect = {}, t_previous_rect = {};
    int t_previous_disposal = 0;
    // Whether transparent pixels leave the canvas showing through or overwrite it with zero. It is
    // true after a frame that is to stay in place and false after one with no stated disposal; the
    // background and previous disposals leave it as it was.
    bool t_composite = false;
    GraphicsControlBlock t_control = {DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    // True between a valid graphics control block and the image it applies to.
    bool t_has_control = false;
    bool t_ok = true, t_done = false;

    while (t_ok && !t_done) {
        GifRecordType t_type;
        if (DGifGetRecordType(m_gif, &t_type) != GIF_OK) {
            t_ok = false;
            break;
        }
        // Reaching the terminator is what makes the load succeed: a file that breaks off after
        // some good images fails as a whole.
        if (t_type == TERMINATE_RECORD_TYPE) {
            t_done = true;
        } else if (t_type == EXTENSION_RECORD_TYPE) {
            int t_code;
            GifByteType* t_block;
            t_ok = DGifGetExtension(m_gif, &t_code, &t_block) == GIF_OK;
            // The block's first byte is its length and the data follows it. A block the library
            // cannot read as graphics control leaves the flag false, and the next image uses the
            // defaults.
            if (t_ok && t_code == GRAPHICS_EXT_FUNC_CODE && t_block != nullptr)
                t_has_control = DGifExtensionToGCB(t_block[0], t_block + 1, &t_control) == GIF_OK;
            // The remaining sub-blocks have to be read even when they are of no interest, or the
            // next record would be looked for in the middle of this extension.
            while (t_ok && t_block != nullptr)
                t_ok = DGifGetExtensionNext(m_gif, &t_block) == GIF_OK;
        } else if (t_type == IMAGE_DESC_RECORD_TYPE) {
            // Every frame is a whole canvas: their total is held to the decode limit.
            if (DGifGetImageDesc(m_gif) != GIF_OK ||
                (uint64_t(t_count) + 1) * t_canvas_pixels > g_imageDecodePixelLimit) {
                t_ok = false;
                break;
            }
            // The last frame took the canvas over: the next one starts from a copy of it.
            if (t_canvas == nullptr && !ZtImageBitmapCopy(t_frames[t_count - 1].bitmap, t_canvas)) {
                t_ok = false;
                break;
            }
            uint8_t* t_indexes = nullptr;
            ZtGifRect t_rect;
            if (!ReadImage(t_indexes, t_rect)) {
                t_ok = false;
                break;
            }
            // An image's own colour map takes precedence over the one for the whole screen. Both
            // may be missing, which makes every pixel transparent.
            const ColorMapObject* t_map =
                m_gif->Image.ColorMap != nullptr ? m_gif->Image.ColorMap : m_gif->SColorMap;
            int t_delay = t_has_control ? t_control.DelayTime : 0;
            int t_disposal = t_has_control ? t_control.DisposalMode : 0;
            int t_transparent = t_has_control ? t_control.TransparentColor : NO_TRANSPARENT_COLOR;
            // A control block applies to one image, so it is used up here and does not reach the
            // next.
            t_has_control = false;

            // The previous frame's disposal.
            if (t_previous_disposal == DISPOSE_DO_NOT)
                t_composite = true;
            else if (t_previous_disposal == DISPOSE_BACKGROUND) {
                // A rectangle that does not fit the canvas was not drawn either, so there is
                // nothing to clear.
                if (ZtGifRectInside(t_previous_rect, t_canvas))
                    ZtImageBitmapClearRect(t_canvas, ZtRectangle{int16_t(t_previous_rect.left),
                                                                 int16_t(t_previous_rect.top),
                                                                 uint16_t(t_previous_rect.width),
                                                                 uint16_t(t_previous_rect.height)});
            } else if (t_previous_disposal == DISPOSE_PREVIOUS) {
                if (t_saved != nullptr && ZtGifRectInside(t_saved_rect, t_canvas))
                    ZtImageBitmapCopyRegion(t_saved, t_canvas, 0, 0, t_saved_rect.left, t_saved_rect.top,
                                            t_saved_rect.width, t_saved_rect.height);
            } else
                t_composite = false;

            if (t_disposal == DISPOSE_PREVIOUS) {
                // When the previous frame had the same rectangle and the same disposal, the step
                // above has just put these very pixels back. The saved copy is still right and
                // need not be made again.
                bool t_keep = t_saved != nullptr && t_previous_disposal == DISPOSE_PREVIOUS &&
                              std::memcmp(&t_saved_rect, &t_rect, sizeof t_rect) == 0;
                if (!t_keep) {
                    ZtImageBitmapDestroy(t_saved);
                    t_saved = nullptr;
                    // Only a region inside the canvas is saved: only such a one is ever put back.
                    if (ZtGifRectInside(t_rect, t_canvas)) {
                        t_ok = ZtImageBitmapCopyRect(t_canvas,
                                                     ZtRectangle{int16_t(t_rect.left), int16_t(t_rect.top),
                                                                 uint16_t(t_rect.width),
                                                                 uint16_t(t_rect.height)},
                                                     t_saved);
                        t_saved_rect = t_rect;
                    }
                }
            }

            // The region must fit whole. An image that sticks out of the canvas is not drawn, but
            // it still becomes a frame, showing the canvas as the disposal left it.
            if (t_ok && ZtGifRectInside(t_rect, t_canvas)) {
                // Indexes beyond the map and the transparent one are transparent pixels.
                uint32_t t_map_count = t_map != nullptr ? uint32_t(t_map->ColorCount) : 0;
                // With 256 entries any index byte finds a slot, so the pixel loops need no bounds
                // test.
                uint32_t t_lookup[256];
                for (uint32_t i = 0; i < 256; i++) {
                    const GifColorType* t_colour = i < t_map_count ? &t_map->Colors[i] : nullptr;
                    t_lookup[i] = t_colour != nullptr && int(i) != t_transparent
                                      ? 0xFF000000 | uint32_t(t_colour->Red) << 16 |
                                            uint32_t(t_colour->Green) << 8 | t_colour->Blue
                                      : 0;
                }
                // The range test guards against a file without a transparent index, for which the
                // value is NO_TRANSPARENT_COLOR, a negative number.
                bool t_keep_transparent = t_composite && t_transparent >= 0 && t_transparent < 256;
                for (uint32_t y = 0; y < t_rect.height; y++) {
                    uint32_t* t_row =
                        t_canvas->pixels + size_t(t_rect.top + y) * t_canvas->width + t_rect.left;
                    const uint8_t* t_in = t_indexes + size_t(y) * t_rect.width;
                    if (t_keep_transparent) {
                        for (uint32_t x = 0; x < t_rect.width; x++)
                            if (t_in[x] != t_transparent) t_row[x] = t_lookup[t_in[x]];
                    } else {
                        for (uint32_t x = 0; x < t_rect.width; x++)
                            t_row[x] = t_lookup[t_in[x]];
                    }
                }
            }
            // Freed before a failure is acted on, so this also covers a region that could not be
            // saved.
            ZtMemoryDeallocate(t_indexes);

            if (t_ok && t_count == t_capacity) {
                // Room for 4 frames at first, then 8, 16 and so on. If growing fails, the canvas
                // has not been handed over yet and is destroyed after the loop.
                uint32_t t_new_capacity = t_capacity == 0 ? 4 : t_capacity * 2;
                t_ok = ZtMemoryResizeArray(t_new_capacity, t_frames, t_capacity);
            }
            if (t_ok) {
                // The frame takes the canvas itself; a copy is made only if another image follows.
                ZtBitmapFrame& t_frame = t_frames[t_count++];
                t_frame.bitmap = t_canvas;
                t_canvas = nullptr;
                ZtImageBitmapCheckTransparency(t_frame.bitmap);
                // The file counts hundredths of a second and the frame milliseconds: a delay of 7
                // becomes 70.
                t_frame.duration = uint32_t(t_delay) * 10;
                t_frame.x_scale = 1.0f;
                t_frame.y_scale = 1.0f;
            }
            // Kept for the next image, since a frame's disposal takes effect just before the one
            // after it is drawn.
            t_previous_rect = t_rect;
            t_previous_disposal = t_disposal;
        } else {
            // giflib answers unknown record types with an error of its own.
            t_ok = false;
        }
    }
    ZtImageBitmapDestroy(t_saved);
    // What remains here is a canvas that no frame took over, as after an error in the middle of an
    // image; finished frames own theirs.
    ZtImageBitmapDestroy(t_canvas);
    if (!t_ok || t_count == 0) {
        ZtImageFramesFree(t_frames, t_capacity);
        return false;
    }
    r_frames = t_frames;
    r_count = t_count;
    return true;
}

} // namespace

bool ZtGifLoaderCreate(ZtSystemFileHandle* stream, ZtImageLoader*& r_loader)
{
    ZtImageLoader* t_loader = new (std::nothrow) ZtGifLoader(stream);
    if (t_loader == nullptr) return false;
    r_loader = t_loader;
    return true;
}

// Sizes above 65535 are refused because the format stores width and height in 16 bits.
// `r_byte_count` is set on success alone.
bool ZtIndexedBitmapWriteGif(const ZtImageIndexed* image, ZtSystemFileHandle* stream, uint32_t& r_byte_count)
{
    if (image == nullptr || image->width == 0 || image->height == 0 || image->width > 65535 ||
        image->height > 65535)
        return false;
    // The smallest number of bits whose power of two covers the colours: 5 colours need 3 bits, or
    // 8 entries, and 0 or 1 colours still get 1 bit. The library makes maps with a power of two of
    // entries.
    int t_bits = 1;
    while (t_bits < 8 && (1u << t_bits) < image->color_count)
        t_bits++;
    ColorMapObject* t_map = GifMakeMapObject(1 << t_bits, nullptr);
    if (t_map == nullptr) return false;
    // Entries past the image's own colours are still written to the file, so they are given a
    // defined value.
    for (int i = 0; i < (1 << t_bits); i++)
        t_map->Colors[i] = GifColorType{0, 0, 0};
    for (uint32_t i = 0; i < image->color_count && i < 256; i++)
        t_map->Colors[i] =
            GifColorType{GifByteType(image->colors[i].red >> 8), GifByteType(image->colors[i].green >> 8),
                         GifByteType(image->colors[i].blue >> 8)};
    bool t_transparent = ZtImageIndexedHasTransparency(image);
    // A reader that ignores the transparency shows these pixels as white.
    if (t_transparent) t_map->Colors[image->transparent_index] = GifColorType{255, 255, 255};

    // Must outlive the library handle, which keeps a pointer to it and still writes through it on
    // closing.
    ZtGifWriteStream t_record = {stream, 0};
    int t_error = 0;
    GifFileType* t_gif = EGifOpen(&t_record, ZtGifStreamWrite, &t_error);
    bool t_ok = t_gif != nullptr;
    // The graphics control block of a transparent index needs the 89a format.
    if (t_ok) EGifSetGifVersion(t_gif, t_transparent);
    if (t_ok)
        t_ok = EGifPutScreenDesc(t_gif, int(image->width), int(image->height), t_bits, 0, t_map) == GIF_OK;
    // The control block applies to the image that follows it, so it has to be written before the
    // image descriptor.
    if (t_ok && t_transparent) {
        GraphicsControlBlock t_control = {DISPOSAL_UNSPECIFIED, false, 0, int(image->transparent_index)};
        GifByteType t_extension[4];
        EGifGCBToExtension(&t_control, t_extension);
        t_ok = EGifPutExtension(t_gif, GRAPHICS_EXT_FUNC_CODE, 4, t_extension) == GIF_OK;
    }
    // The null map makes the image use the screen's colours set above.
    if (t_ok)
        t_ok = EGifPutImageDesc(t_gif, 0, 0, int(image->width), int(image->height), false, nullptr) == GIF_OK;
    for (uint32_t y = 0; t_ok && y < image->height; y++)
        t_ok = EGifPutLine(t_gif, image->indexes + size_t(y) * image->stride, int(image->width)) == GIF_OK;
    // The handle is closed after an earlier failure too, which releases it. Closing also writes
    // the end of the file, so its failure fails the write, and the byte count is complete only
    // after it.
    if (t_gif != nullptr && EGifCloseFile(t_gif, &t_error) != GIF_OK) t_ok = false;
    GifFreeMapObject(t_map);
    if (t_ok) r_byte_count = t_record.byte_count;
    return t_ok;
}

bool ZtImageBitmapWriteGif(const ZtImageBitmap* bitmap, ZtSystemFileHandle* stream, bool dither,
                           uint32_t& r_byte_count)
{
    // The indexed copy belongs to this function and is destroyed whether or not the write
    // succeeds.
    ZtImageIndexed* t_indexed = nullptr;
    if (!ZtImageIndexedCreateWithFallback(bitmap, dither, t_indexed)) return false;
    bool t_ok = ZtIndexedBitmapWriteGif(t_indexed, stream, r_byte_count);
    ZtImageIndexedDestroy(t_indexed);
    return t_ok;
}
