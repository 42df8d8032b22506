// Font and image values of the canvas library: fonts named by name, style and size over the
// engine's shared fonts, text measured with them, and images over the engine's image
// representations made from files, module resources, encoded data or raw pixels.

#include "engine/graphics/image/text_style.h"
#include "engine/system/system.h"
#include "modules/canvas/canvas_private.h"

namespace {

// Made on first use and kept until the library stops.
ZtCanvasFontRef s_default_font = nullptr;

constexpr uint32_t kStyleBold = kZtFontFlagBold;
constexpr uint32_t kStyleItalic = kZtFontFlagItalic;

// A font value over the engine font of the name, style and size.
bool MakeFont(ZtNameRef name, uint32_t style, uint32_t size, ZtCanvasFontRef& r_font)
{
    // This local reference to the engine font is dropped once the font value has been tried,
    // whether or not it was made, so the value must not rely on it.
    ZtFont* t_font;
    // The engine call can fail without leaving an error pending. Out of memory is thrown in that
    // case, so a false result from here comes with an error to report.
    if (!ZtFontCreate(name, style, size, t_font))
        return ZtErrorIsPending() ? false : ZtErrorThrowOutOfMemory();
    bool t_made = ZtCanvasFontCreateWithZtFont(t_font, r_font);
    ZtFontRelease(t_font);
    return t_made;
}

// Turns the string into a name for MakeFont. The name is needed only during that call and is
// released on success and failure alike.
bool MakeFontNamed(ZtStringRef name, uint32_t style, uint32_t size, ZtCanvasFontRef& r_font)
{
    ZtNameRef t_name;
    if (!ZtNameCreate(name, t_name)) return false;
    bool t_made = MakeFont(t_name, style, size, r_font);
    ZtValueRelease(t_name);
    return t_made;
}

// Builds the new font value completely before touching x_font, so a failure leaves the caller's
// font as it was. The order also matters for the name: SetStyleBit and the size setter pass one
// borrowed from the font inside x_font, which has to stay alive until the new font is made.
bool StoreFont(ZtNameRef name, uint32_t style, uint32_t size, ZtCanvasFontRef& x_font)
{
    ZtCanvasFontRef t_value;
    if (!MakeFont(name, style, size, t_value)) return false;
    ZtCanvasAssign(x_font, t_value);
    return true;
}

// Changes one style flag and keeps the other bits, along with name and size. Switching bold off on
// a bold italic font leaves italic set, and switching on a flag that is already set gives the same
// style again.
bool SetStyleBit(uint32_t bit, bool on, ZtCanvasFontRef& x_font)
{
    ZtFont* t_font = ZtCanvasFontGetZtFont(x_font);
    uint32_t t_style = on ? ZtFontGetStyle(t_font) | bit : ZtFontGetStyle(t_font) & ~bit;
    return StoreFont(ZtFontGetName(t_font), t_style, ZtFontGetSize(t_font), x_font);
}

// The box sits on the baseline: its origin is the start of the text and y grows downwards, so the
// top is minus the ascent. With width 40, ascent 9 and descent 3 it is x 0, y -9, width 40, height
// 12. The height comes from the font alone, so it is the same for any text, and the transform
// enters only into the width.
bool TypographicBounds(ZtStringRef text, ZtFont* font, const ZtGAffineTransform& transform,
                       ZtCanvasRectangleRef& r_bounds)
{
    float t_width = ZtFontMeasureTextFloat(font, text, transform);
    float t_ascent = ZtFontGetAscent(font), t_descent = ZtFontGetDescent(font);
    return ZtCanvasRectangleCreateWithGRectangle(ZtGRectangle{0, -t_ascent, t_width, t_ascent + t_descent},
                                                 r_bounds);
}

// Unlike TypographicBounds, this takes the whole rectangle from the engine's measurement of the
// given text. If nothing can be measured, r_bounds is not filled here and the call ends as a
// result without a value.
bool ImageBounds(ZtStringRef text, ZtFont* font, const ZtGAffineTransform& transform,
                 ZtCanvasRectangleRef& r_bounds)
{
    ZtGRectangle t_bounds;
    if (!ZtFontMeasureTextBounds(font, text, transform, t_bounds)) return ZtCanvasResultWithoutValue();
    return ZtCanvasRectangleCreateWithGRectangle(t_bounds, r_bounds);
}

// The font of the canvas's current state and the context's device transform.
ZtFont* CanvasFont(ZtCanvasRef canvas, ZtGAffineTransform& r_transform)
{
    ZtCanvasContents* t_canvas = ZtCanvasContentsOf<ZtCanvasContents>(canvas);
    r_transform = ZtGContextGetDeviceTransform(t_canvas->context);
    // The returned font is borrowed from the state that is current now. Callers use it at once and
    // do not release it.
    return ZtCanvasFontGetZtFont(t_canvas->states[t_canvas->current].font);
}

// Takes over the caller's reference to rep and releases it on both outcomes. Callers must not
// release or use rep through that reference afterwards.
bool DeliverImage(ZtImageRep* rep, ZtCanvasImageRef& r_image)
{
    bool t_made = ZtCanvasImageCreateWithImageRep(rep, r_image);
    ZtImageRepRelease(rep);
    return t_made;
}

// A leading slash or a colon as the second character counts as absolute, on every platform.
// "/a.png" and "C:/a.png" are absolute, "img/a.png" and the empty string are relative. The length
// tests come first so that no character past the end is read.
bool IsAbsolute(ZtStringRef path)
{
    uint32_t t_length = ZtStringGetLength(path);
    return (t_length > 0 && ZtStringGetCharAtIndex(path, 0) == '/') ||
           (t_length > 1 && ZtStringGetCharAtIndex(path, 1) == ':');
}

// A file-referenced representation of the path (the file is read when the image is first used).
bool Referenced(ZtStringRef path, ZtImageRep*& r_rep)
{
    // The engine's error is dropped on failure because callers either try another location or
    // throw the canvas library's own error; a leftover pending error would get in the way of both.
    if (ZtImageRepGetReferenced(path, r_rep)) return true;
    ZtCanvasDropPendingError();
    return false;
}

bool CreatePixels(int32_t width, int32_t height, ZtDataRef pixels, ZtCanvasImageRef& r_image)
{
    // Signed sizes are rejected before the casts below, where -1 would turn into 4294967295.
    if (width <= 0 || height <= 0) return ZtCanvasThrowError(kZtCanvasImageRepPixelsErrorTypeInfo);
    ZtImageRep* t_rep;
    if (!ZtImageRepCreateWithPixels(pixels, uint32_t(width), uint32_t(height), kZtImagePixelFormatARGB, false,
                                    t_rep)) {
        ZtCanvasDropPendingError();
        return ZtCanvasThrowError(kZtCanvasImageRepPixelsErrorTypeInfo);
    }
    return DeliverImage(t_rep, r_image);
}

// Reverses the byte order of one pixel: 0x11223344 becomes 0x44332211, which a little-endian
// machine stores as the bytes 11 22 33 44, highest byte of the original first.
uint32_t ToBigEndianARGB(uint32_t pixel)
{
    return __builtin_bswap32(pixel);
}

} // namespace

