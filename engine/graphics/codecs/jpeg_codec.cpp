// The JPEG loader and writer over libjpeg. libjpeg's fatal errors end in an error exit that long-jumps
// back to the function that armed it; no object with a destructor lives across those jumps, and what
// must survive one is kept in the loader (or the writer's job record), never in a changed local.

#include "engine/graphics/codecs/jpeg_codec.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include <jerror.h>

#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/graphics/codecs/image_limits.h"
#include "engine/graphics/image/image_resample.h"
#include "foundation/include/zt_error.h"

// Reads JPEG data from a stream into 32-bit pixels and writes such pixels back as JPEG. Loading
// runs in two steps over one libjpeg object kept in the loader: the header step attaches the
// stream, saves markers and chooses the output colour space, and the frame step continues from
// there, so it needs the header step to have succeeded. Colour conversion follows decoding, and
// turning by the Exif orientation comes last. Writing does its work in one call around a
// heap-allocated job. Both directions pass bytes through a 4096-byte buffer whose callbacks report
// stream failures through the error exit.
uint16_t ZtGlobalJpegQuality = 100;

namespace {

constexpr size_t kZtJpegBufferSize = 4096;

// The error manager with the jump buffer right after it, so the error exit finds it.
struct ZtJpegErrorManager
{
    jpeg_error_mgr manager;
    jmp_buf jump;
    // Set when the data ran out in the middle of a scan: the stand-in end marker cut it short.
    bool truncated;
    bool end_inserted;
};

[[noreturn]] void ZtJpegErrorExit(j_common_ptr info)
{
    // The cast works because `manager` is the first member, so both share one address. The jump
    // lands in the latest setjmp on this buffer, whose function must still be running; there
    // setjmp returns 1 and the function answers false.
    longjmp(reinterpret_cast<ZtJpegErrorManager*>(info->err)->jump, 1);
}

void ZtJpegEmitMessage(j_common_ptr info, int level)
{
    auto t_errors = reinterpret_cast<ZtJpegErrorManager*>(info->err);
    if (level < 0 && t_errors->end_inserted &&
        (t_errors->manager.msg_code == JWRN_HIT_MARKER || t_errors->manager.msg_code == JWRN_JPEG_EOF))
        t_errors->truncated = true;
    // Warnings are counted as the library counts them but never printed: the load's own answer
    // reports damaged data, and the user's standard error is not the library's to write on.
    if (level < 0) t_errors->manager.num_warnings++;
}

void ZtJpegErrorSetup(ZtJpegErrorManager& errors)
{
    // This fills the whole manager with the library's defaults, so it has to run before the two
    // handlers are replaced.
    jpeg_std_error(&errors.manager);
    errors.manager.error_exit = ZtJpegErrorExit;
    errors.manager.emit_message = ZtJpegEmitMessage;
    errors.truncated = false;
    errors.end_inserted = false;
}

// The library's source manager comes first, so that the callbacks can cast `info->src` back to
// this record and reach the stream and the buffer.
struct ZtJpegStreamSource
{
    jpeg_source_mgr manager;
    ZtSystemFileHandle* stream;
    ZtJpegErrorManager* errors;
    JOCTET buffer[kZtJpegBufferSize];
};

void ZtJpegSourceInit(j_decompress_ptr info)
{
    // An empty buffer makes libjpeg call the fill function for its very first byte.
    info->src->bytes_in_buffer = 0;
}

// At the end of the data libjpeg gets an end-of-image marker, once: a file that lacks only its final
// marker still decodes, and one that ends before its last scanline shows as truncated. A second
// request past the end is an error, so libjpeg never reads beyond what it was given.
boolean ZtJpegSourceFill(j_decompress_ptr info)
{
    auto t_source = reinterpret_cast<ZtJpegStreamSource*>(info->src);
    uint64_t t_read = 0;
    // A short read is passed on as it is; only a read of zero bytes counts as the end of the data.
    uint32_t t_status = ZtFileRead(t_source->buffer, kZtJpegBufferSize, t_source->stream, t_read);
    if (t_status == kZtFileStatusError) ERREXIT(info, JERR_FILE_READ);
    if (t_read == 0) {
        if (t_source->errors->end_inserted) ERREXIT(info, JERR_INPUT_EOF);
        t_source->errors->end_inserted = true;
        t_source->buffer[0] = 0xFF;
        t_source->buffer[1] = JPEG_EOI;
        t_read = 2;
    }
    t_source->manager.next_input_byte = t_source->buffer;
    t_source->manager.bytes_in_buffer = size_t(t_read);
    // TRUE says that data is available. The source never suspends decoding, so callers need not
    // handle a "come back later" answer from libjpeg.
    return TRUE;
}

void ZtJpegSourceSkip(j_decompress_ptr info, long count)
{
    if (count <= 0) return;
    auto t_source = reinterpret_cast<ZtJpegStreamSource*>(info->src);
    // The skip uses up buffered bytes first and seeks over the rest, since the stream already
    // stands behind the buffer. With 1000 bytes buffered and a skip of 5000, the buffer empties
    // and the stream moves 4000 further; the next request then refills from there.
    size_t t_from_buffer = std::min(size_t(count), t_source->manager.bytes_in_buffer);
    t_source->manager.next_input_byte += t_from_buffer;
    t_source->manager.bytes_in_buffer -= t_from_buffer;
    if (size_t(count) > t_from_buffer &&
        ZtFileSeekFromCurrent(t_source->stream, int64_t(size_t(count) - t_from_buffer)) != kZtFileStatusOk)
        ERREXIT(info, JERR_FILE_READ);
}

// Nothing needs closing, but libjpeg calls this pointer unconditionally when it finishes, so a
// function has to be there.
void ZtJpegSourceTerm(j_decompress_ptr) {}

class ZtJpegLoader : public ZtImageLoader
{
public:
    explicit ZtJpegLoader(ZtSystemFileHandle* stream) : ZtImageLoader(stream)
    {
        std::memset(&m_info, 0, sizeof m_info);
        std::memset(&m_errors, 0, sizeof m_errors);
    }
    ~ZtJpegLoader() override
    {
        // Only an object whose creation was begun may be destroyed. `m_decoding` needs no release
        // here, because LoadFrames frees it or hands it over on every path before returning.
        if (m_created) jpeg_destroy_decompress(&m_info);
        ZtMemoryDelete(m_source);
        ZtMemoryDeallocate(m_profile);
        ZtMemoryDeallocate(m_row);
    }

