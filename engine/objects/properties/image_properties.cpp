// The accessors of the image property table: hot spot, file name, buffering, frames and animation,
// compression, rotation, the centre rectangle, metadata, and the pixel, mask and alpha data forms.

#include <cstring>

#include "engine/controls/compressed_bitmap.h"
#include "engine/controls/image.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/graphics/codecs/image_loader.h"
#include "engine/graphics/image/image_bitmap.h"
#include "engine/graphics/image/image_rep.h"
#include "engine/script/exec_context.h"

namespace {

// Data of `size` bytes, all 0, for the caller to fill; false when memory runs out.
bool NewBytes(size_t size, uint8_t*& r_bytes)
{
    // A size of 0 still asks for one byte, so success gives a real block and the caller can tell
    // it from a failure. Sizes above UINT32_MAX are refused because MakeData passes the length on
    // as 32 bits.
    void* block = nullptr;
    if (size > UINT32_MAX || !ZtMemoryAllocate(size != 0 ? size : 1, block)) return false;
    std::memset(block, 0, size);
    r_bytes = static_cast<uint8_t*>(block);
    return true;
}

// Takes over the block in both outcomes: on success the data owns it, on failure it is freed here.
// A caller must not free or touch the bytes after this call.
bool MakeData(uint8_t* bytes, size_t size, ZtDataRef& r_data)
{
    if (ZtDataCreateWithBytesAndRelease(bytes, uint32_t(size), r_data)) return true;
    ZtMemoryDeallocate(bytes);
    return false;
}

// A step that ran out of memory on the way (decoding the content, say) leaves its error pending:
// the whole get or set then fails and hands nothing back.
void FailOnPendingError(ZtExecContext& context, ZtDataRef* x_data)
{
    if (!ZtErrorIsPending()) return;
    context.SetStatus(kZtExecStatusError);
    // Setters pass null here because they have no result to withdraw. Getters pass their result,
    // which is released and nulled so that a value built from incomplete content does not reach
    // the caller.
    if (x_data != nullptr && *x_data != nullptr) {
        ZtValueRelease(*x_data);
        *x_data = nullptr;
    }
}

// Brings a hot spot coordinate into 1 to limit: with a limit of 100, 0 becomes 1 and 250 becomes
// 100. The limit is narrowed to 16 bits only when the value exceeds it, so it fits by then.
int16_t Clamp(int16_t value, uint32_t limit)
{
    if (value < 1) return 1;
    if (uint32_t(value) > limit) return int16_t(limit);
    return value;
}

} // namespace

// ---- Hot spot.

void ZtImage::GetXHot(ZtExecContext&, int16_t& r_value)
{
    r_value = m_xhot;
}
void ZtImage::SetXHot(ZtExecContext&, int16_t value)
{
    uint32_t width, height;
    GetGeometry(width, height);
    m_xhot = Clamp(value, width);
}
void ZtImage::GetYHot(ZtExecContext&, int16_t& r_value)
{
    r_value = m_yhot;
}
void ZtImage::SetYHot(ZtExecContext&, int16_t value)
{
    uint32_t width, height;
    GetGeometry(width, height);
    m_yhot = Clamp(value, height);
}
void ZtImage::GetHotSpot(ZtExecContext&, ZtPoint& r_value)
{
    r_value = ZtPoint{m_xhot, m_yhot};
}
void ZtImage::SetHotSpot(ZtExecContext&, ZtPoint value)
{
    uint32_t width, height;
    GetGeometry(width, height);
    // Each coordinate is clamped on its own against the same geometry, so a point outside in one
    // direction keeps its other coordinate.
    m_xhot = Clamp(value.x, width);
    m_yhot = Clamp(value.y, height);
}

// ---- File name and flags.