// The first call creates plain Helvetica at size 12, and later calls hand out that same value.
// Sharing it works because the font setters replace the caller's value with a new one instead of
// altering it.
bool ZtCanvasDefaultFont(ZtCanvasFontRef& r_font)
{
    if (s_default_font == nullptr && !MakeFont(ZtNAME("Helvetica"), 0, 12, s_default_font)) return false;
    return ZtCanvasDeliver(s_default_font, r_font);
}

void ZtCanvasReleaseDefaultFont(void)
{
    ZtValueRelease(s_default_font);
    // Clearing the pointer lets a later ZtCanvasDefaultFont make a fresh font instead of handing
    // out the released one.
    s_default_font = nullptr;
}

// ---- Fonts.

bool ZtCanvasFontMake(ZtStringRef name, ZtCanvasFontRef& r_font)
{
    return MakeFontNamed(name, 0, 12, r_font);
}

// The two switches are combined into one style word, so both false gives 0, the plain style. The
// size is fixed at 12, as in ZtCanvasFontMake.
bool ZtCanvasFontMakeWithStyle(ZtStringRef name, bool bold, bool italic, ZtCanvasFontRef& r_font)
{
    return MakeFontNamed(name, (bold ? kStyleBold : 0) | (italic ? kStyleItalic : 0), 12, r_font);
}