    uint32_t GetFormat() override { return kZtImageFormatJpeg; }

protected:
    bool LoadHeader(uint32_t& r_width, uint32_t& r_height, int32_t& r_x_hot, int32_t& r_y_hot,
                    ZtStringRef& r_name, uint32_t& r_frame_count, ZtImageMetadata& r_metadata) override;
    bool LoadFrames(ZtBitmapFrame*& r_frames, uint32_t& r_count) override;

private:
    bool ReadHeaderArmed(ZtImageMetadata& r_metadata);
    bool ReadFrameArmed();
    void ReadIccProfile();

    jpeg_decompress_struct m_info;
    ZtJpegErrorManager m_errors;
    bool m_created = false;
    ZtJpegStreamSource* m_source = nullptr;
    uint8_t* m_profile = nullptr;
    uint32_t m_profile_length = 0;
    // The Exif orientation 1 to 8, or 0 when the file gives none that is usable.
    uint32_t m_orientation = 0;
    // True when ink values are stored inverted, with 255 meaning no ink.
    bool m_inverted_cmyk = false;
    // What the frame decode allocates, kept here so that a long jump cannot lose it.
    ZtBitmapFrame* m_decoding = nullptr;
    uint8_t* m_row = nullptr;
};

bool ZtJpegLoader::ReadHeaderArmed(ZtImageMetadata& r_metadata)
{
    // The error manager must be in place before the object is created, since creation itself can
    // fail through it. Creation clears the rest of the structure but keeps `err`, which is why the
    // memory limit and the source are set afterwards.
    ZtJpegErrorSetup(m_errors);
    m_info.err = &m_errors.manager;
    if (setjmp(m_errors.jump)) return false;
    // Destroying a half-made object is safe: its memory manager is either whole or absent.
    m_created = true;
    jpeg_create_decompress(&m_info);
    // Progressive files keep whole coefficient arrays: their size is held to the decode limit.
    m_info.mem->max_memory_to_use = long(std::min<uint64_t>(g_imageDecodePixelLimit * 8, 0x7FFFFFFF));
    m_source->manager.init_source = ZtJpegSourceInit;
    m_source->manager.fill_input_buffer = ZtJpegSourceFill;
    m_source->manager.skip_input_data = ZtJpegSourceSkip;
    m_source->manager.resync_to_restart = jpeg_resync_to_restart;
    m_source->manager.term_source = ZtJpegSourceTerm;
    m_source->stream = m_stream;
    m_source->errors = &m_errors;
    m_info.src = &m_source->manager;
    // Markers are kept only if asked for before the header is read. The first limit of 256 bytes
    // is ample for the short Adobe marker; the Exif and ICC segments are kept at full length,
    // since their contents are parsed later.
    jpeg_save_markers(&m_info, JPEG_APP0 + 14, 256);
    jpeg_save_markers(&m_info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&m_info, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&m_info, TRUE);
    // Checked before any pixel memory is requested, so an oversized image is refused on its header
    // alone.
    if (!ZtImageCheckGeometry(m_info.image_width, m_info.image_height)) return false;

    // Unit 1 is dots per inch and is taken as it stands; otherwise the value is per centimetre and
    // is converted and rounded. 118 per centimetre gives 299.72, plus 0.5 and floored 300. Unit 0
    // carries only an aspect ratio, so no density is reported.
    if (m_info.density_unit != 0) {
        r_metadata.flags |= kZtImageMetadataHasDensity;
        r_metadata.density =
            m_info.density_unit == 1 ? double(m_info.X_density) : std::floor(m_info.X_density * 2.54 + 0.5);
    }
    // libjpeg turns YCCK into CMYK but neither of them into RGB, so four-channel files are decoded
    // as CMYK and converted by LoadFrames.
    if (m_info.jpeg_color_space == JCS_CMYK || m_info.jpeg_color_space == JCS_YCCK) {
        m_info.out_color_space = JCS_CMYK;
        for (jpeg_saved_marker_ptr t_marker = m_info.marker_list; t_marker != nullptr;
             t_marker = t_marker->next)
            if (t_marker->marker == JPEG_APP0 + 14 && t_marker->data_length >= 12 &&
                std::memcmp(t_marker->data, "Adobe", 5) == 0) {
                m_inverted_cmyk = true;
                break;
            }
    } else {
        m_info.out_color_space = JCS_RGB;
    }
    // Fills in the output size without starting decompression; LoadHeader and LoadFrames both rely
    // on it.
    jpeg_calc_output_dimensions(&m_info);
    if (!ZtImageCheckGeometry(m_info.output_width, m_info.output_height)) return false;
    ReadIccProfile();
    for (jpeg_saved_marker_ptr t_marker = m_info.marker_list; t_marker != nullptr; t_marker = t_marker->next)
        if (t_marker->marker == JPEG_APP0 + 1) {
            m_orientation = ZtJpegParseExifOrientation(t_marker->data, t_marker->data_length);
            break;
        }
    return true;
}

// Collects pointers to the saved APP2 segments, which stay in libjpeg's memory, and has them
// joined into a block of the loader's own. A sequence number is one byte, so 256 slots hold any
// complete profile.
void ZtJpegLoader::ReadIccProfile()
{
    ZtJpegMarkerBytes t_markers[256];
    uint32_t t_count = 0;
    for (jpeg_saved_marker_ptr t_marker = m_info.marker_list; t_marker != nullptr && t_count < 256;
         t_marker = t_marker->next)
        if (t_marker->marker == JPEG_APP0 + 2) t_markers[t_count++] = {t_marker->data, t_marker->data_length};
    if (!ZtJpegJoinIccProfile(t_markers, t_count, m_profile, m_profile_length)) {
        // A profile is optional: the image decodes without one.
        ZtErrorRef t_error = nullptr;
        if (ZtErrorCatch(t_error)) ZtValueRelease(t_error);
    }
}

bool ZtJpegLoader::LoadHeader(uint32_t& r_width, uint32_t& r_height, int32_t& r_x_hot, int32_t& r_y_hot,
                              ZtStringRef&, uint32_t& r_frame_count, ZtImageMetadata& r_metadata)
{
    if (!ZtMemoryNew(m_source)) return false;
    if (!ReadHeaderArmed(r_metadata)) return false;
    // Orientations 5 to 8 exchange the axes, so the size reported is that of the upright image: a
    // file of 4000 × 3000 with orientation 6 is announced as 3000 × 4000, matching the bitmap
    // LoadFrames delivers.
    bool t_swap = m_orientation >= 5 && m_orientation <= 8;
    r_width = t_swap ? m_info.output_height : m_info.output_width;
    r_height = t_swap ? m_info.output_width : m_info.output_height;
    r_x_hot = 0;
    r_y_hot = 0;
    r_frame_count = 1;
    return true;
}

bool ZtJpegLoader::ReadFrameArmed()
{
    // The jump has to be armed again: the setjmp in ReadHeaderArmed belongs to a call that has
    // returned, and jumping there would be undefined.
    if (setjmp(m_errors.jump)) return false;
    jpeg_start_decompress(&m_info);
    // For a progressive file the call above reads all scans, so missing data can already show
    // here.
    if (m_errors.truncated) return false;
    ZtImageBitmap* t_bitmap = m_decoding->bitmap;
    bool t_cmyk = m_info.out_color_space == JCS_CMYK;
    uint32_t t_components = uint32_t(m_info.output_components);
    // The row buffer and the bitmap were sized beforehand, so decoding stops if libjpeg's output
    // would not match them exactly.
    if (t_components != (t_cmyk ? 4u : 3u) || m_info.output_width != t_bitmap->width ||
        m_info.output_height != t_bitmap->height)
        return false;
    while (m_info.output_scanline < m_info.output_height) {
        uint32_t y = m_info.output_scanline;
        JSAMPROW t_rows[1] = {m_row};
        if (jpeg_read_scanlines(&m_info, t_rows, 1) != 1) return false;
        uint32_t* t_out = t_bitmap->pixels + size_t(y) * t_bitmap->width;
        const uint8_t* t_in = m_row;
        for (uint32_t x = 0; x < t_bitmap->width; x++, t_in += t_components) {
            if (t_cmyk) {
                // The four inks are packed with cyan in the lowest byte and black in the highest.
                // Inverting the word flips all four at once, so a stored 255 (no ink) becomes 0.
                uint32_t t_word = uint32_t(t_in[0]) | uint32_t(t_in[1]) << 8 | uint32_t(t_in[2]) << 16 |
                                  uint32_t(t_in[3]) << 24;
                t_out[x] = m_inverted_cmyk ? ~t_word : t_word;
            } else {
                // RGB becomes an opaque pixel with red above green above blue: the bytes 0x12,
                // 0x34, 0x56 give 0xFF123456.
                t_out[x] = 0xFF000000 | uint32_t(t_in[0]) << 16 | uint32_t(t_in[1]) << 8 | t_in[2];
            }
        }
    }
    if (m_errors.truncated) return false;
    // Finishing reads on to the end marker and may meet the end of the data only now, hence one
    // more look at the flag. A file lacking just its end marker raises no such warning and
    // succeeds.
    jpeg_finish_decompress(&m_info);
    return !m_errors.truncated;
}

bool ZtJpegLoader::LoadFrames(ZtBitmapFrame*& r_frames, uint32_t& r_count)
{
    // Decoded in the file's orientation, turned upright afterwards.
    uint32_t t_width = m_info.output_width, t_height = m_info.output_height;
    if (!ZtImageFramesCreateSingle(t_width, t_height, m_decoding)) return false;
    void* t_row;
    // Four bytes a pixel cover the CMYK case; RGB rows use three of them.
    if (!ZtMemoryAllocate(size_t(t_width) * 4, t_row)) {
        ZtImageFramesFree(m_decoding, 1);
        m_decoding = nullptr;
        return false;
    }
    m_row = static_cast<uint8_t*>(t_row);
    bool t_ok = ReadFrameArmed();
    // Reached after a normal return and after a long jump alike, because the jump ends inside
    // ReadFrameArmed. The row is therefore released exactly once.
    ZtMemoryDeallocate(m_row);
    m_row = nullptr;
    if (!t_ok) {
        ZtImageFramesFree(m_decoding, 1);
        m_decoding = nullptr;
        return false;
    }
    ZtImageBitmap* t_bitmap = m_decoding->bitmap;
    // An embedded profile converts through the screen; without one, or when that fails, CMYK gets
    // the plain conversion.
    bool t_converted = false;
    if (m_profile != nullptr && g_screen != nullptr) {
        ZtColorSpaceInfo t_space = {};
        t_space.kind = 3;
        t_space.profile = m_profile;
        t_space.profile_length = m_profile_length;
        if (ZtColorTransformRef t_transform = g_screen->CreateColorTransform(t_space)) {
            t_converted = g_screen->TransformImageColors(t_transform, t_bitmap);
            g_screen->DestroyColorTransform(t_transform);
        }
    }
    if (!t_converted && m_info.out_color_space == JCS_CMYK) {
        size_t t_pixels = size_t(t_width) * t_height;
        for (size_t i = 0; i < t_pixels; i++) {
            uint32_t t_word = t_bitmap->pixels[i];
            // Here `k` is the light that black lets through, not the ink. Inks of 0, 100, 0 and
            // black 55 give `k` = 200, so red and blue are 255 * 200 / 255 = 200 and green is 155
            // * 200 / 255 = 121.
            uint32_t c = t_word & 0xFF, m = (t_word >> 8) & 0xFF, y = (t_word >> 16) & 0xFF,
                     k = 255 - (t_word >> 24);
            t_bitmap->pixels[i] =
                0xFF000000 | ((255 - c) * k / 255) << 16 | ((255 - m) * k / 255) << 8 | ((255 - y) * k / 255);
        }
    }
    // Turning may replace the pixel block and swap width and height, so it comes after all steps
    // that use the file's own dimensions.
    if (!ZtImageBitmapApplyExifOrientation(m_orientation, t_bitmap)) {
        ZtImageFramesFree(m_decoding, 1);
        m_decoding = nullptr;
        return false;
    }
    // Ownership passes to the caller, and the member is cleared so that the loader keeps no second
    // reference.
    r_frames = m_decoding;
    r_count = 1;
    m_decoding = nullptr;
    return true;
}

} // namespace