void ZtImage::GetFileName(ZtExecContext& context, ZtNameRef& r_name)
{
    r_name = nullptr;
    // The flag decides, not the stored text alone. SetText clears the flag when content comes from
    // data, and from then on the name reads as null.
    if ((m_flags & kZtImageFlagHasFileName) == 0 || m_file_name == nullptr) return;
    if (!ZtNameCreate(m_file_name, r_name)) context.SetStatus(kZtExecStatusError);
}

void ZtImage::SetFileName(ZtExecContext& context, ZtNameRef name)
{
    ZtStringRef text = ZtNameGetString(name);
    // Setting the name already held does nothing, so the content is not loaded again. The
    // exception is an empty name on a referenced image, which still goes through to drop the
    // reference.
    bool referenced = GetImageRep() != nullptr && GetImageRep()->GetType() == kZtImageRepTypeReferenced;
    if (!(referenced && ZtStringGetLength(text) == 0) && m_file_name != nullptr &&
        ZtStringIsEqualTo(text, m_file_name, kZtStringOptionCompareExact))
        return;
    SetFileName(text);
    NoteContentChanged();
    // Whether loading worked is judged by the content present afterwards. A failure is told
    // through the result and not as an error status, so the script runs on. An empty name counts
    // as success, since having no content is then expected.
    if (GetImageRep() != nullptr || ZtStringGetLength(text) == 0)
        context.SetTheResultToEmpty();
    else
        context.SetTheResultToCString("could not open image");
}

void ZtImage::GetAlwaysBuffer(ZtExecContext&, bool& r_value)
{
    r_value = (m_flags & kZtImageFlagPreload) != 0;
}
void ZtImage::SetAlwaysBuffer(ZtExecContext&, bool value)
{
    // The old flags are kept to compare with, so setting the value already in force costs no
    // redraw.
    uint32_t before = m_flags;
    m_flags = value ? (m_flags | kZtImageFlagPreload) : (m_flags & ~kZtImageFlagPreload);
    if (m_flags != before) RedrawIfOpen();
}

void ZtImage::GetPixmapId(ZtExecContext&, uint32_t*& x_id)
{
    // Images keep no platform pixmaps: the ids are always empty.
    x_id = nullptr;
}
// A value is accepted and dropped without an error.
void ZtImage::SetPixmapId(ZtExecContext&, const uint32_t*) {}

void ZtImage::GetDontDither(ZtExecContext&, bool& r_value)
{
    r_value = (m_flags & kZtImageFlagDontDither) != 0;
}
void ZtImage::SetDontDither(ZtExecContext&, bool value)
{
    m_flags = value ? (m_flags | kZtImageFlagDontDither) : (m_flags & ~kZtImageFlagDontDither);
}

void ZtImage::GetMagnify(ZtExecContext&, bool& r_value)
{
    r_value = (m_state & kZtImageStateMagnified) != 0;
}
void ZtImage::SetMagnify(ZtExecContext&, bool value)
{
    bool on = (m_state & kZtImageStateMagnified) != 0;
    // Leaving early when nothing changes keeps a second magnifier from being opened over one that
    // is already open.
    if (on == value) return;
    ZtRectangle rect = GetRect();
    if (value)
        OpenMagnifier(rect.width / 2, rect.height / 2);
    else
        CloseMagnifier(true);
    RedrawIfOpen();
}

void ZtImage::GetSize(ZtExecContext&, uint32_t& r_size)
{
    // Starts at 0 because the plane sizes are added onto it below, and because an image without
    // content, or with a kind of content not handled here, keeps this answer.
    r_size = 0;
    ZtImageRep* rep = GetImageRep();
    if (rep == nullptr) return;
    switch (rep->GetType()) {
    case kZtImageRepTypeEncoded:
    case kZtImageRepTypeCompressed:
        if (rep->GetStoredData() != nullptr) r_size = ZtDataGetLength(rep->GetStoredData());
        break;
    case kZtImageRepTypeRle: {
        const ZtCompressedBitmap* record = rep->GetStoredRecord();
        if (record == nullptr) break;
        // A run-length record holds either one block with a total size or separate planes. For
        // planes the sizes are summed: three planes of 100, 40 and 60 bytes give 200.
        if (record->data != nullptr) {
            r_size = record->size;
        } else {
            for (uint32_t i = 0; record->planes != nullptr && i < record->color_count; i++)
                r_size += record->plane_sizes[i];
        }
        break;
    }
    default:
        break;
    }
}