bool ZtCanvasFontMakeWithSize(ZtStringRef name, bool bold, bool italic, int32_t size, ZtCanvasFontRef& r_font)
{
    return MakeFontNamed(name, (bold ? kStyleBold : 0) | (italic ? kStyleItalic : 0), uint32_t(size), r_font);
}

bool ZtCanvasFontGetName(ZtCanvasFontRef font, ZtStringRef& r_name)
{
    return ZtCanvasDeliver(ZtNameGetString(ZtFontGetName(ZtCanvasFontGetZtFont(font))), r_name);
}

// Style and size are carried over from the present font; only the name differs. They are read
// before StoreFont replaces the value in x_font.
bool ZtCanvasFontSetName(ZtStringRef name, ZtCanvasFontRef& x_font)
{
    ZtFont* t_font = ZtCanvasFontGetZtFont(x_font);
    ZtNameRef t_name;
    if (!ZtNameCreate(name, t_name)) return false;
    bool t_stored = StoreFont(t_name, ZtFontGetStyle(t_font), ZtFontGetSize(t_font), x_font);
    ZtValueRelease(t_name);
    return t_stored;
}

bool ZtCanvasFontGetBold(ZtCanvasFontRef font, bool& r_bold)
{
    r_bold = (ZtFontGetStyle(ZtCanvasFontGetZtFont(font)) & kStyleBold) != 0;
    return true;
}

bool ZtCanvasFontSetBold(bool bold, ZtCanvasFontRef& x_font)
{
    return SetStyleBit(kStyleBold, bold, x_font);
}

bool ZtCanvasFontGetItalic(ZtCanvasFontRef font, bool& r_italic)
{
    r_italic = (ZtFontGetStyle(ZtCanvasFontGetZtFont(font)) & kStyleItalic) != 0;
    return true;
}

bool ZtCanvasFontSetItalic(bool italic, ZtCanvasFontRef& x_font)
{
    return SetStyleBit(kStyleItalic, italic, x_font);
}

bool ZtCanvasFontGetSize(ZtCanvasFontRef font, int32_t& r_size)
{
    r_size = int32_t(ZtFontGetSize(ZtCanvasFontGetZtFont(font)));
    return true;
}

bool ZtCanvasFontSetSize(int32_t size, ZtCanvasFontRef& x_font)
{
    ZtFont* t_font = ZtCanvasFontGetZtFont(x_font);
    return StoreFont(ZtFontGetName(t_font), ZtFontGetStyle(t_font), uint32_t(size), x_font);
}

bool ZtCanvasFontMeasureTextTypographicBounds(ZtStringRef text, ZtCanvasFontRef font,
                                              ZtCanvasRectangleRef& r_bounds)
{
    return TypographicBounds(text, ZtCanvasFontGetZtFont(font), ZtGAffineTransformMakeIdentity(), r_bounds);
}

// Measures with the font of the canvas's current state and the device transform of its context,
// where the variant taking a font uses the identity. The two can therefore give different widths
// for the same text and font.
bool ZtCanvasFontMeasureTextTypographicBoundsOnCanvas(ZtStringRef text, ZtCanvasRef canvas,
                                                      ZtCanvasRectangleRef& r_bounds)
{
    ZtGAffineTransform t_transform;
    ZtFont* t_font = CanvasFont(canvas, t_transform);
    return TypographicBounds(text, t_font, t_transform, r_bounds);
}

bool ZtCanvasFontMeasureTextImageBounds(ZtStringRef text, ZtCanvasFontRef font,
                                        ZtCanvasRectangleRef& r_bounds)
{
    return ImageBounds(text, ZtCanvasFontGetZtFont(font), ZtGAffineTransformMakeIdentity(), r_bounds);
}