bool ZtJpegLoaderCreate(ZtSystemFileHandle* stream, ZtImageLoader*& r_loader)
{
    // The class's own nothrow operator new takes the memory from the foundation's allocator; on
    // failure `r_loader` is left untouched.
    ZtImageLoader* t_loader = new (std::nothrow) ZtJpegLoader(stream);
    if (t_loader == nullptr) return false;
    r_loader = t_loader;
    return true;
}

// Joins the numbered pieces of an ICC profile, in whatever order they appear. False means only
// that memory ran out; absent, inconsistent or incomplete pieces return true with the outputs
// untouched, so the caller must set them to "no profile" beforehand.
bool ZtJpegJoinIccProfile(const ZtJpegMarkerBytes* markers, uint32_t count, uint8_t*& r_bytes,
                          uint32_t& r_length)
{
    const ZtJpegMarkerBytes* t_pieces[256] = {};
    uint32_t t_pieces_in_file = 0;
    uint64_t t_total = 0;
    for (uint32_t i = 0; i < count; i++) {
        const ZtJpegMarkerBytes& t_marker = markers[i];
        // Twelve bytes are compared, which includes the name's terminating zero. The piece number
        // and the piece count follow at 12 and 13, and the profile data starts at 14.
        if (t_marker.length < 14 || std::memcmp(t_marker.data, "ICC_PROFILE", 12) != 0) continue;
        uint32_t t_number = t_marker.data[12], t_count = t_marker.data[13];
        if (t_pieces_in_file == 0) t_pieces_in_file = t_count;
        // All pieces must agree on the count, and each number may occur once. Because the count is
        // a single byte, the index stays at 254 or below.
        if (t_count != t_pieces_in_file || t_number == 0 || t_number > t_count ||
            t_pieces[t_number - 1] != nullptr)
            return true;
        t_pieces[t_number - 1] = &t_marker;
        t_total += t_marker.length - 14;
    }
    if (t_pieces_in_file == 0 || t_total == 0) return true;
    // A gap in the numbering drops the whole profile. Pieces 2 of 2 and 1 of 2 with lengths 1014
    // and 514 pass this test and join, in numeric order, to 1000 + 500 = 1500 bytes.
    for (uint32_t i = 0; i < t_pieces_in_file; i++)
        if (t_pieces[i] == nullptr) return true;
    void* t_bytes;
    if (!ZtMemoryAllocate(size_t(t_total), t_bytes)) return false;
    uint8_t* t_out = static_cast<uint8_t*>(t_bytes);
    for (uint32_t i = 0; i < t_pieces_in_file; i++) {
        std::memcpy(t_out, t_pieces[i]->data + 14, t_pieces[i]->length - 14);
        t_out += t_pieces[i]->length - 14;
    }
    r_bytes = static_cast<uint8_t*>(t_bytes);
    r_length = uint32_t(t_total);
    return true;
}