// ---- Frames.

void ZtImage::GetCurrentFrame(ZtExecContext&, uint32_t& r_frame)
{
    // The stored index counts from 0 and the property from 1, so index 2 reads as frame 3.
    r_frame = uint32_t(m_current_frame) + 1;
}
void ZtImage::SetCurrentFrame(ZtExecContext&, uint32_t frame)
{
    // Turns the property's count from 1 into an index from 0 before calling the overload that does
    // the work: 3 goes on as 2. Large values are cut down first, while still unsigned, so the
    // conversion cannot turn them negative.
    SetCurrentFrame(int32_t(frame > 32768 ? 32767 : frame) - 1);
}

void ZtImage::GetFrameCount(ZtExecContext&, int16_t& r_count)
{
    uint32_t count = GetImageRep() != nullptr ? GetImageRep()->GetFrameCount() : 0;
    // A still image reports 0, not 1: counts of 0 and 1 both read as 0, 2 reads as 2, and anything
    // above 32767 reads as 32767.
    r_count = count > 1 ? int16_t(count > 32767 ? 32767 : count) : 0;
}

void ZtImage::GetPalindromeFrames(ZtExecContext&, bool& r_value)
{
    r_value = m_palindrome_frames;
}
void ZtImage::SetPalindromeFrames(ZtExecContext&, bool value)
{
    if (m_palindrome_frames == value) return;
    // The setting is held twice, in this member and in a flag bit. The test above looks only at
    // the member, so the two have to change together.
    m_palindrome_frames = value;
    m_flags = value ? (m_flags | kZtImageFlagPalindrome) : (m_flags & ~kZtImageFlagPalindrome);
    RedrawIfOpen();
}

void ZtImage::GetConstantMask(ZtExecContext&, bool& r_value)
{
    r_value = (m_flags & kZtImageFlagConstantMask) != 0;
}
void ZtImage::SetConstantMask(ZtExecContext&, bool value)
{
    uint32_t before = m_flags;
    m_flags = value ? (m_flags | kZtImageFlagConstantMask) : (m_flags & ~kZtImageFlagConstantMask);
    if (m_flags != before) RedrawIfOpen();
}

void ZtImage::GetRepeatCount(ZtExecContext&, int16_t& r_count)
{
    r_count = m_repeat_count;
}
void ZtImage::SetRepeatCount(ZtExecContext&, int16_t count)
{
    // A negative count clears the bit that records an explicit repeat count; 0 and above set it.
    m_flags = count < 0 ? (m_flags & ~kZtImageFlagRepeatCountSet) : (m_flags | kZtImageFlagRepeatCountSet);
    // The remaining repeats start over with the new count, even if an animation was partway
    // through the old one.
    m_repeat_count = m_remaining_repeats = count;
    ZtImageRep* rep = GetImageRep();
    // From here on the animation is set going, which needs an open image with more than one frame
    // and a count other than 0. Otherwise only the stored values change.
    if (GetOpenCount() == 0 || rep == nullptr || rep->GetFrameCount() <= 1 || count == 0) return;
    uint32_t frames = rep->GetFrameCount();
    // Steps to the next frame and wraps at the end: with 5 frames, index 4 gives 5 % 5 = 0.
    SetCurrentFrame(int32_t((uint32_t(m_current_frame) + 1) % frames));
    uint32_t delay = 0;
    // The delay is looked up after the step, so it belongs to the frame now current and not to the
    // one just left.
    if (rep->GetFrameInfo(uint32_t(m_current_frame), delay) && g_screen != nullptr)
        g_screen->DelayMessage(this, ZtNAME("internal"), double(delay));
}