bool ZtCanvasFontMeasureTextImageBoundsOnCanvas(ZtStringRef text, ZtCanvasRef canvas,
                                                ZtCanvasRectangleRef& r_bounds)
{
    ZtGAffineTransform t_transform;
    ZtFont* t_font = CanvasFont(canvas, t_transform);
    return ImageBounds(text, t_font, t_transform, r_bounds);
}

// ---- Images.

bool ZtCanvasImageMakeWithPath(ZtStringRef path, ZtCanvasImageRef& r_image)
{
    ZtImageRep* t_rep = nullptr;
    if (IsAbsolute(path)) {
        // An absolute path gets one attempt only; the stack folder and the current folder play no
        // part.
        if (!Referenced(path, t_rep)) return ZtCanvasThrowError(kZtCanvasImageRepReferencedErrorTypeInfo);
        return DeliverImage(t_rep, r_image);
    }

    // A relative path belongs to the stack of the widget whose handler is running, else to the
    // current folder.
    ZtStringRef t_folder;
    if (!ZtCanvasGetCurrentWidgetStackFolder(t_folder))
        return ZtCanvasThrowError(kZtCanvasImageRepReferencedErrorTypeInfo);
    ZtStringRef t_joined = nullptr;
    // With the folder "/stacks" and the path "img/a.png" this gives "/stacks/img/a.png".
    bool t_joined_made = ZtStringFormat(t_joined, "%@/%@", t_folder, path);
    ZtValueRelease(t_folder);
    if (!t_joined_made) return false;
    // The existence test is what makes the fallback work. A referenced file is not read until the
    // image is used, so making the representation does not prove that the file is there.
    if (ZtSystemExists(t_joined, true) && Referenced(t_joined, t_rep)) {
        ZtValueRelease(t_joined);
        return DeliverImage(t_rep, r_image);
    }
    ZtValueRelease(t_joined);
    ZtStringRef t_resolved;
    // The original relative path is resolved here, not the joined one. No existence test follows,
    // so a missing file may show only when the image is first used.
    if (!ZtSystemResolvePath(path, t_resolved)) {
        ZtCanvasDropPendingError();
        return ZtCanvasThrowError(kZtCanvasImageRepReferencedErrorTypeInfo);
    }
    bool t_found = Referenced(t_resolved, t_rep);
    ZtValueRelease(t_resolved);
    if (!t_found) return ZtCanvasThrowError(kZtCanvasImageRepReferencedErrorTypeInfo);
    return DeliverImage(t_rep, r_image);
}

bool ZtCanvasImageMakeWithResourceFile(ZtStringRef path, ZtCanvasImageRef& r_image)
{
    ZtImageRep* t_rep;
    // The resource path goes to the engine as given, without the folder search of
    // ZtCanvasImageMakeWithPath. Failures use the same error as other images made from files.
    if (!ZtImageRepCreateWithResourceFile(path, t_rep)) {
        ZtCanvasDropPendingError();
        return ZtCanvasThrowError(kZtCanvasImageRepReferencedErrorTypeInfo);
    }
    return DeliverImage(t_rep, r_image);
}

bool ZtCanvasImageMakeWithData(ZtDataRef data, ZtCanvasImageRef& r_image)
{
    ZtImageRep* t_rep;
    uint32_t t_width, t_height;
    if (!ZtImageRepCreateWithDataValue(data, t_rep)) {
        ZtCanvasDropPendingError();
        return ZtCanvasThrowError(kZtCanvasImageRepDataErrorTypeInfo);
    }
    // Decoding is lazy: bytes that no decoder recognises show as soon as the geometry is asked for.
    if (!ZtImageRepGetGeometry(t_rep, t_width, t_height)) {
        ZtImageRepRelease(t_rep);
        ZtCanvasDropPendingError();
        return ZtCanvasThrowError(kZtCanvasImageRepDataErrorTypeInfo);
    }
    return DeliverImage(t_rep, r_image);
}

bool ZtCanvasImageMakeWithPixels(int32_t width, int32_t height, ZtDataRef pixels, ZtCanvasImageRef& r_image)
{
    return CreatePixels(width, height, pixels, r_image);
}

