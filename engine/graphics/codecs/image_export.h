// Image export and paint compression: writing a bitmap in the format a script asks for (with an
// optional palette, density metadata and a mask file beside it), and compressing an edited bitmap
// into the stored form the "paintcompression" setting chooses.
#pragma once

#include <cstdint>

#include "engine/graphics/codecs/image_loader.h"
#include "engine/graphics/codecs/palette.h"
#include "engine/graphics/image/image_indexed.h"
#include "foundation/include/zt_array.h"

class ZtExecContext;

// Export format codes: the ids of the export command's format words, and 26 for raw indexes with a
// custom palette.
enum ZtImageExportFormat : uint32_t
{
    kZtImageExportGif = 4,
    kZtImageExportJpeg = 5,
    kZtImageExportPaint = 6, // also "pbm", "pgm", "pnm", "ppm", "mask"
    kZtImageExportPng = 7,
    kZtImageExportSnapshot = 8,
    kZtImageExportXbm = 11,
    kZtImageExportXwd = 12,
    kZtImageExportRaw = 17,
    kZtImageExportArgb = 18,
    kZtImageExportAbgr = 19,
    kZtImageExportRgba = 20,
    kZtImageExportBgra = 21,
    kZtImageExportRawIndexed = 26,
    kZtImageExportBmp = 27,
};

// "paintcompression": 4 GIF, 5 JPEG, 6 run-length (the default); anything else PNG.
extern uint32_t ZtGlobalPaintCompression;
constexpr uint32_t kZtPaintCompressionDefault = 6;

// Whether the code is one of the raw formats (17 to 21 and 26), which take a palette clause.
bool ZtImageExportIsRawFormat(uint32_t format);

// Writes the bitmap in `format` (0, naming none, writes PPM). With palette settings of a kind other than 0
// the bitmap is first mapped onto that palette (a transparent entry only for GIF and PNG). A mask stream gets
// the passed bitmap's mask as a raw PBM. False on any write or memory failure and for codes that name no
// image format this engine writes (XBM, XWD, EPS, sounds, movies, anything unknown).
bool ZtImageExport(const ZtImageBitmap* bitmap, uint32_t format, const ZtImagePaletteSettings* palette,
                   bool dither, const ZtImageMetadata* metadata, ZtSystemFileHandle* stream,
                   ZtSystemFileHandle* mask_stream);
// The dispatch by format code; the dither flag reaches only the GIF writer, the metadata only the
// JPEG and PNG writers.
bool ZtImageBitmapExport(const ZtImageBitmap* bitmap, uint32_t format, bool dither,
                         const ZtImageMetadata* metadata, ZtSystemFileHandle* stream, uint32_t& r_byte_count);
bool ZtImageIndexedExport(const ZtImageIndexed* image, uint32_t format, const ZtImageMetadata* metadata,
                          ZtSystemFileHandle* stream, uint32_t& r_byte_count);

// The metadata array's "density" element, when it converts to a number. Always true.
bool ZtImageExportReadMetadata(ZtExecContext& context, ZtArrayRef metadata, ZtImageMetadata& r_metadata);

// Raw pixels in the byte order of format 18 to 21, no header or padding.
bool ZtImageBitmapWriteRaw(const ZtImageBitmap* bitmap, ZtSystemFileHandle* stream, uint32_t format,
                           uint32_t& r_byte_count);
// Raw indexes of 1, 2, 4 or 8 bits (by the colour count), most significant bits first, each row
// padded to whole bytes only.
bool ZtImageIndexedWriteRaw(const ZtImageIndexed* image, ZtSystemFileHandle* stream, uint32_t& r_byte_count);
// The same for a bitmap that converts to indexes without loss; false when it does not.
bool ZtImageBitmapWriteRawIndexed(const ZtImageBitmap* bitmap, ZtSystemFileHandle* stream,
                                  uint32_t& r_byte_count);

// The stored form of an edited bitmap by "paintcompression": run-length for 6 when no pixel is
// partly transparent, else GIF (4), JPEG (5) or PNG written into a record of that kind. The caller
// frees the record.
bool ZtImageBitmapCompress(const ZtImageBitmap* bitmap, bool dither, ZtCompressedBitmap*& r_record);