uint32_t ZtJpegParseExifOrientation(const uint8_t* data, uint32_t length)
{
    // Fourteen bytes are the six-byte Exif tag and the eight-byte TIFF header, so the byte order
    // mark, the 42 and the directory offset can be read below without further checks.
    if (data == nullptr || length < 14 || std::memcmp(data, "Exif\0\0", 6) != 0) return 0;
    const uint8_t* t_tiff = data + 6;
    uint64_t t_size = length - 6;
    bool t_little;
    if (t_tiff[0] == 'I' && t_tiff[1] == 'I')
        t_little = true;
    else if (t_tiff[0] == 'M' && t_tiff[1] == 'M')
        t_little = false;
    else
        return 0;
    // These readers check no bounds; each use must have proved its offset to lie within `t_size`
    // first.
    auto read16 = [&](uint64_t offset) {
        return t_little ? uint32_t(t_tiff[offset] | t_tiff[offset + 1] << 8)
                        : uint32_t(t_tiff[offset] << 8 | t_tiff[offset + 1]);
    };
    auto read32 = [&](uint64_t offset) {
        return t_little ? read16(offset) | read16(offset + 2) << 16
                        : read16(offset) << 16 | read16(offset + 2);
    };
    if (read16(2) != 42) return 0;
    // Offsets come from the file: every one is checked in 64 bits against the marker's data.
    uint64_t t_directory = read32(4);
    if (t_directory + 2 > t_size) return 0;
    uint64_t t_entries = read16(t_directory);
    // Proves the whole table, at 12 bytes an entry, to lie in the data, so the loop can read any
    // entry. In 64 bits even an offset of 0xFFFFFFFF plus the table size cannot wrap round.
    if (t_directory + 2 + t_entries * 12 > t_size) return 0;
    for (uint64_t i = 0; i < t_entries; i++) {
        uint64_t t_entry = t_directory + 2 + i * 12;
        if (read16(t_entry) == 0x112) {
            // A 16-bit value sits in the first two bytes of the four-byte value field in either
            // byte order, so reading at 8 works for both. Values outside 1 to 8 count as no
            // orientation.
            uint32_t t_value = read16(t_entry + 8);
            return t_value >= 1 && t_value <= 8 ? t_value : 0;
        }
    }
    return 0;
}

