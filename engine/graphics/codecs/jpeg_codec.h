// JPEG through libjpeg (interface 62): the JPEG loader, which reads the JFIF density, the EXIF
// orientation, an embedded ICC profile and the Adobe marker and decodes one upright frame of 32-bit
// pixels, and the writer of baseline RGB files.
#pragma once

#include <cstdint>

#include "engine/graphics/codecs/image_loader.h"

// The quality the writer uses, 0 to 100 (the global property "jpegquality").
extern uint16_t ZtGlobalJpegQuality;

// A new JPEG loader over the stream (kept by the caller); false when memory runs out.
bool ZtJpegLoaderCreate(ZtSystemFileHandle* stream, ZtImageLoader*& r_loader);

// Writes the bitmap as a baseline RGB JPEG (alpha dropped) at ZtGlobalJpegQuality; the density of the
// metadata, when given, goes into the JFIF header in dots per inch.
bool ZtImageBitmapWriteJpeg(const ZtImageBitmap* bitmap, const ZtImageMetadata* metadata,
                            ZtSystemFileHandle* stream, uint32_t& r_byte_count);

// The bytes of one kept APP2 marker.
struct ZtJpegMarkerBytes
{
    const uint8_t* data;
    uint32_t length;
};

// Joins the pieces of an ICC profile spread over APP2 markers ("ICC_PROFILE", a zero byte, piece
// number, piece count, bytes) in piece order. A missing, repeated or inconsistent piece means no
// profile (true with nothing set); false only when memory runs out.
bool ZtJpegJoinIccProfile(const ZtJpegMarkerBytes* markers, uint32_t count, uint8_t*& r_bytes,
                          uint32_t& r_length);
// The EXIF orientation (1 to 8) in an APP1 marker's bytes; 0 when there is none or the block does
// not hold together.
uint32_t ZtJpegParseExifOrientation(const uint8_t* data, uint32_t length);
// Turns the bitmap upright by an EXIF orientation (0, none, and unknown ones leave it as it is):
// flips, and for 5 to 8 a transposition. False, with the bitmap untouched and the out-of-memory error
// pending, when the transposition cannot allocate.
bool ZtImageBitmapApplyExifOrientation(uint32_t orientation, ZtImageBitmap* bitmap);
