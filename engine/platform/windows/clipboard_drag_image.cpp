// The image a drag shows, as the packed device-independent bitmap the platform's drag-image
// service takes.

#include <algorithm>
#include <cstring>

#include "engine/controls/image.h"
#include "engine/graphics/image/image_bitmap.h"
#include "engine/platform/windows/clipboard_raw.h"

namespace {

constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kV4HeaderSize = 108;
// Windows 5.0: later systems take the alpha channel of a drag image.
constexpr uint32_t kSystemVersionWithAlpha = 1280;
// The colour key that stands for transparent pixels where there is no alpha.
constexpr uint32_t kColourKey = 0x010101;
constexpr uint32_t kColourSpaceWindows = 0x57696E20;

void Put32(uint8_t* bytes, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        bytes[i] = uint8_t(value >> (8 * i));
}

// A premultiplied pixel composited over white, with no alpha left.
uint32_t OverWhite(uint32_t pixel)
{
    const uint32_t alpha = pixel >> 24;
    if (alpha == 0) return kColourKey;
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8)
        result |= std::min<uint32_t>(((pixel >> shift) & 0xFF) + 255 - alpha, 255) << shift;
    return result == kColourKey ? 0x020202 : result;
}

} // namespace

bool ZtClipboardMakeDragImageDIB(const ZtImageBitmap& bitmap, uint32_t system_version, ZtDataRef& r_dib)
{
    r_dib = nullptr;
    const bool with_alpha = system_version > kSystemVersionWithAlpha;
    const uint32_t header_size = with_alpha ? kV4HeaderSize : kInfoHeaderSize;
    const uint64_t pixels_size = uint64_t(bitmap.width) * bitmap.height * 4;
    if (pixels_size + header_size > UINT32_MAX || bitmap.height > INT32_MAX) return ZtErrorThrowOutOfMemory();
    const uint32_t size = header_size + uint32_t(pixels_size);
    uint8_t* bytes = nullptr;
    if (!ZtMemoryAllocateTyped(size, bytes)) return false;
    std::memset(bytes, 0, header_size);
    Put32(bytes, header_size);
    Put32(bytes + 4, bitmap.width);
    // A negative height: rows top-down.
    Put32(bytes + 8, uint32_t(-int32_t(bitmap.height)));
    bytes[12] = 1;  // planes
    bytes[14] = 32; // bits per pixel
    Put32(bytes + 20, uint32_t(pixels_size));
    if (with_alpha) {
        Put32(bytes + 40, 0x00FF0000);
        Put32(bytes + 44, 0x0000FF00);
        Put32(bytes + 48, 0x000000FF);
        Put32(bytes + 52, 0xFF000000);
        Put32(bytes + 56, kColourSpaceWindows);
    }
    uint8_t* out = bytes + header_size;
    for (uint32_t y = 0; y < bitmap.height; y++) {
        const uint32_t* row = bitmap.pixels + size_t(y) * (bitmap.stride / 4);
        for (uint32_t x = 0; x < bitmap.width; x++, out += 4)
            Put32(out, with_alpha ? row[x] : OverWhite(row[x]));
    }
    if (!ZtDataCreateWithBytesAndRelease(bytes, size, r_dib)) {
        ZtMemoryDeallocate(bytes);
        r_dib = nullptr;
        return false;
    }
    return true;
}

bool ZtImage::CopyDragImageDIB(ZtDataRef& r_dib)
{
    r_dib = nullptr;
    ZtImageBitmap* bitmap = nullptr;
    if (!LockBitmapTransformed(true, true, nullptr, bitmap)) return false;
    OSVERSIONINFOW info = {};
    info.dwOSVersionInfoSize = sizeof(info);
    const uint32_t version = GetVersionExW(&info) ? info.dwMajorVersion * 256 + info.dwMinorVersion : 0;
    const bool made = ZtClipboardMakeDragImageDIB(*bitmap, version, r_dib);
    UnlockBitmap(bitmap);
    return made;
}