bool ZtImageBitmapApplyExifOrientation(uint32_t orientation, ZtImageBitmap* bitmap)
{
    // Indexed by orientation: flip horizontally, flip vertically, transpose, applied in that
    // order. Orientation 6 flips vertically and then transposes, a clockwise quarter turn: in a 3
    // × 2 image the top left pixel moves to (0, 1) and then to the right end of the first row, now
    // 2 wide.
    static const bool kFlips[9][3] = {
        {false, false, false}, {false, false, false}, {true, false, false},
        {true, true, false},   {false, true, false},  {false, false, true},
        {false, true, true},   {true, true, true},    {true, false, true},
    };
    // Nothing to turn counts as success; false is kept for running out of memory.
    if (bitmap == nullptr || orientation == 0 || orientation > 8) return true;
    // The transposition's block comes first, so that running out of memory leaves the bitmap as it
    // was rather than half turned.
    void* t_block = nullptr;
    if (kFlips[orientation][2] && !ZtMemoryAllocate(size_t(bitmap->width) * bitmap->height * 4, t_block))
        return false;
    if (kFlips[orientation][0]) ZtImageBitmapFlipHorizontal(bitmap);
    if (kFlips[orientation][1]) ZtImageBitmapFlipVertical(bitmap);
    if (!kFlips[orientation][2]) return true;
    uint32_t* t_pixels = static_cast<uint32_t*>(t_block);
    for (uint32_t y = 0; y < bitmap->height; y++) {
        const uint32_t* t_row = reinterpret_cast<const uint32_t*>(
            reinterpret_cast<const uint8_t*>(bitmap->pixels) + size_t(y) * bitmap->stride);
        // Source column x becomes row x of the result, whose rows are `height` pixels long. The
        // source is stepped by its stride, while the new block has no padding.
        for (uint32_t x = 0; x < bitmap->width; x++)
            t_pixels[size_t(x) * bitmap->height + y] = t_row[x];
    }
    // The old block and dimensions are needed until the copy is done. The bitmap then owns the new
    // block, and the stride is taken from the width after the swap.
    ZtMemoryDeallocate(bitmap->pixels);
    std::swap(bitmap->width, bitmap->height);
    bitmap->stride = bitmap->width * 4;
    bitmap->pixels = t_pixels;
    return true;
}