bool ZtCanvasImageMakeWithPixelsWithSizeAsList(ZtProperListRef size, ZtDataRef pixels,
                                               ZtCanvasImageRef& r_image)
{
    double t_numbers[2];
    if (!ZtCanvasProperListFetchNumbers(size, 2, t_numbers))
        return ZtCanvasThrowError(kZtCanvasImageSizeListFormatErrorTypeInfo);
    // Whole pixels: the numbers are truncated, and both must still be at least 1.
    if (!(t_numbers[0] >= 1 && t_numbers[0] < 2147483648.0 && t_numbers[1] >= 1 &&
          t_numbers[1] < 2147483648.0))
        return ZtCanvasThrowError(kZtCanvasImageSizeListFormatErrorTypeInfo);
    return CreatePixels(int32_t(t_numbers[0]), int32_t(t_numbers[1]), pixels, r_image);
}

bool ZtCanvasImageGetWidth(ZtCanvasImageRef image, uint32_t& r_width)
{
    uint32_t t_height;
    // Both dimensions come from one engine call and the height is ignored. For an image made from
    // a path this may be the first time the file is needed, so a missing or unreadable file can
    // surface here.
    if (!ZtImageRepGetGeometry(ZtCanvasImageGetImageRep(image), r_width, t_height)) {
        ZtCanvasDropPendingError();
        return ZtCanvasThrowError(kZtCanvasImageRepGetGeometryErrorTypeInfo);
    }
    return true;
}

bool ZtCanvasImageGetHeight(ZtCanvasImageRef image, uint32_t& r_height)
{
    uint32_t t_width;
    if (!ZtImageRepGetGeometry(ZtCanvasImageGetImageRep(image), t_width, r_height)) {
        ZtCanvasDropPendingError();
        return ZtCanvasThrowError(kZtCanvasImageRepGetGeometryErrorTypeInfo);
    }
    return true;
}

bool ZtCanvasImageGetPixels(ZtCanvasImageRef image, ZtDataRef& r_pixels)
{
    ZtImageRep* t_rep = ZtCanvasImageGetImageRep(image);
    ZtImageBitmap* t_bitmap;
    // Locks frame 0 at density 1.0. From here on each way out must unlock the frame, including the
    // allocation failure below.
    if (!ZtImageRepLockBitmapFrame(t_rep, 0, 1.0, t_bitmap)) {
        ZtCanvasDropPendingError();
        return ZtCanvasThrowError(kZtCanvasImageRepLockErrorTypeInfo);
    }
    // The product is formed in 64 bits because a stride of 65536 and a height of 65536 give
    // 4294967296, which would wrap to 0 in 32 bits.
    uint64_t t_size = uint64_t(t_bitmap->stride) * t_bitmap->height;
    uint8_t* t_bytes = nullptr;
    // The size has to fit the 32-bit length of a data value. When it is too large no allocation is
    // tried and no error is pending, so out of memory is thrown below.
    if (t_size > UINT32_MAX || !ZtMemoryAllocateTyped(size_t(t_size), t_bytes)) {
        ZtImageRepUnlockBitmapFrame(t_rep, 0, t_bitmap);
        return ZtErrorIsPending() ? false : ZtErrorThrowOutOfMemory();
    }
    for (uint32_t y = 0; y < t_bitmap->height; y++) {
        // Rows are found by the stride in bytes, which need not equal width times 4; hence the
        // step through a byte pointer before the cast back to pixels. The output keeps the same
        // stride.
        const uint32_t* t_row = reinterpret_cast<const uint32_t*>(
            reinterpret_cast<const uint8_t*>(t_bitmap->pixels) + size_t(y) * t_bitmap->stride);
        uint32_t* t_out = reinterpret_cast<uint32_t*>(t_bytes + size_t(y) * t_bitmap->stride);
        for (uint32_t x = 0; x < t_bitmap->width; x++)
            t_out[x] = ToBigEndianARGB(t_row[x]);
    }
    ZtImageRepUnlockBitmapFrame(t_rep, 0, t_bitmap);
    // On success the data value takes over the buffer. On failure the buffer still belongs to this
    // function and is freed below.
    if (ZtDataCreateWithBytesAndRelease(t_bytes, uint32_t(t_size), r_pixels)) return true;
    ZtMemoryDeallocate(t_bytes);
    return false;
}