void ZtImage::GetFormattedHeight(ZtExecContext&, int16_t& r_height)
{
    uint32_t width = 0, height = 0;
    // Reads the source geometry instead of the image's rectangle, and gives 0 when there is none
    // to read. GetFormattedWidth works the same way.
    r_height = GetSourceGeometry(width, height) ? int16_t(height) : 0;
}
void ZtImage::GetFormattedWidth(ZtExecContext&, int16_t& r_width)
{
    uint32_t width = 0, height = 0;
    r_width = GetSourceGeometry(width, height) ? int16_t(width) : 0;
}

// ---- Data forms.

void ZtImage::GetText(ZtExecContext& context, ZtDataRef& r_data)
{
    r_data = nullptr;
    // Editing is ended before the content is looked up, so the content read below is what editing
    // left behind.
    StopEditing();
    ZtImageRep* rep = GetImageRep();
    if (rep == nullptr) return;
    const uint8_t* bytes = nullptr;
    uint32_t size = 0;
    switch (rep->GetType()) {
    case kZtImageRepTypeEncoded:
    case kZtImageRepTypeCompressed:
        if (rep->GetStoredData() != nullptr) {
            // The stored data itself is handed out with a reference of its own for the caller, so
            // no new data is built for these two kinds.
            r_data = ZtRetain(rep->GetStoredData());
            return;
        }
        break;
    case kZtImageRepTypeRle: {
        const ZtCompressedBitmap* record = rep->GetStoredRecord();
        if (record == nullptr) break;
        // Uses the single block if there is one, otherwise the first plane alone. GetSize adds up
        // the planes, so for a record of several planes its number is larger than the length
        // returned here.
        if (record->data != nullptr) {
            bytes = record->data;
            size = record->size;
        } else if (record->planes != nullptr && record->color_count != 0) {
            bytes = record->planes[0];
            size = record->plane_sizes[0];
        }
        break;
    }
    default:
        break;
    }
    // Reached with bytes only for run-length content. Without bytes the result stays null and no
    // error is set.
    if (bytes != nullptr && !ZtDataCreateWithBytes(bytes, size, r_data)) {
        r_data = nullptr;
        context.SetStatus(kZtExecStatusError);
    }
}

void ZtImage::SetText(ZtExecContext&, ZtDataRef data)
{
    // Empty data clears the content only if the image does not come from a file. An image with a
    // file name keeps what it shows, though the change is still announced.
    if (ZtDataGetLength(data) == 0) {
        if ((m_flags & kZtImageFlagHasFileName) == 0) {
            m_flags &= ~(kZtImageFlagEncodedContent | kZtImageFlagHasFileName);
            SetImageRep(nullptr);
        }
        NoteContentChanged();
        return;
    }
    // Data that does not decode changes nothing at all.
    ZtImageRep* rep = nullptr;
    uint32_t width, height;
    if (!ZtImageRepCreateWithDataValue(data, rep)) return;
    // Content whose size cannot be read is refused as well. The new rep is released here and the
    // old content stays in place.
    if (!rep->GetGeometry(width, height)) {
        rep->Release();
        return;
    }
    SetImageRep(rep);
    // Drops the reference from creation; the image keeps the rep through SetImageRep. This has to
    // come after that call.
    rep->Release();
    m_flags |= kZtImageFlagEncodedContent;
    m_flags &= ~kZtImageFlagHasFileName;
    // The old index could lie past the end of the new content's frames, so it goes back to the
    // first.
    m_current_frame = 0;
    m_changed = true;
    NoteContentChanged();
}