// ---- Writing.

namespace {

struct ZtJpegStreamDestination
{
    jpeg_destination_mgr manager;
    ZtSystemFileHandle* stream;
    uint32_t byte_count;
    JOCTET buffer[kZtJpegBufferSize];
};

void ZtJpegDestinationInit(j_compress_ptr info)
{
    auto t_destination = reinterpret_cast<ZtJpegStreamDestination*>(info->dest);
    t_destination->manager.next_output_byte = t_destination->buffer;
    t_destination->manager.free_in_buffer = kZtJpegBufferSize;
}

boolean ZtJpegDestinationEmpty(j_compress_ptr info)
{
    auto t_destination = reinterpret_cast<ZtJpegStreamDestination*>(info->dest);
    // libjpeg expects the full buffer to be written here whatever `free_in_buffer` says, so the
    // length is the constant.
    if (ZtFileWrite(t_destination->buffer, kZtJpegBufferSize, 1, t_destination->stream) != kZtFileStatusOk)
        ERREXIT(info, JERR_FILE_WRITE);
    t_destination->byte_count += kZtJpegBufferSize;
    t_destination->manager.next_output_byte = t_destination->buffer;
    t_destination->manager.free_in_buffer = kZtJpegBufferSize;
    return TRUE;
}

// Called by jpeg_finish_compress to write what is left over. An output of 10000 bytes leaves in
// two full buffers, 8192 bytes, and 1808 here; after an error exit this never runs, and the
// buffered rest is dropped.
void ZtJpegDestinationTerm(j_compress_ptr info)
{
    auto t_destination = reinterpret_cast<ZtJpegStreamDestination*>(info->dest);
    size_t t_used = kZtJpegBufferSize - t_destination->manager.free_in_buffer;
    if (t_used == 0) return;
    if (ZtFileWrite(t_destination->buffer, t_used, 1, t_destination->stream) != kZtFileStatusOk)
        ERREXIT(info, JERR_FILE_WRITE);
    t_destination->byte_count += uint32_t(t_used);
}

// Lives on the heap and is reached through a pointer, so its fields keep their values across a
// long jump and the caller can clean up from them.
struct ZtJpegWriteJob
{
    jpeg_compress_struct info;
    ZtJpegErrorManager errors;
    bool created;
    ZtJpegStreamDestination* destination;
    uint8_t* row;
    const ZtImageBitmap* bitmap;
    const ZtImageMetadata* metadata;
};

bool ZtJpegWriteArmed(ZtJpegWriteJob* job)
{
    ZtJpegErrorSetup(job->errors);
    job->info.err = &job->errors.manager;
    if (setjmp(job->errors.jump)) return false;
    // Set before creation, so that a failure halfway through still leads the caller to destroy the
    // object.
    job->created = true;
    jpeg_create_compress(&job->info);
    job->destination->manager.init_destination = ZtJpegDestinationInit;
    job->destination->manager.empty_output_buffer = ZtJpegDestinationEmpty;
    job->destination->manager.term_destination = ZtJpegDestinationTerm;
    job->info.dest = &job->destination->manager;
    job->info.image_width = job->bitmap->width;
    job->info.image_height = job->bitmap->height;
    job->info.input_components = 3;
    job->info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space set just above, and they overwrite quality and
    // density, so both of those have to follow.
    jpeg_set_defaults(&job->info);
    // Values above 100 are capped, and libjpeg itself treats 0 as 1. TRUE keeps the quantisation
    // tables within the 8-bit range of baseline files.
    jpeg_set_quality(&job->info, int(ZtGlobalJpegQuality > 100 ? 100 : ZtGlobalJpegQuality), TRUE);
    // The density field has 16 bits: values outside its range are left out of the file, and a
    // fraction is cut off, so 96.5 is written as 96.
    if (job->metadata != nullptr && (job->metadata->flags & kZtImageMetadataHasDensity) != 0 &&
        job->metadata->density >= 1 && job->metadata->density < 65536) {
        uint16_t t_density = uint16_t(job->metadata->density);
        job->info.density_unit = 1;
        job->info.X_density = t_density;
        job->info.Y_density = t_density;
    }
    jpeg_start_compress(&job->info, TRUE);
    while (job->info.next_scanline < job->info.image_height) {
        const uint32_t* t_in =
            reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(job->bitmap->pixels) +
                                              size_t(job->info.next_scanline) * job->bitmap->stride);
        // Repacks each pixel into three bytes in red, green, blue order; alpha is dropped, as JPEG
        // has no place for it.
        for (uint32_t x = 0; x < job->bitmap->width; x++) {
            job->row[x * 3] = uint8_t(t_in[x] >> 16);
            job->row[x * 3 + 1] = uint8_t(t_in[x] >> 8);
            job->row[x * 3 + 2] = uint8_t(t_in[x]);
        }
        JSAMPROW t_rows[1] = {job->row};
        jpeg_write_scanlines(&job->info, t_rows, 1);
    }
    jpeg_finish_compress(&job->info);
    return true;
}

} // namespace

