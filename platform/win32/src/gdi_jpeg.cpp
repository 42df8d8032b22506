// JPEG data handed to a printer: the check of CHECKJPEGFORMAT and the decoding of a BI_JPEG DIB
// into 32-bit rows, through libjpeg. Only printer contexts take JPEG data on this host.

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <jpeglib.h>

#include "platform/win32/src/gdi_private.h"

namespace zt_win32 {
namespace {

// A decoded picture larger than this is refused, so that a header that claims huge sides cannot
// make the printer allocate much.
constexpr uint64_t kMaxJpegPixels = uint64_t(1) << 26;

struct JpegError
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void OnJpegError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void OnJpegMessage(j_common_ptr) {}

// Reads the header and, when `r_pixels` is given, the whole picture as 0xFFRRGGBB rows. Every
// libjpeg call sits between the setjmp and the end of the decoder, which holds no C++ objects.
bool Decode(const void* data, size_t size, int32_t& r_width, int32_t& r_height, uint32_t* (*allocate)(void*, size_t),
            void* allocate_context)
{
    if (data == nullptr || size < 4 || size > (uint64_t(1) << 30)) return false;
    jpeg_decompress_struct t_info;
    JpegError t_error;
    t_info.err = jpeg_std_error(&t_error.manager);
    t_error.manager.error_exit = OnJpegError;
    t_error.manager.output_message = OnJpegMessage;
    JSAMPLE* volatile t_row = nullptr;
    if (setjmp(t_error.jump) != 0) {
        jpeg_destroy_decompress(&t_info);
        std::free(t_row);
        return false;
    }
    jpeg_create_decompress(&t_info);
    jpeg_mem_src(&t_info, static_cast<const unsigned char*>(data), static_cast<unsigned long>(size));
    bool t_ok = jpeg_read_header(&t_info, TRUE) == JPEG_HEADER_OK && t_info.image_width > 0 &&
                t_info.image_height > 0 && t_info.image_width <= 32767 && t_info.image_height <= 32767 &&
                uint64_t(t_info.image_width) * t_info.image_height <= kMaxJpegPixels;
    if (t_ok) {
        r_width = int32_t(t_info.image_width), r_height = int32_t(t_info.image_height);
    }
    if (t_ok && allocate != nullptr) {
        t_info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&t_info);
        uint32_t* t_pixels = allocate(allocate_context, size_t(r_width) * size_t(r_height));
        t_row = static_cast<JSAMPLE*>(std::malloc(size_t(t_info.output_width) * 3));
        JSAMPLE* t_samples = t_row;
        if (t_pixels == nullptr || t_samples == nullptr || t_info.output_components != 3 ||
            int32_t(t_info.output_width) != r_width) {
            t_ok = false;
        } else {
            while (t_info.output_scanline < t_info.output_height) {
                uint32_t t_line = t_info.output_scanline;
                JSAMPROW t_rows[1] = {t_samples};
                if (jpeg_read_scanlines(&t_info, t_rows, 1) != 1) break;
                uint32_t* t_out = t_pixels + size_t(t_line) * size_t(r_width);
                for (int32_t x = 0; x < r_width; ++x)
                    t_out[x] = 0xFF000000u | uint32_t(t_samples[x * 3]) << 16 |
                               uint32_t(t_samples[x * 3 + 1]) << 8 | t_samples[x * 3 + 2];
            }
            jpeg_finish_decompress(&t_info);
        }
    }
    jpeg_destroy_decompress(&t_info);
    std::free(t_row);
    return t_ok;
}

} // namespace

bool GdiJpegCheck(const void* data, size_t size)
{
    int32_t t_width = 0, t_height = 0;
    return Decode(data, size, t_width, t_height, nullptr, nullptr);
}

bool GdiJpegDecode(const void* data, size_t size, std::vector<uint32_t>& r_pixels, int32_t& r_width,
                   int32_t& r_height)
{
    auto allocate = [](void* context, size_t count) -> uint32_t* {
        auto* t_pixels = static_cast<std::vector<uint32_t>*>(context);
        try {
            t_pixels->assign(count, 0xFFFFFFFFu);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        return t_pixels->data();
    };
    return Decode(data, size, r_width, r_height, allocate, &r_pixels);
}

} // namespace zt_win32