// Shared by the image, mask and alpha getters, which differ only in copy_row and the bytes per
// pixel. The rows are packed without padding: 10 by 5 pixels at 4 bytes give 200 bytes. Without
// content the result has the same length and is filled with zeros.
template <typename CopyRow>
void ZtImage::ReadPixelData(ZtExecContext& context, uint32_t bytes_per_pixel, CopyRow copy_row, ZtDataRef& r_data)
{
    r_data = nullptr;
    // The data covers the rectangle: a scaled or rotated image gives the pixels as shown.
    ZtRectangle rectangle = GetRect();
    uint32_t width = rectangle.width, height = rectangle.height;
    // The product is widened before multiplying, because the largest rectangle at 4 bytes a pixel
    // exceeds 32 bits. NewBytes then refuses what is too long for data.
    size_t size = size_t(width) * height * bytes_per_pixel;
    uint8_t* bytes;
    if (!NewBytes(size, bytes)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    if (GetImageRep() != nullptr) {
        // The rectangle must not follow the content while the pixels are read out.
        bool held = (m_flags & kZtImageFlagLockLocation) != 0;
        // Whether the lock was already set is remembered above, so that only a lock taken here is
        // removed again.
        m_flags |= kZtImageFlagLockLocation;
        ResizeToRep();
        ZtImageBitmap* bitmap = nullptr;
        bool locked = LockBitmapTransformed(false, true, nullptr, bitmap);
        if (locked) {
            // The bitmap can differ in size from the rectangle, so only the overlap is copied.
            // Bytes outside it keep the zeros from NewBytes.
            uint32_t rows = bitmap->height < height ? bitmap->height : height;
            uint32_t columns = bitmap->width < width ? bitmap->width : width;
            // Source rows advance by the stride, which is in bytes and so is divided by 4 for
            // 32-bit pixels. Target rows advance by the full width even when fewer columns are
            // copied.
            for (uint32_t y = 0; y < rows; y++)
                copy_row(bitmap->pixels + size_t(y) * (bitmap->stride / 4),
                         bytes + size_t(y) * width * bytes_per_pixel, columns);
            UnlockBitmap(bitmap);
        }
        // The lock and the edit are undone before the failure test, so both outcomes leave the
        // image as it was found.
        if (!held) m_flags &= ~kZtImageFlagLockLocation;
        EndEdit();
        if (!locked) {
            ZtMemoryDeallocate(bytes);
            context.SetStatus(kZtExecStatusError);
            return;
        }
    }
    if (!MakeData(bytes, size, r_data)) {
        r_data = nullptr;
        context.SetStatus(kZtExecStatusError);
    }
    FailOnPendingError(context, &r_data);
}

void ZtImage::GetImageData(ZtExecContext& context, ZtDataRef& r_data)
{
    // Each pixel as alpha, red, green and blue.
    ReadPixelData(
        context, 4,
        [](const uint32_t* source, uint8_t* target, uint32_t columns) {
            for (uint32_t x = 0; x < columns; x++) {
                // A pixel is held as 0xAARRGGBB, which a little-endian machine stores with blue
                // first. Swapping puts alpha first: 0xFF102030 is written as FF 10 20 30.
                uint32_t pixel = __builtin_bswap32(source[x]);
                std::memcpy(target + 4 * x, &pixel, 4);
            }
        },
        r_data);
}

namespace {

// The bitmap that data is written into: a copy of the pixels as shown, or a new one of the image's
// size filled with opaque black; null with no width or height, and when memory runs out.
ZtImageBitmap* TargetBitmap(ZtImage& image, bool& r_failed)
{
    r_failed = false;
    ZtImageBitmap* bitmap = nullptr;
    if (image.GetImageRep() != nullptr) {
        // Failure has its own flag because a null bitmap alone can also mean an image without
        // width or height, which is not an error. The caller owns the bitmap returned.
        if (!image.CopyBitmap(false, bitmap)) r_failed = true;
        return bitmap;
    }
    ZtRectangle rectangle = image.GetRect();
    if (rectangle.width == 0 || rectangle.height == 0) return nullptr;
    if (!ZtImageBitmapCreate(rectangle.width, rectangle.height, bitmap)) {
        r_failed = true;
        return nullptr;
    }
    // Runs over the whole stride, so any padding at the row ends is filled too.
    for (size_t i = 0; i < size_t(bitmap->height) * (bitmap->stride / 4); i++)
        bitmap->pixels[i] = 0xFF000000u;
    return bitmap;
}

} // namespace

// Shared by the image, mask and alpha setters: takes a bitmap of its own, lets copy_row change
// each row, and puts the result back with SetBitmap. Components that copy_row leaves alone
// therefore survive from the old pixels.
template <typename CopyRow>
void ZtImage::WritePixelData(ZtExecContext& context, uint32_t bytes_per_pixel, ZtDataRef data, CopyRow copy_row)
{
    uint32_t length = ZtDataGetLength(data);
    if (length == 0) return;
    bool failed;
    ZtImageBitmap* bitmap = TargetBitmap(*this, failed);
    if (failed) context.SetStatus(kZtExecStatusError);
    FailOnPendingError(context, nullptr);
    // Covers both a failed copy and an error left pending while decoding. A bitmap may exist even
    // so, and it is destroyed before leaving.
    if (context.HasError()) {
        if (bitmap != nullptr) ZtImageBitmapDestroy(bitmap);
        return;
    }
    // An image without width or height takes no data.
    if (bitmap == nullptr || bitmap->width == 0 || bitmap->height == 0) {
        if (bitmap != nullptr) ZtImageBitmapDestroy(bitmap);
        return;
    }
    const uint8_t* bytes = ZtDataGetBytePtr(data);
    // The data is split evenly over the rows, whatever its length. For 10 by 5 pixels at 4 bytes a
    // row needs 40: 100 bytes give 20 a row and fill the first 5 pixels, while 400 give 80, of
    // which 40 are used.
    uint32_t row_length = length / bitmap->height;
    uint32_t row_bytes = bitmap->width * bytes_per_pixel;
    uint32_t taken = row_length < row_bytes ? row_length : row_bytes;
    for (uint32_t y = 0; y < bitmap->height; y++)
        copy_row(bytes + size_t(y) * row_length, bitmap->pixels + size_t(y) * (bitmap->stride / 4), taken);
    if (!SetBitmap(bitmap, 1.0)) context.SetStatus(kZtExecStatusError);
    // The bitmap still belongs to this method after SetBitmap, so it is destroyed whether or not
    // that call worked.
    ZtImageBitmapDestroy(bitmap);
    NoteContentChanged();
    FailOnPendingError(context, nullptr);
}

void ZtImage::SetImageData(ZtExecContext& context, ZtDataRef data)
{
    // Each pixel as (ignored, red, green, blue); the alpha stays.
    WritePixelData(context, 4, data, [](const uint8_t* source, uint32_t* target, uint32_t taken) {
        // Here x counts bytes, and a pixel cut off at the end is skipped: with 10 bytes taken, two
        // pixels are written and the last 2 bytes are ignored.
        for (uint32_t x = 0; x + 4 <= taken; x += 4)
            target[x / 4] = (target[x / 4] & 0xFF000000u) | (uint32_t(source[x + 1]) << 16) |
                            (uint32_t(source[x + 2]) << 8) | source[x + 3];
    });
}

void ZtImage::GetAlphaOrMaskData(ZtExecContext& context, bool mask, ZtDataRef& r_data)
{
    ReadPixelData(
        context, 1,
        [mask](const uint32_t* source, uint8_t* target, uint32_t columns) {
            for (uint32_t x = 0; x < columns; x++) {
                uint8_t alpha = uint8_t(source[x] >> 24);
                // A mask has only two levels: alpha 1 reads as 255 and 0 stays 0. As alpha data
                // the value passes unchanged.
                target[x] = mask && alpha != 0 ? 255 : alpha;
            }
        },
        r_data);
}

void ZtImage::SetAlphaOrMaskData(ZtExecContext& context, bool mask, ZtDataRef data)
{
    WritePixelData(context, 1, data, [mask](const uint8_t* source, uint32_t* target, uint32_t taken) {
        for (uint32_t x = 0; x < taken; x++) {
            uint32_t alpha = mask && source[x] != 0 ? 255 : source[x];
            // Only the top byte is replaced: 0xFF102030 given alpha 0x80 becomes 0x80102030.
            target[x] = (target[x] & 0x00FFFFFFu) | (alpha << 24);
        }
    });
}

void ZtImage::GetMaskData(ZtExecContext& context, ZtDataRef& r_data)
{
    GetAlphaOrMaskData(context, true, r_data);
}
void ZtImage::SetMaskData(ZtExecContext& context, ZtDataRef data)
{
    SetAlphaOrMaskData(context, true, data);
}
void ZtImage::GetAlphaData(ZtExecContext& context, ZtDataRef& r_data)
{
    GetAlphaOrMaskData(context, false, r_data);
}
void ZtImage::SetAlphaData(ZtExecContext& context, ZtDataRef data)
{
    SetAlphaOrMaskData(context, false, data);
    RedrawIfOpen();
}

// ---- Quality, compression, rotation, centre rectangle and metadata.

void ZtImage::GetResizeQuality(ZtExecContext&, int32_t& r_quality)
{
    r_quality = m_resize_quality;
}
void ZtImage::SetResizeQuality(ZtExecContext&, int32_t quality)
{
    m_resize_quality = uint8_t(quality);
}

void ZtImage::GetCompression(ZtExecContext&, int32_t& r_compression)
{
    // Edited and raw pixels are kept run-length compressed.
    ZtImageRep* rep = GetImageRep();
    r_compression = rep != nullptr ? int32_t(rep->GetDataCompression()) : int32_t(kZtImageCompressionNone);
}

void ZtImage::GetAngle(ZtExecContext&, int16_t& r_angle)
{
    r_angle = int16_t(m_angle);
}
void ZtImage::SetAngle(ZtExecContext&, int16_t angle)
{
    // Widened to 32 bits so that negating the lowest 16-bit value does not overflow.
    int32_t value = angle;
    // Folds negative angles into 0 to 359: -90 gives 359 - 89 = 270, and -360 gives 359 - 359 = 0.
    // The next line does the same for large positive ones, so 450 becomes 90.
    if (value < 0) value = 359 - ((-value - 1) % 360);
    value %= 360;
    if (uint16_t(value) == m_angle) return;
    // Taken before the angle changes, because the layer is told of the area the image used to
    // cover.
    ZtRectangle old_rectangle = GetRect();
    m_angle = uint16_t(value);
    ApplyAngle();
    m_flags = value != 0 ? (m_flags | kZtImageFlagRotated) : (m_flags & ~kZtImageFlagRotated);
    if (GetOpenCount() != 0) LayerNotifyRectChanged(old_rectangle);
    NotifyReferrers();
}

void ZtImage::GetCenterRectangle(ZtExecContext&, ZtRectangle*& x_rectangle)
{
    // A left and top of -32768 mark the rectangle as unset, which is reported by nulling the
    // pointer. Otherwise the caller's rectangle is filled from the stored edges: 10, 20, 110, 70
    // become position 10, 20 and size 100 by 50.
    if (m_center_rect[0] == -32768 && m_center_rect[1] == -32768) {
        x_rectangle = nullptr;
        return;
    }
    *x_rectangle = ZtRectangle{m_center_rect[0], m_center_rect[1], uint16_t(m_center_rect[2] - m_center_rect[0]),
                               uint16_t(m_center_rect[3] - m_center_rect[1])};
}
void ZtImage::SetCenterRectangle(ZtExecContext&, const ZtRectangle* rectangle)
{
    if (rectangle == nullptr) {
        m_center_rect[0] = m_center_rect[1] = -32768;
        m_center_rect[2] = m_center_rect[3] = -1;
    } else {
        // Left and top are held at 0 or more, while right and bottom come from the position as
        // given. The part outside is thus cut off, not shifted: x -10 with width 50 is stored as 0
        // to 40.
        m_center_rect[0] = rectangle->x < 1 ? 0 : rectangle->x;
        m_center_rect[1] = rectangle->y < 1 ? 0 : rectangle->y;
        m_center_rect[2] = int16_t(rectangle->x + rectangle->width);
        m_center_rect[3] = int16_t(rectangle->y + rectangle->height);
    }
    NotifyReferrers();
    LayerRedrawAll();
}

void ZtImage::GetMetadata(ZtExecContext& context, ZtArrayRef& r_metadata)
{
    // The empty array is the answer unless a density is found, so the early returns, the failing
    // one included, still leave a valid reference for the caller to release.
    r_metadata = ZtRetain(kZtEmptyArray);
    ZtImageMetadata metadata = {0, 0.0};
    ZtImageRep* rep = GetImageRep();
    if (rep == nullptr || !rep->GetMetadata(metadata) || (metadata.flags & kZtImageMetadataHasDensity) == 0)
        return;
    ZtNumberRef density = nullptr;
    ZtNameRef key = ZtNAME("density");
    ZtArrayRef array = nullptr;
    bool ok = ZtNumberCreateWithReal(metadata.density, density) &&
              ZtArrayCreate(false, &key, reinterpret_cast<ZtValueRef*>(&density), 1, array);
    // The local reference is given up once the array has been tried, since the array keeps the
    // number through its own.
    ZtValueRelease(density);
    if (!ok) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // The empty array is let go only once its replacement exists.
    ZtValueRelease(r_metadata);
    r_metadata = array;
}

void ZtImage::GetMetadataElement(ZtExecContext& context, ZtNameRef, ZtValueRef& r_value)
{
    r_value = nullptr;
    ZtImageMetadata metadata = {0, 0.0};
    ZtImageRep* rep = GetImageRep();
    if (rep == nullptr || !rep->GetMetadata(metadata) || (metadata.flags & kZtImageMetadataHasDensity) == 0)
        return;
    ZtNumberRef density = nullptr;
    if (!ZtNumberCreateWithReal(metadata.density, density)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // The reference from creation passes to the caller, so it is not released here.
    r_value = density;
}

// ---- Overrides.

void ZtImage::SetVisible(ZtExecContext& context, uint32_t part_id, bool visible)
{
    // Visibility is read on both sides of the base call, so the code below can tell a real change
    // from setting the same value again.
    bool was_visible = IsVisible(true);
    ZtObject::SetVisible(context, part_id, visible);
    bool now_visible = IsVisible(true);
    ZtImageRep* rep = GetImageRep();
    // Without buffering a hidden image lets its decoded frames go.
    if (!g_bufferImages && (m_flags & kZtImageFlagPreload) == 0 && !now_visible && rep != nullptr) EndEdit();
    if ((m_state & kZtImageStateNaturalResize) != 0 && GetOpenCount() != 0) LayerRedrawAll();
    // Restarts the animation only when the image goes from hidden to visible; showing a visible
    // image again does not queue another message.
    if (!was_visible && now_visible && rep != nullptr && rep->GetFrameCount() > 1 && g_screen != nullptr) {
        uint32_t delay = 0;
        if (rep->GetFrameInfo(uint32_t(m_current_frame), delay))
            g_screen->DelayMessage(this, ZtNAME("internal"), double(delay));
    }
}

void ZtImage::SetInk(ZtExecContext& context, int32_t ink)
{
    ZtControl::SetInk(context, ink);
    // Comes after the base class has taken the new ink, so that whatever refers to this image sees
    // the new value when told. SetBlendLevel keeps the same order.
    NotifyReferrers();
}

void ZtImage::SetBlendLevel(ZtExecContext& context, uint16_t level)
{
    ZtObject::SetBlendLevel(context, level);
    NotifyReferrers();
}