bool ZtImageBitmapWriteJpeg(const ZtImageBitmap* bitmap, const ZtImageMetadata* metadata,
                            ZtSystemFileHandle* stream, uint32_t& r_byte_count)
{
    // Empty bitmaps are refused here; a side too long for the format ends in libjpeg's error exit
    // and gives false as well.
    if (bitmap == nullptr || bitmap->width == 0 || bitmap->height == 0) return false;
    ZtJpegWriteJob* t_job;
    if (!ZtMemoryNew(t_job)) return false;
    void* t_row = nullptr;
    bool t_ok = ZtMemoryNew(t_job->destination) && ZtMemoryAllocate(size_t(bitmap->width) * 3, t_row);
    if (t_ok) {
        t_job->row = static_cast<uint8_t*>(t_row);
        t_job->destination->stream = stream;
        t_job->bitmap = bitmap;
        t_job->metadata = metadata;
        t_ok = ZtJpegWriteArmed(t_job);
    }
    // Success and failure share this clean-up. The libjpeg object goes first, because it and its
    // error manager lie inside the job, and the byte count is read before the destination is
    // deleted. After a failure `r_byte_count` is unchanged, though the stream may already hold
    // part of the output.
    if (t_job->created) jpeg_destroy_compress(&t_job->info);
    if (t_ok) r_byte_count = t_job->destination->byte_count;
    ZtMemoryDeallocate(t_row);
    ZtMemoryDelete(t_job->destination);
    ZtMemoryDelete(t_job);
    return t_ok;
}
